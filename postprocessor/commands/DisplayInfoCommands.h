// The "displayinfo" commands: what the information box and the view decorations of the active
// viewport show (user text, name, dates, display type, result case, attribute, viewport number,
// units, the box itself, legends, model axes, navigation cube, origin axes). on: -1 toggles.
#pragma once

#include "postprocessor/commands/CommandGroup.h"
#include "API/core/PZOString.h"

class DisplayInfoCommands : public CommandGroup
{
public:
    // A blank text keeps the stored one.
    int DisplayInfoText(bool on, const PZString& text);
    int DisplayInfoName(int on = -1);
    int DisplayInfoCreationDate(int on = -1);
    int DisplayInfoDateTime(int on = -1);
    int DisplayInfoDisplayType(int on = -1);
    int DisplayInfoResultCase(int on = -1);
    int DisplayInfoAttribute(int on = -1);
    int DisplayInfoViewportNumber(int on = -1);
    int DisplayInfoLengthAndForceUnits(int on = -1);
    int DisplayInfoInfoBox(int on = -1);
    int DisplayInfoLegend(int on = -1);
    int DisplayInfoSuperelementLegend(int on = -1);
    int DisplayInfoModelAxes(int on = -1);
    int DisplayInfoNavigationCube(int on = -1);
    int DisplayInfoOriginAxes(int on = -1);
    // The switch of a displayinfo command id (51 to 64).
    int DisplayInfoSwitch(int id, int on);
};

// Installs the dispatcher branches of these commands (called once by the dispatcher).
void RegisterDisplayInfoCommandBranches();
