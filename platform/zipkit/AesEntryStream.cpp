#include "platform/zipkit/AesEntryStream.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <cstring>

namespace hesko::zipkit {

namespace {
constexpr size_t kCheckLength = 2;
constexpr size_t kCodeLength = 10;
// Counter blocks encrypted per call: 64 KB of key stream.
constexpr size_t kBlocks = 4096;

// Eight bytes a step: the byte loop, whose buffers may overlap for all the compiler knows, stays
// one byte a step at -O2 and costs as much as the cipher itself.
void XorInto(uint8_t* data, const uint8_t* key, size_t length)
{
    size_t k = 0;
    for (; k + 8 <= length; k += 8)
    {
        uint64_t a, b;
        std::memcpy(&a, data + k, 8);
        std::memcpy(&b, key + k, 8);
        a ^= b;
        std::memcpy(data + k, &a, 8);
    }
    for (; k < length; ++k)
        data[k] ^= key[k];
}
}

struct AesEntryStream::Crypto
{
    EVP_CIPHER_CTX* cipher = nullptr;
    EVP_MAC* mac = nullptr;
    EVP_MAC_CTX* code = nullptr;
    std::vector<uint8_t> counters, stream;

    ~Crypto()
    {
        EVP_CIPHER_CTX_free(cipher);
        EVP_MAC_CTX_free(code);
        EVP_MAC_free(mac);
    }
};

AesEntryStream::AesEntryStream(zip_file_t* raw, int encryption, uint64_t storedSize, const std::string& password)
    : m_raw(raw), m_encryption(encryption), m_storedSize(storedSize), m_password(password)
{
}

AesEntryStream::~AesEntryStream() = default;

bool AesEntryStream::Fault(const std::string& text, bool fromLibzip)
{
    failure = text;
    libzipFailed = fromLibzip;
    return false;
}

bool AesEntryStream::ReadRaw(uint8_t* out, size_t n)
{
    size_t done = 0;
    while (done < n)
    {
        const zip_int64_t got = zip_fread(m_raw, out + done, n - done);
        if (got < 0)
            return Fault("", true);
        if (got == 0)
            return Fault(" is damaged: it holds fewer bytes than its header declares");
        done += size_t(got);
    }
    return true;
}

bool AesEntryStream::Begin()
{
    const size_t keyLength = m_encryption == ZIP_EM_AES_128 ? 16 : m_encryption == ZIP_EM_AES_192 ? 24 : 32;
    const size_t saltLength = keyLength / 2;
    if (m_storedSize < saltLength + kCheckLength + kCodeLength)
        return Fault(" is shorter than its encryption header");
    m_remaining = m_storedSize - saltLength - kCheckLength - kCodeLength;
    uint8_t header[16 + kCheckLength];
    if (!ReadRaw(header, saltLength + kCheckLength))
        return false;
    // Encryption key, authentication key, check value.
    std::vector<uint8_t> keys(2 * keyLength + kCheckLength);
    const bool derived = PKCS5_PBKDF2_HMAC_SHA1(m_password.data(), int(m_password.size()), header, int(saltLength),
                                                1000, int(keys.size()), keys.data()) == 1;
    const bool matches = derived && std::memcmp(keys.data() + 2 * keyLength, header + saltLength, kCheckLength) == 0;
    auto crypto = std::make_unique<Crypto>();
    const EVP_CIPHER* aes = keyLength == 16 ? EVP_aes_128_ecb() : keyLength == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
    crypto->cipher = EVP_CIPHER_CTX_new();
    crypto->mac = EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr);
    crypto->code = crypto->mac ? EVP_MAC_CTX_new(crypto->mac) : nullptr;
    char digest[] = "SHA1";
    const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
    const bool ready = matches && crypto->cipher && crypto->code &&
                       EVP_EncryptInit_ex(crypto->cipher, aes, nullptr, keys.data(), nullptr) == 1 &&
                       EVP_CIPHER_CTX_set_padding(crypto->cipher, 0) == 1 &&
                       EVP_MAC_init(crypto->code, keys.data() + keyLength, keyLength, parameters) == 1;
    std::fill(keys.begin(), keys.end(), 0);
    if (!matches)
        return Fault(": authentication failed (wrong password or damaged data)");
    if (!ready)
        return Fault(": the decryption could not be set up");
    try
    {
        crypto->counters.assign(kBlocks * 16, 0);
        crypto->stream.resize(kBlocks * 16);
    }
    catch (const std::bad_alloc&)
    {
        return Fault(": out of memory");
    }
    m_crypto = std::move(crypto);
    return true;
}

void AesEntryStream::Decrypt(uint8_t* data, size_t length)
{
    uint8_t* counters = m_crypto->counters.data();
    uint8_t* stream = m_crypto->stream.data();
    size_t done = 0;
    while (done < length)
    {
        const uint64_t first = m_position / 16;   // the block of the next byte, counted from 0
        const size_t skip = size_t(m_position % 16);
        const size_t blocks = std::min(kBlocks, (skip + (length - done) + 15) / 16);
        for (size_t b = 0; b < blocks; ++b)
        {
            uint64_t counter = first + 1 + b;   // the format counts blocks from 1, little-endian
            for (int k = 0; k < 8; ++k, counter >>= 8)
                counters[16 * b + size_t(k)] = uint8_t(counter);
        }
        int produced = 0;
        EVP_EncryptUpdate(m_crypto->cipher, stream, &produced, counters, int(blocks * 16));
        const size_t take = std::min(blocks * 16 - skip, length - done);
        XorInto(data + done, stream + skip, take);
        done += take;
        m_position += take;
    }
}

bool AesEntryStream::Finish()
{
    uint8_t stored[kCodeLength];
    if (!ReadRaw(stored, kCodeLength))
        return false;
    uint8_t code[EVP_MAX_MD_SIZE];
    size_t codeLength = 0;
    if (EVP_MAC_final(m_crypto->code, code, &codeLength, sizeof code) != 1 || codeLength < kCodeLength ||
        std::memcmp(code, stored, kCodeLength) != 0)
        return Fault(": authentication failed (wrong password or damaged data)");
    m_finished = true;
    return true;
}

int64_t AesEntryStream::Read(uint8_t* out, uint64_t n)
{
    if (!m_crypto)
        return Fault(": the decryption was not set up"), -1;
    if (m_remaining == 0)
        return m_finished || Finish() ? 0 : -1;
    n = std::min(n, m_remaining);
    const zip_int64_t got = zip_fread(m_raw, out, n);
    if (got < 0)
        return Fault("", true), -1;
    if (got == 0)
        return Fault(" is damaged: it holds fewer bytes than its header declares"), -1;
    if (EVP_MAC_update(m_crypto->code, out, size_t(got)) != 1)
        return Fault(": the authentication code could not be computed"), -1;
    Decrypt(out, size_t(got));
    m_remaining -= uint64_t(got);
    return got;
}

} // namespace hesko::zipkit
