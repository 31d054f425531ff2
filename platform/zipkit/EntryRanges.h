// The bytes each entry of a zip archive occupies, and archives whose entries share bytes.
//
// libzip checks each entry's local header against the central directory but not the entries
// against each other: entries whose data overlap let a small file inflate to any size (every
// entry reading the same compressed run again). Opening an existing archive therefore reads the
// central directory a second time, here, and refuses it when two entries' ranges (local header,
// name, extra field, compressed data and the fixed part of a data descriptor) overlap, or one
// reaches into the central directory.
//
// To be sure of checking the directory libzip read, every end-of-directory record in the
// archive's tail is tried, and each directory that lists exactly libzip's entry names is checked.
// Cost: one read of the central directory and one 30-byte read per entry; memory 16 bytes per
// entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hesko::zipkit {

// Reads size bytes at offset of the archive; false when they are not all there.
using ArchiveBytes = std::function<bool(uint64_t offset, void* data, size_t size)>;

// Empty when the entries lie apart; else what is wrong, for a message (names the entries).
// length: the archive's size in bytes; names: the raw names libzip read, in directory order.
std::string FindOverlappingEntries(uint64_t length, const ArchiveBytes& read, const std::vector<std::string>& names);

} // namespace hesko::zipkit
