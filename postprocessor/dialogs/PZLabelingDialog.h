// "Labeling": node, element and material labels, the element coordinate-system axes, label
// filtering, the label lift, the marker size and the format of SCANINDEX labels of the active
// viewport. The values live in member fields exchanged with the controls; Apply and the three
// SCANINDEX presets send the whole set of label commands.
#pragma once

#include "API/core/PZOString.h"
#include "postprocessor/dialogs/PZModelessDialog.h"

class PZLabelingDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ApplyButton = 1,
        CloseButton = 2,
        NodesCheck = 1077,
        ElementsCheck = 1078,
        ElementIdRadio = 1213,
        MaterialRadio = 1214,
        XAxesCheck = 1074,
        YAxesCheck = 1075,
        ZAxesCheck = 1076,
        ShowAllRadio = 1207,
        ShowMaxRadio = 1106,
        MaxLabelsEdit = 1210,
        LiftEdit = 1233,
        LiftSpinButton = 1234,
        AutoApplyCheck = 1235,
        BackgroundBoxCheck = 1018,
        MarkerSizeList = 1284,
        ShowRunCheck = 1019,
        RunPrefixEdit = 1278,
        ShowCaseCheck = 1020,
        CasePrefixEdit = 1279,
        OccurrenceCombo = 1282,
        OccurrencePrefixEdit = 1280,
        ShowPhaseCheck = 1021,
        PhasePrefixEdit = 1281,
        ScanIndexWithResultCheck = 1022,
        DefaultPresetButton = 1283,
        MinStaticPresetButton = 1011,
        MinComplexPresetButton = 1012,
    };

    PZLabelingDialog(QWidget* owner, DatabaseManagerSource managers);

    bool Create() override;

protected:
    void Refresh() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Exchange(bool save);
    void Apply();
    // preset: 0 "Default", 1 "Min. static results", 2 "Min. complex results".
    void Preset(int preset);
    void LiftSpin(int delta);
    void LiftLeft();

    bool m_nodes = false;
    bool m_axes[3] = {};
    int m_filter = -1;          // 0 "Show all", 1 "Show max"
    int m_maxLabels = 0;
    bool m_autoApply = false;
    float m_lift = 0.0f;
    bool m_backgroundBox = false;
    PZString m_occurrence;      // the occurrence combo box's text
    PZString m_runPrefix, m_casePrefix, m_occurrencePrefix, m_phasePrefix;
    bool m_showRun = false, m_showCase = false, m_showPhase = false;
    bool m_scanIndexWithResult = false;
    int m_markerIndex = -1;     // marker size - 1; -1 for none
    bool m_elementIds = false, m_materials = false;
};
