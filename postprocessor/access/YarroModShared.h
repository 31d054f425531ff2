// Helpers shared by the source files of the user-data store and its pair (PZYarroModFile.h,
// YarroModPair.h): the layout of a user-case block, the 80-byte text fields, sizing of arrays and
// the result-address check.
// Cost: nothing beyond what each call copies.
#pragma once

#include "postprocessor/access/YarroModPair.h"
#include "API/core/PZOString.h"
#include "postprocessor/access/YarroComponentRanges.h"

#include <cstring>
#include <memory>

namespace yarro_mod
{
constexpr int kCaseHeaderSize = 120;
constexpr int kCaseDataOffset = 8 + kCaseHeaderSize;   // from the case block's start

// An 80-byte text field: the UTF-8 text cut without splitting a character, zeros after it.
inline void ToTextField(const PZString& text, char* field)
{
    PZYarroBlock1002Header cut;
    cut.SetName(~text);
    std::memcpy(field, cut.name, PZYarroBlock1002Header::kNameBytes);
}

// The bytes up to the first zero or all 80; trimmed of blanks when asked.
inline PZString FromTextField(const char* field, bool trim)
{
    char text[PZYarroBlock1002Header::kNameBytes + 1];
    std::memcpy(text, field, PZYarroBlock1002Header::kNameBytes);
    text[PZYarroBlock1002Header::kNameBytes] = 0;
    PZString result(text);
    if (trim)
        result.Trim();
    return result;
}

// Sizes an array to n items in use, keeping its room when that is enough.
template <class Array>
bool SizeArray(Array& array, int n)
{
    if (n <= 0)
    {
        array.SetCount(0);
        return true;
    }
    return array.GetCapacity() >= n ? (array.SetCount(n), true) : array.Resize(n, -1, true);
}

// A header object of the type's class (the base header for types without one of their own),
// with type and ID set.
inline std::unique_ptr<PZYarroBlockHeader> MakeBlockHeader(int32_t type, int32_t id)
{
    std::unique_ptr<PZYarroBlockHeader> header;
    switch (type)
    {
        case kModCaseBlock: header = std::make_unique<PZYarroBlock1002Header>(); break;
        case kModElementValueBlock: header = std::make_unique<PZYarroBlock1003Header>(); break;
        case kModItemValueBlock: header = std::make_unique<PZYarroBlock1004Header>(); break;
        case kModScanIndexBlock: header = std::make_unique<PZYarroBlock1005Header>(); break;
        case kModUserVectorBlock: header = std::make_unique<PZYarroBlock1006Header>(); break;
        default: header = std::make_unique<PZYarroBlockHeader>(); break;
    }
    header->blockType = type;
    header->blockID = id;
    return header;
}

// How messages name a stored case: user case "LCE" (case 102, model 2).
PZString CaseLabel(const PZYarroBlock1002Header& header);
// How messages name what a block holds: "element values", "user case" and so on.
PZString BlockKindName(int32_t type);

inline bool IsValidPair(int position, int attribute)
{
    return position >= 0 && position < kYarroPositionCount && attribute >= 0 && attribute < kYarroAttributeCount;
}
}
