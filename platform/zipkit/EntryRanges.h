// The bytes each entry of a zip archive occupies, and archives whose entries share bytes.
//
// libzip checks each entry's local header against the central directory but not the entries
// against each other: entries whose data overlap let a small file inflate to any size (every
// entry reading the same compressed run again). Opening an existing archive therefore reads the
// central directory a second time, here, and refuses it when two entries' ranges (local header,
// name, extra field, compressed data and the fixed part of a data descriptor) overlap, or one
// reaches into the central directory.
//
// The directory checked is the one libzip read: libzip (checking consistency, as every open
// here does) takes only an end-of-directory record whose comment reaches exactly to the end of
// the archive. Copies of a record in the comment whose comment length does not reach the end
// are comment bytes, passed over. Records that do reach the end must all name one directory,
// which is checked once; and there may be two of them at most (a copy of a record without a
// comment at the very end of the comment is the second): libzip reads the whole directory again
// for each one, so an archive with thousands fitted to reach the end would take quadratic time
// to open, and is refused before libzip sees it. A record whose zip64 record names another
// directory than its own plain fields is refused too.
// Cost: one scan of the last 64 KiB, one read of the central directory and one 30-byte read per
// entry; memory 16 bytes per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hesko::zipkit {

// Reads size bytes at offset of the archive; false when they are not all there.
using ArchiveBytes = std::function<bool(uint64_t offset, void* data, size_t size)>;

// Empty when the archive's end records are as above (or there is none: libzip then refuses the
// archive); else why it is refused, for a message. Reads the archive's last 64 KiB, and a few
// bytes for each end record there.
std::string CheckEndRecords(uint64_t length, const ArchiveBytes& read);

// Empty when the entries lie apart; else what is wrong, for a message (names the entries).
// length: the archive's size in bytes; names: the raw names libzip read, in directory order.
std::string FindOverlappingEntries(uint64_t length, const ArchiveBytes& read, const std::vector<std::string>& names);

} // namespace hesko::zipkit
