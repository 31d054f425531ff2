// The commands that write the program's content to other files: "exportcommandlist",
// "exportpzfx", "exportcombined global" and "exportcombined sub" (methods of FileCommands, see
// FileCommands.h), and PrepareExportSettings, the PZFx writer settings that every export of the
// postprocessor shares (the report commands' 3D capture uses it too).
//
// An export changes the view only for its span: the state information of a single-frame model
// and the frame number are hidden and the node and element labels become notes of the frame set;
// the combined exports also recolour the parts. Everything is put back on every way out.
// Cost: one PZFx case written per export (see PZOPZFxExport.h).
#pragma once

#include "API/core/PZOString.h"

struct PZFxExportSettings;

// The shared export choices: the FEM model (not the display polygons), start animation off,
// set information from the database's metadata, element properties, displacement scale, a 640 x
// 480 preview image, no signature, binary data files, this program as export application, the
// case name and description. False only without settings.
bool PrepareExportSettings(PZFxExportSettings* settings, bool expandedBeams, const PZString& caseName,
                           const PZString& description);

// Installs the dispatcher branches of the four export commands (called with the file commands').
void RegisterExportCommandBranches();
