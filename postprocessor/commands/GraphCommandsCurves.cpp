// The curve commands of the graph group: curves along the selected nodes and beams, over
// occurrences and from a PZF plot file, and the text export of a graph's curves.
#include "postprocessor/commands/GraphCommandsCurves.h"

#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/GraphCommands.h"
#include "postprocessor/commands/ProgramTexts.h"
#include "postprocessor/commands/ResultNames.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/access/PlotFileData.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/database/YarroNodeValueReader.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/drawing/PZOPlot.h"
#include "API/files/PZOSafeWrite.h"
#include "API/view/PZOView.h"
#include "platform/fileio/WriteFailure.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

void BeamGraphSegment::Reverse()
{
    if (nodeCount > 0)
        std::swap(nodes[0], nodes[nodeCount - 1]);
    reversed = true;
}

namespace
{

constexpr float kUndefinedValue = 3.4028235e38f;
// A curve needs a model shown in the active viewport and that viewport's graph area.
constexpr const char* kNoModel = "No model in current view";
constexpr const char* kNoPlot = "No plot present in current view";

void RefreshGraph()
{
    if (PZYarroShellLink* link = GetShellLink())
        link->ApplyGraphSettings(0);
}

void ClearOccurrenceNodes()
{
    if (PZYarroShellLink* link = GetShellLink())
        link->ClearOccurrenceNodes(0);
}

// What every curve built from the selection needs.
struct GraphTarget
{
    PZYarroDatabaseManager* manager = nullptr;
    PZView* view = nullptr;
    PZYarroViewAttributes* record = nullptr;
    PZFrameSet* frameSet = nullptr;
    PZFrame* frame = nullptr;
    int viewModelId = -1;
};

// The manager given, its active record and the active view's case; false when something is
// missing.
bool GatherTarget(PZYarroDatabaseManager* manager, GraphTarget& target)
{
    target.manager = manager;
    target.view = GetActiveView();
    target.record = manager ? manager->GetDisplayState().GetActiveRecord() : nullptr;
    target.frameSet = target.view ? target.view->GetCurrentFrameSet() : nullptr;
    target.frame = target.view ? target.view->GetCurrentFrame() : nullptr;
    if (!target.manager || !target.record || !target.frameSet || !target.frame)
        return false;
    target.viewModelId = target.manager->GetViewCaseModelId(target.frameSet->GetID());
    return true;
}

// Keeps the plot alive while the view lets go of it, and hands it back.
class DetachedPlot
{
public:
    DetachedPlot(PZView* view, PZPlot* plot) : m_view(view), m_plot(plot)
    {
        m_plot->AddRef();
        m_view->RemovePlot(m_plot);
    }
    ~DetachedPlot()
    {
        m_view->AddPlot(m_plot);
        m_plot->Release();
    }
    DetachedPlot(const DetachedPlot&) = delete;
    DetachedPlot& operator=(const DetachedPlot&) = delete;

private:
    PZView* m_view;
    PZPlot* m_plot;
};

void ColorNewCurve(PZPlotCurve& curve, const PZPlot& plot, const PZYarroGraphSettings& graph)
{
    const int n = plot.GetNumCurves();
    if (graph.stippled)
        curve.SetStipple(GraphCurveStipples[n % 8]);
    curve.SetColor(GraphCurveColors[n % 8]);
}

// "\"name\" \"run\" \"case\" \"occurrence\" \"position\" \"attribute\" \"component\"" of the key;
// false when its case is not in the case tree.
bool JournalResultNames(const PZYarroDatabaseManager* manager, const PZString& name, int resultKey, PZString& text)
{
    int caseId = -1;
    UnpackResultKey(resultKey, &caseId, nullptr, nullptr, nullptr);
    PZString caseName, runName, occurrenceName, position, attribute, component;
    if (!GetResultCaseNames(manager, caseId, &caseName, &runName, &occurrenceName))
        return false;
    GetResultNames(manager, resultKey, position, attribute, component);
    // The curve name is the user's free text; the other names are the database's.
    const PZString curveName = JournalText(name);
    const PZString* words[] = {&curveName, &runName, &caseName, &occurrenceName, &position, &attribute, &component};
    for (int i = 0; i < 7; ++i)
        text += PZString(i > 0 ? " \"" : "\"") + *words[i] + "\"";
    return true;
}

// Writes the curves, CR LF lines, each value with the significant digits.
void WriteCurves(FILE* file, const PZPlot& plot, int digits)
{
    WriteFileHeaderLine(file);
    const int count = plot.GetNumCurves();
    std::fprintf(file, "%d curves from plot \"%s\"\r\n\r\n", count, ~plot.GetTitle());
    const PZString pointFormat = PZString::FromFormat("%%15.%dg   %%15.%dg\r\n", digits, digits);
    for (int i = 0; i < count; ++i)
    {
        const PZPlotCurve* curve = plot.GetCurve(i);
        std::fprintf(file, "\r\n\r\nCurve %d of %d: \"%s\"\r\n", i + 1, count, curve ? ~curve->GetName() : "");
        std::fputs("================================================\r\n\r\n", file);
        std::fputs(~PZString::FromFormat("%15s   %15s\r\n", ~plot.GetXAxis().GetTitle(), ~plot.GetYAxis().GetTitle()),
                   file);
        std::fputs("------------------------------------------------\r\n", file);
        for (int p = 0; curve && p < curve->GetNumPoints(); ++p)
        {
            const PZFloatPair point = curve->GetPoint(p);
            // The format is made here from the digits alone, never from outside text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            std::fputs(~PZString::FromFormat(~pointFormat, double(point.first), double(point.second)), file);
#pragma GCC diagnostic pop
        }
    }
}

}  // namespace

float GraphCommands::GetChainPathLength(const BeamGraphChain* chain, int j, int m)
{
    if (!chain || j < 0 || m < 0)
        return 0.0f;
    float length = 0.0f;
    for (int s = 0; s <= j && s < int(chain->size()); ++s)
    {
        const BeamGraphSegment& segment = (*chain)[size_t(s)];
        const int pairs = s < j ? segment.nodeCount - 1 : std::min(m, segment.nodeCount - 1);
        for (int k = 0; k < pairs; ++k)
            length += PZDistance(segment.coordinates[k], segment.coordinates[k + 1]);
    }
    return length;
}

void GraphCommands::ChainBeamSegment(BeamGraphSegment segment, std::vector<BeamGraphChain>& chains)
{
    if (chains.empty())
        chains.emplace_back();
    BeamGraphChain& chain = chains.back();
    if (chain.empty())
    {
        chain.push_back(segment);
        return;
    }
    BeamGraphSegment& last = chain.back();
    if (chain.size() == 1 && (last.First() == segment.First() || last.First() == segment.Last()))
        last.Reverse();
    if (segment.Last() == last.Last())
        segment.Reverse();
    if (segment.First() == last.Last())
        chain.push_back(segment);
    else
        chains.push_back(BeamGraphChain{segment});
}

int GraphCommands::GraphAlongItems(bool beams, const PZString& name, const PZString& caseText, const PZString& runText,
                                   const PZString& occurrenceText, const PZString& position, const PZString& attribute,
                                   const PZString& component, bool add)
{
    CurrentCommandScope scope(m_session, beams ? CMD_GRAPH_BEAMS : CMD_GRAPH_NODES);
    const int caseId = FindResultCaseId(Manager(), caseText, runText, occurrenceText);
    if (caseId == -1)
        return ReportCommandFailure(PZString("Unknown result case specified."));
    const int positionIndex = FindPositionIndex(position);
    if (positionIndex == -1)
        return ReportCommandFailure(PZString("Unknown result position specified."));
    const int attributeIndex = FindAttributeIndex(Manager(), attribute);
    if (attributeIndex == -1)
        return ReportCommandFailure(PZString("Unknown attribute specified."));
    const int componentIndex = FindComponentIndex(Manager(), component, attributeIndex);
    if (componentIndex == -1)
        return ReportCommandFailure(PZString("Unknown component specified."));
    const int key = PackResultKey(caseId, positionIndex, attributeIndex, componentIndex);
    return beams ? DrawBeamGraph(name, key, add) : DrawNodeGraph(name, key, add);
}

int GraphCommands::GraphNodes(const PZString& name, const PZString& caseText, const PZString& runText,
                              const PZString& occurrenceText, const PZString& position, const PZString& attribute,
                              const PZString& component, bool add)
{
    return GraphAlongItems(false, name, caseText, runText, occurrenceText, position, attribute, component, add);
}

int GraphCommands::GraphBeams(const PZString& name, const PZString& caseText, const PZString& runText,
                              const PZString& occurrenceText, const PZString& position, const PZString& attribute,
                              const PZString& component, bool add)
{
    return GraphAlongItems(true, name, caseText, runText, occurrenceText, position, attribute, component, add);
}

int GraphCommands::CreateNodeGraph(const PZString& name, int resultKey, bool add)
{
    CurrentCommandScope scope(m_session, CMD_GRAPH_NODES);
    return DrawNodeGraph(name, resultKey, add);
}

int GraphCommands::DrawNodeGraph(const PZString& name, int resultKey, bool add)
{
    StatusTextScope status(PZString("Creating node graph..."));
    WaitCursorScope wait;
    if (!Manager())
        return ReportInternalError();
    GraphTarget target;
    if (!GatherTarget(Manager(), target))
        return ReportCommandFailure(PZString(kNoModel));
    PZYarroViewAttributes& record = *target.record;
    if (record.GetNumGraphItems() == 0)
        return ReportCommandFailure(PZString("No nodes are selected."));
    PZPlot* plot = GetActivePlot();
    if (!plot)
        return ReportCommandFailure(PZString(kNoPlot));
    if (!add)
    {
        plot->SetNumCurves(0);
        ClearOccurrenceNodes();
    }
    int attribute = -1;
    UnpackResultKey(resultKey, nullptr, nullptr, &attribute, nullptr);
    {
        DetachedPlot detached(target.view, plot);
        auto curve = std::make_unique<PZPlotCurve>();
        curve->SetName(name);
        ColorNewCurve(*curve, *plot, record.graph);

        // The length runs along straight lines between the undeformed nodes of the items.
        const auto dataNode = [&](const PZYarroGraphItem& item, PZVector& position) {
            const PZPart* part = target.frame->FindPart(item.modelId);
            const PZDataFEMPart* dataPart = part ? part->GetDataPart() : nullptr;
            const PZNodes* nodes = dataPart ? dataPart->GetNodes() : nullptr;
            const int index = nodes ? nodes->FindIndexOfID(item.number) : -1;
            if (index < 0)
                return false;
            position = nodes->GetPosition(index);
            return true;
        };
        // One node reader per model over the path's nodes: a long path reads its elements once.
        std::map<int, PZIntArray> pathNodes;
        for (int i = 0; i < record.GetNumGraphItems(); ++i)
        {
            const PZYarroGraphItem& item = *record.GetGraphItem(i);
            const PZPart* part = target.frame->FindPart(item.modelId);
            const int node = part ? part->GetNodeIndexFromID(item.number) : -1;
            if (node >= 0)
                pathNodes[item.modelId].AddGrow(node);
        }
        std::map<int, std::unique_ptr<YarroNodeValueReader>> readers;
        for (const auto& [modelId, nodes] : pathNodes)
            readers[modelId] = std::make_unique<YarroNodeValueReader>(target.manager->GetLoader(), target.viewModelId,
                                                                      modelId, record.evaluation, &nodes);
        float length = 0.0f;
        for (int i = 0; i < record.GetNumGraphItems(); ++i)
        {
            const PZYarroGraphItem& item = *record.GetGraphItem(i);
            PZPart* part = target.frame->FindPart(item.modelId);
            if (!part)
                continue;
            const int node = part->GetNodeIndexFromID(item.number);
            const float value = node >= 0 ? readers[item.modelId]->Value(node, resultKey, true) : kUndefinedValue;
            if (i >= 1)
            {
                PZVector a, b;
                if (!dataNode(*record.GetGraphItem(i - 1), a) || !dataNode(item, b))
                    continue;
                length += PZDistance(a, b);
            }
            curve->AddPoint(length, value, PZString::FromFormat("Nd %d", item.number));
        }
        record.graph.xTitle = PZString("Path length");
        record.graph.yTitle = target.manager->GetAttributeName(attribute);
        record.graph.title = PZString("Graph through nodes");
        record.graph.referenceLines = false;
        curve->SetShowPointLabels(record.graph.itemLabels);
        if (plot->AddCurve(curve.get()) >= 0)
            curve.release();
    }
    record.graph.show = true;
    RefreshGraph();
    PZString journal(add ? "add " : "");
    if (!JournalResultNames(Manager(), name, resultKey, journal))
        return ReportInternalError();
    LogCommand(journal);
    RedrawActiveViewport();
    return ReportCommandInfo(PZString("Curve drawn."));
}

void GraphCommands::CreateBeamCurves(PZPlot& plot, const std::vector<BeamGraphChain>& chains, int resultKey,
                                     const PZString& name)
{
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = ActiveViewAttributes();
    PZView* view = GetActiveView();
    PZFrame* frame = view ? view->GetCurrentFrame() : nullptr;
    if (!manager || !record || !frame)
        return;
    for (const BeamGraphChain& chain : chains)
    {
        auto curve = std::make_unique<PZPlotCurve>();
        bool labels = false;
        for (int j = 0; j < int(chain.size()); ++j)
        {
            const BeamGraphSegment& segment = chain[size_t(j)];
            const PZPart* part = frame->FindPart(segment.modelId);
            const int elementId = part ? part->GetElementUserID(segment.element) : -1;
            PZString label;
            if (elementId >= 0)
            {
                label = PZString::FromFormat("El %d", elementId);
                labels = record->graph.itemLabels;
            }
            PZFloatArray values;
            if (!manager->ReadBeamForceValues(segment.element, segment.modelId, resultKey, record->evaluation,
                                              values) ||
                values.GetCount() < segment.nodeCount)
                continue;
            for (int m = 0; m < segment.nodeCount; ++m)
            {
                const int k = segment.reversed ? segment.nodeCount - 1 - m : m;
                curve->AddPoint(GetChainPathLength(&chain, j, m), values[k], k == 1 ? label : PZString());
            }
        }
        curve->SetShowPointLabels(labels);
        curve->SetMarkerType(plot.GetNumCurves() % 10 + 1);
        curve->SetName(name);
        if (plot.AddCurve(curve.get()) >= 0)
            curve.release();
    }
}

int GraphCommands::CreateBeamGraph(const PZString& name, int resultKey, bool add)
{
    CurrentCommandScope scope(m_session, CMD_GRAPH_BEAMS);
    return DrawBeamGraph(name, resultKey, add);
}

int GraphCommands::DrawBeamGraph(const PZString& name, int resultKey, bool add)
{
    StatusTextScope status(PZString("Creating beam graph..."));
    WaitCursorScope wait;
    if (!Manager())
        return ReportInternalError();
    GraphTarget target;
    if (!GatherTarget(Manager(), target))
        return ReportCommandFailure(PZString(kNoModel));
    PZYarroViewAttributes& record = *target.record;
    PZPlot* plot = GetActivePlot();
    if (!plot)
        return ReportCommandFailure(PZString(kNoPlot));
    int attribute = -1;
    UnpackResultKey(resultKey, nullptr, nullptr, &attribute, nullptr);
    // The values along a chain are the beams' element-node forces; any other attribute would
    // give a curve without points under "Curve drawn.". Refused before the graph is emptied.
    if (attribute != kYarroGForce)
        return ReportCommandFailure(PZString("A graph along beams draws beam forces (") +
                                    target.manager->GetAttributeName(kYarroGForce) + ") only, not " +
                                    target.manager->GetAttributeName(attribute));
    if (!add)
    {
        plot->SetNumCurves(0);
        ClearOccurrenceNodes();
    }
    {
        DetachedPlot detached(target.view, plot);
        std::vector<BeamGraphChain> chains;
        for (int i = 0; i < record.GetNumGraphItems(); ++i)
        {
            const PZYarroGraphItem& item = *record.GetGraphItem(i);
            const PZPart* part = item.kind == 4 ? target.frame->FindPart(item.modelId) : nullptr;
            const PZDataFEMPart* dataPart = part ? part->GetDataPart() : nullptr;
            const PZDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
            const PZNodes* nodes = dataPart ? dataPart->GetNodes() : nullptr;
            const int element = part ? part->GetElementIndexFromID(item.number) : -1;
            if (!elements || !nodes || element < 0 || element >= elements->GetNumElements())
                continue;
            // A segment holds the two or three nodes of a beam; other elements are not walked.
            const int count = elements->GetNumElementNodes(element);
            if (count < 1 || count > 3)
                continue;
            BeamGraphSegment segment;
            segment.modelId = item.modelId;
            segment.element = element;
            segment.nodeCount = count;
            bool valid = true;
            for (int k = 0; k < count; ++k)
            {
                segment.nodes[k] = elements->GetElementNode(element, k);
                valid = valid && nodes->IsValidIndex(segment.nodes[k]);
                if (valid)
                    segment.coordinates[k] = nodes->GetPosition(segment.nodes[k]);
            }
            if (valid)
                ChainBeamSegment(segment, chains);
        }
        CreateBeamCurves(*plot, chains, resultKey, name);
        record.graph.xTitle = PZString("Path length");
        record.graph.yTitle = target.manager->GetAttributeName(attribute);
        record.graph.title = PZString("Graph along beams");
        record.graph.referenceLines = false;
    }
    record.graph.show = true;
    RefreshGraph();
    PZString journal(add ? "add " : "");
    if (!JournalResultNames(Manager(), name, resultKey, journal))
        return ReportInternalError();
    LogCommand(journal);
    RedrawActiveViewport();
    return ReportCommandInfo(PZString("Curve drawn."));
}

int GraphCommands::GraphOccurrences(const PZString& name, const PZString& position, const PZString& attribute,
                                    const PZString& component, const PZStringArray& cases, const PZStringArray& runs,
                                    const PZStringArray& occurrences, bool add)
{
    CurrentCommandScope scope(m_session, CMD_GRAPH_OCCURRENCES);
    const int count = cases.GetCount();
    if (count == 0 || runs.GetCount() != count || occurrences.GetCount() != count)
        return ReportCommandFailure(PZString("Parameter error."));
    PZIntArray caseIds;
    for (int i = 0; i < count; ++i)
    {
        const int caseId = FindResultCaseId(Manager(), cases[i], runs[i], occurrences[i]);
        if (caseId == -1)
            return ReportCommandFailure(PZString("Unknown result case specified."));
        caseIds.AddGrow(caseId);
    }
    const int key = FindResultKey(Manager(), position, attribute, component);
    if (key == -1)
        return ReportCommandFailure(PZString("Unknown result specified."));
    return DrawOccurrenceGraph(name, key, caseIds, add);
}

int GraphCommands::CreateOccurrenceGraph(const PZString& name, int resultKey, const PZIntArray& caseIds, bool add)
{
    CurrentCommandScope scope(m_session, CMD_GRAPH_OCCURRENCES);
    return DrawOccurrenceGraph(name, resultKey, caseIds, add);
}

int GraphCommands::DrawOccurrenceGraph(const PZString& name, int resultKey, const PZIntArray& caseIds, bool add)
{
    StatusTextScope status(PZString("Creating occurrence graph..."));
    WaitCursorScope wait;
    if (caseIds.GetCount() == 0)
        return ReportCommandFailure(PZString("No occurrences selected."));
    if (!Manager())
        return ReportInternalError();
    GraphTarget target;
    if (!GatherTarget(Manager(), target))
        return ReportCommandFailure(PZString(kNoModel));
    PZYarroViewAttributes& record = *target.record;
    const PZYarroGraphItem* node = record.GetGraphItem(0);
    if (!node || node->kind != 1)
        return ReportCommandFailure(PZString("No node selected."));
    const PZYarroGraphItem item = *node;
    PZPlot* plot = GetActivePlot();
    if (!plot)
        return ReportCommandFailure(PZString(kNoPlot));
    auto curve = std::make_unique<PZPlotCurve>();
    curve->SetName(name);
    ColorNewCurve(*curve, *plot, record.graph);
    if (!add)
    {
        ClearOccurrenceNodes();
        plot->SetNumCurves(0);
    }
    if (PZYarroShellLink* link = GetShellLink())
        link->AddOccurrenceNode(0, item);
    int position = -1, attribute = -1, component = -1;
    UnpackResultKey(resultKey, nullptr, &position, &attribute, &component);
    {
        DetachedPlot detached(target.view, plot);
        PZString xTitle("Step");
        for (int k = 0; k < caseIds.GetCount(); ++k)
        {
            const int caseId = caseIds[k];
            const int key = PackResultKey(caseId, position, attribute, component);
            PZPart* part = target.frame->FindPart(item.modelId);
            if (!part)
                continue;
            const int nodeIndex = part->GetNodeIndexFromID(item.number);
            const float y = nodeIndex >= 0 ? target.manager->GetNodeValue(nodeIndex, target.viewModelId, item.modelId,
                                                                          key, record.evaluation, true)
                                           : kUndefinedValue;
            const PZYarroResultCase* resultCase = target.manager->GetResultCase(target.viewModelId, caseId);
            float x = kUndefinedValue;
            if (resultCase && resultCase->HasReferenceValue())
            {
                x = resultCase->GetReferenceValue() / (2.0f * 3.1415927f);
                xTitle = PZString("Frequency (Hz)");
            }
            else if (resultCase && resultCase->HasTimeReference())
            {
                x = resultCase->GetTimeValue();
                xTitle = PZString("Time (s)");
            }
            if (x > 2.99e38f)
            {
                x = float(k);
                xTitle = PZString("Step");
            }
            curve->AddPoint(x, y);
        }
        record.graph.xTitle = xTitle;
        record.graph.yTitle = target.manager->GetAttributeName(attribute);
        record.graph.title = PZString("Graph over occurrences");
        record.graph.referenceLines = true;
        if (plot->AddCurve(curve.get()) >= 0)
            curve.release();
    }
    record.graph.show = true;
    RefreshGraph();

    PZString positionName, attributeName, componentName;
    GetResultNames(Manager(), resultKey, positionName, attributeName, componentName);
    PZString journal(add ? "add " : "");
    journal += "\"" + JournalText(name) + "\"  \\\n\t\"" + positionName + "\" \"" + attributeName + "\" \"" +
               componentName + "\" ";
    for (int k = 0; k < caseIds.GetCount(); ++k)
    {
        PZString caseName, runName, occurrenceName;
        GetResultCaseNames(Manager(), caseIds[k], &caseName, &runName, &occurrenceName);
        journal += " \\\n\t\"" + runName + "\" \"" + caseName + "\" \"" + occurrenceName + "\" ";
    }
    journal.TrimRight();
    LogCommand(journal);
    return ReportCommandInfo(PZString("Curve drawn."));
}

int GraphCommands::GraphOpenFile(const PZString& fileName)
{
    CurrentCommandScope scope(m_session, CMD_GRAPH_OPENFILE);
    StatusTextScope status(PZString("Opening file for graphing..."));
    WaitCursorScope wait;
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return ReportCommandFailure(PZString("Internal error: Database manager does not exist"));
    PlotFileData* plotFile = manager->GetPlotFileData();
    if (!plotFile)
        return ReportCommandFailure(PZString("Internal error: Plot file object does not exist"));
    if (!plotFile->Open(fileName))
    {
        // The reader's reason goes on the next line, so a damaged file says where it is damaged.
        PZString text = PZString("Unable to open \"") + fileName + "\" for graphing";
        const PZString reason = plotFile->GetErrorText();
        if (!reason.IsEmpty())
            text += PZString("\n") + reason;
        return ReportCommandFailure(text);
    }
    LogCommand(PZString("\"") + fileName + "\"");
    return ReportCommandInfo(PZString("File \"") + fileName + "\" opened for graphing");
}

int GraphCommands::GraphFileCurve(int series, int curveNumber, bool add)
{
    CurrentCommandScope scope(m_session, CMD_GRAPH_FILECURVE);
    StatusTextScope status(PZString("Creating graph from file..."));
    WaitCursorScope wait;
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return ReportCommandFailure(PZString("Internal error: Database manager does not exist"));
    PZView* view = GetActiveView();
    PZYarroViewAttributes* record = ActiveViewAttributes();
    PZPlot* plot = GetActivePlot();
    if (!view || !view->GetCurrentFrameSet() || !record)
        return ReportCommandFailure(PZString(kNoModel));
    if (!plot)
        return ReportCommandFailure(PZString(kNoPlot));
    PlotFileData* plotFile = manager->GetPlotFileData();
    if (!plotFile)
        return ReportCommandFailure(PZString("Internal error: Plot file object does not exist"));
    if (!plotFile->IsOpen())
        return ReportCommandFailure(PZString("No plot file open"));
    std::unique_ptr<PZPlotCurve> curve(plotFile->CreateCurve(series - 1, curveNumber - 1));
    if (!curve)
        return ReportCommandFailure("Unable to read series %d, curve %d from file", series, curveNumber);
    PZYarroGraphSettings& graph = record->graph;
    ColorNewCurve(*curve, *plot, graph);
    if (!add)
        plot->SetNumCurves(0);
    {
        DetachedPlot detached(view, plot);
        if (plot->AddCurve(curve.get()) >= 0)
            curve.release();
    }
    graph.show = true;
    graph.referenceLines = true;
    RefreshGraph();
    LogCommand(PZString(add ? "add " : "") + PZString::FromFormat("%d %d", series, curveNumber));
    return ReportCommandInfo("Graphing series %d, curve %d from file", series, curveNumber);
}

int GraphCommands::GraphExport(const PZString& fileName)
{
    CurrentCommandScope scope(m_session, CMD_GRAPH_EXPORT);
    StatusTextScope status(PZString("Exporting plot curves to file..."));
    WaitCursorScope wait;
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return ReportCommandFailure(PZString("Internal error: Database manager does not exist"));
    PZView* view = GetActiveView();
    if (!view)
        return ReportCommandFailure(PZString("Internal error"));
    if (!view->GetCurrentFrameSet())
        return ReportCommandFailure(PZString(kNoModel));
    if (!ActiveViewAttributes())
        return ReportCommandFailure(PZString("Internal error"));
    const PZPlot* plot = GetActivePlot();
    if (!plot)
        return ReportCommandFailure(PZString(kNoPlot));
    if (plot->GetNumCurves() == 0)
        return ReportCommandFailure(PZString("No curves present in plot"));
    // Written beside the target and renamed over it, so a failed write leaves the old file whole.
    PZReplaceFile replacement(fileName);
    FILE* file = replacement.Open();
    if (!file)
        return ReportCommandFailure(PZString("Unable to open file ") + fileName + " for writing" +
                                    hesko::fileio::WriteFailureEnding().c_str());
    WriteCurves(file, *plot, manager->GetDisplayState().significantDigits);
    if (!replacement.Commit())
        return ReportCommandFailure(PZString("Unable to write file ") + fileName +
                                    hesko::fileio::WriteFailureEnding().c_str());
    LogCommand(PZString("\"") + fileName + "\"");
    return ReportCommandInfo(PZString("Plot data exported to file \"") + fileName + "\"");
}

// --- dispatcher branches ---

namespace
{

// The line's quoted words; a first word "ADD" sets add and is taken off.
struct QuotedWords
{
    std::vector<PZString> words;
    bool add = false;
};

// Reads count required words after the optional ADD (a missing one is reported by the parser and
// reads ""), then the optional rest.
QuotedWords ReadQuotedWords(CommandLineReader& reader, int required, bool rest)
{
    QuotedWords out;
    PZYarroParamParser& parser = reader.Parser();
    parser.RequoteParameters();
    // Where words are required the first is the curve name, which may be empty: "" as the journal
    // writes the empty name the graph dialog may give.
    const auto next = [&parser, required](PZString& word, bool first) {
        if (required > 0)
            return first ? parser.GetFirstText(word, false) : parser.GetNextText(word, false);
        return first ? parser.GetFirstParam(word, false) : parser.GetNextParam(word, false);
    };
    PZString first;
    bool more = next(first, true);
    PZString upper = first.ToTrimmed();
    upper.MakeUpper();
    if (more && upper == "ADD")
    {
        out.add = true;
        more = next(first, false);
    }
    if (required > 0)
    {
        if (!more)
        {
            // Report the missing word as the parser does.
            PZString none;
            parser.GetNextParam(none, true);
        }
        out.words.push_back(more ? FromJournalText(first) : PZString(""));  // the curve name
    }
    else if (more)
    {
        out.words.push_back(first);  // nothing required: the word read is the first of the rest
    }
    for (int i = 1; i < required; ++i)
    {
        PZString word;
        out.words.push_back(parser.GetNextParam(word, true) ? word : PZString(""));
    }
    if (rest)
    {
        PZString word;
        while (parser.GetNextParam(word, false))
            out.words.push_back(word);
    }
    return out;
}

bool AlongItemsBranch(CommandLineReader& reader, CommandCall& call)
{
    const QuotedWords line = ReadQuotedWords(reader, 7, false);
    const bool beams = reader.Entry()->id == CMD_GRAPH_BEAMS;
    const std::vector<PZString>& w = line.words;  // name run case occurrence position attribute component
    call.method = beams ? "GraphCommands::GraphBeams" : "GraphCommands::GraphNodes";
    for (int i : {0, 2, 1, 3, 4, 5, 6})
        call.Arg(w[size_t(i)]);
    call.Arg(line.add);
    const bool add = line.add;
    call.run = [beams, w, add](CommandSession& session) {
        return beams ? session.graph.GraphBeams(w[0], w[2], w[1], w[3], w[4], w[5], w[6], add)
                     : session.graph.GraphNodes(w[0], w[2], w[1], w[3], w[4], w[5], w[6], add);
    };
    return true;
}

bool OccurrencesBranch(CommandLineReader& reader, CommandCall& call)
{
    const QuotedWords line = ReadQuotedWords(reader, 4, true);
    const std::vector<PZString>& w = line.words;  // name position attribute component, triples
    auto runs = std::make_shared<PZStringArray>();
    auto cases = std::make_shared<PZStringArray>();
    auto occurrences = std::make_shared<PZStringArray>();
    for (size_t i = 4; i + 2 < w.size(); i += 3)
    {
        runs->AddGrow(w[i]);
        cases->AddGrow(w[i + 1]);
        occurrences->AddGrow(w[i + 2]);
    }
    if (cases->GetCount() == 0)
        return false;
    call.method = "GraphCommands::GraphOccurrences";
    for (size_t i = 0; i < 4; ++i)
        call.Arg(w[i]);
    for (int i = 0; i < cases->GetCount(); ++i)
    {
        call.Arg((*cases)[i]);
        call.Arg((*runs)[i]);
        call.Arg((*occurrences)[i]);
    }
    call.Arg(line.add);
    const bool add = line.add;
    call.run = [w, cases, runs, occurrences, add](CommandSession& session) {
        return session.graph.GraphOccurrences(w[0], w[1], w[2], w[3], *cases, *runs, *occurrences, add);
    };
    return true;
}

bool FileCurveBranch(CommandLineReader& reader, CommandCall& call)
{
    const QuotedWords line = ReadQuotedWords(reader, 0, true);
    int numbers[2] = {0, 0};
    for (size_t i = 0; i < 2 && i < line.words.size(); ++i)
    {
        // A word that is no number reads 0; a number beyond the int range is refused.
        const int wordNumber = int(i) + (line.add ? 2 : 1);
        if (line.words[i].ToTrimmed().IsNumeric() && !reader.WordAsInt(line.words[i], wordNumber, numbers[i]))
            return false;
    }
    call.method = "GraphCommands::GraphFileCurve";
    call.Arg(numbers[0]);
    call.Arg(numbers[1]);
    call.Arg(line.add);
    const bool add = line.add;
    call.run = [numbers, add](CommandSession& session) {
        return session.graph.GraphFileCurve(numbers[0], numbers[1], add);
    };
    return true;
}

}  // namespace

void RegisterGraphCurveBranches()
{
    InstallCommandBranch(CMD_GRAPH_NODES, AlongItemsBranch);
    InstallCommandBranch(CMD_GRAPH_BEAMS, AlongItemsBranch);
    InstallCommandBranch(CMD_GRAPH_OCCURRENCES, OccurrencesBranch);
    // Without a name the method says what is missing.
    InstallCommandBranch(
        CMD_GRAPH_EXPORT,
        MemberBranch<"GraphCommands::GraphExport", &GraphCommands::GraphExport, param::RequotedFileName<false>>);
    InstallCommandBranch(
        CMD_GRAPH_OPENFILE,
        MemberBranch<"GraphCommands::GraphOpenFile", &GraphCommands::GraphOpenFile, param::RequotedFileName<false>>);
    InstallCommandBranch(CMD_GRAPH_FILECURVE, FileCurveBranch);
}
