#include "postprocessor/dialogs/PZResultCaseSources.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/dialogs/PZDialog.h"
#include "postprocessor/dialogs/PZSlider.h"
#include "postprocessor/dialogs/PZSpinButton.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

int GetActiveViewModelId(const PZYarroDatabaseManager* manager)
{
    PZView* view = GetView(0);
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    if (!manager || !frameSet)
        return -1;
    return manager->GetViewCaseModelId(frameSet->GetID());
}

PZString MakeSourceText(const PZYarroDatabaseManager* manager, int caseId)
{
    if (!manager)
        return PZString();
    PZString text = manager->GetRunText(caseId);
    const PZString caseText = manager->GetCaseText(caseId);
    if (!text.IsEmpty())
        text += ", ";
    text += caseText;
    const PZString occurrence = manager->GetOccurrenceText(caseId);
    if (!text.IsEmpty() && !occurrence.IsEmpty())
        text += ", ";
    return text + occurrence;
}

std::vector<PZResultCaseSource> CollectResultCaseSources(const PZYarroDatabaseManager* manager, bool complexOnly)
{
    std::vector<PZResultCaseSource> sources;
    PZYarroDisplayState* state = manager ? &manager->GetDisplayState() : nullptr;
    if (!manager || !state)
        return sources;
    const int modelId = complexOnly ? GetActiveViewModelId(manager) : -1;
    if (complexOnly && modelId < 0)
        return sources;
    const ResultCaseList& list = state->GetResultCaseList();
    for (int run = 0; run < list.GetNumRuns(); ++run)
        for (int c = 0; c < list.GetNumResultCases(run); ++c)
            for (int o = 0; o < list.GetNumOccurrences(run, c); ++o)
            {
                const ResultCaseOccurrence* occurrence = list.GetOccurrence(c, run, o);
                if (!occurrence)
                    continue;
                const int caseId = occurrence->resultCaseId;
                if (complexOnly)
                {
                    const PZYarroResultCase* resultCase = manager->GetResultCase(modelId, caseId);
                    if (!resultCase || !resultCase->IsComplex())
                        continue;
                }
                sources.push_back({caseId, PZString()});
            }
    // The texts only once the walk is done: they look the cases up in the same list.
    for (PZResultCaseSource& source : sources)
        source.text = MakeSourceText(manager, source.caseId);
    return sources;
}

bool SourcesMatch(const QListWidget* list, const std::vector<PZResultCaseSource>& sources)
{
    if (!list || list->count() != int(sources.size()))
        return false;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() != sources[size_t(i)].caseId)
            return false;
    return true;
}

bool SourcesMatch(const QComboBox* list, const std::vector<PZResultCaseSource>& sources)
{
    if (!list || list->count() != int(sources.size()))
        return false;
    for (int i = 0; i < list->count(); ++i)
        if (list->itemData(i).toInt() != sources[size_t(i)].caseId)
            return false;
    return true;
}

int SourceCaseId(const QListWidget* list, int row)
{
    const QListWidgetItem* item = list && row >= 0 && row < list->count() ? list->item(row) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

bool SelectedSourcesIncludeSRSS(const PZYarroDatabaseManager* manager, const QListWidget* sources)
{
    if (!manager)
        return false;
    const int modelId = GetActiveViewModelId(manager);
    for (int row = 0; row < sources->count(); ++row)
        if (sources->item(row)->isSelected())
            if (const PZYarroResultCase* c = manager->GetResultCase(modelId, SourceCaseId(sources, row));
                c && c->GetDerivationKind() == PZYarroResultCase::kUserSRSSCombination)
                return true;
    return false;
}

PZString MakeEntryText(const PZString& sourceText, float factor)
{
    PZString head = sourceText;
    const int open = head.Find('(');
    if (open >= 0)
        head = head.Left(open);
    head.Trim();
    return PZString::FromFormat("%s (%g)", ~head, double(factor));
}

void FillSourceList(QListWidget* list, const std::vector<PZResultCaseSource>& sources)
{
    for (const PZResultCaseSource& source : sources)
    {
        auto* item = new QListWidgetItem(QString::fromUtf8(~source.text), list);
        item->setData(Qt::UserRole, source.caseId);
    }
}

void AddEntryItem(QListWidget* entries, const QListWidget* sources, int row)
{
    const PZString sourceText(sources->item(row)->text().toUtf8().constData());
    const QSignalBlocker blocked(entries);
    new QListWidgetItem(QString::fromUtf8(~MakeEntryText(sourceText, 1.0f)), entries);
}

std::vector<int> SelectedEntryRows(const QListWidget* entries, size_t entryCount)
{
    std::vector<int> rows;
    for (int row = 0; row < entries->count(); ++row)
        if (entries->item(row)->isSelected() && row < int(entryCount))
            rows.push_back(row);
    return rows;
}

bool IsComplexSourceCase(const PZYarroDatabaseManager* manager, int caseId)
{
    const PZYarroResultCase* resultCase = manager ? manager->GetResultCase(GetActiveViewModelId(manager), caseId) : nullptr;
    return resultCase && resultCase->IsComplex();
}

void ClearSelectionQuietly(QListWidget* list)
{
    const QSignalBlocker blocked(list);
    list->clearSelection();
}

QVBoxLayout* MakeSourceColumn(PZDialog& dialog, QListWidget*& sources)
{
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(QStringLiteral("Source result cases"), &dialog));
    sources = dialog.Number(new QListWidget(&dialog), ResultCaseSourceControls::SourceCasesList);
    sources->setSelectionMode(QAbstractItemView::ExtendedSelection);
    column->addWidget(sources, 1);
    return column;
}

SourceEntryControls MakeSourceEntryBox(PZDialog& dialog, const QString& boxTitle, int listId,
                                       const QString& factorTitle, int titleId)
{
    SourceEntryControls controls;
    controls.box = new QGroupBox(boxTitle, &dialog);
    auto* layout = new QVBoxLayout(controls.box);
    controls.list = dialog.Number(new QListWidget(controls.box), listId);
    controls.list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(controls.list, 1);
    controls.remove = dialog.AddButton(ResultCaseSourceControls::DeleteButton, QStringLiteral("Delete"));
    layout->addWidget(controls.remove);
    auto* factorRow = new QHBoxLayout;
    auto* title = new QLabel(factorTitle, controls.box);
    factorRow->addWidget(titleId == -1 ? title : dialog.Number(title, titleId));
    controls.factor = dialog.Number(new QLineEdit(controls.box), ResultCaseSourceControls::FactorEdit);
    controls.factorSpin = dialog.Number(new PZSpinButton(controls.box), ResultCaseSourceControls::FactorSpinButton);
    factorRow->addWidget(controls.factor, 1);
    factorRow->addWidget(controls.factorSpin);
    layout->addLayout(factorRow);
    return controls;
}

PhaseControls AddPhaseControls(PZDialog& dialog, QWidget* box, QGridLayout* grid, int row)
{
    PhaseControls controls;
    controls.slider = dialog.Number(new PZSlider(box), ResultCaseSourceControls::PhaseSlider);
    controls.slider->setRange(0, 360);
    grid->addWidget(dialog.Number(new QLabel(QStringLiteral("0"), box), ResultCaseSourceControls::PhaseMinLabel),
                    row, 0);
    grid->addWidget(controls.slider, row, 1, 1, 2);
    grid->addWidget(dialog.Number(new QLabel(QStringLiteral("360"), box), ResultCaseSourceControls::PhaseMaxLabel),
                    row++, 3);
    grid->addWidget(dialog.Number(new QLabel(QStringLiteral("Phase"), box), ResultCaseSourceControls::PhaseLabel),
                    row, 0);
    controls.text = dialog.Number(new QLineEdit(box), ResultCaseSourceControls::PhaseEdit);
    controls.spin = dialog.Number(new PZSpinButton(box), ResultCaseSourceControls::PhaseSpinButton);
    grid->addWidget(controls.text, row, 1, 1, 2);
    grid->addWidget(controls.spin, row, 3);
    return controls;
}
