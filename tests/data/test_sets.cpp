#include "API/data/PZODataSets.h"

#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
PZPartItemKey Key(int item, int sub = 255, int geometry = 1, int part = 2)
{
    PZPartItemKey key;
    key.SetPart(geometry, part);
    key.itemIndex = item;
    key.subItem = PZubyte(sub);
    return key;
}

std::vector<int> Items(const PZDataSet& set)
{
    std::vector<int> items;
    for (int i = 0; i < set.GetNumItems(); ++i)
        items.push_back(set.GetItem(i)->itemIndex);
    return items;
}

PZDataSet Set(std::initializer_list<int> items)
{
    PZDataSet set;
    for (int item : items)
        set.Add(Key(item));
    return set;
}

// A database stand-in: metadata with set infos and one geometry (ID 1) holding part 2.
class FakeDatabase : public PZDatabaseAccess
{
public:
    FakeDatabase()
    {
        m_geometry.SetID(1);
        auto* part = new PZDataFEMPart;
        part->SetID(2);
        m_geometry.AddPart(part);
        auto* info = new PZDataSetInfo;
        info->m_iID = 0;
        info->SetName(PZString("skin"));
        info->SetDescription(PZString("outer shell"));
        m_meta.m_apSetInfo.Add(info);
    }
    const PZDatabaseMetaData* GetMetaDataRecords() const override { return &m_meta; }
    PZDataFEMGeometry* FindGeometryByID(int id) const override
    {
        return id == 1 ? const_cast<PZDataFEMGeometry*>(&m_geometry) : nullptr;
    }
    int GetNumStates() const override { return 0; }
    PZDataState* GetState(int) const override { return nullptr; }

private:
    PZDatabaseMetaData m_meta;
    PZDataFEMGeometry m_geometry;
};

TEST(DataSet, KeepsItsOwnOrderWithoutDuplicates)
{
    PZDataSet set;
    for (int item : {7, 3, 5})
        EXPECT_TRUE(set.Add(Key(item)));
    EXPECT_FALSE(set.Add(Key(5)));
    EXPECT_EQ(Items(set), (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(set.Find(Key(4)), -1);
    EXPECT_EQ(set.Find(Key(5)), 1);

    // Sub-items are unsigned (0 before 255); geometry and part IDs come first; the frame values
    // of the key take no part in the order.
    PZDataSet subs;
    subs.Add(Key(5, 255));
    subs.Add(Key(5, 0));
    subs.Add(Key(9, 255, 0, 9));
    subs.Add(Key(1, 255, 1, 3));
    ASSERT_EQ(subs.GetNumItems(), 4);
    EXPECT_EQ(subs.GetItem(0)->partIndex, 0);
    EXPECT_EQ(subs.GetItem(1)->subItem, 0);
    EXPECT_EQ(subs.GetItem(2)->subItem, 255);
    EXPECT_EQ(subs.GetItem(3)->partID, 3);
    EXPECT_EQ(subs.GetItem(4), nullptr);

    EXPECT_TRUE(set.Remove(Key(3)));
    EXPECT_FALSE(set.Remove(Key(3)));
    EXPECT_EQ(Items(set), (std::vector<int>{5, 7}));
    set.SetItemType(PZDataSet::kElements);
    EXPECT_EQ(set.GetNumItems(), 0);
    set.Add(Key(1));
    set.SetItemType(PZDataSet::kElements);
    EXPECT_EQ(set.GetNumItems(), 1);
}

TEST(DataSet, FillByPositionThenSort)
{
    PZDataSet set;
    ASSERT_TRUE(set.SetNumItems(5));
    const int items[] = {9, 2, 9, 4, -3};
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(set.SetItemAt(i, Key(items[i])));
    EXPECT_FALSE(set.SetItemAt(5, Key(1)));
    set.Sort();
    EXPECT_EQ(Items(set), (std::vector<int>{-3, 2, 4, 9}));
    EXPECT_EQ(set.Find(Key(9)), 3);
}

TEST(DataSet, UnionIntersectionAndDifference)
{
    PZDataSet a = Set({1, 3});
    a.Union(Set({2, 3}));
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3}));
    PZDataSet b = Set({1, 3});
    b.Intersect(Set({2, 3}));
    EXPECT_EQ(Items(b), (std::vector<int>{3}));
    PZDataSet c = Set({1, 3});
    c.Subtract(Set({2, 3}));
    EXPECT_EQ(Items(c), (std::vector<int>{1}));
    PZDataSet d = Set({1, 3, 5});
    d.RemoveItems(Set({5, 1, 8}));
    EXPECT_EQ(Items(d), (std::vector<int>{3}));

    PZDataSet copy(a);
    EXPECT_TRUE(copy == a);
    copy.Add(Key(0));
    EXPECT_TRUE(copy != a);
}

TEST(DataSetManager, IDsChangeCountsAndOwnership)
{
    FakeDatabase database;
    PZDataSetManager manager(&database);
    for (int id : {0, 1, 3})
    {
        auto* set = new PZDataSet;
        set->SetID(id);
        ASSERT_GE(manager.AddSet(set), 0);
    }
    EXPECT_EQ(manager.GetLowestFreeID(), 2);
    auto* fresh = new PZDataSet;
    EXPECT_EQ(manager.AddSet(fresh), 3);
    EXPECT_EQ(fresh->GetID(), 2);
    auto* taken = new PZDataSet;
    taken->SetID(1);
    EXPECT_EQ(manager.AddSet(taken), -1);
    EXPECT_EQ(manager.GetNumSets(), 4);
    delete taken;

    PZString text;
    manager.GetSetByID(0)->GetName(text);
    EXPECT_EQ(std::string(~text), "skin");
    manager.GetSetByID(0)->GetDescription(text);
    EXPECT_EQ(std::string(~text), "outer shell");
    fresh->GetName(text);
    EXPECT_TRUE(text.IsEmpty());

    // Every change of a set's items counts at the manager; a refused add does not.
    int count = manager.GetChangeCount();
    EXPECT_TRUE(fresh->Add(Key(4)));
    EXPECT_FALSE(fresh->Add(Key(4)));
    EXPECT_EQ(manager.GetChangeCount(), count + 1);
    count = manager.GetChangeCount();
    fresh->Union(Set({1, 4, 6}));
    EXPECT_EQ(manager.GetChangeCount(), count + 2);
    count = manager.GetChangeCount();
    fresh->Intersect(Set({4}));
    fresh->Subtract(Set({9}));
    EXPECT_EQ(manager.GetChangeCount(), count + 2);

    EXPECT_EQ(manager.FindSetWithItem(Key(4), nullptr), 2);
    EXPECT_EQ(manager.GetTotalNumItems(), 1);

    // A replacing set is owned like an added one; another set's ID is refused.
    auto* replacement = new PZDataSet;
    replacement->SetID(1);
    EXPECT_FALSE(manager.SetSet(0, replacement));
    replacement->SetID(0);
    count = manager.GetChangeCount();
    EXPECT_TRUE(manager.SetSet(0, replacement));
    EXPECT_EQ(replacement->GetManager(), &manager);
    EXPECT_EQ(manager.GetChangeCount(), count + 1);

    count = manager.GetChangeCount();
    manager.RemoveSets(nullptr);
    EXPECT_EQ(manager.GetNumSets(), 0);
    EXPECT_EQ(manager.GetChangeCount(), count + 1);
    manager.RemoveSets(nullptr);
    EXPECT_EQ(manager.GetChangeCount(), count + 1);
}

TEST(DataSetManager, PartItemIndicesSetAfterSet)
{
    FakeDatabase database;
    PZDataSetManager manager(&database);
    const std::vector<std::vector<PZPartItemKey>> contents = {
        {Key(4), Key(2), Key(7, 255, 1, 3), Key(1, 255, 0, 2)},
        {Key(2), Key(9), Key(-1)},
        {Key(5)},   // a node set: left out
    };
    for (size_t s = 0; s < contents.size(); ++s)
    {
        auto* set = new PZDataSet;
        set->SetItemType(s == 2 ? PZDataSet::kNodes : PZDataSet::kElements);
        for (const PZPartItemKey& key : contents[s])
            set->Add(key);
        manager.AddSet(set);
    }
    PZIntArray ids;
    manager.GetSetIDs(ids);
    PZIntArray indices;
    ASSERT_TRUE(manager.GetPartItemIndices(1, 2, ids, indices));
    EXPECT_EQ(std::vector<int>(indices.GetData(), indices.GetData() + indices.GetCount()),
              (std::vector<int>{2, 4, 2, 9}));
    ASSERT_TRUE(manager.GetPartItemIndices(1, 2, PZIntArray(), indices));
    EXPECT_EQ(indices.GetCount(), 0);
    EXPECT_FALSE(manager.GetPartItemIndices(1, 5, ids, indices));
    EXPECT_FALSE(manager.GetPartItemIndices(4, 2, ids, indices));
}

} // namespace
