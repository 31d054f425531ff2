// The PZF interface: 2D plots, the bounding box of a state's geometry and textures.
#include "tests/interfaces/interface_test_support.h"

#include "API/core/PZOBoundingBox.h"
#include "API/data/PZODataImageManager.h"
#include "API/data/PZODataManager.h"
#include "API/image/PZOImage.h"
#include "tests/support/own_instance.h"

namespace
{

class PZFInterfacePlotsTest : public InterfaceTest
{
};

const char* const kPlots = "*2DPLOTDATA 3\n%NAME \"table\"\n%VARIABLE_NAMES\na b\n%VARIABLE_UNITS\ns m\n%DATA\n1 2\n3 4\n"
                           "*2DPLOTDATA 4\n%NAME \"second\"\n%VARIABLE_NAMES\nc\n%DATA\n9\n"
                           "*2DPLOTSERIES 3\n%NAME \"force\"\n%XAXIS_NAME \"time\"\n0 1\n1 2\n%SERIES 2\n"
                           "%SERIES_NAME \"right\"\n%SERIES_UNIT \"N\"\n0 5\n2 6\n";

TEST_F(PZFInterfacePlotsTest, DataPlotsFirstThenSeriesPlots)
{
    auto reader = OpenFile(WriteModel("p.pzf", std::string("*NODES 1\n0 0 0\n") + kPlots));
    ASSERT_EQ(reader->GetNum2DPlots(), 3);
    EXPECT_STREQ(~reader->Get2DPlotName(0), "table");
    EXPECT_STREQ(~reader->Get2DPlotName(2), "force");
    // Block ID 3 names both a data and a series block: the data plot wins.
    EXPECT_EQ(reader->Get2DPlotID(3), 0);
    EXPECT_EQ(reader->Get2DPlotID(4), 1);
    EXPECT_EQ(reader->Get2DPlotID(9), -1);
    EXPECT_EQ(reader->GetNum2DPlotXVariables(2), 1);
    EXPECT_EQ(reader->GetNum2DPlotYVariables(2), 2);
    EXPECT_EQ(reader->GetNum2DPlotYVariables(0), 2);
    EXPECT_STREQ(~reader->Get2DPlotXVariableNames(2)[0], "time");
    ASSERT_EQ(reader->Get2DPlotXVariableUnits(2).GetCount(), 1);
    EXPECT_STREQ(~reader->Get2DPlotXVariableUnits(2)[0], "");
    EXPECT_STREQ(~reader->Get2DPlotYVariableUnits(2)[1], "N");
    EXPECT_STREQ(~reader->Get2DPlotYVariableUnits(0)[1], "m");

    PZFloatArray x, y;
    ASSERT_TRUE(reader->GetPlotValues(0, 1, 0, x, y)) << ErrorText(*reader);
    EXPECT_EQ(Values(&x), (std::vector<float>{2, 4}));
    EXPECT_EQ(Values(&y), (std::vector<float>{1, 3}));
    // A series plot: the x variable is the one axis, the y variable the series.
    ASSERT_TRUE(reader->GetPlotValues(2, 5, 1, x, y)) << ErrorText(*reader);
    EXPECT_EQ(Values(&x), (std::vector<float>{0, 2}));
    EXPECT_EQ(Values(&y), (std::vector<float>{5, 6}));

    // Indices from outside: the empty answer with an error naming the plot; a later good call
    // is not spoilt by it.
    EXPECT_FALSE(reader->GetPlotValues(2, 0, -1, x, y));
    EXPECT_FALSE(reader->GetPlotValues(2, 0, 2, x, y));
    EXPECT_NE(ErrorText(*reader).find("2D plot 2"), std::string::npos) << ErrorText(*reader);
    EXPECT_FALSE(reader->GetPlotValues(0, 2, 0, x, y));
    EXPECT_EQ(reader->GetNum2DPlotXVariables(7), -1);
    EXPECT_NE(ErrorText(*reader).find("2D plot 7"), std::string::npos) << ErrorText(*reader);
    EXPECT_STREQ(~reader->Get2DPlotName(-1), "");
    EXPECT_STREQ(~reader->Get2DPlotName(1), "second");
    EXPECT_TRUE(reader->GetPlotValues(1, 0, 0, x, y));
}

TEST_F(PZFInterfacePlotsTest, BoundingBoxOfAState)
{
    auto reader = OpenFile(WriteModel(
        "b.pzf", "*NODES 1\n0 0 0\n1 0 0\n0 1 0\n*NODES 2\n5 5 5\n6 6 -6\n"
                 "*INDEXEDFACESET 5\n%NODES #1\n1 2 -3\n*ELEMENTS 2\n%NODES #2\n%BEAMS\n1 2\n"
                 "*RESULTS 7\n%PER_NODE #1\n1\n1\n1\n*TROVIKSCALAR 8\n%STEP 1\n7\n%STEP 2\n7\n%STEP 3\n7\n"
                 "*TROVIKGEOMETRY 1\n%STEP 1\n%INDEXEDFACESET\n5\n%STEP 2\n%INDEXEDFACESET\n5\n%ELEMENTS\n2\n"));
    PZBoundingBox box;
    ASSERT_TRUE(reader->GetGeometryBoundingBox(-1, box)) << ErrorText(*reader);
    EXPECT_EQ(box.max.x, 1.0f);
    EXPECT_EQ(box.min.z, 0.0f);
    ASSERT_TRUE(reader->GetGeometryBoundingBox(3, box)) << ErrorText(*reader);
    EXPECT_EQ(box.max.x, 6.0f);
    EXPECT_EQ(box.min.z, -6.0f);
    EXPECT_FALSE(reader->GetGeometryBoundingBox(42, box));
    EXPECT_EQ(Code(*reader), 1200);
}

TEST_F(PZFInterfacePlotsTest, TexturesGoToTheImageManagerOnce)
{
    const std::string path = File("t.pzf");
    {
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(path.c_str());
        ASSERT_TRUE(writer.CreateOutputFile(true, false));
        PZFNodeBlock nodes(&writer, 1);
        nodes.Allocate(1, false);
        nodes.AddNode(0, 0, 0);
        ASSERT_TRUE(nodes.WriteBlock());
        for (int id : {1, 2, 3})
        {
            PZFTextureBlock texture(&writer, id);
            texture.SetName(id == 3 ? "snap" : "wood");
            texture.SetCategory(id == 3 ? 1 : 0);
            texture.SetSize(2, 1);
            PZUbyteArray pixels;
            pixels.Alloc(6, -1, true);
            for (int i = 0; i < 6; ++i)
                pixels[i] = PZubyte(10 * id + i);
            texture.SetPixels(pixels);
            ASSERT_TRUE(texture.WriteBlock()) << ErrorText(texture);
        }
        ASSERT_TRUE(writer.CloseOutputFile());
    }
    std::unique_ptr<PZTrovikAPIInstance> own(MakeOwnInstance());
    ASSERT_NE(own, nullptr);
    PZDataImageManager* images = own->GetDataManager()->GetImageManager();
    const int before = images->GetNumImages();
    auto reader = std::make_unique<PZDataPZFInterface>(own.get());
    ASSERT_TRUE(OpenNames(*reader, path)) << ErrorText(*reader);
    ASSERT_TRUE(reader->LoadTexturesIntoImageManager());
    ASSERT_EQ(images->GetNumImages(), before + 1);   // one name once; snapshots are no textures
    const PZRGBImage* wood = images->GetImageByName(PZString("wood"));
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(wood->GetData()[0], 10);
    EXPECT_EQ(wood->GetData()[5], 15);
    ASSERT_TRUE(reader->LoadTexturesIntoImageManager());
    EXPECT_EQ(images->GetNumImages(), before + 1);
}

}   // namespace
