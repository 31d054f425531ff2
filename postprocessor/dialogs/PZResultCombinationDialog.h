// "Combine": the modeless dialog in which the user builds a user combination, a named, factored
// sum of result cases (or the square root of the sum of their squares) for the result selected in
// the result tree, or for all results, through the "combine" commands. At most one entry may be
// a complex case; its evaluation (a phase angle, or the true or absolute maximum or minimum) is
// chosen with the radios. The entries survive activations while the database's cases stay the
// same; a changed list of cases (such as after the new case was made) refills the dialog.
#pragma once

#include "dialogs/PZModelessDialog.h"

#include <vector>

class QListWidget;

class PZResultCombinationDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // One combination entry, in the order of the entry list.
    struct Entry
    {
        float factor = 1.0f;
        int caseId = -1;
        float phase = 0.0f;   // degrees; 0 for a non-complex case
        int kind = 0;         // 0 phase, 5 max, 7 abs max, 8 min, 9 abs min
    };

    // managers: the document's current database manager, asked at each use.
    PZResultCombinationDialog(QWidget* owner, DatabaseManagerSource managers);

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    int GetCurrentKind() const { return m_kind; }

protected:
    // On activation: refills only when the source list no longer matches the database's cases.
    void Refresh() override;

private:
    void FullRefresh();
    void ReadResultTree(int& position, int& attribute, int& component, bool& hasCase);
    void UpdateResultLabels();
    void ComboRule();
    void AllResultsRule();
    void ButtonRule();
    void ShowSelectionValues();
    void ApplyToSelected();
    void SourceSelectionChanged();
    void EntrySelectionChanged();
    void AddSelected();
    void DeleteSelected();
    void FactorEdited();
    void FactorNotched(int delta);
    void PhaseEdited();
    void PhaseFinished();
    void PhaseNotched(int delta);
    void SliderMoved(int value);
    void KindChosen(int kind);
    void SetPhaseShown(float degrees);
    void CheckKind(int kind);
    void EnableKinds(bool enable);
    void EnablePhaseControls(bool enable);
    std::vector<int> SelectedEntries() const;
    void Apply();

    QListWidget* m_sources;
    QListWidget* m_list;
    std::vector<Entry> m_entries;
    float m_factor = 1.0f;   // 3.4028235e38: undefined (blank factor edit)
    float m_phase = 0.0f;
    int m_kind = 5;
    bool m_complex = false;
    int m_resultKey = -1;
};
