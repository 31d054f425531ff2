#include "API/core/PZOArray.h"
#include "API/core/PZOUtils.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace
{

std::vector<int> Values(const PZIntArray& a)
{
    return std::vector<int>(a.GetData(), a.GetData() + a.GetCount());
}

TEST(Parse, Numbers)
{
    float f = -1;
    double d = -1;
    int i = -1;
    EXPECT_TRUE(PZParseFloat(" 2.5 ", f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(PZParseDouble("1e-3", d));
    EXPECT_DOUBLE_EQ(d, 1e-3);
    EXPECT_TRUE(PZParseInt("-42", i));
    EXPECT_EQ(i, -42);
    for (const char* bad : {"", "   ", "abc", "x1", "."})
    {
        f = 7, d = 7, i = 7;
        EXPECT_FALSE(PZParseFloat(bad, f)) << bad;
        EXPECT_FALSE(PZParseDouble(bad, d)) << bad;
        EXPECT_FALSE(PZParseInt(bad, i)) << bad;
        EXPECT_EQ(i, 7);   // nothing written, no silent 0
        EXPECT_EQ(f, 7.0f);
    }
    EXPECT_FALSE(PZParseInt("99999999999", i));   // out of range, not wrapped
    EXPECT_FALSE(PZParseInt(PZString(), i));
}

TEST(Parse, NumbersIgnoreTheProcessLocale)
{
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    if (!UseCommaLocale(LC_NUMERIC))
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    float f = 0;
    const bool ok = PZParseFloat("1.5", f);
    std::setlocale(LC_NUMERIC, old.c_str());
    EXPECT_TRUE(ok);
    EXPECT_EQ(f, 1.5f);
}

TEST(Parse, Vectors)
{
    float v[3] = {};
    EXPECT_TRUE(PZParseVector(" 1 , 2.5,3 ", v, true));
    EXPECT_EQ(v[1], 2.5f);
    EXPECT_TRUE(PZParseVector("1 2\t3", v, false));
    EXPECT_EQ(v[2], 3.0f);
    EXPECT_FALSE(PZParseVector("1 2", v, false));
    EXPECT_FALSE(PZParseVector("1,2,3", v, false));   // the comma stops the blank-separated form
    EXPECT_FALSE(PZParseVector("1 2 3", v, true));
    double dv[3] = {};
    EXPECT_TRUE(PZParseVector("4,5,6", dv, true));
    EXPECT_EQ(dv[2], 6.0);
    EXPECT_FALSE(PZParseVector("4,5,", dv, true));
}

TEST(Parse, ColorBytes)
{
    PZubyte rgb[3] = {1, 1, 1};
    EXPECT_FALSE(PZParseColorBytes("255, 0, 300", rgb, true, false));
    EXPECT_EQ(rgb[2], 1);   // not written
    EXPECT_TRUE(PZParseColorBytes("255, 0, 300", rgb, true, true));
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
    EXPECT_EQ(rgb[2], 255);
    EXPECT_TRUE(PZParseColorBytes("-5 10 20", rgb, false, true));
    EXPECT_EQ(rgb[0], 0);
    EXPECT_FALSE(PZParseColorBytes("red", rgb, true, true));
    EXPECT_FALSE(PZParseColorBytes("1, 2", rgb, true, true));
}

TEST(Parse, IntLists)
{
    struct Case { const char* text; bool ok; std::vector<int> values; };
    const Case cases[] = {
        {"1,3,5-7", true, {1, 3, 5, 6, 7}},
        {"2,2,1", true, {2, 1}},
        {" 4 - 6 , 5", true, {4, 5, 6}},
        {"9-7,1", true, {1}},          // a descending range collects nothing
        {"1,,2", true, {1}},           // an empty item ends the list
        {"1,x", false, {}},
        {"-3", false, {}},
        {"5-", false, {}},
        {"", false, {}},
        {",1", false, {}},
    };
    for (const auto& c : cases)
    {
        PZIntArray result;
        result.AddGrow(99);
        PZString error;
        EXPECT_EQ(PZParseIntList(c.text, result, &error), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(Values(result), c.values) << c.text;
        else
        {
            EXPECT_EQ(Values(result), std::vector<int>{99}) << c.text;   // left as it was
            EXPECT_FALSE(error.IsEmpty()) << c.text;
        }
    }
    PZIntArray result;
    PZString error;
    EXPECT_FALSE(PZParseIntList("1,x", result, &error));
    EXPECT_EQ(~error, std::string("Item 2 \"x\" is not an integer or a range a-b"));
}

TEST(Parse, IntListRangesAreLimited)
{
    PZIntArray result;
    PZString error;
    EXPECT_FALSE(PZParseIntList("1-2000000000", result, &error));
    EXPECT_EQ(~error, std::string("Item 1 \"1-2000000000\" is a range of 2000000000 values, more than "
                                  "the limit of 10000000"));
    EXPECT_EQ(PZGetIntListRangeLimit(), 10000000);
    PZSetIntListRangeLimit(5);
    EXPECT_TRUE(PZParseIntList("1-5", result));
    EXPECT_FALSE(PZParseIntList("1-3,4-6", result, &error));
    EXPECT_NE(std::string(~error).find("more than the limit of 5 values"), std::string::npos);
    PZSetIntListRangeLimit(10000000);
    EXPECT_EQ(Values(result), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(Parse, IntListAtTheIntLimitFailsWhenMemoryRunsOut)
{
    PZSetIntListRangeLimit(INT_MAX);
    PZIntArray result;
    result.AddGrow(99);
    PZString error;
    {
        ScopedAllocationFailure failure;
        FailAllocationsFrom(64ul << 20);
        EXPECT_FALSE(PZParseIntList("1-2147483647", result, &error));
    }
    PZSetIntListRangeLimit(10000000);
    EXPECT_EQ(~error, std::string("Not enough memory for the list"));
    EXPECT_EQ(Values(result), std::vector<int>{99});
}

TEST(Numbers, NiceNumbersAndDigits)
{
    struct Case { float x, nice; } cases[] = {
        {0.0f, 0.0f}, {-5.0f, 0.0f}, {1e-31f, 0.0f}, {0.3f, 0.5f}, {3.0f, 5.0f},
        {7.0f, 10.0f}, {12.0f, 20.0f}, {100.0f, 100.0f}, {1.5f, 2.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(PZNiceNumber(c.x), c.nice) << c.x;
    EXPECT_EQ(PZNumDigits(0), 0);
    EXPECT_EQ(PZNumDigits(9), 1);
    EXPECT_EQ(PZNumDigits(10), 2);
    EXPECT_EQ(PZNumDigits(4294967295u), 10);
}

TEST(Identifiers, ZeroBasedAndSortedIndices)
{
    int values[] = {1, 5, 3};
    EXPECT_TRUE(PZMakeZeroBased(values, 3));
    EXPECT_EQ((std::vector<int>(values, values + 3)), (std::vector<int>{0, 4, 2}));
    EXPECT_FALSE(PZMakeZeroBased(nullptr, 3));
    EXPECT_FALSE(PZMakeZeroBased(values, -1));
    int order[3];
    EXPECT_TRUE(PZGetSortedIndices(values, order, 3));
    EXPECT_EQ((std::vector<int>(order, order + 3)), (std::vector<int>{0, 2, 1}));
    EXPECT_FALSE(PZGetSortedIndices(values, order, 0));
    EXPECT_TRUE(PZBoolEqual(true, true));
    EXPECT_FALSE(PZBoolEqual(true, false));
}

TEST(Identifiers, ConvertIDsToIndices)
{
    const int ids[] = {10, 30, 20};
    const int order[] = {0, 2, 1};
    int values[] = {20, 30};
    EXPECT_TRUE(PZConvertIDsToIndices(ids, order, 3, values, 2));
    EXPECT_EQ((std::vector<int>(values, values + 2)), (std::vector<int>{2, 1}));

    int missing[] = {30, 25, 10};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PZConvertIDsToIndices(ids, order, 3, missing, 3));
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("Refers to node with user defined ID = 25. No such ID exists."), std::string::npos)
        << report;
    EXPECT_NE(report.find("PZConvertIDsToIndices()"), std::string::npos);
    EXPECT_EQ(missing[0], 1);    // converted before the missing one
    EXPECT_EQ(missing[2], 10);   // not reached
    EXPECT_FALSE(PZConvertIDsToIndices(nullptr, order, 3, values, 2));
    EXPECT_FALSE(PZConvertIDsToIndices(ids, order, 3, values, 0));
}

TEST(Hash, RSHash)
{
    EXPECT_EQ(PZHashBytes("", 0), 0u);
    EXPECT_EQ(PZHashString(PZString()), 0u);
    // hash = hash * a + byte, a = a * 378551, from a = 63689.
    PZuint expected = 0, a = 63689;
    for (char c : std::string("ab\xe9"))
    {
        expected = expected * a + PZuint(int(static_cast<signed char>(c)));
        a *= 378551u;
    }
    EXPECT_EQ(PZHashBytes("ab\xe9", 3), expected);
    EXPECT_EQ(PZHashString("ab\xe9"), expected);
    EXPECT_EQ(PZHashBytes("a", 1), 97u);
}

// Every single-bit change of a block (in the 32-byte body and in the tail), a trailing zero
// byte, another seed: each gives another fingerprint; the same bytes give the same one.
TEST(Hash, FingerprintSeesEveryBit)
{
    std::vector<unsigned char> block(45);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<unsigned char>(i * 37 + 11);
    const uint64_t base = PZFingerprintBytes(block.data(), block.size(), 7);
    EXPECT_EQ(PZFingerprintBytes(std::vector<unsigned char>(block).data(), block.size(), 7), base);
    std::set<uint64_t> seen{base};
    for (size_t i = 0; i < block.size(); ++i)
        for (int bit = 0; bit < 8; ++bit)
        {
            std::vector<unsigned char> changed = block;
            changed[i] ^= static_cast<unsigned char>(1 << bit);
            EXPECT_TRUE(seen.insert(PZFingerprintBytes(changed.data(), changed.size(), 7)).second)
                << "byte " << i << " bit " << bit;
        }
    std::vector<unsigned char> longer = block;
    longer.push_back(0);
    EXPECT_NE(PZFingerprintBytes(longer.data(), longer.size(), 7), base);
    EXPECT_NE(PZFingerprintBytes(block.data(), block.size(), 8), base);
    EXPECT_EQ(PZFingerprintBytes(nullptr, 0, 7), PZFingerprintBytes(block.data(), 0, 7));
}

TEST(TextConversion, UTF8)
{
    int size = 0;
    char* bytes = PZStringToUTF8("abc", size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 4);
    EXPECT_STREQ(bytes, "abc");
    delete[] bytes;

    bytes = PZStringToUTF8("caf\xc3\xa9 \xe2\x98\xba \xf0\x9f\x98\x80", size);
    EXPECT_STREQ(bytes, "caf\xc3\xa9 \xe2\x98\xba \xf0\x9f\x98\x80");
    EXPECT_EQ(size, 15);
    delete[] bytes;
    bytes = PZStringToUTF8("a\xff" "b", size);   // not UTF-8: replaced
    EXPECT_STREQ(bytes, "a\xef\xbf\xbd" "b");
    delete[] bytes;

    EXPECT_EQ(~PZStringFromUTF8("abc", 3), std::string("abc"));
    EXPECT_EQ(~PZStringFromUTF8("abcdef", 2), std::string("ab"));
    EXPECT_EQ(~PZStringFromUTF8("\xc3\xbf\xe2\x98\xba", 5), std::string("\xc3\xbf\xe2\x98\xba"));
    EXPECT_EQ(~PZStringFromUTF8("\xc0\xaf", 2), std::string("\xef\xbf\xbd\xef\xbf\xbd"));   // overlong
    EXPECT_EQ(~PZStringFromUTF8(nullptr, 3), std::string(""));
}

TEST(TextConversion, UTF16RoundTripsEveryCharacter)
{
    const char* text = "a\xc3\xa9\xe2\x98\xba\xf0\x9f\x98\x80z";   // a, e acute, U+263A, U+1F600, z
    int byteCount = 0;
    char* units = PZStringToUTF16(text, byteCount);
    ASSERT_NE(units, nullptr);
    const unsigned char expected[] = {'a', 0, 0xE9, 0, 0x3A, 0x26, 0x3D, 0xD8, 0x00, 0xDE, 'z', 0};
    ASSERT_EQ(byteCount, int(sizeof expected));
    EXPECT_EQ(std::memcmp(units, expected, sizeof expected), 0);
    EXPECT_EQ(~PZStringFromUTF16(units, byteCount / 2), std::string(text));
    delete[] units;

    EXPECT_EQ(PZStringToUTF16("", byteCount), nullptr);
    EXPECT_EQ(byteCount, -1);
    EXPECT_EQ(PZStringToUTF16(PZString(), byteCount), nullptr);

    const unsigned char smiley[] = {'a', 0, 0x3A, 0x26, 'b', 0, 0, 0, 'c', 0};
    EXPECT_EQ(~PZStringFromUTF16(reinterpret_cast<const char*>(smiley), 5), std::string("a\xe2\x98\xba" "b"));
    const unsigned char lone[] = {0x00, 0xD8, 'x', 0};
    EXPECT_EQ(~PZStringFromUTF16(reinterpret_cast<const char*>(lone), 2), std::string("\xef\xbf\xbdx"));
    EXPECT_EQ(~PZStringFromUTF16(nullptr, 2), std::string(""));
    EXPECT_FALSE(PZIsBigEndian());
}

// size bytes of one value, made of one 64 MB piece mapped again and again: a text longer than
// a string can hold, at the memory cost of the piece.
class RepeatedBytes
{
public:
    RepeatedBytes(unsigned char value, size_t size)
    {
        constexpr size_t kPiece = size_t(64) << 20;
        m_size = (size + kPiece - 1) / kPiece * kPiece;
        const int fd = memfd_create("repeated-bytes", 0);
        if (fd < 0 || ftruncate(fd, off_t(kPiece)) != 0)
            return;
        void* piece = mmap(nullptr, kPiece, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        void* all = mmap(nullptr, m_size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                         -1, 0);
        if (piece != MAP_FAILED && all != MAP_FAILED)
        {
            std::memset(piece, value, kPiece);
            m_bytes = static_cast<char*>(all);
            for (size_t at = 0; at < m_size && m_bytes; at += kPiece)
                if (mmap(m_bytes + at, kPiece, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED)
                    m_bytes = nullptr;
        }
        if (piece != MAP_FAILED)
            munmap(piece, kPiece);
        if (!m_bytes && all != MAP_FAILED)
            munmap(all, m_size);
        close(fd);
    }
    ~RepeatedBytes()
    {
        if (m_bytes)
            munmap(m_bytes, m_size);
    }
    const char* Bytes() const { return m_bytes; }

private:
    char* m_bytes = nullptr;
    size_t m_size = 0;
};

TEST(TextConversion, ResultsLongerThanAStringAreRefused)
{
    // Every unit or byte becomes three bytes, so the result passes the 2 GB a string can hold.
    constexpr int kCount = 720 << 20;
    const RepeatedBytes ff(0xFF, size_t(kCount) * 2);
    ASSERT_NE(ff.Bytes(), nullptr);
    EXPECT_TRUE(PZStringFromUTF16(ff.Bytes(), kCount).IsEmpty());   // U+FFFF each
    EXPECT_TRUE(PZStringFromUTF8(ff.Bytes(), kCount).IsEmpty());    // U+FFFD for each bad byte
    EXPECT_EQ(PZStringFromUTF16(ff.Bytes(), 3).GetLength(), 9);
}

TEST(CStrings, ConcatBoundedAndCutAtNewlines)
{
    char buffer[8] = "ab";
    EXPECT_STREQ(PZConcatBounded(buffer, "cd", "ef", 8, false), "abcdef");
    EXPECT_STREQ(PZConcatBounded(buffer, "123", "4567", 8, true), "1234567");
    EXPECT_STREQ(PZConcatBounded(buffer, nullptr, "xyz", 8, true), "xyz");
    EXPECT_STREQ(PZConcatBounded(buffer, "0123456789", nullptr, 5, true), "0123");
    EXPECT_EQ(PZConcatBounded(nullptr, "a", "b", 8, true), nullptr);
    EXPECT_STREQ(PZConcatBounded(buffer, "q", "r", 0, true), "0123");
    EXPECT_STREQ(PZConcatBounded(buffer, buffer + 1, "!", 8, true), "123!");

    char text[] = "one\ntwo\n";
    EXPECT_EQ(PZCutAtNewlines(text), 8);
    EXPECT_STREQ(text, "one");
    EXPECT_STREQ(text + 4, "two");
}

} // namespace
