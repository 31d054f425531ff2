// The data of a WinZip AES entry, decrypted in bulk. libzip decrypts such an entry one 16-byte
// block per call, which bounds the read of a large entry; here the entry's raw bytes (salt,
// password check value, cipher text, authentication code) are read through libzip as they are
// stored, and OpenSSL does the work: the keys from the password (PBKDF2 with HMAC-SHA1, 1000
// rounds), the format's counter mode (a little-endian block counter from 1) as AES over many
// counter blocks per call, and the authentication code (HMAC-SHA1, its first 10 bytes), checked
// when the cipher text has been read to its end.
#pragma once

#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hesko::zipkit {

class AesEntryStream
{
public:
    // raw: the entry opened with ZIP_FL_COMPRESSED | ZIP_FL_ENCRYPTED (not owned); encryption:
    // ZIP_EM_AES_128/192/256; storedSize: the entry's compressed size (all its raw bytes).
    AesEntryStream(zip_file_t* raw, int encryption, uint64_t storedSize, const std::string& password);
    ~AesEntryStream();
    AesEntryStream(const AesEntryStream&) = delete;
    AesEntryStream& operator=(const AesEntryStream&) = delete;

    // Salt and check value read, keys derived and checked; false with failure set.
    bool Begin();
    // Up to n bytes of the decrypted data (still compressed when the entry is); 0 at the end,
    // once the authentication code matched; -1 with failure set (libzipFailed: libzip's read
    // failed, its error is on the raw file).
    int64_t Read(uint8_t* out, uint64_t n);

    // What was wrong, to follow the entry's quoted name ("'name'" + failure).
    std::string failure;
    bool libzipFailed = false;

private:
    bool Fault(const std::string& text, bool fromLibzip = false);
    bool ReadRaw(uint8_t* out, size_t n);
    void Decrypt(uint8_t* data, size_t length);
    bool Finish();

    struct Crypto;
    std::unique_ptr<Crypto> m_crypto;
    zip_file_t* m_raw;
    int m_encryption;
    uint64_t m_storedSize;
    const std::string& m_password;
    uint64_t m_position = 0;    // bytes of cipher text decrypted
    uint64_t m_remaining = 0;   // bytes of cipher text still to come
    bool m_finished = false;
};

} // namespace hesko::zipkit
