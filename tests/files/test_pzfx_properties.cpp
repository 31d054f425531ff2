// The PZFx properties document: writing a collection of API groups, reading it back, and the
// document as a file that xmllint accepts.
#include "API/files/PZOPZFxProperties.h"
#include "API/core/PZOTrace.h"
#include "tests/files/temp_folder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool XmllintAccepts(const std::string& path)
{
    const std::string command = "xmllint --noout '" + path + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

PZPartItemKey Anchor()
{
    PZPartItemKey key;
    key.partIndex = 4;
    key.partID = 40;
    key.frameIndex = 0;
    key.frameID = 1;
    key.itemIndex = 123;
    key.subItem = 2;
    return key;
}

// A background group (102, ID 0, context 0) and a scalar group (108, ID 1, contexts 2, 5, 0)
// under a collection, with values of many types.
void Fill(PZPropertyGroupAPI& collection)
{
    collection.SetInt(1001, 99);   // the collection's own values are not written
    PZPropertyGroupAPI* background = collection.AddCreateGroup(0, 102);
    background->SetClassType(102);
    background->SetContext(0, 0);
    background->SetInt(2001, 1);
    background->SetColor(2003, PZColorByte(12, 34, 56));

    PZPropertyGroupAPI* scalar = collection.AddCreateGroup(1, 108);
    scalar->SetClassType(108);
    scalar->SetContext(0, 2);
    scalar->SetContext(1, 5);
    scalar->SetContext(2, 0);
    scalar->SetBool(7001, false);
    scalar->SetFloat(7005, 1.0f / 3.0f);
    scalar->SetFloat(7006, FLT_MAX);
    scalar->SetInt(7009, 17);
    scalar->AddCreateGroup(0, 111)->SetInt(9507, 1);   // deeper groups are not written

    PZPropertyGroupAPI* annotation = collection.AddCreateGroup(2, 123);
    annotation->SetClassType(123);
    for (int i = 0; i < 3; i++)
        annotation->SetContext(i, i + 7);
    annotation->SetString(20001, PZString("Note <1> & \"quoted\" caf\xc3\xa9"));
    annotation->SetPartItem(20016, Anchor());
    annotation->SetVector(20017, PZVector(FLT_MAX, FLT_MAX, FLT_MAX));
    PZStringArray links;
    links.AddGrow(PZString("http://a"));
    links.AddGrow(PZString("http://b"));
    annotation->SetStringArray(20011, &links);
    annotation->SetPointer(18007, new PZRefCountClass);   // written as none
    annotation->SetInt(50001, 5);

    PZPropertyGroupAPI* text = collection.AddCreateGroup(3, 122);
    text->SetClassType(122);
    text->SetContext(0, 0);
    text->SetContext(1, 1);
    text->SetColorRGBA(19008, PZColorRGBA(1.0f, 0.1f, 1.0f, 0.7f));
    PZMatrix4 m(0.0f);
    m.SetIdentity();
    text->SetMatrix(4001, m);
}

TEST(PZFxProperties, DocumentRoundTrip)
{
    PZSetTraceFileName(PZString(""));
    PZPropertyGroupAPI collection;
    Fill(collection);
    PZXmlDocument document(true);
    PZPZFxProperties writer;
    ASSERT_TRUE(writer.CreateXml(document, collection));

    const PZXmlElement* root = document.GetRootElement(PZString("PZPropertyGroupAPICollection"));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Attribute("xmlns"), PZ_PZFX_XML_NAMESPACE);
    EXPECT_EQ(root->Attribute("ID"), nullptr);
    EXPECT_EQ(root->FirstChildElement("Property"), nullptr);
    const PZXmlElement* first = root->FirstChildElement("PZPropertyGroupAPI");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Attribute("ID"), "0");
    EXPECT_STREQ(first->Attribute("PZClassType"), "PZ_CT_BACKGROUND");
    EXPECT_STREQ(first->FirstChildElement()->Value(), "Contextlist");
    const PZXmlElement* second = first->NextSiblingElement("PZPropertyGroupAPI");
    EXPECT_STREQ(second->Attribute("PZClassType"), "PZ_CT_SCALAR_SETTINGS");
    EXPECT_EQ(std::string(~second->FirstChildElement("Contextlist")->GetChildElement(1)->GetText()), "5");
    EXPECT_EQ(second->FirstChildElement("PZPropertyGroupAPI"), nullptr);

    const TempFolder temp;
    const std::string dir = temp.Path();
    const std::string path = dir + "/properties.xml";
    ASSERT_TRUE(document.SaveFile(PZString(path.c_str())));
    EXPECT_TRUE(XmllintAccepts(path)) << ReadFile(path);

    PZXmlDocument loaded(false);
    ASSERT_TRUE(loaded.LoadFile(PZString(path.c_str())));
    PZPropertyGroupAPI back;
    back.SetInt(1, 1);
    back.AddCreateGroup(9, 101);
    PZPZFxProperties reader;
    ASSERT_TRUE(reader.ParseXml(loaded, &back));
    EXPECT_EQ(back.GetGroupID(), 1);
    EXPECT_EQ(back.GetClassType(), 100);
    EXPECT_EQ(back.GetNumContexts(), 1);
    EXPECT_EQ(back.GetNumProperties(), 0);
    ASSERT_EQ(back.GetNumGroups(), 4);

    for (int g = 0; g < 4; g++)
    {
        const PZPropertyGroupAPI* original = collection.GetGroup(g);
        const PZPropertyGroupAPI* read = back.GetGroup(g);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetGroupID(), original->GetGroupID());
        EXPECT_EQ(read->GetClassType(), original->GetClassType());
        EXPECT_TRUE(read->GetContextList() == original->GetContextList()) << "group " << g;
        EXPECT_EQ(read->GetNumGroups(), 0);
        ASSERT_EQ(read->GetNumProperties(), original->GetNumProperties()) << "group " << g;
        for (int p = 0; p < read->GetNumProperties(); p++)
        {
            const PZPropertyValue* want = original->PZPropertyGroup::GetProperty(p);
            const PZPropertyValue* got = read->PZPropertyGroup::GetProperty(p);
            if (want->GetType() == PZ_PT_POINTER)
                EXPECT_EQ(got->GetPointer(), nullptr);
            else
                EXPECT_EQ(*got, *want) << "property " << want->GetID() << ": "
                                       << ~want->GetAsString() << " read as " << ~got->GetAsString();
        }
    }
}

TEST(PZFxProperties, ClassTypeNames)
{
    struct Case
    {
        int classType;
        const char* name;
    };
    const Case cases[] = {{100, "PZ_CT_VIEW_CASE"}, {101, "PZ_CT_VIEW_SETTINGS"}, {106, "106"},
                          {128, "PZ_CT_LIGHTING"},   {600, "600"},                 {-1, "-1"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(std::string(~PZPZFxProperties::GetClassTypeName(c.classType)), c.name);
        EXPECT_EQ(PZPZFxProperties::GetClassTypeFromName(PZString(c.name)), c.classType);
    }
    EXPECT_EQ(PZPZFxProperties::GetClassTypeFromName(PZString("pz_ct_lighting")), 0);
    EXPECT_EQ(PZPZFxProperties::GetClassTypeFromName(PZString("nonsense")), 0);
    EXPECT_EQ(PZPZFxProperties::GetClassTypeFromName(PZString("")), 0);
}

TEST(PZFxProperties, ReadingDocumentsOfOtherShapes)
{
    const TempFolder temp;
    const std::string dir = temp.Path();
    const std::string path = dir + "/other.xml";
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n"
                           "<Other>\n"
                           "  <PZPropertyGroupAPI PZClassType=\"106\">\n"
                           "    <Contextlist/>\n"
                           "    <Property ID=\"PZ_PI_BG_TYPE\" Value=\"3\"/>\n"
                           "  </PZPropertyGroupAPI>\n"
                           "  <PZPropertyGroupAPI ID=\"4\" PZClassType=\"what\">\n"
                           "    <Contextlist><Value0>8</Value0><Value1>x</Value1></Contextlist>\n"
                           "  </PZPropertyGroupAPI>\n"
                           "  <PZPropertyGroupAPI ID=\"5\" PZClassType=\"PZ_CT_CUTPLANE\"/>\n"
                           "  <Ignored/>\n"
                           "</Other>\n";
    PZXmlDocument document(false);
    ASSERT_TRUE(document.LoadFile(PZString(path.c_str())));
    PZPropertyGroupAPI group;
    PZPZFxProperties reader;
    ASSERT_TRUE(reader.ParseXml(document, &group));
    ASSERT_EQ(group.GetNumGroups(), 3);
    const PZPropertyGroupAPI* first = group.GetGroup(0);
    EXPECT_EQ(first->GetGroupID(), -1);   // no ID attribute
    EXPECT_EQ(first->GetClassType(), 106);
    EXPECT_EQ(first->GetNumContexts(), 0);
    EXPECT_EQ(first->GetInt(2001, 0), 3);
    const PZPropertyGroupAPI* second = group.GetGroup(1);
    EXPECT_EQ(second->GetClassType(), 0);
    ASSERT_EQ(second->GetNumContexts(), 2);
    EXPECT_EQ(second->GetContext(1), 0);
    const PZPropertyGroupAPI* third = group.GetGroup(2);
    EXPECT_EQ(third->GetClassType(), 115);
    ASSERT_EQ(third->GetNumContexts(), 2);   // no context list: as the class type sized it
    EXPECT_EQ(third->GetContext(0), PZ_CONTEXT_UNSET);

    PZXmlDocument empty(true);
    EXPECT_TRUE(reader.ParseXml(empty, &group));
    EXPECT_EQ(group.GetNumGroups(), 0);
    EXPECT_EQ(group.GetGroupID(), 1);
    EXPECT_EQ(group.GetClassType(), 100);
    EXPECT_FALSE(reader.ParseXml(empty, nullptr));
}

TEST(PZFxProperties, CopiedCollectionsAreWrittenWithoutContexts)
{
    PZPropertyGroupAPI collection;
    Fill(collection);
    PZPropertyGroupAPI copy;
    ASSERT_TRUE(copy.Copy(collection));   // sub-groups become plain groups
    PZXmlDocument document(true);
    PZPZFxProperties writer;
    ASSERT_TRUE(writer.CreateXml(document, copy));
    const PZXmlElement* group = document.GetRootElement()->FirstChildElement("PZPropertyGroupAPI");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->FirstChildElement("Contextlist")->FirstChildElement(), nullptr);
    EXPECT_NE(group->FirstChildElement("Property"), nullptr);
}
}  // namespace
