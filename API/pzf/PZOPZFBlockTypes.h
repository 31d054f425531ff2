// The PZF block-type table and the small code tables that several block types share.
//
// A block type is an index 0..36 (a row of the table); binary files carry it as the code
// 1001 + index, ASCII files as the row's keyword. Codes 1037..1500 are unknown blocks a reader
// passes over; every other code is illegal. Also: the file's magic words, the element-type and
// cross-section code maps, and the range search over 1-based first numbers (steps).
// Cost: keyword lookup is a linear scan of 37 short strings; everything else is O(1) or, for
// PZFFindRangeIndex, O(count) (it checks the order first) plus O(log count).
#pragma once

#include "API/core/PZOString.h"

#include <cstdint>

enum PZFBlockTypeIndex
{
    PZF_NODES = 0,
    PZF_DUMMY1 = 1,
    PZF_COLORS = 2,
    PZF_MATERIALS = 3,
    PZF_DESCRIPTION = 4,
    PZF_INDEXEDFACESET = 5,
    PZF_ELEMENTS = 6,
    PZF_TROVIKGEOMETRY = 7,
    PZF_RESULTS = 8,
    PZF_TROVIKSCALAR = 9,
    PZF_TROVIKVECTOR = 10,
    PZF_TROVIKVISIBILITY = 11,
    PZF_TRANSFORMATIONS = 12,
    PZF_VIEWPOINTS = 13,
    PZF_TROVIKCOMMANDS = 14,
    PZF_2DPLOTSERIES = 15,
    PZF_PARTATTRIBUTES = 16,
    PZF_SETTINGS = 17,
    PZF_ITEMS = 18,
    PZF_TEXTURES = 19,
    PZF_USER = 20,
    PZF_INTERNALSTRING = 21,
    PZF_POSITIONRESULTS = 22,
    PZF_TROVIKPOSITIONRESULT = 23,
    PZF_DUMMY2 = 24,
    PZF_TRANSFORMATIONRESULT = 25,
    PZF_TROVIKTRANSFORMATION = 26,
    PZF_CROSSECTIONS = 27,
    PZF_DIRECTIONS = 28,
    PZF_PROPERTIES = 29,
    PZF_TROVIKSTATEINFO = 30,
    PZF_TROVIKDISPLACEMENT = 31,
    PZF_SET = 32,
    PZF_2DPLOTDATA = 33,
    PZF_ELEMENTPROPERTIES = 34,
    PZF_PROPERTIES_NEW = 35,
    PZF_UNKNOWN = 36,
    PZF_NUM_BLOCK_TYPES = 37,
    PZF_ILLEGAL_BLOCK = 500,
};

constexpr int32_t PZF_MAGIC_1 = 231272;
constexpr int32_t PZF_MAGIC_2 = -160871;
constexpr int32_t PZF_MAGIC_3 = 251271;
constexpr int32_t PZF_END_OF_BLOCK = -999;
constexpr int32_t PZF_FIRST_BLOCK_CODE = 1001;
constexpr int32_t PZF_LAST_BLOCK_CODE = 1500;
// The largest header record (and header extension) a reader accepts.
constexpr int32_t PZF_MAX_HEADER_SIZE = 1024;

// Keyword to type index; PZF_UNKNOWN when the keyword is not in the table (exact match).
int PZFGetBlockTypeIndex(const char* keyword);
// Type index to keyword; "*UNKNOWN" outside the table.
const char* PZFGetBlockKeyword(int typeIndex);
int PZFBlockTypeToCode(int typeIndex);
// 1001..1036 -> 0..35, 1037..1500 -> PZF_UNKNOWN, anything else -> PZF_ILLEGAL_BLOCK.
int PZFBlockCodeToType(int code);

// File element codes 1..21 to element-type rows (20 = unknown) and back (999 for no code).
int PZFElementTypeFromCode(int code);
int PZFElementTypeToCode(int elementType);
// Cross-section type codes 0..8 map to themselves, everything else to -999.
int PZFCrossSectionTypeFromCode(int code);
int PZFCrossSectionTypeToCode(int type);

// The position j of the range [first[j], first[j+1]) holding n + 1 (n is 0-based, the list
// 1-based); the last position at or past the last entry; -1 below the first entry, for n < 0
// or a null list. A list that does not ascend is searched for n + 1 exactly.
int PZFFindRangeIndex(int n, const int* firstNumbers, int count);
