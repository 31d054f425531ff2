// The "displaysettings" commands: view-wide settings of the active viewport (significant digits,
// shrink and eccentricity factors, background and wireframe colours, beam width, black text,
// font size, the reading of beam expansions). "displaysettings coordsyst" is the labels' "label
// coordsyst" (LabelCommands.h).
#pragma once

#include "postprocessor/commands/CommandGroup.h"
#include "API/core/PZOColor.h"
#include "postprocessor/database/PZYarroViewAttributes.h"

class DisplaySettingsCommands : public CommandGroup
{
public:
    int DisplaySettingsNumDigits(int digits);
    // factor is the share of the element kept: 0.8 draws elements at 80 %.
    int DisplaySettingsShrinkFactor(float factor);
    int DisplaySettingsScaleEccentricity(float factor);
    int DisplaySettingsBgColor(bool topBottom);
    int DisplaySettingsTopColor(const PZColorByte& color);
    int DisplaySettingsBottomColor(const PZColorByte& color);
    int DisplaySettingsWireframeColor(const PZColorByte& color);
    int DisplaySettingsBeamWidth(int pixels);
    // on: -1 toggles, 0 off, 1 on.
    int DisplaySettingsBlackText(int on = -1);
    int DisplaySettingsFontSize(int size);
    int DisplaySettingsReadBeamExpansion(int on = -1);

private:
    // The three colour settings share one frame: the field of the record's label settings set.
    int SetSettingsColor(int id, PZColorByte PZYarroLabelSettings::*field, const PZColorByte& color,
                         const char* message);
};

// Installs the dispatcher branches of these commands (called once by the dispatcher).
void RegisterDisplaySettingsCommandBranches();
