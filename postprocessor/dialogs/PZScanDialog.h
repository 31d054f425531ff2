// "Scan": the modeless dialog in which the user builds a user scan, a case that takes at each
// point the maximum or minimum (true or absolute) of the result selected in the result tree over
// factored source cases, through the "scan" command. A complex source enters either at a phase
// angle or by the scan criterion itself. The entries survive activations while the database's
// cases stay the same; a changed list of cases refills the dialog.
#pragma once

#include "postprocessor/dialogs/PZModelessDialog.h"
#include "postprocessor/dialogs/PZResultCaseSources.h"

#include <vector>

class QListWidget;

class PZScanDialog : public PZModelessDialog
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
        EntriesList = 1052,
        DeleteButton = 1058,
        FactorLabel = 1284,
        FactorEdit = 1051,
        FactorSpinButton = 1100,
        NameEdit = 1032,
        MaxRadio = 1054,
        MinRadio = 1055,
        AbsoluteCheck = 1056,
        PositionLabel = 1149,
        AttributeLabel = 1142,
        ComponentLabel = 1143,
        EvaluationGroup = 1147,
        ScanCriterionRadio = 1151,
        PhaseRadio = 1089,
        PhaseSlider = ResultCaseSourceControls::PhaseSlider,
        PhaseMinLabel = ResultCaseSourceControls::PhaseMinLabel,
        PhaseMaxLabel = ResultCaseSourceControls::PhaseMaxLabel,
        PhaseLabel = ResultCaseSourceControls::PhaseLabel,
        PhaseEdit = ResultCaseSourceControls::PhaseEdit,
        PhaseSpinButton = ResultCaseSourceControls::PhaseSpinButton,
    };

    struct Entry
    {
        float factor = 1.0f;
        int caseId = -1;
        float phase = 0.0f;   // degrees
        int evaluation = 0;   // 0 at its phase, else the criterion 5, 7, 8 or 9
    };

    // managers: the document's current database manager, asked at each use.
    PZScanDialog(QWidget* owner, DatabaseManagerSource managers);

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    int GetCriterion() const { return m_criterion; }

protected:
    // On activation: refills only when the source list no longer matches the database's cases;
    // the result labels always follow the result tree.
    void Refresh() override;

private:
    void FullRefresh();
    void WriteChoice();
    void UpdateResultLabels();
    void EntryRule();
    void ShowSelectionValues();
    void ApplyToSelected();
    void SourceSelectionChanged();
    void EntrySelectionChanged();
    void AddSelected();
    void DeleteSelected();
    void FactorNotched(int delta);
    void PhaseEdited();
    void PhaseNotched(int delta);
    void SliderMoved(int value);
    void CriterionChanged();
    void ChoiceClicked(int choice);
    std::vector<int> SelectedEntries() const;
    void Apply();

    QListWidget* m_sources;
    QListWidget* m_list;
    std::vector<Entry> m_entries;
    int m_criterion = 5;
    int m_choice = 0;   // 0 scan criterion, 1 phase, -1 neither
    int m_resultKey = -1;
};
