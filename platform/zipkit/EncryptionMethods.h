// The encryption methods a zip entry may declare, by the code the archive's directory gives for
// it: which of them the kit reads, and the name a user knows each by.
#pragma once

#include <string>

namespace hesko::zipkit {

// None and WinZip AES (any key length): the only methods read. The traditional PKWARE scheme
// ("ZipCrypto") is broken and never written here; the strong-encryption methods need keys that
// are not derived from a password alone.
bool IsReadableEncryption(int method);

// "ZipCrypto", "WinZip AES-256", ...; "an unknown method (N)" for a code without a name.
std::string EncryptionMethodName(int method);

} // namespace hesko::zipkit
