#include "postprocessor/dialogs/HYSetDialogs.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "API/core/PZOStringArray.h"
#include "postprocessor/dialogs/PZDataExchange.h"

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

// The edits are read up to this many characters, as the set commands take them.
constexpr int kMaxText = 1023;

} // namespace

// --- PZSetNameDialog ---

PZSetNameDialog::PZSetNameDialog(QWidget* owner) : PZDialog(283, owner)
{
    setWindowTitle(QStringLiteral("Name and description of set"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Name:"), this));
    layout->addWidget(Number(new QLineEdit(this), NameEdit));
    layout->addWidget(new QLabel(QStringLiteral("Description:"), this));
    layout->addWidget(Number(new QLineEdit(this), DescriptionEdit));
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* ok = AddButton(OkButton, QStringLiteral("OK"), true);
    QPushButton* cancel = AddButton(CancelButton, QStringLiteral("Cancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(CancelButton); });
}

int PZSetNameDialog::DoModal()
{
    PZDataExchange exchange(*this, false);
    exchange.Text(NameEdit, m_name);
    exchange.Text(DescriptionEdit, m_description);
    return PZDialog::DoModal();
}

void PZSetNameDialog::OnOK()
{
    PZDataExchange exchange(*this, true);
    exchange.Text(NameEdit, m_name);
    exchange.Text(DescriptionEdit, m_description);
    if (!exchange.Failed())
        done(OkButton);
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
    auto* models = Number(new QListWidget(this), ModelsList);
    models->setSortingEnabled(true);
    left->addWidget(models);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* group = new QGroupBox(QStringLiteral("Set operation"), this);
    auto* radios = new QVBoxLayout(group);
    const char* texts[3] = {"Union", "Subtract", "Intersect"};
    for (int i = 0; i < 3; ++i)
        radios->addWidget(Number(new QRadioButton(QString::fromUtf8(texts[i]), group), UnionRadio + i));
    right->addWidget(group);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Element:"), this), 0, 0);
    grid->addWidget(Number(new QLineEdit(this), ElementEdit), 0, 1);
    QPushButton* applyElement = AddButton(ApplyElementButton, QStringLiteral("Apply"));
    grid->addWidget(applyElement, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Element range:"), this), 1, 0);
    grid->addWidget(Number(new QLineEdit(this), RangeStartEdit), 1, 1);
    auto* to = new QHBoxLayout;
    to->addWidget(new QLabel(QStringLiteral("to"), this));
    to->addWidget(Number(new QLineEdit(this), RangeEndEdit));
    grid->addLayout(to, 1, 2);
    QPushButton* applyRange = AddButton(ApplyRangeButton, QStringLiteral("Apply"));
    grid->addWidget(applyRange, 1, 3);
    right->addLayout(grid);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    QPushButton* close = AddButton(CloseButton, QStringLiteral("Close"));
    bottom->addWidget(close);
    right->addLayout(bottom);
    layout->addLayout(right);

    applyElement->setEnabled(false);
    applyRange->setEnabled(false);
    connect(models, &QListWidget::itemSelectionChanged, this, &HYElementSetOperationDialog::UpdateApplyButtons);
    for (int id : {ElementEdit, RangeStartEdit, RangeEndEdit})
        connect(FindControl<QLineEdit>(id), &QLineEdit::textChanged, this,
                &HYElementSetOperationDialog::UpdateApplyButtons);
    connect(applyElement, &QPushButton::clicked, this, &HYElementSetOperationDialog::ApplyElement);
    connect(applyRange, &QPushButton::clicked, this, &HYElementSetOperationDialog::ApplyRange);
    connect(close, &QPushButton::clicked, this, [this] { done(CloseButton); });
}

void HYElementSetOperationDialog::SetOperation(int operation)
{
    m_operationIndex = RadioIndexForOperation(operation, m_operationIndex);
    PZDataExchange exchange(*this, false);
    exchange.Radio(UnionRadio, 3, m_operationIndex);
}

int HYElementSetOperationDialog::GetOperation() const { return OperationForRadioIndex(m_operationIndex); }

void HYElementSetOperationDialog::FillModels(const PZYarroDatabaseManager* manager)
{
    auto* models = FindControl<QListWidget>(ModelsList);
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
    exchange.Radio(UnionRadio, 3, m_operationIndex);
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
    auto* models = FindControl<QListWidget>(ModelsList);
    const bool selected = models && !models->selectedItems().isEmpty();
    const PZApplyButtonStates states =
        ComputeApplyButtons(selected, Trimmed(ElementEdit), Trimmed(RangeStartEdit), Trimmed(RangeEndEdit));
    EnableControl(ApplyElementButton, states.element);
    EnableControl(ApplyRangeButton, states.range);
}

void HYElementSetOperationDialog::Issue(const PZString& idText)
{
    PZDataExchange exchange(*this, true);
    exchange.Radio(UnionRadio, 3, m_operationIndex);
    auto* models = FindControl<QListWidget>(ModelsList);
    const QList<QListWidgetItem*> chosen = models->selectedItems();
    CommandSession* session = GetCommandSession();
    if (exchange.Failed() || chosen.isEmpty() || !session)
        return;
    const PZString model(chosen.front()->text().toUtf8().constData());
    session->set.CombineElements(GetOperation(), model, idText, true);
}

void HYElementSetOperationDialog::ApplyElement() { Issue(Trimmed(ElementEdit)); }

void HYElementSetOperationDialog::ApplyRange() { Issue(Trimmed(RangeStartEdit) + "-" + Trimmed(RangeEndEdit)); }
