#include "API/pzfx/PZOPZFxResultBlock.h"

#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"

#include <new>

// =============================================================================================
// PZFxResultStates

bool PZFxResultStates::Add(PZFxResultState* state)
{
    if (!state)
        return false;
    try
    {
        m_states.emplace_back(state);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

PZFxResultState* PZFxResultStates::Get(int index) const
{
    return PZFxRecordAt(m_states, index);
}

PZFxResultState* PZFxResultStates::Find(int stateID) const
{
    return PZFxFindRecord(m_states, &PZFxResultState::stateID, stateID);
}

bool PZFxResultStates::Write(PZXmlElement* root) const
{
    for (const auto& state : m_states)
    {
        PZXmlElement* element = root->AddElement("State");
        if (!element)
            return false;
        element->SetAttributeInt("ID", state->stateID);
        if (state->valueBlockIDs.GetCount() > 0 && !element->AddIntArray("ResultValues", state->valueBlockIDs))
            return false;
    }
    return true;
}

bool PZFxResultStates::Read(const PZXmlElement* root)
{
    for (const PZXmlElement* element = root->FirstChildElement("State"); element;
         element = element->NextSiblingElement("State"))
    {
        auto state = std::unique_ptr<PZFxResultState>(new (std::nothrow) PZFxResultState);
        if (!state)
            return false;
        state->stateID = element->GetAttributeInt("ID", -1);
        const PZXmlElement* list = element->FirstChildElement("ResultValues");
        if ((list && !list->ReadIntArray(state->valueBlockIDs)) || !Add(state.get()))
            return false;
        state.release();
    }
    return true;
}

// =============================================================================================
// PZFxResultBlock

PZFxResultBlock::PZFxResultBlock(PZFxDatabase* database, int id) : PZFxBlock(database, id)
{
    SetClassName("PZFxResultBlock");
    m_type = PZFX_BLOCK_RESULTS;
}

PZFxResultBlock::~PZFxResultBlock() = default;

bool PZFxResultBlock::AddState(PZFxResultState* state)
{
    return m_states.Add(state) || SetAllocationError(PZ_LOCATION);
}

PZFxResultState* PZFxResultBlock::GetStateByID(int stateID) const
{
    if (m_states.GetCount() == 1 && m_states.Get(0)->stateID == -1)
        return m_states.Get(0);
    return m_states.Find(stateID);
}

bool PZFxResultBlock::ReadAttributes(const PZXmlElement* root)
{
    m_name = root->GetAttributeString("Name", PZString(""));
    m_description = root->GetAttributeString("Description", PZString(""));
    m_resultType = PZFxResultTypeFromText(root->GetAttributeString("ResultType", PZString("")));
    m_mapping = PZFxMappingFromText(root->GetAttributeString("ResultMapping", PZString("")));
    m_ids = PZIntPair(root->GetAttributeInt("ResultID", -1), root->GetAttributeInt("SectionID", -1));
    return ReadFloatAttribute(root, "DefaultScaleFactor", 1.0f, m_scaleFactor);
}

bool PZFxResultBlock::LoadMetaData()
{
    PZFxXmlDocument document(false);
    const PZXmlElement* root = GetRootElement(document);
    return root && ReadAttributes(root);
}

bool PZFxResultBlock::ReadBlock()
{
    if (m_loaded)
        return true;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = StartRead(document, false, true);
    if (!root || !ReadAttributes(root))
        return false;
    if (!m_states.Read(root))
        return SetAllocationError(PZ_LOCATION);
    m_loaded = true;
    return true;
}

bool PZFxResultBlock::WriteBlock()
{
    PZFxXmlDocument document(true);
    PZXmlElement* root = StartWrite(document);
    if (!root)
        return false;
    root->SetAttributeString("Name", m_name);
    root->SetAttributeString("Description", m_description);
    root->SetAttributeString("ResultType", PZFxResultTypeName(m_resultType));
    root->SetAttributeString("ResultMapping", PZFxMappingName(m_mapping));
    root->SetAttributeInt("ResultID", m_ids.first);
    root->SetAttributeInt("SectionID", m_ids.second);
    root->SetAttributeFloat("DefaultScaleFactor", m_scaleFactor);
    if (!m_states.Write(root))
        return SetAllocationError(PZ_LOCATION);
    return FinishWrite(document);
}

void PZFxResultBlock::FreeBlock()
{
    m_states.Clear();
    m_loaded = false;
}
