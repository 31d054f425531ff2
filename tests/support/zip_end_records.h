// Archives whose comment holds copies of their end-of-central-directory record, as a hostile
// archive may: the zip reader must open them in time that grows with their size, or refuse
// them with its reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class EndRecordCopies
{
    kWithoutComment,   // each copy with a comment length of 0 (only the last one ends the archive)
    kReachingTheEnd,   // each copy's comment length fitted to reach the end of the archive
};

// The archive's bytes with a comment of copies of its end record (which must have no comment),
// the archive's own record counting the comment.
inline std::string WithRepeatedEndRecord(const std::string& archive, size_t copies, EndRecordCopies kind)
{
    const size_t end = archive.rfind(std::string("PK\5\6", 4));
    if (end == std::string::npos || archive.size() - end != 22)
        return "";
    auto put16 = [](std::string& bytes, size_t at, size_t value) {
        bytes[at] = char(value & 0xFF);
        bytes[at + 1] = char((value >> 8) & 0xFF);
    };
    std::string record = archive.substr(end);
    std::string result = archive;
    put16(result, end + 20, 22 * copies);
    for (size_t copy = 0; copy < copies; ++copy)
    {
        put16(record, 20, kind == EndRecordCopies::kReachingTheEnd ? 22 * (copies - copy - 1) : 0);
        result += record;
    }
    return result;
}
