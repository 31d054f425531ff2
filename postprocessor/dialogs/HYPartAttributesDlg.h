// "Part attributes": the per-part display attributes of the active viewport (draw style,
// visibility, smooth shading, deformation, contours, vectors, mesh, outline mesh, expanded beam
// sections, transparency with alpha, colour) for one or several parts at once. Where selected
// parts differ, the box shows the third state and Apply leaves that attribute alone. The boxes'
// states are set by the dialog only: a click goes from the last state shown to checked or
// unchecked, never to the third state.
#pragma once

#include "postprocessor/dialogs/PZModelessDialog.h"

#include <vector>

class QCheckBox;

class HYPartAttributesDlg : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ApplyButton = 3,
        CloseButton = 8,
        ColourButton = 1011,
        PartsList = 1021,
        SelectAllButton = 1010,
        SurfaceRadio = 1217,
        LinesRadio = 1218,
        PointsRadio = 1219,
        OutlineRadio = 1220,
        HiddenLinesRadio = 1221,
        VisibleCheck = 1222,
        SmoothCheck = 1223,
        DeformedCheck = 1224,
        ContoursCheck = 1225,
        VectorsCheck = 1023,
        MeshCheck = 1226,
        OutlineMeshCheck = 1227,
        ExpandedCheck = 1231,
        TransparentCheck = 1228,
        AlphaEdit = 1229,
        AutoApplyCheck = 1230,
    };

    // managers: the document's current database manager, asked at each use.
    HYPartAttributesDlg(QWidget* owner, DatabaseManagerSource managers);

    bool Create() override;

protected:
    void Refresh() override;

private:
    enum Toggle
    {
        kVisible, kSmooth, kDeformed, kContours, kVectors, kMesh, kOutlineMesh, kExpanded, kTransparent, kToggles
    };
    QCheckBox* Box(int toggle) const;
    // The selected list rows, in list order.
    std::vector<int> SelectedParts() const;
    void ShowSelection();
    void UpdateEnabling();
    void ToggleClicked(int toggle);
    void AutoApply();
    void Apply();
    void ChooseColour();

    int m_toggles[kToggles] = {};
};
