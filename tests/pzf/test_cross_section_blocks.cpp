// Cross-section and direction blocks: the type table, value checks, eccentricities and offsets in
// both forms, the old 12-byte binary record and directions with stray directives.
#include "tests/pzf/pzf_test_support.h"

#include "API/pzf/PZOPZFCrossSectionBlocks.h"

namespace
{

class CrossSectionTest : public PZFTest
{
protected:
    PZFCrossections* ParseCrossSections(PZFParser& parser)
    {
        EXPECT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto* block = static_cast<PZFCrossections*>(parser.FindBlock(PZF_CROSSECTIONS, 1));
        EXPECT_NE(block, nullptr);
        return block;
    }
    static std::vector<float> Params(const PZFloatArray& values)
    {
        return std::vector<float>(values.GetData(), values.GetData() + values.GetCount());
    }
};

TEST_F(CrossSectionTest, AsciiTypesParametersAndRepeatedRead)
{
    const std::string text = "*PZF-1.00\n*CROSSECTIONS 1\n%TYPE pipe\n0.5 0.01 7\n%TYPE IORH\n1 2 3 4 5 6 7\n"
                             "%TYPE T\n%ECCENTRICITIES\n0 0.1 0\n%CENTER_YZ\n0 1e-31\n%FANCY\n";
    PZFParser parser(&instance, Write("c.pzf", text).c_str());
    PZFCrossections* block = ParseCrossSections(parser);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(handler->Has(PZInfoHandler::kWarning, "Unknown identifier found in cross section result block."));
    EXPECT_STREQ(block->GetClassName(), "PZFBlock");
    EXPECT_EQ(block->GetNumItems(), 3);
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
        const PZFCrossSectionRecord pipe = block->GetRecords().GetAt(0);
        EXPECT_EQ(pipe.type, 1);
        // Fast parse keeps a third value that the type does not use.
        EXPECT_EQ(Params(block->GetParameters(0)), (std::vector<float>{0.5f, 0.01f, 7.0f}));
        EXPECT_EQ(block->GetRecords().GetAt(1).type, 0);
        EXPECT_EQ(block->GetParameters(1).GetCount(), 7);
        EXPECT_EQ(block->GetRecords().GetAt(2).type, PZF_CROSS_SECTION_NONE);
        EXPECT_EQ(block->GetEccentricity(0, 2), PZVector(0, 0.1f, 0));
        EXPECT_EQ(block->GetEccentricity(1, 2), PZVector(0, 0, 0));
        EXPECT_FLOAT_EQ(block->GetOffsetZ(2), 1e-31f);
        block->FreeBlock();
    }

    const std::string ascii = WriteBack(*block, false);
    EXPECT_NE(ascii.find("%TYPE PIPE\n0.500000 0.010000 7.000000 \n%TYPE IORH\n"), std::string::npos) << ascii;
    // One eccentricity vector written; offsets below 1e-30 are absent.
    EXPECT_NE(ascii.find("%TYPE NONE\n%ECCENTRICITIES\n0 0.1 0\n"), std::string::npos) << ascii;
    EXPECT_EQ(ascii.find("%CENTER_YZ"), std::string::npos) << ascii;

    // Binary: e = 1 with all nine floats, and the record read back equal.
    const std::string binary = WriteBack(*block, true);
    const std::string third = Words({20, -999, 0, 1, 0}) + Floats({0, 0.1f, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_NE(binary.find(third), std::string::npos);
    PZFParser reread(&instance, Write("b.pzf", binary).c_str());
    PZFCrossections* back = ParseCrossSections(reread);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->ReadBlock()) << ErrorText(*back);
    EXPECT_EQ(back->GetNumItems(), 3);
    EXPECT_EQ(Params(back->GetParameters(0)), (std::vector<float>{0.5f, 0.01f, 7.0f}));
    EXPECT_EQ(back->GetRecords().GetAt(2).type, PZF_CROSS_SECTION_NONE);
    EXPECT_EQ(back->GetEccentricity(0, 2), PZVector(0, 0.1f, 0));
    EXPECT_FALSE(back->GetRecords().GetAt(2).HasOffsets());
}

TEST_F(CrossSectionTest, AsciiValueCountMessages)
{
    const struct
    {
        const char* body;
        const char* message;
    } cases[] = {
        {"1 2\n%TYPE PIPE\n", "No %TYPE identifier in block"},
        {"%TYPE PIPE\n1 2 3\n", "Error in PIPE cross section. \n2 values must be provided on the first line."},
        {"%TYPE UNSYMMETRIC_I\n1,2,3\n", "Error in UNSYMMETRIC_I cross section. \n9 values must be provided"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        PZFParser parser(&instance, Write("m.pzf", std::string("*PZF-1.00\n*CROSSECTIONS 1\n") + c.body).c_str());
        parser.SetFastParse(false);
        EXPECT_FALSE(parser.ParseFile(nullptr));
        EXPECT_NE(ErrorText(parser).find(c.message), std::string::npos) << ErrorText(parser);
    }
    // A type outside the table is not checked.
    PZFParser parser(&instance, Write("n.pzf", "*PZF-1.00\n*CROSSECTIONS 1\n%TYPE T\n1 2 3\n").c_str());
    parser.SetFastParse(false);
    EXPECT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
}

TEST_F(CrossSectionTest, BinaryOldRecordAndBadCounts)
{
    // An old 12-byte record (no eccentricities or offsets) followed by a full one with offsets.
    const std::string records = Words({12, 2, 1}) + Floats({3}) + Words({20, 8, 0, 0, 1}) + Floats({0.5f, 0.25f});
    const std::string file = BinaryHeader() + Words({1028, 1, 12, int(records.size()), 2}) + records + Words({-999});
    PZFParser parser(&instance, Write("o.pzf", file).c_str());
    PZFCrossections* block = ParseCrossSections(parser);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    EXPECT_EQ(block->GetRecords().GetAt(0).type, 2);
    EXPECT_EQ(Params(block->GetParameters(0)), (std::vector<float>{3}));
    EXPECT_EQ(block->GetRecords().GetAt(0).GetEccentricityCount(), 0);
    EXPECT_EQ(block->GetRecords().GetAt(1).type, 8);
    EXPECT_FLOAT_EQ(block->GetOffsetY(1), 0.5f);
    EXPECT_FLOAT_EQ(block->GetOffsetZ(1), 0.25f);

    const struct
    {
        const char* name;
        std::string record;
        const char* message;
    } bad[] = {
        {"eccentricity count", Words({20, 1, 0, 4, 0}) + Floats({0, 0, 0, 0, 0, 0, 0, 0, 0}), "Illegal eccentricity count 4"},
        {"record header too small", Words({8, 1, 0, 0, 0}), "Illegal cross-section record header size 8"},
        {"record header too large", Words({1028, 1, 0, 0, 0}), "Illegal cross-section record header size 1028"},
        {"parameters beyond the data", Words({12, 1, 1000}), "parameters do not fit"},
    };
    for (const auto& c : bad)
    {
        SCOPED_TRACE(c.name);
        const std::string damaged =
            BinaryHeader() + Words({1028, 1, 12, int(c.record.size()), 1}) + c.record + Words({-999});
        PZFParser damagedParser(&instance, Write("d.pzf", damaged).c_str());
        PZFCrossections* b = ParseCrossSections(damagedParser);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->ReadBlock());
        EXPECT_NE(ErrorText(*b).find(c.message), std::string::npos) << ErrorText(*b);
    }
}

TEST_F(CrossSectionTest, BuiltInMemoryWritesItsRecords)
{
    PZFCrossections block(nullptr, 4);
    ASSERT_TRUE(block.SetNumCrossSections(2));
    EXPECT_EQ(block.GetNumItems(), 0);
    PZFloatArray values;
    values.AddGrow(2.0f);
    values.AddGrow(0.1f);
    block.SetType(1, 0);
    EXPECT_TRUE(block.SetParameters(0, values));
    block.SetType(3, 1);
    block.SetEccentricities(PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(0, 0, 0), 1);
    block.SetOffsets(0.0f, 2.0f, 1);
    const std::string ascii = WriteBack(block, false);
    EXPECT_NE(ascii.find("*CROSSECTIONS 4\n%TYPE PIPE\n2.000000 0.100000 \n%TYPE CYLINDER\n%ECCENTRICITIES\n"
                         "0 0 0 1 0 0\n%CENTER_YZ\n0 2\n"),
              std::string::npos)
        << ascii;
}

TEST_F(CrossSectionTest, DirectionsBothForms)
{
    PZFParser parser(&instance, Write("d.pzf", "*PZF-1.00\n*DIRECTIONS 2\n1 0 0\n%ODD\n0 1\n").c_str());
    ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
    EXPECT_TRUE(handler->Has(PZInfoHandler::kWarning, "Unknown Identifier found in directions block."));
    auto* block = static_cast<PZFDirections*>(parser.FindBlock(PZF_DIRECTIONS, 2));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetNumItems(), 2);
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    ASSERT_EQ(block->GetDirections().GetCount(), 2);
    EXPECT_EQ(block->GetDirections()[1], PZVector(0, 1, 0));

    PZFParser reread(&instance, Write("db.pzf", WriteBack(*block, true)).c_str());
    ASSERT_TRUE(reread.ParseFile(nullptr)) << ErrorText(reread);
    auto* back = static_cast<PZFDirections*>(reread.FindBlock(PZF_DIRECTIONS, 2));
    ASSERT_TRUE(back && back->ReadBlock());
    EXPECT_EQ(back->GetDirections()[0], PZVector(1, 0, 0));

    PZFParser strict(&instance, Write("s.pzf", "*PZF-1.00\n*DIRECTIONS 2\n1 0\n").c_str());
    strict.SetFastParse(false);
    EXPECT_FALSE(strict.ParseFile(nullptr));
    EXPECT_NE(ErrorText(strict).find("Error in Direction. \n3 values (x,y,z) must be provided on the first line."),
              std::string::npos);
}

} // namespace
