// Text operations of PZString: parts, case, shaping, search, tokens, words and numbers.
#include "API/core/PZOString.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

static void PrintTo(const PZString& s, std::ostream* os)
{
    if (s.IsNull())
        *os << "(null PZString)";
    else
        *os << '"' << ~s << '"';
}

namespace {

TEST(StringOps, PartsOfTheText)
{
    const PZString s("abcdef");
    struct Case
    {
        PZString result;
        const char* expected;
    };
    const Case cases[] = {
        {s.SubString(1, 3), "bcd"}, {s.SubString(2), "cdef"},   {s.SubString(3, 2), ""},
        {s.SubString(0, 6), ""},    {s.SubString(-1, 2), ""},   {s.Mid(2, 2), "cd"},
        {s.Mid(4), "ef"},           {s.Mid(4, 10), "ef"},       {s.Mid(6), ""},
        {s.Left(2), "ab"},          {s.Left(10), "abcdef"},     {s.Right(2), "ef"},
        {s.Right(10), "abcdef"},    {PZString().Mid(0), ""},    {PZString().Right(3), ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(~c.result, c.expected);
        EXPECT_FALSE(c.result.IsNull());
    }
}

TEST(StringOps, Case)
{
    PZString s("hello WORLD  again x\xc3\xa4");
    EXPECT_EQ(s.ToUpper(), "HELLO WORLD  AGAIN X\xc3\xa4");
    EXPECT_EQ(s.ToLower(), "hello world  again x\xc3\xa4");
    s.MakeTitleCase();
    EXPECT_EQ(s, "Hello World  Again X\xc3\xa4");
    s.MakeCapitalized();
    EXPECT_EQ(s, "Hello world  again x\xc3\xa4");
}

TEST(StringOps, TrimAndSimplify)
{
    PZString s(" \t\r\n abc \x01 \n");
    const int size = s.GetBufferSize();
    PZString plain(s);
    plain.Trim();
    EXPECT_EQ(plain, "abc \x01");
    s.Trim(true);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s.GetBufferSize(), size);   // trimming keeps the buffer

    PZString topBit("\xa0 x \xa0");   // bytes with the top bit set stop the trimming
    topBit.Trim(true);
    EXPECT_EQ(topBit, "\xa0 x \xa0");

    EXPECT_EQ(PZString("  a  ").ToTrimmed(), "a");
    PZString null;
    null.Trim();
    EXPECT_TRUE(null.IsNull());

    PZString messy("  a \t\t b   c\n\n d  ");
    messy.Simplify();
    EXPECT_EQ(messy, "a b c\n\n d");
}

TEST(StringOps, RemoveCharRebuildsExactly)
{
    PZString s("a-b-c-");
    EXPECT_EQ(s.RemoveChar('-'), 3);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(s.GetBufferSize(), 4);
    EXPECT_EQ(s.RemoveChar('x'), 0);
    EXPECT_EQ(PZString().RemoveChar('x'), 0);
}

TEST(StringOps, ConvertLineEndsToCRLF)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"a\nb", "a\r\nb\r\n"},
        {"a\n\nb\n", "a\r\n\r\nb\r\n"},
        {"a\r\nb", "a\r\r\nb\r\n"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        PZString s(c.in);
        s.ConvertLineEndsToCRLF();
        EXPECT_EQ(s, c.out);
        EXPECT_EQ(s.GetRemainder(), "");
    }
}

TEST(StringOps, PadEncloseStripEnclosing)
{
    PZString s("abc");
    EXPECT_TRUE(s.Pad(5, 'x', true, false));
    EXPECT_EQ(s, "abcxx");
    s = "abc";
    s.Pad(5, 'x', false, false);
    EXPECT_EQ(s, "xxabc");
    s = "abcdef";
    s.Pad(4, 'x', true, false);
    EXPECT_EQ(s, "abcdef");
    s.Pad(4, 'x', true, true);
    EXPECT_EQ(s, "abcd");
    PZString null;
    null.Pad(2, '*', true, false);
    EXPECT_EQ(null, "**");

    struct EncloseCase
    {
        const char* in;
        const char* out;
    };
    const EncloseCase encloseCases[] = {
        {"abc", "\"abc\""}, {"\"abc\"", "\"abc\""}, {"\"abc", "\"abc\""},
        {"abc\"", "\"abc\""}, {"", "\"\""},
    };
    for (const EncloseCase& c : encloseCases)
    {
        PZString e(c.in);
        EXPECT_TRUE(e.Enclose('"'));
        EXPECT_EQ(e, c.out);
    }
    PZString nullEnclosed;
    nullEnclosed.Enclose('\'');
    EXPECT_EQ(nullEnclosed, "''");

    struct StripCase
    {
        const char* in;
        bool requireBoth;
        bool result;
        const char* out;
    };
    const StripCase stripCases[] = {
        {" \"abc\"\r\n", true, true, "abc"},
        {"\"abc", true, false, "abc"},
        {"\"abc", false, true, "abc"},
        {" abc\" ", false, false, " abc\" "},   // untouched, not even trimmed
        {"\"", false, true, ""},
        {"\"\"", true, true, ""},
    };
    for (const StripCase& c : stripCases)
    {
        SCOPED_TRACE(c.in);
        PZString t(c.in);
        EXPECT_EQ(t.StripEnclosing('"', c.requireBoth), c.result);
        EXPECT_EQ(t, c.out);
    }
    PZString nullStrip;
    EXPECT_FALSE(nullStrip.StripEnclosing('"', false));
}

TEST(StringOps, FindForwardAndBackward)
{
    const PZString s("hello");
    struct Case
    {
        const char* sub;
        int start;
        bool forward;
        bool caseSensitive;
        int expected;
    };
    const Case cases[] = {
        {"lo", -1, false, true, 3}, {"lo", 4, true, true, -1}, {"l", 0, true, true, 2},
        {"l", -1, false, true, 3},  {"LL", 0, true, false, 2}, {"LL", 0, true, true, -1},
        {"HE", 3, false, false, 0}, {"", 0, true, true, -1},   {"hellos", -1, false, true, -1},
        {"h", 5, true, true, -1},   {"h", -2, true, true, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sub);
        EXPECT_EQ(s.Find(PZString(c.sub), c.start, c.forward, c.caseSensitive), c.expected);
    }
    EXPECT_EQ(PZString().Find("a"), -1);

    EXPECT_EQ(s.Find('l'), 2);
    EXPECT_EQ(s.Find('l', -1, false), 3);
    EXPECT_EQ(s.Find('L', 0, true, false), 2);
    EXPECT_EQ(s.Find('L'), -1);
    EXPECT_EQ(s.Find('h', 5), -1);
    EXPECT_EQ(s.Find('o', 3, false), -1);

    EXPECT_EQ(s.CountChar('l'), 2);
    EXPECT_EQ(s.CountChar('l', 2, false), 1);
    EXPECT_EQ(s.CountChar('l', 9), 0);

    EXPECT_TRUE(s.Contains("ell"));
    EXPECT_FALSE(s.Contains("ELL"));
    EXPECT_TRUE(s.ContainsNoCase("ELL"));
}

TEST(StringOps, ReplaceSubstringsAndCharacters)
{
    struct Case
    {
        const char* in;
        const char* oldText;
        const char* newText;
        int count;
        bool caseSensitive;
        int replaced;
        const char* out;
    };
    const Case cases[] = {
        {"abab", "ab", "x", 1, true, 1, "xab"},
        {"abab", "ab", "x", 0, true, 2, "xx"},
        {"aaaa", "aa", "b", 0, true, 2, "bb"},   // no overlap
        {"aXa", "x", "yy", 0, false, 1, "ayya"},
        {"aXa", "x", "yy", 0, true, 0, "aXa"},
        {"abc", "", "z", 0, true, 0, "abc"},
        {"abc", "abc", "", 0, true, 1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        PZString s(c.in);
        EXPECT_EQ(s.Replace(PZString(c.oldText), PZString(c.newText), c.count, c.caseSensitive),
                  c.replaced);
        EXPECT_EQ(s, c.out);
    }

    PZString self("ab");
    EXPECT_EQ(self.Replace("b", self), 1);
    EXPECT_EQ(self, "aab");

    PZString chars("aAbA");
    EXPECT_EQ(chars.Replace('a', 'x', 2, false), 2);
    EXPECT_EQ(chars, "xxbA");
    EXPECT_EQ(chars.Replace('A', 'y'), 1);
    EXPECT_EQ(chars, "xxby");
    EXPECT_EQ(chars.Replace('b', '\0'), 1);
    EXPECT_EQ(chars.GetLength(), 2);
}

TEST(StringOps, TruncateAt)
{
    PZString s("path/to/file.txt");
    EXPECT_TRUE(s.TruncateAt('.'));
    EXPECT_EQ(s, "path/to/file");
    EXPECT_TRUE(s.TruncateAt('/', -1, false));
    EXPECT_EQ(s, "path/to");
    EXPECT_TRUE(s.TruncateAt(PZString("/to")));
    EXPECT_EQ(s, "path");
    EXPECT_FALSE(s.TruncateAt('#'));
    EXPECT_EQ(s, "path");
}

TEST(StringOps, TokensWithEmptyOnesAndEnd)
{
    PZString s("a,,b");
    bool found = false;
    struct Step
    {
        const char* text;
        bool found;
    };
    const Step steps[] = {{"a", true}, {"", true}, {"b", false}};
    for (int i = 0; i < 3; ++i)
    {
        const PZString token = i == 0 ? s.GetFirstToken(',', &found) : s.GetNextToken(',', &found);
        EXPECT_EQ(token, steps[i].text);
        EXPECT_EQ(found, steps[i].found);
    }
    found = true;
    EXPECT_TRUE(s.GetNextToken(',', &found).IsNull());
    EXPECT_FALSE(found);

    // Separator strings; First starts over.
    PZString line("key := value := more");
    EXPECT_EQ(line.GetFirstToken(PZString(" := ")), "key");
    EXPECT_EQ(line.GetRemainder(), "value := more");
    EXPECT_EQ(line.GetNextToken(PZString(" := ")), "value");
    EXPECT_EQ(line.GetFirstToken(PZString(" := ")), "key");
    EXPECT_TRUE(PZString("").GetFirstToken(',').IsNull());
}

TEST(StringOps, QuotedTokens)
{
    PZString s("a,\"b,c\",[d,e],f");
    std::vector<std::string> tokens;
    for (PZString t = s.GetFirstQuotedToken(',', '"', '"'); !t.IsNull();
         t = s.GetNextQuotedToken(',', '"', '"'))
        tokens.push_back(~t);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "\"b,c\"", "[d", "e]", "f"}));

    bool found = false;
    EXPECT_EQ(s.GetFirstQuotedToken(',', '[', ']', &found), "a");
    EXPECT_TRUE(found);
    s.GetNextQuotedToken(',', '[', ']');
    s.GetNextQuotedToken(',', '[', ']');
    EXPECT_EQ(s.GetNextQuotedToken(',', '[', ']', &found), "[d,e]");
    EXPECT_EQ(s.GetNextQuotedToken(',', '[', ']', &found), "f");
    EXPECT_FALSE(found);

    struct Count
    {
        const char* text;
        int expected;
    };
    const Count counts[] = {
        {"", 1},        {"a", 1},       {"a,b", 2}, {"a,,b", 2}, {"a,", 1},
        {"a, ", 2},     {"a,\r\n", 1},  {"\"x,y\",z", 2}, {"a,\"\"", 2},
    };
    for (const Count& c : counts)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PZString(c.text).GetNumQuotedTokens(',', '"', '"'), c.expected);
    }
}

TEST(StringOps, WordsSkipBlanksAndDropLineEnds)
{
    PZString s("  one two,three\r\n");
    EXPECT_EQ(s.GetFirstWord(), "one");
    EXPECT_EQ(s.GetNextWord(), "two");
    EXPECT_EQ(s.GetNextWord(), "three");
    const PZString end = s.GetNextWord();
    EXPECT_TRUE(end.IsEmpty());
    EXPECT_FALSE(end.IsNull());

    EXPECT_EQ(s.GetWord(1), "two");
    EXPECT_EQ(s.GetWord(5), "");
    EXPECT_EQ(s.GetNumWords(), 3);
    EXPECT_EQ(PZString("\n").GetFirstWord(), "");   // a line end alone is no word

    struct Count
    {
        const char* text;
        int words;
        int lines;
    };
    const Count counts[] = {
        {"a\nb\n", 1, 2}, {"a\nb", 1, 2}, {"", 0, 0},       {"\n", 0, 1},
        {"x,y", 2, 1},    {" \t ", 0, 1}, {"a b\n\nc", 2, 3},   // a line feed starts no word
    };
    for (const Count& c : counts)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PZString(c.text).GetNumWords(), c.words);
        EXPECT_EQ(PZString(c.text).GetNumLines(), c.lines);
    }

    PZString numbers("1 2.5 x -3 4e2 .5");
    EXPECT_EQ(numbers.GetNumIntWords(), 3);
    EXPECT_EQ(numbers.GetNumRealWords(), 2);
}

TEST(StringOps, NumbersInText)
{
    EXPECT_EQ(PZString("abc-12").FindFirstNumber(), 3);
    EXPECT_EQ(PZString("x+7").FindFirstNumber(), 1);
    EXPECT_EQ(PZString("x*7").FindFirstNumber(), 2);
    EXPECT_EQ(PZString("none").FindFirstNumber(), -1);

    EXPECT_FLOAT_EQ(PZString("T = -1.5e+2 s").ScanFloat(), -150.0f);
    EXPECT_FLOAT_EQ(PZString("v.5").ScanFloat(), 5.0f);
    EXPECT_FLOAT_EQ(PZString("a1 b2").ScanFloat(2), 2.0f);
    EXPECT_EQ(PZString("no number").ScanFloat(), FLT_MAX);
    EXPECT_EQ(PZString("1e").ScanFloat(), FLT_MAX);
}

TEST(StringOps, IsNumericTable)
{
    struct Case
    {
        const char* text;
        bool plain;
        bool withD;
    };
    const Case cases[] = {
        {" 1.5e3 ", true, true}, {"1 5", false, false}, {"1.0D3", false, true},
        {"+-", true, true},      {"", false, false},    {"12a", false, false},
        {"-7", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PZString(c.text).IsNumeric(), c.plain);
        EXPECT_EQ(PZString(c.text).IsNumeric(true), c.withD);
    }
}

TEST(StringOps, ConversionsToNumbers)
{
    struct IntCase
    {
        const char* text;
        int expected;
    };
    const IntCase ints[] = {
        {"12abc", 12}, {" -42 ", -42}, {"abc", 99},    {"", 99},
        {"+7", 7},     {"- 5", 99},    {"99999999999", INT_MAX},
    };
    for (const IntCase& c : ints)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PZString(c.text).ToInt(99), c.expected);
    }
    EXPECT_EQ(PZString().ToInt(5), 5);
    EXPECT_EQ(PZString(" 123456789012345x").ToInt64(-1), 123456789012345LL);
    EXPECT_EQ(PZString("x").ToInt64(-1), -1);

    struct RealCase
    {
        const char* text;
        double expected;
    };
    const RealCase reals[] = {
        {"1.5", 1.5}, {" 2.5e2\t", 250.0}, {"1.5x", -1.0}, {"", -1.0}, {"   ", 0.0}, {"x", -1.0},
    };
    for (const RealCase& c : reals)
    {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(PZString(c.text).ToDouble(-1.0), c.expected);
        EXPECT_FLOAT_EQ(PZString(c.text).ToFloat(-1.0f), static_cast<float>(c.expected));
    }
    EXPECT_TRUE(std::isinf(PZString("1e39").ToFloat(0.0f)));
}

TEST(StringOps, ToBoolTable)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"  ", -1},   {"", -1},    {"yes", 1}, {"True", 1}, {"1", 1}, {"t", 1},
        {"no", 0},    {"false", 0}, {"0", 0},  {"F", 0},    {"x", 7}, {" yes", 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PZString(c.text).ToBool(7), c.expected);
    }
    EXPECT_EQ(PZString().ToBool(7), -1);
}

TEST(StringOps, IncrementTrailingNumber)
{
    struct Case
    {
        const char* in;
        int add;
        bool result;
        const char* out;
    };
    const Case cases[] = {
        {"abc007", 1, true, "abc008"}, {"abc099", 1, true, "abc0100"}, {"abc9", 1, true, "abc10"},
        {"abc000", 1, true, "abc001"}, {"x10", -1, true, "x9"},        {"abc", 1, false, "abc"},
        {"123", 1, false, "123"},      {"", 1, false, ""},             {"v2 ", 1, false, "v2 "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        PZString s(c.in);
        EXPECT_EQ(s.IncrementTrailingNumber(c.add), c.result);
        EXPECT_EQ(s, c.out);
    }
}

}  // namespace
