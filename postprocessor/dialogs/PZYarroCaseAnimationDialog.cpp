#include "postprocessor/dialogs/PZYarroCaseAnimationDialog.h"

#include "postprocessor/commands/AnimationCommands.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/dialogs/PZDataExchange.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

PZYarroCaseAnimationDialog::PZYarroCaseAnimationDialog(QWidget* owner)
    : PZDialog(339, owner)
{
    setWindowTitle(QStringLiteral("Setup animation over result cases"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Selection of occurrences for animation"), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Occurrences:"), box), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Except:"), box), 0, 2);
    auto* occurrences = Number(new QListWidget(box), OccurrencesList);
    auto* except = Number(new QListWidget(box), ExceptList);
    for (QListWidget* list : {occurrences, except})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(occurrences, 1, 0);
    auto* middle = new QVBoxLayout;
    QPushButton* add = AddButton(AddExceptButton, QStringLiteral("--->"));
    QPushButton* remove = AddButton(DeleteExceptButton, QStringLiteral("Del"));
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    grid->addWidget(except, 1, 2);
    layout->addWidget(box);

    auto* stepRow = new QHBoxLayout;
    stepRow->addWidget(new QLabel(QStringLiteral("Step by:"), this));
    stepRow->addWidget(Number(new QLineEdit(this), StepEdit));
    stepRow->addStretch();
    layout->addLayout(stepRow);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = AddButton(OkButton, QStringLiteral("OK"), true);
    QPushButton* cancel = AddButton(CancelButton, QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &PZYarroCaseAnimationDialog::AddSelected);
    connect(remove, &QPushButton::clicked, this, &PZYarroCaseAnimationDialog::DeleteSelected);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Exchange(true))
            done(1);
    });
    connect(cancel, &QPushButton::clicked, this, &PZYarroCaseAnimationDialog::OnCancel);
}

void PZYarroCaseAnimationDialog::showEvent(QShowEvent* event)
{
    PZDialog::showEvent(event);
    Exchange(false);
    if (m_filled)
        return;
    m_filled = true;
    PZYarroDisplayState* state = GetDisplayState();
    const PZYarroViewAttributes* record = GetActiveViewAttributes();
    auto* occurrences = FindControl<QListWidget>(OccurrencesList);
    if (state && record && occurrences)
    {
        const int count = state->GetResultCaseList().GetNumOccurrences(record->runIndex, record->caseIndex);
        for (int i = 1; i <= count; ++i)
            occurrences->addItem(QString::number(i));
    }
    FillExceptList();
}

bool PZYarroCaseAnimationDialog::Exchange(bool save)
{
    PZDataExchange exchange(*this, save);
    exchange.Int(StepEdit, m_step, 1, 1000000);
    return !exchange.Failed();
}

void PZYarroCaseAnimationDialog::AddSelected()
{
    auto* occurrences = FindControl<QListWidget>(OccurrencesList);
    if (!occurrences)
        return;
    std::vector<int> except(m_except.GetData(), m_except.GetData() + m_except.GetCount());
    for (int row = 0; row < occurrences->count(); ++row)
        if (occurrences->item(row)->isSelected() && std::find(except.begin(), except.end(), row) == except.end())
            except.push_back(row);
    std::sort(except.begin(), except.end());
    m_except.SetCount(0);
    for (int index : except)
        m_except.AddGrow(index);
    FillExceptList();
}

void PZYarroCaseAnimationDialog::DeleteSelected()
{
    auto* list = FindControl<QListWidget>(ExceptList);
    if (!list)
        return;
    for (int row = list->count() - 1; row >= 0; --row)
        if (list->item(row)->isSelected() && row < m_except.GetCount())
            m_except.Remove(row, 1);
    FillExceptList();
}

void PZYarroCaseAnimationDialog::FillExceptList()
{
    auto* list = FindControl<QListWidget>(ExceptList);
    if (!list)
        return;
    list->clear();
    for (int i = 0; i < m_except.GetCount(); ++i)
        list->addItem(QString::number(m_except[i] + 1));
}

int RunCaseAnimation(QWidget* parent)
{
    PZYarroCaseAnimationDialog dialog(parent);
    if (dialog.DoModal() != 1)
        return -1;
    PZIntArray except;
    for (int i = 0; i < dialog.m_except.GetCount(); ++i)
        except.AddGrow(dialog.m_except[i]);
    CommandSession* session = GetCommandSession();
    return session ? session->animation.AnimationCases(except, dialog.m_step) : 1;
}
