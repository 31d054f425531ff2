// Damaged files: valid files holding every block type built so far (binary, compressed, ASCII,
// written by our writer) are cut at every length and given seeded random byte changes. Parsing
// and then reading every block, and a pass of the PZF data interface (open, metadata, each
// state's geometry and results), must end in success or a recorded error: no crash, no hang and
// no allocation beyond a small multiple of the valid file's uncompressed size.
#include "tests/support/Fixtures.h"
#include "tests/support/alloc_recorder.h"
#include "tests/pzf/pzf_test_support.h"
#include "tests/support/pzf_interface_pass.h"

#include "tests/support/damaged_file_loop.h"

#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/pzf/PZOPZF2DPlotBlocks.h"
#include "API/pzf/PZOPZFCrossSectionBlocks.h"
#include "API/pzf/PZOPZFElementBlock.h"
#include "API/pzf/PZOPZFElementPropertiesBlock.h"
#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"
#include "API/pzf/PZOPZFPositionResultBlocks.h"
#include "API/pzf/PZOPZFPropertiesBlock.h"
#include "API/pzf/PZOPZFTextureStringBlocks.h"
#include "API/pzf/PZOPZFTransformationBlocks.h"
#include "API/pzf/PZOPZFResultBlock.h"
#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "API/pzf/PZOPZFSetBlock.h"
#include "API/pzf/PZOPZFSimpleBlocks.h"
#include "API/pzf/PZOPZFStateInfoBlock.h"
#include "API/pzf/PZOPZFTrovikGeometryBlock.h"
#include "API/pzf/PZOPZFVisibilityBlock.h"

#include <cstdlib>
#include <filesystem>

#include <algorithm>

namespace
{

class DamagedFilesTest : public PZFTest
{
protected:
    // One file of each kind: two node blocks (one large enough to be compressed), element, face
    // set and geometry blocks, the skipped blocks and a block type that has no class yet.
    std::string WriteSample(const std::string& name, bool binary, bool compressed)
    {
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(File(name).c_str());
        EXPECT_TRUE(writer.CreateOutputFile(binary, compressed));
        PZFNodeBlock large(&writer, 1);
        const int count = binary ? 400 : 60;
        large.Allocate(count, false);
        for (int i = 0; i < count; ++i)
            large.AddNode(0.5f * i, float(i % 7), -0.25f * i);
        EXPECT_TRUE(large.WriteBlock());
        PZFNodeBlock small(&writer, 2);
        small.Allocate(5, true);
        for (int i = 0; i < 5; ++i)
            small.AddNode(1.0f, 2.0f, float(i), 100 - i);
        EXPECT_TRUE(small.WriteBlock());
        WriteGeometry(writer, count);
        WriteResults(writer, count);
        WriteProperties(writer, count);
        WriteBeamSections(writer);
        WritePlots(writer);
        PZFInternalStringBlock text(&writer, 30001);
        text.SetText("writer 1.0");
        EXPECT_TRUE(text.WriteBlock());
        WriteVisibility(writer, binary);
        WritePositionResults(writer);
        WriteTransformations(writer, binary);
        WriteSet(writer);
        if (binary)
        {
            WriteSettings(writer);
            WriteTexture(writer);
            // Frames of blocks that binary files only pass over.
            const std::string viewpoint = Words({1}) + std::string(80, 'v') + Floats({0.5f, 1, 0, 0, 0, 1, 0, 0, 0, 1});
            for (const std::string& frame :
                 {Words({1019, 0, 12, 4, 5, 6, -999}), Words({1003, 1, 8, 0, -999}), Words({1200, 9, 8, 0, -999}),
                  Words({1014, 5, 92, 124}) + std::string(80, 'n') + Words({1}) + viewpoint + Words({-999}),
                  Words({1015, 6, 8, 4, 1, -999}), Words({1021, 1, 12, 8, 5, 6, 7, -999})})
                writer.Write(frame.data(), int(frame.size()));
        }
        else
        {
            PZFColorBlock colors(&writer, 1);
            PZVectorArray rgb;
            rgb.AddGrow(PZVector(0.5f, 0.25f, 1.0f));
            rgb.AddGrow(PZVector(1.0f, 0.0f, 0.0f));
            EXPECT_TRUE(colors.SetColors(rgb, nullptr));
            EXPECT_TRUE(colors.WriteBlock());
            writer.WriteLine("*MATERIALS 2\n%AMBIENT 0.1 0.2 0.3\n%ALPHA 0.5");
            writer.WriteLine("*DESCRIPTION 3\n%BEGIN\nA model\nof two parts\n%END");
            writer.WriteLine("*ITEMS 4\nitem 1");
            writer.WriteLine("*VIEWPOINTS 5\n%STEP 1\n%STEPNAME \"front\"\n1 0 0\n0 1 0\n0 0 1\n%STEP 2\n1 1 0\n0 1 1\n1 0 1");
            writer.WriteLine("*USER 1\nown content\n%OWN 2");
            writer.WriteLine("*TROVIKCOMMANDS 6\n%NAME \"setup\"\n%STEP 1\nzoom 2\n%STEP 2\nrotate 90\nfit");
        }
        EXPECT_TRUE(writer.CloseOutputFile());
        return ReadFileBytes(File(name));
    }

    // Quads and triangles with IDs over node block 1, beams by node ID over node block 2, a face
    // set and a geometry of two steps.
    static void WriteGeometry(PZFParser& writer, int nodeCount)
    {
        PZFElementBlock elements(&writer, 5);
        elements.SetNodeBlockID(1);
        elements.SetName("shell");
        elements.SetColor(PZVector(0.2f, 0.4f, 0.6f));
        std::vector<int> quads;
        for (int i = 0; i + 3 < nodeCount; i += 3)
            quads.insert(quads.end(), {i, i + 1, i + 2, i + 3});
        std::vector<int> ids(quads.size() / 4);
        for (size_t i = 0; i < ids.size(); ++i)
            ids[i] = int(1000 - i);
        EXPECT_TRUE(elements.AddElements(4, quads.data(), int(ids.size()), ids.data(), -1, -1));
        const int tris[6] = {0, 2, 4, 1, 3, 5};
        const int triIDs[2] = {7, 8};
        EXPECT_TRUE(elements.AddElements(2, tris, 2, triIDs, 3, -1));
        EXPECT_TRUE(elements.WriteBlock());
        PZFElementBlock beams(&writer, 6);
        beams.SetNodeBlockID(2);
        beams.SetMapNodeIDs(1);
        const int ends[4] = {100, 99, 98, 96};
        EXPECT_TRUE(beams.AddElements(0, ends, 2, nullptr, -1, -1));
        EXPECT_TRUE(beams.WriteBlock());
        PZFIndexedFaceSetBlock faces(&writer, 1);
        faces.SetNodeBlockID(1);
        faces.SetPartID(2);
        EXPECT_TRUE(faces.Allocate(3, 10, true));
        const int polygon[4] = {0, 5, 6, 1};
        EXPECT_TRUE(faces.AddPolygon(polygon, 4, 11));
        EXPECT_TRUE(faces.AddPolygon(polygon + 1, 3, 12));
        EXPECT_TRUE(faces.AddPolygon(polygon, 3, 13));
        EXPECT_TRUE(faces.WriteBlock());
        PZFTrovikGeometryBlock geometry(&writer, 1);
        for (int number : {3, 1})
        {
            auto* step = new PZFGeometryStep;
            step->stepNumber = number;
            step->elementBlockIDs.AddGrow(5);
            step->elementBlockIDs.AddGrow(6);
            if (number == 1)
                step->ifsBlockIDs.AddGrow(1);
            EXPECT_TRUE(geometry.AddStep(step));
        }
        EXPECT_TRUE(geometry.WriteBlock());
    }

    // Node values with IDs over node block 2, vectors over node block 1, a scalar and a
    // displacement of two steps and the state info.
    static void WriteResults(PZFParser& writer, int nodeCount)
    {
        PZFResultBlock scalars(&writer, 1);
        scalars.SetMapToBlockID(2);
        EXPECT_TRUE(scalars.Allocate(5, true, false));
        for (int i = 0; i < 5; ++i)
            scalars.Add1DResult(0.5f * i, 100 - i);
        EXPECT_TRUE(scalars.WriteBlock());
        PZFResultBlock vectors(&writer, 2);
        vectors.SetDimension(3);
        vectors.SetMapToBlockID(1);
        EXPECT_TRUE(vectors.Allocate(nodeCount, false, false));
        for (int i = 0; i < nodeCount; ++i)
            vectors.Add3DResult(float(i), 0.25f * i, -1.0f, -1);
        EXPECT_TRUE(vectors.WriteBlock());
        PZFTrovikScalarBlock scalar(&writer, 1);
        PZFTrovikDisplacementBlock displacement(&writer, 2);
        PZFTrovikStateInfoBlock states(&writer, 1);
        for (int number : {1, 3})
        {
            for (PZFResultStepBlock* block : {static_cast<PZFResultStepBlock*>(&scalar),
                                              static_cast<PZFResultStepBlock*>(&displacement)})
            {
                auto* step = new PZFResultStep;
                step->stepNumber = number;
                step->stateID = number;
                step->time = 0.5f * number;
                step->resultBlockIDs.AddGrow(block == &scalar ? 1 : 2);
                EXPECT_TRUE(block->AddStep(step));
            }
            auto* state = new PZFStateInfoRecord;
            state->stateID = number;
            state->step = number;
            state->referenceValue = 0.5f * number;
            EXPECT_TRUE(states.AddState(state));
        }
        scalar.SetName("stress");
        EXPECT_TRUE(scalar.WriteBlock());
        EXPECT_TRUE(displacement.WriteBlock());
        EXPECT_TRUE(states.WriteBlock());
    }

    // The visibility block cannot be written by its class: two steps written frame by frame,
    // through the writer's data-block framing in binary (so compressed files compress it).
    static void WriteVisibility(PZFParser& writer, bool binary)
    {
        if (!binary)
        {
            writer.WriteLine("*TROVIKVISIBILITY 1\n%NAME \"shown\"\n%DEFAULTINVISIBLE\n1\n%STEP 3\n"
                             "%STEPNAME \"later\"\n%STEPTIME 1.5\n1, 2\n");
            return;
        }
        const std::string data = Words({1}) + std::string(80, 's') + Floats({0.0f}) + Words({1, 1}) + Words({3}) +
                                 std::string(80, 't') + Floats({1.5f}) + Words({2, 1, 2});
        writer.Write(Words({1012, 1}).data(), 8);
        EXPECT_TRUE(writer.StartWriteDataBlock(int(data.size())));
        writer.Write(data.data(), int(data.size()));
        int dataSize = 0;
        EXPECT_TRUE(writer.FinishWriteDataBlock(&dataSize));
        const std::string header = Words({96, dataSize}) + std::string(80, 'v') + Words({0, 2});
        writer.Write(header.data(), int(header.size()));
        EXPECT_TRUE(writer.WriteDataBlock());
        writer.Write(Words({-999}).data(), 4);
    }

    // Vectors at positions on element block 5 with IDs and arrow types, and their steps.
    static void WritePositionResults(PZFParser& writer)
    {
        PZFPositionResultBlock positions(&writer, 1);
        positions.SetDimension(3);
        positions.SetMapToKind(1);
        positions.SetMapToBlockID(5);
        positions.SetIDMode(1);
        EXPECT_TRUE(positions.Allocate(4, true, true));
        for (int i = 0; i < 4; ++i)
        {
            positions.SetPosition(i, PZVector(float(i), 0.5f, 1.0f));
            positions.Set3DResult(i, PZVector(1.0f, float(i), 0.0f), i + 1);
            positions.SetArrowType(i, i % 2 ? 3 : 1);
        }
        EXPECT_TRUE(positions.WriteBlock());
        PZFTrovikPositionResultBlock steps(&writer, 1);
        for (int number : {1, 4})
        {
            auto* step = new PZFResultStep;
            step->stepNumber = number;
            step->resultBlockIDs.AddGrow(1);
            EXPECT_TRUE(steps.AddStep(step));
        }
        EXPECT_TRUE(steps.WriteBlock());
    }

    // A matrix for element block 5 and its step block; the older stepped block, which its class
    // cannot write, frame by frame (its data is never buffered, so also in compressed files).
    static void WriteTransformations(PZFParser& writer, bool binary)
    {
        const float twelve[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1};
        PZFTransformationResultBlock matrix(&writer, 1);
        matrix.SetElementBlockID(5);
        matrix.SetMatrix(twelve);
        EXPECT_TRUE(matrix.WriteBlock());
        PZFTrovikTransformationBlock steps(&writer, 1);
        for (int number : {1, 2})
        {
            auto* step = new PZFResultStep;
            step->stepNumber = number;
            step->stateID = number;
            step->resultBlockIDs.AddGrow(1);
            EXPECT_TRUE(steps.AddStep(step));
        }
        EXPECT_TRUE(steps.WriteBlock());
        if (!binary)
        {
            writer.WriteLine("*TRANSFORMATIONS 2\n%WITH_ID\n5\n0 1 0\n-1 0 0\n0 0 1\n2 3 4\n%STEP 2\n"
                             "%INDEXEDFACESET\n5\n1 0 0\n0 1 0\n0 0 1\n0 0 0\n");
            return;
        }
        const std::string data = Words({1}) + std::string(80, 'a') + Floats({0.0f}) + Words({1, 0, 5}) +
                                 Floats({0, 1, 0, -1, 0, 0, 0, 0, 1, 2, 3, 4});
        const std::string frame = Words({1013, 2, 96, int(data.size())}) + std::string(80, 'x') + Words({1, 1}) +
                                  data + Words({-999});
        writer.Write(frame.data(), int(frame.size()));
    }

    // Elements of blocks 5 and 6 by position.
    static void WriteSet(PZFParser& writer)
    {
        PZFSetBlock set(&writer, 1);
        set.SetName("picked");
        set.SetSetID(3);
        const int items[3] = {0, 2, 4};
        EXPECT_TRUE(set.AddItems(items, 3, 5));
        EXPECT_TRUE(set.AddItem(1, 6));
        EXPECT_TRUE(set.WriteBlock());
    }

    // Property IDs for every element of element block 5 (its quads and two triangles).
    static void WriteProperties(PZFParser& writer, int nodeCount)
    {
        PZFElementPropertiesBlock properties(&writer, 1);
        properties.SetElementBlockID(5);
        properties.SetName("materials");
        PZIntArray ids;
        for (int i = 0; i + 3 < nodeCount; i += 3)
            ids.AddGrow(i % 4);
        ids.AddGrow(7);
        ids.AddGrow(8);
        properties.SetPropertyIDs(ids);
        EXPECT_TRUE(properties.WriteBlock());
    }

    // Two cross-sections (one with eccentricities and offsets) and two directions.
    static void WriteBeamSections(PZFParser& writer)
    {
        PZFCrossections sections(&writer, 1);
        EXPECT_TRUE(sections.SetNumCrossSections(2));
        PZFloatArray values;
        for (float v : {0.5f, 0.01f})
            values.AddGrow(v);
        sections.SetType(1, 0);
        sections.SetParameters(0, values);
        sections.SetType(6, 1);
        values.AddGrow(0.2f);
        values.AddGrow(0.3f);
        sections.SetParameters(1, values);
        sections.SetEccentricities(PZVector(0, 0.1f, 0), PZVector(0, 0, 0), PZVector(1, 0, 0), 1);
        sections.SetOffsets(0.5f, -0.5f, 1);
        EXPECT_TRUE(sections.WriteBlock());
        PZFDirections directions(&writer, 1);
        EXPECT_TRUE(directions.SetNumDirections(2));
        directions.SetDirection(PZVector(0, 0, 1), 0);
        directions.SetDirection(PZVector(0, 1, 0), 1);
        EXPECT_TRUE(directions.WriteBlock());
    }

    // A properties group of a few kinds (binary files only).
    static void WriteSettings(PZFParser& writer)
    {
        PZPropertyGroupAPI group;
        EXPECT_TRUE(group.SetClassType(PZ_CT_SCALAR_SETTINGS));
        for (int i = 0; i < group.GetNumContexts(); ++i)
            group.SetContext(i, i + 1);
        group.SetInt(1, 5);
        group.SetString(2, "label");
        group.SetVector(3, PZVector(1, 2, 3));
        PZFPropertiesBlock block(&writer, 1);
        EXPECT_TRUE(block.WritePropertiesBlock(group));
    }

    // A plot of two series and a table of three variables.
    static void WritePlots(PZFParser& writer)
    {
        PZF2DPlotSeriesBlock series(&writer, 1);
        series.SetName("force");
        series.SetXAxisName("time");
        series.SetAxisValue(0, 0.0f);
        EXPECT_TRUE(series.SetNumSeries(2));
        series.SetSeriesName(0, "left");
        series.SetSeriesColor(1, PZVector(1, 0, 0));
        for (int i = 0; i < 5; ++i)
        {
            series.AddPoint(0, float(i), float(i * i));
            series.AddPoint(1, float(i), -float(i));
        }
        EXPECT_TRUE(series.WriteBlock());
        PZF2DPlotDataBlock table(&writer, 1);
        table.SetName("table");
        table.SetSeparator(';');
        EXPECT_TRUE(table.SetNumVariables(3));
        table.SetVariableName(0, "t");
        table.SetVariableName(1, "a;b");
        table.SetVariableType(0, PZF2DPlotDataBlock::kTime);
        for (int r = 0; r < 4; ++r)
        {
            EXPECT_TRUE(table.AddRow());
            for (int v = 0; v < 3; ++v)
                table.SetLastRowValue(v, float(r * 10 + v));
        }
        EXPECT_TRUE(table.WriteBlock());
    }

    // A 4 x 3 texture (binary files only).
    static void WriteTexture(PZFParser& writer)
    {
        PZFTextureBlock texture(&writer, 1);
        texture.SetName("checker");
        texture.SetSize(4, 3);
        PZUbyteArray pixels;
        for (int i = 0; i < 4 * 3 * 3; ++i)
            pixels.AddGrow(PZubyte(i * 7));
        texture.SetPixels(pixels);
        EXPECT_TRUE(texture.WriteBlock());
    }

    // Turns a block that read into what the data model gets.
    static void Convert(PZFBlock& block)
    {
        if (block.GetType() == PZF_ELEMENTS)
            PZRefCountClass::Release(static_cast<PZFElementBlock&>(block).GetFEMElements());
        else if (block.GetType() == PZF_INDEXEDFACESET)
            PZRefCountClass::Release(static_cast<PZFIndexedFaceSetBlock&>(block).GetIFS());
    }

    // Parses a copy and reads every block; false when an operation failed without an error.
    bool RunCopy(const std::string& bytes, bool strict, size_t* largest)
    {
        WriteFileBytes(File("copy.pzf"), bytes);
        bool sound = true;
        StartRecordingAllocations();
        {
            PZFParser parser(nullptr, File("copy.pzf").c_str());
            parser.SetFastParse(!strict);
            if (!parser.ParseFile(nullptr) && !parser.HasError())
                sound = false;
            for (int n = 0; PZFBlock* block = parser.GetBlockAt(n); ++n)
            {
                const bool read = block->ReadBlock();
                if (!read && !block->HasError())
                    sound = false;
                if (read)
                    Convert(*block);
                block->GetNumItems();
                block->FreeBlock();
            }
            // Every copy also goes through the data interface. A changed byte may name a step
            // number far beyond the file's size.
            const int limit = PZDataPZFInterface::GetMaxDerivedStates();
            PZDataPZFInterface::SetMaxDerivedStates(1000);
            sound = PZFInterfacePass(nullptr, File("copy.pzf")) && sound;
            PZDataPZFInterface::SetMaxDerivedStates(limit);
        }
        *largest = StopRecordingAllocations();
        return sound;
    }

    // The valid file parses, and every block reads and converts without error.
    void ExpectReadsCleanly(const std::string& bytes)
    {
        WriteFileBytes(File("valid.pzf"), bytes);
        PZFParser parser(nullptr, File("valid.pzf").c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        int converted = 0;
        for (int n = 0; PZFBlock* block = parser.GetBlockAt(n); ++n)
        {
            EXPECT_TRUE(block->ReadBlock()) << ErrorText(*block);
            Convert(*block);
            EXPECT_FALSE(block->HasError()) << ErrorText(*block);
            converted += block->GetType() == PZF_ELEMENTS || block->GetType() == PZF_INDEXEDFACESET;
        }
        EXPECT_EQ(converted, 3);
        auto* visibility = static_cast<PZFTrovikVisibilityBlock*>(parser.FindBlock(PZF_TROVIKVISIBILITY, 1));
        ASSERT_NE(visibility, nullptr);
        EXPECT_FALSE(visibility->IsDefaultVisible());
        EXPECT_EQ(visibility->GetResultBlockID(2, 1), 2);
    }

    void Check(const char* kind, const std::string& valid, size_t uncompressedSize, bool decompresses)
    {
        damaged_files::CheckCutsAndFlips(kind, valid, uncompressedSize, decompresses, AllocationRecordingAvailable(),
                                         [this](const std::string& bytes, bool strict, size_t* largest) {
                                             return RunCopy(bytes, strict, largest);
                                         });
    }
};

TEST_F(DamagedFilesTest, EveryCutAndFlipEndsInSuccessOrAnError)
{
    const std::string binary = WriteSample("b.pzf", true, false);
    const std::string compressed = WriteSample("c.pzf", true, true);
    const std::string ascii = WriteSample("a.pzf", false, false);
    ASSERT_LT(compressed.size(), binary.size());
    for (const std::string* file : {&binary, &compressed, &ascii})
        ExpectReadsCleanly(*file);
    if (!AllocationRecordingAvailable())
        GTEST_LOG_(INFO) << "allocation bound not checked: this build keeps its own allocator";
    Check("binary", binary, binary.size(), false);
    Check("compressed", compressed, binary.size(), true);
    Check("ascii", ascii, ascii.size(), false);
}

// The fuzz corpus's seeds, read as the fuzzer reads them (fast and strict, every block): each
// found a fault once, so each runs here too, in the sanitizer build as well.
TEST_F(DamagedFilesTest, FuzzSeedsEndInSuccessOrAnError)
{
    const std::filesystem::path corpus = std::filesystem::path(FixturesDir()) / ".." / "fuzz" / "corpus" / "pzf";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        SCOPED_TRACE(entry.path().filename().string());
        ++seeds;
        for (bool strict : {false, true})
        {
            PZFParser parser(&instance, entry.path().c_str());
            parser.SetFastParse(!strict);
            if (!parser.ParseFile(nullptr))
            {
                EXPECT_TRUE(parser.HasError());
            }
            for (int n = 0; PZFBlock* block = parser.GetBlockAt(n); ++n)
            {
                if (!block->ReadBlock())
                {
                    EXPECT_TRUE(block->HasError());
                }
                block->FreeBlock();
            }
        }
    }
    EXPECT_GE(seeds, 4);
}

} // namespace
