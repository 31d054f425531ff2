// The property catalogue (count, registration order, types, lookups) and API property groups.
#include "API/core/PZOUtils.h"
#include "API/files/PZOAPIProperties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
const PZAPIPropertyInfo& Entry(int index)
{
    return *PZGetAPIProperties()->GetPropertyArray().GetAt(index);
}

const PZAPIPropertyInfo* Find(const char* name)
{
    return PZGetAPIProperties()->FindProperty(PZString(name));
}

std::string Word(const PZString& name, int index)
{
    PZString words(name);
    PZString word = words.GetFirstToken('_');
    for (int i = 0; i < index; i++)
        word = words.GetNextToken('_');
    return ~word;
}

TEST(PropertyCatalogue, HoldsEveryEntryInRegistrationOrder)
{
    const PZAPIProperties* catalogue = PZGetAPIProperties();
    ASSERT_EQ(catalogue->GetNumProperties(), 599);
    ASSERT_EQ(PZGetNumClassTypeInfos(), 27);

    struct Sample
    {
        int index;
        int id;
    };
    const Sample samples[] = {
        {0, 1001}, {1, 1002}, {2, 1009}, {3, 1003}, {11, 1007},  // view settings, out of ID order
        {106, 1901}, {107, 2001}, {113, 2007}, {114, 23001},     // the cube follows the background
        {144, 3001}, {598, 22007},
    };
    for (const Sample& s : samples)
        EXPECT_EQ(Entry(s.index).id, s.id) << "entry " << s.index;

    // Each class's entries are together, in the order of the class-type table.
    int entry = 0;
    for (int c = 0; c < PZGetNumClassTypeInfos(); c++)
    {
        const PZAPIClassTypeInfo& info = PZGetClassTypeInfo(c);
        const int first = entry;
        while (entry < 599 && Word(Entry(entry).name, 2) == info.abbreviation)
            entry++;
        EXPECT_GT(entry, first) << info.name;
    }
    EXPECT_EQ(entry, 599);
}

TEST(PropertyCatalogue, TypesFollowTheNameCode)
{
    struct Case
    {
        const char* name;
        int id;
        int type;
        const char* typeName;
    };
    const Case cases[] = {
        {"PZ_PB_VS_SHOW_TITLE", 1002, PZ_PT_BOOL, "Bool"},
        {"PZ_PT_PZ_BACKGROUND_COLOR", 19008, PZ_PT_COLOR_RGBA, "Color"},
        {"PZ_PG_NC_POS_X_IMAGE", 23021, PZ_PT_POINTER, "Pointer"},
        {"PZ_PP_CU_PART_IFS_PTR", 18007, PZ_PT_POINTER, "Pointer"},
        {"PZ_PN_CU_NODES_PTR", 18008, PZ_PT_POINTER, "Pointer"},
        {"PZ_PM_NS_NAVIGATION_MATRIX", 4001, PZ_PT_MATRIX, "Matrix"},
        {"PZ_PA_AN_NOTE_ANC_PART_ITEM", 20016, PZ_PT_PART_ITEM, "PartItem"},
        {"PZ_PR_FG_FRINGE_RESULT_ID", 12007, PZ_PT_RESULT_ID, "ResultID"},
        {"PZ_PC_SE_SET_COLOR", 11001, PZ_PT_COLOR, "Color"},
        {"PZ_PV_TM_M_GRAVITY", 15759, PZ_PT_VECTOR, "Vector"},
        {"PZ_PS_AN_HYPERLINK", 20011, PZ_PT_STRING, "String"},
        {"PZ_PF_PT_POINT_ON_SURF_THRESHOLD", 15011, PZ_PT_FLOAT, "Float"},
        {"PZ_PI_FG_STATE_IDS", 12002, PZ_PT_INT, "Int"},
    };
    for (const Case& c : cases)
    {
        const PZAPIPropertyInfo* info = Find(c.name);
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->id, c.id) << c.name;
        EXPECT_EQ(info->type, c.type) << c.name;
        EXPECT_EQ(std::string(~PZAPIProperties::GetTypeName(info->type)), c.typeName);
    }

    int rgba = 0;
    for (int i = 0; i < 599; i++)
    {
        EXPECT_NE(Entry(i).type, PZ_PT_UNDEFINED) << ~Entry(i).name;
        rgba += Entry(i).type == PZ_PT_COLOR_RGBA;
    }
    EXPECT_EQ(rgba, 1);
    EXPECT_EQ(std::string(~PZAPIProperties::GetTypeName(0)), "N/A");
    EXPECT_EQ(std::string(~PZAPIProperties::GetTypeName(10)), "Raw data");
    EXPECT_EQ(std::string(~PZAPIProperties::GetTypeName(13)), "N/A");
}

TEST(PropertyCatalogue, DefaultTextsAreKeptExactly)
{
    struct Case
    {
        const char* name;
        const char* defaultValue;
    };
    const Case cases[] = {
        {"PZ_PS_VS_VIEW_TITLE", ""},
        {"PZ_PI_VS_AX_FIXED_ANCHOR", "3: (Bottom Left)"},
        {"PZ_PF_VS_SH_FIXED_DISTANCE", "PZ_UNDEFINED_FLOAT"},
        {"PZ_PV_LT_SH_SUN_DIRECTION", "0 0 -1"},
        {"PZ_PF_LT_AMBIENT_INT", "Dep. in CT"},
        {"PZ_PI_PZ_POSITION_BASE", "2 (TOP_RIGTH)"},
        {"PZ_PC_AN_LABEL_BACKGROUND_COLOR", "<255, 255, 204>"},
        {"PZ_PV_TM_M_GRAVITY", "<0,0,-9.81>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(~Find(c.name)->defaultValue), c.defaultValue) << c.name;
    EXPECT_EQ(std::string(~Find("PZ_PS_CL_DESCRIPTION")->description).find("\\n starts a new line") !=
                  std::string::npos,
              true);
}

TEST(PropertyCatalogue, LookupsByIDAndName)
{
    const PZAPIProperties* catalogue = PZGetAPIProperties();
    EXPECT_EQ(std::string(~catalogue->GetPropertyName(999)), "");
    EXPECT_EQ(std::string(~PZGetPropertyConstantName(999)), "N/A");
    EXPECT_EQ(std::string(~catalogue->GetPropertyName(1002)), "PZ_PB_VS_SHOW_TITLE");
    EXPECT_EQ(std::string(~PZGetPropertyConstantName(23030)), "PZ_PS_NC_Z_AXIS_LABEL");

    EXPECT_EQ(Find("pz_pb_vs_show_title"), nullptr);
    EXPECT_EQ(Find(""), nullptr);
    EXPECT_EQ(Find("PZ_PB_VS_SHOW_TITLE "), nullptr);

    // A text that shares its hash with a catalogue name is not that name.
    const PZString impostor("PZ_PB_VS_SHOW_ESrata");
    ASSERT_EQ(PZHashString(impostor), PZHashString(PZString("PZ_PB_VS_SHOW_TITLE")));
    EXPECT_EQ(catalogue->FindProperty(impostor), nullptr);

    // Every entry is found by its own name, and no two names share a hash.
    std::set<PZuint> hashes;
    std::set<int> ids;
    for (int i = 0; i < 599; i++)
    {
        const PZAPIPropertyInfo& entry = Entry(i);
        EXPECT_EQ(catalogue->FindProperty(entry.name), &entry);
        EXPECT_EQ(entry.nameHash, PZHashString(entry.name));
        EXPECT_TRUE(hashes.insert(entry.nameHash).second) << ~entry.name;
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
    }
}

TEST(PropertyCatalogue, ClassTypes)
{
    EXPECT_EQ(std::string(~PZGetClassTypeName(100)), "N/A");
    EXPECT_EQ(std::string(~PZGetClassTypeName(106)), "N/A");
    EXPECT_EQ(std::string(~PZGetClassTypeName(128)), "PZ_CT_LIGHTING");
    EXPECT_EQ(std::string(~PZGetClassTypeName(101)), "PZ_CT_VIEW_SETTINGS");

    struct Case
    {
        int classType;
        int contexts;
    };
    const Case cases[] = {{99, -1}, {100, 1}, {104, 2}, {106, -1}, {110, 4},
                          {111, 5}, {119, 4}, {126, 3}, {128, 1}, {129, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(PZGetNumClassContexts(c.classType), c.contexts) << c.classType;

    // Each record's context text names one item per context index.
    for (int i = 0; i < PZGetNumClassTypeInfos(); i++)
    {
        const PZAPIClassTypeInfo& info = PZGetClassTypeInfo(i);
        int items = 1;
        for (const char* s = std::strstr(info.contextText, "<br>"); s; s = std::strstr(s + 4, "<br>"))
            items++;
        EXPECT_EQ(items, PZGetNumClassContexts(info.classType)) << info.name;
        EXPECT_EQ(std::strlen(info.abbreviation), 2u);
    }

    const int custom[][2] = {{15899, 0}, {15900, 1}, {16000, 1}, {16001, 0}, {49999, 0}, {50000, 1}};
    for (const auto& c : custom)
        EXPECT_EQ(PZIsCustomPropertyID(c[0]), c[1] != 0) << c[0];
}

// ---------------------------------------------------------------------------------------------
// API property groups

TEST(PropertyGroupAPI, ClassTypeSizesTheContextList)
{
    PZPropertyGroupAPI group;
    EXPECT_EQ(group.GetClassType(), -1);
    EXPECT_EQ(group.GetGroupID(), -1);
    EXPECT_STREQ(group.GetClassName(), "PZPropertyGroup");

    ASSERT_TRUE(group.SetClassType(111));
    ASSERT_EQ(group.GetNumContexts(), 5);
    for (int i = 0; i < 5; i++)
    {
        EXPECT_EQ(group.GetContext(i), PZ_CONTEXT_UNSET);
        EXPECT_FALSE(group.IsContextValid());
        group.SetContext(i, i * 10);
    }
    EXPECT_TRUE(group.IsContextValid());

    for (int classType : {106, 200})
    {
        EXPECT_TRUE(group.SetClassType(classType));
        EXPECT_EQ(group.GetNumContexts(), 0);
        EXPECT_FALSE(group.IsContextValid());
    }
    EXPECT_TRUE(group.SetClassType(600));   // from 500 up only the unset test applies
    EXPECT_TRUE(group.IsContextValid());
    group.SetNumContexts(1);
    group.SetContext(0, PZ_CONTEXT_UNSET);
    EXPECT_FALSE(group.IsContextValid());
}

TEST(PropertyGroupAPI, CreatedSubGroupsTakeTheNextFreeID)
{
    PZPropertyGroupAPI parent;
    PZPropertyGroupAPI* first = parent.AddCreateGroup(-1, 108);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGroupID(), 0);
    EXPECT_EQ(first->GetClassType(), 108);
    EXPECT_EQ(first->GetNumContexts(), 0);   // not sized until the class type is set again
    parent.AddCreateGroup(4, 108);
    PZPropertyGroupAPI* third = parent.AddCreateGroup(-1, 109);
    EXPECT_EQ(third->GetGroupID(), 5);
    EXPECT_EQ(parent.GetGroup(2), third);
    EXPECT_EQ(parent.FindGroup(4, -1)->GetGroupID(), 4);
    EXPECT_EQ(parent.FindGroup(9, -1), nullptr);
    first->SetClassType(108);
    EXPECT_EQ(first->GetNumContexts(), 3);
}

TEST(PropertyGroupAPI, CopyTakesContextsAndPlainSubGroups)
{
    PZPropertyGroupAPI source;
    source.SetClassType(110);
    for (int i = 0; i < 4; i++)
        source.SetContext(i, i + 1);
    source.SetInt(9001, 3);
    source.AddCreateGroup(-1, 111)->SetClassType(111);

    PZPropertyGroupAPI copy;
    ASSERT_TRUE(copy.Copy(source));
    EXPECT_EQ(copy.GetClassType(), 110);
    EXPECT_TRUE(copy.IsContextValid());
    EXPECT_EQ(copy.GetContext(3), 4);
    EXPECT_EQ(copy.GetInt(9001, 0), 3);
    ASSERT_EQ(copy.GetNumGroups(), 1);
    EXPECT_EQ(copy.GetGroup(0), nullptr);   // a plain group is not handed out as an API group
    EXPECT_EQ(copy.PZPropertyGroup::GetGroup(0)->GetClassType(), 111);
}
}   // namespace
