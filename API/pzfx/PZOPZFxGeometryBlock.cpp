#include "API/pzfx/PZOPZFxGeometryBlock.h"

#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"

#include <algorithm>
#include <climits>
#include <string>
#include <new>

PZFxGeometryBlock::PZFxGeometryBlock(PZFxDatabase* database, int id) : PZFxBlock(database, id)
{
    SetClassName("PZFxGeometryBlk");
    m_type = PZFX_BLOCK_GEOMETRY;
}

PZFxGeometryBlock::~PZFxGeometryBlock() = default;

bool PZFxGeometryBlock::SetNumStates(int n)
{
    m_states.clear();
    try
    {
        for (int i = 0; i < n; ++i)
            m_states.push_back(std::make_unique<PZFxGeometryState>());
    }
    catch (const std::bad_alloc&)
    {
        m_states.clear();
        return SetAllocationError(PZ_LOCATION);
    }
    return true;
}

bool PZFxGeometryBlock::AddState(PZFxGeometryState* state)
{
    return AddOwnedRecord(PZ_LOCATION, m_states, state, "No state entry");
}

PZFxGeometryState* PZFxGeometryBlock::GetState(int index) const
{
    return PZFxRecordAt(m_states, index);
}

PZFxGeometryState* PZFxGeometryBlock::GetStateByID(int stateID) const
{
    if (m_states.size() == 1)
        return m_states[0].get();
    return PZFxFindRecord(m_states, &PZFxGeometryState::stateID, stateID);
}

PZFxGeometryState* PZFxGeometryBlock::GetStateByAPIGeometryIDs(const PZIntArray& ids) const
{
    for (const auto& state : m_states)
        if (state->apiGeometryIDs == ids)
            return state.get();
    return nullptr;
}

PZFxGeometryState* PZFxGeometryBlock::GetStateByAPIGeometryID(int id) const
{
    for (const auto& state : m_states)
        if (state->apiGeometryIDs.Find(id) >= 0)
            return state.get();
    return nullptr;
}

int PZFxGeometryBlock::GetGeometryIDOfBlock(int blockType, int blockID) const
{
    for (const auto& state : m_states)
        for (const auto& part : state->parts)
            if (part->blockType == blockType && part->blockID == blockID)
                return state->geometryID;
    return -1;
}

int PZFxGeometryBlock::FindPart(int apiGeometryID, int partID, int* blockType) const
{
    for (const auto& state : m_states)
        for (const auto& part : state->parts)
            if (part->partID == partID && part->apiGeometryID == apiGeometryID)
            {
                if (blockType)
                    *blockType = part->blockType;
                return part->blockID;
            }
    return -1;
}

int PZFxGeometryBlock::GetNextGeometryID() const
{
    int largest = 0;
    for (const auto& state : m_states)
        largest = std::max(largest, state->geometryID);
    return largest == INT_MAX ? INT_MAX : largest + 1;
}

bool PZFxGeometryBlock::WriteBlock()
{
    PZFxXmlDocument document(true);
    PZXmlElement* root = StartWrite(document);
    if (!root)
        return false;
    root->SetAttributeString("Name", m_name);
    for (const auto& state : m_states)
    {
        PZXmlElement* element = root->AddElement("State");
        if (!element)
            return SetAllocationError(PZ_LOCATION);
        element->SetAttributeInt("ID", state->stateID);
        element->SetAttributeInt("GeometryID", state->geometryID);
        if (state->apiGeometryIDs.GetCount() > 0)
        {
            PZXmlElement* ids = element->AddElement("TrovikAPIGeometryIDs");
            if (!ids || !ids->WriteIntArray(state->apiGeometryIDs))
                return SetAllocationError(PZ_LOCATION);
        }
        for (const auto& part : state->parts)
        {
            PZXmlElement* partElement = element->AddElement(PZFxBlockTypeName(part->blockType));
            if (!partElement)
                return SetAllocationError(PZ_LOCATION);
            partElement->SetAttributeInt("BlockID", part->blockID);
            partElement->SetAttributeInt("PartID", part->partID);
            partElement->SetAttributeString("PartName", part->partName);
            partElement->SetAttributeInt("APIGeometryID", part->apiGeometryID);
        }
    }
    return FinishWrite(document);
}

bool PZFxGeometryBlock::ReadBlock()
{
    if (m_loaded)
        return true;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = StartRead(document);
    if (!root)
        return false;
    m_name = root->GetAttributeString("Name", PZString(""));
    try
    {
        for (const PZXmlElement* element = root->FirstChildElement("State"); element;
             element = element->NextSiblingElement("State"))
        {
            auto state = std::make_unique<PZFxGeometryState>();
            state->stateID = element->GetAttributeInt("ID", -1);
            state->geometryID = element->GetAttributeInt("GeometryID", 1);
            for (const PZXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            {
                if (std::string(child->Value()) == "TrovikAPIGeometryIDs")
                {
                    if (!child->ReadIntArray(state->apiGeometryIDs))
                        return SetAllocationError(PZ_LOCATION);
                    continue;
                }
                const int type = PZFxBlockTypeFromName(PZString(child->Value()));
                if (type != PZFX_BLOCK_ELEMENTS && type != PZFX_BLOCK_INDEXED_FACE_SET)
                    return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML,
                                    "Only Elements and Indexed face sets are allowed in geometry spec");
                auto part = std::make_unique<PZFxGeometryPart>();
                part->blockType = type;
                part->blockID = child->GetAttributeInt("BlockID", -1);
                part->partID = child->GetAttributeInt("PartID", -1);
                part->partName = child->GetAttributeString("PartName", PZString(""));
                part->apiGeometryID = child->GetAttributeInt("APIGeometryID", -1);
                state->parts.push_back(std::move(part));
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

void PZFxGeometryBlock::FreeBlock()
{
    m_states.clear();
    m_loaded = false;
}
