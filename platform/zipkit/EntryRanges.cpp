#include "platform/zipkit/EntryRanges.h"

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

// The directory an end record at position describes (with its zip64 record when one precedes
// it); nothing when it cannot be one. A zip64 record whose values disagree with the plain
// fields that are not full is refused (disagree set): readers differ in which one they take.
// A zip64 locator that places its record beyond the archive's end is a damaged archive (the zip
// reader would only fail to seek there); its offset goes to beyond.
std::optional<Directory> ReadEnd(uint64_t position, const uint8_t* end, uint64_t length, const ArchiveBytes& read,
                                 bool* disagree, std::optional<uint64_t>* beyond)
{
    const Directory plain{Little(end + 10, 2), Little(end + 12, 4), Little(end + 16, 4)};
    const bool full = plain.entries == 0xFFFF || plain.size == 0xFFFFFFFF || plain.offset == 0xFFFFFFFF;
    uint8_t locator[kZip64LocatorLength];
    if (position < kZip64LocatorLength || !read(position - kZip64LocatorLength, locator, sizeof locator) ||
        Little(locator, 4) != kZip64LocatorSignature)
        return full ? std::nullopt : std::optional<Directory>(plain);
    const uint64_t recordOffset = Little(locator + 8, 8);
    if (recordOffset > length || length - recordOffset < kZip64EndLength)
    {
        *beyond = recordOffset;
        return std::nullopt;
    }
    uint8_t record[kZip64EndLength];
    if (!read(recordOffset, record, sizeof record) || Little(record, 4) != kZip64EndSignature)
        return full ? std::nullopt : std::optional<Directory>(plain);
    const Directory wide{Little(record + 32, 8), Little(record + 40, 8), Little(record + 48, 8)};
    if ((plain.entries != 0xFFFF && plain.entries != wide.entries) ||
        (plain.size != 0xFFFFFFFF && plain.size != wide.size) ||
        (plain.offset != 0xFFFFFFFF && plain.offset != wide.offset))
    {
        *disagree = true;
        return std::nullopt;
    }
    return wide;
}

// The end records a reader can take: those whose comment reaches exactly to the end of the
// archive (a copy inside another record's comment leaves bytes after its own) and that describe
// a directory. Each is read once: the tail is scanned a single time.
struct EndRecords
{
    std::vector<Directory> directories;
    bool disagree = false;   // a record and its zip64 record name different directories
    std::optional<uint64_t> beyond;  // where a zip64 locator past the archive's end points
    uint64_t length = 0;
};

EndRecords FindEndRecords(uint64_t length, const ArchiveBytes& read)
{
    EndRecords found;
    found.length = length;
    const uint64_t tailLength = std::min(length, kEndLength + kMaxCommentLength);
    std::vector<uint8_t> tail(static_cast<size_t>(tailLength));
    if (!read(length - tailLength, tail.data(), tail.size()))
        return found;
    for (size_t at = 0; at + kEndLength <= tail.size(); ++at)
    {
        if (Little(&tail[at], 4) != kEndSignature || Little(&tail[at] + 20, 2) != tail.size() - at - kEndLength)
            continue;
        const std::optional<Directory> directory =
            ReadEnd(length - tailLength + at, &tail[at], length, read, &found.disagree, &found.beyond);
        if (directory)
            found.directories.push_back(*directory);
    }
    return found;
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

// A copy of an end record without a comment, put at the very end of another's comment, ends
// the archive too and names the same directory: an archive may have two such records.
constexpr size_t kMostEndRecords = 2;

// Empty when the archive's end records a reader can take name one directory, and are few; else
// why it is refused.
std::string EndRecordProblem(const EndRecords& found)
{
    if (found.beyond)
        return "the archive is damaged: its zip64 end-record locator points to byte " + std::to_string(*found.beyond) +
               ", past the end of the archive (" + std::to_string(found.length) + " bytes)";
    if (found.disagree)
        return "the archive's end record and its zip64 end record describe different central directories";
    for (const Directory& directory : found.directories)
        if (directory.entries != found.directories[0].entries || directory.size != found.directories[0].size ||
            directory.offset != found.directories[0].offset)
            return "the archive's end-of-directory records describe different central directories";
    // Each would have the whole directory read again as the archive opens.
    if (found.directories.size() > kMostEndRecords)
        return "the archive's comment holds " + std::to_string(found.directories.size() - 1) +
               " copies of its end-of-directory record";
    return "";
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

std::string CheckEndRecords(uint64_t length, const ArchiveBytes& read)
{
    return EndRecordProblem(FindEndRecords(length, read));
}

std::string FindOverlappingEntries(uint64_t length, const ArchiveBytes& read, const std::vector<std::string>& names)
{
    if (names.empty())
        return "";
    const EndRecords found = FindEndRecords(length, read);
    const std::string problem = EndRecordProblem(found);
    if (!problem.empty())
        return problem;
    // The directory the archive was read by, checked once.
    const std::optional<std::vector<Range>> ranges =
        !found.directories.empty() ? ReadRanges(found.directories[0], length, read, names) : std::nullopt;
    if (!ranges)
        return "the archive's central directory cannot be read again";
    return Overlap(*ranges, found.directories[0], names);
}

} // namespace hesko::zipkit
