// The PZF interface: element sets and part transformations.
#include "tests/interfaces/interface_test_support.h"

#include "API/core/PZOMatrix.h"
#include "API/data/PZODataSets.h"

namespace
{

class PZFInterfaceSetsTest : public InterfaceTest
{
protected:
    // Two element parts (blocks 2 and 3, IDs 7 and 8 in block 2) and a face set (block 5).
    std::string Model(const std::string& more)
    {
        return WriteModel("s.pzf", "*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
                                   "*INDEXEDFACESET 5\n%NODES #1\n1 2 -3\n"
                                   "*ELEMENTS 2\n%NODES #1\n%WITH_ID\n%PART_ID 4\n%TRIANGLES\n7 1 2 3\n8 1 3 4\n"
                                   "*ELEMENTS 3\n%NODES #1\n%PART_ID 6\n%BEAMS\n1 2\n" +
                                       more + "*TROVIKGEOMETRY 1\n%INDEXEDFACESET\n5\n%ELEMENTS\n2, 3\n");
    }

    bool LoadSet(PZDataPZFInterface& reader, PZDataFEMGeometry* geometry, int setID, PZDataSet& set)
    {
        PZFEMSetSpec spec;
        spec.m_setID = setID;
        PZOArray<PZDataFEMGeometry*> geometries;
        geometries.Add(geometry);
        spec.SetGeometries(geometries);
        return reader.GetSet(spec, set, nullptr);
    }
};

TEST_F(PZFInterfaceSetsTest, ElementSetsByIDAndPosition)
{
    auto reader = OpenFile(Model("*SET 1\n%NAME \"by ID\"\n%SET_ID 4\n%ELEMENT_SET\n%MAP_ITEM_IDS\n%BLOCK #2\n8\n7\n"
                                 "*SET 2\n%NAME \"by position\"\n%SET_ID 5\n%ELEMENT_SET\n%MAP_ITEM_INDICES\n%BLOCK #3\n1\n"
                                 "*SET 3\n%NAME \"missing\"\n%SET_ID 6\n%ELEMENT_SET\n%MAP_ITEM_IDS\n%BLOCK #2\n9\n"
                                 "*SET 4\n%NAME \"past the end\"\n%SET_ID 7\n%ELEMENT_SET\n%MAP_ITEM_INDICES\n%BLOCK #3\n2\n"));
    Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 1)};
    ASSERT_TRUE(geometry) << ErrorText(*reader);
    PZDataSet byID;
    ASSERT_TRUE(LoadSet(*reader, geometry.object, 4, byID)) << ErrorText(*reader);
    EXPECT_EQ(byID.GetID(), 4);
    ASSERT_EQ(byID.GetNumItems(), 2);
    EXPECT_EQ(byID.GetItem(0)->partID, 4);
    EXPECT_EQ(byID.GetItem(0)->itemIndex, 0);   // sorted: element 7 first
    EXPECT_EQ(byID.GetItem(1)->itemIndex, 1);
    PZDataSet byPosition;
    ASSERT_TRUE(LoadSet(*reader, geometry.object, 5, byPosition)) << ErrorText(*reader);
    ASSERT_EQ(byPosition.GetNumItems(), 1);
    EXPECT_EQ(byPosition.GetItem(0)->partID, 6);

    PZDataSet missing;
    EXPECT_FALSE(LoadSet(*reader, geometry.object, 6, missing));
    EXPECT_EQ(Code(*reader), 1214);
    EXPECT_NE(ErrorText(*reader).find("The set \"missing\" refers an Element with ID=9 in part with ID=4"),
              std::string::npos)
        << ErrorText(*reader);
    // A position equal to the element count is refused too.
    PZDataSet past;
    EXPECT_FALSE(LoadSet(*reader, geometry.object, 7, past));
    EXPECT_EQ(Code(*reader), 1214);
    PZDataSet unknown;
    EXPECT_FALSE(LoadSet(*reader, geometry.object, 99, unknown));
    EXPECT_EQ(Code(*reader), 1210);
}

TEST_F(PZFInterfaceSetsTest, TransformationsPerPart)
{
    const std::string shifted = "1 0 0\n0 1 0\n0 0 1\n5 6 7\n";
    auto reader = OpenFile(Model("*TRANSFORMATIONRESULT 10\n%ELEMENT_BLOCK_ID #3\n" + shifted +
                                 "*TRANSFORMATIONRESULT 11\n1 0 0\n0 1 0\n0 0 1\n1 1 1\n"
                                 "*TROVIKTRANSFORMATION 20\n%STEP 1\n10\n%STEP 2\n11\n"
                                 "*TRANSFORMATIONS 30\n" +
                                 shifted + "%INDEXEDFACESET\n1 0 0\n0 1 0\n0 0 1\n2 2 2\n"));
    Held<PZDataFEMGeometry> geometry{LoadGeometry(*reader, 1)};
    ASSERT_TRUE(geometry) << ErrorText(*reader);
    auto translation = [](const PZDataTransformations& t, int slot) {
        const PZMatrix4* m = t.GetMatrix(slot);
        return m ? m->m[12] : -1.0f;
    };
    // A block naming an element block moves that block's part only; one naming no block, every part.
    PZDataTransformations first;
    ASSERT_TRUE(reader->GetTransformations(ResultSpec(1, 20, geometry.object), first, nullptr)) << ErrorText(*reader);
    EXPECT_EQ(first.GetID(), 20);
    ASSERT_EQ(first.GetNumMatrices(), 3);
    EXPECT_EQ(translation(first, 0), 0.0f);
    EXPECT_EQ(translation(first, 1), 0.0f);
    EXPECT_EQ(translation(first, 2), 5.0f);
    PZDataTransformations second;
    ASSERT_TRUE(reader->GetTransformations(ResultSpec(2, 20, geometry.object), second, nullptr)) << ErrorText(*reader);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(translation(second, slot), 1.0f) << slot;

    // The older block without block IDs: face-set records go to the face-set parts, element
    // records to the element parts, each in the geometry's order.
    PZDataTransformations old;
    ASSERT_TRUE(reader->GetTransformations(ResultSpec(1, 30, geometry.object), old, nullptr)) << ErrorText(*reader);
    EXPECT_EQ(translation(old, 0), 2.0f);
    EXPECT_EQ(translation(old, 1), 5.0f);
    EXPECT_EQ(translation(old, 2), 0.0f);
    PZDataTransformations none;
    EXPECT_FALSE(reader->GetTransformations(ResultSpec(1, 99, geometry.object), none, nullptr));
    EXPECT_EQ(Code(*reader), 1210);
}

}   // namespace
