// The fuzz input as the entries of a PZFx archive, the shape the archive targets share: each entry
// a name-length byte, the name, a 16-bit little-endian length and that many bytes, stored
// uncompressed (names the archive refuses are passed over).
#pragma once

#include "API/pzfx/PZOZipArchive.h"

#include <algorithm>
#include <cstdint>
#include <string>

// Writes the entries into an archive opened on target (a path or a memory file); false when none
// of them could be stored.
template <class Target> bool WriteFuzzEntries(const uint8_t* data, size_t size, Target target)
{
    PZZipArchive archive;
    if (!archive.Open(target, 2))
        return false;
    archive.SetCompressionSettings(0, 0, 0, 0);
    size_t at = 0;
    int stored = 0;
    while (at < size)
    {
        const size_t nameLength = data[at++];
        if (at + nameLength + 2 > size)
            break;
        const PZString name(std::string(reinterpret_cast<const char*>(data + at), nameLength).c_str());
        at += nameLength;
        const size_t length = std::min<size_t>(size_t(data[at]) | size_t(data[at + 1]) << 8, size - at - 2);
        at += 2;
        if (PZZipArchive::IsSafeEntryName(name) && archive.WriteDataRaw(name, data + at, int(length), true))
            ++stored;
        at += length;
    }
    return archive.Close() && stored > 0;
}
