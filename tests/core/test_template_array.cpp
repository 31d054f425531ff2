#include "API/core/PZOTemplateArray.h"

#include "postprocessor/access/BeamSectionRecord.h"
#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Owner
{
};

// An element that counts its destructions and shows what the policies did to it.
class Item : public PZRefCountClass
{
public:
    Item(int id = -1, const char* name = nullptr) : m_id(id), m_name(name) { ++s_alive; }
    ~Item() override
    {
        --s_alive;
        ++s_deleted;
    }
    int GetID() const { return m_id; }
    const PZString& GetName() const { return m_name; }
    void SetParent(Owner* parent) { m_parent = parent; }
    Owner* GetParent() const { return m_parent; }

    static int s_alive;
    static int s_deleted;

private:
    int m_id;
    PZString m_name;
    Owner* m_parent = nullptr;
};
int Item::s_alive = 0;
int Item::s_deleted = 0;

using OwningList = PZAINP<Item*, PZANRC<Item*>>;
using SharedList = PZAIP<Item*, PZARC<Item*>>;
using ParentList = PZAEX<Item*, PZANRC<Item*>, Owner*, PZAP<Item*, Owner*>>;

class PointerArray : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Item::s_alive = 0;
        Item::s_deleted = 0;
    }
    void TearDown() override { EXPECT_EQ(Item::s_alive, 0) << "an element leaked"; }
};

TEST_F(PointerArray, StorageGrowsAsSpecifiedAndZeroFills)
{
    PZOArray<Item*> a;
    std::vector<int> capacities;
    for (int i = 0; i < 70; ++i)
    {
        ASSERT_EQ(a.Add(nullptr), i);
        if (capacities.empty() || capacities.back() != a.GetCapacity())
            capacities.push_back(a.GetCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64, 72}));

    PZOArray<Item*> b;
    Item item;
    ASSERT_TRUE(b.SetAtGrow(5, &item));
    EXPECT_EQ(b.GetCount(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(b[i], nullptr);
    EXPECT_EQ(b.GetAt(5), &item);

    PZOArray<int> c;
    for (int v : {10, 11, 12})
        c.Add(v);
    ASSERT_TRUE(c.InsertAt(1, 7, 2));
    EXPECT_EQ(std::vector<int>(c.GetData(), c.GetData() + c.GetCount()),
              (std::vector<int>{10, 7, 7, 11, 12}));
    c.RemoveAt(0, 2);
    EXPECT_EQ(std::vector<int>(c.GetData(), c.GetData() + c.GetCount()),
              (std::vector<int>{7, 11, 12}));
    ASSERT_TRUE(c.InsertAt(5, 1));   // past the count: grows to index + n
    EXPECT_EQ(c.GetCount(), 6);
    EXPECT_EQ(c[3], 0);
    ASSERT_TRUE(c.SetSize(2));
    ASSERT_TRUE(c.SetSize(4));   // slots above the count come back zeroed
    EXPECT_EQ(c[2], 0);
    ASSERT_TRUE(c.SetSize(0));
    EXPECT_EQ(c.GetData(), nullptr);
}

TEST_F(PointerArray, RecordsAreZeroFilledAndConstructed)
{
    PZOArray<BeamSectionRecord, const BeamSectionRecord&> records;
    ASSERT_TRUE(records.SetSize(3));
    for (int i = 0; i < 3; ++i)
        for (float v : records[i].values)
            EXPECT_EQ(v, 0.0f);
    BeamSectionRecord r;
    r.values[7] = 2.5f;
    EXPECT_EQ(records.Add(r), 3);
    EXPECT_EQ(records[3].values[7], 2.5f);
    ASSERT_TRUE(records.InsertAt(0, records[3]));   // from inside the buffer that grows
    EXPECT_EQ(records[0].values[7], 2.5f);
}

TEST_F(PointerArray, OwningArrayDeletesEachElementOnce)
{
    {
        OwningList list;
        list.Add(new Item(1));
        list.Add(nullptr);
        list.Add(new Item(2));
        list.Add(new Item(3));
    }
    EXPECT_EQ(Item::s_deleted, 3);

    Item::s_deleted = 0;
    OwningList list;
    std::vector<Item*> items;
    for (int i = 0; i < 5; ++i)
    {
        items.push_back(new Item(i));
        list.Add(items.back());
    }
    ASSERT_TRUE(list.SetSize(2));
    EXPECT_EQ(Item::s_deleted, 3);
    EXPECT_EQ(list[0], items[0]);
    EXPECT_EQ(list[1], items[1]);

    list.Add(new Item(9));
    list.RemoveAt(1, 1, false);   // handed back alive
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(items[1]->GetID(), 1);
    delete items[1];
    list.RemoveAt(0, 1, true);
    EXPECT_EQ(Item::s_deleted, 5);
    EXPECT_TRUE(list.RemoveByID(9));
    EXPECT_FALSE(list.RemoveByID(9));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(PointerArray, ReferenceCountingArrayReleasesOneReference)
{
    Item* shared = new Item(1);
    PZRefCountClass::AddRef(shared);   // held elsewhere too
    {
        SharedList list;
        list.Add(shared);
        list.Add(new Item(2));
        EXPECT_EQ(shared->GetRefCount(), 2);
    }
    EXPECT_EQ(Item::s_deleted, 1);   // only the one nobody else held
    EXPECT_EQ(shared->GetRefCount(), 1);
    PZRefCountClass::Release(shared);
    EXPECT_EQ(Item::s_deleted, 2);
}

TEST_F(PointerArray, FailedAddTakesNoReferenceAndNoParent)
{
    Owner owner;
    Item* item = new Item(4);
    {
        SharedList list;
        ScopedAllocationFailure failure;
        FailAllocationAfter(1);
        EXPECT_EQ(list.Add(item), -1);
        EXPECT_EQ(list.GetCount(), 0);
        ParentList parents;
        parents.SetParent(&owner);
        FailAllocationAfter(1);
        EXPECT_EQ(parents.Add(item), -1);
    }
    EXPECT_EQ(item->GetRefCount(), 0);
    EXPECT_EQ(item->GetParent(), nullptr);
    delete item;
}

TEST_F(PointerArray, AddSetsTheParentBeforeStoring)
{
    Owner owner;
    ParentList list;
    list.SetParent(&owner);
    Item* item = new Item();
    EXPECT_EQ(list.Add(item), 0);
    EXPECT_EQ(item->GetParent(), &owner);
    // The storage's own insertion takes no policy step, but the element is still let go.
    Item* raw = new Item();
    ASSERT_TRUE(list.SetAtGrow(1, raw));
    EXPECT_EQ(raw->GetParent(), nullptr);
}

TEST_F(PointerArray, FindByIDAndFreeID)
{
    OwningList list;
    for (int id : {7, 0, 1, 3, 7})
        list.Add(new Item(id));
    PZIntArray subset;
    subset.AddGrow(4);
    subset.AddGrow(0);
    EXPECT_EQ(list.FindByID(7, &subset), 4);
    EXPECT_EQ(list.FindByID(7), 0);
    EXPECT_EQ(list.GetByID(3)->GetID(), 3);
    EXPECT_EQ(list.GetByID(5), nullptr);
    EXPECT_EQ(list.FindByID(1, &subset), -1);
    EXPECT_EQ(list.GetFreeID(), 2);

    OwningList full;
    for (int id : {0, 1, 2})
        full.Add(new Item(id));
    full.Add(nullptr);
    EXPECT_EQ(full.GetFreeID(), 3);
    EXPECT_EQ(OwningList().GetFreeID(), 0);
}

TEST_F(PointerArray, FindByNameAndUniqueNames)
{
    OwningList list;
    EXPECT_EQ(~list.GetUniqueName("Case", true, true), std::string("Case (1)"));
    EXPECT_EQ(~list.GetUniqueName("Case", false, false), std::string("Case"));
    list.Add(new Item(0, "Case 2"));
    list.Add(nullptr);
    list.Add(new Item(1, "Case"));
    EXPECT_EQ(list.FindByName("Case"), 2);
    EXPECT_EQ(list.FindByName("case"), -1);
    EXPECT_EQ(~list.GetUniqueName("Case", false, false), std::string("Case 3"));
    EXPECT_EQ(~list.GetUniqueName("Case", true, false), std::string("Case 1"));
    EXPECT_EQ(~list.GetUniqueName("Case", false, true), std::string("Case (2)"));
}

} // namespace
