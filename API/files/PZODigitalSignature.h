// MD5 digests (RFC 1321) of byte sequences.
//
// PZMD5 is the plain digest: feed bytes with Update, take the 16 digest bytes with Final.
// PZODigitalSignature is the keyed digest the library stores with its archives: the digest of the
// data followed by the library's digest key text, returned as 32 upper-case hexadecimal digits.
// The key text is a library setting (PZSetDigestKeyText); every build that must read another's
// files needs the same text. The digest detects damaged or altered data written by another
// program; it is not a protection against anyone who knows the key text.
// Cost: one pass over the data, a 64-byte block at a time, no allocation.
#pragma once

#include "API/core/PZOString.h"

#include <cstddef>
#include <cstdint>

class PZMD5
{
public:
    static constexpr int kDigestSize = 16;

    PZMD5() { Init(); }

    void Init();
    void Update(const void* data, size_t length);
    // Pads, writes the 16 digest bytes and starts over with an empty message.
    void Final(uint8_t digest[kDigestSize]);

    // The digest of one buffer.
    static void Digest(const void* data, size_t length, uint8_t digest[kDigestSize]);
    // 32 hexadecimal digits, two per byte in digest order.
    static PZString ToHex(const uint8_t digest[kDigestSize], bool upperCase = false);

private:
    void Transform(const uint8_t* blocks, size_t blockCount);

    uint32_t m_state[4];
    uint32_t m_bitCount[2];   // message length in bits, low word first
    uint8_t m_block[64];
};

// The length every key text has: it is appended as exactly this many bytes.
constexpr int PZ_DIGEST_KEY_LENGTH = 47;

// The key text appended to every keyed digest. The default is the library's own text; a text
// of another length is refused (false, setting unchanged).
bool PZSetDigestKeyText(const char* text);
const char* PZGetDigestKeyText();
const char* PZGetDefaultDigestKeyText();

class PZODigitalSignature
{
public:
    PZODigitalSignature();
    virtual ~PZODigitalSignature();

    PZODigitalSignature(const PZODigitalSignature&) = delete;
    PZODigitalSignature& operator=(const PZODigitalSignature&) = delete;

    // Starts a digest when none is running, then adds the bytes.
    void Update(const void* data, size_t length);
    // Adds the characters of the text, without a terminator.
    void Update(const PZString& text);
    // Adds the key text, finishes and returns 32 upper-case hexadecimal digits (also in result).
    // The next Update starts a new digest.
    const char* Finish(PZString& result);
    // The keyed digest of one text.
    const char* Compute(PZString& result, const PZString& text);

    bool IsInitialised() const { return m_initialised; }
    const char* GetResult() const { return m_result; }

private:
    bool m_initialised = false;
    PZMD5 m_context;
    char m_result[33];
};
