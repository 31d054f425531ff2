#include "API/files/PZODigitalSignature.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string RawHex(const std::string& bytes)
{
    uint8_t digest[PZMD5::kDigestSize];
    PZMD5::Digest(bytes.data(), bytes.size(), digest);
    return ~PZMD5::ToHex(digest);
}

TEST(MD5, Rfc1321TestSuite)
{
    const struct
    {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RawHex(c.text), c.digest) << c.text;
}

TEST(MD5, PiecesGiveTheSameDigestAsOneBuffer)
{
    // Lengths around the 56- and 64-byte padding boundaries, fed in uneven pieces.
    std::string data;
    for (int i = 0; i < 1000; ++i)
        data += static_cast<char>(i * 37 + 11);
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u})
    {
        const std::string bytes = data.substr(0, length);
        PZMD5 md5;
        for (size_t at = 0, step = 1; at < length; at += step, step = step * 3 % 71 + 1)
            md5.Update(bytes.data() + at, std::min(step, length - at));
        uint8_t digest[PZMD5::kDigestSize];
        md5.Final(digest);
        EXPECT_EQ(~PZMD5::ToHex(digest), RawHex(bytes)) << length;
        md5.Final(digest);
        EXPECT_STREQ(~PZMD5::ToHex(digest, true), "D41D8CD98F00B204E9800998ECF8427E")
            << "Final starts over";
    }
}

TEST(KeyedDigest, EmptyInputIsTheDigestOfTheKeyText)
{
    ASSERT_EQ(std::strlen(PZGetDigestKeyText()), 47u);
    PZODigitalSignature digest;
    EXPECT_FALSE(digest.IsInitialised());
    PZString result;
    const char* text = digest.Finish(result);
    std::string expected = RawHex(PZGetDigestKeyText());
    for (char& c : expected)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(std::string(text), expected);
    EXPECT_EQ(std::string(~result), expected);
    EXPECT_FALSE(digest.IsInitialised());
}

TEST(KeyedDigest, UpdateInPiecesComputeAndKeySetting)
{
    PZODigitalSignature digest;
    PZString whole, pieces, again;
    digest.Compute(whole, "archive entry data");
    digest.Update(PZString("archive "));
    EXPECT_TRUE(digest.IsInitialised());
    digest.Update("entry ", 6);
    digest.Update(PZString("data"));
    digest.Finish(pieces);
    EXPECT_STREQ(~whole, ~pieces);
    EXPECT_EQ(whole.GetLength(), 32);
    EXPECT_EQ(std::strspn(~whole, "0123456789ABCDEF"), 32u);
    std::string lower = RawHex(std::string("archive entry data") + PZGetDigestKeyText());
    EXPECT_EQ(~PZString(~whole).ToLower(), lower) << "digest of the data followed by the key";

    EXPECT_FALSE(PZSetDigestKeyText("too short"));
    EXPECT_FALSE(PZSetDigestKeyText(nullptr));
    const std::string other(47, 'k');
    ASSERT_TRUE(PZSetDigestKeyText(other.c_str()));
    digest.Compute(again, "archive entry data");
    EXPECT_STRNE(~again, ~whole);
    ASSERT_TRUE(PZSetDigestKeyText(PZGetDefaultDigestKeyText()));
    digest.Compute(again, "archive entry data");
    EXPECT_STREQ(~again, ~whole);
}

} // namespace
