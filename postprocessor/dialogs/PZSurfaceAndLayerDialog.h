// "Shell surface and layer": the modeless window that chooses on which surface (upper or lower)
// and in which layer the shell-element results of the active viewport are taken. Apply stores
// the choice in the viewport's evaluation settings and, when the result shown depends on it,
// issues the "shell" command, which reloads the result; a choice that does not matter for the
// result shown is kept for the next result that does.
#pragma once

#include "postprocessor/dialogs/PZModelessDialog.h"

class PZYarroDatabaseManager;

// What a shell surface or layer choice changes for a result (attribute and component, or no
// result at all).
struct ShellChoiceEffect
{
    bool surface = false;
    bool layer = false;
};
// The rule the window's controls follow: the surface for G-STRAIN, G-STRESS, P-STRESS and the
// SCANINDEX component, the layer for those and D-STRESS on a model with layered shells.
ShellChoiceEffect GetShellControlEffect(int resultKey, bool shells, bool layeredShells, int layerCount);
// The rule "Apply" follows: as the controls, and the layer also for R-STRESS.
ShellChoiceEffect GetShellApplyEffect(int resultKey, bool shells, bool layeredShells, int layerCount);
// The rule of the results menu entry: a model with shell elements showing G-STRAIN, G-STRESS,
// P-STRESS, PM-STRESS or the SCANINDEX component, or D-STRESS or R-STRESS on layered shells.
bool IsSurfaceAndLayerAvailable(const PZYarroDatabaseManager* manager);

class PZSurfaceAndLayerDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ApplyButton = 1,
        CloseButton = 2,
        UpperRadio = 1137,
        LowerRadio = 1138,
        LayerList = 1139,
    };

    // managers: the document's current database manager, asked at each use.
    PZSurfaceAndLayerDialog(QWidget* owner, DatabaseManagerSource managers);

    bool Create() override;

protected:
    void Refresh() override;

private:
    bool Exchange(bool save);
    void Apply();

    int m_surface = -1;   // 0 upper, 1 lower, -1 none
};
