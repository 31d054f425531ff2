// The result-case occurrences of the display state's list as the user-case dialogs show them:
// one walk (runs, then cases, then occurrences) that makes each occurrence's text and carries its
// result case ID as the item's value. The combination and scan dialogs list every occurrence; the
// scale dialog only those whose case is complex in the active viewport's model. The same walk
// tells whether a list still matches the database's cases, so a dialog refills (and empties its
// entries) only when the cases changed.
#pragma once

#include "API/core/PZOString.h"

#include <vector>

class PZYarroDatabaseManager;
class QListWidget;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
class PZDialog;
class PZSlider;
class PZSpinButton;

struct PZResultCaseSource
{
    int caseId = -1;
    PZString text;
};

// Each answer comes from the manager given; a null manager answers as an empty database.
// The model the active viewport shows; -1 without manager, view or frame set.
int GetActiveViewModelId(const PZYarroDatabaseManager* manager);
// Every occurrence in the display state's order; empty without manager or display state.
// complexOnly keeps the occurrences whose case is complex in the active viewport's model.
std::vector<PZResultCaseSource> CollectResultCaseSources(const PZYarroDatabaseManager* manager, bool complexOnly);
// The source-list text: the run text, ", ", the case text, ", ", the occurrence text, each
// separator only between two texts that are not empty.
PZString MakeSourceText(const PZYarroDatabaseManager* manager, int caseId);
// Whether the list's item values are the case IDs of the occurrences, in order and number.
bool SourcesMatch(const QListWidget* list, const std::vector<PZResultCaseSource>& sources);
bool SourcesMatch(const QComboBox* list, const std::vector<PZResultCaseSource>& sources);
// The item value (case ID) of row; -1 outside.
int SourceCaseId(const QListWidget* list, int row);
// Whether a selected source is a user SRSS combination (in the active viewport's model).
bool SelectedSourcesIncludeSRSS(const PZYarroDatabaseManager* manager, const QListWidget* sources);
// The entry list's text of a source: its text before any "(", trimmed, with the factor.
PZString MakeEntryText(const PZString& sourceText, float factor);
// Fills the list with the sources' texts, each item's value its case ID.
void FillSourceList(QListWidget* list, const std::vector<PZResultCaseSource>& sources);
// Appends to the entry list (quietly) the entry text, factor 1, of the source list's row.
void AddEntryItem(QListWidget* entries, const QListWidget* sources, int row);
// The selected rows of the entry list that have an entry (entryCount of them), in order.
std::vector<int> SelectedEntryRows(const QListWidget* entries, size_t entryCount);
// Whether the case is complex in the active viewport's model.
bool IsComplexSourceCase(const PZYarroDatabaseManager* manager, int caseId);
// Clears the list's selection without telling its selection slots: selecting in the source list
// unselects the entries and the other way round.
void ClearSelectionQuietly(QListWidget* list);

// The numbers of the source list and the phase controls, the same in every dialog that has them.
struct ResultCaseSourceControls
{
    enum : int
    {
        SourceCasesList = 1050,
        PhaseSlider = 1094,
        PhaseMinLabel = 1145,
        PhaseMaxLabel = 1146,
        PhaseLabel = 1144,
        PhaseEdit = 1092,
        PhaseSpinButton = 1093,
        DeleteButton = 1058,
        FactorEdit = 1051,
        FactorSpinButton = 1100,
    };
};

// The source list (1050, several rows selectable) under its title, a column of its own.
QVBoxLayout* MakeSourceColumn(PZDialog& dialog, QListWidget*& sources);
// The box of the chosen sources under its title: their list (listId, several rows selectable),
// the Delete button (1058) and the scaling factor's row under it: its title (an id of its own
// when titleId is not -1), its text (1051) and spin button (1100).
struct SourceEntryControls
{
    QGroupBox* box;
    QListWidget* list;
    QPushButton* remove;
    QLineEdit* factor;
    PZSpinButton* factorSpin;
};
SourceEntryControls MakeSourceEntryBox(PZDialog& dialog, const QString& boxTitle, int listId,
                                       const QString& factorTitle, int titleId);
// The phase of a complex source, in the evaluation box's grid from row on: the slider (1094,
// 0 to 360) between its end labels (1145, 1146), then the phase text (1092) after its title
// (1144) with its spin button (1093).
struct PhaseControls
{
    PZSlider* slider;
    QLineEdit* text;
    PZSpinButton* spin;
};
PhaseControls AddPhaseControls(PZDialog& dialog, QWidget* box, QGridLayout* grid, int row);
