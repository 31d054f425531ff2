#include "API/files/PZOAPIProperties.h"

#include "API/core/PZOError.h"
#include "API/core/PZOUtils.h"

#include <cstring>
#include <new>

namespace
{
// One registered row: the ID and the three texts. The type follows from the name.
struct PZCatalogueRow
{
    int id;
    const char* name;
    const char* defaultValue;
    const char* description;
};

#include "API/files/PZOPropertyCatalogueData.inc"

constexpr int kNumClassTypes = static_cast<int>(sizeof kClassTypeTable / sizeof kClassTypeTable[0]);
constexpr int kNumRows = static_cast<int>(sizeof kCatalogueRows / sizeof kCatalogueRows[0]);
static_assert(kNumClassTypes == 27, "the class-type table has 27 records");
static_assert(kNumRows == 599, "the catalogue has 599 entries");

// Value type code in a constant name (its second word) -> value type.
struct TypeCode
{
    const char* code;
    int type;
};
constexpr TypeCode kTypeCodes[] = {
    {"PI", PZ_PT_INT},     {"PF", PZ_PT_FLOAT},     {"PB", PZ_PT_BOOL},
    {"PS", PZ_PT_STRING},  {"PV", PZ_PT_VECTOR},    {"PM", PZ_PT_MATRIX},
    {"PR", PZ_PT_RESULT_ID}, {"PC", PZ_PT_COLOR},   {"PT", PZ_PT_COLOR_RGBA},
    {"PA", PZ_PT_PART_ITEM}, {"PP", PZ_PT_POINTER}, {"PN", PZ_PT_POINTER},
    {"PG", PZ_PT_POINTER},
};

// Documentation names by type code 0 to 12.
constexpr const char* kTypeNames[] = {
    "N/A",    "Int",   "Float",    "Bool",     "Vector",   "Matrix",  "String",
    "Color",  "ResultID", "Pointer", "Raw data", "Color", "PartItem",
};

int TypeFromName(const PZString& name)
{
    PZString words(name);
    words.GetFirstToken('_');
    const PZString code = words.GetNextToken('_');
    if (code.IsNull())
        return PZ_PT_UNDEFINED;
    for (const TypeCode& entry : kTypeCodes)
    {
        if (code == entry.code)
            return entry.type;
    }
    return PZ_PT_UNDEFINED;
}

// Built on first use, which the static reference below makes happen before main.
PZAPIProperties& Catalogue()
{
    static PZAPIProperties catalogue;
    return catalogue;
}
[[maybe_unused]] const PZAPIProperties& g_catalogueAtStartup = Catalogue();
}   // namespace

// ---------------------------------------------------------------------------------------------
// PZAPIProperties

PZAPIProperties::PZAPIProperties()
{
    SetClassName("PZAPIProperties");
    CreateProperties();
    InitPropertyTypes();
}

PZAPIProperties::~PZAPIProperties()
{
    for (int i = 0; i < m_properties.GetCount(); i++)
    {
        delete m_properties.GetAt(i);
        m_properties.SetAtGrow(i, nullptr);
    }
    m_properties.SetSize(0, -1);
}

void PZAPIProperties::CreateProperties()
{
    for (const PZCatalogueRow& row : kCatalogueRows)
    {
        PZAPIPropertyInfo info;
        info.id = row.id;
        info.type = PZ_PT_UNDEFINED;
        info.name = row.name;
        info.defaultValue = row.defaultValue;
        info.description = row.description;
        AddProperty(info);
    }
}

void PZAPIProperties::AddProperty(PZAPIPropertyInfo info)
{
    PZAPIPropertyInfo* entry = new (std::nothrow) PZAPIPropertyInfo(info);
    if (!entry)
    {
        PZ_ALLOC_ERROR();
        return;
    }
    if (m_properties.Add(entry) < 0)
        delete entry;
}

void PZAPIProperties::InitPropertyTypes()
{
    for (int i = 0; i < m_properties.GetCount(); i++)
    {
        PZAPIPropertyInfo* entry = m_properties.GetAt(i);
        entry->type = TypeFromName(entry->name);
        entry->nameHash = PZHashString(entry->name);
    }
}

int PZAPIProperties::GetNumProperties() const
{
    return m_properties.GetCount();
}

PZString PZAPIProperties::GetPropertyName(int id) const
{
    for (int i = 0; i < m_properties.GetCount(); i++)
    {
        const PZAPIPropertyInfo* entry = m_properties.GetAt(i);
        if (entry->id == id)
            return entry->name;
    }
    return PZString("");
}

const PZAPIPropertyInfo* PZAPIProperties::FindProperty(const PZString& name) const
{
    const PZuint hash = PZHashString(name);
    for (int i = 0; i < m_properties.GetCount(); i++)
    {
        const PZAPIPropertyInfo* entry = m_properties.GetAt(i);
        // The hash picks the candidate; the name itself decides, so a text that merely
        // shares a hash with a catalogue name finds nothing.
        if (entry->nameHash == hash && entry->name.Compare(name) == 0)
            return entry;
    }
    return nullptr;
}

PZString PZAPIProperties::GetTypeName(int type)
{
    if (type < PZ_PT_INT || type > PZ_PT_PART_ITEM)
        return PZString("N/A");
    return PZString(kTypeNames[type]);
}

// ---------------------------------------------------------------------------------------------
// Free lookups

const PZAPIProperties* PZGetAPIProperties()
{
    return &Catalogue();
}

PZString PZGetPropertyConstantName(int id)
{
    const PZString name = Catalogue().GetPropertyName(id);
    return name.IsEmpty() ? PZString("N/A") : name;
}

PZString PZGetClassTypeName(int classType)
{
    for (const PZAPIClassTypeInfo& record : kClassTypeTable)
    {
        if (record.classType == classType)
            return PZString(record.name);
    }
    return PZString("N/A");
}

int PZGetNumClassContexts(int classType)
{
    // Class types 100 to 128 by their number of context IDs; 106 has none.
    static constexpr int kContexts[] = {
        1, 1, 1, 1, 2, 1, -1, 1, 3, 3,   // 100-109
        4, 5, 2, 2, 1, 2, 2, 2, 2, 4,    // 110-119
        1, 2, 2, 3, 3, 2, 3, 1, 1,       // 120-128
    };
    if (classType < PZ_CT_VIEW_CASE || classType > PZ_CT_LIGHTING)
        return -1;
    return kContexts[classType - PZ_CT_VIEW_CASE];
}

bool PZIsCustomPropertyID(int id)
{
    return (id >= 15900 && id <= 16000) || id >= 50000;
}

int PZGetNumClassTypeInfos()
{
    return kNumClassTypes;
}

const PZAPIClassTypeInfo& PZGetClassTypeInfo(int index)
{
    return kClassTypeTable[index];
}

// ---------------------------------------------------------------------------------------------
// PZPropertyGroupAPI

PZPropertyGroupAPI::PZPropertyGroupAPI() : PZPropertyGroup(-1, -1)
{
    PZPropertyGroup::SetClassType(-1);
}

PZPropertyGroupAPI::~PZPropertyGroupAPI() = default;

bool PZPropertyGroupAPI::SetClassType(int classType)
{
    PZPropertyGroup::SetClassType(classType);
    const int count = PZGetNumClassContexts(classType);
    if (count < 0)
    {
        m_contexts.Free();
        return true;
    }
    if (!m_contexts.Alloc(count, -1, true))
        return false;
    for (int i = 0; i < count; i++)
        m_contexts[i] = PZ_CONTEXT_UNSET;
    return true;
}

bool PZPropertyGroupAPI::SetNumContexts(int count)
{
    return m_contexts.Alloc(count, -1, true);
}

bool PZPropertyGroupAPI::SetContextList(const PZIntArray& contexts)
{
    m_contexts = contexts;
    return m_contexts.GetCount() == contexts.GetCount();
}

bool PZPropertyGroupAPI::IsContextValid() const
{
    const int classType = GetClassType();
    if (classType < 500 && GetNumContexts() != PZGetNumClassContexts(classType))
        return false;
    for (int i = 0; i < GetNumContexts(); i++)
    {
        if (m_contexts[i] == PZ_CONTEXT_UNSET)
            return false;
    }
    return true;
}

bool PZPropertyGroupAPI::AddGroup(PZPropertyGroupAPI* group)
{
    if (!group)
        return false;
    if (group->GetGroupID() < 0)
        group->SetGroupID(GetNextFreeGroupID());
    return PZPropertyGroup::AddGroup(group);
}

PZPropertyGroupAPI* PZPropertyGroupAPI::AddCreateGroup(int groupID, int classType)
{
    PZPropertyGroupAPI* group = new (std::nothrow) PZPropertyGroupAPI();
    if (!group)
    {
        PZ_ALLOC_ERROR();
        return nullptr;
    }
    group->SetGroupID(groupID);
    group->PZPropertyGroup::SetClassType(classType);
    if (!AddGroup(group))
    {
        delete group;
        return nullptr;
    }
    return group;
}

PZPropertyGroupAPI* PZPropertyGroupAPI::GetGroup(int index)
{
    // A copied group's sub-groups are plain groups; they are no API groups and say so.
    return dynamic_cast<PZPropertyGroupAPI*>(PZPropertyGroup::GetGroup(index));
}

PZPropertyGroupAPI* PZPropertyGroupAPI::FindGroup(int groupID, int classType)
{
    return dynamic_cast<PZPropertyGroupAPI*>(PZPropertyGroup::FindGroup(groupID, classType));
}

const PZPropertyGroupAPI* PZPropertyGroupAPI::GetGroup(int index) const
{
    return dynamic_cast<const PZPropertyGroupAPI*>(PZPropertyGroup::GetGroup(index));
}

const PZPropertyGroupAPI* PZPropertyGroupAPI::FindGroup(int groupID, int classType) const
{
    return dynamic_cast<const PZPropertyGroupAPI*>(PZPropertyGroup::FindGroup(groupID, classType));
}

bool PZPropertyGroupAPI::Copy(const PZPropertyGroupAPI& other)
{
    if (this == &other)
        return true;
    m_contexts = other.m_contexts;
    return PZPropertyGroup::Copy(other);
}
