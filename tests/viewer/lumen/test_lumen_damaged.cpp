// Damaged Lumen files: valid files (plain and compressed from our writer with the three Lumen
// blocks appended, and one of the other byte order) cut at every length and given seeded random
// byte changes. Parsing and reading every block, the Lumen ones through their own classes, and
// the viewer's interface converting them, end in success or a recorded error: no crash, no hang,
// no allocation beyond a small multiple of the file.
#include "viewer/lumen/PZFLuBlocks.h"
#include "viewer/lumen/PZFLuParserPZF.h"

#include "tests/viewer/lumen_bytes.h"
#include "tests/pzf/pzf_test_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/damaged_file_loop.h"
#include "tests/support/lumen_interface_pass.h"

#include "API/pzf/PZOPZFSimpleBlocks.h"

namespace
{

class LumenDamagedFiles : public PZFTest
{
protected:
    // The three Lumen blocks with a few records each.
    static std::string LumenBlocks(bool swapped, bool compressedFile)
    {
        LumenBytes parts(swapped), settings(swapped), items(swapped);
        parts.PartAttributes(1).PartAttributes(2);
        settings.Settings(1000).ScalarSettings(1, 2).ScalarSettings(3, 4, 24).VectorSettings(5).ExtraRecord();
        items.CutPlane(1).IsoSurface(2).ParticleTrace().Opaque().Opaque();
        LumenBytes blocks(swapped);
        blocks.Block(kPartAttributesCode, 0, {2}, parts.bytes, 0, PZF_LUMEN_END_OF_BLOCK, compressedFile);
        blocks.Block(kSettingsCode, 1002, {1, 2, 1, 1}, settings.bytes, 4, PZF_LUMEN_END_OF_BLOCK, compressedFile);
        blocks.Block(kItemsCode, 1001, {1, 1, 1, 1, 1}, items.bytes, 0, -999, compressedFile);
        return blocks.bytes;
    }
    // Our writer's Lumen file with a node block (large enough to be compressed when asked),
    // followed by the Lumen blocks.
    std::string WrittenFile(bool compressed)
    {
        PZFLuParserPZF writer(nullptr, "");
        writer.SetOutputFileName(File("w.pzf").c_str());
        EXPECT_TRUE(writer.CreateOutputFile(true, compressed));
        PZFNodeBlock nodes(&writer, 1);
        nodes.Allocate(400, false);
        for (int i = 0; i < 400; ++i)
            nodes.AddNode(0.5f * float(i), float(i % 7), -0.25f * float(i));
        EXPECT_TRUE(nodes.WriteBlock());
        EXPECT_TRUE(writer.CloseOutputFile());
        return ReadFileBytes(File("w.pzf")) + LumenBlocks(false, compressed);
    }

    // Parses a copy and reads every block; false when an operation failed without an error.
    bool ReadCopy(const std::string& bytes, bool strict, size_t* largest, int* lumenBlocksRead = nullptr)
    {
        WriteFileBytes(File("copy.pzf"), bytes);
        bool sound = true;
        StartRecordingLargestAllocation();
        {
            PZFLuParserPZF parser(nullptr, File("copy.pzf").c_str());
            parser.SetFastParse(!strict);
            if (!parser.ParseFile(nullptr) && !parser.HasError())
                sound = false;
            for (int n = 0; PZFBlock* block = parser.GetBlockAt(n); ++n)
            {
                if (!block->ReadBlock() && !block->HasError())
                    sound = false;
                block->GetNumItems();
                block->FreeBlock();
                auto* framed = dynamic_cast<PZFUnknownBlock*>(block);
                std::unique_ptr<PZFLumenBlock> lumen = framed ? PZFOpenLumenBlock(&parser, *framed) : nullptr;
                if (!lumen)
                    continue;
                if (!lumen->IsParsed())
                {
                    sound = sound && lumen->HasError();
                    continue;
                }
                const bool read = lumen->ReadBlock();
                if (!read && !lumen->HasError())
                    sound = false;
                if (read && lumenBlocksRead)
                    ++*lumenBlocksRead;
                lumen->GetNumItems();
                lumen->FreeBlock();
            }
            sound = LumenInterfacePass(File("copy.pzf")) && sound;
        }
        *largest = StopRecordingLargestAllocation();
        return sound;
    }
};

} // namespace

TEST_F(LumenDamagedFiles, EveryCutAndFlipEndsInSuccessOrAnError)
{
    const std::string plain = WrittenFile(false);
    const std::string compressed = WrittenFile(true);
    const std::string swapped = LumenBytes(true).Header().Append(LumenBlocks(true, false)).bytes;
    ASSERT_LT(compressed.size(), plain.size());
    for (const std::string* file : {&plain, &compressed, &swapped})
    {
        size_t largest = 0;
        int lumenBlocks = 0;
        ASSERT_TRUE(ReadCopy(*file, true, &largest, &lumenBlocks));
        EXPECT_EQ(lumenBlocks, 3);
    }
    // A changed byte can ask for millions of trace start points: keep the groups few.
    const int64_t startPoints = PZAUInterfacePZFTrovik6::GetMaxTraceStartPoints();
    PZAUInterfacePZFTrovik6::SetMaxTraceStartPoints(1000);
    const auto read = [this](const std::string& bytes, bool strict, size_t* largest) {
        return ReadCopy(bytes, strict, largest);
    };
    damaged_files::CheckCutsAndFlips("plain", plain, plain.size(), false, true, read);
    damaged_files::CheckCutsAndFlips("compressed", compressed, plain.size(), true, true, read);
    damaged_files::CheckCutsAndFlips("other byte order", swapped, swapped.size(), false, true, read);
    PZAUInterfacePZFTrovik6::SetMaxTraceStartPoints(startPoints);
}
