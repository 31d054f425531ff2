// The set operations of SetCommands: a collection of elements found by a selector combined with
// the current set (or a named one) by union, intersection or difference. Collections are filled
// by position and sorted once; the combinations are the data set's single merges.
#include "postprocessor/access/IdRangeLists.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/SetCollectors.h"
#include "postprocessor/commands/SetCommands.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "API/core/PZOPartitioner.h"
#include "API/data/PZODataResults.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "postprocessor/shell/HYView.h"
#include "API/view/PZOView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

// The family's identifier for the operation (add the base, subtract base + 1, intersect base + 2).
int FamilyId(int base, int operation)
{
    return base + (operation == SetCommands::kSubtract ? 1 : operation == SetCommands::kIntersect ? 2 : 0);
}

}  // namespace

int SetCommands::ApplySetOperation(int operation, const PZDataSet& collection, PZDataSet& target, int setMode)
{
    PZYarroDisplayState* state = DisplayState();
    if (!state || !ActiveViewAttributes())
        return ReportInternalError();
    const ElementSetListEntry* entry = state->GetElementSetList().Find(target.GetID());
    if (!entry)
        return ReportInternalError();
    if (entry->kind == 0)
        return ReportCommandFailure(PZString("Current set is read-only; set operation not possible."));
    PZFrameSet* frameSet = GetActiveView() ? GetActiveFrameSet() : nullptr;
    if (!frameSet)
        return ReportInternalError();
    const PZString name = entry->numberedName;
    if (operation == kAdd)
    {
        if (!target.Union(collection))
            return ReportInternalError();
    }
    else if (operation == kIntersect)
        target.Intersect(collection);
    else
        target.Subtract(collection);
    if (PZFrameGenerator* generator = frameSet->GetFrameGenerator())
    {
        generator->SetVisibleSetID(target.GetID());
        generator->SetSetMode(setMode);
        generator->GenerateDisplayModel(nullptr);
    }
    RefreshSetColouringAndLabels(Manager());
    RedrawActiveViewport();
    return ReportCommandInfo(PZString("Set \"") + name + "\" updated.");
}

int SetCommands::ApplyToCurrentSet(int operation, const PZDataSet& collection, int setMode)
{
    PZYarroViewAttributes* record = ActiveViewAttributes();
    if (!DisplayState() || !record)
        return ReportInternalError();
    if (record->setIndex < 0)
        return ReportCommandFailure(PZString("No current set; set operation not possible."));
    PZDataSetManager* sets = GetFirstSetManager();
    PZDataSet* target = sets ? sets->GetSetByID(record->setIndex) : nullptr;
    if (!target)
        return ReportInternalError();
    return ApplySetOperation(operation, collection, *target, setMode);
}

int SetCommands::CombineElements(int operation, const PZString& modelName, const PZString& idText, bool showWorkingSet)
{
    CurrentCommandScope scope(m_session, FamilyId(CMD_SET_ADDELEMENTS, operation));
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return ReportInternalError();
    const int model = manager->FindModelIdByName(modelName, true);
    if (model < 0)
        return ReportCommandFailure(PZString("Element IDs must be specified in relation to a 1st level model."));
    PZIntArray ids;
    if (!ParseIdRangeList(idText, ids))
        return ReportCommandFailure(PZString("Error parsing out element IDs."));
    int setMode = 1;
    if (!showWorkingSet)
    {
        PZFrameSet* frameSet = GetActiveView() ? GetActiveFrameSet() : nullptr;
        if (!frameSet || !frameSet->GetFrameGenerator())
            return ReportInternalError();
        setMode = frameSet->GetFrameGenerator()->GetSetMode();
    }
    const PZDataFEMModel* fem = manager->GetResultFEMModel(model);
    const PZDataFEMGeometry* geometry = fem ? fem->GetGeometry() : nullptr;
    if (!geometry)
        return ReportCommandFailure(PZString("Error getting elements to add to set."));
    PZDataSet collection;
    ElementCollector out(collection);
    PZPartItemKey key;
    key.SetPart(model, model);
    if (!CollectElementsByIds(*geometry, ids, key, out))
        return ReportCommandFailure(PZString("Error getting elements to add to set."));
    out.Finish();
    if (ApplyToCurrentSet(operation, collection, setMode) != 0)
        return 1;
    LogCommand(PZString("\"") + modelName + "\" " + idText.ToTrimmed());
    return 0;
}

int SetCommands::CombineExisting(int operation, const PZString& name)
{
    CurrentCommandScope scope(m_session, FamilyId(CMD_SET_ADDEXISTING, operation));
    PZYarroDisplayState* state = DisplayState();
    if (!state)
        return ReportInternalError();
    PZString upper = name.ToTrimmed();
    upper.MakeUpper();
    const ElementSetListEntry* entry = state->GetElementSetList().FindByName(upper);
    PZDataSetManager* sets = GetFirstSetManager();
    if (!entry || !sets)
        return ReportInternalError();
    const PZDataSet* set = sets->GetSetByID(entry->setId);
    if (!set)
        return ReportCommandFailure(PZString("No such set."));
    // A copy: the operation may target the same set.
    PZDataSet collection(*set);
    if (ApplyToCurrentSet(operation, collection, 1) != 0)
        return 1;
    LogCommand(PZString("\"") + name + "\"");
    return 0;
}

namespace
{

// The FEM parts of a frame with their data parts, handed to visit(part, data, key); false at the
// first part visit refuses.
template <class Visit> bool ForFrameParts(const PZFrame& frame, Visit visit)
{
    for (int p = 0; p < frame.GetNumParts(); ++p)
    {
        const PZPart* part = frame.GetPart(p);
        const PZDataFEMPart* data = part && part->IsFEMPart() ? part->GetDataPart() : nullptr;
        if (!data)
            continue;
        if (!visit(*part, *data, PartElementKey(part->GetPartKey().geometryID, part->GetPartKey().partID)))
            return false;
    }
    return true;
}

// The elements of the frame the partitioner keeps.
bool CollectInRegion(const PZFrame& frame, const PZPartitioner& region, PZDataSet& set)
{
    ElementCollector out(set);
    const bool done =
        ForFrameParts(frame, [&](const PZPart& part, const PZDataFEMPart& data, const PZPartItemKey& key) {
            return CollectPartElementsInPartitioner(data, part.GetTransformationMatrix(), region, key, out);
        });
    out.Finish();
    return done;
}

// One plane as the plane text writes it: a continued line, a tab, the coefficients and flags.
PZString FormatPlanes(const PZPartitionerPlanes& planes)
{
    PZString text;
    for (int i = 0; i < planes.GetNumPlanes(); ++i)
    {
        const PZPartitionPlane& plane = *planes.GetPlane(i);
        const PZPlane& p = plane.GetPlane();
        const int keep = plane.GetKeepSides();
        text += PZString::FromFormat(" \\\n\t%g %g %g %g %d %d %d", double(p.a), double(p.b), double(p.c), double(p.d),
                                     (keep & PZPartitionPlane::KEEP_POSITIVE) ? 1 : 0,
                                     (keep & PZPartitionPlane::KEEP_ON) ? 1 : 0,
                                     (keep & PZPartitionPlane::KEEP_NEGATIVE) ? 1 : 0);
    }
    return text;
}

bool IsUndefinedLimit(float value) { return PZIsUndefined(value); }

// The program's undefined value: no limit.
constexpr float kUndefinedLimit = 3.4028235e38f;

}  // namespace

int SetCommands::ComplementForOutsideModes(PZDataSet& collection)
{
    PZYarroDisplayState* state = DisplayState();
    if (!state)
        return ReportInternalError();
    if (state->rubberbandMode < 2)
        return 0;
    auto* view = dynamic_cast<HYView*>(GetActiveView());
    if (!view || !view->ComplementOfShownElements(collection))
        return ReportInternalError();
    return 0;
}

int SetCommands::CombineExistingList(int operation, const PZIntArray& setIds)
{
    for (int i = 0; i < setIds.GetCount(); ++i)
        if (const int result = CombineExistingById(operation, setIds[i]); result != 0)
            return result;
    return 0;
}

int SetCommands::CombineExistingById(int operation, int setId)
{
    CurrentCommandScope scope(m_session, FamilyId(CMD_SET_ADDEXISTING, operation));
    PZDataSetManager* sets = GetFirstSetManager();
    if (!sets)
        return ReportInternalError();
    const PZDataSet* set = sets->GetSetByID(setId);
    if (!set)
        return ReportCommandFailure(PZString("No such set."));
    PZDataSet collection(*set);
    if (ApplyToCurrentSet(operation, collection, 1) != 0)
        return 1;
    PZYarroDisplayState* state = DisplayState();
    const ElementSetListEntry* entry = state ? state->GetElementSetList().Find(setId) : nullptr;
    if (!entry)
        return ReportCommandFailure(PZString("Set updated, but operation could not be logged."));
    LogCommand(PZString("\"") + entry->numberedName + "\"");
    return 0;
}

int SetCommands::CombineByPlanes(int operation, const PZPartitionerPlanes& planes)
{
    CurrentCommandScope scope(m_session, FamilyId(CMD_SET_ADDBYPLANES, operation));
    PZView* view = GetActiveView();
    if (!view)
        return ReportInternalError();
    PZDataSet collection;
    const PZFrame* frame = view->GetCurrentFrame();
    if (!frame || !CollectInRegion(*frame, planes, collection))
        return ReportCommandFailure(PZString("Unable to generate set from given partitioning of model-space."));
    if (ComplementForOutsideModes(collection) != 0)
        return 1;
    if (ApplyToCurrentSet(operation, collection, 1) != 0)
        return 1;
    LogCommand(PZString::FromFormat("%d", planes.GetNumPlanes()) + FormatPlanes(planes));
    return 0;
}

int SetCommands::CombineByPolyPartitioners(int operation, const PZPartitionerPlanesList& triangles,
                                           const PZPartitionerPlanesList& edgePlanes,
                                           const PZPartitionerPlanesList& edgeSlabs)
{
    CurrentCommandScope scope(m_session, FamilyId(CMD_SET_ADDBYPOLYPARTITIONERS, operation));
    PZView* view = GetActiveView();
    PZYarroDisplayState* state = DisplayState();
    if (!view || !state)
        return ReportInternalError();
    const PZFrame* frame = view->GetCurrentFrame();
    if (!frame)
        return ReportInternalError();
    const bool touched = (state->rubberbandMode & 1) != 0;
    PZDataSet collection;
    collection.SetItemType(PZDataSet::kElements);
    PZDataSet part;
    for (int i = 0; i < triangles.GetCount(); ++i)
        if (!triangles[i] || !CollectInRegion(*frame, *triangles[i], part) || !collection.Union(part))
            return ReportInternalError();
    const int edges = std::min(edgePlanes.GetCount(), edgeSlabs.GetCount());
    if (!touched)
    {
        PZDataSet slab;
        for (int i = 0; i < edges; ++i)
        {
            if (!edgePlanes[i] || !edgeSlabs[i] || !CollectInRegion(*frame, *edgePlanes[i], part) ||
                !CollectInRegion(*frame, *edgeSlabs[i], slab))
                return ReportInternalError();
            part.Intersect(slab);
            collection.Subtract(part);
        }
    }
    if (ComplementForOutsideModes(collection) != 0)
        return 1;
    if (ApplyToCurrentSet(operation, collection, 1) != 0)
        return 1;
    PZString text = PZString::FromFormat("%d %d", triangles.GetCount(), touched ? 0 : edges);
    for (int i = 0; i < triangles.GetCount(); ++i)
        text += FormatPlanes(*triangles[i]);
    for (int i = 0; i < edges && !touched; ++i)
        text += FormatPlanes(*edgePlanes[i]) + FormatPlanes(*edgeSlabs[i]);
    LogCommand(text);
    return 0;
}

int SetCommands::CombineByProperty(int operation, int commandBase, int property, const PZIntArray& values,
                                   const char* failure)
{
    CurrentCommandScope scope(m_session, FamilyId(commandBase, operation));
    PZYarroDatabaseManager* manager = Manager();
    PZFrameSet* frameSet = GetActiveView() ? GetActiveFrameSet() : nullptr;
    if (!manager || !frameSet)
        return ReportInternalError();
    PZIntArray models;
    if (!manager->GetFirstLevelModels(manager->GetViewCaseModelId(frameSet->GetID()), &models))
        return ReportInternalError();
    std::vector<int> wanted;
    for (int i = 0; i < values.GetCount(); ++i)
        wanted.push_back(values[i]);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (!GetFirstSetManager())
        return ReportInternalError();
    PZDataSet collection;
    ElementCollector out(collection);
    for (int m = 0; m < models.GetCount(); ++m)
    {
        const PZDataFEMModel* fem = GetDatabaseStateObject(kYarroStaticStateId, models[m]);
        const PZDataFEMGeometry* geometry = fem ? fem->GetGeometry() : nullptr;
        if (!geometry)
            return ReportCommandFailure(PZString(failure));
        for (int p = 0; p < geometry->GetNumParts(); ++p)
        {
            const PZDataFEMPart* part = geometry->GetPart(p);
            const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
            if (!elements || property >= elements->GetNumUserProperties())
                continue;
            const int* data = elements->GetUserPropertyData(property);
            const int count = elements->GetNumElements();
            if (!data)
                continue;
            if (!out.Reserve(count))
                return ReportCommandFailure(PZString(failure));
            PZPartItemKey key = PartElementKey(geometry->GetID(), part->GetID());
            for (int e = 0; e < count; ++e)
                if (std::binary_search(wanted.begin(), wanted.end(), data[e]))
                {
                    key.itemIndex = e;
                    out.Add(key);
                }
        }
    }
    out.Finish();
    if (ApplyToCurrentSet(operation, collection, 1) != 0)
        return 1;
    PZIntArray sorted;
    for (int v : wanted)
        sorted.AddGrow(v);
    LogCommand(FormatIdRangeList(sorted));
    return 0;
}

int SetCommands::CombineElementTypes(int operation, const PZIntArray& types)
{
    return CombineByProperty(operation, CMD_SET_ADDELEMENTTYPES, 0, types, "Error creating set from element types.");
}

int SetCommands::CombineMaterials(int operation, const PZIntArray& materials)
{
    return CombineByProperty(operation, CMD_SET_ADDMATERIALS, 1, materials, "Error creating set from materials.");
}

int SetCommands::CombineByBeamCrossSections(int operation, const PZIntArray& sections)
{
    return CombineByProperty(operation, CMD_SET_ADDBYBEAMCROSSSECTIONS, 2, sections,
                             "Error creating set by beam cross sections.");
}

int SetCommands::CombineByShellThickness(int operation, float minimum, float maximum)
{
    CurrentCommandScope scope(m_session, FamilyId(CMD_SET_ADDBYSHELLTHICKNESS, operation));
    const PZFloatRange range(minimum, maximum);
    if (!range.IsValid())
        return ReportCommandFailure(PZString("Illegal range."));
    PZView* view = GetActiveView();
    if (!view)
        return ReportInternalError();
    const PZFrame* frame = view->GetCurrentFrame();
    if (!frame)
        return ReportCommandFailure(PZString("No current frame."));
    PZDataSet collection;
    ElementCollector out(collection);
    const bool done =
        ForFrameParts(*frame, [&](const PZPart& part, const PZDataFEMPart& data, const PZPartItemKey& key) {
            const PZDataFEMModel* fem = GetDatabaseStateObject(part.GetPartKey().stateID, part.GetPartKey().femModelID);
            if (!fem)
                return false;
            const PZDataScalarResult* thickness = fem->GetScalarResultByID(PZIntPair(kYarroShellThicknessResultId, -1));
            const PZDataPartScalarResult* values = thickness ? thickness->GetPartResult(data.GetIndex()) : nullptr;
            return !values || CollectPartElementsByElementNodeRange(data, *values, range, key, out);
        });
    out.Finish();
    if (!done)
        return ReportCommandFailure(PZString("Error getting elements to add to set."));
    if (ApplyToCurrentSet(operation, collection, 1) != 0)
        return 1;
    LogCommand(PZString::FromFormat("%g %g", double(minimum), double(maximum)));
    return 0;
}

int SetCommands::CombineModel(int operation, const PZString& modelName)
{
    CurrentCommandScope scope(m_session, FamilyId(CMD_SET_ADDMODEL, operation));
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return ReportInternalError();
    const int model = manager->FindModelIdByName(modelName, false);
    if (model < 0)
        return ReportCommandFailure(PZString("Invalid model name"));
    PZIntArray models;
    manager->GetFirstLevelModels(model, &models);
    PZDataSet collection;
    ElementCollector out(collection);
    for (int m = 0; m < models.GetCount(); ++m)
    {
        const PZDataFEMModel* fem = GetDatabaseStateObject(kYarroStaticStateId, models[m]);
        const PZDataFEMGeometry* geometry = fem ? fem->GetGeometry() : nullptr;
        bool collected = geometry != nullptr;
        for (int p = 0; collected && p < geometry->GetNumParts(); ++p)
        {
            const PZDataFEMPart* part = geometry->GetPart(p);
            collected = part && part->GetElements() &&
                        CollectPartShownElements(*GetFirstSetManager(), PZIntArray(), 0, part->GetNumElements(),
                                                 PartElementKey(geometry->GetID(), part->GetID()), out);
        }
        if (!collected)
            return ReportCommandFailure("Error getting elements from model %s.", ~modelName);
    }
    out.Finish();
    if (ApplyToCurrentSet(operation, collection, 1) != 0)
        return 1;
    LogCommand(PZString("\"") + modelName + "\"");
    return 0;
}

int SetCommands::CombineByCoordinates(int operation, const PZFloatRange& x, const PZFloatRange& y,
                                      const PZFloatRange& z)
{
    CurrentCommandScope scope(m_session, FamilyId(CMD_SET_ADDBYCOORDINATES, operation));
    if (!x.IsValid() || !y.IsValid() || !z.IsValid())
        return ReportCommandFailure(PZString("Invalid coordinate range."));
    PZView* view = GetActiveView();
    PZYarroDisplayState* state = DisplayState();
    const PZFrame* frame = view ? view->GetCurrentFrame() : nullptr;
    if (!frame || !state)
        return ReportInternalError();
    const bool touched = (state->rubberbandMode & 1) != 0;
    const float box[6] = {x.min, y.min, z.min, x.max, y.max, z.max};
    PZDataSet collection;
    ElementCollector out(collection);
    const bool done =
        ForFrameParts(*frame, [&](const PZPart& part, const PZDataFEMPart& data, const PZPartItemKey& key) {
            return CollectPartElementsInBox(data, part.GetTransformationMatrix(), box, touched, key, out);
        });
    out.Finish();
    if (!done)
        return ReportInternalError();
    if (ComplementForOutsideModes(collection) != 0)
        return 1;
    if (ApplyToCurrentSet(operation, collection, 1) != 0)
        return 1;
    PZFrameSet* frameSet = GetActiveFrameSet();
    if (!frameSet || !frameSet->GetFrameGenerator())
        return ReportInternalError();
    frameSet->GetFrameGenerator()->GenerateDisplayModel(nullptr);
    RedrawActiveViewport();
    LogCommand(PZString::FromFormat("%g %g %g %g %g %g", double(x.min), double(x.max), double(y.min), double(y.max),
                                    double(z.min), double(z.max)));
    return 0;
}

int SetCommands::CombineVisibleElements(int operation, const PZString& name)
{
    CurrentCommandScope scope(m_session, FamilyId(CMD_SET_ADDVISIBLEELEMENTS, operation));
    PZView* view = GetActiveView();
    if (!view)
        return ReportInternalError();
    const PZFrame* frame = view->GetCurrentFrame();
    if (!frame)
        return ReportCommandFailure(PZString("No current frame."));
    PZDataSetManager* sets = GetFirstSetManager();
    PZYarroDisplayState* state = DisplayState();
    if (!sets || !state)
        return ReportInternalError();
    const ElementSetListEntry* entry = FindSetByExactName(state->GetElementSetList(), name);
    if (!entry)
        return ReportCommandFailure(PZString("No such set."));
    PZDataSet* target = sets->GetSetByID(entry->setId);
    PZFrameSet* frameSet = view->GetCurrentFrameSet();
    const PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    if (!target || !generator)
        return ReportInternalError();
    const int setMode = generator->GetSetMode();
    const PZIntArray& visible = generator->GetVisibleSetIDs();
    PZDataSet collection;
    ElementCollector out(collection);
    const bool done = ForFrameParts(*frame, [&](const PZPart&, const PZDataFEMPart& data, const PZPartItemKey& key) {
        return CollectPartShownElements(*sets, visible, setMode, data.GetNumElements(), key, out);
    });
    out.Finish();
    if (!done)
        return ReportCommandFailure(PZString("Error getting elements to add to set."));
    if (ApplySetOperation(operation, collection, *target, 1) != 0)
        return 1;
    LogCommand(PZString("\"") + name + "\"");
    ReportCommandInfo(PZString("Set '") + name + "' updated.");
    return SetSelect(name);
}

int SetCommands::CombineByResultValues(int operation, float minimum, float maximum)
{
    CurrentCommandScope scope(m_session, FamilyId(CMD_SET_ADDBYRESULTVALUES, operation));
    if (IsUndefinedLimit(minimum) && IsUndefinedLimit(maximum))
        return ReportCommandFailure(PZString("Illegal range."));
    PZView* view = GetActiveView();
    if (!view)
        return ReportInternalError();
    const PZFrame* frame = view->GetCurrentFrame();
    if (!frame)
        return ReportCommandFailure(PZString("No current frame."));
    PZFrameSet* frameSet = view->GetCurrentFrameSet();
    if (!frameSet || !frameSet->GetFrameGenerator())
        return ReportInternalError();
    ResultValueTest test;
    test.min = minimum;
    test.max = maximum;
    PZDataSet collection;
    ElementCollector out(collection);
    const bool done =
        ForFrameParts(*frame, [&](const PZPart& part, const PZDataFEMPart& data, const PZPartItemKey& key) {
            const PZDataPartElementResult* along = part.GetNumElementResults() > 0 && part.GetElementResult(0)
                                                       ? part.GetElementResult(0)->GetDataResult()
                                                       : nullptr;
            return CollectPartElementsByValues(data, PZPartScalarResult::GetDataResult(part.GetScalarResult()), along,
                                               test, key, out);
        });
    out.Finish();
    if (!done)
        return ReportCommandFailure(PZString("Error getting elements to add to set."));
    if (ApplyToCurrentSet(operation, collection, 1) != 0)
        return ReportCommandFailure(PZString("Couldn't perform set operation."));
    frameSet->GetFrameGenerator()->SetSetMode(1);
    frameSet->GetFrameGenerator()->GenerateDisplayModel(nullptr);
    RedrawActiveViewport();
    if (IsUndefinedLimit(maximum))
        LogCommand(PZString::FromFormat("above %g", double(minimum)));
    else if (IsUndefinedLimit(minimum))
        LogCommand(PZString::FromFormat("below %g", double(maximum)));
    else
        LogCommand(PZString::FromFormat("%g %g", double(minimum), double(maximum)));
    return 0;
}

int SetCommands::SetAddElement(const PZString& modelName, int elementId)
{
    return CombinePickedElement(kAdd, CMD_SET_ADDELEMENT, modelName, elementId);
}

int SetCommands::SetSubtractElement(const PZString& modelName, int elementId)
{
    return CombinePickedElement(kSubtract, CMD_SET_SUBTRACTELEMENT, modelName, elementId);
}

int SetCommands::CombinePickedElement(int operation, int commandId, const PZString& modelName, int elementId)
{
    CurrentCommandScope scope(m_session, commandId);
    if (CombineElements(operation, modelName, PZString::FromFormat("%d", elementId), false) != 0)
        return 1;
    LogCommand(PZString("\"") + modelName + "\" " + PZString::FromFormat("%d", elementId));
    return 0;
}

namespace
{

// The rest of the line after the first parameter (a quoted one counting as one word).
PZString RestAfterFirst(const PZString& text)
{
    const PZString trimmed = text.ToTrimmed();
    int position = 0;
    if (trimmed.GetLength() > 0 && (~trimmed)[0] == '"')
    {
        const int close = trimmed.Mid(1).Find('"');
        position = close < 0 ? trimmed.GetLength() : close + 2;
    }
    else
    {
        const int blank = trimmed.Find(' ');
        position = blank < 0 ? trimmed.GetLength() : blank;
    }
    return trimmed.Mid(position).ToTrimmed();
}

// Every identifier and range bound of the list is a number within the int range: one beyond it
// would name another element than the user's (or none, reported as a set updated). The list is
// the second parameter on; each of its words is counted as one.
bool IdsWithinIntRange(CommandLineReader& reader, const PZString& list)
{
    const char* text = ~list;
    const int length = list.GetLength();
    int word = 2;
    for (int i = 0; i < length;)
    {
        while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == ','))
            ++i;
        const int start = i;
        while (i < length && text[i] != ' ' && text[i] != '\t' && text[i] != ',')
            ++i;
        if (i == start)
            break;
        PZString piece;
        piece.Assign(text + start, i - start);
        const int dash = piece.Find('-', 1);
        const PZString bounds[2] = {dash < 0 ? piece : piece.Left(dash), dash < 0 ? PZString("") : piece.Mid(dash + 1)};
        for (const PZString& bound : bounds)
        {
            int value = 0;
            if (bound.IsNumeric() && !reader.WordAsInt(bound, word, value))
                return reader.Refuse(PZString::FromFormat("parameter %d \"", word) + piece +
                                     "\": expected element identifiers from -2147483648 to 2147483647");
        }
        ++word;
    }
    return true;
}

// A set's or model's name as the operations take it: required, its quotes removed.
struct Operand
{
    using Value = PZString;
    static bool Read(CommandLineReader& reader, PZString& name)
    {
        if (!reader.ReadSetName(name, true))
            return false;
        name = UnquotedName(name);
        return true;
    }
    static void Show(CommandCall& call, const PZString& name) { call.Arg(name); }
};

template <int Operation> constexpr CommandBranch ExistingBranch =
    MemberBranch<"SetCommands::CombineExisting", &SetCommands::CombineExisting, param::Fixed<Operation>, Operand>;
template <int Operation> constexpr CommandBranch ModelBranch =
    MemberBranch<"SetCommands::CombineModel", &SetCommands::CombineModel, param::Fixed<Operation>, Operand>;
template <int Operation> constexpr CommandBranch VisibleBranch =
    MemberBranch<"SetCommands::CombineVisibleElements", &SetCommands::CombineVisibleElements, param::Fixed<Operation>,
                 Operand>;
template <int Operation> constexpr CommandBranch ThicknessBranch =
    MemberBranch<"SetCommands::CombineByShellThickness", &SetCommands::CombineByShellThickness, param::Fixed<Operation>,
                 param::RequiredFloat, param::RequiredFloat>;

template <int Operation> bool ElementsBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString model;
    if (!reader.ReadSetName(model, true))
        return false;
    model = UnquotedName(model);
    const PZString list = RestAfterFirst(reader.Text());
    if (!IdsWithinIntRange(reader, list))
        return false;
    call.method = "SetCommands::CombineElements";
    call.Arg(Operation);
    call.Arg(model);
    call.Arg(list);
    call.run = [model, list](CommandSession& session) {
        return session.set.CombineElements(Operation, model, list, true);
    };
    return true;
}

template <bool Add> bool PickedBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString model;
    int id = 0;
    if (!reader.ReadSetName(model, true) || !reader.ReadOptionalInt(id))
        return false;
    model = UnquotedName(model);
    call.method = Add ? "SetCommands::SetAddElement" : "SetCommands::SetSubtractElement";
    call.Arg(model);
    call.Arg(id);
    call.run = [model, id](CommandSession& session) {
        return Add ? session.set.SetAddElement(model, id) : session.set.SetSubtractElement(model, id);
    };
    return true;
}

// A number word of the result-value range: one that is not a (finite) number counts as 0.
float NumberWord(const PZString& word)
{
    const float value = std::strtof(~word, nullptr);
    return std::isfinite(value) ? value : 0.0f;
}

template <int Operation> bool PlanesBranch(CommandLineReader& reader, CommandCall& call)
{
    const PZString text = reader.Text().ToTrimmed();
    auto planes = std::make_shared<PZPartitionerPlanes>();
    if (!ParsePartitionPlanes(text, *planes))
        return false;
    call.method = "SetCommands::CombineByPlanes";
    call.Arg(Operation);
    call.Arg(text);
    call.run = [planes](CommandSession& session) { return session.set.CombineByPlanes(Operation, *planes); };
    return true;
}

struct PolygonLists
{
    PZPartitionerPlanesList triangles, edgePlanes, edgeSlabs;
};

template <int Operation> bool PolygonBranch(CommandLineReader& reader, CommandCall& call)
{
    const PZString text = reader.Text().ToTrimmed();
    auto lists = std::make_shared<PolygonLists>();
    if (!ParsePolygonPartitioners(text, lists->triangles, lists->edgePlanes, lists->edgeSlabs))
        return false;
    call.method = "SetCommands::CombineByPolyPartitioners";
    call.Arg(Operation);
    call.Arg(text);
    call.run = [lists](CommandSession& session) {
        return session.set.CombineByPolyPartitioners(Operation, lists->triangles, lists->edgePlanes, lists->edgeSlabs);
    };
    return true;
}

// Element types (property 0), materials (1), beam cross sections (2).
template <int Operation, int Property> bool PropertyBranch(CommandLineReader& reader, CommandCall& call)
{
    PZIntArray ids;
    if (!ParseIdRangeList(reader.Text().ToTrimmed(), ids))
        return false;
    call.method = Property == 0   ? "SetCommands::CombineElementTypes"
                  : Property == 1 ? "SetCommands::CombineMaterials"
                                  : "SetCommands::CombineByBeamCrossSections";
    call.Arg(Operation);
    for (int i = 0; i < ids.GetCount(); ++i)
        call.Arg(ids[i]);
    std::vector<int> values(ids.GetData(), ids.GetData() + ids.GetCount());
    call.run = [values](CommandSession& session) {
        PZIntArray list;
        for (int v : values)
            list.AddGrow(v);
        return Property == 0   ? session.set.CombineElementTypes(Operation, list)
               : Property == 1 ? session.set.CombineMaterials(Operation, list)
                               : session.set.CombineByBeamCrossSections(Operation, list);
    };
    return true;
}

template <int Operation> bool CoordinatesBranch(CommandLineReader& reader, CommandCall& call)
{
    float v[6];
    for (float& value : v)
        if (!reader.ReadRequiredFloat(value))
            return false;
    call.method = "SetCommands::CombineByCoordinates";
    call.Arg(Operation);
    for (float value : v)
        call.Arg(value);
    const PZFloatRange x(v[0], v[1]), y(v[2], v[3]), z(v[4], v[5]);
    call.run = [x, y, z](CommandSession& session) { return session.set.CombineByCoordinates(Operation, x, y, z); };
    return true;
}

template <int Operation> bool ResultValuesBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString first, second;
    if (!reader.ReadWord(first, true) || !reader.ReadWord(second, true))
        return false;
    PZString keyword = first.ToTrimmed();
    keyword.MakeUpper();
    float minimum = NumberWord(first), maximum = NumberWord(second);
    if (keyword == "ABOVE")
        minimum = NumberWord(second), maximum = kUndefinedLimit;
    else if (keyword == "BELOW")
        minimum = kUndefinedLimit, maximum = NumberWord(second);
    call.method = "SetCommands::CombineByResultValues";
    call.Arg(Operation);
    call.Arg(minimum);
    call.Arg(maximum);
    call.run = [minimum, maximum](CommandSession& session) {
        return session.set.CombineByResultValues(Operation, minimum, maximum);
    };
    return true;
}

}  // namespace

void RegisterSetOperationBranches()
{
    InstallCommandBranch(CMD_SET_ADDELEMENTS, ElementsBranch<SetCommands::kAdd>);
    InstallCommandBranch(CMD_SET_SUBTRACTELEMENTS, ElementsBranch<SetCommands::kSubtract>);
    InstallCommandBranch(CMD_SET_INTERSECTELEMENTS, ElementsBranch<SetCommands::kIntersect>);
    InstallCommandBranch(CMD_SET_ADDEXISTING, ExistingBranch<SetCommands::kAdd>);
    InstallCommandBranch(CMD_SET_SUBTRACTEXISTING, ExistingBranch<SetCommands::kSubtract>);
    InstallCommandBranch(CMD_SET_INTERSECTEXISTING, ExistingBranch<SetCommands::kIntersect>);
    InstallCommandBranch(CMD_SET_ADDELEMENT, PickedBranch<true>);
    InstallCommandBranch(CMD_SET_SUBTRACTELEMENT, PickedBranch<false>);
    using S = SetCommands;
    InstallCommandBranch(CMD_SET_ADDBYPLANES, PlanesBranch<S::kAdd>);
    InstallCommandBranch(CMD_SET_SUBTRACTBYPLANES, PlanesBranch<S::kSubtract>);
    InstallCommandBranch(CMD_SET_INTERSECTBYPLANES, PlanesBranch<S::kIntersect>);
    InstallCommandBranch(CMD_SET_ADDBYPOLYPARTITIONERS, PolygonBranch<S::kAdd>);
    InstallCommandBranch(CMD_SET_SUBTRACTBYPOLYPARTITIONERS, PolygonBranch<S::kSubtract>);
    InstallCommandBranch(CMD_SET_INTERSECTBYPOLYPARTITIONERS, PolygonBranch<S::kIntersect>);
    InstallCommandBranch(CMD_SET_ADDELEMENTTYPES, PropertyBranch<S::kAdd, 0>);
    InstallCommandBranch(CMD_SET_SUBTRACTELEMENTTYPES, PropertyBranch<S::kSubtract, 0>);
    InstallCommandBranch(CMD_SET_INTERSECTELEMENTTYPES, PropertyBranch<S::kIntersect, 0>);
    InstallCommandBranch(CMD_SET_ADDMATERIALS, PropertyBranch<S::kAdd, 1>);
    InstallCommandBranch(CMD_SET_SUBTRACTMATERIALS, PropertyBranch<S::kSubtract, 1>);
    InstallCommandBranch(CMD_SET_INTERSECTMATERIALS, PropertyBranch<S::kIntersect, 1>);
    InstallCommandBranch(CMD_SET_ADDBYSHELLTHICKNESS, ThicknessBranch<S::kAdd>);
    InstallCommandBranch(CMD_SET_SUBTRACTBYSHELLTHICKNESS, ThicknessBranch<S::kSubtract>);
    InstallCommandBranch(CMD_SET_INTERSECTBYSHELLTHICKNESS, ThicknessBranch<S::kIntersect>);
    InstallCommandBranch(CMD_SET_ADDBYBEAMCROSSSECTIONS, PropertyBranch<S::kAdd, 2>);
    InstallCommandBranch(CMD_SET_SUBTRACTBYBEAMCROSSSECTIONS, PropertyBranch<S::kSubtract, 2>);
    InstallCommandBranch(CMD_SET_INTERSECTBYBEAMCROSSSECTIONS, PropertyBranch<S::kIntersect, 2>);
    InstallCommandBranch(CMD_SET_ADDMODEL, ModelBranch<S::kAdd>);
    InstallCommandBranch(CMD_SET_SUBTRACTMODEL, ModelBranch<S::kSubtract>);
    InstallCommandBranch(CMD_SET_INTERSECTMODEL, ModelBranch<S::kIntersect>);
    InstallCommandBranch(CMD_SET_ADDBYCOORDINATES, CoordinatesBranch<S::kAdd>);
    InstallCommandBranch(CMD_SET_SUBTRACTBYCOORDINATES, CoordinatesBranch<S::kSubtract>);
    InstallCommandBranch(CMD_SET_INTERSECTBYCOORDINATES, CoordinatesBranch<S::kIntersect>);
    InstallCommandBranch(CMD_SET_ADDVISIBLEELEMENTS, VisibleBranch<S::kAdd>);
    InstallCommandBranch(CMD_SET_SUBTRACTVISIBLEELEMENTS, VisibleBranch<S::kSubtract>);
    InstallCommandBranch(CMD_SET_INTERSECTVISIBLEELEMENTS, VisibleBranch<S::kIntersect>);
    InstallCommandBranch(CMD_SET_ADDBYRESULTVALUES, ResultValuesBranch<S::kAdd>);
    InstallCommandBranch(CMD_SET_SUBTRACTBYRESULTVALUES, ResultValuesBranch<S::kSubtract>);
    InstallCommandBranch(CMD_SET_INTERSECTBYRESULTVALUES, ResultValuesBranch<S::kIntersect>);
}
