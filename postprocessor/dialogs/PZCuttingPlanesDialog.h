// "View section": adds, positions, hides and deletes the cut planes through the model of the
// active viewport. A plane's point moves with three sliders (positions 1 to 100 across the
// model's box on each axis), their spin buttons or typed coordinates; with "Auto apply" every
// move redefines the plane at once, so a section can be swept through the model. The list
// mirrors the cut planes of the view's current frame set as of the last activation.
#pragma once

#include "API/core/PZOBoundingBox.h"
#include "postprocessor/dialogs/PZModelessDialog.h"

#include <vector>

class PZCutPlaneManager;

class PZCuttingPlanesDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ApplyButton = 3,
        CloseButton = 2,
        PlanesList = 1139,
        AddPlaneButton = 1137,
        DeletePlaneButton = 1138,
        ClearPlanesButton = 1124,
        PointGroup = 1192,
        XLabel = 1194,
        YLabel = 1195,
        ZLabel = 1196,
        XSlider = 1125,
        YSlider = 1126,
        ZSlider = 1127,
        XEdit = 1119,
        YEdit = 1120,
        ZEdit = 1121,
        XSpinButton = 1130,
        YSpinButton = 1131,
        ZSpinButton = 1132,
        NormalLabel = 1193,
        NormalEdit = 1122,
        HidePlaneCheck = 1128,
        AutoApplyCheck = 1123,
    };

    explicit PZCuttingPlanesDialog(QWidget* owner);

    bool Create() override;

protected:
    void Refresh() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The active view's cut plane manager; null when the view or its frame set is missing.
    static PZCutPlaneManager* Planes();
    // The model box of the active view; false when it has none.
    static bool ModelBox(PZBoundingBox& box);
    // The ID of the selected entry; -1 without a selection.
    int SelectedId() const;
    void EnablePlaneControls(bool on);
    void ShowSelectedPlane();
    // Axis 0..2: the slider from the edit's value, the edit from the slider's position.
    void SliderFromEdit(int axis);
    void EditFromSlider(int axis);
    void AfterMove();
    void Apply();
    void Add();
    void Delete();
    void Clear();
    void HideClicked(bool hide);

    std::vector<int> m_planeIds;   // the plane ID of each list entry
    int m_nextPlaneId = 0;
    // The point edits' texts as the plane last took them (shown or applied): leaving an edit
    // whose text is still that one has nothing to apply.
    PZString m_appliedText[3];
};
