// Property values (text forms, parsing, byte storage, pointer references) and property groups
// (lookups, wildcards, arrays, reference counts, deep copy).
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOProperties.h"
#include "API/core/PZOTrace.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

namespace
{
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Traces of these tests go to the console only (no trace file in the current folder).
class PropertyTest : public testing::Test
{
protected:
    void SetUp() override { PZSetTraceFileName(PZString("")); }
};

// Counts its live instances, so tests see when the last reference goes.
class Counted : public PZRefCountClass
{
public:
    static int alive;
    Counted() { alive++; }
    ~Counted() override { alive--; }
};
int Counted::alive = 0;

PZMatrix4 Sequence()
{
    PZMatrix4 m(0.0f);
    float e[16];
    for (int i = 0; i < 16; i++)
        e[i] = static_cast<float>(i) + 0.25f;
    std::memcpy(static_cast<void*>(&m), e, sizeof e);
    return m;
}

PZPartItemKey PartItem()
{
    PZPartItemKey key;
    key.partIndex = 2;
    key.partID = 7;
    key.frameIndex = 0;
    key.frameID = 1;
    key.itemIndex = 9;
    key.subItem = 3;
    return key;
}

std::string Text(const PZPropertyValue& value)
{
    return ~value.GetAsString();
}

// ---------------------------------------------------------------------------------------------
// Text forms

TEST_F(PropertyTest, TextFormOfEveryType)
{
    PZPropertyValue v;
    EXPECT_EQ(Text(v), "Undefined");
    v.SetInt(-42);
    EXPECT_EQ(Text(v), "-42");
    v.SetFloat(0.1f);
    EXPECT_EQ(Text(v), "0.1");
    v.SetBool(1);
    EXPECT_EQ(Text(v), "TRUE");
    v.SetBool(0);
    EXPECT_EQ(Text(v), "FALSE");
    v.SetBool(7);
    EXPECT_EQ(Text(v), "TRUE");

    PZPropertyValue vec;
    vec.SetVector(PZVector(1.0f, 2.5f, -3.0f));
    EXPECT_EQ(Text(vec), "1 2.5 -3");

    PZPropertyValue matrix;
    PZMatrix4 identity(0.0f);
    identity.SetIdentity();
    matrix.SetMatrix(identity);
    EXPECT_EQ(Text(matrix), "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ");   // each element then a blank

    PZPropertyValue s;
    s.SetString(PZString("two  words"));
    EXPECT_EQ(Text(s), "two  words");

    PZPropertyValue color;
    color.SetColor(PZColorByte(1, 2, 255));
    EXPECT_EQ(Text(color), "1 2 255");

    PZPropertyValue result;
    result.SetResultID(PZIntPair(12, 3));
    EXPECT_EQ(Text(result), "12 3");

    PZPropertyValue rgba;
    rgba.SetColorRGBA(PZColorRGBA(1.0f, 0.0f, 0.5f, 0.25f));
    EXPECT_EQ(Text(rgba), "1 0 0.5 0.25");

    PZPropertyValue item;
    item.SetPartItem(PartItem());
    EXPECT_EQ(Text(item), "7 2 0 1 9 3");   // part ID first, then index, frame index and ID

    PZPropertyValue raw;
    const PZubyte bytes[5] = {1, 2, 3, 4, 5};
    raw.SetData(bytes, 5, PZ_PT_RAW);
    EXPECT_EQ(Text(raw), "Raw: 5 bytes");

    PZPropertyValue unknown;
    unknown.SetData(bytes, 4, 13);
    EXPECT_EQ(Text(unknown), "Unknown datatype");
}

TEST_F(PropertyTest, PointerTextIsUndefinedAndNeverAnAddress)
{
    Counted* object = new Counted;
    PZPropertyValue v;
    v.SetPointer(object);
    EXPECT_EQ(Text(v), "Undefined");

    PZPropertyValue back;
    back.SetFromString(v.GetAsString(), PZ_PT_POINTER);
    EXPECT_EQ(back.GetType(), PZ_PT_POINTER);
    EXPECT_EQ(back.GetPointer(), nullptr);
}

// Text form and parser are inverses, exactly, for every type but Pointer and Raw.
TEST_F(PropertyTest, TextRoundTripsEveryValueExactly)
{
    PZPropertyValue values[12];
    values[0].SetInt(-2147483647 - 1);
    values[1].SetFloat(1.0f / 3.0f);
    values[2].SetFloat(FLT_MAX);
    values[3].SetFloat(1e-30f);
    values[4].SetBool(1);
    values[5].SetVector(PZVector(0.1f, -1e20f, 3.14159274f));
    values[6].SetMatrix(Sequence());
    values[7].SetString(PZString("caf\xc3\xa9 and more"));
    values[8].SetColor(PZColorByte(0, 128, 255));
    values[9].SetResultID(PZIntPair(5, -1));
    values[10].SetColorRGBA(PZColorRGBA(0.1f, 0.2f, 0.3f, 1.0f / 7.0f));
    values[11].SetPartItem(PartItem());
    for (const PZPropertyValue& value : values)
    {
        PZPropertyValue back;
        ASSERT_TRUE(back.SetFromString(value.GetAsString(), value.GetType()));
        EXPECT_EQ(back, value) << Text(value) << " read back as " << Text(back);
    }
}

// ---------------------------------------------------------------------------------------------
// Parsing

TEST_F(PropertyTest, ParsingCutsTokensAtSingleBlanks)
{
    struct Case
    {
        const char* text;
        PZVector expected;
    };
    const Case cases[] = {
        {"1 2 3", PZVector(1, 2, 3)},
        {"1 2", PZVector(1, 2, 0)},
        {"1  2", PZVector(1, 0, 2)},   // two blanks: an empty token between
        {"", PZVector(0, 0, 0)},
        {"x 2 y", PZVector(0, 2, 0)},
    };
    for (const Case& c : cases)
    {
        PZPropertyValue v;
        ASSERT_TRUE(v.SetFromString(PZString(c.text), PZ_PT_VECTOR));
        EXPECT_EQ(v.GetVector(), c.expected) << c.text;
    }

    PZPropertyValue result;
    result.SetFromString(PZString("12"), PZ_PT_RESULT_ID);
    EXPECT_EQ(result.GetResultID(), PZIntPair(12, -1));
    result.SetFromString(PZString("12 3"), PZ_PT_RESULT_ID);
    EXPECT_EQ(result.GetResultID(), PZIntPair(12, 3));

    PZPropertyValue color;
    color.SetFromString(PZString("256 -1 300"), PZ_PT_COLOR);   // each kept to its low byte
    const PZColorByte c = color.GetColor();
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(c.green, 255);
    EXPECT_EQ(c.blue, 44);

    PZPropertyValue item;
    item.SetFromString(PZString("7 2 0 1 9 259"), PZ_PT_PART_ITEM);
    const PZPartItemKey k = item.GetPartItem();
    EXPECT_EQ(k.partID, 7);
    EXPECT_EQ(k.partIndex, 2);
    EXPECT_EQ(k.itemIndex, 9);
    EXPECT_EQ(k.subItem, 3);
}

TEST_F(PropertyTest, BoolTextIsJudgedByItsFirstCharacter)
{
    struct Case
    {
        const char* text;
        int byte;
    };
    const Case cases[] = {
        {"T", 1}, {"true", 1}, {"Y", 1}, {"yes", 1}, {"1", 1}, {"FALSE", 0}, {"f", 0},
        {"N", 0}, {"no", 0}, {"0", 0}, {"maybe", 0}, {"", 255}, {"  ", 255},
    };
    for (const Case& c : cases)
    {
        PZPropertyValue v;
        v.SetFromString(PZString(c.text), PZ_PT_BOOL);
        EXPECT_EQ(v.GetBool(), c.byte) << '"' << c.text << '"';
    }
}

TEST_F(PropertyTest, PointerTextNeverMakesAPointer)
{
    PZPropertyValue v;
    v.SetFromString(PZString("1a2b3c"), PZ_PT_POINTER);
    EXPECT_EQ(v.GetType(), PZ_PT_STRING);
    EXPECT_EQ(std::string(~v.GetString()), "1a2b3c");
    EXPECT_EQ(v.GetPointer(), nullptr);

    v.SetFromString(PZString("1234"), PZ_PT_POINTER);   // a stored object's block ID
    EXPECT_EQ(v.GetType(), PZ_PT_INT);
    EXPECT_EQ(v.GetInt(), 1234);
    EXPECT_EQ(v.GetPointer(), nullptr);
}

TEST_F(PropertyTest, RawAndUnknownTypesAreTraced)
{
    PZPropertyValue v(5);
    v.SetInt(9);
    CaptureStderr();
    EXPECT_TRUE(v.SetFromString(PZString("anything"), PZ_PT_RAW));
    EXPECT_FALSE(v.SetFromString(PZString("anything"), 13));
    const std::string console = GetCapturedStderr();
    EXPECT_NE(console.find("Property PZ_PT_RAW not supported in Xml."), std::string::npos);
    EXPECT_NE(console.find("Unknown property type"), std::string::npos);
    EXPECT_EQ(v.GetType(), PZ_PT_INT);
    EXPECT_EQ(v.GetInt(), 9);
}

// ---------------------------------------------------------------------------------------------
// Bytes

TEST_F(PropertyTest, ByteCountGrowsButNeverShrinks)
{
    PZPropertyValue v(1);
    EXPECT_EQ(v.GetDataSize(), 0);
    v.SetBool(1);
    EXPECT_EQ(v.GetDataSize(), 1);
    v.SetMatrix(Sequence());
    EXPECT_EQ(v.GetDataSize(), 64);
    v.SetInt(5);
    EXPECT_EQ(v.GetDataSize(), 64);
    EXPECT_EQ(v.GetInt(), 5);
    EXPECT_EQ(v.GetType(), PZ_PT_INT);

    PZPropertyValue fresh(1);
    fresh.SetInt(5);
    EXPECT_EQ(fresh.GetDataSize(), 4);
    EXPECT_NE(v, fresh);   // same number, different byte count

    v.SetString(PZString("abc"));
    EXPECT_EQ(v.GetDataSize(), 64);
    EXPECT_EQ(std::string(~v.GetString()), "abc");

    // The two exceptions: an empty text and a pointer set their own size.
    v.SetString(PZString(""));
    EXPECT_EQ(v.GetDataSize(), 1);
    v.SetMatrix(Sequence());
    v.SetPointer(nullptr);
    EXPECT_EQ(v.GetDataSize(), static_cast<int>(sizeof(void*)));
}

TEST_F(PropertyTest, GettersNeverReadPastTheStoredBytes)
{
    PZPropertyValue small;
    small.SetBool(1);
    const PZMatrix4 zero(0.0f);
    const PZMatrix4 read = small.GetMatrix();
    EXPECT_EQ(std::memcmp(&read, &zero, sizeof zero), 0);
    EXPECT_EQ(small.GetInt(), 0);
    EXPECT_EQ(small.GetVector(), PZVector(0, 0, 0));
    EXPECT_FALSE(small.IsReadableAs(PZ_PT_MATRIX));
    EXPECT_TRUE(small.IsReadableAs(PZ_PT_BOOL));

    PZPropertyValue empty;
    EXPECT_EQ(std::string(~empty.GetString()), "");
    EXPECT_EQ(empty.GetFloat(), 0.0f);

    // A text without its terminator inside the stored bytes stops at the last byte.
    PZPropertyValue number;
    number.SetInt(0x64636261);   // "abcd" with no zero
    EXPECT_EQ(std::string(~number.GetString()), "abcd");

    PZPropertyGroup group;
    group.SetBool(1, true);
    PZMatrix4 fallback(2.0f);
    const PZMatrix4 got = group.GetMatrix(1, fallback);
    EXPECT_EQ(std::memcmp(&got, &fallback, sizeof got), 0);
    EXPECT_EQ(group.GetInt(1, 77), 77);
}

TEST_F(PropertyTest, GettersReadTheBytesWhateverTheStoredType)
{
    PZPropertyGroup group;
    group.SetInt(1, 1065353216);
    group.SetFloat(2, 1.0f);
    EXPECT_EQ(group.GetFloat(1, 0.0f), 1.0f);
    EXPECT_EQ(group.GetInt(2, 0), 1065353216);
    EXPECT_EQ(group.GetFloat(3, 4.5f), 4.5f);   // missing ID: the default
}

TEST_F(PropertyTest, PartItemBytesAreFieldByFieldWithZeroPadding)
{
    PZPropertyValue a;
    a.SetPartItem(PartItem());
    ASSERT_EQ(a.GetDataSize(), 24);
    const PZubyte* bytes = a.GetData();
    PZint fields[5];
    std::memcpy(fields, bytes, sizeof fields);
    EXPECT_EQ(fields[0], 2);   // part index
    EXPECT_EQ(fields[1], 7);   // part ID
    EXPECT_EQ(fields[4], 9);   // item index
    EXPECT_EQ(bytes[20], 3);   // sub-item
    EXPECT_EQ(bytes[21] | bytes[22] | bytes[23], 0);

    PZPropertyValue b;
    b.SetFromString(a.GetAsString(), PZ_PT_PART_ITEM);
    EXPECT_EQ(a, b);
}

// ---------------------------------------------------------------------------------------------
// Pointer references

TEST_F(PropertyTest, PointerValuesHoldOneReferenceEach)
{
    Counted::alive = 0;
    Counted* object = new Counted;
    object->AddRef();   // the test's own reference
    {
        PZPropertyValue a;
        ASSERT_TRUE(a.SetPointer(object));
        EXPECT_EQ(object->GetRefCount(), 2);
        EXPECT_TRUE(a.SetPointer(object));   // the same pointer again changes nothing
        EXPECT_EQ(object->GetRefCount(), 2);
        PZPropertyValue b;
        b = a;
        EXPECT_EQ(object->GetRefCount(), 3);
        EXPECT_EQ(b.GetPointer(), object);
        b.SetInt(3);   // any setter lets the pointer go
        EXPECT_EQ(object->GetRefCount(), 2);
        PZPropertyValue c(a);
        EXPECT_EQ(object->GetRefCount(), 3);
    }
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(Counted::alive, 1);
    object->Release();
    EXPECT_EQ(Counted::alive, 0);

    // The last holder deletes the object.
    PZPropertyValue* holder = new PZPropertyValue(1);
    holder->SetPointer(new Counted);
    EXPECT_EQ(Counted::alive, 1);
    delete holder;
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(PropertyTest, SetDataNeverMakesAPointerFromBytes)
{
    Counted::alive = 0;
    Counted* object = new Counted;
    PZPropertyValue v;
    v.SetPointer(object);
    PZubyte bytes[8];
    std::memset(bytes, 0xAB, sizeof bytes);
    EXPECT_TRUE(v.SetData(bytes, 8, PZ_PT_POINTER));
    EXPECT_EQ(Counted::alive, 0);   // the held object was released
    EXPECT_EQ(v.GetType(), PZ_PT_POINTER);
    EXPECT_EQ(v.GetPointer(), nullptr);

    // A value of another type is never read as an address.
    PZPropertyValue number;
    number.SetData(bytes, 8, PZ_PT_RAW);
    EXPECT_EQ(number.GetPointer(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Groups: values

TEST_F(PropertyTest, CreatePropertyReusesOrAppends)
{
    PZPropertyGroup group(0, 101);
    PZPropertyValue* first = group.AddCreateProperty(1001, true);
    EXPECT_EQ(group.AddCreateProperty(1001, true), first);
    PZPropertyValue* second = group.AddCreateProperty(1001, false);
    EXPECT_NE(second, first);
    EXPECT_EQ(group.FindProperty(1001), first);
    EXPECT_EQ(group.CountProperties(1001), 2);
    EXPECT_EQ(group.FindPropertyIndex(1001, 1), 1);
    EXPECT_EQ(first->GetType(), PZ_PT_UNDEFINED);

    EXPECT_TRUE(group.RemoveProperties(1001));
    EXPECT_FALSE(group.RemoveProperties(1001));
    EXPECT_EQ(group.GetNumProperties(), 0);
}

TEST_F(PropertyTest, TypedSettersAndGetters)
{
    PZPropertyGroup group;
    group.SetInt(1, 5);
    group.SetInt(1, 6);   // reuse: the same value
    EXPECT_EQ(group.CountProperties(1), 1);
    EXPECT_EQ(group.GetInt(1, 0), 6);

    group.SetString(2, PZString("text"));
    EXPECT_EQ(std::string(~group.GetString(2, PZString("x"))), "text");
    EXPECT_EQ(std::string(~group.GetString(99, PZString("x"))), "x");

    group.SetColor(3, PZColor(1.0f, 0.5f, 0.999f));   // times 255, truncated
    const PZColorByte c = group.GetColor(3, PZColorByte(0, 0, 0));
    EXPECT_EQ(c.red, 255);
    EXPECT_EQ(c.green, 127);
    EXPECT_EQ(c.blue, 254);

    group.SetBool(4, true);
    EXPECT_TRUE(group.GetBool(4, false));
    group.SetResultID(5, PZIntPair(3, 4));
    EXPECT_EQ(group.GetResultID(5, PZIntPair(0, 0)), PZIntPair(3, 4));
    group.SetVector(6, PZVector(1, 2, 3));
    EXPECT_EQ(group.GetVector(6, PZVector()), PZVector(1, 2, 3));
    group.SetPartItem(7, PartItem());
    EXPECT_EQ(group.GetPartItem(7, PZPartItemKey()).itemIndex, 9);
}

TEST_F(PropertyTest, ArrayPropertiesAppendOneValuePerElement)
{
    PZPropertyGroup group;
    PZIntArray a;
    a.AddGrow(1);
    a.AddGrow(2);
    PZIntArray b;
    b.AddGrow(3);
    EXPECT_FALSE(group.SetIntArray(12002, nullptr));
    EXPECT_TRUE(group.SetIntArray(12002, &a));
    EXPECT_TRUE(group.SetIntArray(12002, &b));
    PZIntArray out;
    out.AddGrow(99);
    EXPECT_TRUE(group.GetIntArray(12002, out));
    ASSERT_EQ(out.GetCount(), 3);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3);

    // Int, Int, Float, Int: false with the first two kept.
    PZPropertyGroup mixed;
    mixed.SetInt(1, 10, false);
    mixed.SetInt(1, 20, false);
    mixed.SetFloat(1, 1.5f, false);
    mixed.SetInt(1, 40, false);
    EXPECT_FALSE(mixed.GetIntArray(1, out));
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out[1], 20);
    EXPECT_TRUE(mixed.GetIntArray(2, out));   // none: true and empty
    EXPECT_EQ(out.GetCount(), 0);

    PZStringArray links;
    links.AddGrow(PZString("a"));
    links.AddGrow(PZString("b"));
    EXPECT_TRUE(group.SetStringArray(20011, &links));
    EXPECT_EQ(group.CountProperties(20011), 2);

    PZIntPairArray results;
    results.AddGrow(PZIntPair(1, 2));
    results.AddGrow(PZIntPair(3, -1));
    EXPECT_TRUE(group.SetResultIDArray(12010, &results));
    PZIntPairArray back;
    EXPECT_TRUE(group.GetResultIDArray(12010, back));
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.Get(1), PZIntPair(3, -1));
}

// ---------------------------------------------------------------------------------------------
// Groups: sub-groups

TEST_F(PropertyTest, GroupSearchWithWildcards)
{
    PZPropertyGroup root;
    root.AddCreateGroup(3, 108);
    root.AddCreateGroup(-1, 109);
    root.AddCreateGroup(7, 108);
    root.AddCreateGroup(3, 110);

    struct Case
    {
        int id;
        int classType;
        int start;
        int expected;
    };
    const Case cases[] = {
        {-1, -1, 0, 0}, {3, -1, 0, 0}, {3, -1, 1, 3}, {-1, 108, 1, 2}, {7, 108, 0, 2},
        {7, 109, 0, -1}, {-1, 109, 0, 1}, {5, -1, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(root.FindGroupIndex(c.id, c.classType, c.start), c.expected)
            << c.id << " " << c.classType << " from " << c.start;
    EXPECT_EQ(root.FindGroup(-1, -1), root.GetGroup(0));
    EXPECT_EQ(root.GetNextFreeGroupID(), 8);

    EXPECT_TRUE(root.RemoveGroups(-1, 108));
    EXPECT_EQ(root.GetNumGroups(), 2);
    EXPECT_EQ(root.GetGroup(0)->GetClassType(), 109);
    EXPECT_FALSE(root.RemoveGroups(-1, 108));

    PZPropertyGroup none;
    EXPECT_EQ(none.GetNextFreeGroupID(), 0);
    none.AddCreateGroup(-4, 101);
    EXPECT_EQ(none.GetNextFreeGroupID(), 0);
}

TEST_F(PropertyTest, SubGroupsAreReferenceCounted)
{
    PZPropertyGroup* root = new PZPropertyGroup(0, 100);
    PZPropertyGroup* child = root->AddCreateGroup(1, 108);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetRefCount(), 1);
    root->AddCreateGroup(2, 108);
    root->AddCreateGroup(3, 109);

    PZPropertyGroupIPArray scalars;
    EXPECT_TRUE(root->GetGroupsOfClassType(108, scalars));
    ASSERT_EQ(scalars.GetCount(), 2);
    EXPECT_EQ(child->GetRefCount(), 2);

    child->AddRef();   // kept beyond the parent
    child->SetInt(7001, 4);
    delete root;
    EXPECT_EQ(child->GetRefCount(), 2);
    scalars.SetSize(0, -1);
    EXPECT_EQ(child->GetRefCount(), 1);
    EXPECT_EQ(child->GetInt(7001, 0), 4);
    child->Release();
}

TEST_F(PropertyTest, DeepCopyIsIndependentAndPlain)
{
    Counted::alive = 0;
    PZPropertyGroup source(4, 100);
    source.SetFloat(1, 2.5f);
    source.SetPointer(2, new Counted);
    PZPropertyGroupAPI* api = new PZPropertyGroupAPI;
    api->SetClassType(108);
    api->SetContext(0, 1);
    api->SetContext(1, 2);
    api->SetContext(2, 3);
    api->SetGroupID(9);
    api->SetInt(7009, 17);
    source.AddGroup(api);
    api->PZPropertyGroup::AddCreateGroup(1, 111)->SetString(9508, PZString("level"));

    PZPropertyGroup copy;
    copy.SetInt(77, 1);   // replaced by the copy
    ASSERT_TRUE(copy.Copy(source));
    EXPECT_EQ(copy.GetGroupID(), 4);
    EXPECT_EQ(copy.GetClassType(), 100);
    EXPECT_EQ(copy.FindProperty(77), nullptr);
    EXPECT_EQ(copy.GetFloat(1, 0.0f), 2.5f);
    EXPECT_EQ(copy.GetProperty(1)->GetPointer(), source.GetProperty(1)->GetPointer());
    EXPECT_EQ(source.GetProperty(1)->GetPointer()->GetRefCount(), 2);

    ASSERT_EQ(copy.GetNumGroups(), 1);
    PZPropertyGroup* sub = copy.GetGroup(0);
    EXPECT_EQ(dynamic_cast<PZPropertyGroupAPI*>(sub), nullptr);   // plain, without contexts
    EXPECT_EQ(sub->GetGroupID(), 9);
    EXPECT_EQ(sub->GetClassType(), 108);
    EXPECT_EQ(sub->GetInt(7009, 0), 17);
    ASSERT_EQ(sub->GetNumGroups(), 1);
    EXPECT_EQ(std::string(~sub->GetGroup(0)->GetString(9508, PZString())), "level");

    // Independent: changing the source leaves the copy alone.
    api->SetInt(7009, 18);
    source.RemoveAllGroups();
    EXPECT_EQ(sub->GetInt(7009, 0), 17);
    source.RemoveAllProperties();
    EXPECT_EQ(Counted::alive, 1);
    copy.RemoveAllProperties();
    EXPECT_EQ(Counted::alive, 0);
}
}   // namespace
