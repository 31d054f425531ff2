#include "API/pzfx/PZOPZFxStateInfoBlock.h"

#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"

#include <new>

namespace {

const char* const kRefTypeNames[] = {"Time", "Frequency", "LoadCase", "Other"};

} // namespace

PZString PZFxRefTypeName(int type)
{
    return PZString(type >= 0 && type < 4 ? kRefTypeNames[type] : "Unknown");
}

int PZFxRefTypeFromText(const PZString& text)
{
    const PZString upper = text.ToUpper();
    for (int type = 0; type < 3; ++type)
        if (upper == ~PZString(kRefTypeNames[type]).ToUpper())
            return type;
    return 3;
}

PZFxStateInfoBlock::PZFxStateInfoBlock(PZFxDatabase* database, int id) : PZFxBlock(database, id)
{
    SetClassName("PZFxStateInfo");
    m_type = PZFX_BLOCK_STATE_INFO;
}

PZFxStateInfoBlock::~PZFxStateInfoBlock() = default;

PZFxStateDefinition* PZFxStateInfoBlock::GetState(int index) const
{
    return PZFxRecordAt(m_states, index);
}

PZFxStateDefinition* PZFxStateInfoBlock::FindState(int stateID) const
{
    return PZFxFindRecord(m_states, &PZFxStateDefinition::ID, stateID);
}

bool PZFxStateInfoBlock::AddState(PZFxStateDefinition* state)
{
    return AddOwnedRecord(PZ_LOCATION, m_states, state, "No state definition");
}

bool PZFxStateInfoBlock::ReadBlock()
{
    if (m_loaded)
        return true;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = StartRead(document, true, true);
    if (!root)
        return false;
    for (const PZXmlElement* element = root->FirstChildElement("State"); element;
         element = element->NextSiblingElement("State"))
    {
        auto state = std::unique_ptr<PZFxStateDefinition>(new (std::nothrow) PZFxStateDefinition);
        if (!state)
            return SetAllocationError(PZ_LOCATION);
        state->ID = element->GetAttributeInt("ID", -1);
        state->Name = element->GetAttributeString("Name", PZString(""));
        if (!ReadFloatAttribute(element, "RefValue", FLT_MAX, state->RefValue))
            return false;
        state->RefType = PZFxRefTypeFromText(element->GetAttributeString("RefType", PZString("")));
        state->ParentID = element->GetAttributeInt("ParentID", -1);
        state->Group = element->GetAttributeBool("Group", false);
        if (const PZXmlElement* info = element->FirstChildElement("PZFxExportInfo"))
        {
            state->PolygonModel = info->GetAttributeBool("PolygonModel", true);
            state->VisiblePartsOnly = info->GetAttributeBool("VisiblePartsOnly", false);
            state->FirstOrderNodesOnly = info->GetAttributeBool("FirstOrderNodesOnly", false);
            const PZXmlElement* sets = info->FirstChildElement("VisibleSetIDs");
            const PZXmlElement* flags = info->FirstChildElement("PartFlags");
            if ((sets && !sets->ReadIntArray(state->VisibleSetIDs)) || (flags && !flags->ReadIntArray(state->PartFlags)))
                return SetAllocationError(PZ_LOCATION);
        }
        if (!AddState(state.get()))
            return false;
        state.release();
    }
    m_loaded = true;
    return true;
}

bool PZFxStateInfoBlock::WriteBlock()
{
    PZFxXmlDocument document(true);
    PZXmlElement* root = StartWrite(document);
    if (!root)
        return false;
    for (const auto& state : m_states)
    {
        PZXmlElement* element = root->AddElement("State");
        if (!element)
            return SetAllocationError(PZ_LOCATION);
        element->SetAttributeInt("ID", state->ID);
        element->SetAttributeString("Name", state->Name);
        element->SetAttributeFloat("RefValue", state->RefValue);
        element->SetAttributeString("RefType", PZFxRefTypeName(state->RefType));
        element->SetAttributeInt("ParentID", state->ParentID);
        element->SetAttributeBool("Group", state->Group);
        PZXmlElement* info = element->AddElement("PZFxExportInfo");
        if (!info)
            return SetAllocationError(PZ_LOCATION);
        info->SetAttributeBool("PolygonModel", state->PolygonModel);
        info->SetAttributeBool("VisiblePartsOnly", state->VisiblePartsOnly);
        info->SetAttributeBool("FirstOrderNodesOnly", state->FirstOrderNodesOnly);
        if (!info->AddIntArray("VisibleSetIDs", state->VisibleSetIDs) || !info->AddIntArray("PartFlags", state->PartFlags))
            return SetAllocationError(PZ_LOCATION);
    }
    return FinishWrite(document);
}

void PZFxStateInfoBlock::FreeBlock()
{
    m_states.clear();
    m_loaded = false;
}
