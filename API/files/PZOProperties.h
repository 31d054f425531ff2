// Typed property values and property groups: the settings language of the library.
//
// Every setting of a library object travels as a PZPropertyValue: a numeric property ID with
// one typed value kept as raw bytes. A PZPropertyGroup is a reference-counted bag of values in
// insertion order plus reference-counted sub-groups, tagged with a class type and a group ID.
// Settings objects fill groups with their current values and apply groups to change them; the
// binary and XML stores keep groups as they are. The text form of a value (GetAsString) is the
// form written to XML, and SetFromString reads it back.
//
// Cost at scale: groups hold tens of values and a few sub-groups. Every lookup is a linear
// scan in insertion order, and a value's bytes grow but never shrink, so a value that held a
// matrix keeps its 64 bytes. A deep copy (Copy) allocates one object per value and sub-group.
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOVector.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOColor.h"
#include "API/core/PZOValueTypes.h"

// Value type codes. The codes are stored in files; never renumber them.
enum PZPropertyType
{
    PZ_PT_UNDEFINED = 0,
    PZ_PT_INT = 1,
    PZ_PT_FLOAT = 2,
    PZ_PT_BOOL = 3,
    PZ_PT_VECTOR = 4,
    PZ_PT_MATRIX = 5,
    PZ_PT_STRING = 6,
    PZ_PT_COLOR = 7,
    PZ_PT_RESULT_ID = 8,
    PZ_PT_POINTER = 9,
    PZ_PT_RAW = 10,
    PZ_PT_COLOR_RGBA = 11,
    PZ_PT_PART_ITEM = 12,
};

// The shortest text that reads back to exactly the same number ("C" locale), as written to
// XML; FLT_MAX and DBL_MAX come out as numbers too.
PZString PZFloatToText(float value);
PZString PZDoubleToText(double value);

// The text form of a pointer value: a pointer never leaves the process, so its text is the
// text of an undefined value, and reading that text as a pointer gives a value holding none.
constexpr const char* PZ_PROPERTY_UNDEFINED_TEXT = "Undefined";

class PZPropertyValue
{
public:
    explicit PZPropertyValue(int id = -1);
    PZPropertyValue(const PZPropertyValue& other);
    PZPropertyValue& operator=(const PZPropertyValue& other);
    virtual ~PZPropertyValue();

    // Equal when ID, type, byte count and every byte agree (floats bit for bit, pointers by
    // address).
    bool operator==(const PZPropertyValue& other) const;
    bool operator!=(const PZPropertyValue& other) const { return !(*this == other); }

    void SetID(int id) { m_id = id; }
    int GetID() const { return m_id; }
    bool HasID(int id) const { return m_id == id; }
    int GetType() const { return m_type; }

    // Each setter releases a held pointer, writes the value's bytes at the start of the byte
    // store and sets the type; the store grows but never shrinks. False (type 0) only when the
    // store cannot grow.
    bool SetInt(int value);
    bool SetFloat(float value);
    bool SetBool(PZubyte value);
    bool SetVector(const PZVector& value);
    bool SetMatrix(const PZMatrix4& value);
    bool SetResultID(const PZIntPair& value);
    bool SetString(const PZString& value);
    bool SetColor(const PZColorByte& value);
    bool SetColorRGBA(const PZColorRGBA& value);
    bool SetPointer(PZRefCountClass* value);   // takes one reference; null holds nothing
    bool SetPartItem(const PZPartItemKey& value);

    // The getters read the leading bytes as the asked type whatever the stored type. A value
    // with fewer bytes than the type needs gives the type's zero value (IsReadableAs tells).
    int GetInt() const;
    float GetFloat() const;
    PZubyte GetBool() const;
    PZVector GetVector() const;
    PZMatrix4 GetMatrix() const;
    PZIntPair GetResultID() const;
    PZString GetString() const;                // empty when no bytes are stored
    PZColorByte GetColor() const;
    PZColorRGBA GetColorRGBA() const;
    PZRefCountClass* GetPointer() const;       // takes no reference
    PZPartItemKey GetPartItem() const;

    // True when the stored bytes are enough to read the value as that type.
    bool IsReadableAs(int type) const;

    // Stores the type code and the bytes as given. A pointer is never made from bytes: the
    // Pointer type stores a value that holds no object.
    bool SetData(const PZubyte* bytes, int count, int type);
    const PZubyte* GetData(int* count = nullptr) const;
    int GetDataSize() const;

    PZString GetAsString() const;
    bool SetFromString(const PZString& text, int type);

private:
    bool Store(const void* bytes, int count, int type);
    void ReleasePointer();
    bool ReadBytes(void* out, int count) const;
    template <typename T> T Read() const;

    int m_id;
    int m_type = PZ_PT_UNDEFINED;
    PZUbyteArray m_data;
};

class PZPropertyGroup;

using PZPropertyValueIPArray = PZTemplateIPArray_NRP<PZPropertyValue*>;
using PZPropertyGroupIPArray = PZTemplateIPArray_NP<PZPropertyGroup*, PZARC<PZPropertyGroup*>>;

class PZPropertyGroup : public PZRefCountClass
{
public:
    PZPropertyGroup(int groupID = -1, int classType = -1);
    ~PZPropertyGroup() override;
    PZPropertyGroup(const PZPropertyGroup&) = delete;
    PZPropertyGroup& operator=(const PZPropertyGroup&) = delete;

    // Deep copy: sub-groups come out as plain groups whatever their own class.
    virtual bool Copy(const PZPropertyGroup& other);

    void SetGroupID(int id) { m_groupID = id; }
    int GetGroupID() const { return m_groupID; }
    bool HasGroupID(int id) const { return m_groupID == id; }
    int GetID() const { return m_groupID; }   // the identifier the pointer lists search by
    void SetClassType(int classType) { m_classType = classType; }
    int GetClassType() const { return m_classType; }

    // --- sub-groups; a group ID or class type of -1 matches any ---
    int GetNumGroups() const;
    PZPropertyGroup* GetGroup(int index);
    const PZPropertyGroup* GetGroup(int index) const;
    bool AddGroup(PZPropertyGroup* group);   // takes a reference
    PZPropertyGroup* AddCreateGroup(int groupID, int classType);
    int FindGroupIndex(int groupID, int classType, int start = 0) const;
    PZPropertyGroup* FindGroup(int groupID, int classType);
    const PZPropertyGroup* FindGroup(int groupID, int classType) const;
    bool GetGroupsOfClassType(int classType, PZPropertyGroupIPArray& out) const;
    void RemoveGroup(int index);
    bool RemoveGroups(int groupID, int classType);
    void RemoveAllGroups();
    int GetNextFreeGroupID() const;

    // --- values ---
    int GetNumProperties() const;
    PZPropertyValue* GetProperty(int index);
    const PZPropertyValue* GetProperty(int index) const;
    int CountProperties(int id) const;
    PZPropertyValue* AddCreateProperty(int id, bool reuse);
    int FindPropertyIndex(int id, int start = 0) const;
    PZPropertyValue* FindProperty(int id);
    const PZPropertyValue* FindProperty(int id) const;
    void RemoveProperty(int index);
    bool RemoveProperties(int id);
    void RemoveAllProperties();

    bool SetInt(int id, int value, bool reuse = true);
    bool SetFloat(int id, float value, bool reuse = true);
    bool SetVector(int id, const PZVector& value, bool reuse = true);
    bool SetMatrix(int id, const PZMatrix4& value, bool reuse = true);
    bool SetBool(int id, bool value, bool reuse = true);
    bool SetResultID(int id, const PZIntPair& value, bool reuse = true);
    bool SetString(int id, const PZString& value, bool reuse = true);
    bool SetColor(int id, const PZColorByte& value, bool reuse = true);
    bool SetColor(int id, const PZColor& value, bool reuse = true);   // components x 255, truncated
    bool SetPointer(int id, PZRefCountClass* value, bool reuse = true);
    bool SetColorRGBA(int id, const PZColorRGBA& value, bool reuse = true);
    bool SetPartItem(int id, const PZPartItemKey& value, bool reuse = true);

    // One new value per element, appended after any values of that ID.
    bool SetIntArray(int id, const PZIntArray* values);
    bool SetStringArray(int id, const PZStringArray* values);
    bool SetResultIDArray(int id, const PZIntPairArray* values);

    // The first value of that ID read as the asked type; the default when there is none or
    // when it has too few bytes for the type.
    int GetInt(int id, int defaultValue) const;
    float GetFloat(int id, float defaultValue) const;
    PZVector GetVector(int id, const PZVector& defaultValue) const;
    PZMatrix4 GetMatrix(int id, const PZMatrix4& defaultValue) const;
    bool GetBool(int id, bool defaultValue) const;
    PZIntPair GetResultID(int id, const PZIntPair& defaultValue) const;
    PZString GetString(int id, const PZString& defaultValue) const;
    PZColorByte GetColor(int id, const PZColorByte& defaultValue) const;
    PZPartItemKey GetPartItem(int id, const PZPartItemKey& defaultValue) const;

    // Empties the array, then appends every value of that ID; false at the first value of
    // another type (what was appended stays).
    bool GetIntArray(int id, PZIntArray& out) const;
    bool GetResultIDArray(int id, PZIntPairArray& out) const;

private:
    template <typename T, typename Setter>
    bool SetTyped(int id, bool reuse, const T& value, Setter setter);

    int m_classType;
    int m_groupID;
    PZPropertyValueIPArray m_properties;
    PZPropertyGroupIPArray* m_groups;
};
