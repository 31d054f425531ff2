#include "API/files/PZODigitalSignature.h"

#include <cstring>

namespace {

constexpr char kDefaultKeyText[] = "Hesko Trovik archive digest key, first edition.";
static_assert(sizeof(kDefaultKeyText) - 1 == PZ_DIGEST_KEY_LENGTH);

char g_keyText[PZ_DIGEST_KEY_LENGTH + 1] = "Hesko Trovik archive digest key, first edition.";

inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t LoadLE32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
}

inline void StoreLE32(uint8_t* p, uint32_t v)
{
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    std::memcpy(p, &v, 4);
}

// The four round functions of RFC 1321, written in the forms that need the fewest operations.
#define PZ_MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define PZ_MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define PZ_MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define PZ_MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
#define PZ_MD5_STEP(f, a, b, c, d, x, t, s) \
    (a) += f((b), (c), (d)) + (x) + (t);    \
    (a) = RotateLeft((a), (s)) + (b);

} // namespace

void PZMD5::Init()
{
    m_state[0] = 0x67452301u;
    m_state[1] = 0xefcdab89u;
    m_state[2] = 0x98badcfeu;
    m_state[3] = 0x10325476u;
    m_bitCount[0] = m_bitCount[1] = 0;
    std::memset(m_block, 0, sizeof(m_block));
}

void PZMD5::Transform(const uint8_t* blocks, size_t blockCount)
{
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (; blockCount > 0; --blockCount, blocks += 64)
    {
        uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = LoadLE32(blocks + 4 * i);
        const uint32_t aa = a, bb = b, cc = c, dd = d;

        PZ_MD5_STEP(PZ_MD5_F, a, b, c, d, x[0], 0xd76aa478u, 7)
        PZ_MD5_STEP(PZ_MD5_F, d, a, b, c, x[1], 0xe8c7b756u, 12)
        PZ_MD5_STEP(PZ_MD5_F, c, d, a, b, x[2], 0x242070dbu, 17)
        PZ_MD5_STEP(PZ_MD5_F, b, c, d, a, x[3], 0xc1bdceeeu, 22)
        PZ_MD5_STEP(PZ_MD5_F, a, b, c, d, x[4], 0xf57c0fafu, 7)
        PZ_MD5_STEP(PZ_MD5_F, d, a, b, c, x[5], 0x4787c62au, 12)
        PZ_MD5_STEP(PZ_MD5_F, c, d, a, b, x[6], 0xa8304613u, 17)
        PZ_MD5_STEP(PZ_MD5_F, b, c, d, a, x[7], 0xfd469501u, 22)
        PZ_MD5_STEP(PZ_MD5_F, a, b, c, d, x[8], 0x698098d8u, 7)
        PZ_MD5_STEP(PZ_MD5_F, d, a, b, c, x[9], 0x8b44f7afu, 12)
        PZ_MD5_STEP(PZ_MD5_F, c, d, a, b, x[10], 0xffff5bb1u, 17)
        PZ_MD5_STEP(PZ_MD5_F, b, c, d, a, x[11], 0x895cd7beu, 22)
        PZ_MD5_STEP(PZ_MD5_F, a, b, c, d, x[12], 0x6b901122u, 7)
        PZ_MD5_STEP(PZ_MD5_F, d, a, b, c, x[13], 0xfd987193u, 12)
        PZ_MD5_STEP(PZ_MD5_F, c, d, a, b, x[14], 0xa679438eu, 17)
        PZ_MD5_STEP(PZ_MD5_F, b, c, d, a, x[15], 0x49b40821u, 22)

        PZ_MD5_STEP(PZ_MD5_G, a, b, c, d, x[1], 0xf61e2562u, 5)
        PZ_MD5_STEP(PZ_MD5_G, d, a, b, c, x[6], 0xc040b340u, 9)
        PZ_MD5_STEP(PZ_MD5_G, c, d, a, b, x[11], 0x265e5a51u, 14)
        PZ_MD5_STEP(PZ_MD5_G, b, c, d, a, x[0], 0xe9b6c7aau, 20)
        PZ_MD5_STEP(PZ_MD5_G, a, b, c, d, x[5], 0xd62f105du, 5)
        PZ_MD5_STEP(PZ_MD5_G, d, a, b, c, x[10], 0x02441453u, 9)
        PZ_MD5_STEP(PZ_MD5_G, c, d, a, b, x[15], 0xd8a1e681u, 14)
        PZ_MD5_STEP(PZ_MD5_G, b, c, d, a, x[4], 0xe7d3fbc8u, 20)
        PZ_MD5_STEP(PZ_MD5_G, a, b, c, d, x[9], 0x21e1cde6u, 5)
        PZ_MD5_STEP(PZ_MD5_G, d, a, b, c, x[14], 0xc33707d6u, 9)
        PZ_MD5_STEP(PZ_MD5_G, c, d, a, b, x[3], 0xf4d50d87u, 14)
        PZ_MD5_STEP(PZ_MD5_G, b, c, d, a, x[8], 0x455a14edu, 20)
        PZ_MD5_STEP(PZ_MD5_G, a, b, c, d, x[13], 0xa9e3e905u, 5)
        PZ_MD5_STEP(PZ_MD5_G, d, a, b, c, x[2], 0xfcefa3f8u, 9)
        PZ_MD5_STEP(PZ_MD5_G, c, d, a, b, x[7], 0x676f02d9u, 14)
        PZ_MD5_STEP(PZ_MD5_G, b, c, d, a, x[12], 0x8d2a4c8au, 20)

        PZ_MD5_STEP(PZ_MD5_H, a, b, c, d, x[5], 0xfffa3942u, 4)
        PZ_MD5_STEP(PZ_MD5_H, d, a, b, c, x[8], 0x8771f681u, 11)
        PZ_MD5_STEP(PZ_MD5_H, c, d, a, b, x[11], 0x6d9d6122u, 16)
        PZ_MD5_STEP(PZ_MD5_H, b, c, d, a, x[14], 0xfde5380cu, 23)
        PZ_MD5_STEP(PZ_MD5_H, a, b, c, d, x[1], 0xa4beea44u, 4)
        PZ_MD5_STEP(PZ_MD5_H, d, a, b, c, x[4], 0x4bdecfa9u, 11)
        PZ_MD5_STEP(PZ_MD5_H, c, d, a, b, x[7], 0xf6bb4b60u, 16)
        PZ_MD5_STEP(PZ_MD5_H, b, c, d, a, x[10], 0xbebfbc70u, 23)
        PZ_MD5_STEP(PZ_MD5_H, a, b, c, d, x[13], 0x289b7ec6u, 4)
        PZ_MD5_STEP(PZ_MD5_H, d, a, b, c, x[0], 0xeaa127fau, 11)
        PZ_MD5_STEP(PZ_MD5_H, c, d, a, b, x[3], 0xd4ef3085u, 16)
        PZ_MD5_STEP(PZ_MD5_H, b, c, d, a, x[6], 0x04881d05u, 23)
        PZ_MD5_STEP(PZ_MD5_H, a, b, c, d, x[9], 0xd9d4d039u, 4)
        PZ_MD5_STEP(PZ_MD5_H, d, a, b, c, x[12], 0xe6db99e5u, 11)
        PZ_MD5_STEP(PZ_MD5_H, c, d, a, b, x[15], 0x1fa27cf8u, 16)
        PZ_MD5_STEP(PZ_MD5_H, b, c, d, a, x[2], 0xc4ac5665u, 23)

        PZ_MD5_STEP(PZ_MD5_I, a, b, c, d, x[0], 0xf4292244u, 6)
        PZ_MD5_STEP(PZ_MD5_I, d, a, b, c, x[7], 0x432aff97u, 10)
        PZ_MD5_STEP(PZ_MD5_I, c, d, a, b, x[14], 0xab9423a7u, 15)
        PZ_MD5_STEP(PZ_MD5_I, b, c, d, a, x[5], 0xfc93a039u, 21)
        PZ_MD5_STEP(PZ_MD5_I, a, b, c, d, x[12], 0x655b59c3u, 6)
        PZ_MD5_STEP(PZ_MD5_I, d, a, b, c, x[3], 0x8f0ccc92u, 10)
        PZ_MD5_STEP(PZ_MD5_I, c, d, a, b, x[10], 0xffeff47du, 15)
        PZ_MD5_STEP(PZ_MD5_I, b, c, d, a, x[1], 0x85845dd1u, 21)
        PZ_MD5_STEP(PZ_MD5_I, a, b, c, d, x[8], 0x6fa87e4fu, 6)
        PZ_MD5_STEP(PZ_MD5_I, d, a, b, c, x[15], 0xfe2ce6e0u, 10)
        PZ_MD5_STEP(PZ_MD5_I, c, d, a, b, x[6], 0xa3014314u, 15)
        PZ_MD5_STEP(PZ_MD5_I, b, c, d, a, x[13], 0x4e0811a1u, 21)
        PZ_MD5_STEP(PZ_MD5_I, a, b, c, d, x[4], 0xf7537e82u, 6)
        PZ_MD5_STEP(PZ_MD5_I, d, a, b, c, x[11], 0xbd3af235u, 10)
        PZ_MD5_STEP(PZ_MD5_I, c, d, a, b, x[2], 0x2ad7d2bbu, 15)
        PZ_MD5_STEP(PZ_MD5_I, b, c, d, a, x[9], 0xeb86d391u, 21)

        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }
    m_state[0] = a;
    m_state[1] = b;
    m_state[2] = c;
    m_state[3] = d;
}

void PZMD5::Update(const void* data, size_t length)
{
    if (length == 0)
        return;
    const uint8_t* input = static_cast<const uint8_t*>(data);
    size_t used = (m_bitCount[0] >> 3) & 63;

    const uint64_t bits = (static_cast<uint64_t>(m_bitCount[1]) << 32 | m_bitCount[0]) +
                          (static_cast<uint64_t>(length) << 3);
    m_bitCount[0] = static_cast<uint32_t>(bits);
    m_bitCount[1] = static_cast<uint32_t>(bits >> 32);

    if (used > 0)
    {
        const size_t take = 64 - used;
        if (length < take)
        {
            std::memcpy(m_block + used, input, length);
            return;
        }
        std::memcpy(m_block + used, input, take);
        Transform(m_block, 1);
        input += take;
        length -= take;
    }
    // Whole blocks straight from the caller's buffer, without copying.
    if (length >= 64)
    {
        Transform(input, length / 64);
        input += length & ~size_t(63);
        length &= 63;
    }
    if (length > 0)
        std::memcpy(m_block, input, length);
}

void PZMD5::Final(uint8_t digest[kDigestSize])
{
    uint8_t lengthBytes[8];
    StoreLE32(lengthBytes, m_bitCount[0]);
    StoreLE32(lengthBytes + 4, m_bitCount[1]);

    static const uint8_t padding[64] = {0x80};
    const size_t used = (m_bitCount[0] >> 3) & 63;
    Update(padding, used < 56 ? 56 - used : 120 - used);
    Update(lengthBytes, 8);

    for (int i = 0; i < 4; ++i)
        StoreLE32(digest + 4 * i, m_state[i]);
    Init();
}

void PZMD5::Digest(const void* data, size_t length, uint8_t digest[kDigestSize])
{
    PZMD5 md5;
    md5.Update(data, length);
    md5.Final(digest);
}

PZString PZMD5::ToHex(const uint8_t digest[kDigestSize], bool upperCase)
{
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[2 * kDigestSize + 1];
    for (int i = 0; i < kDigestSize; ++i)
    {
        text[2 * i] = digits[digest[i] >> 4];
        text[2 * i + 1] = digits[digest[i] & 15];
    }
    text[2 * kDigestSize] = 0;
    return PZString(text);
}

bool PZSetDigestKeyText(const char* text)
{
    if (!text || std::strlen(text) != PZ_DIGEST_KEY_LENGTH)
        return false;
    std::memcpy(g_keyText, text, PZ_DIGEST_KEY_LENGTH + 1);
    return true;
}

const char* PZGetDigestKeyText() { return g_keyText; }

const char* PZGetDefaultDigestKeyText() { return kDefaultKeyText; }

PZODigitalSignature::PZODigitalSignature() { m_result[0] = 0; }

PZODigitalSignature::~PZODigitalSignature() = default;

void PZODigitalSignature::Update(const void* data, size_t length)
{
    if (!m_initialised)
    {
        m_context.Init();
        m_initialised = true;
    }
    m_context.Update(data, length);
}

void PZODigitalSignature::Update(const PZString& text)
{
    Update(~text, static_cast<size_t>(text.GetLength()));
}

const char* PZODigitalSignature::Finish(PZString& result)
{
    Update(g_keyText, PZ_DIGEST_KEY_LENGTH);
    uint8_t digest[PZMD5::kDigestSize];
    m_context.Final(digest);
    m_initialised = false;

    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < PZMD5::kDigestSize; ++i)
    {
        m_result[2 * i] = digits[digest[i] >> 4];
        m_result[2 * i + 1] = digits[digest[i] & 15];
    }
    m_result[32] = 0;
    result = m_result;
    return m_result;
}

const char* PZODigitalSignature::Compute(PZString& result, const PZString& text)
{
    m_initialised = false;
    Update(text);
    return Finish(result);
}
