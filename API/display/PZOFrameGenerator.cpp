#include "API/display/PZOFrameGenerator.h"

#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOViewPosition.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOInfoHandler.h"
#include "API/files/PZOPropertyIDs.h"

#include <climits>
#include <new>

namespace
{
constexpr PZubyte kVisibleSetBit = 4;

PZString Location(const char* operation) { return PZMakeLocation("PZOFrameGenerator", operation, 0); }

bool CopyInts(PZIntArray& to, const PZIntArray& from)
{
    to.SetCount(0);
    return to.SetValues(from);
}

bool CopyPairs(PZIntPairArray& to, const PZIntPairArray& from)
{
    to.SetCount(0);
    return CopyInts(to.GetFirst(), from.GetFirst()) && CopyInts(to.GetSecond(), from.GetSecond());
}

bool RemoveAll(PZIntArray& list, int id)
{
    bool removed = false;
    for (int i = list.GetCount() - 1; i >= 0; --i)
        if (list[i] == id)
        {
            list.Remove(i, 1);
            removed = true;
        }
    return removed;
}

bool RemoveAll(PZIntPairArray& list, const PZIntPair& id)
{
    bool removed = false;
    for (int i = list.GetCount() - 1; i >= 0; --i)
        if (list.Get(i) == id)
        {
            list.Remove(i, 1);
            removed = true;
        }
    return removed;
}

// Adds id unless the list holds it already; false only when memory ran out.
template <class List, class Id> bool AddOnce(List& list, const Id& id, bool* added)
{
    if (added)
        *added = false;
    if (list.Find(id) >= 0)
        return true;
    if (!list.AddGrow(id))
        return false;
    if (added)
        *added = true;
    return true;
}
} // namespace

PZFrameGenerator::PZFrameGenerator()
{
    // The class-name field holds 15 characters.
    SetClassName("PZFrameGenerato");
    Reset();
}

bool PZFrameGenerator::AllocFailed(const char* operation)
{
    return SetAllocationError(Location(operation));
}

void PZFrameGenerator::Reset()
{
    m_stateIDs.SetCount(0);
    m_femModelIDs.SetCount(0);
    m_visibleSetIDs.SetCount(0);
    m_itemColorSource = 2;
    m_itemColorSourceID = -1;
    m_fringeResultID = PZIntPair(-1, -1);
    m_contourResultID = PZIntPair(-1, -1);
    m_displacementResultID = -1;
    m_vectorResultIDs.SetCount(0);
    m_elementResultIDs.SetCount(0);
    m_visibilityResultID = -1;
    m_transformationResultIDs.SetCount(0);
    m_numModeShapeFrames = 0;
    m_modeShapeBounce = true;
    m_modeShapeOnlyPositive = false;
    m_numInterstateFrames = 0;
    m_modeShapeScalarInterpolation = 0;
    m_setFilterMask = 0;
    m_setFilterValue = 0;
    m_removeInnerSurfaces = true;
    m_sameNormalPerFace = false;
    m_last.mask = m_last.value = 0;
    m_last.visibilityResultID = -1;
    m_last.stateIDs.SetCount(0);
    m_last.visibleSetIDs.SetCount(0);
    m_last.numSets = -1;
    m_last.removeInnerSurfaces = true;
    m_last.complementMesh = false;
    m_quiet = false;
    m_partReuse = true;
}

bool PZFrameGenerator::SetDatabaseID(int id)
{
    if (id == m_databaseID)
        return false;
    Reset();
    m_databaseID = id;
    if (m_frameSet)
        m_frameSet->DeleteAll();
    return true;
}

PZDatabase* PZFrameGenerator::GetDatabase() const
{
    PZDataManager* data = m_frameSet ? m_frameSet->GetDataManager() : nullptr;
    if (!data)
        return nullptr;
    const int i = data->FindDatabaseIndex(m_databaseID);
    return i >= 0 ? data->GetDatabase(i) : nullptr;
}

bool PZFrameGenerator::HasSameFEMModelIDs(const PZFrameGenerator& other) const
{
    return m_femModelIDs == other.m_femModelIDs;
}

// ---- ID lists ----

#define PZ_INT_LIST_OPS(Name, member)                                                                  \
    bool PZFrameGenerator::Set##Name##s(const PZIntArray& ids)                                         \
    {                                                                                                  \
        return CopyInts(member, ids) || AllocFailed("PZFrameGenerator::Set" #Name "s()");              \
    }                                                                                                  \
    bool PZFrameGenerator::Set##Name(int id)                                                           \
    {                                                                                                  \
        member.SetCount(0);                                                                            \
        return id < 0 || member.AddGrow(id) || AllocFailed("PZFrameGenerator::Set" #Name "()");        \
    }                                                                                                  \
    bool PZFrameGenerator::Add##Name(int id, bool* added)                                              \
    {                                                                                                  \
        return AddOnce(member, id, added) || AllocFailed("PZFrameGenerator::Add" #Name "()");          \
    }                                                                                                  \
    bool PZFrameGenerator::Remove##Name(int id) { return RemoveAll(member, id); }

#define PZ_PAIR_LIST_OPS(Name, member)                                                                 \
    bool PZFrameGenerator::Get##Name##s(PZIntPairArray& out) const { return CopyPairs(out, member); }  \
    bool PZFrameGenerator::Set##Name##s(const PZIntPairArray& ids)                                     \
    {                                                                                                  \
        return CopyPairs(member, ids) || AllocFailed("PZFrameGenerator::Set" #Name "s()");             \
    }                                                                                                  \
    bool PZFrameGenerator::Set##Name(const PZIntPair& id)                                              \
    {                                                                                                  \
        member.SetCount(0);                                                                            \
        if (id.first < 0)                                                                              \
            return true;                                                                               \
        if (!member.Resize(1, -1, true))                                                               \
            return AllocFailed("PZFrameGenerator::Set" #Name "()");                                    \
        member.Set(0, id);                                                                             \
        return true;                                                                                   \
    }                                                                                                  \
    bool PZFrameGenerator::Add##Name(const PZIntPair& id, bool* added)                                 \
    {                                                                                                  \
        return AddOnce(member, id, added) || AllocFailed("PZFrameGenerator::Add" #Name "()");          \
    }                                                                                                  \
    bool PZFrameGenerator::Remove##Name(const PZIntPair& id) { return RemoveAll(member, id); }

PZ_INT_LIST_OPS(StateID, m_stateIDs)
PZ_INT_LIST_OPS(FEMModelID, m_femModelIDs)
PZ_INT_LIST_OPS(VisibleSetID, m_visibleSetIDs)
PZ_INT_LIST_OPS(TransformationResultID, m_transformationResultIDs)
PZ_PAIR_LIST_OPS(VectorResultID, m_vectorResultIDs)
PZ_PAIR_LIST_OPS(ElementResultID, m_elementResultIDs)

#undef PZ_INT_LIST_OPS
#undef PZ_PAIR_LIST_OPS

// ---- set mode ----

void PZFrameGenerator::SetSetMode(int mode)
{
    // (mask, value) of the element flag byte per mode; an element is shown when
    // flags & mask == value.
    static const PZubyte kModes[3][2] = {{0, 0}, {kVisibleSetBit, kVisibleSetBit}, {kVisibleSetBit, 0}};
    if (mode < 0 || mode > 2)
        return;
    m_setFilterMask = kModes[mode][0];
    m_setFilterValue = kModes[mode][1];
}

int PZFrameGenerator::GetSetMode() const
{
    if (!(m_setFilterMask & kVisibleSetBit))
        return 0;
    return (m_setFilterValue & kVisibleSetBit) ? 1 : 2;
}

void PZFrameGenerator::CopySettings(const PZFrameGenerator& other)
{
    CopyInts(m_stateIDs, other.m_stateIDs);
    CopyInts(m_femModelIDs, other.m_femModelIDs);
    CopyInts(m_visibleSetIDs, other.m_visibleSetIDs);
    m_fringeResultID = other.m_fringeResultID;
    m_contourResultID = other.m_contourResultID;
    m_displacementResultID = other.m_displacementResultID;
    m_visibilityResultID = other.m_visibilityResultID;
    CopyPairs(m_vectorResultIDs, other.m_vectorResultIDs);
    CopyPairs(m_elementResultIDs, other.m_elementResultIDs);
    CopyInts(m_transformationResultIDs, other.m_transformationResultIDs);
    m_itemColorSource = other.m_itemColorSource;
    m_itemColorSourceID = other.m_itemColorSourceID;
    m_setFilterMask = other.m_setFilterMask;
    m_setFilterValue = other.m_setFilterValue;
    m_removeInnerSurfaces = other.m_removeInnerSurfaces;
    m_sameNormalPerFace = other.m_sameNormalPerFace;
}

// ---- property group ----

bool PZFrameGenerator::GetPropertyGroup(PZPropertyGroupAPI& group) const
{
    group.SetClassType(PZ_CT_FRAME_GENERATOR_SETTINGS);
    if (group.GetNumContexts() > 0)
        group.SetContext(0, m_frameSet ? m_frameSet->GetID() : -1);
    group.SetIntArray(PZ_PI_FG_STATE_IDS, &m_stateIDs);
    group.SetIntArray(PZ_PI_FG_FEM_MODEL_IDS, &m_femModelIDs);
    group.SetIntArray(PZ_PI_FG_VISIBLE_SET_IDS, &m_visibleSetIDs);
    group.SetInt(PZ_PI_FG_ITEM_COLOR_SOURCE, m_itemColorSource);
    group.SetInt(PZ_PI_FG_ITEM_COLOR_SOURCE_ID, m_itemColorSourceID);
    group.SetResultID(PZ_PR_FG_FRINGE_RESULT_ID, m_fringeResultID);
    group.SetResultID(PZ_PR_FG_CONTOUR_RESULT_ID, m_contourResultID);
    group.SetInt(PZ_PI_FG_DISPLACEMENT_RESULT_ID, m_displacementResultID);
    group.SetResultIDArray(PZ_PR_FG_VECTOR_RESULT_IDS, &m_vectorResultIDs);
    group.SetResultIDArray(PZ_PR_FG_ELEMENT_RESULT_IDS, &m_elementResultIDs);
    group.SetInt(PZ_PI_FG_VISIBILITY_RESULT_ID, m_visibilityResultID);
    group.SetIntArray(PZ_PI_FG_TRANSFORMATION_RESULT_IDS, &m_transformationResultIDs);
    group.SetInt(PZ_PI_FG_NUM_MODE_SHAPE_FRAMES, m_numModeShapeFrames);
    group.SetInt(PZ_PI_FG_NUM_INTERSTATE_FRAMES, m_numInterstateFrames);
    group.SetInt(PZ_PI_FG_SET_MODE, GetSetMode());
    group.SetBool(PZ_PB_FG_REMOVE_INNER_SURFACES, m_removeInnerSurfaces);
    group.SetBool(PZ_PB_FG_SAME_NORMAL_PER_FACE, m_sameNormalPerFace);
    group.SetBool(PZ_PB_FG_MODE_SHAPE_BOUNCE, m_modeShapeBounce);
    group.SetBool(PZ_PB_FG_MODE_SHAPE_ONLY_POSITIVE, m_modeShapeOnlyPositive);
    group.SetInt(PZ_PI_FG_MODE_SHAPE_INTERPOLATE_SCL, m_modeShapeScalarInterpolation);
    return true;
}

bool PZFrameGenerator::ApplyPropertyGroup(const PZPropertyGroupAPI& group)
{
    PZIntArray states, models, sets, transformations;
    PZIntPairArray vectors, elements;
    bool refused = false;
    int modeShapeFrames = m_numModeShapeFrames, interstateFrames = m_numInterstateFrames;
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* value = group.GetProperty(i);
        switch (value->GetID())
        {
        case PZ_PI_FG_STATE_IDS: states.AddGrow(value->GetInt()); break;
        case PZ_PI_FG_FEM_MODEL_IDS: models.AddGrow(value->GetInt()); break;
        case PZ_PI_FG_VISIBLE_SET_IDS: sets.AddGrow(value->GetInt()); break;
        case PZ_PI_FG_TRANSFORMATION_RESULT_IDS: transformations.AddGrow(value->GetInt()); break;
        case PZ_PR_FG_VECTOR_RESULT_IDS: vectors.AddGrow(value->GetResultID()); break;
        case PZ_PR_FG_ELEMENT_RESULT_IDS: elements.AddGrow(value->GetResultID()); break;
        case PZ_PI_FG_ITEM_COLOR_SOURCE: m_itemColorSource = value->GetInt(); break;
        case PZ_PI_FG_ITEM_COLOR_SOURCE_ID: m_itemColorSourceID = value->GetInt(); break;
        case PZ_PR_FG_FRINGE_RESULT_ID: m_fringeResultID = value->GetResultID(); break;
        case PZ_PR_FG_CONTOUR_RESULT_ID: m_contourResultID = value->GetResultID(); break;
        case PZ_PI_FG_DISPLACEMENT_RESULT_ID: m_displacementResultID = value->GetInt(); break;
        case PZ_PI_FG_VISIBILITY_RESULT_ID: m_visibilityResultID = value->GetInt(); break;
        // Frame counts come from files: one that no animation could hold is refused, so that
        // the next run does not try to allocate for it.
        case PZ_PI_FG_NUM_MODE_SHAPE_FRAMES:
        case PZ_PI_FG_NUM_INTERSTATE_FRAMES:
            if (!value->IsReadableAs(PZ_PT_INT) || value->GetInt() < 0 || value->GetInt() > PZGetMaxAnimationFrames())
                refused = true;
            else
                (value->GetID() == PZ_PI_FG_NUM_MODE_SHAPE_FRAMES ? modeShapeFrames : interstateFrames) =
                    value->GetInt();
            break;
        case PZ_PI_FG_SET_MODE: SetSetMode(value->GetInt()); break;
        case PZ_PB_FG_REMOVE_INNER_SURFACES: m_removeInnerSurfaces = value->GetBool() != 0; break;
        case PZ_PB_FG_SAME_NORMAL_PER_FACE: m_sameNormalPerFace = value->GetBool() != 0; break;
        case PZ_PB_FG_MODE_SHAPE_BOUNCE: m_modeShapeBounce = value->GetBool() != 0; break;
        case PZ_PB_FG_MODE_SHAPE_ONLY_POSITIVE: m_modeShapeOnlyPositive = value->GetBool() != 0; break;
        case PZ_PI_FG_MODE_SHAPE_INTERPOLATE_SCL: m_modeShapeScalarInterpolation = value->GetInt(); break;
        default: break;
        }
    }
    // The frames the settings would lead to: a run above the limit is refused here already,
    // with the state list and the frame counts kept.
    const int stateCount = states.GetCount() ? states.GetCount() : m_stateIDs.GetCount();
    if (CountFramesOfRun(stateCount, interstateFrames, modeShapeFrames) > PZGetMaxAnimationFrames())
    {
        PZInfoHandler::Send(m_frameSet ? m_frameSet->GetInfoHandler() : nullptr, PZInfoHandler::kWarning,
                            PZString::FromFormat("Frame generator settings: %d states with %d interstate frames are "
                                                 "more frames than an animation may hold; the current settings are kept.",
                                                 stateCount, interstateFrames));
        refused = true;
        states.SetCount(0);
    }
    else
    {
        m_numModeShapeFrames = modeShapeFrames;
        m_numInterstateFrames = interstateFrames;
    }
    // Lists replace the settings only when the group carries them.
    if (states.GetCount())
        SetStateIDs(states);
    if (models.GetCount())
        SetFEMModelIDs(models);
    if (sets.GetCount())
        SetVisibleSetIDs(sets);
    if (vectors.GetCount())
        SetVectorResultIDs(vectors);
    if (elements.GetCount())
        SetElementResultIDs(elements);
    if (transformations.GetCount())
        SetTransformationResultIDs(transformations);
    return !refused;
}

// ---- levels of detail ----

namespace
{
bool SameLevels(const PZPart& part, const PZDataFEMPart& data)
{
    if (part.GetNumLODParts() != data.GetNumLODs())
        return false;
    for (int i = 0; i < data.GetNumLODs(); ++i)
    {
        const PZPartLOD* level = part.GetLODPart(i);
        const PZDataFEMPartLOD* dataLevel = data.GetLOD(i);
        if (!level != !dataLevel)
            return false;
        if (level && (PZGetNodes(level->GetDisplayNodes()) != dataLevel->GetNodes() ||
                      level->GetPartIFS() != dataLevel->GetPartIFS()))
            return false;
    }
    return true;
}
} // namespace

bool PZFrameGenerator::UpdateLODParts(PZPart& part, float creaseAngle)
{
    const PZDataFEMPart* data = part.GetDataPart();
    if (!data)
        return true;
    if (data->GetNumLODs() == 0)
    {
        part.DeleteLODParts();
        return true;
    }
    if (SameLevels(part, *data))
        return true;
    part.DeleteLODParts();
    for (int i = 0; i < data->GetNumLODs(); ++i)
    {
        const PZDataFEMPartLOD* dataLevel = data->GetLOD(i);
        if (!dataLevel)
        {
            if (!part.AddLODPart(nullptr))
                return false;
            continue;
        }
        auto* level = new (std::nothrow) PZPartLOD;
        auto* nodes = new (std::nothrow) PZDisplayNodes;
        if (!level || !nodes)
        {
            delete level;
            delete nodes;
            PZAllocError(PZString("PZFrameGenerator::UpdateLODParts()"), __FILE_NAME__, __LINE__);
            return AllocFailed("PZFrameGenerator::UpdateLODParts()");
        }
        nodes->SetNodes(dataLevel->GetNodes());
        if (PZPartIFS* ifs = dataLevel->GetPartIFS())
            ifs->ComputeNormals(nodes, m_sameNormalPerFace, nullptr, creaseAngle);
        level->SetPartIFS(dataLevel->GetPartIFS());
        level->SetDisplayNodes(nodes);
        level->SetSwitchDistance(dataLevel->GetSwitchValue());
        if (!part.AddLODPart(level))
        {
            delete level;
            return false;
        }
    }
    Debug("Part %4d: %d LOD Parts updated.", part.GetPartKey().partID, part.GetNumLODParts());
    return true;
}
