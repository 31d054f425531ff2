#include "API/files/PZOProperties.h"

#include "API/core/PZOError.h"
#include "API/core/PZOTrace.h"

#include <charconv>
#include <cstring>
#include <new>

// ---------------------------------------------------------------------------------------------
// Byte layouts of the stored values. Every value is packed field by field into a fixed layout
// with no padding left undefined, so two equal values have equal bytes and the bytes never
// carry memory of the process.

namespace
{
constexpr int kIntBytes = 4;
constexpr int kFloatBytes = 4;
constexpr int kBoolBytes = 1;
constexpr int kVectorBytes = 12;
constexpr int kMatrixBytes = 64;
constexpr int kColorBytes = 3;
constexpr int kResultIDBytes = 8;
constexpr int kPointerBytes = static_cast<int>(sizeof(PZRefCountClass*));
constexpr int kColorRGBABytes = 16;
constexpr int kPartItemBytes = 24;   // six fields: five ints and the sub-item byte, zero padded

static_assert(sizeof(PZMatrix4) == kMatrixBytes, "a matrix is 16 floats");

struct PackedPartItem
{
    PZint fields[5];   // part index, part ID, frame index, frame ID, item index
    PZubyte subItem;
    PZubyte padding[3];
};
static_assert(sizeof(PackedPartItem) == kPartItemBytes, "part item layout");

int MinimumBytes(int type)
{
    switch (type)
    {
    case PZ_PT_INT: return kIntBytes;
    case PZ_PT_FLOAT: return kFloatBytes;
    case PZ_PT_BOOL: return kBoolBytes;
    case PZ_PT_VECTOR: return kVectorBytes;
    case PZ_PT_MATRIX: return kMatrixBytes;
    case PZ_PT_STRING: return 0;
    case PZ_PT_COLOR: return kColorBytes;
    case PZ_PT_RESULT_ID: return kResultIDBytes;
    case PZ_PT_POINTER: return kPointerBytes;
    case PZ_PT_RAW: return 0;
    case PZ_PT_COLOR_RGBA: return kColorRGBABytes;
    case PZ_PT_PART_ITEM: return kPartItemBytes;
    default: return 0;
    }
}

// A token runs from the position to the next single blank; the position moves past it.
// Two blanks in a row give an empty token, and a token past the end is empty.
PZString NextToken(const PZString& text, int& position)
{
    const char* s = ~text;
    const int length = text.GetLength();
    if (position >= length)
        return PZString("");
    const char* blank = static_cast<const char*>(std::memchr(s + position, ' ', length - position));
    const int end = blank ? static_cast<int>(blank - s) : length;
    PZString token;
    token.Assign(s + position, end - position);
    position = blank ? end + 1 : length;
    return token;
}

float TokenFloat(const PZString& text, int& position)
{
    return NextToken(text, position).ToFloat(0.0f);
}

int TokenInt(const PZString& text, int& position)
{
    return NextToken(text, position).ToInt(0);
}
}   // namespace

PZString PZFloatToText(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return PZString().Format("%.*s", static_cast<int>(result.ptr - buffer), buffer);
}

PZString PZDoubleToText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return PZString().Format("%.*s", static_cast<int>(result.ptr - buffer), buffer);
}

// ---------------------------------------------------------------------------------------------
// PZPropertyValue

PZPropertyValue::PZPropertyValue(int id) : m_id(id) {}

PZPropertyValue::PZPropertyValue(const PZPropertyValue& other) : m_id(-1)
{
    *this = other;
}

PZPropertyValue::~PZPropertyValue()
{
    ReleasePointer();
}

PZPropertyValue& PZPropertyValue::operator=(const PZPropertyValue& other)
{
    if (this == &other)
        return *this;
    ReleasePointer();
    m_id = other.m_id;
    m_type = other.m_type;
    m_data = other.m_data;
    if (m_type == PZ_PT_POINTER)
        PZRefCountClass::AddRef(GetPointer());
    return *this;
}

bool PZPropertyValue::operator==(const PZPropertyValue& other) const
{
    const int count = GetDataSize();
    if (m_id != other.m_id || m_type != other.m_type || count != other.GetDataSize())
        return false;
    return count == 0 || std::memcmp(GetData(), other.GetData(), count) == 0;
}

void PZPropertyValue::ReleasePointer()
{
    if (m_type != PZ_PT_POINTER)
        return;
    PZRefCountClass* object = GetPointer();
    // Clear first: a release may destroy an object whose destructor reaches this value.
    m_type = PZ_PT_UNDEFINED;
    m_data.Free();
    PZRefCountClass::Release(object);
}

const PZubyte* PZPropertyValue::GetData(int* count) const
{
    if (count)
        *count = m_data.GetCount();
    return m_data.GetData();
}

int PZPropertyValue::GetDataSize() const
{
    return m_data.GetCount();
}

bool PZPropertyValue::Store(const void* bytes, int count, int type)
{
    if (m_data.GetCapacity() < count && !m_data.Resize(count, -1, false))
    {
        m_type = PZ_PT_UNDEFINED;
        return false;
    }
    if (m_data.GetCount() < count)
        m_data.SetCount(count);
    if (count > 0)
        std::memcpy(m_data.GetData(), bytes, count);
    m_type = type;
    return true;
}

bool PZPropertyValue::ReadBytes(void* out, int count) const
{
    if (GetDataSize() < count)
        return false;
    std::memcpy(out, GetData(), count);
    return true;
}

bool PZPropertyValue::IsReadableAs(int type) const
{
    return GetDataSize() >= MinimumBytes(type);
}

bool PZPropertyValue::SetInt(int value)
{
    ReleasePointer();
    const PZint stored = value;
    return Store(&stored, kIntBytes, PZ_PT_INT);
}

bool PZPropertyValue::SetFloat(float value)
{
    ReleasePointer();
    return Store(&value, kFloatBytes, PZ_PT_FLOAT);
}

bool PZPropertyValue::SetBool(PZubyte value)
{
    ReleasePointer();
    return Store(&value, kBoolBytes, PZ_PT_BOOL);
}

bool PZPropertyValue::SetVector(const PZVector& value)
{
    ReleasePointer();
    const float packed[3] = {value.x, value.y, value.z};
    return Store(packed, kVectorBytes, PZ_PT_VECTOR);
}

bool PZPropertyValue::SetMatrix(const PZMatrix4& value)
{
    ReleasePointer();
    float packed[16];
    std::memcpy(packed, &value, kMatrixBytes);
    return Store(packed, kMatrixBytes, PZ_PT_MATRIX);
}

bool PZPropertyValue::SetResultID(const PZIntPair& value)
{
    ReleasePointer();
    const PZint packed[2] = {value.first, value.second};
    return Store(packed, kResultIDBytes, PZ_PT_RESULT_ID);
}

bool PZPropertyValue::SetString(const PZString& value)
{
    ReleasePointer();
    // The characters with their terminator; an empty text is the terminator alone, and then
    // the byte count is that one byte.
    const int length = value.GetLength();
    if (length == 0)
    {
        const char zero = 0;
        if (!Store(&zero, 1, PZ_PT_STRING))
            return false;
        m_data.SetCount(1);
        return true;
    }
    return Store(~value, length + 1, PZ_PT_STRING);
}

bool PZPropertyValue::SetColor(const PZColorByte& value)
{
    ReleasePointer();
    const PZubyte packed[3] = {value.red, value.green, value.blue};
    return Store(packed, kColorBytes, PZ_PT_COLOR);
}

bool PZPropertyValue::SetColorRGBA(const PZColorRGBA& value)
{
    ReleasePointer();
    const float packed[4] = {value.red, value.green, value.blue, value.alpha};
    return Store(packed, kColorRGBABytes, PZ_PT_COLOR_RGBA);
}

bool PZPropertyValue::SetPointer(PZRefCountClass* value)
{
    if (m_type == PZ_PT_POINTER && GetPointer() == value)
        return true;
    ReleasePointer();
    // A pointer value always has exactly the pointer's bytes.
    m_data.Free();
    if (!Store(&value, kPointerBytes, PZ_PT_POINTER))
        return false;
    PZRefCountClass::AddRef(value);
    return true;
}

bool PZPropertyValue::SetPartItem(const PZPartItemKey& value)
{
    ReleasePointer();
    PackedPartItem packed{};
    packed.fields[0] = value.partIndex;
    packed.fields[1] = value.partID;
    packed.fields[2] = value.frameIndex;
    packed.fields[3] = value.frameID;
    packed.fields[4] = value.itemIndex;
    packed.subItem = value.subItem;
    return Store(&packed, kPartItemBytes, PZ_PT_PART_ITEM);
}

int PZPropertyValue::GetInt() const
{
    PZint value = 0;
    ReadBytes(&value, kIntBytes);
    return value;
}

float PZPropertyValue::GetFloat() const
{
    float value = 0.0f;
    ReadBytes(&value, kFloatBytes);
    return value;
}

PZubyte PZPropertyValue::GetBool() const
{
    PZubyte value = 0;
    ReadBytes(&value, kBoolBytes);
    return value;
}

PZVector PZPropertyValue::GetVector() const
{
    float packed[3] = {0.0f, 0.0f, 0.0f};
    ReadBytes(packed, kVectorBytes);
    return PZVector(packed[0], packed[1], packed[2]);
}

PZMatrix4 PZPropertyValue::GetMatrix() const
{
    PZMatrix4 value(0.0f);
    float packed[16];
    if (ReadBytes(packed, kMatrixBytes))
        std::memcpy(static_cast<void*>(&value), packed, kMatrixBytes);
    return value;
}

PZIntPair PZPropertyValue::GetResultID() const
{
    PZint packed[2] = {-1, -1};
    ReadBytes(packed, kResultIDBytes);
    return PZIntPair(packed[0], packed[1]);
}

PZString PZPropertyValue::GetString() const
{
    const int count = GetDataSize();
    if (count == 0)
        return PZString("");
    // Up to the first terminator inside the stored bytes, never past them.
    const char* bytes = reinterpret_cast<const char*>(GetData());
    const void* zero = std::memchr(bytes, 0, count);
    PZString value;
    value.Assign(bytes, zero ? static_cast<int>(static_cast<const char*>(zero) - bytes) : count);
    return value;
}

PZColorByte PZPropertyValue::GetColor() const
{
    PZubyte packed[3] = {0, 0, 0};
    ReadBytes(packed, kColorBytes);
    return PZColorByte(packed[0], packed[1], packed[2]);
}

PZColorRGBA PZPropertyValue::GetColorRGBA() const
{
    float packed[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ReadBytes(packed, kColorRGBABytes);
    return PZColorRGBA(packed[0], packed[1], packed[2], packed[3]);
}

PZRefCountClass* PZPropertyValue::GetPointer() const
{
    // Only a pointer value's bytes are an address: any other value answers none, so the
    // bytes of a number are never taken for an object.
    if (m_type != PZ_PT_POINTER)
        return nullptr;
    PZRefCountClass* value = nullptr;
    ReadBytes(&value, kPointerBytes);
    return value;
}

PZPartItemKey PZPropertyValue::GetPartItem() const
{
    PZPartItemKey value;
    PackedPartItem packed;
    if (!ReadBytes(&packed, kPartItemBytes))
        return value;
    value.partIndex = packed.fields[0];
    value.partID = packed.fields[1];
    value.frameIndex = packed.fields[2];
    value.frameID = packed.fields[3];
    value.itemIndex = packed.fields[4];
    value.subItem = packed.subItem;
    return value;
}

bool PZPropertyValue::SetData(const PZubyte* bytes, int count, int type)
{
    if (type == PZ_PT_POINTER)
        return SetPointer(nullptr);
    ReleasePointer();
    if (count < 0 || (count > 0 && !bytes))
        count = 0;
    return Store(bytes, count, type);
}

PZString PZPropertyValue::GetAsString() const
{
    PZString text;
    switch (m_type)
    {
    case PZ_PT_UNDEFINED:
        return PZString(PZ_PROPERTY_UNDEFINED_TEXT);
    case PZ_PT_INT:
        return text.Format("%d", GetInt());
    case PZ_PT_FLOAT:
        return PZFloatToText(GetFloat());
    case PZ_PT_BOOL:
        return PZString(GetBool() ? "TRUE" : "FALSE");
    case PZ_PT_VECTOR:
    {
        const PZVector v = GetVector();
        return PZFloatToText(v.x) + " " + PZFloatToText(v.y) + " " + PZFloatToText(v.z);
    }
    case PZ_PT_MATRIX:
    {
        float packed[16] = {};
        ReadBytes(packed, kMatrixBytes);
        for (float element : packed)
            text += PZFloatToText(element) + " ";
        return text;
    }
    case PZ_PT_STRING:
        return GetString();
    case PZ_PT_COLOR:
    {
        const PZColorByte c = GetColor();
        return text.Format("%d %d %d", c.red, c.green, c.blue);
    }
    case PZ_PT_RESULT_ID:
    {
        const PZIntPair id = GetResultID();
        return text.Format("%d %d", id.first, id.second);
    }
    case PZ_PT_POINTER:
        return PZString(PZ_PROPERTY_UNDEFINED_TEXT);
    case PZ_PT_RAW:
        return text.Format("Raw: %d bytes", GetDataSize());
    case PZ_PT_COLOR_RGBA:
    {
        const PZColorRGBA c = GetColorRGBA();
        return PZFloatToText(c.red) + " " + PZFloatToText(c.green) + " " + PZFloatToText(c.blue) + " " +
               PZFloatToText(c.alpha);
    }
    case PZ_PT_PART_ITEM:
    {
        const PZPartItemKey k = GetPartItem();
        return text.Format("%d %d %d %d %d %d", k.partID, k.partIndex, k.frameIndex, k.frameID,
                           k.itemIndex, static_cast<int>(k.subItem));
    }
    default:
        return PZString("Unknown datatype");
    }
}

bool PZPropertyValue::SetFromString(const PZString& text, int type)
{
    int position = 0;
    switch (type)
    {
    case PZ_PT_UNDEFINED:
        return true;
    case PZ_PT_INT:
        SetInt(text.ToInt(0));
        return true;
    case PZ_PT_FLOAT:
        SetFloat(text.ToFloat(0.0f));
        return true;
    case PZ_PT_BOOL:
        // The tristate as it comes: a blank text gives -1, stored as 255 (true).
        SetBool(static_cast<PZubyte>(text.ToBool(0)));
        return true;
    case PZ_PT_VECTOR:
    {
        const float x = TokenFloat(text, position);
        const float y = TokenFloat(text, position);
        const float z = TokenFloat(text, position);
        SetVector(PZVector(x, y, z));
        return true;
    }
    case PZ_PT_MATRIX:
    {
        float packed[16];
        for (float& element : packed)
            element = TokenFloat(text, position);
        PZMatrix4 matrix(0.0f);
        std::memcpy(static_cast<void*>(&matrix), packed, kMatrixBytes);
        SetMatrix(matrix);
        return true;
    }
    case PZ_PT_STRING:
        SetString(text);
        return true;
    case PZ_PT_COLOR:
    {
        const int r = TokenInt(text, position);
        const int g = TokenInt(text, position);
        const int b = TokenInt(text, position);
        SetColor(PZColorByte(static_cast<PZubyte>(r & 0xFF), static_cast<PZubyte>(g & 0xFF),
                             static_cast<PZubyte>(b & 0xFF)));
        return true;
    }
    case PZ_PT_RESULT_ID:
    {
        const int id = TokenInt(text, position);
        const int section = text.Mid(position).ToInt(-1);
        SetResultID(PZIntPair(id, section));
        return true;
    }
    case PZ_PT_POINTER:
        // No pointer is ever made from text. The text of a pointer value reads back as a
        // value holding none; a number (a block ID of a stored object) as an Int, any other
        // text as a String.
        if (text == PZ_PROPERTY_UNDEFINED_TEXT)
            SetPointer(nullptr);
        else if (text.IsNumeric(false))
            SetInt(text.ToInt(0));
        else
            SetString(text);
        return true;
    case PZ_PT_RAW:
        PZTrace("Property PZ_PT_RAW not supported in Xml.");
        return true;
    case PZ_PT_COLOR_RGBA:
    {
        const float r = TokenFloat(text, position);
        const float g = TokenFloat(text, position);
        const float b = TokenFloat(text, position);
        const float a = TokenFloat(text, position);
        SetColorRGBA(PZColorRGBA(r, g, b, a));
        return true;
    }
    case PZ_PT_PART_ITEM:
    {
        PZPartItemKey key;
        key.partID = TokenInt(text, position);
        key.partIndex = TokenInt(text, position);
        key.frameIndex = TokenInt(text, position);
        key.frameID = TokenInt(text, position);
        key.itemIndex = TokenInt(text, position);
        key.subItem = static_cast<PZubyte>(TokenInt(text, position) & 0xFF);
        SetPartItem(key);
        return true;
    }
    default:
        PZTrace("Unknown property type");
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// PZPropertyGroup

namespace
{
// Appends a group to a reference-holding list. The slot is made first and the reference taken
// only once the group is stored, so a list that cannot grow leaves the group's count as it was
// (a new group with the count 0 stays its creator's to delete).
bool AppendHeld(PZPropertyGroupIPArray& list, PZPropertyGroup* group)
{
    if (!group)
        return false;
    const int index = list.GetCount();
    if (!list.SetSize(index + 1, -1))
        return false;
    list.SetAtGrow(index, group);
    group->AddRef();
    return true;
}
}   // namespace

PZPropertyGroup::PZPropertyGroup(int groupID, int classType)
    : m_classType(classType), m_groupID(groupID),
      m_groups(new (std::nothrow) PZPropertyGroupIPArray())
{
    SetClassName("PZPropertyGroup");
    if (!m_groups)
        PZ_ALLOC_ERROR();
}

PZPropertyGroup::~PZPropertyGroup()
{
    delete m_groups;
    m_properties.SetSize(0, -1);
}

bool PZPropertyGroup::Copy(const PZPropertyGroup& other)
{
    if (this == &other)
        return true;
    RemoveAllGroups();
    RemoveAllProperties();
    m_classType = other.m_classType;
    m_groupID = other.m_groupID;

    for (int i = 0; i < other.GetNumGroups(); i++)
    {
        const PZPropertyGroup* source = other.GetGroup(i);
        if (!source)
            continue;
        PZPropertyGroup* copy = new (std::nothrow) PZPropertyGroup(-1, -1);
        if (!copy)
            return PZ_ALLOC_ERROR();
        if (!copy->Copy(*source) || !AddGroup(copy))
        {
            if (copy->GetRefCount() == 0)
                delete copy;
            return false;
        }
    }
    for (int i = 0; i < other.GetNumProperties(); i++)
    {
        const PZPropertyValue* source = other.GetProperty(i);
        if (!source)
            continue;
        PZPropertyValue* copy = new (std::nothrow) PZPropertyValue(-1);
        if (!copy)
            return PZ_ALLOC_ERROR();
        *copy = *source;
        if (m_properties.Add(copy) < 0)
        {
            delete copy;
            return false;
        }
    }
    return true;
}

// --- sub-groups ---

int PZPropertyGroup::GetNumGroups() const
{
    return m_groups ? m_groups->GetCount() : 0;
}

PZPropertyGroup* PZPropertyGroup::GetGroup(int index)
{
    return m_groups->GetAt(index);
}

const PZPropertyGroup* PZPropertyGroup::GetGroup(int index) const
{
    return m_groups->GetAt(index);
}

bool PZPropertyGroup::AddGroup(PZPropertyGroup* group)
{
    return m_groups && AppendHeld(*m_groups, group);
}

PZPropertyGroup* PZPropertyGroup::AddCreateGroup(int groupID, int classType)
{
    PZPropertyGroup* group = new (std::nothrow) PZPropertyGroup(groupID, classType);
    if (!group)
    {
        PZ_ALLOC_ERROR();
        return nullptr;
    }
    if (!AddGroup(group))
    {
        delete group;
        return nullptr;
    }
    return group;
}

int PZPropertyGroup::FindGroupIndex(int groupID, int classType, int start) const
{
    for (int i = start < 0 ? 0 : start; i < GetNumGroups(); i++)
    {
        const PZPropertyGroup* group = GetGroup(i);
        if (group && (groupID == -1 || group->m_groupID == groupID) &&
            (classType == -1 || group->m_classType == classType))
            return i;
    }
    return -1;
}

PZPropertyGroup* PZPropertyGroup::FindGroup(int groupID, int classType)
{
    const int index = FindGroupIndex(groupID, classType, 0);
    return index < 0 ? nullptr : GetGroup(index);
}

const PZPropertyGroup* PZPropertyGroup::FindGroup(int groupID, int classType) const
{
    const int index = FindGroupIndex(groupID, classType, 0);
    return index < 0 ? nullptr : GetGroup(index);
}

bool PZPropertyGroup::GetGroupsOfClassType(int classType, PZPropertyGroupIPArray& out) const
{
    out.SetSize(0, -1);
    for (int i = 0; i < GetNumGroups(); i++)
    {
        PZPropertyGroup* group = m_groups->GetAt(i);
        if (group && group->m_classType == classType && !AppendHeld(out, group))
            return false;
    }
    return true;
}

void PZPropertyGroup::RemoveGroup(int index)
{
    m_groups->RemoveAt(index, 1, true);
}

bool PZPropertyGroup::RemoveGroups(int groupID, int classType)
{
    bool removed = false;
    for (int i = FindGroupIndex(groupID, classType, 0); i >= 0; i = FindGroupIndex(groupID, classType, i))
    {
        RemoveGroup(i);
        removed = true;
    }
    return removed;
}

void PZPropertyGroup::RemoveAllGroups()
{
    if (m_groups)
        m_groups->SetSize(0, -1);
}

int PZPropertyGroup::GetNextFreeGroupID() const
{
    int largest = -1;
    for (int i = 0; i < GetNumGroups(); i++)
    {
        const PZPropertyGroup* group = GetGroup(i);
        if (group && group->m_groupID > largest)
            largest = group->m_groupID;
    }
    return largest + 1;
}

// --- values ---

int PZPropertyGroup::GetNumProperties() const
{
    return m_properties.GetCount();
}

PZPropertyValue* PZPropertyGroup::GetProperty(int index)
{
    return m_properties.GetAt(index);
}

const PZPropertyValue* PZPropertyGroup::GetProperty(int index) const
{
    return m_properties.GetAt(index);
}

int PZPropertyGroup::CountProperties(int id) const
{
    int count = 0;
    for (int i = 0; i < GetNumProperties(); i++)
    {
        const PZPropertyValue* value = GetProperty(i);
        if (value && value->HasID(id))
            count++;
    }
    return count;
}

PZPropertyValue* PZPropertyGroup::AddCreateProperty(int id, bool reuse)
{
    if (reuse)
    {
        if (PZPropertyValue* existing = FindProperty(id))
            return existing;
    }
    PZPropertyValue* value = new (std::nothrow) PZPropertyValue(id);
    if (!value)
    {
        PZ_ALLOC_ERROR();
        return nullptr;
    }
    if (m_properties.Add(value) < 0)
    {
        delete value;
        return nullptr;
    }
    return value;
}

int PZPropertyGroup::FindPropertyIndex(int id, int start) const
{
    for (int i = start < 0 ? 0 : start; i < GetNumProperties(); i++)
    {
        const PZPropertyValue* value = GetProperty(i);
        if (value && value->HasID(id))
            return i;
    }
    return -1;
}

PZPropertyValue* PZPropertyGroup::FindProperty(int id)
{
    const int index = FindPropertyIndex(id, 0);
    return index < 0 ? nullptr : GetProperty(index);
}

const PZPropertyValue* PZPropertyGroup::FindProperty(int id) const
{
    const int index = FindPropertyIndex(id, 0);
    return index < 0 ? nullptr : GetProperty(index);
}

void PZPropertyGroup::RemoveProperty(int index)
{
    m_properties.RemoveAt(index, 1, true);
}

bool PZPropertyGroup::RemoveProperties(int id)
{
    bool removed = false;
    for (int i = FindPropertyIndex(id, 0); i >= 0; i = FindPropertyIndex(id, i))
    {
        RemoveProperty(i);
        removed = true;
    }
    return removed;
}

void PZPropertyGroup::RemoveAllProperties()
{
    m_properties.SetSize(0, -1);
}

template <typename T, typename Setter>
bool PZPropertyGroup::SetTyped(int id, bool reuse, const T& value, Setter setter)
{
    PZPropertyValue* property = AddCreateProperty(id, reuse);
    return property && (property->*setter)(value);
}

bool PZPropertyGroup::SetInt(int id, int value, bool reuse)
{
    return SetTyped(id, reuse, value, &PZPropertyValue::SetInt);
}

bool PZPropertyGroup::SetFloat(int id, float value, bool reuse)
{
    return SetTyped(id, reuse, value, &PZPropertyValue::SetFloat);
}

bool PZPropertyGroup::SetVector(int id, const PZVector& value, bool reuse)
{
    return SetTyped(id, reuse, value, &PZPropertyValue::SetVector);
}

bool PZPropertyGroup::SetMatrix(int id, const PZMatrix4& value, bool reuse)
{
    return SetTyped(id, reuse, value, &PZPropertyValue::SetMatrix);
}

bool PZPropertyGroup::SetBool(int id, bool value, bool reuse)
{
    return SetTyped(id, reuse, static_cast<PZubyte>(value ? 1 : 0), &PZPropertyValue::SetBool);
}

bool PZPropertyGroup::SetResultID(int id, const PZIntPair& value, bool reuse)
{
    return SetTyped(id, reuse, value, &PZPropertyValue::SetResultID);
}

bool PZPropertyGroup::SetString(int id, const PZString& value, bool reuse)
{
    return SetTyped(id, reuse, value, &PZPropertyValue::SetString);
}

bool PZPropertyGroup::SetColor(int id, const PZColorByte& value, bool reuse)
{
    return SetTyped(id, reuse, value, &PZPropertyValue::SetColor);
}

bool PZPropertyGroup::SetColor(int id, const PZColor& value, bool reuse)
{
    return SetColor(id, PZColorByte(value), reuse);   // each component times 255, truncated
}

bool PZPropertyGroup::SetPointer(int id, PZRefCountClass* value, bool reuse)
{
    PZPropertyValue* property = AddCreateProperty(id, reuse);
    return property && property->SetPointer(value);
}

bool PZPropertyGroup::SetColorRGBA(int id, const PZColorRGBA& value, bool reuse)
{
    return SetTyped(id, reuse, value, &PZPropertyValue::SetColorRGBA);
}

bool PZPropertyGroup::SetPartItem(int id, const PZPartItemKey& value, bool reuse)
{
    return SetTyped(id, reuse, value, &PZPropertyValue::SetPartItem);
}

bool PZPropertyGroup::SetIntArray(int id, const PZIntArray* values)
{
    if (!values)
        return false;
    for (int i = 0; i < values->GetCount(); i++)
    {
        if (!SetInt(id, (*values)[i], false))
            return false;
    }
    return true;
}

bool PZPropertyGroup::SetStringArray(int id, const PZStringArray* values)
{
    if (!values)
        return false;
    for (int i = 0; i < values->GetCount(); i++)
    {
        if (!SetString(id, (*values)[i], false))
            return false;
    }
    return true;
}

bool PZPropertyGroup::SetResultIDArray(int id, const PZIntPairArray* values)
{
    if (!values)
        return false;
    for (int i = 0; i < values->GetCount(); i++)
    {
        if (!SetResultID(id, values->Get(i), false))
            return false;
    }
    return true;
}

namespace
{
// The first value with the ID when it has the bytes the type needs, else null.
const PZPropertyValue* Readable(const PZPropertyGroup& group, int id, int type)
{
    const PZPropertyValue* value = group.FindProperty(id);
    return value && value->IsReadableAs(type) ? value : nullptr;
}
}   // namespace

int PZPropertyGroup::GetInt(int id, int defaultValue) const
{
    const PZPropertyValue* value = Readable(*this, id, PZ_PT_INT);
    return value ? value->GetInt() : defaultValue;
}

float PZPropertyGroup::GetFloat(int id, float defaultValue) const
{
    const PZPropertyValue* value = Readable(*this, id, PZ_PT_FLOAT);
    return value ? value->GetFloat() : defaultValue;
}

PZVector PZPropertyGroup::GetVector(int id, const PZVector& defaultValue) const
{
    const PZPropertyValue* value = Readable(*this, id, PZ_PT_VECTOR);
    return value ? value->GetVector() : defaultValue;
}

PZMatrix4 PZPropertyGroup::GetMatrix(int id, const PZMatrix4& defaultValue) const
{
    const PZPropertyValue* value = Readable(*this, id, PZ_PT_MATRIX);
    return value ? value->GetMatrix() : defaultValue;
}

bool PZPropertyGroup::GetBool(int id, bool defaultValue) const
{
    const PZPropertyValue* value = Readable(*this, id, PZ_PT_BOOL);
    return value ? value->GetBool() != 0 : defaultValue;
}

PZIntPair PZPropertyGroup::GetResultID(int id, const PZIntPair& defaultValue) const
{
    const PZPropertyValue* value = Readable(*this, id, PZ_PT_RESULT_ID);
    return value ? value->GetResultID() : defaultValue;
}

PZString PZPropertyGroup::GetString(int id, const PZString& defaultValue) const
{
    const PZPropertyValue* value = FindProperty(id);
    return value ? value->GetString() : defaultValue;
}

PZColorByte PZPropertyGroup::GetColor(int id, const PZColorByte& defaultValue) const
{
    const PZPropertyValue* value = Readable(*this, id, PZ_PT_COLOR);
    return value ? value->GetColor() : defaultValue;
}

PZPartItemKey PZPropertyGroup::GetPartItem(int id, const PZPartItemKey& defaultValue) const
{
    const PZPropertyValue* value = Readable(*this, id, PZ_PT_PART_ITEM);
    return value ? value->GetPartItem() : defaultValue;
}

bool PZPropertyGroup::GetIntArray(int id, PZIntArray& out) const
{
    out.Free();
    for (int i = FindPropertyIndex(id, 0); i >= 0; i = FindPropertyIndex(id, i + 1))
    {
        const PZPropertyValue* value = GetProperty(i);
        if (value->GetType() != PZ_PT_INT || !out.AddGrow(value->GetInt()))
            return false;
    }
    return true;
}

bool PZPropertyGroup::GetResultIDArray(int id, PZIntPairArray& out) const
{
    out.Free();
    for (int i = FindPropertyIndex(id, 0); i >= 0; i = FindPropertyIndex(id, i + 1))
    {
        const PZPropertyValue* value = GetProperty(i);
        if (value->GetType() != PZ_PT_RESULT_ID || !out.AddGrow(value->GetResultID()))
            return false;
    }
    return true;
}
