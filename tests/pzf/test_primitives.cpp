// The parser's value primitives and its data-block buffer.
#include "tests/pzf/pzf_test_support.h"
#include "API/pzf/PZOPZFText.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>

namespace
{

class PrimitivesTest : public PZFTest
{
protected:
    // A parser whose input is the given binary file, positioned after its header.
    void OpenBinary(PZFParser& parser, const std::string& body)
    {
        parser.SetFileName(Write("p.pzf", BinaryHeader() + body).c_str());
        parser.ParseFile(nullptr);   // fails (no block), but leaves the input open and checked
        parser.ClearError();
        ASSERT_EQ(parser.SetPosition(16), 0);
    }
};

TEST_F(PrimitivesTest, TextFieldsAreEightyBytes)
{
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(File("c80.pzf").c_str());
    ASSERT_TRUE(writer.CreateOutputFile(true, false));
    writer.WriteC80(PZString(std::string(100, 'x').c_str()));
    writer.WriteC80("abc");
    ASSERT_TRUE(writer.CloseOutputFile());
    const std::string bytes = ReadFileBytes(File("c80.pzf"));
    ASSERT_EQ(bytes.size(), 16u + 160);
    EXPECT_EQ(bytes.substr(16, 80), std::string(80, 'x'));
    EXPECT_EQ(bytes.substr(96), std::string("abc") + std::string(77, '\0'));

    PZFParser reader(nullptr, "");
    OpenBinary(reader, bytes.substr(16));
    bool end = true;
    EXPECT_EQ(~reader.ReadC80AsString(&end), std::string(80, 'x'));
    EXPECT_EQ(~reader.ReadC80AsString(&end), std::string("abc"));
    EXPECT_FALSE(end);
    EXPECT_EQ(~reader.ReadC80AsString(&end), std::string(""));
    EXPECT_TRUE(end);
    EXPECT_FALSE(reader.HasError());
}

TEST_F(PrimitivesTest, EndOfFileAndCutValues)
{
    PZFParser parser(nullptr, "");
    OpenBinary(parser, Words({42}) + "\x01\x02");
    bool end = true;
    EXPECT_EQ(parser.ReadOneInt(&end), 42);
    EXPECT_FALSE(end);
    EXPECT_TRUE(parser.SkipBytes(0));
    EXPECT_TRUE(parser.SkipBytes(-5));
    EXPECT_FALSE(parser.SkipBytes(3));   // only two bytes are left
    parser.ClearError();
    parser.ReadOneInt(&end);             // a value cut by the end of the file is damage
    EXPECT_FALSE(end);
    EXPECT_EQ(Code(parser), 1105);
    parser.ClearError();
    parser.ReadOneInt(&end);             // a clean end is no error
    EXPECT_TRUE(end);
    EXPECT_FALSE(parser.HasError());
}

TEST_F(PrimitivesTest, DataSectionReadsStayInsideTheSection)
{
    PZFParser parser(nullptr, "");
    OpenBinary(parser, Words({7, 8, 9}));
    ASSERT_TRUE(parser.StartReadDataBlock(8));
    EXPECT_EQ(parser.GetDataBlockSize(), 8);
    EXPECT_EQ(parser.ReadOneInt(nullptr), 7);
    EXPECT_EQ(parser.ReadOneInt(nullptr), 8);
    EXPECT_EQ(parser.ReadOneInt(nullptr), 0);
    EXPECT_EQ(Code(parser), 1105);
    EXPECT_NE(Message(parser).find("position 8 of 8"), std::string::npos) << Message(parser);
    parser.FinishReadDataBlock();
    parser.ClearError();
    // A section larger than what is left of the file is refused before anything is allocated.
    EXPECT_FALSE(parser.StartReadDataBlock(1 << 30));
    EXPECT_EQ(Code(parser), 1105);
}

TEST_F(PrimitivesTest, WrittenSectionIsExactlyWhatWasWritten)
{
    for (int written : {2, 6})
    {
        SCOPED_TRACE(written);
        PZFParser writer(nullptr, "");
        writer.SetOutputFileName(File("w.pzf").c_str());
        ASSERT_TRUE(writer.CreateOutputFile(true, false));
        ASSERT_TRUE(writer.StartWriteDataBlock(4 * 4));   // four values announced
        for (int i = 0; i < written; ++i)
            writer.Write(i + 1);
        int size = 0;
        ASSERT_TRUE(writer.FinishWriteDataBlock(&size));
        EXPECT_EQ(size, 4 * written);
        ASSERT_TRUE(writer.WriteDataBlock());
        ASSERT_TRUE(writer.CloseOutputFile());
        const std::string bytes = ReadFileBytes(File("w.pzf"));
        EXPECT_EQ(bytes.substr(16), written == 2 ? Words({1, 2}) : Words({1, 2, 3, 4, 5, 6}));
    }
}

TEST_F(PrimitivesTest, DamagedCompressedSectionsAreErrors)
{
    // A compressed file with a 6000-byte section whose stream is cut, claims another size, or
    // carries an illegal size word.
    const std::string path = WriteNodeFile("z.pzf", true, true, 500, false);
    const std::string good = ReadFileBytes(path);
    int32_t section = 0;
    std::memcpy(&section, good.data() + 36, 4);
    const struct
    {
        const char* name;
        size_t offset;
        int32_t word;
    } damage[] = {
        {"size word says more", 48, 6004},
        {"size word negative", 48, -7},
        {"size word huge", 48, 0x7FFFFFF0},
        {"stream damaged", 60, 0x12345678},
    };
    for (const auto& d : damage)
    {
        SCOPED_TRACE(d.name);
        std::string bytes = good;
        std::memcpy(bytes.data() + d.offset, &d.word, 4);
        PZFParser parser(&instance, Write("zd.pzf", bytes).c_str());
        ASSERT_TRUE(parser.ParseFile(nullptr)) << ErrorText(parser);
        auto* nodes = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
        EXPECT_FALSE(nodes->ReadBlock());
        EXPECT_NE(ErrorText(*nodes).find("Error reading data section of a block into memory"), std::string::npos)
            << ErrorText(*nodes);
        EXPECT_EQ(nodes->GetNumItems(), 0);
    }
}



// Integers in text: the short form and the long one agree at the edges of int.
TEST(PZFTextIntegers, EdgesOfIntAndMalformedWords)
{
    struct Case
    {
        const char* word;
        PZFLineScanner::Status status;
        int value;
    };
    const Case cases[] = {
        {"0", PZFLineScanner::kOk, 0},
        {"-0", PZFLineScanner::kOk, 0},
        {"+7", PZFLineScanner::kOk, 7},
        {"999999999", PZFLineScanner::kOk, 999999999},
        {"-999999999", PZFLineScanner::kOk, -999999999},
        {"0000000000012", PZFLineScanner::kOk, 12},
        {"2147483647", PZFLineScanner::kOk, INT_MAX},
        {"-2147483648", PZFLineScanner::kOk, INT_MIN},
        {"2147483648", PZFLineScanner::kInvalid, 0},
        {"-99999999999999999999", PZFLineScanner::kInvalid, 0},
        {"-", PZFLineScanner::kMissing, 0},
        {"12a", PZFLineScanner::kMissing, 0},
        {"1.5", PZFLineScanner::kMissing, 0},
    };
    for (const Case& c : cases)
    {
        int value = 0;
        EXPECT_EQ(PZFParseIntWord(c.word, value), c.status) << c.word;
        if (c.status == PZFLineScanner::kOk)
        {
            EXPECT_EQ(value, c.value) << c.word;
        }
    }
}

// A value is rounded once, straight to the nearest float. The shortest text of a double that
// lies exactly halfway between two floats is a little above or below that midpoint: read
// through a double first it lands on the midpoint and rounds to the even float, often the wrong
// one. Random doubles rarely meet a midpoint, so half the doubles here are midpoints.
TEST(PZFTextFloats, RoundedOnceToTheNearestFloat)
{
    std::mt19937_64 random(20261218);
    auto randomDouble = [&random] {
        double d;
        do
        {
            const uint64_t bits = random();
            std::memcpy(&d, &bits, sizeof d);
        } while (!std::isfinite(d) || std::fabs(d) > 3e38 || (d != 0 && std::fabs(d) < 1e-37));
        return d;
    };
    auto floatMidpoint = [&randomDouble] {
        const float below = float(randomDouble());
        const float above = std::nextafter(below, below < 0 ? -FLT_MAX : FLT_MAX);
        return (double(below) + double(above)) / 2;   // exact: a double holds it
    };
    int wrong = 0;
    for (int i = 0; i < 200000; ++i)
    {
        const double d = i % 2 ? randomDouble() : floatMidpoint();
        char text[64];
        *std::to_chars(text, text + sizeof text - 1, d).ptr = 0;
        float expected = 0;
        std::from_chars(text, text + std::strlen(text), expected);   // correctly rounded
        float value = 0;
        PZFLineScanner scanner(text);
        ASSERT_EQ(scanner.ReadFloat(value), PZFLineScanner::kOk) << text;
        wrong += std::memcmp(&value, &expected, sizeof value) != 0;
    }
    EXPECT_EQ(wrong, 0);
    // And the edges keep their meaning: beyond the float range upwards is the largest float,
    // downwards and not-a-number are refused.
    struct Case
    {
        const char* text;
        PZFLineScanner::Status status;
        float value;
    };
    for (const Case& c : {Case{"1e39", PZFLineScanner::kOk, FLT_MAX}, Case{"-1e39", PZFLineScanner::kInvalid, 0},
                          Case{"nan", PZFLineScanner::kInvalid, 0}, Case{"1e-50", PZFLineScanner::kOk, 0.0f},
                          Case{"0.1", PZFLineScanner::kOk, 0.1f}})
    {
        float value = 0;
        PZFLineScanner scanner(c.text);
        EXPECT_EQ(scanner.ReadFloat(value), c.status) << c.text;
        if (c.status == PZFLineScanner::kOk)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

} // namespace
