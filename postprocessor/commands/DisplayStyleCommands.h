// The "display" commands of how the active viewport draws its parts and of its viewports: the
// per-part flags (model, mesh, outline mesh, expanded, smooth, transparent) and draw styles on a
// part range, the viewport-wide flags, alpha and colour, label lift, mesh colour, the viewport
// layout and active viewport, and the lighting. Part numbers count from 1; 0 is an open end.
#pragma once

#include "postprocessor/commands/CommandGroup.h"

#include <cstdint>

class DisplayStyleCommands : public CommandGroup
{
public:
    int DisplayModel(bool on, int first, int last);
    int ToggleDisplayModel();
    int DisplayResults(bool on);
    int ToggleDisplayResults();
    int DisplayPerspective(bool on);
    int ToggleDisplayPerspective();
    int DisplaySurfaces(int first, int last);
    int DisplayLines(int first, int last);
    int DisplayPoints(int first, int last);
    int DisplayOutline(int first, int last);
    int DisplayHidden(int first, int last);
    int DisplayMesh(bool on, int first, int last);
    int ToggleDisplayMesh();
    int DisplaySmooth(bool on, int first, int last);
    int ToggleDisplaySmooth();
    int DisplayOutlineMesh(bool on, int first, int last);
    int ToggleDisplayOutlineMesh();
    int DisplayExpanded(bool on, int first, int last);
    int ToggleDisplayExpanded();
    int DisplayTransparent(bool on, int first, int last);
    int ToggleDisplayTransparent();
    int DisplayAlpha(int alpha, int first, int last);
    int DisplayColor(int red, int green, int blue, int first, int last);
    int DisplayElementColors(bool on);
    int ToggleDisplayElementColors();
    int DisplayShellThickness(bool on);
    int ToggleDisplayShellThickness();
    int DisplayMaterials(bool on);
    int ToggleDisplayMaterials();
    int DisplayShrunken(bool on);
    int ToggleDisplayShrunken();
    int DisplayLabelLift(float factor);
    int DisplayMeshColor(uint8_t red, uint8_t green, uint8_t blue);
    // Layout 0 one viewport, 1 two above each other, 2 two side by side, 3 four.
    int DisplayViewports(int layout);
    int DisplaySetViewport(int viewport);
    // What "display setviewport" does to the viewports, without its journal line and message: for
    // commands that switch the active viewport for a moment (a picture of every viewport).
    // False without a database manager.
    bool ActivateViewport(int viewport);
    // lighting: -1 toggles, 0 off, 1 on.
    int DisplayLighting(int lighting = -1);
    int DisplayLights(const int values[6]);

private:
    // The per-part flags and the viewport flags share one frame each; the family is an index
    // into the tables of DisplayStyleCommands.cpp.
    int SetPartFlag(int family, int on, int first, int last);
    int SetViewportFlag(int family, int on);
    int SetDrawStyle(int style, int first, int last);
};

// Installs the dispatcher branches of these commands (called once by the dispatcher).
void RegisterDisplayStyleCommandBranches();
