// The commands whose first word is graph: how the active viewport's embedded graph looks (legend,
// transparency, stipples, grid, minimum and maximum marks, item labels, colour, titles, placement
// and axis scaling) and the graph selection of nodes or beam elements. Each method runs in the
// command frame and returns 0 or 1; every change ends with the viewport's graph refresh.
#pragma once

#include "commands/PZOCommandGroup.h"
#include "core/PZOArray.h"
#include "core/PZOColor.h"
#include "core/PZOString.h"

// Curve i takes entry i mod 8: a colour, or a stipple code when the graph tells curves apart by
// line stipple (0 solid; code 1 is not used).
extern const PZColorByte GraphCurveColors[8];
extern const int GraphCurveStipples[8];

class PZPickItem;
struct PZYarroGraphSettings;

class GraphCommands : public CommandGroup
{
public:
    // Null toggles.
    int GraphLegend(const bool* on);
    int GraphTransparent(const bool* on);
    int GraphStippled(const bool* on);
    int GraphGrid(const bool* on);
    int GraphMinMax(const bool* on);
    int GraphItemLabels(const bool* on);
    int GraphColor(const PZColorByte& color);
    int GraphTitle(const PZString& text);
    int GraphXTitle(const PZString& text);
    int GraphYTitle(const PZString& text);
    // Exactly one of the two is given.
    int GraphShow(const bool* entire, const bool* visible);
    // Null: automatic.
    int GraphXScale(const float* min, const float* max, const float* unit);
    int GraphYScale(const float* min, const float* max, const float* unit);
    // The graph selection: a node or beam element of a first-level model (its display part has
    // the model's ID). Expand adds the path from the last item of the same model first.
    // An item picked in the viewport, by the item type of the frame set's selection manager:
    // nodes (1) and elements (4); other types fail silently.
    int SelectPickedItem(const PZPickItem& item, bool exclusive, bool expand);
    int SelectGraphNode(int modelId, int nodeId, bool exclusive, bool expand);
    int SelectGraphBeam(int modelId, int elementId, bool exclusive, bool expand);
    // The first first-level model whose name contains the text, letter case ignored.
    int GraphSelectNode(const PZString& name, int nodeId, bool exclusive, bool expand);
    int GraphSelectBeam(const PZString& name, int elementId, bool exclusive, bool expand);
    int GraphClearSelection();
    // 0-based indices, ascending; an index outside the list is ignored.
    int GraphClearItem(const PZIntArray& indices);

private:
    int SelectGraphItem(int kind, int modelId, int id, bool exclusive, bool expand);
    // The selection's work inside the running command's scope (its journal line and messages).
    int SelectItemInCommand(int kind, int modelId, int id, bool exclusive, bool expand);
    int GraphSelectByName(int kind, const PZString& name, int id, bool exclusive, bool expand);
    int SetFlag(int id, bool PZYarroGraphSettings::* field, const bool* on, const char* message);
    int SetTitle(int id, int which, const PZString& text);
    int SetScale(int id, bool x, const float* min, const float* max, const float* unit);
};

// Installs the dispatcher branches of the graph commands (called once by the dispatcher).
void RegisterGraphCommandBranches();
