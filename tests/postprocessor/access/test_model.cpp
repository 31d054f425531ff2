#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/PZYarroSet.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "postprocessor/access/PZYarroBeamSectionTable.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include "tests/support/YarroServicesRecorder.h"

#include <gtest/gtest.h>

namespace
{

TEST(Model, StartsEmpty)
{
    const PZYarroModel m;
    EXPECT_EQ(m.GetID(), -1);
    EXPECT_EQ(m.GetParentId(), -1);
    EXPECT_EQ(m.GetChildCount(), 0);
    EXPECT_EQ(m.GetChild(0), -1);
    EXPECT_TRUE(m.GetTransformation().IsIdentity());
    EXPECT_STREQ(~m.GetNamePrefix(), "R");
    EXPECT_EQ(m.GetBeamProperties(), nullptr);
    EXPECT_FALSE(m.AreElementTypesRegistered());
    for (int type = 0; type < kYarroElementTypeRows; ++type)
        ASSERT_EQ(m.GetFirstElementOfType(type), -1);
}

TEST(Model, ShiftIdsRaisesIdParentAndChildren)
{
    PZYarroModel top;
    top.SetID(1);
    top.SetParentId(0);
    ASSERT_TRUE(top.AddChild(2));
    ASSERT_TRUE(top.AddChild(3));
    top.ShiftIds(5000);
    EXPECT_EQ(top.GetID(), 5001);
    EXPECT_EQ(top.GetParentId(), 0);   // no parent stays no parent
    EXPECT_EQ(top.GetChild(0), 5002);
    EXPECT_EQ(top.GetChild(1), 5003);
    EXPECT_EQ(top.GetChild(2), -1);

    PZYarroModel child;
    child.SetID(2);
    child.SetParentId(1);
    child.ShiftIds(5000);
    EXPECT_EQ(child.GetParentId(), 5001);

    top.FreeChildren();
    EXPECT_EQ(top.GetChildCount(), 0);
    EXPECT_EQ(top.GetChild(0), -1);
}

TEST(Model, Names)
{
    struct Row
    {
        const char* prefix;
        const char* stored;
        int parent, number, index;
        bool children;
        const char* expected;
    };
    const Row rows[] = {
        {"R", "", 0, 4, 1, true, "R4"},
        {"EXTRA", "  ", 0, 7, 1, false, "EXTRA7"},
        {"R", "", 1, 4, 2, true, "R4H2"},
        {"R", "", 1, 3, 1, false, "SEL3.IND1"},
        {"R", "Deck", 1, 3, 1, false, "Deck"},
    };
    for (const Row& row : rows)
    {
        PZYarroModel m;
        m.SetNamePrefix(row.prefix);
        m.SetStoredName(row.stored);
        m.SetParentId(row.parent);
        m.SetNumber(row.number);
        m.SetIndex(row.index);
        if (row.children)
            m.AddChild(9);
        EXPECT_STREQ(~m.GetName(), row.expected);
    }
}

TEST(Model, ElementTypesKeepTheirFirstElement)
{
    PZYarroModel m;
    EXPECT_TRUE(m.RegisterElementType(28, 0));
    EXPECT_TRUE(m.RegisterElementType(15, 1));
    EXPECT_TRUE(m.RegisterElementType(28, 2));
    EXPECT_TRUE(m.RegisterElementType(183, 3));
    EXPECT_FALSE(m.RegisterElementType(184, 4));
    EXPECT_FALSE(m.RegisterElementType(-1, 4));
    const PZIntArray& types = m.GetElementTypes();
    ASSERT_EQ(types.GetCount(), 3);
    EXPECT_EQ(types[0], 15);
    EXPECT_EQ(types[1], 28);
    EXPECT_EQ(types[2], 183);
    EXPECT_EQ(m.GetFirstElementOfType(28), 0);
    EXPECT_EQ(m.GetFirstElementOfType(15), 1);
    EXPECT_EQ(m.GetFirstElementOfType(184), -1);
}

TEST(Model, DeletedCasesKeepTheirPlace)
{
    PZYarroModel m;
    for (int id : {10, 20, 10})
    {
        auto* c = new PZYarroResultCase();
        c->SetID(id);
        ASSERT_TRUE(m.AddResultCase(c));
    }
    m.GetResultCase(0)->SetDeleted(true);
    EXPECT_EQ(m.GetResultCaseCount(), 3);
    EXPECT_EQ(m.GetResultCase(0), nullptr);
    EXPECT_EQ(m.FindResultCaseIndex(10), 2);
    EXPECT_EQ(m.FindResultCase(20), m.GetResultCase(1));
    EXPECT_EQ(m.FindResultCase(30), nullptr);
    EXPECT_EQ(m.GetResultCase(3), nullptr);
    EXPECT_EQ(m.GetResultCase(-1), nullptr);
}

PZYarroSet* MakeSet(int id, int kind)
{
    auto* set = new PZYarroSet();
    set->SetID(id);
    set->SetKind(kind);
    return set;
}

TEST(Model, SetsByNumber)
{
    PZYarroModel m;
    ASSERT_TRUE(m.AddElementSet(MakeSet(3, 2)));
    ASSERT_TRUE(m.AddElementSet(MakeSet(5, 2)));
    ASSERT_TRUE(m.AddNodeSet(MakeSet(5, 1)));
    ASSERT_TRUE(m.AddNodeSet(MakeSet(8, 1)));
    EXPECT_EQ(m.GetElementSetCount(), 2);
    EXPECT_EQ(m.GetNodeSetCount(), 2);
    EXPECT_EQ(m.GetElementSetAt(1)->GetID(), 5);
    EXPECT_EQ(m.GetElementSetAt(2), nullptr);
    EXPECT_EQ(m.GetNodeSetAt(-1), nullptr);

    EXPECT_EQ(m.FindElementSet(8), nullptr);
    EXPECT_EQ(m.FindNodeSet(8)->GetKind(), 1);
    EXPECT_EQ(m.FindSet(5)->GetKind(), 2);   // element sets first
    EXPECT_EQ(m.FindSet(8)->GetKind(), 1);
    EXPECT_EQ(m.FindSet(4), nullptr);
}

// Element sets become library sets under their packed IDs, sorted, as elements of part 0; a
// second registration refills them instead of adding more; node sets stay out.
TEST(Model, RegisterElementSetsMakesLibrarySets)
{
    PZYarroModel m;
    m.SetID(7);
    m.RegisterElementSets();   // no database: nothing, no crash
    PZYarroSet* elements = MakeSet(3, 2);
    elements->SetName(PZString("Deck"));
    for (int member : {9, 2, 5})
        elements->GetMembers().AddGrow(member);
    ASSERT_TRUE(m.AddElementSet(elements));
    ASSERT_TRUE(m.AddNodeSet(MakeSet(4, 1)));

    PZDatabase database;
    YarroServicesRecorder services;
    services.database = &database;
    m.RegisterElementSets();
    m.RegisterElementSets();

    const int id = PackSetID(7, 3);
    PZDataSetManager* sets = database.GetSetManager();
    ASSERT_EQ(sets->GetNumSets(), 1);
    const PZDataSet* set = sets->GetSetByID(id);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetItemType(), PZDataSet::kElements);
    ASSERT_EQ(set->GetNumItems(), 3);
    const int expected[] = {1, 4, 8};
    for (int i = 0; i < 3; ++i)
    {
        PZPartItemKey key;
        ASSERT_TRUE(set->GetItemCopy(key, i));
        EXPECT_EQ(key.partIndex, 7);
        EXPECT_EQ(key.partID, 7);
        EXPECT_EQ(key.itemIndex, expected[i]);
    }
    const PZDataSetInfo* info = database.GetMetaData()->m_apSetInfo.GetByID(id);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(~info->GetName(), "Deck");
    EXPECT_EQ(database.GetMetaData()->m_apSetInfo.GetCount(), 1);
}

BeamSectionRecord Record(float first)
{
    BeamSectionRecord r;
    for (int i = 0; i < 8; ++i)
        r.values[i] = first + float(i);
    return r;
}

TEST(BeamSectionTable, ElementsFindTheirRecordsByLocalNode)
{
    auto* table = new PZYarroBeamSectionTable();
    ASSERT_TRUE(table->Allocate(3));
    ASSERT_TRUE(table->Add(2, 0, Record(20)));
    ASSERT_TRUE(table->Add(2, 1, Record(30)));
    ASSERT_TRUE(table->Add(0, 0, Record(40)));
    EXPECT_FALSE(table->Add(3, 0, Record(50)));   // no such element

    BeamSectionRecord r = Record(-1);
    ASSERT_TRUE(table->Get(2, 1, r));
    EXPECT_EQ(r.values[0], 30.0f);
    EXPECT_EQ(r.values[7], 37.0f);
    ASSERT_TRUE(table->Get(0, 0, r));
    EXPECT_EQ(r.values[0], 40.0f);

    // No record, or a local node past the records, leaves the record alone.
    r = Record(-1);
    EXPECT_FALSE(table->Get(1, 0, r));
    EXPECT_FALSE(table->Get(0, 1, r));
    EXPECT_FALSE(table->Get(5, 0, r));
    EXPECT_FALSE(table->Get(2, -1, r));
    EXPECT_EQ(r.values[0], -1.0f);

    ASSERT_TRUE(table->Set(2, 0, Record(60)));
    ASSERT_TRUE(table->Get(2, 0, r));
    EXPECT_EQ(r.values[0], 60.0f);
    EXPECT_FALSE(table->Set(1, 0, Record(60)));

    ASSERT_TRUE(table->Allocate(1));
    EXPECT_EQ(table->GetRecordCount(), 0);
    EXPECT_FALSE(table->Get(0, 0, r));

    PZYarroModel m;
    m.SetBeamProperties(table);
    EXPECT_EQ(m.GetBeamProperties(), table);
    m.SetBeamProperties(new PZYarroBeamSectionTable());   // frees the first
    EXPECT_EQ(m.GetBeamProperties()->GetElementCount(), 0);
}

}
