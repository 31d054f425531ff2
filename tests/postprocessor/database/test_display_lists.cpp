// The model list, the element set list and the result attribute tree: result codes, lookups in
// list order, the set-name steps, key order and merging, and the code 0 when memory runs out.
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/model/ElementSetList.h"
#include "postprocessor/model/ModelList.h"
#include "postprocessor/database/ResultAttributeTree.h"
#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(ModelList, AddResultsAndLookups)
{
    ModelList list;
    EXPECT_EQ(list.AddRoot(1, 1, "R1", 35, 11), 1);
    EXPECT_EQ(list.AddRoot(1, 1, "again", 0, 0), 3);
    EXPECT_EQ(list.AddChild(1, 1, 2, "R2H1", 30, 10), 1);
    EXPECT_EQ(list.AddChild(0, 2, 3, "SEL3.IND1", 10, 4), 1);
    EXPECT_EQ(list.AddChild(0, 9, 4, "X", 0, 0), 2);
    EXPECT_EQ(list.AddChild(0, 1, 3, "SEL3.IND1", 0, 0), 3);
    EXPECT_EQ(list.AddChild(0, 1, 5, "sel3.ind1", 0, 0), 1);   // same name, later in depth-first order
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Find(3)->nodeCount, 10);
    int id = -1;
    EXPECT_TRUE(list.FindIDByName("SEL3.IND1", &id));
    EXPECT_EQ(id, 3);
    EXPECT_FALSE(list.FindIDByName("sel3.ind1"));   // callers upper-case first
    const PZString name("R6");
    ScopedAllocationFailure guard;
    FailAllocationAfter(1);
    EXPECT_EQ(list.AddChild(0, 1, 6, name, 0, 0), 0);
    DisarmAllocationFailure();
    EXPECT_EQ(list.Find(6), nullptr);
    list.RemoveAll();
    EXPECT_EQ(list.Find(1), nullptr);
}

TEST(ElementSetList, FindByNameSteps)
{
    ElementSetList list;
    EXPECT_EQ(list.Add(0, "R1", 10, "3: WALLS_OUTER", ""), 1);
    EXPECT_EQ(list.Add(1, "R1", 11, "4: WALL", "user"), 1);
    EXPECT_EQ(list.Add(1, "R1", 12, "5: ROOF", ""), 1);
    EXPECT_EQ(list.Add(1, "R1", 10, "6: OTHER", ""), 3);
    EXPECT_STREQ(~list.Find(10)->numberedName, "3: WALLS_OUTER");
    struct Row
    {
        const char* text;
        int setId;   // -1: none
    };
    for (const Row& r : {Row{" 4: wall ", 11}, Row{"1: roof", 12}, Row{"WALL", 11}, Row{"walls", 10},
                         Row{"OUTER", 10}, Row{"9: CELLAR", -1}, Row{"CELLAR", -1}})
    {
        const ElementSetListEntry* e = list.FindByName(r.text);
        EXPECT_EQ(e ? e->setId : -1, r.setId) << r.text;
    }
    const PZString model("R1"), name("7: X"), none;
    ScopedAllocationFailure guard;
    FailAllocationAfter(1);
    EXPECT_EQ(list.Add(0, model, 20, name, none), 0);
    DisarmAllocationFailure();
    EXPECT_EQ(list.Find(20), nullptr);
}

// Groups in the order of their first set, never apart; inside a group by name, not by number.
TEST(ElementSetList, DisplayOrder)
{
    ElementSetList list;
    PZIntArray order;
    list.GetSetDisplayOrder(order);
    EXPECT_EQ(order.GetCount(), 0);
    struct Set
    {
        const char* superelement;
        int id;
        const char* name;
    };
    for (const Set& s : {Set{"S2", 1, "1: beta"}, Set{"S1", 2, "2: Zed"}, Set{"S2", 3, "3: ALPHA"},
                         Set{"s2", 4, "4: AAA"}, Set{"S1", 5, "10: ant"}, Set{"S2", 6, ":X"}})
        ASSERT_EQ(list.Add(0, s.superelement, s.id, s.name, ""), 1);
    list.GetSetDisplayOrder(order);
    std::vector<int> ids(order.GetData(), order.GetData() + order.GetCount());
    // ":X" has its ':' first, so it sorts by the whole name, after ": BETA" (' ' < 'X').
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 6, 5, 2, 4}));
}

TEST(ResultAttributeTree, RootsKeysAndMerging)
{
    ResultAttributeTree tree;
    EXPECT_EQ(tree.AddAttribute(5, 0, 1, "X", ""), 0);
    EXPECT_EQ(tree.AddAttribute(-1, 0, 1, "X", ""), 0);
    const int attribute = PackResultKey(7, 4, 1, 93);
    ASSERT_LT(attribute, 0);   // element-average keys carry the top bit
    EXPECT_EQ(tree.AddAttribute(4, 0, attribute, "G-STRESS", ""), 1);
    EXPECT_EQ(tree.AddAttribute(3, 0, attribute, "G-STRESS", ""), 3);
    ASSERT_NE(tree.GetElementAverageRoot(), nullptr);
    EXPECT_EQ(tree.GetElementAverageRoot()->key, -500);
    EXPECT_EQ(tree.GetNodalRoot(), nullptr);
    for (int component : {6, 2, 4})
    {
        EXPECT_EQ(tree.AddComponent(0, attribute, PackResultKey(7, 4, 1, component), "c", ""), 1);
    }
    EXPECT_EQ(tree.AddComponent(0, 12345, 1, "c", ""), 2);
    EXPECT_EQ(tree.AddComponent(0, attribute, PackResultKey(7, 4, 1, 2), "c", ""), 3);
    const ResultAttributeNode* node = tree.Find(attribute);
    ASSERT_EQ(node->GetNumChildren(), 3);
    EXPECT_LT(node->GetChild(0)->key, node->GetChild(1)->key);
    EXPECT_LT(node->GetChild(1)->key, node->GetChild(2)->key);
    EXPECT_EQ(node->GetChild(2)->level, 2);

    // Two models' records of one case merge under one attribute node.
    PZYarroResultCase first, second;
    first.SetID(3);
    second.SetID(3);
    first.SetAvailable(3, 0, 1, true);
    second.SetAvailable(3, 0, 1, true);
    second.SetAvailable(3, 0, 2, true);
    ResultAttributeTree merged;
    EXPECT_TRUE(merged.Fill(&first));
    EXPECT_TRUE(merged.Fill(&second));
    ASSERT_NE(merged.GetNodalRoot(), nullptr);
    ASSERT_EQ(merged.GetNodalRoot()->GetNumChildren(), 1);
    EXPECT_EQ(merged.GetNodalRoot()->GetChild(0)->GetNumChildren(), 2);
    second.SetDeleted(true);
    EXPECT_FALSE(merged.Fill(&second));
    EXPECT_FALSE(merged.Fill(nullptr));

    const PZString name("c"), none;
    ScopedAllocationFailure guard;
    FailAllocationAfter(1);
    EXPECT_EQ(tree.AddComponent(0, attribute, PackResultKey(7, 4, 1, 9), name, none), 0);
    DisarmAllocationFailure();
    EXPECT_EQ(tree.Find(PackResultKey(7, 4, 1, 9)), nullptr);
    tree.Clear();
    EXPECT_EQ(tree.Find(attribute), nullptr);
}

}  // namespace
