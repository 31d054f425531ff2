// The commands whose first word is graph: how the active viewport's embedded graph looks (legend,
// transparency, stipples, grid, minimum and maximum marks, item labels, colour, titles, placement
// and axis scaling), the graph selection of nodes or beam elements, and the curves made from it
// (defined in GraphCommandsCurves.cpp): a result along the selected nodes, along chains of the selected
// beams, one node's result over occurrences, curves of a PZF plot file and the text export of the
// graph's curves. Each method runs in the command frame and returns 0 or 1; every change ends
// with the viewport's graph refresh.
#pragma once

#include "postprocessor/commands/CommandGroup.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOColor.h"
#include "API/core/PZOString.h"

#include <vector>

// Curve i takes entry i mod 8: a colour, or a stipple code when the graph tells curves apart by
// line stipple (0 solid; code 1 is not used).
extern const PZColorByte GraphCurveColors[8];
extern const int GraphCurveStipples[8];

class PZPickItem;
class PZPlot;
class PZStringArray;
struct BeamGraphSegment;
struct PZYarroGraphSettings;
using BeamGraphChain = std::vector<BeamGraphSegment>;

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

    // --- curves ---
    // Texts as the case tree and the result names match them; the curve replaces those of the
    // graph unless add.
    int GraphNodes(const PZString& name, const PZString& caseText, const PZString& runText,
                   const PZString& occurrenceText, const PZString& position, const PZString& attribute,
                   const PZString& component, bool add);
    int GraphBeams(const PZString& name, const PZString& caseText, const PZString& runText,
                   const PZString& occurrenceText, const PZString& position, const PZString& attribute,
                   const PZString& component, bool add);
    // Three lists of equal, non-zero length; the result is matched for the shown case.
    int GraphOccurrences(const PZString& name, const PZString& position, const PZString& attribute,
                         const PZString& component, const PZStringArray& cases, const PZStringArray& runs,
                         const PZStringArray& occurrences, bool add);
    int CreateNodeGraph(const PZString& name, int resultKey, bool add);
    int CreateBeamGraph(const PZString& name, int resultKey, bool add);
    int CreateOccurrenceGraph(const PZString& name, int resultKey, const PZIntArray& caseIds, bool add);
    int GraphOpenFile(const PZString& fileName);
    // 1-based numbers.
    int GraphFileCurve(int series, int curve, bool add);
    int GraphExport(const PZString& fileName);

    // Adds the segment to the last chain when it continues it (turning the chain's only segment or
    // the new one round where their ends meet), else starts a new chain with it.
    static void ChainBeamSegment(BeamGraphSegment segment, std::vector<BeamGraphChain>& chains);
    // Length along the chain to the m-th node of segment j; 0 for a missing chain or a negative j
    // or m.
    static float GetChainPathLength(const BeamGraphChain* chain, int j, int m);

private:
    // The graphs' work inside the running command's scope (its journal line and messages).
    int DrawNodeGraph(const PZString& name, int resultKey, bool add);
    int DrawBeamGraph(const PZString& name, int resultKey, bool add);
    int DrawOccurrenceGraph(const PZString& name, int resultKey, const PZIntArray& caseIds, bool add);
    void CreateBeamCurves(PZPlot& plot, const std::vector<BeamGraphChain>& chains, int resultKey,
                          const PZString& name);
    int GraphAlongItems(bool beams, const PZString& name, const PZString& caseText, const PZString& runText,
                        const PZString& occurrenceText, const PZString& position, const PZString& attribute,
                        const PZString& component, bool add);

    int SelectGraphItem(int kind, int modelId, int id, bool exclusive, bool expand);
    // The selection's work inside the running command's scope (its journal line and messages).
    int SelectItemInCommand(int kind, int modelId, int id, bool exclusive, bool expand);
    int GraphSelectByName(int kind, const PZString& name, int id, bool exclusive, bool expand);
    int SetFlag(int id, bool PZYarroGraphSettings::* field, const bool* on, const char* message);
    int SetTitle(int id, int which, const PZString& text);
    int SetScale(int id, bool x, const float* min, const float* max, const float* unit);
};

// Installs the dispatcher branches of the graph commands (called once by the dispatcher); the
// curve commands' branches through the second.
void RegisterGraphCommandBranches();
void RegisterGraphCurveBranches();
