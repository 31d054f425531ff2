// 2D plot series and data blocks: both forms round-trip, separators, the row checks, unreadable
// values, and setters' failures.
#include "tests/pzf/pzf_test_support.h"

#include "API/pzf/PZOPZF2DPlotBlocks.h"

#include <cfloat>
#include <climits>

namespace
{

class PlotBlocksTest : public PZFTest
{
protected:
    template <class T>
    T* Parse(PZFParser& parser, int type)
    {
        EXPECT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        return static_cast<T*>(parser.FindBlock(type, 1));
    }
    static std::vector<float> Floats(const PZFloatArray* values)
    {
        return values ? std::vector<float>(values->GetData(), values->GetData() + values->GetCount())
                      : std::vector<float>();
    }
};

TEST_F(PlotBlocksTest, SeriesAsciiAndBinaryRoundTrip)
{
    const std::string text = "*PZF-1.00\n*2DPLOTSERIES 1\n%NAME \"force\"\n%XAXIS_NAME \"time\"\n%XAXIS_MIN 0.5\n"
                             "0 1\n1 2\n%SERIES 2\n%SERIES_NAME \"right\"\n%SERIES_UNIT \"N\"\n"
                             "%SERIES_COLOR 1 0.5 0\n0 5\n1.5 abc\n";
    PZFParser parser(&instance, Write("s.pzf", text).c_str());
    auto* block = Parse<PZF2DPlotSeriesBlock>(parser, PZF_2DPLOTSERIES);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->GetClassName(), "PZF2DPlotSeries");
    EXPECT_EQ(block->GetNumItems(), 2);
    ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
    // Points before the first "%SERIES" belong to series 1.
    EXPECT_EQ(Floats(block->GetYValues(0)), (std::vector<float>{1, 2}));
    EXPECT_EQ(Floats(block->GetYValues(1)), (std::vector<float>{5, FLT_MAX}));
    EXPECT_EQ(block->GetSeriesColor(0), PZVector(-1, -1, -1));
    EXPECT_EQ(block->GetSeriesColor(1), PZVector(1, 0.5f, 0));
    EXPECT_EQ(block->GetSeriesColor(-1), PZVector(1, 1, 1));
    EXPECT_EQ(~block->GetSeriesUnits()[1], std::string("N"));

    const std::string ascii = WriteBack(*block, false);
    EXPECT_NE(ascii.find("%XAXIS_MIN 0.500000\n%SERIES 1\n"), std::string::npos) << ascii;
    EXPECT_EQ(ascii.find("%XAXIS_MAX"), std::string::npos);
    EXPECT_NE(ascii.find("%SERIES 2\n%SERIES_NAME \"right\"\n%SERIES_UNIT \"N\"\n%SERIES_COLOR 1.000000 0.500000 "
                         "0.000000\n0.000000 5.000000\n"),
              std::string::npos)
        << ascii;

    const std::string binary = WriteBack(*block, true);
    // No bytes beyond the values: name, colour, count and points per series.
    EXPECT_EQ(binary.substr(16, 16), Words({1016, 1, 276, 2 * (80 + 16) + 8 * 4}));
    PZFParser reread(&instance, Write("b.pzf", binary).c_str());
    auto* back = Parse<PZF2DPlotSeriesBlock>(reread, PZF_2DPLOTSERIES);
    ASSERT_TRUE(back && back->ReadBlock()) << (back ? ErrorText(*back) : "");
    EXPECT_EQ(~back->GetName(), std::string("force"));
    EXPECT_EQ(~back->GetXAxisName(), std::string("time"));
    EXPECT_EQ(Floats(back->GetXValues(1)), (std::vector<float>{0, 1.5f}));
    EXPECT_EQ(~back->GetSeriesNames()[1], std::string("right"));
    EXPECT_EQ(back->GetAxisValue(0), 0.5f);
    // After a binary read no axis value counts as given.
    EXPECT_EQ(WriteBack(*back, false).find("%XAXIS_MIN"), std::string::npos);
}

TEST_F(PlotBlocksTest, SeriesAsciiErrors)
{
    for (const auto& c : {std::make_pair("1 2 3\n", "2 values (x y) must be specified on each line."),
                          std::make_pair("%LEGEND 1\n", "Illegal directive found.")})
    {
        PZFParser parser(&instance, Write("e.pzf", std::string("*PZF-1.00\n*2DPLOTSERIES 1\n") + c.first).c_str());
        EXPECT_FALSE(parser.ParseFile(nullptr));
        EXPECT_NE(ErrorText(parser).find(c.second), std::string::npos) << ErrorText(parser);
    }
    PZF2DPlotSeriesBlock empty(nullptr, 1);
    PZFParser writer(nullptr, "");
    empty.SetParser(&writer);
    EXPECT_FALSE(empty.WriteBlock());
    EXPECT_NE(ErrorText(empty).find("No series in block"), std::string::npos);
}

TEST_F(PlotBlocksTest, DataBlockSeparatorsAndRoundTrips)
{
    const struct
    {
        const char* separatorLine;
        const char* names;
        const char* types;
        const char* rows;
        char separator;
    } cases[] = {
        {"%SEPARATOR SPACE", "a b c", "TIME none step step", "1 2 3\n4 5 6", ' '},
        {"%SEPARATOR \"TAB\"", "a\tb\tc", "time\tx\tSTEP", "1\t2\t3\n4\t5\t6", '\t'},
        {"%SEPARATOR \";\"", "a;\"b;1\";c", "TIME;NONE;STEP", "1;2;3;4;5;6", ';'},
        {"%SEPARATOR ;", "a;b;c", "TIME;x;STEP", "1;2;3\n4;5;6", ';'},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.separatorLine);
        const std::string text = std::string("*PZF-1.00\n*2DPLOTDATA 1\n%NAME \"table\"\n") + c.separatorLine +
                                 "\n%VARIABLE_NAMES\n" + c.names + "\n%VARIABLE_TYPES\n" + c.types +
                                 "\n%VARIABLE_UNITS\ns m kg N\n%DATA\n" + c.rows + "\n";
        PZFParser parser(&instance, Write("d.pzf", text).c_str());
        auto* block = Parse<PZF2DPlotDataBlock>(parser, PZF_2DPLOTDATA);
        ASSERT_NE(block, nullptr);
        EXPECT_STREQ(block->GetClassName(), "PZF2DPlotDataBl");
        EXPECT_EQ(block->GetSeparator(), c.separator);
        EXPECT_EQ(block->GetNumItems(), 3);
        ASSERT_TRUE(block->ReadBlock()) << ErrorText(*block);
        EXPECT_EQ(block->GetNumRows(), 2);
        EXPECT_EQ(Values(block->GetVariableTypes()), (std::vector<int>{1, 0, 2}));
        EXPECT_EQ(Floats(block->GetVariableColumn(2)), (std::vector<float>{3, 6}));
        for (bool binary : {false, true})
        {
            const std::string written = WriteBack(*block, binary);
            if (!binary && c.separator == ';')
            {
                EXPECT_NE(written.find("%SEPARATOR \";\"\n"), std::string::npos) << written;
            }
            if (binary)
            {
                EXPECT_EQ(written.substr(16, 16), Words({1034, 1, 96, 3 * 84 + 4 * 6}));
            }
            PZFParser reread(&instance, Write("r.pzf", written).c_str());
            auto* back = Parse<PZF2DPlotDataBlock>(reread, PZF_2DPLOTDATA);
            ASSERT_TRUE(back && back->ReadBlock()) << (back ? ErrorText(*back) : "");
            EXPECT_EQ(back->GetNumRows(), 2);
            EXPECT_EQ(std::string(~back->GetVariableNames()[1]), std::string(~block->GetVariableNames()[1]));
            EXPECT_EQ(Values(back->GetVariableTypes()), Values(block->GetVariableTypes()));
            EXPECT_EQ(Floats(back->GetVariableColumn(0)), (std::vector<float>{1, 4}));
        }
    }
}

TEST_F(PlotBlocksTest, DataBlockErrors)
{
    const struct
    {
        const char* body;
        bool parses;
        int code;
        const char* message;
    } cases[] = {
        {"%SEPARATOR ab\n", false, 0, "Illegal separator specified"},
        {"%VARIABLE_NAMES\na b c\n%DATA\n1 2 3 4\n4 5\n", true, 1252, "Illegal 2D plot line:\n1 2 3 4"},
        {"%VARIABLE_NAMES\na b\n%DATA\n1 \"2\n", true, 1252, "Illegal 2D plot line:"},
        {"%DATA\n1 2\n", true, 1006, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        PZFParser parser(&instance, Write("e.pzf", std::string("*PZF-1.00\n*2DPLOTDATA 1\n") + c.body).c_str());
        ASSERT_EQ(parser.ParseFile(nullptr), c.parses) << ErrorText(parser);
        if (!c.parses)
        {
            EXPECT_NE(ErrorText(parser).find(c.message), std::string::npos) << ErrorText(parser);
            continue;
        }
        PZFBlock* block = parser.FindBlock(PZF_2DPLOTDATA, 1);
        ASSERT_NE(block, nullptr);
        EXPECT_FALSE(block->ReadBlock());
        EXPECT_EQ(Code(*block), c.code);
        EXPECT_NE(ErrorText(*block).find(c.message), std::string::npos) << ErrorText(*block);
    }

    PZF2DPlotDataBlock table(nullptr, 1);
    ASSERT_TRUE(table.SetNumVariables(2));
    EXPECT_FALSE(table.SetLastRowValue(0, 1.0f));
    EXPECT_EQ(Code(table), 1007);
    ASSERT_TRUE(table.AddRow());
    EXPECT_TRUE(table.SetLastRowValue(1, 2.0f));
    PZFloatArray two;
    two.AddGrow(1.0f);
    two.AddGrow(2.0f);
    EXPECT_FALSE(table.SetAllVariableValues(0, two));
    EXPECT_EQ(Code(table), 1007);
}

// Counts of a binary table come from the file: negative ones, and ones whose product would pass
// any integer (the fuzzer's 527-byte file), are refused before anything is multiplied or made.
TEST_F(PlotBlocksTest, BinaryTableCountsAreCheckedBeforeMultiplying)
{
    const struct
    {
        int variables, rows, dataSize;
        bool parses;
    } cases[] = {
        {2, 3, 2 * 84 + 4 * 6, true},
        {-1, 3, 16, false},
        {2, -3, 2 * 84, false},
        {INT_MAX, INT_MAX, 403, false},
        {2, INT_MAX, 2 * 84 + 8, false},
        {2, 4, 2 * 84 + 4 * 6, false},   // one row more than the bytes hold
        {0, 5, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.variables << " variables, " << c.rows << " rows");
        std::string bytes = BinaryHeader() + Words({1034, 1, 96, c.dataSize}) + std::string(80, ' ') +
                            Words({c.variables, c.rows}) + std::string(size_t(c.dataSize), '\0') + Words({-999});
        PZFParser parser(&instance, Write("t.pzf", bytes).c_str());
        EXPECT_EQ(parser.ParseFile(nullptr), c.parses) << ErrorText(parser);
        if (!c.parses)
        {
            EXPECT_NE(ErrorText(parser).find("do not fill a data section"), std::string::npos) << ErrorText(parser);
        }
    }
}

TEST_F(PlotBlocksTest, DataRowSplitAtTheLineLimitReadsBack)
{
    // A row wider than one line: the writer splits it and the reader joins it again.
    PZF2DPlotDataBlock table(nullptr, 1);
    const int variables = 400;
    ASSERT_TRUE(table.SetNumVariables(variables));
    ASSERT_TRUE(table.AddRow());
    for (int v = 0; v < variables; ++v)
        table.SetLastRowValue(v, -123456.5f * float(v));
    table.SetSeparator(',');
    const std::string written = WriteBack(table, false);
    PZFParser parser(&instance, Write("w.pzf", written).c_str());
    auto* back = Parse<PZF2DPlotDataBlock>(parser, PZF_2DPLOTDATA);
    ASSERT_TRUE(back && back->ReadBlock()) << (back ? ErrorText(*back) : "");
    EXPECT_EQ(back->GetNumRows(), 1);
    EXPECT_EQ((*back->GetVariableColumn(variables - 1))[0], -123456.5f * float(variables - 1));
}

} // namespace
