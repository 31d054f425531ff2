// The "label" commands: which labels the active viewport's parts draw and how (node, element and
// material numbers, the background box, the label filter, the element coordinate axes, marker
// size, the scan index title and its showing beside result labels). on: -1 toggles.
#pragma once

#include "postprocessor/commands/CommandGroup.h"
#include "API/core/PZOString.h"

#include <cstdint>

class LabelCommands : public CommandGroup
{
public:
    int LabelNodes(int on = -1);
    int LabelElements(int on = -1);
    int LabelMaterials(int on = -1);
    int LabelBackgroundBox(int on = -1);
    // maximum: the most labels drawn; below 0 keeps the stored one.
    int LabelFilter(int on = -1, int maximum = -1);
    // Also "displaysettings coordsyst"; the axes given switch, the others keep theirs.
    int DisplaySettingsCoordSyst(bool x, bool y, bool z, bool on);
    int LabelMarkerSize(int size);
    // Show flags 0, 1 or 255 (the parser's "*"); style 0 "a", 1 "p", 2 "n".
    int LabelScanIndexFormat(uint8_t showRun, const PZString& runPrefix, uint8_t showCase,
                             const PZString& casePrefix, int occurrenceStyle, const PZString& occurrencePrefix,
                             uint8_t showPhase, const PZString& phasePrefix);
    // "on" switches on, blank toggles, any other word switches off.
    int LabelResAndScanIndex(const PZString& word);

private:
    // The four label switches (nodes, elements, materials, background box) share one frame.
    int SetLabelSwitch(int id, int on);
};

// Installs the dispatcher branches of these commands (called once by the dispatcher).
void RegisterLabelCommandBranches();
