// The PZF interface: the property groups a file stores.
#include "tests/interfaces/interface_test_support.h"

#include "API/data/PZOIFSGeometry.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"
#include "API/pzf/PZOPZFPropertiesBlock.h"

namespace
{

class PZFInterfacePropertiesTest : public InterfaceTest
{
protected:
    // A node block, a face set and three property groups: part attributes, frame-generator
    // settings naming model 7, and a cut surface made of face set faces and node block nodes.
    std::string WriteFile(int faces, int nodes)
    {
        const std::string path = File("p.pzf");
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(path.c_str());
        EXPECT_TRUE(writer.CreateOutputFile(true, false));
        PZFNodeBlock nodeBlock(&writer, 1);
        nodeBlock.Allocate(3, false);
        for (int i = 0; i < 3; ++i)
            nodeBlock.AddNode(float(i), float(i % 2), 0);
        EXPECT_TRUE(nodeBlock.WriteBlock());
        PZFIndexedFaceSetBlock faceBlock(&writer, 5);
        faceBlock.SetNodeBlockID(1);
        const int triangle[] = {0, 1, 2};
        faceBlock.Allocate(1, 3, false);
        EXPECT_TRUE(faceBlock.AddPolygon(triangle, 3, -1));
        EXPECT_TRUE(faceBlock.WriteBlock()) << ErrorText(faceBlock);
        int id = 1;
        for (int classType : {119, 114, 121})
        {
            PZPropertyGroupAPI group;
            group.SetClassType(classType);
            for (int c = 0; c < group.GetNumContexts(); ++c)
                group.SetContext(c, 3);
            if (classType == 114)
                group.SetInt(PZ_PI_FG_FEM_MODEL_IDS, 7);
            if (classType == 121)
            {
                group.SetInt(PZ_PP_CU_PART_IFS_PTR, faces);
                group.SetInt(PZ_PN_CU_NODES_PTR, nodes);
            }
            PZFPropertiesBlock block(&writer, id++);
            EXPECT_TRUE(block.WritePropertiesBlock(group)) << ErrorText(block);
        }
        EXPECT_TRUE(writer.CloseOutputFile());
        return path;
    }
};

TEST_F(PZFInterfacePropertiesTest, GroupsForTheFilesModelAndCutSurfaceObjects)
{
    auto reader = OpenFile(WriteFile(5, 1));
    for (int call = 0; call < 2; ++call)
    {
        SCOPED_TRACE(call);
        PZPropertyGroup root;
        ASSERT_TRUE(reader->GetProperties(root)) << ErrorText(*reader);
        EXPECT_EQ(root.GetID(), 1);
        EXPECT_EQ(root.GetClassType(), 100);
        ASSERT_EQ(root.GetNumGroups(), 3);
        auto* attributes = dynamic_cast<PZPropertyGroupAPI*>(root.GetGroup(0));
        ASSERT_NE(attributes, nullptr);
        ASSERT_GT(attributes->GetNumContexts(), 2);
        EXPECT_EQ(attributes->GetContext(2), 1);
        EXPECT_EQ(root.GetGroup(1)->GetInt(PZ_PI_FG_FEM_MODEL_IDS, -1), 1);
        const PZPropertyValue* nodes = root.GetGroup(2)->FindProperty(PZ_PN_CU_NODES_PTR);
        const PZPropertyValue* faces = root.GetGroup(2)->FindProperty(PZ_PP_CU_PART_IFS_PTR);
        ASSERT_TRUE(nodes && faces);
        ASSERT_NE(dynamic_cast<PZNodes*>(nodes->GetPointer()), nullptr);
        EXPECT_EQ(dynamic_cast<PZNodes*>(nodes->GetPointer())->GetNumNodes(), 3);
        ASSERT_NE(dynamic_cast<PZPartIFS*>(faces->GetPointer()), nullptr);
        EXPECT_EQ(dynamic_cast<PZPartIFS*>(faces->GetPointer())->GetNumPolygons(), 1);
    }

    auto missing = OpenFile(WriteFile(6, 1));
    PZPropertyGroup root;
    EXPECT_FALSE(missing->GetProperties(root));
    EXPECT_NE(ErrorText(*missing).find("Not able to read IFS block 6 for cut surface 3"), std::string::npos)
        << ErrorText(*missing);
    EXPECT_EQ(root.GetNumGroups(), 2);   // the groups before the failing one stay

    auto without = OpenFile(WriteModel("n.pzf", "*NODES 1\n0 0 0\n"));
    PZPropertyGroup none;
    EXPECT_FALSE(without->GetProperties(none));
    EXPECT_FALSE(without->HasError());
}

}   // namespace
