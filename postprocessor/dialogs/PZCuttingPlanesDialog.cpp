#include "postprocessor/dialogs/PZCuttingPlanesDialog.h"

#include "API/algorithms/PZOCutPlane.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/reports/DecimalText.h"
#include "postprocessor/dialogs/PZSlider.h"
#include "postprocessor/dialogs/PZSpinButton.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Dialog = PZCuttingPlanesDialog;

constexpr int kSliders[3] = {Dialog::XSlider, Dialog::YSlider, Dialog::ZSlider};
constexpr int kEdits[3] = {Dialog::XEdit, Dialog::YEdit, Dialog::ZEdit};
constexpr int kSpins[3] = {Dialog::XSpinButton, Dialog::YSpinButton, Dialog::ZSpinButton};
// What the plane controls are: enabled only while a plane is listed.
constexpr int kPlaneControls[] = {Dialog::XSlider,     Dialog::YSlider,        Dialog::ZSlider,
                                  Dialog::XEdit,       Dialog::YEdit,          Dialog::ZEdit,
                                  Dialog::XSpinButton, Dialog::YSpinButton,    Dialog::ZSpinButton,
                                  Dialog::NormalEdit,  Dialog::HidePlaneCheck, Dialog::DeletePlaneButton};

float AxisMin(const PZBoundingBox& box, int axis) { return axis == 0 ? box.min.x : axis == 1 ? box.min.y : box.min.z; }
float AxisMax(const PZBoundingBox& box, int axis) { return axis == 0 ? box.max.x : axis == 1 ? box.max.y : box.max.z; }

// A coordinate typed into a point edit; malformed text reads as 0.
float ReadCoordinate(const PZString& text)
{
    float value = 0.0f;
    return ReadDecimalFloat(text, value) ? value : 0.0f;
}

// The normal as up to three blank-separated numbers: reading stops at the first that is not a
// number, and the components not read are 0.
void ReadNormal(const PZString& text, float normal[3])
{
    normal[0] = normal[1] = normal[2] = 0.0f;
    const QStringList words = QString::fromUtf8(text.IsEmpty() ? "" : ~text).split(' ', Qt::SkipEmptyParts);
    for (int i = 0; i < 3 && i < words.size(); ++i)
        if (!ReadDecimalFloat(PZString(words[i].toUtf8().constData()), normal[i]))
            break;
}

}  // namespace

PZCuttingPlanesDialog::PZCuttingPlanesDialog(QWidget* owner)
    : PZModelessDialog(282, owner)
{
    setWindowTitle(QStringLiteral("View section"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* list = Number(new QListWidget(this), PlanesList);
    left->addWidget(list);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(AddButton(AddPlaneButton, QStringLiteral("Add")));
    listButtons->addWidget(AddButton(DeletePlaneButton, QStringLiteral("Del")));
    listButtons->addWidget(AddButton(ClearPlanesButton, QStringLiteral("Clear")));
    left->addLayout(listButtons);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* point = Number(new QGroupBox(QStringLiteral("Point in the plane"), this), PointGroup);
    auto* grid = new QGridLayout(point);
    const char* const axes[3] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis)
    {
        grid->addWidget(Number(new QLabel(QString::fromUtf8(axes[axis]), point), XLabel + axis), axis, 0);
        auto* slider = Number(new PZSlider(point), kSliders[axis]);
        slider->setRange(1, 100);
        grid->addWidget(slider, axis, 1);
        auto* edit = Number(new QLineEdit(point), kEdits[axis]);
        edit->installEventFilter(this);
        grid->addWidget(edit, axis, 2);
        auto* spin = Number(new PZSpinButton(point), kSpins[axis]);
        grid->addWidget(spin, axis, 3);
        connect(slider, &PZSlider::Moved, this, [this, axis](int, bool) {
            EditFromSlider(axis);
            AfterMove();
        });
        connect(spin, &PZSpinButton::Notched, this, [this, axis](int delta) {
            auto* moved = FindControl<PZSlider>(kSliders[axis]);
            const QSignalBlocker quiet(moved);
            moved->setValue(moved->value() + delta);
            EditFromSlider(axis);
            AfterMove();
        });
    }
    right->addWidget(point);
    auto* normal = new QHBoxLayout;
    normal->addWidget(Number(new QLabel(QStringLiteral("Normal:"), this), NormalLabel));
    normal->addWidget(Number(new QLineEdit(this), NormalEdit));
    right->addLayout(normal);
    auto* hide = Number(new QCheckBox(QStringLiteral("Hide plane"), this), HidePlaneCheck);
    right->addWidget(hide);
    right->addWidget(Number(new QCheckBox(QStringLiteral("Auto apply"), this), AutoApplyCheck));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* apply = AddButton(ApplyButton, QStringLiteral("Apply"), true);
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    buttons->addWidget(apply);
    buttons->addWidget(close);
    right->addLayout(buttons);
    layout->addLayout(right);

    connect(list, &QListWidget::currentRowChanged, this, [this] { ShowSelectedPlane(); });
    connect(FindControl<QPushButton>(AddPlaneButton), &QPushButton::clicked, this, &PZCuttingPlanesDialog::Add);
    connect(FindControl<QPushButton>(DeletePlaneButton), &QPushButton::clicked, this, &PZCuttingPlanesDialog::Delete);
    connect(FindControl<QPushButton>(ClearPlanesButton), &QPushButton::clicked, this, &PZCuttingPlanesDialog::Clear);
    connect(hide, &QCheckBox::clicked, this, &PZCuttingPlanesDialog::HideClicked);
    // A point typed and applied with Return or "Apply" moves the sliders as leaving the edit does
    // (a slider's own move is not set again from its edit: the rounding would shift it).
    connect(apply, &QPushButton::clicked, this, [this] {
        for (int axis = 0; axis < 3; ++axis)
            SliderFromEdit(axis);
        Apply();
    });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool PZCuttingPlanesDialog::Create()
{
    Refresh();
    return PZModelessDialog::Create();
}

PZCutPlaneManager* PZCuttingPlanesDialog::Planes()
{
    PZView* view = GetView(0);
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    return frameSet ? frameSet->GetCutPlaneManager() : nullptr;
}

bool PZCuttingPlanesDialog::ModelBox(PZBoundingBox& box)
{
    // The plane's point is in model coordinates, so the box is taken without the view's scale.
    PZView* view = GetView(0);
    box.Reset();
    return view && view->ComputeBoundingBox(box, 0, false, 0) && box.IsValid();
}

int PZCuttingPlanesDialog::SelectedId() const
{
    const int row = FindControl<QListWidget>(PlanesList)->currentRow();
    return row >= 0 && row < int(m_planeIds.size()) ? m_planeIds[size_t(row)] : -1;
}

void PZCuttingPlanesDialog::EnablePlaneControls(bool on)
{
    for (int id : kPlaneControls)
        EnableControl(id, on);
}

void PZCuttingPlanesDialog::Refresh()
{
    PZCutPlaneManager* planes = Planes();
    if (!planes)
        return;
    auto* list = FindControl<QListWidget>(PlanesList);
    {
        const QSignalBlocker quiet(list);
        m_planeIds.clear();
        m_nextPlaneId = 0;
        list->clear();
        for (int i = 0; i < planes->GetNumCutPlanes(); ++i)
        {
            const int id = planes->GetCutPlaneID(i);
            m_planeIds.push_back(id);
            m_nextPlaneId = std::max(m_nextPlaneId, id);
            auto* item = new QListWidgetItem(QString::fromUtf8(~PZString::FromFormat("Plane %d", i + 1)), list);
            item->setData(Qt::UserRole, id);
        }
        if (!m_planeIds.empty())
            ++m_nextPlaneId;
        list->setCurrentRow(m_planeIds.empty() ? -1 : 0);
    }
    EnablePlaneControls(!m_planeIds.empty());
    ShowSelectedPlane();
    FindControl<QCheckBox>(AutoApplyCheck)->setChecked(true);
}

void PZCuttingPlanesDialog::ShowSelectedPlane()
{
    PZCutPlaneManager* planes = Planes();
    const int id = SelectedId();
    const int index = planes && id >= 0 ? planes->FindCutPlaneIndex(id) : -1;
    if (index < 0)
    {
        if (m_planeIds.empty())
            EnablePlaneControls(false);
        return;
    }
    const PZCutPlanePartAttributes* attributes = planes->GetPartAttributes(index);
    FindControl<QCheckBox>(HidePlaneCheck)->setChecked(attributes && !attributes->m_general.visible);
    const PZVector& normal = planes->GetNormal(index);
    SetControlText(NormalEdit, PZString::FromFormat("%g %g %g", double(normal.x), double(normal.y), double(normal.z)));
    const PZVector& position = planes->GetPosition(index);
    const float coordinates[3] = {position.x, position.y, position.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        SetControlText(kEdits[axis], PZString::FromFormat("%.2f", double(coordinates[axis])));
        m_appliedText[axis] = GetControlText(kEdits[axis]);
        SliderFromEdit(axis);
    }
}

void PZCuttingPlanesDialog::SliderFromEdit(int axis)
{
    PZBoundingBox box;
    if (!ModelBox(box))
        return;
    const double low = AxisMin(box, axis), high = AxisMax(box, axis);
    const double value = ReadCoordinate(GetControlText(kEdits[axis]));
    int position = 50;
    if (std::fabs(high - low) >= 1e-30)
        position = int(std::clamp((value - low) * 99.0 / (high - low) + 1.0, -1e9, 1e9));
    auto* slider = FindControl<PZSlider>(kSliders[axis]);
    const QSignalBlocker quiet(slider);
    slider->setValue(position);
}

void PZCuttingPlanesDialog::EditFromSlider(int axis)
{
    PZBoundingBox box;
    if (!ModelBox(box))
        return;
    const double low = AxisMin(box, axis), high = AxisMax(box, axis);
    const int position = FindControl<PZSlider>(kSliders[axis])->value();
    const double coordinate = low + (position - 1) * (high - low) * 0.01010101;
    SetControlText(kEdits[axis], FormatDecimalFloat(coordinate));
}

void PZCuttingPlanesDialog::AfterMove()
{
    if (FindControl<QCheckBox>(AutoApplyCheck)->isChecked())
        Apply();
}

void PZCuttingPlanesDialog::Apply()
{
    CommandSession* session = GetCommandSession();
    if (!Planes() || !session)
        return;
    float point[3];
    for (int axis = 0; axis < 3; ++axis)
        point[axis] = ReadCoordinate(GetControlText(kEdits[axis]));
    const int id = SelectedId();
    if (id < 0)
        return;
    for (int axis = 0; axis < 3; ++axis)
        m_appliedText[axis] = GetControlText(kEdits[axis]);
    float normal[3];
    ReadNormal(GetControlText(NormalEdit), normal);
    session->section.SectionDefine(id, point, normal);
}

void PZCuttingPlanesDialog::Add()
{
    PZCutPlaneManager* planes = Planes();
    CommandSession* session = GetCommandSession();
    if (!planes || !session)
        return;
    const int id = m_nextPlaneId++;
    session->section.SectionAdd(id);
    PZBoundingBox box;
    // The command may have replaced the manager; look it up again.
    planes = Planes();
    if (planes && planes->FindCutPlaneIndex(id) >= 0 && ModelBox(box))
    {
        PZVector centre;
        box.GetCenter(centre);
        const float point[3] = {centre.x, centre.y, centre.z};
        const float normal[3] = {0.0f, 0.0f, 1.0f};
        session->section.SectionDefine(id, point, normal);
    }
    m_planeIds.push_back(id);
    auto* list = FindControl<QListWidget>(PlanesList);
    auto* item = new QListWidgetItem(QString::fromUtf8(~PZString::FromFormat("Plane %d", id + 1)), list);
    item->setData(Qt::UserRole, id);
    {
        const QSignalBlocker quiet(list);
        list->setCurrentRow(list->count() - 1);
    }
    EnablePlaneControls(true);
    ShowSelectedPlane();
}

void PZCuttingPlanesDialog::Delete()
{
    CommandSession* session = GetCommandSession();
    auto* list = FindControl<QListWidget>(PlanesList);
    const int row = list->currentRow();
    if (!Planes() || !session || row < 0 || row >= int(m_planeIds.size()))
        return;
    session->section.SectionDelete(m_planeIds[size_t(row)], false);
    m_planeIds.erase(m_planeIds.begin() + row);
    {
        const QSignalBlocker quiet(list);
        delete list->takeItem(row);
        list->setCurrentRow(m_planeIds.empty() ? -1 : std::min(row, int(m_planeIds.size()) - 1));
    }
    ShowSelectedPlane();
    if (m_planeIds.empty())
        EnablePlaneControls(false);
}

void PZCuttingPlanesDialog::Clear()
{
    CommandSession* session = GetCommandSession();
    if (!Planes() || !session)
        return;
    session->section.SectionDelete(-1, true);
    auto* list = FindControl<QListWidget>(PlanesList);
    {
        const QSignalBlocker quiet(list);
        list->clear();
    }
    m_planeIds.clear();
    EnablePlaneControls(false);
}

void PZCuttingPlanesDialog::HideClicked(bool hide)
{
    CommandSession* session = GetCommandSession();
    const int id = SelectedId();
    if (!Planes() || !session || id < 0)
        return;
    if (hide)
        session->section.SectionHide(id);
    else
        session->section.SectionShow(id);
}

bool PZCuttingPlanesDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !IsClosing())
        for (int axis = 0; axis < 3; ++axis)
            if (watched == FindControl(kEdits[axis]) && GetControlText(kEdits[axis]).Compare(m_appliedText[axis]) != 0)
            {
                SliderFromEdit(axis);
                AfterMove();
            }
    return PZModelessDialog::eventFilter(watched, event);
}
