// The viewer's nine user preferences: process-wide values, their defaults, and their keys in the
// toolkit's per-user settings store (QSettings with the organisation and application names the
// main window takes from the branding: $XDG_CONFIG_HOME/Hesko/YarroViewer.conf here). Every key
// starts with the short version text, so another version's preferences are neither read nor
// overwritten. Flags are stored as integers of one unsigned byte (fastSingleFrame -1 as 255)
// and read back truncated to a byte.
#pragma once

#include "API/core/PZOString.h"

#include <cstdint>

struct LVPreferenceValues
{
    PZString lastOpenDir;                // where File Open starts
    int32_t maxAnimFPS = -1;             // above 0: upper limit of the animation frame rate
    int32_t prefNavProfile = -1;         // preferred navigation profile (input hint ID)
    bool useSoftwareOpenGL = false;
    bool useFlipbookAnim = false;
    int8_t fastSingleFrame = -1;         // -1 automatic, 0 off, 1 on
    bool keepData = true;                // keep the data of cases no view shows
    bool partSettingsAsContextMenu = false;
    int32_t toolbarIconSize = 24;
};

// The process-wide values.
LVPreferenceValues& LVPreferences();

// Before the settings store is first used (the organisation and application names set): a
// settings file that is there but is no regular file (a FIFO would stop the program at start, a
// device would be replaced on saving) is refused with a line on standard error, and the settings
// of this run live in a private folder that goes with the program. True when the file is usable.
bool refuseIrregularSettingsFile();

// All nine values to their defaults; the folder is the user's desktop folder.
void setDefaultPreferences();
// Each stored key replaces its value; a missing key leaves it.
void readPreferences();
void writePreferences();

PZString lastOpenDirKey();
PZString maxAnimFPSKey();
PZString prefNavProfileKey();
PZString useSoftwareOpenGLKey();
PZString useFlipbookAnimKey();
PZString fastSingleFrameKey();
PZString keepDataKey();
PZString partSettingsAsContextMenuKey();
PZString toolbarIconSizeKey();
// Prefixes under which the main window keeps its layout and its recent files.
PZString windowConfigSettingsKey();
PZString recentFilesSettingsKey();
