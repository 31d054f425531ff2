#include "postprocessor/dialogs/PZMiscResultSettingsDialog.h"

#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/core/PZOArray.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "postprocessor/reports/DecimalText.h"
#include "postprocessor/reports/DialogNumbers.h"
#include "postprocessor/dialogs/PZSpinButton.h"
#include "postprocessor/dialogs/PZTextSortedList.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>

#include <utility>

namespace {

using Page = PZMiscResultSettingsDialog;

// The five controls the check box "Show result labels for selected resultpoints only" enables.
constexpr int kPointControls[5] = {Page::AddPointButton, Page::DeletePointButton, Page::DeleteAllPointsButton,
                                   Page::ResultPointsList, Page::ResultPointEdit};

// Edits whose text becomes their field on every change and on focus loss.
class FieldEdit : public QLineEdit
{
public:
    FieldEdit(float& field, QWidget* parent)
        : QLineEdit(parent)
        , m_field(field)
    {
        connect(this, &QLineEdit::textChanged, this, [this] { Store(); });
    }

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        Store();
        QLineEdit::focusOutEvent(event);
    }

private:
    void Store() { m_field = ReadEditFloat(PZString(text().toUtf8().constData())); }
    float& m_field;
};

}  // namespace

PZMiscResultSettingsDialog::PZMiscResultSettingsDialog(QWidget* parent, DatabaseManagerSource managers)
    : PZResultSettingsPage(302, parent, std::move(managers))
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const struct
    {
        int edit, spin;
        float* field;
        float minimum, maximum;
        const char* text;
        const char* unit;
    } rows[] = {
        {AngularDeviationEdit, AngularDeviationSpinButton, &m_angularDeviation, 0.0f, 180.0f,
         "Maximum angular deviation between adjacent coordinate systems to allow node averaging:", "degrees"},
        {ThicknessDeviationEdit, ThicknessDeviationSpinButton, &m_thicknessDeviation, 0.0f, FLT_MAX,
         "Maximum thickness difference between adjacent elements to allow node averaging:", "percent"},
        {ScanStepEdit, ScanStepSpinButton, &m_scanStep, 0.0f, 360.0f,
         "Step angle for scanning complex results:", "degrees"},
    };
    int row = 0;
    for (const auto& r : rows)
    {
        auto* label = new QLabel(QString::fromUtf8(r.text), this);
        label->setWordWrap(true);
        grid->addWidget(label, row, 0);
        grid->addWidget(Number(new FieldEdit(*r.field, this), r.edit), row, 1);
        auto* spin = Number(new PZSpinButton(this), r.spin);
        grid->addWidget(spin, row, 2);
        grid->addWidget(new QLabel(QString::fromUtf8(r.unit), this), row, 3);
        const int edit = r.edit;
        float* field = r.field;
        const float minimum = r.minimum, maximum = r.maximum;
        connect(spin, &PZSpinButton::Notched, this,
                [this, edit, field, minimum, maximum](int delta) { Notch(edit, *field, delta, minimum, maximum); });
        ++row;
    }
    layout->addLayout(grid);

    auto* only = Number(new QCheckBox(QStringLiteral("Show result labels for selected resultpoints only"), this),
                        SelectedPointsOnlyCheck);
    layout->addWidget(only);
    auto* points = new QHBoxLayout;
    auto* list = Number(new PZTextSortedList(this), ResultPointsList);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    points->addWidget(list);
    auto* side = new QVBoxLayout;
    side->addWidget(Number(new QLineEdit(this), ResultPointEdit));
    QPushButton* add = AddButton(AddPointButton, QStringLiteral("Add"));
    QPushButton* remove = AddButton(DeletePointButton, QStringLiteral("Del"));
    QPushButton* removeAll = AddButton(DeleteAllPointsButton, QStringLiteral("Del all"));
    side->addWidget(add);
    side->addWidget(remove);
    side->addWidget(removeAll);
    side->addStretch();
    points->addLayout(side);
    layout->addLayout(points);

    connect(only, &QCheckBox::clicked, this, &PZMiscResultSettingsDialog::EnablePointControls);
    connect(add, &QPushButton::clicked, this, &PZMiscResultSettingsDialog::AddPoint);
    connect(remove, &QPushButton::clicked, this, &PZMiscResultSettingsDialog::DeleteSelectedPoints);
    connect(removeAll, &QPushButton::clicked, list, &QListWidget::clear);
}

void PZMiscResultSettingsDialog::EnablePointControls(bool on)
{
    for (int id : kPointControls)
        EnableControl(id, on);
}

void PZMiscResultSettingsDialog::Notch(int edit, float& field, int delta, float minimum, float maximum)
{
    field = std::min(std::max(field + float(delta), minimum), maximum);
    SetControlText(edit, Format(field));
}

void PZMiscResultSettingsDialog::Refresh()
{
    const PZYarroViewAttributes* record = ActiveViewAttributes();
    if (!record)
        return;
    const PZYarroEvaluationSettings& settings = record->evaluation;
    // Written first: each edit stores its text into its field as it changes.
    const float scanStep = YarroRadiansToDegrees(settings.scanStep);
    const float angularDeviation = YarroRadiansToDegrees(settings.coordinateDeviation);
    const float thicknessDeviation = settings.thicknessDeviation;
    SetControlText(AngularDeviationEdit, Format(angularDeviation));
    SetControlText(ThicknessDeviationEdit, Format(thicknessDeviation));
    SetControlText(ScanStepEdit, Format(scanStep));
    m_angularDeviation = angularDeviation;
    m_thicknessDeviation = thicknessDeviation;
    m_scanStep = scanStep;

    PZView* view = GetView() ? GetView() : ::GetView(0);
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    const PZFrameSetPartAttributes* first =
        frameSet && frameSet->GetNumPartAttributes() > 0 ? frameSet->GetPartAttributes(0) : nullptr;
    const PZIntArray* selected = first ? first->m_resultPoints.resultPoints : nullptr;
    auto* list = FindControl<PZTextSortedList>(ResultPointsList);
    list->clear();
    FindControl<QCheckBox>(SelectedPointsOnlyCheck)->setChecked(selected != nullptr);
    EnablePointControls(selected != nullptr);
    if (selected)
        for (int i = 0; i < selected->GetCount(); ++i)
            list->AddText(QString::number((*selected)[i] + 1));
}

void PZMiscResultSettingsDialog::AddPoint()
{
    const QString text = QString::fromUtf8(~GetControlText(ResultPointEdit)).left(14).trimmed();
    SetControlText(ResultPointEdit, PZString(""));
    int point = 0;
    if (!ReadDecimalInt(PZString(text.toUtf8().constData()), point) || point <= 0)
        return;
    auto* list = FindControl<PZTextSortedList>(ResultPointsList);
    const QString entry = QString::number(point);
    if (list->findItems(entry, Qt::MatchExactly).isEmpty())
        list->AddText(entry);
}

void PZMiscResultSettingsDialog::DeleteSelectedPoints()
{
    auto* list = FindControl<PZTextSortedList>(ResultPointsList);
    for (int i = list->count() - 1; i >= 0; --i)
        if (list->item(i)->isSelected())
            delete list->takeItem(i);
}

void PZMiscResultSettingsDialog::Apply()
{
    CommandSession* session = GetCommandSession();
    if (!session)
        return;
    ResultCommands& result = session->result;
    result.ResultMaxCoordDev(m_angularDeviation);
    result.ResultMaxThicknessDev(m_thicknessDeviation);
    result.ResultScanStepAngle(m_scanStep);
    if (!FindControl<QCheckBox>(SelectedPointsOnlyCheck)->isChecked())
    {
        result.ResultResultPoints(nullptr);
        return;
    }
    const auto* list = FindControl<PZTextSortedList>(ResultPointsList);
    PZIntArray points;
    for (int i = 0; i < list->count(); ++i)
        points.AddGrow(ReadEditInt(PZString(list->item(i)->text().toUtf8().constData())) - 1);
    result.ResultResultPoints(&points);
}
