// The XML wrapper: attributes, child-element values, navigation, Property elements, and
// documents loaded from files (malformed and hostile ones included).
#include "API/files/PZOAPIProperties.h"
#include "API/core/PZOTrace.h"
#include "API/files/PZOXml.h"
#include "tests/files/temp_folder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string Attr(const PZXmlElement* e, const char* name)
{
    const char* value = e->Attribute(name);
    return value ? value : "<absent>";
}

class XmlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PZSetTraceFileName(PZString(""));
        root = document.CreateRootElement("Root");
    }
    PZXmlDocument document{true};
    PZXmlElement* root = nullptr;
};

TEST_F(XmlTest, FloatAndDoubleAttributesKeepTheirPrecision)
{
    root->SetAttributeFloat("f", 3.0e38f);   // above 2.99e38: undefined
    EXPECT_EQ(Attr(root, "f"), "Undefined");
    EXPECT_EQ(root->GetAttributeFloat("f", 0.0f), FLT_MAX);
    root->SetAttributeFloat("f", 2.5f);
    EXPECT_EQ(Attr(root, "f"), "2.5");
    const float third = 1.0f / 3.0f;
    root->SetAttributeFloat("f", third);
    EXPECT_EQ(root->GetAttributeFloat("f", 0.0f), third);

    root->SetAttributeDouble("d", 1e308);   // not above the limit: a number
    EXPECT_EQ(root->GetAttributeDouble("d", 0.0), 1e308);
    root->SetAttributeDouble("d", 1.5e308);
    EXPECT_EQ(Attr(root, "d"), "Undefined");
    EXPECT_EQ(root->GetAttributeDouble("d", 0.0), DBL_MAX);
    root->SetAttributeDouble("d", 0.1);
    EXPECT_EQ(Attr(root, "d"), "0.1");

    bool found = true;
    EXPECT_EQ(root->GetAttributeFloat("missing", 7.0f, &found), 7.0f);
    EXPECT_FALSE(found);
    root->SetAttribute("blank", "  ");
    EXPECT_EQ(root->GetAttributeDouble("blank", 8.0, &found), 8.0);
    EXPECT_FALSE(found);

    // Numbers that are not finite are not read: the default, found clear, and the reader's own
    // call says so; absent, blank, "Undefined" and plain numbers are read as ever.
    for (const char* text : {"nan", "inf", "-inf", "1e99", "-NAN"})
    {
        root->SetAttribute("x", text);
        found = true;
        EXPECT_EQ(root->GetAttributeFloat("x", 4.0f, &found), 4.0f) << text;
        EXPECT_FALSE(found) << text;
        EXPECT_EQ(root->GetAttributeDouble("x", 5.0), text == std::string("1e99") ? 1e99 : 5.0) << text;
        float value = 0.0f;
        EXPECT_FALSE(root->ReadAttributeFloat("x", 4.0f, value)) << text;
    }
    struct Readable
    {
        const char* text;
        float value;
    };
    for (const Readable& r : {Readable{nullptr, 4.0f}, Readable{" ", 4.0f}, Readable{"Undefined", FLT_MAX},
                              Readable{"2.5", 2.5f}, Readable{"3e38", 3e38f}})
    {
        root->RemoveAttribute("y");
        if (r.text)
            root->SetAttribute("y", r.text);
        float value = 0.0f;
        EXPECT_TRUE(root->ReadAttributeFloat("y", 4.0f, value)) << (r.text ? r.text : "absent");
        EXPECT_EQ(value, r.value) << (r.text ? r.text : "absent");
    }
}

TEST_F(XmlTest, BoolAttributes)
{
    struct Case
    {
        const char* text;
        bool expected;
        bool found;
    };
    const Case cases[] = {
        {"1abc", true, true}, {"0", false, true}, {"Yes", true, true}, {" on ", true, true},
        {"No", false, true},  {"maybe", true, true},   // the default, with the flag set
        {" 1", true, true},                            // the blank defeats the digit test
        {"  ", true, false},
    };
    for (const Case& c : cases)
    {
        root->SetAttribute("b", c.text);
        bool found = !c.found;
        EXPECT_EQ(root->GetAttributeBool("b", true, &found), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(found, c.found) << '"' << c.text << '"';
    }
    root->SetAttributeBool("b", false);
    EXPECT_EQ(Attr(root, "b"), "false");
    EXPECT_FALSE(root->GetAttributeBool("b", true));
}

TEST_F(XmlTest, IntStringAndColorAttributes)
{
    bool found = false;
    root->SetAttribute("i", "12abc");
    EXPECT_EQ(root->GetAttributeInt("i", -5, &found), 12);
    EXPECT_TRUE(found);
    root->SetAttribute("i", "abc");
    EXPECT_EQ(root->GetAttributeInt("i", -5, &found), -5);
    EXPECT_FALSE(found);

    root->SetAttributeInt64("big", 9000000000LL);
    EXPECT_EQ(Attr(root, "big"), "9000000000");
    EXPECT_EQ(root->GetAttributeInt64("big", 0), 9000000000LL);

    root->SetAttribute("s", "   ");
    EXPECT_EQ(std::string(~root->GetAttributeString("s", PZString("def"), &found)), "def");
    EXPECT_FALSE(found);
    root->SetAttributeString("s", PZString("a \"b\" & <c> \xc3\xa9"));
    EXPECT_EQ(std::string(~root->GetAttributeString("s", PZString(""), &found)), "a \"b\" & <c> \xc3\xa9");

    root->SetAttributeColor("c", PZColorByte(10, 20, 30));
    EXPECT_EQ(Attr(root, "c"), "10 20 30");
    const PZColorByte c = root->GetAttributeColor("c", PZColorByte(0, 0, 0));
    EXPECT_EQ(c.green, 20);
    root->SetAttribute("c", "300 1");
    const PZColorByte d = root->GetAttributeColor("c", PZColorByte(0, 0, 0));
    EXPECT_EQ(d.red, 44);
    EXPECT_EQ(d.blue, 0);

    root->SetID(12);
    EXPECT_EQ(root->GetID(), 12);
}

TEST_F(XmlTest, ArraysAsChildElements)
{
    PZIntArray ids;
    ids.AddGrow(3);
    ids.AddGrow(-1);
    ASSERT_TRUE(root->AddIntArray("IDs", ids));
    const PZXmlElement* e = root->FirstChildElement("IDs");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->GetChildElement(0)->Value(), "Value0");
    EXPECT_EQ(std::string(~e->GetChildElement(1)->GetText()), "-1");
    EXPECT_STREQ(e->GetChildElement(1)->Value(), "Value1");

    // Children of any name are read; one without text reads as 0.
    root->FirstChildElement("IDs")->AddElement("Other");
    PZIntArray back;
    back.AddGrow(42);
    ASSERT_TRUE(root->GetIntArray("IDs", back));
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back[0], 3);
    EXPECT_EQ(back[1], -1);
    EXPECT_EQ(back[2], 0);
    EXPECT_FALSE(root->GetIntArray("None", back));

    PZFloatArray floats;
    floats.AddGrow(0.1f);
    floats.AddGrow(FLT_MAX);
    ASSERT_TRUE(root->AddFloatArray("F", floats));
    PZFloatArray floatsBack;
    ASSERT_TRUE(root->GetFloatArray("F", floatsBack));
    ASSERT_EQ(floatsBack.GetCount(), 2);
    EXPECT_EQ(floatsBack[0], 0.1f);
    EXPECT_EQ(floatsBack[1], FLT_MAX);

    PZStringArray strings;
    strings.AddGrow(PZString("  blanks kept  "));
    strings.AddGrow(PZString(""));
    strings.AddGrow(PZString("\xc3\xa9"));
    ASSERT_TRUE(root->AddStringArray("S", strings));
    PZStringArray stringsBack;
    ASSERT_TRUE(root->GetStringArray("S", stringsBack));
    ASSERT_EQ(stringsBack.GetCount(), 3);
    EXPECT_EQ(std::string(~stringsBack[0]), "  blanks kept  ");
    EXPECT_EQ(std::string(~stringsBack[1]), "");
    EXPECT_EQ(std::string(~stringsBack[2]), "\xc3\xa9");
}

TEST_F(XmlTest, MatrixRowsHoldStorageColumns)
{
    PZMatrix4 m(0.0f);
    m.SetIdentity();
    float e[16];
    std::memcpy(e, &m, sizeof e);
    e[12] = 10.0f;
    e[13] = 20.0f;
    e[14] = 30.0f;
    e[1] = 0.1f;
    std::memcpy(static_cast<void*>(&m), e, sizeof e);
    PZXmlElement* matrix = root->AddElement("Matrix");
    ASSERT_TRUE(matrix->WriteMatrix(m));
    EXPECT_EQ(std::string(~matrix->FirstChildElement("Row1")->GetText()), "1 0 0 10");
    EXPECT_EQ(std::string(~matrix->FirstChildElement("Row2")->GetText()), "0.1 1 0 20");
    EXPECT_EQ(std::string(~matrix->FirstChildElement("Row4")->GetText()), "0 0 0 1");

    PZMatrix4 back(5.0f);
    ASSERT_TRUE(matrix->ReadMatrix(back));
    EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);

    // A row of three numbers leaves the fourth element of that column undefined; a missing
    // row leaves its column alone.
    matrix->FirstChildElement("Row3")->SetText(PZString("7,8\t9"));
    matrix->RemoveChild(matrix->FirstChildElement("Row4"));
    PZMatrix4 partial(5.0f);
    matrix->ReadMatrix(partial);
    float p[16];
    std::memcpy(p, &partial, sizeof p);
    EXPECT_EQ(p[2], 7.0f);
    EXPECT_EQ(p[6], 8.0f);
    EXPECT_EQ(p[10], 9.0f);
    EXPECT_EQ(p[14], FLT_MAX);
    EXPECT_EQ(p[3], 5.0f);

    // A number that is not finite fails the read and leaves the matrix as it was.
    for (const char* row : {"nan 0 0 0", "0 inf 0 0", "0 0 1e99 0"})
    {
        matrix->FirstChildElement("Row1")->SetText(PZString(row));
        const PZMatrix4 fives(5.0f);
        PZMatrix4 kept(5.0f);
        EXPECT_FALSE(matrix->ReadMatrix(kept)) << row;
        EXPECT_EQ(std::memcmp(&kept, &fives, sizeof kept), 0) << row;
    }
    PZFloatArray floats;
    PZXmlElement* array = root->AddElement("Floats");
    array->AddElement("V", PZString("1"));
    array->AddElement("V", PZString("nan"));
    EXPECT_FALSE(array->ReadFloatArray(floats));
}

TEST_F(XmlTest, ElementsFromTagsAndNavigation)
{
    PZXmlElement* block = root->AddElementFromTag(PZString("  <Block  ID=3 Name=\"a\"/>"), PZString("t"));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->Value(), "Block");
    EXPECT_EQ(Attr(block, "ID"), "3");
    EXPECT_EQ(Attr(block, "Name"), "a");
    EXPECT_EQ(std::string(~block->GetText()), "t");
    EXPECT_EQ(root->AddElementFromTag(PZString("<Block ID>")), nullptr);
    EXPECT_EQ(root->AddElementFromTag(PZString("Block ID=3")), nullptr);
    EXPECT_EQ(root->AddElementFromTag(PZString("<>")), nullptr);

    PZXmlElement* a = root->AddElement("A");
    PZXmlElement* b = a->AddElement("B");
    PZXmlElement* c = b->AddElement("C", PZString("deep"));
    EXPECT_EQ(root->FindElementByPath(PZString("A/B/C")), c);
    EXPECT_EQ(root->FindElementByPath(PZString("A/B/")), b);
    EXPECT_EQ(root->FindElementByPath(PZString("A//C")), a);
    EXPECT_EQ(root->FindElementByPath(PZString("")), root);
    EXPECT_EQ(root->FindElementByPath(PZString("A/X")), nullptr);
    EXPECT_EQ(root->FindElement(nullptr, "C"), c);
    EXPECT_EQ(root->FindElement(c, "C"), nullptr);
    EXPECT_EQ(root->GetChildElement(1), a);
    EXPECT_EQ(root->GetChildElement(5), nullptr);

    PZXmlElement* before = root->InsertElementBefore(a, "Z", PZString("z"));
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(root->GetChildElement(1), before);
    EXPECT_EQ(root->InsertElementBefore(c, "Z"), nullptr);   // not a child of root
    EXPECT_EQ(root->InsertElementBefore(nullptr, "Z"), nullptr);

    EXPECT_TRUE(c->SetText(PZString("changed")));
    EXPECT_EQ(std::string(~c->GetText()), "changed");
}

TEST_F(XmlTest, PropertiesAsPropertyElements)
{
    PZPropertyGroup group;
    group.SetBool(1002, true);
    group.SetFloat(1005, 0.01f);
    group.SetInt(50001, 5);
    group.SetString(16000, PZString("custom"));
    PZIntArray states;
    states.AddGrow(4);
    states.AddGrow(6);
    group.SetIntArray(12002, &states);
    group.SetPointer(18007, nullptr);
    group.AddCreateGroup(1, 108)->SetInt(7001, 1);   // sub-groups are not written
    ASSERT_TRUE(root->WriteProperties(group));

    const PZXmlElement* p = root->FirstChildElement("Property");
    EXPECT_EQ(Attr(p, "ID"), "PZ_PB_VS_SHOW_TITLE");
    EXPECT_EQ(Attr(p, "Value"), "TRUE");
    p = p->NextSiblingElement("Property");
    EXPECT_EQ(Attr(p, "Value"), "0.01");
    p = p->NextSiblingElement("Property");
    EXPECT_EQ(Attr(p, "ID"), "50001");
    EXPECT_EQ(Attr(p, "Value"), "1:5");
    p = p->NextSiblingElement("Property");
    EXPECT_EQ(Attr(p, "Value"), "6:custom");

    PZPropertyGroup back;
    back.SetBool(1002, false);   // values are appended: the older one stays first
    ASSERT_TRUE(root->ReadProperties(back));
    EXPECT_EQ(back.GetNumProperties(), group.GetNumProperties() + 1);
    EXPECT_FALSE(back.GetBool(1002, true));
    EXPECT_EQ(*back.GetProperty(2), *group.GetProperty(1));
    EXPECT_EQ(back.GetInt(50001, 0), 5);
    EXPECT_EQ(back.FindProperty(50001)->GetType(), PZ_PT_INT);
    EXPECT_EQ(std::string(~back.GetString(16000, PZString())), "custom");
    PZIntArray statesBack;
    EXPECT_TRUE(back.GetIntArray(12002, statesBack));
    EXPECT_EQ(statesBack.GetCount(), 2);
    EXPECT_EQ(back.FindProperty(18007)->GetType(), PZ_PT_POINTER);
    EXPECT_EQ(back.GetNumGroups(), 0);
}

TEST_F(XmlTest, PropertyElementsOfOtherShapes)
{
    PZXmlElement* holder = root->AddElement("H");
    holder->AddElementFromTag(PZString("<Property ID=12345 Value=1:2/>"));         // skipped
    holder->AddElementFromTag(PZString("<Property ID=PZ_PI_VS_IB_WIDTH/>"));      // no value
    holder->AddElementFromTag(PZString("<Property ID=PZ_PS_VS_VIEW_TITLE/>"));
    holder->AddElementFromTag(PZString("<Property ID=50002 Value=abc/>"));        // no type
    holder->AddElementFromTag(PZString("<Property ID=50003 Value=13:abc/>"));     // bad type
    holder->AddElementFromTag(PZString("<Property ID=pz_pi_vs_ib_width Value=3/>"));
    PZPropertyGroup group;
    ASSERT_TRUE(holder->ReadProperties(group));
    ASSERT_EQ(group.GetNumProperties(), 4);
    EXPECT_EQ(group.GetProperty(0)->GetID(), 1029);
    EXPECT_EQ(group.GetProperty(0)->GetInt(), 0);
    EXPECT_EQ(std::string(~group.GetProperty(1)->GetString()), "");
    EXPECT_EQ(group.GetProperty(1)->GetType(), PZ_PT_STRING);
    EXPECT_EQ(group.GetProperty(2)->GetType(), PZ_PT_STRING);
    EXPECT_EQ(group.GetProperty(3)->GetType(), PZ_PT_UNDEFINED);
}

// ---------------------------------------------------------------------------------------------
// Documents

TEST(XmlDocument, DeclarationRootAndSave)
{
    const TempFolder temp;
    const std::string dir = temp.Path();
    PZXmlDocument document(true);
    ASSERT_NE(document.FirstChild()->ToDeclaration(), nullptr);
    document.SetDeclaration(PZString("1.0"), PZString("UTF-8"), PZString("no"));
    EXPECT_STREQ(document.FirstChild()->ToDeclaration()->Standalone(), "no");
    EXPECT_EQ(document.FirstChild()->NextSibling(), nullptr);

    PZXmlElement* root = document.CreateRootElement("Doc", -1, PZString(""));
    EXPECT_EQ(root->Attribute("ID"), nullptr);
    EXPECT_EQ(root->Attribute("xmlns"), nullptr);
    EXPECT_EQ(document.GetRootElement(PZString("doc")), nullptr);
    EXPECT_EQ(document.GetRootElement(PZString("")), root);
    EXPECT_EQ(document.GetRootElement(PZString("Doc")), root);

    PZXmlDocument withID(false);
    PZXmlElement* second = withID.CreateRootElement("R", 3, PZString("urn:x"));
    EXPECT_STREQ(second->Attribute("xmlns"), "urn:x");
    EXPECT_STREQ(second->Attribute("ID"), "3");

    root->AddElement("Text", PZString("  two  blanks  "));
    const std::string path = dir + "/doc.xml";
    ASSERT_TRUE(document.SaveFile(PZString(path.c_str())));
    EXPECT_FALSE(document.SaveFile(PZString((dir + "/missing/doc.xml").c_str())));
    EXPECT_EQ(access((dir + "/missing").c_str(), F_OK), -1);

    PZXmlDocument loaded(false);
    ASSERT_TRUE(loaded.LoadFile(PZString(path.c_str())));
    EXPECT_EQ(std::string(~loaded.GetRootElement()->FirstChildElement("Text")->GetText()),
              "  two  blanks  ");

    PZXmlDocument untouched(false);
    untouched.CreateRootElement("Keep");
    EXPECT_FALSE(untouched.LoadFile(PZString((dir + "/none.xml").c_str())));
    EXPECT_FALSE(untouched.Error());
    EXPECT_STREQ(untouched.GetRootElement()->Value(), "Keep");
}

TEST(XmlDocument, HostileFilesGiveErrorsNotCrashes)
{
    const TempFolder temp;
    const std::string dir = temp.Path();
    std::string deep;
    for (int i = 0; i < 200000; i++)
        deep += "<a>";
    std::string nested;
    for (int i = 0; i < 100; i++)
        nested += "<a x=\"<b>\"><!-- <c> --><![CDATA[<d>]]>";
    for (int i = 0; i < 100; i++)
        nested += "</a>";
    // "<1 ..." is unknown markup to TinyXML, which ends at the next '>' whatever the quotes, so
    // the elements after it nest; the deep one would overflow the stack.
    std::string afterUnknown = "<r><1 \">";
    for (int i = 0; i < 300; i++)
        afterUnknown += "<b>";
    std::string deepAfterUnknown = afterUnknown;
    for (int i = 0; i < 50000; i++)
        deepAfterUnknown += "<b>";
    afterUnknown += "\">";
    deepAfterUnknown += "\">";
    struct Case
    {
        const char* name;
        std::string content;
        bool ok;
    };
    const Case cases[] = {
        {"deep.xml", deep, false},
        {"nested.xml", nested, true},   // markup inside values, comments and CDATA is no nesting
        {"truncated.xml", "<?xml version=\"1.0\"?><Root><Property ID=\"x", false},
        {"garbage.xml", std::string("\x00\xff\xfe<<>>&&\x01", 10), false},
        {"mismatch.xml", "<a><b></a></b>", false},
        {"empty.xml", "", false},
        {"unknown.xml", afterUnknown, false},
        {"deep-unknown.xml", deepAfterUnknown, false},
        // The text ends inside a two-byte UTF-8 sequence; no read past the file's bytes.
        {"cut-utf8.xml", "<?xml version=\"1.0\"?><a b='caf\xC3", false},
        {"cr-only.xml", "<a>\r<b/>\r</a>\r", true},
    };
    for (const Case& c : cases)
    {
        const std::string path = dir + "/" + c.name;
        WriteFile(path, c.content);
        PZXmlDocument document(false);
        EXPECT_EQ(document.LoadFile(PZString(path.c_str())), c.ok) << c.name;
        EXPECT_EQ(document.Error(), !c.ok) << c.name;
    }
}
}  // namespace
