// The frame set's display state as property groups: its own attribute group (class 107) and the
// whole collection of groups of everything it owns, written in a fixed order and applied back
// by matching each group's context entries to the frame set's objects. Collections come from
// PZFx files: every context entry and every value is checked before it picks or changes an
// object. Cost: one pass over the collection per apply pass; each group finds its object by a
// linear search in its owner's list.
#include "API/display/PZOFrameSet.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrameSetSetAttributes.h"
#include "API/display/PZOAnnotationManager.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/files/PZOAPIProperties.h"
#include "API/render/PZOClipPlanes.h"
#include "API/display/PZOMirrorHandler.h"

#include <climits>
#include <cmath>

namespace
{
// What a missing context entry reads as.
constexpr int kAbsent = INT_MAX;

// Entry k of a group's context list; kAbsent past its end, for an entry never set, and for a
// plain group (a copied collection holds those), which carries no context list.
int ContextEntry(const PZPropertyGroupAPI* group, int k)
{
    if (!group || k < 0 || k >= group->GetNumContexts())
        return kAbsent;
    const int value = group->GetContext(k);
    return value == PZ_CONTEXT_UNSET ? kAbsent : value;
}

bool Present(int entry) { return entry != kAbsent; }

// An object ID from a context entry: present and not negative.
bool ContextID(const PZPropertyGroupAPI* group, int k, int& id)
{
    id = ContextEntry(group, k);
    return Present(id) && id >= 0;
}

// The result ID of entries k and k + 1; false when either is absent.
bool ContextResultID(const PZPropertyGroupAPI* group, int k, PZIntPair& id)
{
    id = PZIntPair(ContextEntry(group, k), ContextEntry(group, k + 1));
    return Present(id.first) && Present(id.second);
}

bool IsUndefinedID(const PZIntPair& id) { return id.first < 0; }

// --- the frame-set attribute group ---

// Each property of the group sets its field when its value is sound; a damaged one (wrong type
// or out of range) is refused and the field keeps its value.
bool ReadFloat(const PZPropertyValue& value, float& field)
{
    if (!value.IsReadableAs(PZ_PT_FLOAT) || !std::isfinite(value.GetFloat()))
        return false;
    field = value.GetFloat();
    return true;
}

bool ReadBool(const PZPropertyValue& value, bool& field)
{
    if (!value.IsReadableAs(PZ_PT_BOOL))
        return false;
    field = value.GetBool() != 0;
    return true;
}

bool ReadColor(const PZPropertyValue& value, PZubyte* field)
{
    if (!value.IsReadableAs(PZ_PT_COLOR))
        return false;
    const PZColorByte color = value.GetColor();
    field[0] = color.red, field[1] = color.green, field[2] = color.blue;
    return true;
}

bool ReadInt(const PZPropertyValue& value, int& field, int low, int high)
{
    if (!value.IsReadableAs(PZ_PT_INT) || value.GetInt() < low || value.GetInt() > high)
        return false;
    field = value.GetInt();
    return true;
}

// Counts and pixel sizes are never negative; the highlight modes are 0 to 3.
bool ApplyAttribute(PZFrameSetAttributes& a, const PZPropertyValue& value)
{
    switch (value.GetID())
    {
    case PZ_PF_FS_OUTLINE_CREASE_ANGLE: return ReadFloat(value, a.m_outlineCreaseAngle);
    case PZ_PF_FS_NORMAL_EDGE_THRESHOLD: return ReadFloat(value, a.m_normalEdgeThreshold);
    case PZ_PB_FS_SHOW_UNDEFORMED_MODEL: return ReadBool(value, a.m_showUndeformedModel);
    case PZ_PC_FS_UNDEFORMED_COLOR: return ReadColor(value, a.m_undeformedColor);
    case PZ_PB_FS_SHOW_BOUNDING_BOX: return ReadBool(value, a.m_showBoundingBox);
    case PZ_PB_FS_SHOW_BBOX_ANNOTATIONS: return ReadBool(value, a.m_showBoundingBoxAnnotations);
    case PZ_PC_FS_BOUNDING_BOX_COLOR: return ReadColor(value, a.m_boundingBoxColor);
    case PZ_PI_FS_MAX_NUM_LABELS_TO_DRAW: return ReadInt(value, a.m_maxNumLabelsToDraw, 0, INT_MAX);
    case PZ_PI_FS_MAX_NUM_LABELS_TO_SORT: return ReadInt(value, a.m_maxNumLabelsToSort, 0, INT_MAX);
    case PZ_PI_FS_PART_HIGHLIGHT_MODE: return ReadInt(value, a.m_partHighlightMode, 0, 3);
    case PZ_PI_FS_MIN_NUM_PIXELS_PARTBB_CULL: return ReadInt(value, a.m_minNumPixelsPartCull, 0, INT_MAX);
    case PZ_PI_FS_MIN_NUM_LEGEND_ROWS: return ReadInt(value, a.m_minNumLegendRows, 0, INT_MAX);
    case PZ_PB_FS_LEGENDS_LEFT_SIDE_ONLY: return ReadBool(value, a.m_legendsLeftSideOnly);
    default: return true;   // the box corners come afterwards; other IDs are not ours
    }
}

// A box corner from the group, or the current one when the property is absent; false (corner
// kept) for a damaged value. The undefined vector (largest floats) is a sound value.
bool ReadCorner(const PZPropertyGroup& group, int id, PZVector& corner)
{
    const PZPropertyValue* value = group.FindProperty(id);
    if (!value)
        return true;
    const PZVector v = value->GetVector();
    if (!value->IsReadableAs(PZ_PT_VECTOR) || !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        return false;
    corner = v;
    return true;
}

// --- finding or making the object a group names ---

PZScalarSettings* FindOrAddScalarSettings(PZFrameSet& frameSet, const PZIntPair& resultID, bool& allocFailed)
{
    if (PZScalarSettings* settings = frameSet.GetScalarSettings(resultID))
        return settings;
    // The undefined ID stands for the generator's fringe result: new settings take that ID.
    const PZFrameGenerator* generator = frameSet.GetFrameGenerator();
    const PZIntPair id = IsUndefinedID(resultID) && generator ? generator->GetFringeResultID() : resultID;
    PZScalarSettings* settings = new (std::nothrow) PZScalarSettings;
    if (!settings)
        return allocFailed = true, nullptr;
    settings->SetResultID(id);
    if (!frameSet.AddScalarSettings(settings))
        return allocFailed = true, nullptr;
    frameSet.InitScalarSettings(settings);
    return settings;
}

PZVectorSettings* FindOrAddVectorSettings(PZFrameSet& frameSet, const PZIntPair& resultID, bool& allocFailed)
{
    if (PZVectorSettings* settings = frameSet.GetVectorSettings(resultID))
        return settings;
    PZVectorSettings* settings = new (std::nothrow) PZVectorSettings;
    if (!settings)
        return allocFailed = true, nullptr;
    settings->SetResultID(resultID);
    if (!frameSet.AddVectorSettings(settings))
        return allocFailed = true, nullptr;
    frameSet.InitVectorSettings(settings);
    return settings;
}

PZColorLegend* FindOrAddLegend(PZFrameSet& frameSet, int legendType, const PZIntPair& resultID, bool& allocFailed)
{
    if (PZColorLegend* legend = frameSet.GetColorLegend(legendType, resultID))
        return legend;
    PZColorLegendHandler* handler = frameSet.GetColorLegendHandler();
    PZColorLegend* legend = handler ? frameSet.CreateColorLegend() : nullptr;
    if (!legend)
        return allocFailed = true, nullptr;
    // A scalar legend of the undefined ID is the fringe result's, as GetColorLegend finds it.
    const PZFrameGenerator* generator = frameSet.GetFrameGenerator();
    const bool fringe = legendType == 0 && IsUndefinedID(resultID) && generator;
    legend->SetResultID(fringe ? generator->GetFringeResultID() : resultID);
    legend->SetLegendType(legendType);
    if (handler->AddLegend(legend) < 0)
    {
        delete legend;
        return allocFailed = true, nullptr;
    }
    frameSet.InitColorLegend(legend);
    return legend;
}

PZClipPlane* FindOrAddClipPlane(PZClipPlaneManager* planes, int id, bool& allocFailed)
{
    if (!planes)
        return nullptr;
    int index = planes->FindClipPlane(id);
    if (index < 0 && (index = planes->AddClipPlane(id)) < 0)
        return allocFailed = true, nullptr;
    return planes->GetClipPlane(index);
}

PZFrameSetSetAttributes* FindOrAddSetAttributes(PZFrameSet& frameSet, int setID, bool& allocFailed)
{
    if (PZFrameSetSetAttributes* record = frameSet.FindSetAttributes(setID))
        return record;
    const int n = frameSet.GetNumSetAttributes();
    if (!frameSet.SetNumSetAttributes(n + 1) || !frameSet.GetSetAttributes(n))
        return allocFailed = true, nullptr;
    frameSet.GetSetAttributes(n)->SetSetID(setID);
    return frameSet.GetSetAttributes(n);
}

// The item's index in its manager, added with that ID when missing; -1 when it cannot be.
int FindOrAddItem(PZItemManagerBase* manager, int id)
{
    if (!manager)
        return -1;
    const int index = manager->FindIndex(id);
    return index >= 0 ? index : manager->Add(id, false);
}

// A part-attribute record for a part that is not (yet) in the display model: it waits for its
// part, and the next UpdatePartAttributes keeps it only when that part is then present.
PZFrameSetPartAttributes* AddWaitingPartAttributes(PZFrameSet& frameSet, int partID, int femModelID)
{
    const int n = frameSet.GetNumPartAttributes();
    if (!frameSet.SetNumPartAttributes(n + 1) || !frameSet.GetPartAttributes(n))
        return nullptr;
    PZFrameSetPartAttributes* record = frameSet.GetPartAttributes(n);
    record->SetFrameSet(&frameSet);
    record->SetDefaults(n);
    frameSet.InitPartAttributes(record);
    record->SetIDs(partID, femModelID);
    return record;
}

// The item managers by the owner kind of a part-attribute group (1 iso surface, 2 cut plane,
// 3 cut surface).
PZItemManagerBase* ItemManagerOfOwnerKind(const PZFrameSet& frameSet, int ownerKind)
{
    switch (ownerKind)
    {
    case 1: return frameSet.GetIsoSurfaceManager();
    case 2: return frameSet.GetCutPlaneManager();
    case 3: return frameSet.GetCutSurfaceManager();
    default: return nullptr;
    }
}

// The error texts of the first pass, by class type.
struct GroupError
{
    int classType;
    int code;
    const char* text;
};
constexpr GroupError kGroupErrors[] = {
    {PZ_CT_FRAME_SET_ATTRIBUTES, 1001, "Error applying Frame Set settings"},
    {PZ_CT_MIRROR_SETTINGS, 1300, "Error applying Mirror Handler settings"},
    {PZ_CT_SCALAR_SETTINGS, 1001, "Error applying Scalar Settings"},
    {PZ_CT_VECTOR_SETTINGS, 1001, "Error applying Vector Settings"},
    {PZ_CT_COLOR_LEGEND_SETTINGS, 1001, "Error applying Legend Settings"},
    {PZ_CT_CLIPPING_SETTINGS, 1001, "Error applying Clip plane settings"},
    {PZ_CT_SET_ATTRIBUTES, 1001, "Error applying set settings"},
    {PZ_CT_CUTPLANE, 1001, "Error applying cutplane settings"},
    {PZ_CT_CUT_SURFACE, 1001, "Error applying cut surface settings"},
    {PZ_CT_ISO_SURFACE, 1001, "Error applying iso surface settings"},
    {PZ_CT_PARTICLE_TRACE, 1001, "Error applying particle trace settings"},
    {PZ_CT_PARTICLE_TRACE_ATTRIBUTES, 1001, "Error applying particle trace attributes"},
    {PZ_CT_PARTICLE_TRACE_METHOD, 1001, "Error applying particle trace method settings"},
    {PZ_CT_FRAME_GENERATOR_SETTINGS, 1300, "Error applying Frame Generator settings"},
    {PZ_CT_ANNOTATION, 1300, "Error applying Annotation settings"},
    {PZ_CT_PART_ATTRIBUTES, 1300, "Error applying Part Attribute settings"},
};

const GroupError* FindGroupError(int classType)
{
    for (const GroupError& e : kGroupErrors)
        if (e.classType == classType)
            return &e;
    return nullptr;
}

// How one group of the first pass ended.
enum class Outcome
{
    Applied,        // or ignored
    ContextError,   // false without an error text
    IllegalResult,  // false with the illegal-context text of the class type (scalar, vector)
    AllocFailed,    // false with the allocation error
    OwnerFailed,    // false with the class type's error text
};

Outcome Result(bool ownerApplied) { return ownerApplied ? Outcome::Applied : Outcome::OwnerFailed; }

// The group as an API group: itself, or for a plain group (no context list) a copy of it.
const PZPropertyGroupAPI& AsAPIGroup(const PZPropertyGroup& plain, const PZPropertyGroupAPI* api,
                                     PZPropertyGroupAPI& copy)
{
    if (api)
        return *api;
    copy.Copy(plain);
    return copy;
}
} // namespace

// --- the frame-set attribute group ---

bool PZFrameSet::ApplyPropertyGroup(const PZPropertyGroup& group)
{
    if (group.GetClassType() >= 500)
        return false;
    bool sound = true;
    for (int i = 0; i < group.GetNumProperties(); ++i)
        if (const PZPropertyValue* value = group.GetProperty(i))
            sound = ApplyAttribute(m_attributes, *value) && sound;
    // The box is set again even when the group holds neither corner: that marks the cached
    // boxes stale, which callers of this group rely on.
    PZBoundingBox box = m_userBox;
    sound = ReadCorner(group, PZ_PV_FS_USER_BOUNDING_BOX_MIN, box.min) && sound;
    sound = ReadCorner(group, PZ_PV_FS_USER_BOUNDING_BOX_MAX, box.max) && sound;
    SetUserBoundingBox(box);
    return sound;
}

bool PZFrameSet::CreatePropertyGroup(PZPropertyGroupAPI& group)
{
    group.SetClassType(PZ_CT_FRAME_SET_ATTRIBUTES);
    if (group.GetNumContexts() < 1)
        group.SetNumContexts(1);
    if (group.GetNumContexts() > 0)
        group.SetContext(0, m_id);
    const PZFrameSetAttributes& a = m_attributes;
    auto color = [](const PZubyte* c) { return PZColorByte(c[0], c[1], c[2]); };
    group.SetFloat(PZ_PF_FS_OUTLINE_CREASE_ANGLE, a.m_outlineCreaseAngle);
    group.SetFloat(PZ_PF_FS_NORMAL_EDGE_THRESHOLD, a.m_normalEdgeThreshold);
    group.SetBool(PZ_PB_FS_SHOW_UNDEFORMED_MODEL, a.m_showUndeformedModel);
    group.SetColor(PZ_PC_FS_UNDEFORMED_COLOR, color(a.m_undeformedColor));
    group.SetBool(PZ_PB_FS_SHOW_BOUNDING_BOX, a.m_showBoundingBox);
    group.SetBool(PZ_PB_FS_SHOW_BBOX_ANNOTATIONS, a.m_showBoundingBoxAnnotations);
    group.SetColor(PZ_PC_FS_BOUNDING_BOX_COLOR, color(a.m_boundingBoxColor));
    group.SetInt(PZ_PI_FS_MAX_NUM_LABELS_TO_DRAW, a.m_maxNumLabelsToDraw);
    group.SetInt(PZ_PI_FS_MAX_NUM_LABELS_TO_SORT, a.m_maxNumLabelsToSort);
    group.SetInt(PZ_PI_FS_PART_HIGHLIGHT_MODE, a.m_partHighlightMode);
    group.SetInt(PZ_PI_FS_MIN_NUM_PIXELS_PARTBB_CULL, a.m_minNumPixelsPartCull);
    group.SetInt(PZ_PI_FS_MIN_NUM_LEGEND_ROWS, a.m_minNumLegendRows);
    group.SetBool(PZ_PB_FS_LEGENDS_LEFT_SIDE_ONLY, a.m_legendsLeftSideOnly);
    // Both corners, also while the box is invalid.
    group.SetVector(PZ_PV_FS_USER_BOUNDING_BOX_MIN, m_userBox.min);
    group.SetVector(PZ_PV_FS_USER_BOUNDING_BOX_MAX, m_userBox.max);
    return true;
}

// --- the whole collection ---

namespace
{
// One group of the first pass: find or make the object its class type and context name, and
// let that object apply the group.
Outcome ApplyOne(PZFrameSet& fs, const PZPropertyGroup& plain, const PZPropertyGroupAPI* api)
{
    bool allocFailed = false;
    auto made = [&](bool found, bool ownerApplied) {
        if (found)
            return Result(ownerApplied);
        return allocFailed ? Outcome::AllocFailed : Outcome::ContextError;
    };
    int id = -1;
    PZIntPair resultID;
    switch (plain.GetClassType())
    {
    case PZ_CT_FRAME_SET_ATTRIBUTES:
        return Result(fs.ApplyPropertyGroup(plain));
    case PZ_CT_MIRROR_SETTINGS:
        return Result(fs.GetMirrorHandler() && fs.GetMirrorHandler()->ApplyPropertyGroup(plain));
    case PZ_CT_SCALAR_SETTINGS:
    {
        if (!ContextResultID(api, 1, resultID))
            return Outcome::IllegalResult;
        PZScalarSettings* settings = FindOrAddScalarSettings(fs, resultID, allocFailed);
        return made(settings, settings && settings->ApplyProperties(plain));
    }
    case PZ_CT_VECTOR_SETTINGS:
    {
        if (!ContextResultID(api, 1, resultID))
            return Outcome::IllegalResult;
        PZVectorSettings* settings = FindOrAddVectorSettings(fs, resultID, allocFailed);
        return made(settings, settings && settings->ApplyProperties(plain));
    }
    case PZ_CT_COLOR_LEGEND_SETTINGS:
    {
        // Legend types are 0 (scalar), 1 (item colours) and 2 (parts).
        const int type = ContextEntry(api, 1);
        if (type < 0 || type > 2 || !ContextResultID(api, 2, resultID))
            return Outcome::ContextError;
        PZColorLegend* legend = FindOrAddLegend(fs, type, resultID, allocFailed);
        return made(legend, legend && legend->ApplyProperties(plain));
    }
    case PZ_CT_CLIPPING_SETTINGS:
    {
        if (!ContextID(api, 1, id))
            return Outcome::ContextError;
        PZClipPlane* plane = FindOrAddClipPlane(fs.GetClipPlaneManager(), id, allocFailed);
        return made(plane, plane && plane->ApplyPropertyGroup(plain));
    }
    case PZ_CT_SET_ATTRIBUTES:
    {
        if (!ContextID(api, 1, id))
            return Outcome::ContextError;
        PZFrameSetSetAttributes* record = FindOrAddSetAttributes(fs, id, allocFailed);
        return made(record, record && record->ApplyPropertyGroup(plain));
    }
    case PZ_CT_CUTPLANE:
    {
        const int index = ContextID(api, 1, id) ? FindOrAddItem(fs.GetCutPlaneManager(), id) : -1;
        return index < 0 ? Outcome::ContextError : Result(fs.GetCutPlaneManager()->ApplyPropertyGroup(index, plain));
    }
    case PZ_CT_CUT_SURFACE:
    {
        const int index = ContextID(api, 1, id) ? FindOrAddItem(fs.GetCutSurfaceManager(), id) : -1;
        return index < 0 ? Outcome::ContextError : Result(fs.GetCutSurfaceManager()->ApplyPropertyGroup(index, plain));
    }
    case PZ_CT_ISO_SURFACE:
    {
        const int index = ContextID(api, 1, id) ? FindOrAddItem(fs.GetIsoSurfaceManager(), id) : -1;
        return index < 0 ? Outcome::ContextError : Result(fs.GetIsoSurfaceManager()->ApplyPropertyGroup(index, plain));
    }
    case PZ_CT_PARTICLE_TRACE:
    case PZ_CT_PARTICLE_TRACE_ATTRIBUTES:
    case PZ_CT_PARTICLE_TRACE_METHOD:
    {
        // The manager tells the three classes apart.
        PZParticleTraceManager* traces = fs.GetParticleTraceManager();
        const int index = ContextID(api, 1, id) ? FindOrAddItem(traces, id) : -1;
        return index < 0 ? Outcome::ContextError : Result(traces->ApplyPropertyGroup(index, plain));
    }
    case PZ_CT_FRAME_GENERATOR_SETTINGS:
    {
        PZPropertyGroupAPI copy;
        return Result(fs.GetFrameGenerator() && fs.GetFrameGenerator()->ApplyPropertyGroup(AsAPIGroup(plain, api, copy)));
    }
    case PZ_CT_ANNOTATION:
    {
        PZPropertyGroupAPI copy;
        return Result(fs.GetAnnotationManager() && fs.GetAnnotationManager()->ApplyProperties(AsAPIGroup(plain, api, copy)));
    }
    case PZ_CT_PART_ATTRIBUTES:
    {
        const int ownerKind = ContextEntry(api, 1);
        const int femModelID = ContextEntry(api, 2);
        const int partID = ContextEntry(api, 3);
        if (!Present(femModelID) || !Present(partID))
            return Outcome::ContextError;
        PZFrameSetPartAttributes* record = nullptr;
        if (ownerKind == 0)
        {
            record = fs.FindPartAttributes(-1, partID, -1, femModelID);
            if (!record && !(record = AddWaitingPartAttributes(fs, partID, femModelID)))
                return Outcome::AllocFailed;
        }
        else if (PZItemManagerBase* items = ItemManagerOfOwnerKind(fs, ownerKind))
        {
            const int index = partID >= 0 ? FindOrAddItem(items, partID) : -1;
            record = index >= 0 ? items->GetPartAttributes(index) : nullptr;
        }
        return record ? Result(record->ApplyPropertyGroup(plain)) : Outcome::ContextError;
    }
    default:
        // Application class types go to the (overridable) attribute entry, whatever it answers;
        // every other class type, legend levels included, waits or is not ours.
        if (plain.GetClassType() >= 500)
            fs.ApplyPropertyGroup(plain);
        return Outcome::Applied;
    }
}

// A legend-level group: the level of an existing legend, below its number of levels.
bool ApplyLevel(PZFrameSet& fs, const PZPropertyGroup& plain, const PZPropertyGroupAPI* api, bool& contextError)
{
    PZIntPair resultID;
    const int type = ContextEntry(api, 1);
    const int level = ContextEntry(api, 4);
    PZColorLegend* legend = Present(type) && ContextResultID(api, 2, resultID) && Present(level) && level >= 0
                                ? fs.GetColorLegend(type, resultID)
                                : nullptr;
    PZColorLegendLevel* target = legend && level < legend->GetNumLevels() ? legend->GetLevel(level) : nullptr;
    contextError = !target;
    return target && target->ApplyProperties(plain);
}
} // namespace

bool PZFrameSet::ApplyAllPropertyGroups(const PZPropertyGroupAPI& collection)
{
    for (int i = 0; i < collection.GetNumGroups(); ++i)
    {
        const PZPropertyGroup* plain = collection.PZPropertyGroup::GetGroup(i);
        if (!plain)
            continue;
        switch (ApplyOne(*this, *plain, collection.GetGroup(i)))
        {
        case Outcome::Applied: break;
        case Outcome::ContextError: return false;
        case Outcome::IllegalResult:
            return SetError(PZ_LOCATION, 1001, plain->GetClassType() == PZ_CT_SCALAR_SETTINGS
                                                   ? "Illegal context for Scalar Settings"
                                                   : "Illegal context for Vector Settings");
        case Outcome::AllocFailed: return SetAllocationError(PZ_LOCATION);
        case Outcome::OwnerFailed:
        {
            const GroupError* e = FindGroupError(plain->GetClassType());
            return SetError(PZ_LOCATION, e ? e->code : 1001, "%s", e ? e->text : "Error applying settings");
        }
        }
    }
    // Levels only now, when every legend of the collection exists.
    for (int i = 0; i < collection.GetNumGroups(); ++i)
    {
        const PZPropertyGroup* plain = collection.PZPropertyGroup::GetGroup(i);
        if (!plain || plain->GetClassType() != PZ_CT_COLOR_LEGEND_LEVEL)
            continue;
        bool contextError = false;
        if (!ApplyLevel(*this, *plain, collection.GetGroup(i), contextError))
            return contextError ? false : SetError(PZ_LOCATION, 1001, "Error applying Legend Level Settings");
    }
    return true;
}

bool PZFrameSet::CreateAllPropertyGroups(PZPropertyGroupAPI& collection)
{
    auto add = [&](int classType) { return collection.AddCreateGroup(-1, classType); };
    PZPropertyGroupAPI* group = add(PZ_CT_FRAME_SET_ATTRIBUTES);
    if (!group || !CreatePropertyGroup(*group))
        return false;
    if (m_mirror && (!(group = add(PZ_CT_MIRROR_SETTINGS)) || !m_mirror->CreatePropertyGroup(*group, m_id)))
        return false;
    for (int i = 0; i < GetNumScalarSettings(); ++i)
        if (m_scalarSettings[i] && (!(group = add(PZ_CT_SCALAR_SETTINGS)) || !m_scalarSettings[i]->GetProperties(*group, m_id)))
            return false;
    for (int i = 0; i < GetNumVectorSettings(); ++i)
        if (m_vectorSettings[i] && (!(group = add(PZ_CT_VECTOR_SETTINGS)) || !m_vectorSettings[i]->GetProperties(*group, m_id)))
            return false;
    for (int i = 0; m_legends && i < m_legends->GetNumLegends(); ++i)
        if (m_legends->GetLegend(i) && !m_legends->GetLegend(i)->CreatePropertyGroups(collection, m_id))
            return false;
    for (int i = 0; m_clipPlanes && i < m_clipPlanes->GetNumClipPlanes(); ++i)
    {
        const PZClipPlane* plane = m_clipPlanes->GetClipPlane(i);
        if (plane && (!(group = add(PZ_CT_CLIPPING_SETTINGS)) || !plane->CreatePropertyGroup(*group, m_id)))
            return false;
    }
    for (int i = 0; i < GetNumSetAttributes(); ++i)
        if (m_setAttributes[i] && (!(group = add(PZ_CT_SET_ATTRIBUTES)) || !m_setAttributes[i]->GetPropertyGroup(*group, m_id)))
            return false;

    // Each surface item with its part attributes (owner kinds: 2 cut plane, 3 cut surface,
    // 1 iso surface); entry 3 of the attribute group is the item's ID.
    auto items = [&](PZItemManagerBase* manager, int classType, int ownerKind, auto create) {
        for (int i = 0; manager && i < manager->GetNumItems(); ++i)
        {
            if (!manager->GetItemSettings(i))
                continue;
            if (!(group = add(classType)) || !create(i, *group))
                return false;
            const PZFrameSetPartAttributes* record = manager->GetPartAttributes(i);
            if (!record)
                continue;
            if (!(group = add(PZ_CT_PART_ATTRIBUTES)) || !record->GetPropertyGroup(*group, m_id, ownerKind))
                return false;
            group->SetContext(3, manager->GetItemID(i));
        }
        return true;
    };
    if (!items(m_cutPlanes, PZ_CT_CUTPLANE, 2,
               [&](int i, PZPropertyGroupAPI& g) { return m_cutPlanes->CreatePropertyGroup(i, g, m_id); }) ||
        !items(m_cutSurfaces, PZ_CT_CUT_SURFACE, 3,
               [&](int i, PZPropertyGroupAPI& g) { return m_cutSurfaces->CreatePropertyGroup(i, g, m_id); }) ||
        !items(m_isoSurfaces, PZ_CT_ISO_SURFACE, 1,
               [&](int i, PZPropertyGroupAPI& g) { return m_isoSurfaces->CreatePropertyGroup(i, g, m_id); }))
        return false;

    for (int i = 0; m_particleTraces && i < m_particleTraces->GetNumTraces(); ++i)
    {
        if (!m_particleTraces->GetSettings(i))
            continue;
        PZPropertyGroupAPI* settings = add(PZ_CT_PARTICLE_TRACE);
        PZPropertyGroupAPI* attributes = settings ? add(PZ_CT_PARTICLE_TRACE_ATTRIBUTES) : nullptr;
        PZPropertyGroupAPI* method = attributes ? add(PZ_CT_PARTICLE_TRACE_METHOD) : nullptr;
        if (!method || !m_particleTraces->CreatePropertyGroups(i, *settings, *attributes, *method, m_id))
            return false;
    }
    if (m_generator && (!(group = add(PZ_CT_FRAME_GENERATOR_SETTINGS)) || !m_generator->GetPropertyGroup(*group)))
        return false;
    // The generator writes the ID of the frame set it was given, which may be none.
    if (m_generator && group->GetNumContexts() > 0)
        group->SetContext(0, m_id);
    if (m_annotations && !m_annotations->GetProperties(collection, m_id))
        return false;
    for (int i = 0; i < GetNumPartAttributes(); ++i)
        if (m_partAttributes[i] &&
            (!(group = add(PZ_CT_PART_ATTRIBUTES)) || !m_partAttributes[i]->GetPropertyGroup(*group, m_id, 0)))
            return false;
    return true;
}
