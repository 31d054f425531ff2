#include "postprocessor/dialogs/HYModalPickers.h"

#include "postprocessor/dialogs/PZDataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace
{

constexpr int kOK = 1;
constexpr int kCancel = 2;

QString ToQt(const PZString& text) { return QString::fromUtf8(text.IsEmpty() ? "" : ~text); }

// "OK" and "Cancel" at the bottom right of the layout; OK is the default button.
void AddOkCancel(PZDialog& dialog, QBoxLayout* layout, const QString& ok, const QString& cancel,
                 const std::function<void()>& onOk)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* okButton = dialog.AddButton(kOK, ok, true);
    QPushButton* cancelButton = dialog.AddButton(kCancel, cancel);
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    layout->addLayout(row);
    QObject::connect(okButton, &QPushButton::clicked, &dialog, onOk);
    QObject::connect(cancelButton, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(kCancel); });
}

} // namespace

// --- HYModalList ---

HYModalList::HYModalList(QWidget* owner) : PZDialog(347, owner)
{
    setWindowTitle(QStringLiteral("Select list item"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Number(new QLabel(QStringLiteral("Select desired item:"), this), PromptLabel));
    layout->addWidget(Number(new QComboBox(this), ItemList));
    AddOkCancel(*this, layout, QStringLiteral("OK"), QStringLiteral("Cancel"), [this] { OnOK(); });
}

int HYModalList::DoModal()
{
    auto* list = FindControl<QComboBox>(ItemList);
    list->clear();
    for (int i = 0; i < m_items.GetCount(); ++i)
        list->addItem(ToQt(m_items[i]));
    list->setCurrentIndex(m_items.GetCount() > 0 ? 0 : -1);
    return PZDialog::DoModal();
}

void HYModalList::OnOK()
{
    const int index = FindControl<QComboBox>(ItemList)->currentIndex();
    if (index >= 0 && index < m_items.GetCount())
        m_chosen = index;
    done(kOK);
}

// --- HYModalListBoxDlg ---

HYModalListBoxDlg::HYModalListBoxDlg(QWidget* owner) : PZDialog(373, owner)
{
    setWindowTitle(QStringLiteral("Select one or more items"));
    auto* layout = new QVBoxLayout(this);
    auto* list = Number(new QListWidget(this), ItemsList);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(list);
    AddOkCancel(*this, layout, QStringLiteral("OK"), QStringLiteral("Cancel"), [this] { OnOK(); });
}

int HYModalListBoxDlg::DoModal()
{
    auto* list = FindControl<QListWidget>(ItemsList);
    list->clear();
    for (int i = 0; i < m_items.GetCount(); ++i)
        list->addItem(ToQt(m_items[i]));
    // The first item current (the caret), nothing selected yet.
    if (list->count() > 0)
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    return PZDialog::DoModal();
}

void HYModalListBoxDlg::OnOK()
{
    auto* list = FindControl<QListWidget>(ItemsList);
    PZIntArray selected;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            selected.AddGrow(row);
    if (selected.GetCount() > 0)
        m_chosen = selected;
    done(kOK);
}

// --- HYModalFloatRangeDlg ---

HYModalFloatRangeDlg::HYModalFloatRangeDlg(bool showCheckBoxes, QWidget* owner)
    : PZDialog(375, owner), m_showCheckBoxes(showCheckBoxes)
{
    setWindowTitle(QStringLiteral("Specify range"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const struct
    {
        const char* label;
        int edit, check;
        const char* checkText;
    } rows[] = {{"Max:", MaximumEdit, MaximumCheck, "&Enable"}, {"Min:", MinimumEdit, MinimumCheck, "E&nable"}};
    int row = 0;
    for (const auto& r : rows)
    {
        grid->addWidget(new QLabel(QString::fromUtf8(r.label), this), row, 0);
        grid->addWidget(Number(new QLineEdit(this), r.edit), row, 1);
        auto* check = Number(new QCheckBox(QString::fromUtf8(r.checkText), this), r.check);
        check->setVisible(showCheckBoxes);
        grid->addWidget(check, row, 2);
        const int checkId = r.check, editId = r.edit;
        connect(check, &QCheckBox::clicked, this, [this, checkId, editId] { OnEnable(checkId, editId); });
        ++row;
    }
    layout->addLayout(grid);
    AddOkCancel(*this, layout, QStringLiteral("&OK"), QStringLiteral("&Cancel"), [this] { OnOK(); });
}

void HYModalFloatRangeDlg::Exchange(bool save, bool& ok)
{
    PZDataExchange exchange(*this, save);
    float minimum = m_minimum, maximum = m_maximum;
    bool minimumOn = m_minimumEnabled, maximumOn = m_maximumEnabled;
    exchange.Float(MinimumEdit, minimum);
    exchange.Float(MaximumEdit, maximum);
    exchange.Check(MaximumCheck, maximumOn);
    exchange.Check(MinimumCheck, minimumOn);
    ok = !exchange.Failed();
    if (save && ok)
    {
        m_minimum = minimum;
        m_maximum = maximum;
        m_maximumEnabled = maximumOn;
        m_minimumEnabled = minimumOn;
    }
}

int HYModalFloatRangeDlg::DoModal()
{
    bool ok = true;
    Exchange(false, ok);
    EnableControl(MaximumEdit, !m_showCheckBoxes || m_maximumEnabled);
    EnableControl(MinimumEdit, !m_showCheckBoxes || m_minimumEnabled);
    return PZDialog::DoModal();
}

void HYModalFloatRangeDlg::OnOK()
{
    bool ok = false;
    Exchange(true, ok);
    if (ok)
        done(kOK);
}

void HYModalFloatRangeDlg::OnEnable(int checkId, int editId)
{
    auto* check = FindControl<QCheckBox>(checkId);
    const bool on = check && check->isChecked();
    EnableControl(editId, on);
    if (!on)
        SetControlText(editId, PZString("0"));
}

// --- HYModalCoordinateRangesDlg ---

HYModalCoordinateRangesDlg::HYModalCoordinateRangesDlg(QWidget* owner) : PZDialog(378, owner)
{
    setWindowTitle(QStringLiteral("Specify coordinate ranges"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Min:"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Max:"), this), 0, 2);
    const struct
    {
        const char* label;
        int minimum, maximum;
    } rows[] = {
        {"X:", XMinimumEdit, XMaximumEdit}, {"Y:", YMinimumEdit, YMaximumEdit}, {"Z:", ZMinimumEdit, ZMaximumEdit}};
    int row = 1;
    for (const auto& r : rows)
    {
        grid->addWidget(new QLabel(QString::fromUtf8(r.label), this), row, 0);
        grid->addWidget(Number(new QLineEdit(this), r.minimum), row, 1);
        grid->addWidget(Number(new QLineEdit(this), r.maximum), row, 2);
        ++row;
    }
    layout->addLayout(grid);
    AddOkCancel(*this, layout, QStringLiteral("OK"), QStringLiteral("Cancel"), [this] { OnOK(); });
}

bool HYModalCoordinateRangesDlg::Exchange(bool save)
{
    float values[6] = {m_xMin, m_yMin, m_zMin, m_xMax, m_yMax, m_zMax};
    const int ids[6] = {XMinimumEdit, YMinimumEdit, ZMinimumEdit, XMaximumEdit, YMaximumEdit, ZMaximumEdit};
    PZDataExchange exchange(*this, save);
    for (int i = 0; i < 6; ++i)
        exchange.Float(ids[i], values[i]);
    if (exchange.Failed())
        return false;
    if (save)
    {
        m_xMin = values[0], m_yMin = values[1], m_zMin = values[2];
        m_xMax = values[3], m_yMax = values[4], m_zMax = values[5];
    }
    return true;
}

int HYModalCoordinateRangesDlg::DoModal()
{
    Exchange(false);
    return PZDialog::DoModal();
}

void HYModalCoordinateRangesDlg::OnOK()
{
    if (Exchange(true))
        done(kOK);
}
