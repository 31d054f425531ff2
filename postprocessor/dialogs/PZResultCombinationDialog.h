// "Combine": the modeless dialog in which the user builds a user combination, a named, factored
// sum of result cases (or the square root of the sum of their squares) for the result selected in
// the result tree, or for all results, through the "combine" commands. At most one entry may be
// a complex case; its evaluation (a phase angle, or the true or absolute maximum or minimum) is
// chosen with the radios. The entries survive activations while the database's cases stay the
// same; a changed list of cases (such as after the new case was made) refills the dialog.
#pragma once

#include "postprocessor/dialogs/PZModelessDialog.h"
#include "postprocessor/dialogs/PZResultCaseSources.h"

#include <vector>

class QListWidget;

class PZResultCombinationDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ApplyButton = 1,
        CloseButton = 2,
        SourceCasesList = ResultCaseSourceControls::SourceCasesList,
        AddSourcesButton = 1057,
        EntriesList = 1088,
        DeleteButton = 1058,
        FactorEdit = 1051,
        FactorSpinButton = 1100,
        NameEdit = 1032,
        TypeCombo = 1275,
        AllResultsCheck = 1018,
        PositionTitleLabel = 1276,
        PositionLabel = 1149,
        AttributeTitleLabel = 1277,
        AttributeLabel = 1142,
        ComponentTitleLabel = 1150,
        ComponentLabel = 1143,
        EvaluationGroup = 1147,
        TrueMinimumRadio = 1090,
        TrueMaximumRadio = 1091,
        AbsoluteMinimumRadio = 1012,
        AbsoluteMaximumRadio = 1013,
        PhaseRadio = 1089,
        PhaseSlider = ResultCaseSourceControls::PhaseSlider,
        PhaseMinLabel = ResultCaseSourceControls::PhaseMinLabel,
        PhaseMaxLabel = ResultCaseSourceControls::PhaseMaxLabel,
        PhaseLabel = ResultCaseSourceControls::PhaseLabel,
        PhaseEdit = ResultCaseSourceControls::PhaseEdit,
        PhaseSpinButton = ResultCaseSourceControls::PhaseSpinButton,
    };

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
