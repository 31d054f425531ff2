// The three Lumen blocks: record layouts and sizes, defaults of short settings structs, counts,
// refused records and headers, ASCII files and writing, and reading again after a free.
#include "viewer/lumen/PZFLuBlocks.h"
#include "viewer/lumen/PZFLuParserPZF.h"

#include "tests/viewer/lumen_bytes.h"
#include "tests/pzf/pzf_test_support.h"

#include "API/pzf/PZOPZFSimpleBlocks.h"

#include <climits>

namespace
{

class LumenBlocks : public PZFTest
{
protected:
    // Parses a Lumen file of the one block and opens that block (parsed, not read). Null when
    // the parser refused the file.
    PZFLumenBlock* Open(const std::string& blockBytes, bool swapped = false)
    {
        return OpenFile(LumenBytes(swapped).Header().Append(blockBytes).bytes);
    }
    PZFLumenBlock* OpenFile(const std::string& fileBytes)
    {
        block.reset();
        parser = std::make_unique<PZFLuParserPZF>(nullptr, Write("blocks.pzf", fileBytes).c_str());
        if (!parser->ParseFile(nullptr))
            return nullptr;
        for (int n = 0; PZFBlock* framed = parser->GetBlockAt(n); ++n)
            if (auto* unknown = dynamic_cast<PZFUnknownBlock*>(framed))
            {
                block = PZFOpenLumenBlock(parser.get(), *unknown);
                return block.get();
            }
        return nullptr;
    }
    static std::string Message(const PZErrorBase& holder)
    {
        return holder.GetErrorRecord() ? ~holder.GetErrorRecord()->GetMessage() : "";
    }
    static std::string Block(int32_t code, const std::vector<int32_t>& counts, const std::string& data,
                             int32_t headerRest = 0)
    {
        return LumenBytes().Block(code, code == kPartAttributesCode ? 0 : 1, counts, data, headerRest).bytes;
    }
    PZFSettingsBlock& Settings() { return static_cast<PZFSettingsBlock&>(*block); }

    std::unique_ptr<PZFLuParserPZF> parser;
    std::unique_ptr<PZFLumenBlock> block;
};

} // namespace

TEST_F(LumenBlocks, PartAttributesRecords)
{
    for (bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped);
        LumenBytes records(swapped);
        records.PartAttributes(1).PartAttributes(2);
        ASSERT_NE(Open(LumenBytes(swapped).Block(kPartAttributesCode, 0, {2}, records.bytes, 8).bytes, swapped), nullptr);
        ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
        EXPECT_EQ(block->GetNumItems(), 2);
        EXPECT_EQ(block->GetHeaderSize(), 20);
        const auto& parts = static_cast<PZFPartAttributesBlock&>(*block).GetPartAttributes();
        ASSERT_EQ(parts.size(), 2u);
        const PZFPartAttributes& second = parts[1];
        EXPECT_EQ(second.drawStyle, 2);
        // Words of 256 are false: only the low byte counts.
        EXPECT_TRUE(second.visible);
        EXPECT_FALSE(second.smooth);
        EXPECT_TRUE(second.displacements);
        EXPECT_FLOAT_EQ(second.ambient[0], 0.1f);
        EXPECT_FLOAT_EQ(second.emissive[2], 0.05f * 13);
        EXPECT_EQ(second.shininess, 32.0f);
        EXPECT_TRUE(second.transparent);
        EXPECT_EQ(second.alpha, 0.5f);
        EXPECT_STREQ(~second.textureImageName, "texture2.png");
        EXPECT_EQ(second.texturePlane, 2);
        EXPECT_TRUE(second.textureDecal);
        EXPECT_FALSE(second.textureTile);
        EXPECT_TRUE(second.environmentMapping);
        EXPECT_FALSE(second.textureMapping);
    }
}

TEST_F(LumenBlocks, SettingsStructSizes)
{
    // Exactly 948 bytes: every later field keeps its default.
    ASSERT_NE(Open(Block(kSettingsCode, {1, 0, 0, 0}, LumenBytes().Settings(948).bytes)), nullptr);
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    const PZFSettings& s = Settings().GetSettings();
    EXPECT_TRUE(s.showInfoBox);
    EXPECT_FALSE(s.showStateInfo);
    EXPECT_TRUE(s.showBoundingBox);
    EXPECT_EQ(s.moveAsMode, 3);
    EXPECT_EQ(s.backgroundType, 2);
    EXPECT_FLOAT_EQ(s.backgroundColors[3][2], 1.1f);
    EXPECT_STREQ(~s.legendDescription, "legend text");
    EXPECT_STREQ(~s.overlayText, "overlay");
    EXPECT_TRUE(s.animationCycles);
    EXPECT_EQ(s.framesPerSecond, 25);
    EXPECT_EQ(s.meshFactor, PZF_LUMEN_UNDEFINED);
    EXPECT_EQ(s.interstateFrames, -1);
    EXPECT_EQ(s.contourColoredByScalar, -1);
    EXPECT_EQ(s.contourColor[1], -1.0f);
    EXPECT_EQ(s.contourLineWidth, -1);
    EXPECT_EQ(s.legendColors[15][2], PZF_LUMEN_UNDEFINED);
    EXPECT_EQ(s.clippingCutPlanes[5], -1);
    EXPECT_EQ(block->GetNumItems(), 1);

    // 1300 bytes: read to 1224, the other 76 passed over, so the scalar record after it reads.
    // A struct that ends inside a field leaves that field at its default.
    struct Case
    {
        int32_t size;
        float meshFactor;
        int32_t contourLevels;
        float lastLegend;
        int32_t lastCutPlane;
    };
    const Case cases[] = {
        {1300, 1.5f, 106, 47.0f, 5},
        {1224, 1.5f, 106, 47.0f, 5},
        {990, 1.5f, 106, PZF_LUMEN_UNDEFINED, -1},
        {951, PZF_LUMEN_UNDEFINED, -1, PZF_LUMEN_UNDEFINED, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        const std::string data = LumenBytes().Settings(c.size).ScalarSettings(4.0f, 9.0f).bytes;
        ASSERT_NE(Open(Block(kSettingsCode, {1, 1, 0, 0}, data)), nullptr) << ErrorText(*parser);
        ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
        const PZFSettings& read = Settings().GetSettings();
        EXPECT_EQ(read.meshFactor, c.meshFactor);
        EXPECT_EQ(read.contourLevels, c.contourLevels);
        EXPECT_EQ(read.legendColors[15][2], c.lastLegend);
        EXPECT_EQ(read.clippingCutPlanes[5], c.lastCutPlane);
        ASSERT_EQ(Settings().GetScalarSettings().size(), 1u);
        EXPECT_EQ(Settings().GetScalarSettings()[0].rangeMin, 4.0f);
        EXPECT_EQ(block->GetNumItems(), 2);
    }

    // A flag of 256 means no struct: only the low byte counts.
    ASSERT_NE(Open(Block(kSettingsCode, {256, 1, 0, 0}, LumenBytes().ScalarSettings(1, 2).bytes)), nullptr);
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_FALSE(Settings().HasSettings());
    EXPECT_EQ(Settings().GetScalarSettings().at(0).rangeMax, 2.0f);
    EXPECT_EQ(block->GetNumItems(), 1);
}

TEST_F(LumenBlocks, ScalarVectorAndExtraRecords)
{
    LumenBytes data;
    // A scalar record of 24 bytes ends before the visible maximum: it stays undefined, and the
    // next record is read from where it starts.
    data.ScalarSettings(1.0f, 5.0f, 24).ScalarSettings(2.0f, 6.0f, 32).ScalarSettings(3.0f, 7.0f);
    // A vector record of 80 bytes is read as 72 and 8 passed over.
    data.VectorSettings(10.0f, 80).VectorSettings(20.0f);
    data.ExtraRecord(440);
    ASSERT_NE(Open(Block(kSettingsCode, {0, 3, 2, 1}, data.bytes)), nullptr) << ErrorText(*parser);
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    const auto& scalars = Settings().GetScalarSettings();
    ASSERT_EQ(scalars.size(), 3u);
    EXPECT_EQ(scalars[0].visibleMin, 2.0f);
    EXPECT_EQ(scalars[0].visibleMax, PZF_LUMEN_UNDEFINED);
    EXPECT_EQ(scalars[1].rangeMin, 2.0f);
    EXPECT_EQ(scalars[1].visibleMax, 5.0f);
    EXPECT_EQ(scalars[2].rangeMax, 7.0f);
    EXPECT_TRUE(scalars[2].filter);
    const auto& vectors = Settings().GetVectorSettings();
    ASSERT_EQ(vectors.size(), 2u);
    EXPECT_EQ(vectors[1].displacementScale, 20.0f);
    EXPECT_EQ(vectors[1].arrowSize, 0.2f);
    EXPECT_EQ(vectors[1].clampMin, -5.0f);
    EXPECT_TRUE(vectors[1].filter);
    // The extra record is not counted.
    EXPECT_EQ(block->GetNumItems(), 5);
}

TEST_F(LumenBlocks, ItemsRecordsAndCounts)
{
    LumenBytes data;
    data.CutPlane(1.5f).CutPlane(2.5f).IsoSurface(0.75f).ParticleTrace().Opaque(12, 11, 12).Opaque(12, 21, -22);
    data.Opaque(12, 31, 32);
    ASSERT_NE(Open(Block(kItemsCode, {2, 1, 1, 2, 1}, data.bytes)), nullptr) << ErrorText(*parser);
    EXPECT_EQ(block->GetID(), 1001);
    // Particle traces are not counted.
    EXPECT_EQ(block->GetNumItems(), 6);
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    auto& items = static_cast<PZFItemsBlock&>(*block);
    ASSERT_EQ(items.GetCutPlanes().size(), 2u);
    EXPECT_EQ(items.GetCutPlanes()[1].position[0], 2.5f);
    EXPECT_EQ(items.GetCutPlanes()[1].normal[0], 1.0f);
    EXPECT_TRUE(items.GetCutPlanes()[1].visible);
    EXPECT_EQ(items.GetCutPlanes()[1].gridPoints[1], 20);
    EXPECT_EQ(items.GetIsoSurfaces().at(0).isoValue, 0.75f);
    EXPECT_EQ(items.GetParticleTraces().at(0).startPoints[2], 4);
    EXPECT_EQ(items.GetParticleTraces().at(0).boxMax[1], 1.0f);
    EXPECT_EQ(items.GetNumTraces(), 2);
    EXPECT_EQ(items.GetNumNodePlots(), 1);
    // Trace and node-plot records keep their two words.
    ASSERT_EQ(items.GetTraces().size(), 2u);
    EXPECT_EQ(std::vector<int32_t>(items.GetTraces()[1].words, items.GetTraces()[1].words + 2),
              (std::vector<int32_t>{21, -22}));
    ASSERT_EQ(items.GetNodePlots().size(), 1u);
    EXPECT_EQ(std::vector<int32_t>(items.GetNodePlots()[0].words, items.GetNodePlots()[0].words + 2),
              (std::vector<int32_t>{31, 32}));

    // Freed, then read again.
    block->FreeBlock();
    EXPECT_FALSE(block->IsRead());
    EXPECT_TRUE(items.GetCutPlanes().empty());
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(items.GetCutPlanes().size(), 2u);
}

// Records of a wrong size stop the reading with their message.
TEST_F(LumenBlocks, WrongRecordSizes)
{
    struct Case
    {
        int32_t code;
        std::vector<int32_t> counts;
        std::string data;
        const char* message;
    };
    const Case cases[] = {
        {kPartAttributesCode, {1}, LumenBytes().PartAttributes(1, 224).bytes, "Wrong size of Part Attributes struct"},
        {kSettingsCode, {1, 0, 0, 0}, LumenBytes().Int(944).Zeros(944).bytes, "Wrong size of Trovik Settings struct."},
        {kSettingsCode, {0, 1, 0, 0}, LumenBytes().ScalarSettings(1, 2, 20).Zeros(8).bytes,
         "Wrong size of Scalar Settings struct."},
        {kSettingsCode, {0, 0, 1, 0}, LumenBytes().Int(68).Zeros(68).bytes, "Wrong size of Vector Settings struct."},
        {kItemsCode, {1, 0, 0, 0, 0}, LumenBytes().CutPlane(0, 48).bytes, "Wrong size of Cutplane struct."},
        {kItemsCode, {0, 1, 0, 0, 0}, LumenBytes().IsoSurface(0, 12).bytes, "Wrong size of Iso Surface struct."},
        {kItemsCode, {0, 0, 1, 0, 0}, LumenBytes().ParticleTrace(40).Zeros(4).bytes,
         "Wrong size of Particle Traces struct."},
        {kItemsCode, {0, 0, 0, 1, 0}, LumenBytes().Opaque(16).bytes, "Wrong size of Trace struct."},
        {kItemsCode, {0, 0, 0, 0, 1}, LumenBytes().Opaque(8).Zeros(4).bytes, "Wrong size of Node Plot struct."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        ASSERT_NE(Open(Block(c.code, c.counts, c.data)), nullptr) << ErrorText(*parser);
        EXPECT_FALSE(block->ReadBlock());
        EXPECT_FALSE(block->IsRead());
        EXPECT_EQ(Message(*block).rfind(c.message, 0), 0u) << Message(*block);
    }
}

// Counts, sizes and headers from the file never make the reader allocate, skip or read beyond
// the block.
TEST_F(LumenBlocks, DamagedCountsSizesAndHeaders)
{
    const std::string scalar = LumenBytes().ScalarSettings(1, 2).bytes;
    struct Case
    {
        const char* name;
        std::string block;
        bool parses;   // the header pass accepts it; reading then fails
    };
    const Case cases[] = {
        {"count 2^31-1", Block(kPartAttributesCode, {INT_MAX}, LumenBytes().PartAttributes(1).bytes), false},
        {"count -1", Block(kItemsCode, {0, -1, 0, 0, 0}, ""), false},
        {"scalar count 2^31-1", Block(kSettingsCode, {0, INT_MAX, 0, 0}, scalar), false},
        {"settings struct of 2^31-1 bytes", Block(kSettingsCode, {1, 0, 0, 0}, LumenBytes().Int(INT_MAX).Zeros(944).bytes),
         true},
        {"record size 0", Block(kSettingsCode, {0, 1, 0, 0}, LumenBytes().Int(0).Zeros(24).bytes), true},
        {"scalar record past the data", Block(kSettingsCode, {0, 1, 0, 0}, LumenBytes().Int(40).Zeros(24).bytes), true},
        {"extra record past the data", Block(kSettingsCode, {0, 0, 0, 1}, LumenBytes().Int(1000).Zeros(8).bytes), true},
        {"header of 1025", Block(kItemsCode, {0, 0, 0, 0, 0}, "", 1025 - 28), false},
        {"header below the counts", LumenBytes().Int(kItemsCode).Int(1).Int(20).Int(0).Zeros(20).Int(PZF_LUMEN_END_OF_BLOCK).bytes,
         false},
        {"negative data size", LumenBytes().Int(kItemsCode).Int(1).Int(28).Int(-4).Zeros(20).Int(PZF_LUMEN_END_OF_BLOCK).bytes,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZFLumenBlock* opened = Open(c.block);
        // The parser frames the block like any unknown one; the Lumen block's own pass refuses it.
        if (!opened)
        {
            EXPECT_TRUE(parser->HasError());
            EXPECT_FALSE(c.parses);
            continue;
        }
        EXPECT_EQ(opened->IsParsed(), c.parses) << ErrorText(*opened);
        EXPECT_FALSE(opened->ReadBlock());
        EXPECT_TRUE(opened->HasError());
        EXPECT_FALSE(opened->IsRead());
    }

    // A missing marker: the parser itself refuses the block.
    EXPECT_EQ(Open(LumenBytes().Block(kItemsCode, 1, {0, 0, 0, 0, 0}, "", 0, 12345).bytes), nullptr);
    EXPECT_TRUE(parser->HasError());
}

TEST_F(LumenBlocks, AsciiFilesAndWritingAreRefused)
{
    const std::string ascii = "*PZF-1.00\n*PARTATTRIBUTES 0\n*SETTINGS 4\n*ITEMS 9\n";
    parser = std::make_unique<PZFLuParserPZF>(nullptr, Write("a.pzf", ascii).c_str());
    ASSERT_TRUE(parser->ParseFile(nullptr)) << ErrorText(*parser);
    EXPECT_FALSE(parser->IsLumenFile());
    struct Expected
    {
        int type;
        const char* ascii;
        const char* write;
    };
    const Expected expected[] = {
        {PZF_PARTATTRIBUTES, "ASCII version of Part Attributes Block is not implemented yet.",
         "PZFPartAttributesBlock::WriteBlock, not implemented yet"},
        {PZF_SETTINGS, "ASCII version of Trovik Settings Block is not implemented yet.",
         "PZFSettingsBlock::WriteBlock, not implemented yet."},
        {PZF_ITEMS, "ASCII version of Items Block is not implemented yet.", "PZFItemsBlock::WriteBlock, not implemented yet."},
    };
    int found = 0;
    for (int n = 0; PZFBlock* framed = parser->GetBlockAt(n); ++n)
    {
        auto* unknown = dynamic_cast<PZFUnknownBlock*>(framed);
        ASSERT_NE(unknown, nullptr);
        std::unique_ptr<PZFLumenBlock> lumen = PZFOpenLumenBlock(parser.get(), *unknown);
        ASSERT_NE(lumen, nullptr);
        for (const Expected& e : expected)
        {
            if (e.type != unknown->GetCreatedType())
                continue;
            ++found;
            EXPECT_FALSE(lumen->IsParsed());
            EXPECT_EQ(Message(*lumen).rfind(e.ascii, 0), 0u) << Message(*lumen);
            lumen->ClearError();
            EXPECT_FALSE(lumen->WriteBlock());
            EXPECT_EQ(Message(*lumen).rfind(e.write, 0), 0u) << Message(*lumen);
        }
    }
    EXPECT_EQ(found, 3);
}
