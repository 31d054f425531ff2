#include "zipkit/EntryRanges.h"

#include <algorithm>
#include <optional>

namespace hesko::zipkit {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kDirectorySignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndLength = 22;
constexpr size_t kZip64LocatorLength = 20;
constexpr size_t kZip64EndLength = 56;
constexpr size_t kDirectoryHeaderLength = 46;
constexpr size_t kLocalHeaderLength = 30;
constexpr uint64_t kMaxCommentLength = 65535;
// A data descriptor holds at least the CRC and two 4-byte sizes after the data.
constexpr uint64_t kDescriptorLength = 12;

uint64_t Little(const uint8_t* bytes, int count)
{
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

struct Directory
{
    uint64_t entries = 0;
    uint64_t size = 0;
    uint64_t offset = 0;
};

struct Range
{
    uint64_t begin;
    uint64_t end;
    size_t entry;
};

// The directory an end record at position describes (with its zip64 record when the plain
// fields are full); nothing when it cannot be one.
std::optional<Directory> ReadEnd(uint64_t position, const uint8_t* end, const ArchiveBytes& read)
{
    Directory directory{Little(end + 10, 2), Little(end + 12, 4), Little(end + 16, 4)};
    if (directory.entries != 0xFFFF && directory.size != 0xFFFFFFFF && directory.offset != 0xFFFFFFFF)
        return directory;
    uint8_t locator[kZip64LocatorLength];
    if (position < kZip64LocatorLength || !read(position - kZip64LocatorLength, locator, sizeof locator) ||
        Little(locator, 4) != kZip64LocatorSignature)
        return std::nullopt;
    uint8_t record[kZip64EndLength];
    if (!read(Little(locator + 8, 8), record, sizeof record) || Little(record, 4) != kZip64EndSignature)
        return std::nullopt;
    return Directory{Little(record + 32, 8), Little(record + 40, 8), Little(record + 48, 8)};
}

// The entries' ranges of a directory that lists exactly the given names; nothing otherwise.
std::optional<std::vector<Range>> ReadRanges(const Directory& directory, uint64_t length, const ArchiveBytes& read,
                                             const std::vector<std::string>& names)
{
    if (directory.entries != names.size() || directory.offset > length || directory.size > length - directory.offset)
        return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(directory.size));
    if (!bytes.empty() && !read(directory.offset, bytes.data(), bytes.size()))
        return std::nullopt;
    std::vector<Range> ranges;
    ranges.reserve(names.size());
    size_t at = 0;
    for (size_t entry = 0; entry < names.size(); ++entry)
    {
        if (bytes.size() - at < kDirectoryHeaderLength || Little(&bytes[at], 4) != kDirectorySignature)
            return std::nullopt;
        const uint8_t* header = &bytes[at];
        const size_t nameLength = size_t(Little(header + 28, 2));
        const size_t extraLength = size_t(Little(header + 30, 2));
        const size_t commentLength = size_t(Little(header + 32, 2));
        const size_t recordLength = kDirectoryHeaderLength + nameLength + extraLength + commentLength;
        if (bytes.size() - at < recordLength ||
            names[entry].compare(0, std::string::npos, reinterpret_cast<const char*>(header + kDirectoryHeaderLength),
                                 nameLength) != 0)
            return std::nullopt;
        uint64_t uncompressed = Little(header + 24, 4);
        uint64_t compressed = Little(header + 20, 4);
        uint64_t offset = Little(header + 42, 4);
        // Full fields continue in the zip64 extra field, in this order.
        const uint8_t* extra = header + kDirectoryHeaderLength + nameLength;
        for (size_t field = 0; field + 4 <= extraLength;)
        {
            const uint64_t id = Little(extra + field, 2);
            const size_t size = size_t(Little(extra + field + 2, 2));
            if (field + 4 + size > extraLength)
                break;
            if (id == 0x0001)
            {
                const uint8_t* value = extra + field + 4;
                size_t left = size;
                for (uint64_t* full : {&uncompressed, &compressed, &offset})
                    if (*full == 0xFFFFFFFF && left >= 8)
                    {
                        *full = Little(value, 8);
                        value += 8;
                        left -= 8;
                    }
            }
            field += 4 + size;
        }
        uint8_t local[kLocalHeaderLength];
        if (!read(offset, local, sizeof local) || Little(local, 4) != kLocalSignature)
            return std::nullopt;
        const uint64_t descriptor = (Little(local + 6, 2) & 0x8) ? kDescriptorLength : 0;
        const uint64_t headers = kLocalHeaderLength + Little(local + 26, 2) + Little(local + 28, 2);
        if (compressed > length || offset > length)
            return std::nullopt;
        ranges.push_back(Range{offset, offset + headers + compressed + descriptor, entry});
        at += recordLength;
    }
    return ranges;
}

std::string Quoted(const std::string& name)
{
    return "'" + name + "'";
}

// Empty when the ranges lie apart and before the directory; else which ones do not.
std::string Overlap(std::vector<Range> ranges, const Directory& directory, const std::vector<std::string>& names)
{
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        if (i + 1 < ranges.size() && ranges[i].end > ranges[i + 1].begin)
            return "the entries " + Quoted(names[ranges[i].entry]) + " and " + Quoted(names[ranges[i + 1].entry]) +
                   " overlap in the archive";
        if (ranges[i].end > directory.offset)
            return "the entry " + Quoted(names[ranges[i].entry]) + " overlaps the central directory";
    }
    return "";
}

} // namespace

std::string FindOverlappingEntries(uint64_t length, const ArchiveBytes& read, const std::vector<std::string>& names)
{
    if (names.empty())
        return "";
    const uint64_t tailLength = std::min(length, kEndLength + kMaxCommentLength);
    std::vector<uint8_t> tail(static_cast<size_t>(tailLength));
    if (!read(length - tailLength, tail.data(), tail.size()))
        return "the archive's central directory cannot be read again";
    bool checked = false;
    for (size_t at = 0; at + kEndLength <= tail.size(); ++at)
    {
        if (Little(&tail[at], 4) != kEndSignature)
            continue;
        const uint64_t position = length - tailLength + at;
        const std::optional<Directory> directory = ReadEnd(position, &tail[at], read);
        if (!directory)
            continue;
        const std::optional<std::vector<Range>> ranges = ReadRanges(*directory, length, read, names);
        if (!ranges)
            continue;
        checked = true;
        const std::string overlap = Overlap(*ranges, *directory, names);
        if (!overlap.empty())
            return overlap;
    }
    return checked ? "" : "the archive's central directory cannot be read again";
}

} // namespace hesko::zipkit
