#include "postprocessor/commands/ResultNames.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/YarroNodeValueReader.h"

#include "API/core/PZOSelectItemTypes.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOElementTypes.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOAnnotation.h"
#include "API/display/PZOAnnotationManager.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/display/PZOSelection.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOLabel.h"
#include "API/render/PZOViewSettings.h"
#include "API/view/PZOView.h"

#include <map>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kPositionCount = 5;
constexpr int kAttributeCount = 16;

PZString WithoutBlanks(PZString text)
{
    text.RemoveChar(' ');
    text.RemoveChar('\t');
    return text;
}

// The text as names are compared with it.
PZString Prepared(const PZString& text, bool removeBlanks)
{
    PZString prepared = text.ToTrimmed().ToUpper();
    return removeBlanks ? WithoutBlanks(prepared) : prepared;
}

bool Contains(const PZString& name, const PZString& prepared, bool removeBlanks)
{
    const PZString upper = removeBlanks ? WithoutBlanks(name.ToUpper()) : name.ToUpper();
    return prepared.IsEmpty() || upper.Find(prepared) >= 0;
}

PZString PositionName(int position) { return PZString(GetResultNameText(position)); }

PZString AttributeName(const PZYarroDatabaseManager* manager, int attribute)
{
    return manager ? manager->GetAttributeName(attribute) : PZString(::GetAttributeName(attribute));
}

PZString ComponentName(const PZYarroDatabaseManager* manager, int attribute, int component)
{
    return manager ? manager->GetComponentName(attribute, component) : PZString(::GetComponentName(component));
}

int MatchPosition(const PZString& prepared)
{
    for (int position = 0; position < kPositionCount; ++position)
        if (Contains(PositionName(position), prepared, true))
            return position;
    return -1;
}

int MatchAttribute(const PZYarroDatabaseManager* manager, const PZString& prepared)
{
    for (int attribute = 0; attribute < kAttributeCount; ++attribute)
        if (Contains(AttributeName(manager, attribute), prepared, false))
            return attribute;
    return -1;
}

int MatchComponent(const PZYarroDatabaseManager* manager, int attribute, const PZString& prepared)
{
    if (attribute < 0 || attribute >= kAttributeCount)
        return -1;
    for (int c = GetFirstComponentOfAttribute(attribute); c <= GetLastComponentOfAttribute(attribute); ++c)
        if (Contains(ComponentName(manager, attribute, c), prepared, false))
            return c;
    return -1;
}

// The run, case and occurrence indices of the active record; false without one.
bool ActiveCaseIndices(PZYarroDisplayState* state, int& caseIndex, int& run, int& occurrence)
{
    const PZYarroViewAttributes* record = state ? state->GetActiveRecord() : nullptr;
    if (!record)
        return false;
    caseIndex = record->caseIndex;
    run = record->runIndex;
    occurrence = record->occurrenceIndex;
    return true;
}

PZYarroDisplayState* DisplayStateOfManager(const PZYarroDatabaseManager* manager)
{
    return manager ? &manager->GetDisplayState() : nullptr;
}

}  // namespace

int FindPositionIndex(const PZString& text) { return MatchPosition(Prepared(text, true)); }

int FindAttributeIndex(const PZYarroDatabaseManager* manager, const PZString& text)
{
    return MatchAttribute(manager, Prepared(text, true));
}

int FindComponentIndex(const PZYarroDatabaseManager* manager, const PZString& text, int attribute)
{
    return MatchComponent(manager, attribute, Prepared(text, true));
}

int FindResultKey(const PZYarroDatabaseManager* manager, const PZString& position, const PZString& attribute,
                  const PZString& component)
{
    const int p = MatchPosition(Prepared(position, true));
    const int a = p < 0 ? -1 : MatchAttribute(manager, Prepared(attribute, false));
    const int c = a < 0 ? -1 : MatchComponent(manager, a, Prepared(component, false));
    if (c < 0)
        return -1;
    PZYarroDisplayState* state = DisplayStateOfManager(manager);
    int caseIndex = 0, run = 0, occurrence = 0;
    if (!ActiveCaseIndices(state, caseIndex, run, occurrence))
        return -1;
    const int caseId = state->GetResultCaseList().GetResultCaseID(caseIndex, run, occurrence);
    return caseId < 0 ? -1 : PackResultKey(caseId, p, a, c);
}

int FindResultCaseId(const PZYarroDatabaseManager* manager, const PZString& caseName, const PZString& runName,
                     const PZString& occurrenceName)
{
    PZYarroDisplayState* state = DisplayStateOfManager(manager);
    if (!state)
        return -1;
    PZString c = caseName, r = runName, o = occurrenceName;
    int caseIndex = -1, run = -1, occurrence = -1;
    const ResultCaseList& list = state->GetResultCaseList();
    if (!MatchResultCaseNames(list, c, r, o, &caseIndex, &run, &occurrence))
        return -1;
    return list.GetResultCaseID(caseIndex, run, occurrence);
}

bool GetResultCaseNames(const PZYarroDatabaseManager* manager, int resultCaseId, PZString* caseName,
                        PZString* runName, PZString* occurrenceName)
{
    PZYarroDisplayState* state = DisplayStateOfManager(manager);
    if (!state)
        return false;
    const ResultCaseList& list = state->GetResultCaseList();
    for (int r = 0; r < list.GetNumRuns(); ++r)
    {
        const ResultCaseRun* run = list.GetRun(r);
        for (int c = 0; run && c < run->GetNumResultCases(); ++c)
        {
            const ResultCaseItem* item = run->GetResultCase(c);
            for (int o = 0; item && o < item->GetNumOccurrences(); ++o)
            {
                const ResultCaseOccurrence* occurrence = item->GetOccurrence(o);
                if (!occurrence || occurrence->resultCaseId != resultCaseId)
                    continue;
                if (caseName)
                    *caseName = item->GetName();
                if (runName)
                    *runName = run->GetName();
                if (occurrenceName)
                    *occurrenceName = occurrence->GetName();
                return true;
            }
        }
    }
    return false;
}

bool GetResultNames(const PZYarroDatabaseManager* manager, int resultKey, PZString& position, PZString& attribute,
                    PZString& component)
{
    if (resultKey == -1)
        return false;
    int caseNumber = 0, p = 0, a = 0, c = 0;
    UnpackResultKey(resultKey, &caseNumber, &p, &a, &c);
    if (p < 0 || p >= kPositionCount || a < 0 || a >= kAttributeCount)
        return false;
    const PZString positionName = PositionName(p);
    const PZString attributeName = AttributeName(manager, a);
    const bool ownComponent = c >= GetFirstComponentOfAttribute(a) && c <= GetLastComponentOfAttribute(a);
    const PZString componentName = ownComponent ? ComponentName(manager, a, c) : PZString("");
    if (positionName.IsBlank() || attributeName.IsBlank() || (ownComponent && componentName.IsBlank()))
        return false;
    position = positionName;
    attribute = attributeName;
    component = componentName;
    return true;
}

bool MatchResultCaseNames(const ResultCaseList& list, PZString& caseName, PZString& runName,
                          PZString& occurrenceName, int* caseIndex, int* run, int* occurrence)
{
    const PZString runWord = runName.ToTrimmed(), caseWord = caseName.ToTrimmed(),
                   occurrenceWord = occurrenceName.ToTrimmed();
    int r = list.FindRunByName(runWord, false);
    if (r < 0)
        r = list.FindRunByName(runWord, true);
    const ResultCaseRun* runRecord = r >= 0 ? list.GetRun(r) : nullptr;
    if (!runRecord)
        return false;
    runName = runRecord->GetName();
    int c = runRecord->FindCaseByName(caseWord, false);
    if (c < 0)
        c = runRecord->FindCaseByName(caseWord, true);
    const ResultCaseItem* item = c >= 0 ? runRecord->GetResultCase(c) : nullptr;
    if (!item)
        return false;
    caseName = item->GetName();
    int o = item->FindOccurrenceByName(occurrenceWord, false);
    if (o < 0)
        o = item->FindOccurrenceByName(occurrenceWord, true);
    const ResultCaseOccurrence* occurrenceRecord = o >= 0 ? item->GetOccurrence(o) : nullptr;
    if (!occurrenceRecord)
        return false;
    occurrenceName = occurrenceRecord->GetName();
    if (caseIndex)
        *caseIndex = c;
    if (run)
        *run = r;
    if (occurrence)
        *occurrence = o;
    return true;
}

bool MatchResultNames(const PZYarroDatabaseManager* manager, PZString& position, PZString& attribute,
                      PZString& component, int* positionIndex, int* attributeIndex, int* componentIndex)
{
    const int p = MatchPosition(Prepared(position, true));
    if (p < 0)
        return false;
    position = PositionName(p);
    const int a = MatchAttribute(manager, Prepared(attribute, false));
    if (a < 0)
        return false;
    attribute = AttributeName(manager, a);
    const int c = MatchComponent(manager, a, Prepared(component, false));
    if (c < 0)
        return false;
    component = ComponentName(manager, a, c);
    if (positionIndex)
        *positionIndex = p;
    if (attributeIndex)
        *attributeIndex = a;
    if (componentIndex)
        *componentIndex = c;
    return true;
}

PZString FormatPickLabel(const PickLabelValues& label)
{
    if (!label.resultShown)
        return PZString::FromFormat("%d", label.number);
    PZString text = label.attributeName + PZString::FromFormat(label.node ? " (Node %d):" : " (Elt %d):", label.number);
    if (label.node && label.averageFailed)
        return text + "\nNode average not possible";
    const PZString numberFormat = MakeNumberFormat(label.significantDigits);
    bool anyValue = false;
    for (int i = 0; i < label.componentCount && label.values && label.componentNames; ++i)
    {
        if (label.values[i] > 2.99e38f)
            continue;
        // The component name is appended as text: a "%" in it never acts as a format.
        text += "\n";
        text += label.componentNames[i];
        text += ": ";
        text += PZString::FromFormat(~numberFormat, static_cast<double>(label.values[i]));
        anyValue = true;
    }
    return anyValue ? text : text + "\nN/A";
}

namespace {

// One picked item's label: its text, where it is shown, and the item an exported note anchors to
// (item type 1 a node, 4 an element; the key names model, state and item index).
struct PickLabel
{
    PZString text;
    PZVector position;
    int itemType = 1;
    PZPartItemKey key;
    // The corner mean of a volume element lies inside the solid, where the label's visibility
    // probe would always find the surface in front: such a label is shown whatever covers it.
    bool alwaysShow = false;
};

// The mean of an element's corner-node positions; false when the element or a corner node lies
// outside the arrays.
bool ElementCornerMean(const PZDataFEMElements& elements, int element, const PZVector* nodes, int nodeCount,
                       PZVector& mean)
{
    if (element < 0 || element >= elements.GetNumElements() || !nodes)
        return false;
    const PZElementType type = elements.GetElementType(element);
    if (!PZIsValidElementType(type))
        return false;
    const int corners = PZGetElementTypeInfo(type).numCornerNodes;
    if (corners <= 0)
        return false;
    PZVector sum(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < corners; ++k)
    {
        const int node = elements.GetElementNode(element, k);
        if (node < 0 || node >= nodeCount)
            return false;
        sum = sum + nodes[node];
    }
    mean = sum * (1.0f / static_cast<float>(corners));
    return true;
}

// Queues the label on the draw context (null: no drawing), moved toward the eye by the context's
// eye-offset vector for the lift factor (the part's transformation already set), and adds a
// visible note named "Note" with the label's text and item anchor to the annotations (null: no
// export). The queued labels are left for the caller to draw.
void EmitPickLabel(const PickLabel& label, PZDrawContext* drawTo, float liftFactor, PZAnnotationManager* exportTo)
{
    if (drawTo)
    {
        PZLabel queued(label.text);
        queued.SetPosition(label.position + drawTo->GetEyeOffsetVector(liftFactor));
        queued.SetAlwaysShow(label.alwaysShow);
        drawTo->AddLabel(queued);
    }
    if (!exportTo)
        return;
    auto* note = new (std::nothrow) PZAnnotationNote;
    if (!note)
        return;
    note->SetName("Note");
    note->SetVisible(true);
    note->SetNoteText(label.text);
    PZAnnotationAnchor anchor;
    anchor.SetType(label.itemType);
    anchor.SetPartItem(label.key);
    note->SetAnchor(anchor);
    exportTo->AddAnnotation(note);   // the manager owns the note, or deletes it when it cannot hold it
}

// What every label of one walk shares: the view's result and where its values come from.
struct PickLabelSource
{
    PZYarroDatabaseManager* manager = nullptr;
    const PZYarroViewAttributes* record = nullptr;
    int significantDigits = 6;
    int viewModelId = -1;
    bool resultShown = false;
    int caseNumber = -1, position = -1, attribute = -1, component = -1;
    // The picked nodes of each model, and one node reader per model over them, so that the
    // labels of many picked nodes read the elements once per draw, not once per label.
    std::map<int, PZIntArray> pickedNodes;
    std::map<int, std::unique_ptr<YarroNodeValueReader>> nodeReaders;

    YarroNodeValueReader* NodeReader(int modelId)
    {
        auto found = nodeReaders.find(modelId);
        if (found != nodeReaders.end())
            return found->second.get();
        auto nodes = pickedNodes.find(modelId);
        auto reader =
            std::make_unique<YarroNodeValueReader>(manager->GetLoader(), viewModelId, modelId, record->evaluation,
                                                   nodes != pickedNodes.end() ? &nodes->second : nullptr);
        return nodeReaders.emplace(modelId, std::move(reader)).first->second.get();
    }
};

// The part of the frame an item is picked on and the first-level model whose values its label
// shows: the model whose FEM model the part shows; an item picked by number carries no model of
// its own, and the view's model may be an assembly above it.
PZPart* LabelPart(const PZSelectItem& item, PZFrameSet* frameSet, PZFrame* frame, int viewModelId, int* modelId)
{
    const int partIndex = item.GetFramePartIndex(frameSet);
    PZPart* part = partIndex >= 0 && partIndex < frame->GetNumParts() ? frame->GetPart(partIndex) : nullptr;
    if (!part)
        return nullptr;
    *modelId = part->GetPartKey().femModelID;
    if (*modelId < 0)
        *modelId = item.m_femModelID >= 0 ? item.m_femModelID : viewModelId;
    return part;
}

PZString ItemLabelText(PickLabelSource& source, bool node, int index, int number, int modelId, PZPart* part)
{
    PickLabelValues label;
    label.node = node;
    label.number = number;
    label.resultShown = source.resultShown;
    label.significantDigits = source.significantDigits;
    if (!source.resultShown)
        return FormatPickLabel(label);
    label.attributeName = source.manager->GetAttributeName(source.attribute);
    const PZYarroEvaluationSettings& settings = source.record->evaluation;
    // An element result is averaged at the node where the part does not show it at nodes. Results
    // that belong to nodes (displacements and the like) are read as they are: they have no element
    // values to average, so asking would wrongly report every such node as not averageable.
    if (node && !IsNodalAttribute(source.position, source.attribute))
    {
        const PZPartScalarResult* scalar = part ? part->GetScalarResult() : nullptr;
        if (!scalar || scalar->GetMapping() != MAP_NODE)
        {
            PZYarroResultCase* resultCase = source.manager->GetResultCase(modelId, source.caseNumber);
            label.averageFailed = !source.NodeReader(modelId)->CanAverage(index, kYarroStaticStateId, resultCase,
                                                                          source.attribute, source.component);
        }
    }
    std::vector<PZString> names;
    std::vector<float> values;
    // Only the components the case has: the others have no value to read, and an attribute may
    // span many components (each read would go through the file).
    const PZYarroResultCase* resultCase = source.manager->GetResultCase(modelId, source.caseNumber);
    if (!label.averageFailed && source.attribute >= 0 && resultCase)
    {
        for (int c = GetFirstComponentOfAttribute(source.attribute); c <= GetLastComponentOfAttribute(source.attribute);
             ++c)
        {
            if (!resultCase->HasComponent(source.position, source.attribute, c))
                continue;
            const int key = PackResultKey(source.caseNumber, source.position, source.attribute, c);
            names.push_back(source.manager->GetComponentName(source.attribute, c));
            values.push_back(node ? source.NodeReader(modelId)->Value(index, key, true)
                                  : source.manager->GetElementValue(index, source.viewModelId, modelId, key, settings));
        }
    }
    label.componentNames = names.data();
    label.values = values.data();
    label.componentCount = static_cast<int>(values.size());
    return FormatPickLabel(label);
}

}  // namespace

bool DrawPickLabels(PZYarroDatabaseManager* manager, PZView* view, int pickMode, bool draw, bool exportNotes,
                    PZAnnotationManager* annotations)
{
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    PZFrame* frame = view ? view->GetCurrentFrame() : nullptr;
    PZDrawContext* context = view ? view->GetDrawContext() : nullptr;
    if (pickMode == 0 || !frameSet || !frame || !context || !manager)
        return false;
    PZYarroDisplayState& state = manager->GetDisplayState();
    const PZSelectionManager* selection = frameSet->GetSelectionManager();
    if (!selection || selection->GetNumItems() == 0)
        return true;
    if (pickMode != PZ_SELECT_ITEM_NODE && pickMode != PZ_SELECT_ITEM_ELEMENT)
        return true;

    PickLabelSource source;
    source.manager = manager;
    source.record = state.GetViewAttributes(view->GetViewID());
    if (!source.record)
        return false;
    source.significantDigits = state.significantDigits;
    source.viewModelId = manager->GetViewCaseModelId(frameSet->GetID());
    source.resultShown = source.record->resultKey != -1 && source.record->resultValuesInPickLabels;
    UnpackResultKey(source.record->resultKey, &source.caseNumber, &source.position, &source.attribute,
                    &source.component);

    const bool nodes = pickMode == PZ_SELECT_ITEM_NODE;
    for (int i = 0; nodes && source.resultShown && i < selection->GetNumItems(); ++i)
    {
        const PZSelectItem* item = selection->GetItem(i);
        int modelId = -1;
        if (item && item->HasItem(pickMode) && LabelPart(*item, frameSet, frame, source.viewModelId, &modelId))
            source.pickedNodes[modelId].AddGrow(item->m_node.index);
    }
    const float lift = view->GetViewSettings().GetDrawSettings().GetVecAndLabelLiftFactor();
    bool queued = false;
    for (int i = 0; i < selection->GetNumItems(); ++i)
    {
        const PZSelectItem* item = selection->GetItem(i);
        if (!item || !item->HasItem(pickMode))
            continue;
        int modelId = -1;
        PZPart* part = LabelPart(*item, frameSet, frame, source.viewModelId, &modelId);
        const PZNodes* drawNodes = part ? PZGetNodes(part->GetDrawNodes()) : nullptr;
        if (!part || !drawNodes)
            continue;
        PZMatrix4 transformation;
        if (draw)
            context->SetModelTransformation(part->GetDrawTransformationMatrix(transformation) ? &transformation : nullptr);

        const PZVector* coordinates = drawNodes->GetCoordinates().GetData();
        const int nodeCount = drawNodes->GetNumNodes();
        PickLabel label;
        label.itemType = pickMode;
        item->GetPartItemKey(label.key, pickMode);
        label.key.frameIndex = frame->GetStateID();   // the anchor names model, state and item
        if (nodes)
        {
            const PZIndexID node = item->m_node;
            if (node.index < 0 || node.index >= nodeCount)
                continue;
            label.position = coordinates[node.index];
            label.text = ItemLabelText(source, true, node.index, node.id, modelId, part);
        }
        else
        {
            const PZIndexID element = item->m_element;
            const PZDataFEMPart* dataPart = part->GetDataPart();
            const PZDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
            if (!elements || !ElementCornerMean(*elements, element.index, coordinates, nodeCount, label.position))
                continue;
            label.alwaysShow = PZGetElementTypeInfo(elements->GetElementType(element.index)).isVolume != 0;
            label.text = ItemLabelText(source, false, element.index, element.id, modelId, part);
        }
        EmitPickLabel(label, draw ? context : nullptr, lift, exportNotes ? annotations : nullptr);
        queued = queued || draw;
    }
    if (queued)
        context->DrawLabels();
    return true;
}
