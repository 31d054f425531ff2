#include "API/pzfx/PZOPZFxPrecomputedItemBlock.h"

#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"

#include <climits>
#include <iterator>
#include <new>

namespace {

const char* const kItemTypeNames[] = {"Cutplane", "IsoSurface", "CutSurface", "ParticleTrace"};
constexpr int kCutPlane = 0;
constexpr int kParticleTrace = 3;

// An attribute written only when it names a block.
void SetIfSet(PZXmlElement* element, const char* name, int value)
{
    if (value >= 0)
        element->SetAttributeInt(name, value);
}

} // namespace

PZString PZFxItemTypeName(int type)
{
    return PZString(type >= 0 && type < int(std::size(kItemTypeNames)) ? kItemTypeNames[type] : "Unknown");
}

int PZFxItemTypeFromText(const PZString& text)
{
    const PZString upper = text.ToUpper();
    for (int type = 0; type < int(std::size(kItemTypeNames)); ++type)
        if (upper == ~PZString(kItemTypeNames[type]).ToUpper())
            return type;
    return 4;
}

PZFxPrecomputedItemBlock::PZFxPrecomputedItemBlock(PZFxDatabase* database, int id) : PZFxBlock(database, id)
{
    SetClassName("PZFxPrecomputed");
    m_type = PZFX_BLOCK_PRECOMPUTED_ITEM;
}

PZFxPrecomputedItemBlock::~PZFxPrecomputedItemBlock() = default;

PZFxPrecomputedItemState* PZFxPrecomputedItemBlock::GetState(int index) const
{
    return PZFxRecordAt(m_states, index);
}

PZFxPrecomputedItemState* PZFxPrecomputedItemBlock::FindState(int stateID) const
{
    if (m_states.size() == 1 && m_states[0]->ID == -1)
        return m_states[0].get();
    return PZFxFindRecord(m_states, &PZFxPrecomputedItemState::ID, stateID);
}

bool PZFxPrecomputedItemBlock::AddState(PZFxPrecomputedItemState* state)
{
    return AddOwnedRecord(PZ_LOCATION, m_states, state, "No state");
}

bool PZFxPrecomputedItemBlock::ReadBlock()
{
    if (m_loaded)
        return true;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = StartRead(document, true, true);
    if (!root)
        return false;
    m_itemType = PZFxItemTypeFromText(root->GetAttributeString("ItemType", PZString("")));
    m_itemID = root->GetAttributeInt("ItemID", -1);
    m_caseID = root->GetAttributeInt("CaseID", -1);
    try
    {
        for (const PZXmlElement* element = root->FirstChildElement("State"); element;
             element = element->NextSiblingElement("State"))
        {
            auto state = std::make_unique<PZFxPrecomputedItemState>();
            state->ID = element->GetAttributeInt("ID", -1);
            const PZXmlElement* trace = element->FirstChildElement("ParticleTrace");
            if (m_itemType == kParticleTrace && trace)
            {
                state->PositionNodeBlockID = trace->GetAttributeInt("PositionNodeBlockID", -1);
                state->TimeResultBlockID = trace->GetAttributeInt("TimeResultBlockID", -1);
                state->TraceScalarResultBlockID = trace->GetAttributeInt("ScalarResultBlockID", -1);
                state->TraceVectorResultBlockID = trace->GetAttributeInt("VectorResultBlockID", -1);
            }
            for (const PZXmlElement* partElement = element->FirstChildElement("Part"); partElement;
                 partElement = partElement->NextSiblingElement("Part"))
            {
                auto part = std::make_unique<PZFxPrecomputedItemPart>();
                part->IFSBlockID = partElement->GetAttributeInt("IFSBlockID", -1);
                part->NodeBlockID = partElement->GetAttributeInt("NodeBlockID", -1);
                part->FringesResultBlockID = partElement->GetAttributeInt("FringesResultBlockID", -1);
                part->FringesResultMapping = PZFxMappingFromText(partElement->GetAttributeString("FringesResultMapping", PZString("Node")));
                part->ContourLinesResultBlockID = partElement->GetAttributeInt("ContourLinesResultBlockID", -1);
                part->VectorResultBlockID = partElement->GetAttributeInt("VectorResultBlockID", -1);
                state->parts.push_back(std::move(part));
            }
            const PZXmlElement* grid = element->FirstChildElement("Grid");
            if (m_itemType == kCutPlane && grid)
            {
                state->GridNodeBlockID = grid->GetAttributeInt("NodeBlockID", -1);
                state->NumI = grid->GetAttributeInt("NumI", -1);
                state->NumJ = grid->GetAttributeInt("NumJ", -1);
                state->ComputedResultBlockID = grid->GetAttributeInt("ComputedResultBlockID", -1);
                state->GridScalarResultBlockID = grid->GetAttributeInt("ScalarResultBlockID", -1);
                state->GridVectorResultBlockID = grid->GetAttributeInt("VectorResultBlockID", -1);
                // Readers size the grid's arrays by these.
                if (state->NumI < 0 || state->NumJ < 0 || (long long)state->NumI * state->NumJ > INT_MAX)
                    return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
                                    "Invalid grid of %d x %d points in state %d (precomputed item block %d)", state->NumI,
                                    state->NumJ, state->ID, m_id);
            }
            m_states.push_back(std::move(state));
        }
    }
    catch (const std::bad_alloc&)
    {
        return SetAllocationError(PZ_LOCATION);
    }
    m_loaded = true;
    return true;
}

bool PZFxPrecomputedItemBlock::WriteBlock()
{
    PZFxXmlDocument document(true);
    PZXmlElement* root = StartWrite(document);
    if (!root)
        return false;
    root->SetAttributeString("ItemType", PZFxItemTypeName(m_itemType));
    root->SetAttributeInt("ItemID", m_itemID);
    root->SetAttributeInt("CaseID", m_caseID);
    for (const auto& state : m_states)
    {
        PZXmlElement* element = root->AddElement("State");
        if (!element)
            return SetAllocationError(PZ_LOCATION);
        element->SetAttributeInt("ID", state->ID);
        if (m_itemType == kParticleTrace)
        {
            PZXmlElement* trace = element->AddElement("ParticleTrace");
            if (!trace)
                return SetAllocationError(PZ_LOCATION);
            SetIfSet(trace, "PositionNodeBlockID", state->PositionNodeBlockID);
            SetIfSet(trace, "TimeResultBlockID", state->TimeResultBlockID);
            SetIfSet(trace, "ScalarResultBlockID", state->TraceScalarResultBlockID);
            SetIfSet(trace, "VectorResultBlockID", state->TraceVectorResultBlockID);
        }
        for (const auto& part : state->parts)
        {
            PZXmlElement* partElement = element->AddElement("Part");
            if (!partElement)
                return SetAllocationError(PZ_LOCATION);
            partElement->SetAttributeInt("IFSBlockID", part->IFSBlockID);
            partElement->SetAttributeInt("NodeBlockID", part->NodeBlockID);
            partElement->SetAttributeInt("FringesResultBlockID", part->FringesResultBlockID);
            partElement->SetAttributeString("FringesResultMapping", PZFxMappingName(part->FringesResultMapping));
            partElement->SetAttributeInt("ContourLinesResultBlockID", part->ContourLinesResultBlockID);
            partElement->SetAttributeInt("VectorResultBlockID", part->VectorResultBlockID);
        }
        if (m_itemType == kCutPlane && state->GridNodeBlockID >= 0)
        {
            PZXmlElement* grid = element->AddElement("Grid");
            if (!grid)
                return SetAllocationError(PZ_LOCATION);
            grid->SetAttributeInt("NodeBlockID", state->GridNodeBlockID);
            grid->SetAttributeInt("NumI", state->NumI);
            grid->SetAttributeInt("NumJ", state->NumJ);
            grid->SetAttributeInt("ComputedResultBlockID", state->ComputedResultBlockID);
            grid->SetAttributeInt("ScalarResultBlockID", state->GridScalarResultBlockID);
            grid->SetAttributeInt("VectorResultBlockID", state->GridVectorResultBlockID);
        }
    }
    return FinishWrite(document);
}

void PZFxPrecomputedItemBlock::FreeBlock()
{
    m_states.clear();
    m_loaded = false;
}
