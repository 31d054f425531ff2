// "Part attributes": the per-part display attributes of the active viewport (draw style,
// visibility, smooth shading, deformation, contours, vectors, mesh, outline mesh, expanded beam
// sections, transparency with alpha, colour) for one or several parts at once. Where selected
// parts differ, the box shows the third state and Apply leaves that attribute alone. The boxes'
// states are set by the dialog only: a click goes from the last state shown to checked or
// unchecked, never to the third state.
#pragma once

#include "dialogs/PZModelessDialog.h"

#include <vector>

class QCheckBox;

class HYPartAttributesDlg : public PZModelessDialog
{
    Q_OBJECT

public:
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
