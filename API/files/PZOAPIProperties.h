// The property catalogue and the API property group.
//
// The catalogue (PZAPIProperties, one static object reached through PZGetAPIProperties) is the
// register of every property that the library's settings objects exchange: for each of its
// 599 entries the property ID, the constant name, the value type, a default text and a
// description, and for each of its 27 class types the class constant, abbreviation, context
// meaning and description. It turns IDs into names for the XML form and the block dumps, names
// back into IDs and types for the XML reader, and feeds the documentation page. It is built
// before main runs and is read-only afterwards.
//
// PZPropertyGroupAPI is the property group that settings objects fill and apply: a class type
// from the catalogue plus the list of context IDs (view, frame set, result, part ...) saying
// which object the values belong to.
//
// Cost at scale: every lookup is a linear scan over at most 599 entries; the name lookup hashes
// the query once, compares one 32-bit number per entry and the name itself only on a hash hit.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"

// One catalogue entry.
struct PZAPIPropertyInfo
{
    int id = 0;
    int type = PZ_PT_UNDEFINED;   // from the second word of the name
    PZString name;                // PZ_, type code, _, class abbreviation, _, own words
    PZString defaultValue;        // documentation only; nothing parses it
    PZString description;         // may hold "<br>"
    PZuint nameHash = 0;          // PZHashString of name
};

// One record of the class-type table.
struct PZAPIClassTypeInfo
{
    int classType;
    char name[41];            // the class constant
    char abbreviation[41];    // the third word of its properties' names
    char contextText[401];    // one item per context index, separated by "<br>"
    char description[501];
};

using PZAPIPropertyInfoArray = PZOArray<PZAPIPropertyInfo*, PZAPIPropertyInfo*>;

class PZAPIProperties : public PZObject
{
public:
    PZAPIProperties();
    ~PZAPIProperties() override;
    PZAPIProperties(const PZAPIProperties&) = delete;
    PZAPIProperties& operator=(const PZAPIProperties&) = delete;

    int GetNumProperties() const;
    // Entries in registration order: by class in the class-type table's order, then in the
    // row order of each class (which is not ID order).
    const PZAPIPropertyInfoArray& GetPropertyArray() const { return m_properties; }

    // The constant name of the entry with that ID, or an empty text.
    PZString GetPropertyName(int id) const;
    // The entry with that constant name (case-sensitive), or null.
    const PZAPIPropertyInfo* FindProperty(const PZString& name) const;
    // The documentation name of a value type code; "N/A" outside 1 to 12.
    static PZString GetTypeName(int type);

    // Used only while the catalogue is built.
    void CreateProperties();
    void AddProperty(PZAPIPropertyInfo info);
    void InitPropertyTypes();

private:
    PZAPIPropertyInfoArray m_properties;
};

// The program's catalogue.
const PZAPIProperties* PZGetAPIProperties();
// The constant name of the entry with that ID, or "N/A".
PZString PZGetPropertyConstantName(int id);
// The class constant of a class type, or "N/A" (also for 100 and 106, which have no record).
PZString PZGetClassTypeName(int classType);
// The number of context IDs a group of that class type carries (1 to 5), or -1.
int PZGetNumClassContexts(int classType);
// True for the IDs that need no catalogue entry: 15900 to 16000 and 50000 up.
bool PZIsCustomPropertyID(int id);
// The class-type table in its order (27 records).
int PZGetNumClassTypeInfos();
const PZAPIClassTypeInfo& PZGetClassTypeInfo(int index);

// A context entry that has not been set.
constexpr int PZ_CONTEXT_UNSET = 2147483646;

class PZPropertyGroupAPI : public PZPropertyGroup
{
public:
    PZPropertyGroupAPI();
    ~PZPropertyGroupAPI() override;

    // Sets the class type and sizes the context list for it, every entry unset; a class type
    // without a context count frees the list. False only when the list cannot be allocated.
    bool SetClassType(int classType);
    int GetClassType() const { return PZPropertyGroup::GetClassType(); }

    bool SetNumContexts(int count);   // allocates without filling
    void SetContext(int index, int value) { m_contexts[index] = value; }
    int GetContext(int index) const { return m_contexts[index]; }
    int GetNumContexts() const { return m_contexts.GetCount(); }
    const PZIntArray& GetContextList() const { return m_contexts; }
    bool SetContextList(const PZIntArray& contexts);
    bool IsContextValid() const;

    // Sub-groups: a group without an ID (below 0) receives the next free group ID.
    bool AddGroup(PZPropertyGroupAPI* group);
    // A new sub-group; its context list stays empty until SetClassType or SetNumContexts.
    PZPropertyGroupAPI* AddCreateGroup(int groupID, int classType);
    // The sub-group as an API group; null for a plain sub-group (as a copy makes them).
    PZPropertyGroupAPI* GetGroup(int index);
    const PZPropertyGroupAPI* GetGroup(int index) const;
    PZPropertyGroupAPI* FindGroup(int groupID, int classType);
    const PZPropertyGroupAPI* FindGroup(int groupID, int classType) const;

    using PZPropertyGroup::Copy;
    // Copies the context list, then the plain group (sub-groups come out as plain groups).
    virtual bool Copy(const PZPropertyGroupAPI& other);

private:
    PZIntArray m_contexts;
};
