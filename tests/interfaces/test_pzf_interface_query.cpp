// The PZF interface: single values of results for lists of states (queries).
#include "tests/interfaces/interface_test_support.h"

#include "API/core/PZODataValueCollection.h"

#include <cfloat>

namespace
{

class PZFInterfaceQueryTest : public InterfaceTest
{
protected:
    // Nodes with IDs 11..15; a part (element block 2, elements 7 and 8) using nodes 12..15; states
    // 100 and 200 from state information; node values 1..5 at step 1 and 10..50 at step 2.
    std::unique_ptr<PZDataPZFInterface> Open()
    {
        return OpenFile(WriteModel(
            "q.pzf", "*NODES 1\n%WITH_ID\n11 0 0 0\n12 1 0 0\n13 1 1 0\n14 0 1 0\n15 2 0 0\n"
                     "*ELEMENTS 2\n%NODES #1\n%MAP_NODE_IDS\n%WITH_ID\n%TRIANGLES\n7 12 13 14\n8 13 14 15\n"
                     "*RESULTS 10\n%PER_NODE #1\n1\n2\n3\n4\n5\n*RESULTS 11\n%PER_NODE #1\n10\n20\n30\n40\n50\n"
                     "*RESULTS 12\n%PER_ELEMENT_NODE #2\n1\n2\n3\n4\n5\n6\n"
                     "*RESULTS 13\n%DIMENSION 3\n%PER_ELEMENT #2\n1 0 0\n2 0 0\n"
                     "*RESULTS 14\n%DIMENSION 3\n%PER_ELEMENT #2\n3 0 0\n4 0 0\n"
                     "*TROVIKSCALAR 20\n%STEP 1\n10\n%STEP 2\n11\n*TROVIKSCALAR 21\n12\n"
                     "*TROVIKVECTOR 30\n%STEP 1\n13\n%STEP 2\n14\n"
                     "*TROVIKSTATEINFO 1\n%STATE_ID 100\n%STEP 1\n%STATE_ID 200\n%STEP 2\n"
                     "*TROVIKGEOMETRY 1\n%ELEMENTS\n2\n"));
    }

    static PZFEMQuerySpec Spec(int mapping, int dimension, std::initializer_list<int> states, int result)
    {
        PZFEMQuerySpec spec;
        spec.m_femModelID = 1;
        spec.m_mapping = mapping;
        spec.m_dimension = dimension;
        for (int s : states)
            spec.m_stateIDs.AddGrow(s);
        spec.m_resultIDs.AddGrow(result);
        return spec;
    }

    static void AddItem(PZFEMQuerySpec& spec, int partID, int itemID, int itemIndex = -1, int sub = 255)
    {
        PZOArray<PZFEMQueryItem> items;
        spec.GetQueryItems(items);
        PZFEMQueryItem item;
        item.part.id = partID;
        item.item.id = itemID;
        item.item.index = itemIndex;
        item.subItem = PZubyte(sub);
        items.Add(item);
        spec.SetQueryItems(items);
    }

    static std::vector<float> Firsts(const PZDataValueCollection& values)
    {
        std::vector<float> out;
        for (int i = 0; i < values.GetNumValues(); ++i)
            out.push_back(values.GetEntry(i)->GetValue());
        return out;
    }
};

TEST_F(PZFInterfaceQueryTest, NodeValuesByIDOverStates)
{
    auto reader = Open();
    PZFEMQuerySpec spec = Spec(1, 1, {100, 200}, 20);
    AddItem(spec, 1, 13);   // node ID 13: position 2 of the node block
    AddItem(spec, 1, 15);
    PZDataValueCollection values;
    ASSERT_TRUE(reader->Query(spec, values, nullptr)) << ErrorText(*reader);
    EXPECT_EQ(Firsts(values), (std::vector<float>{3, 5, 30, 50}));
    EXPECT_EQ(values.GetEntry(2)->key[3], 200);
    EXPECT_EQ(values.GetEntry(2)->key[5], 13);

    // Items that already carry a part's own node index go through the part's source indices.
    Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 100)};
    ASSERT_TRUE(geometry) << ErrorText(*reader);
    PZFEMQuerySpec byIndex = Spec(1, 1, {100}, 20);
    byIndex.SetGeometry(geometry.object);
    PZOArray<PZFEMQueryItem> items;
    PZFEMQueryItem item;
    item.part.index = 0;
    item.item.index = 0;   // the part's first node: node ID 12
    items.Add(item);
    byIndex.SetQueryItems(items);
    PZDataValueCollection indexed;
    ASSERT_TRUE(reader->Query(byIndex, indexed, nullptr)) << ErrorText(*reader);
    EXPECT_EQ(Firsts(indexed), (std::vector<float>{2}));
}

TEST_F(PZFInterfaceQueryTest, ElementNodeAndVectorValues)
{
    auto reader = Open();
    Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 100)};
    ASSERT_TRUE(geometry) << ErrorText(*reader);
    PZFEMQuerySpec spec = Spec(3, 1, {100}, 21);
    spec.SetGeometry(geometry.object);
    AddItem(spec, 1, 8, -1, 1);   // element 8, its second node: reference 3 + 1
    AddItem(spec, 1, 8, -1, 5);   // a node the triangle does not have
    PZDataValueCollection values;
    ASSERT_TRUE(reader->Query(spec, values, nullptr)) << ErrorText(*reader);
    EXPECT_EQ(Firsts(values), (std::vector<float>{5, FLT_MAX}));

    // Vectors at the second state come from the vector block's step in effect for it.
    PZFEMQuerySpec vectors = Spec(2, 3, {200}, 30);
    AddItem(vectors, 1, 8);
    PZDataValueCollection found;
    ASSERT_TRUE(reader->Query(vectors, found, nullptr)) << ErrorText(*reader);
    ASSERT_EQ(found.GetNumValues(), 1);
    PZVector v;
    ASSERT_TRUE(found.GetEntry(0)->GetVector(v));
    EXPECT_EQ(v.x, 4.0f);
}

TEST_F(PZFInterfaceQueryTest, RefusedQueries)
{
    auto reader = Open();
    PZDataValueCollection values;
    PZFEMQuerySpec otherModel = Spec(1, 1, {100}, 20);
    otherModel.m_femModelID = 2;
    EXPECT_FALSE(reader->Query(otherModel, values, nullptr));
    EXPECT_EQ(Code(*reader), 1007);
    EXPECT_FALSE(reader->Query(Spec(99, 1, {100}, 20), values, nullptr));
    EXPECT_EQ(Code(*reader), 1004);
    PZFEMQuerySpec missingPart = Spec(2, 1, {100}, 20);
    AddItem(missingPart, 9, 7);
    EXPECT_FALSE(reader->Query(missingPart, values, nullptr));
    EXPECT_NE(ErrorText(*reader).find("Cannot find element block"), std::string::npos) << ErrorText(*reader);
    PZFEMQuerySpec tensor = Spec(2, 6, {100}, 20);
    EXPECT_FALSE(reader->Query(tensor, values, nullptr));
    EXPECT_EQ(values.GetNumValues(), 0);
}

}   // namespace
