#include "dialogs/HYSetDialogs.h"

#include "commands/PZOAppAccess.h"
#include "commands/PZOCommandSession.h"
#include "database/YarroDatabaseManager.h"
#include "core/PZOStringArray.h"
#include "dialogs/PZDataExchange.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

constexpr int kOK = 1;
constexpr int kCancel = 2;
constexpr int kModels = 1031;
constexpr int kFirstRadio = 1004;
constexpr int kElement = 1285;
constexpr int kRangeStart = 1286;
constexpr int kRangeEnd = 1149;
constexpr int kApplyElement = 5;
constexpr int kApplyRange = 6;
// The edits are read up to this many characters, as the set commands take them.
constexpr int kMaxText = 1023;

} // namespace

// --- PZSetNameDialog ---

PZSetNameDialog::PZSetNameDialog(QWidget* owner) : PZDialog(283, owner)
{
    setWindowTitle(QStringLiteral("Name and description of set"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Name:"), this));
    layout->addWidget(Number(new QLineEdit(this), 1032));
    layout->addWidget(new QLabel(QStringLiteral("Description:"), this));
    layout->addWidget(Number(new QLineEdit(this), 1017));
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* ok = AddButton(kOK, QStringLiteral("OK"), true);
    QPushButton* cancel = AddButton(kCancel, QStringLiteral("Cancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(kCancel); });
}

int PZSetNameDialog::DoModal()
{
    PZDataExchange exchange(*this, false);
    exchange.Text(1032, m_name);
    exchange.Text(1017, m_description);
    return PZDialog::DoModal();
}

void PZSetNameDialog::OnOK()
{
    PZDataExchange exchange(*this, true);
    exchange.Text(1032, m_name);
    exchange.Text(1017, m_description);
    if (!exchange.Failed())
        done(kOK);
}

// --- the element set operation dialog's rules ---

bool IsOneIntegerWord(const PZString& text)
{
    PZString trimmed = text.ToTrimmed();
    return trimmed.IsNumeric(false) && trimmed.GetNumIntWords() == 1;
}

PZApplyButtonStates ComputeApplyButtons(bool modelSelected, const PZString& element, const PZString& rangeStart,
                                        const PZString& rangeEnd)
{
    PZApplyButtonStates states;
    states.element = modelSelected && IsOneIntegerWord(element);
    states.range = modelSelected && IsOneIntegerWord(rangeStart) && IsOneIntegerWord(rangeEnd);
    return states;
}

int RadioIndexForOperation(int operation, int currentIndex)
{
    switch (operation)
    {
    case 0: return 0;
    case 1: return 2;
    case 2: return 1;
    default: return currentIndex;
    }
}

int OperationForRadioIndex(int index)
{
    switch (index)
    {
    case 1: return 2;
    case 2: return 1;
    default: return 0;
    }
}

// --- HYElementSetOperationDialog ---

HYElementSetOperationDialog::HYElementSetOperationDialog(QWidget* owner) : PZDialog(369, owner)
{
    setWindowTitle(QStringLiteral("Union with, subtract by, or intersect with elements"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Models:"), this));
    auto* models = Number(new QListWidget(this), kModels);
    models->setSortingEnabled(true);
    left->addWidget(models);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* group = new QGroupBox(QStringLiteral("Set operation"), this);
    auto* radios = new QVBoxLayout(group);
    const char* texts[3] = {"Union", "Subtract", "Intersect"};
    for (int i = 0; i < 3; ++i)
        radios->addWidget(Number(new QRadioButton(QString::fromUtf8(texts[i]), group), kFirstRadio + i));
    right->addWidget(group);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Element:"), this), 0, 0);
    grid->addWidget(Number(new QLineEdit(this), kElement), 0, 1);
    QPushButton* applyElement = AddButton(kApplyElement, QStringLiteral("Apply"));
    grid->addWidget(applyElement, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Element range:"), this), 1, 0);
    grid->addWidget(Number(new QLineEdit(this), kRangeStart), 1, 1);
    auto* to = new QHBoxLayout;
    to->addWidget(new QLabel(QStringLiteral("to"), this));
    to->addWidget(Number(new QLineEdit(this), kRangeEnd));
    grid->addLayout(to, 1, 2);
    QPushButton* applyRange = AddButton(kApplyRange, QStringLiteral("Apply"));
    grid->addWidget(applyRange, 1, 3);
    right->addLayout(grid);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    QPushButton* close = AddButton(kCancel, QStringLiteral("Close"));
    bottom->addWidget(close);
    right->addLayout(bottom);
    layout->addLayout(right);

    applyElement->setEnabled(false);
    applyRange->setEnabled(false);
    connect(models, &QListWidget::itemSelectionChanged, this, &HYElementSetOperationDialog::UpdateApplyButtons);
    for (int id : {kElement, kRangeStart, kRangeEnd})
        connect(FindControl<QLineEdit>(id), &QLineEdit::textChanged, this,
                &HYElementSetOperationDialog::UpdateApplyButtons);
    connect(applyElement, &QPushButton::clicked, this, &HYElementSetOperationDialog::ApplyElement);
    connect(applyRange, &QPushButton::clicked, this, &HYElementSetOperationDialog::ApplyRange);
    connect(close, &QPushButton::clicked, this, [this] { done(kCancel); });
}

void HYElementSetOperationDialog::SetOperation(int operation)
{
    m_operationIndex = RadioIndexForOperation(operation, m_operationIndex);
    PZDataExchange exchange(*this, false);
    exchange.Radio(kFirstRadio, 3, m_operationIndex);
}

int HYElementSetOperationDialog::GetOperation() const { return OperationForRadioIndex(m_operationIndex); }

void HYElementSetOperationDialog::FillModels(const PZYarroDatabaseManager* manager)
{
    auto* models = FindControl<QListWidget>(kModels);
    models->clear();
    PZStringArray names;
    if (manager)
        manager->GetModelNames(&names, 1);
    for (int i = 0; i < names.GetCount(); ++i)
        models->addItem(QString::fromUtf8(names[i].IsEmpty() ? "" : ~names[i]));
    if (models->count() > 0)
        models->setCurrentRow(0);
}

int HYElementSetOperationDialog::DoModal(const PZYarroDatabaseManager* manager)
{
    FillModels(manager);
    PZDataExchange exchange(*this, false);
    exchange.Radio(kFirstRadio, 3, m_operationIndex);
    UpdateApplyButtons();
    return PZDialog::DoModal();
}

PZString HYElementSetOperationDialog::Trimmed(int id) const
{
    PZString text = GetControlText(id);
    if (text.GetLength() > kMaxText)
        text = text.Left(kMaxText);
    return text.ToTrimmed();
}

void HYElementSetOperationDialog::UpdateApplyButtons()
{
    auto* models = FindControl<QListWidget>(kModels);
    const bool selected = models && !models->selectedItems().isEmpty();
    const PZApplyButtonStates states =
        ComputeApplyButtons(selected, Trimmed(kElement), Trimmed(kRangeStart), Trimmed(kRangeEnd));
    EnableControl(kApplyElement, states.element);
    EnableControl(kApplyRange, states.range);
}

void HYElementSetOperationDialog::Issue(const PZString& idText)
{
    PZDataExchange exchange(*this, true);
    exchange.Radio(kFirstRadio, 3, m_operationIndex);
    auto* models = FindControl<QListWidget>(kModels);
    const QList<QListWidgetItem*> chosen = models->selectedItems();
    CommandSession* session = GetCommandSession();
    if (exchange.Failed() || chosen.isEmpty() || !session)
        return;
    const PZString model(chosen.front()->text().toUtf8().constData());
    session->set.CombineElements(GetOperation(), model, idText, true);
}

void HYElementSetOperationDialog::ApplyElement() { Issue(Trimmed(kElement)); }

void HYElementSetOperationDialog::ApplyRange() { Issue(Trimmed(kRangeStart) + "-" + Trimmed(kRangeEnd)); }
