// Storage, appends, comparison, formatting and automation strings of PZString.
#include "API/core/PZOString.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

static void PrintTo(const PZString& s, std::ostream* os)
{
    if (s.IsNull())
        *os << "(null PZString)";
    else
        *os << '"' << ~s << '"';
}

namespace {

// Hidden from the compiler, which would otherwise warn about the null argument.
const char* volatile nullText = nullptr;

// ---------------------------------------------------------------------------------------------
// Null, empty, buffer handling

TEST(String, NullAndEmptyAreDistinct)
{
    PZString null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_TRUE(null.IsEmpty());
    EXPECT_STREQ(~null, "");
    EXPECT_EQ(null.ShortChar(), nullptr);
    EXPECT_EQ(null.GetLength(), 0);
    EXPECT_EQ(null.GetBufferSize(), 0);
    EXPECT_FALSE(null == "");
    EXPECT_TRUE(null == nullptr);
    EXPECT_EQ(null.Compare(PZString("")), -1);
    EXPECT_EQ(PZString("").Compare(null), 1);
    EXPECT_EQ(null.Compare(PZString()), 0);

    PZString empty("");
    EXPECT_FALSE(empty.IsNull());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty == "");
    EXPECT_FALSE(empty == nullptr);
    EXPECT_EQ(empty.GetBufferSize(), 1);
    EXPECT_EQ(PZString(static_cast<const char*>(nullptr)).IsNull(), true);
}

TEST(String, CopyMoveAndAssignmentKeepTextAndResetTokenPosition)
{
    PZString a("alpha,beta");
    EXPECT_EQ(a.GetFirstToken(','), "alpha");
    PZString copy(a);
    EXPECT_EQ(copy.GetRemainder(), "alpha,beta");   // copies start at token position 0
    EXPECT_EQ(a.GetRemainder(), "beta");

    PZString moved(std::move(copy));
    EXPECT_EQ(moved, "alpha,beta");
    EXPECT_TRUE(copy.IsNull());

    PZString target("x");
    target = std::move(moved);
    EXPECT_EQ(target, "alpha,beta");
    EXPECT_TRUE(moved.IsNull());

    // Assigning a string its own text, or a part of it, reads before it frees.
    auto& self = target;   // through a reference: the same object, as a caller might pass it
    target = self;
    EXPECT_EQ(target, "alpha,beta");
    target = ~target + 6;
    EXPECT_EQ(target, "beta");
    target.Assign(~target + 1, 2);
    EXPECT_EQ(target, "et");
    EXPECT_EQ(target.GetBufferSize(), 3);

    target = static_cast<const char*>(nullptr);
    EXPECT_TRUE(target.IsNull());
}

TEST(String, AssignWithEmbeddedTerminatorRecountsLength)
{
    PZString s;
    s.Assign("ab\0cd", 5);
    EXPECT_EQ(s.GetLength(), 2);
    EXPECT_EQ(s.GetBufferSize(), 6);
    EXPECT_EQ(s, "ab");
}

TEST(String, ShorterWriteThroughBufferIsRecounted)
{
    PZString s("hello world");
    char* p = s.GetBuffer();
    std::strcpy(p, "hi");
    EXPECT_EQ(s.GetLength(), 2);
    s += "!";   // appending after a buffer write counts first
    EXPECT_EQ(s, "hi!");

    s.SetAt(1, 0);
    EXPECT_EQ(s.GetLength(), 1);
}

TEST(String, SetBufferSizeKeepsTextCutToFit)
{
    PZString s("abcdef");
    EXPECT_FALSE(s.SetBufferSize(0));
    EXPECT_FALSE(s.SetBufferSize(-3));
    EXPECT_EQ(s, "abcdef");

    EXPECT_TRUE(s.SetBufferSize(100));
    EXPECT_EQ(s.GetBufferSize(), 100);
    EXPECT_EQ(s, "abcdef");
    EXPECT_TRUE(s.SetBufferSize(4));
    EXPECT_EQ(s.GetBufferSize(), 4);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(s.GetLength(), 3);

    PZString null;
    EXPECT_TRUE(null.SetBufferSize(8));
    EXPECT_FALSE(null.IsNull());
    EXPECT_EQ(null.GetLength(), 0);
    std::strcpy(null.GetBuffer(), "1234567");
    EXPECT_EQ(null.GetLength(), 7);
    null.ReleaseBuffer();
    EXPECT_EQ(null.GetBufferSize(), 8);
    EXPECT_EQ(null, "1234567");
}

TEST(String, TerminateBufferAndTruncate)
{
    PZString null;
    EXPECT_EQ(null.TerminateBuffer(), -1);

    PZString s;
    s.SetBufferSize(5);
    std::memcpy(s.GetBuffer(), "abcde", 5);   // no room left for a terminator
    EXPECT_EQ(s.TerminateBuffer(), 4);
    EXPECT_EQ(s, "abcd");

    s = "abcdef";
    s.GetBuffer()[3] = 0;
    EXPECT_EQ(s.TerminateBuffer(), 3);
    EXPECT_EQ(s.GetLength(), 3);

    s = "abcdef";
    s.Truncate(2);
    EXPECT_EQ(s, "ab");
    EXPECT_EQ(s.GetLength(), 2);
    EXPECT_EQ(s.GetBufferSize(), 7);
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetBufferSize(), 3);
}

TEST(String, UnterminatedBufferWriteIsCountedWithinTheBuffer)
{
    PZString s;
    s.SetBufferSize(4);
    std::memset(s.GetBuffer(), 'x', 4);
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s, "xxx");
}

TEST(String, CopyToBufferPadsAndTerminates)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_TRUE(PZString("abc").CopyToBuffer(buffer, 6));
    EXPECT_EQ(std::memcmp(buffer, "abc\0\0\0\0#", 8), 0);
    EXPECT_TRUE(PZString("abcdefgh").CopyToBuffer(buffer, 4));
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_TRUE(PZString().CopyToBuffer(buffer, 2));
    EXPECT_STREQ(buffer, "");
}

TEST(String, IsBlank)
{
    EXPECT_TRUE(PZString().IsBlank());
    EXPECT_TRUE(PZString(" \t\r\n").IsBlank());
    EXPECT_FALSE(PZString(" x ").IsBlank());
    EXPECT_FALSE(PZString("\v").IsBlank());
}

// ---------------------------------------------------------------------------------------------
// Concatenation

TEST(String, AppendValuesFormatsEachType)
{
    struct Case
    {
        PZString result;
        const char* expected;
    };
    const Case cases[] = {
        {PZString("Test ") + -123, "Test -123"},
        {PZString("Test ") + 3123123123u, "Test 3123123123"},
        {PZString("Test ") + true, "Test  TRUE "},
        {PZString("Test ") + false, "Test  FALSE "},
        {PZString("Test ") + static_cast<PZshort>(1234), "Test 1234"},
        {PZString("Test ") + 123.45f, "Test 123.45"},
        {PZString("Test ") + 123.4567891234, "Test 123.456789"},
        {PZString("Test ") + 'x', "Test x"},
        {PZString("Test ") + "abc", "Test abc"},
        {PZString("Test ") + PZString("abc"), "Test abc"},
        {"abc" + PZString(" Test"), "abc Test"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(~c.result, c.expected);

    // The same through +=, which writes in place or grows.
    PZString s("Test ");
    s += -123;
    s += 3123123123u;
    s += true;
    s += static_cast<PZshort>(1234);
    s += 123.45f;
    s += 123.4567891234;
    s += 'c';
    s += "p";
    s += PZString("S");
    EXPECT_EQ(s, "Test -1233123123123 TRUE 1234123.45123.456789cpS");
}

TEST(String, AppendLargestDoubleIsComplete)
{
    char expected[400];
    std::snprintf(expected, sizeof expected, "x%f", DBL_MAX);
    PZString s("x");
    s += DBL_MAX;
    EXPECT_STREQ(~s, expected);
    EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(expected)));
    EXPECT_STREQ(~(PZString("x") + DBL_MAX), expected);
}

TEST(String, AppendingNullOrEmptyLeavesNullAlone)
{
    PZString s;
    s += PZString();
    s += PZString("");
    EXPECT_TRUE(s.IsNull());
    s += static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.IsNull());

    EXPECT_EQ(PZString() + PZString("b"), "b");
    EXPECT_EQ(PZString("a") + PZString(), "a");
    EXPECT_TRUE((PZString() + PZString()).IsNull());

    s += 5;
    EXPECT_EQ(s, "5");
}

TEST(String, SelfAppendDoublesWithAndWithoutRoom)
{
    PZString exact("abc");
    ASSERT_EQ(exact.GetBufferSize(), 4);
    exact += exact;
    EXPECT_EQ(exact, "abcabc");
    EXPECT_EQ(exact.GetLength(), 6);

    PZString roomy("abc");
    roomy.SetBufferSize(64);
    roomy += roomy;
    EXPECT_EQ(roomy, "abcabc");
    EXPECT_EQ(roomy.GetBufferSize(), 64);
    roomy += ~roomy;   // the same text through a pointer
    EXPECT_EQ(roomy, "abcabcabcabc");
    roomy += roomy.ShortChar() + 6;   // a tail of its own text
    EXPECT_EQ(roomy, "abcabcabcabcabcabc");

    PZString exactPointer("xyz");
    exactPointer += ~exactPointer;   // grows while reading its own text
    EXPECT_EQ(exactPointer, "xyzxyz");
}

TEST(String, AppendsWriteInPlaceAndGrowGeometrically)
{
    PZString s;
    s.SetBufferSize(16);
    s += "abc";
    s += 'd';
    s += 12;
    EXPECT_EQ(s.GetBufferSize(), 16);
    EXPECT_EQ(s, "abcd12");

    PZString grown("x");
    int reallocations = 0;
    int size = grown.GetBufferSize();
    for (int i = 0; i < 10000; ++i)
    {
        grown += 'y';
        if (grown.GetBufferSize() != size)
        {
            ++reallocations;
            size = grown.GetBufferSize();
        }
    }
    EXPECT_EQ(grown.GetLength(), 10001);
    EXPECT_LE(reallocations, 20);
    // An assignment of the appended text is exact again.
    PZString copy = grown;
    EXPECT_EQ(copy.GetBufferSize(), 10002);
}

TEST(String, ReserveKeepsTheTextAndHoldsAppendsInPlace)
{
    PZString s("abc");
    ASSERT_TRUE(s.Reserve(1000));
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(s.GetBufferSize(), 1001);
    // Appends up to the reserved length stay in the one buffer.
    const char* buffer = s.ShortChar();
    std::string expected("abc");
    for (int i = 0; expected.size() + 12 <= 1000; ++i)
    {
        char field[16];
        std::snprintf(field, sizeof field, "%d;", i);
        expected += field;
        ASSERT_TRUE(s.AppendFormat("%d;", i));
        s += "";
    }
    EXPECT_EQ(std::string(~s), expected);
    EXPECT_EQ(s.ShortChar(), buffer);
    EXPECT_EQ(s.GetLength(), int(expected.size()));

    // Never shrinks; refused sizes leave the string as it was.
    EXPECT_TRUE(s.Reserve(10));
    EXPECT_EQ(s.GetBufferSize(), 1001);
    EXPECT_FALSE(s.Reserve(-1));
    EXPECT_FALSE(s.Reserve(INT_MAX));
    EXPECT_EQ(s.ShortChar(), buffer);
    EXPECT_EQ(std::string(~s), expected);

    // A null string becomes an empty one with room; a text written through the buffer is
    // counted before it is kept.
    PZString null;
    ASSERT_TRUE(null.Reserve(0));
    EXPECT_FALSE(null.IsNull());
    EXPECT_EQ(null, "");
    PZString written("abcdef");
    written.GetBuffer()[2] = 0;
    ASSERT_TRUE(written.Reserve(64));
    EXPECT_EQ(written, "ab");
    EXPECT_EQ(written.GetLength(), 2);
}

TEST(String, AppendFormatGivesTheWholeTextAndMayUseItsOwn)
{
    PZString s("x");
    ASSERT_TRUE(s.AppendFormat("<%-4s|%5d|%.3g>", "ab", 42, 0.5));
    EXPECT_EQ(s, "x<ab  |   42|0.5>");

    // Longer than any stack room and than the buffer: written whole after growing.
    const std::string longText(5000, 'q');
    ASSERT_TRUE(s.AppendFormat("[%s]", longText.c_str()));
    EXPECT_EQ(std::string(~s), "x<ab  |   42|0.5>[" + longText + "]");
    EXPECT_EQ(s.GetLength(), 17 + 5002);

    // Its own text as an argument, with room behind the text and without.
    for (const bool room : {true, false})
    {
        PZString own("abc");
        if (room)
        {
            ASSERT_TRUE(own.Reserve(64));
        }
        ASSERT_TRUE(own.AppendFormat("-%s-%s", ~own, ~own));
        EXPECT_EQ(own, "abc-abc-abc") << room;
    }

    PZString null;
    ASSERT_TRUE(null.AppendFormat("%d", 7));
    EXPECT_EQ(null, "7");

    // A failed print leaves the text and its terminator alone.
    PZString kept("kept");
    ASSERT_TRUE(kept.Reserve(32));
    EXPECT_FALSE(kept.AppendFormat(nullText, 1));
    EXPECT_FALSE(kept.AppendFormat("%ls", L"\u00e9"));   // no narrow form in the "C" locale
    EXPECT_EQ(kept, "kept");
    EXPECT_EQ(kept.GetLength(), 4);
}

// ---------------------------------------------------------------------------------------------
// Comparison

TEST(String, CompareTables)
{
    struct Case
    {
        const char* a;
        const char* b;
        int compare;
        int noCase;
    };
    const Case cases[] = {
        {"abc", "abc", 0, 0},  {"abc", "def", -1, -1}, {"abc", "aaa", 1, 1},
        {"abc", "AbC", 1, 0},  {"abc", "DEf", 1, -1},  {"abc", "AAA", 1, 1},
        {"ab", "abc", -1, -1}, {"abc", "ab", 1, 1},    {"", "a", -1, -1},
        {"\xe4", "a", 1, 1},   // bytes compare unsigned
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(PZString(c.a).Compare(c.b), c.compare);
        EXPECT_EQ(PZString(c.a).CompareNoCase(c.b), c.noCase);
    }
    EXPECT_EQ(PZString("abcx").Compare("abcy", 3), 0);
    EXPECT_LT(PZString("abcx").Compare("abcy", 4), 0);
    EXPECT_EQ(PZString("ABCx").CompareNoCase("abcy", 3), 0);
    EXPECT_EQ(PZString().CompareNoCase(PZString("")), -1);
    EXPECT_EQ(PZString("").CompareNoCase(PZString()), 1);
}

TEST(String, OrderingTreatsNullLikeEmpty)
{
    const PZString null, empty(""), a("a"), b("b");
    EXPECT_FALSE(null < empty);
    EXPECT_FALSE(empty < null);
    EXPECT_TRUE(empty < a);
    EXPECT_FALSE(a < null);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(a < a);
    EXPECT_TRUE(PZString("\xe4") > b);
    EXPECT_TRUE(a > null);
    EXPECT_FALSE(null > a);
    EXPECT_FALSE(a > a);
}

TEST(String, StartsWith)
{
    const PZString s("test again");
    EXPECT_TRUE(s.StartsWith("test a"));
    EXPECT_FALSE(s.StartsWith("testa"));
    EXPECT_TRUE(s.StartsWithNoCase("TEST A"));
    EXPECT_FALSE(s.StartsWithNoCase("TestA"));
    EXPECT_TRUE(s.StartsWith(""));
    EXPECT_FALSE(s.StartsWith(PZString()));
    EXPECT_FALSE(PZString().StartsWith(""));
}

TEST(String, EqualityWithPointer)
{
    EXPECT_TRUE(PZString("abc") == "abc");
    EXPECT_TRUE(PZString("abc") != "abd");
    EXPECT_TRUE("abc" == PZString("abc"));
    EXPECT_FALSE(PZString("abc") == nullptr);
}

// ---------------------------------------------------------------------------------------------
// Formatting


TEST(String, FormatGivesTheCompleteText)
{
    char expected[400];
    std::snprintf(expected, sizeof expected, "[%s]", nullText);
    EXPECT_STREQ(~PZString::FromFormat("[%s]", nullText), expected);

    std::snprintf(expected, sizeof expected, "%f", DBL_MAX);
    EXPECT_STREQ(~PZString::FromFormat("%f", DBL_MAX), expected);
    EXPECT_GT(std::strlen(expected), 300u);

    const std::string longText(5000, 'q');
    PZString s;
    s.Format("<%s|%5d|%-4s|%%>", longText.c_str(), 42, "ab");
    EXPECT_EQ(std::string(~s), "<" + longText + "|   42|ab  |%>");
    EXPECT_EQ(s.GetBufferSize(), s.GetLength() + 1);

    EXPECT_EQ(PZIntToString(-7), "-7");
    EXPECT_EQ(PZUintToString(4000000000u), "4000000000");
    EXPECT_EQ(PZFloatToString(0.5f), "0.5");
}

TEST(String, FormatMayUseItsOwnText)
{
    PZString s("abc");
    s.Format("%s-%s", ~s, ~s);
    EXPECT_EQ(s, "abc-abc");
}

// ---------------------------------------------------------------------------------------------
// Automation strings

TEST(String, BstrRoundTripKeepsNonAsciiAndSurrogatePairs)
{
    // "Gr\u00fc\u00df \u20ac \U0001F600" in UTF-8.
    const char* utf8 = "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80";
    const char16_t expected[] = u"Gr\u00fc\u00df \u20ac \U0001F600";
    PZString s(utf8);
    BSTR b = s.AllocSysString();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(SysStringLen(b), 9u);
    EXPECT_EQ(std::memcmp(b, expected, sizeof expected), 0);

    PZString back(b);
    EXPECT_EQ(back, utf8);
    back.AppendBSTR(b);
    EXPECT_EQ(std::string(~back), std::string(utf8) + utf8);
    SysFreeString(b);

    PZString null;
    null.SetBSTR(nullptr);
    EXPECT_TRUE(null.IsNull());
    BSTR empty = PZString().AllocSysString();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
}

TEST(String, InvalidSequencesBecomeReplacementCharacters)
{
    // Lone surrogates in UTF-16.
    const char16_t units[] = {u'a', 0xD800, u'b', 0xDC00};
    BSTR b = SysAllocStringLen(units, 4);
    EXPECT_EQ(PZString(b), "a\xef\xbf\xbd" "b\xef\xbf\xbd");
    SysFreeString(b);

    // Stray continuation byte, overlong form, encoded surrogate, truncated sequence in UTF-8.
    struct Case
    {
        const char* utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"a\x80z", u"a\uFFFDz"},
        {"\xc0\xaf", u"\uFFFD\uFFFD"},
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"x\xe2\x82", u"x\uFFFD"},
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        BSTR converted = PZString(c.utf8).AllocSysString();
        ASSERT_NE(converted, nullptr);
        EXPECT_EQ(std::u16string(converted, SysStringLen(converted)), c.utf16);
        SysFreeString(converted);
    }
}

}  // namespace
