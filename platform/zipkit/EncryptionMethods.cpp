#include "platform/zipkit/EncryptionMethods.h"

#include <zip.h>

namespace hesko::zipkit {

bool IsReadableEncryption(int method)
{
    return method == ZIP_EM_NONE || method == ZIP_EM_AES_128 || method == ZIP_EM_AES_192 || method == ZIP_EM_AES_256;
}

std::string EncryptionMethodName(int method)
{
    struct Named
    {
        int method;
        const char* name;
    };
    static const Named kNames[] = {
        {ZIP_EM_NONE, "no encryption"},
        {ZIP_EM_TRAD_PKWARE, "ZipCrypto"},
        {ZIP_EM_AES_128, "WinZip AES-128"},
        {ZIP_EM_AES_192, "WinZip AES-192"},
        {ZIP_EM_AES_256, "WinZip AES-256"},
        // libzip gives this code to the strong-encryption methods as well.
        {ZIP_EM_UNKNOWN, "PKWARE strong encryption or an unknown method"},
    };
    for (const Named& named : kNames)
        if (named.method == method)
            return named.name;
    return "an unknown method (" + std::to_string(method) + ")";
}

} // namespace hesko::zipkit
