#include "API/pzf/PZOPZFBlockTypes.h"

#include <cstring>

namespace
{

const char* const kKeywords[PZF_NUM_BLOCK_TYPES] = {
    "*NODES",          "*DUMMY1",          "*COLORS",
    "*MATERIALS",      "*DESCRIPTION",     "*INDEXEDFACESET",
    "*ELEMENTS",       "*TROVIKGEOMETRY",  "*RESULTS",
    "*TROVIKSCALAR",   "*TROVIKVECTOR",    "*TROVIKVISIBILITY",
    "*TRANSFORMATIONS", "*VIEWPOINTS",     "*TROVIKCOMMANDS",
    "*2DPLOTSERIES",   "*PARTATTRIBUTES",  "*SETTINGS",
    "*ITEMS",          "*TEXTURES",        "*USER",
    "*INTERNALSTRING", "*POSITIONRESULTS", "*TROVIKPOSITIONRESULT",
    "*DUMMY2",         "*TRANSFORMATIONRESULT", "*TROVIKTRANSFORMATION",
    "*CROSSECTIONS",   "*DIRECTIONS",      "*PROPERTIES",
    "*TROVIKSTATEINFO", "*TROVIKDISPLACEMENT", "*SET",
    "*2DPLOTDATA",     "*ELEMENTPROPERTIES", "*PROPERTIES_NEW",
    "*UNKNOWN",
};

// Element-type row of each file code 1..21 (index 0 unused).
const int kRowOfCode[22] = {20, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 17, 6, 18, 19};
// File code of each element-type row 0..19.
const int kCodeOfRow[20] = {1, 2, 3, 4, 5, 6, 19, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 21};

} // namespace

int PZFGetBlockTypeIndex(const char* keyword)
{
    if (!keyword)
        return PZF_UNKNOWN;
    for (int i = 0; i < PZF_NUM_BLOCK_TYPES; ++i)
        if (std::strcmp(keyword, kKeywords[i]) == 0)
            return i;
    return PZF_UNKNOWN;
}

const char* PZFGetBlockKeyword(int typeIndex)
{
    return typeIndex >= 0 && typeIndex < PZF_NUM_BLOCK_TYPES ? kKeywords[typeIndex] : kKeywords[PZF_UNKNOWN];
}

int PZFBlockTypeToCode(int typeIndex) { return typeIndex + PZF_FIRST_BLOCK_CODE; }

int PZFBlockCodeToType(int code)
{
    if (code >= PZF_FIRST_BLOCK_CODE && code < PZF_FIRST_BLOCK_CODE + PZF_UNKNOWN)
        return code - PZF_FIRST_BLOCK_CODE;
    if (code >= PZF_FIRST_BLOCK_CODE + PZF_UNKNOWN && code <= PZF_LAST_BLOCK_CODE)
        return PZF_UNKNOWN;
    return PZF_ILLEGAL_BLOCK;
}

int PZFElementTypeFromCode(int code) { return code >= 1 && code <= 21 ? kRowOfCode[code] : 20; }

int PZFElementTypeToCode(int elementType)
{
    return elementType >= 0 && elementType < 20 ? kCodeOfRow[elementType] : 999;
}

int PZFCrossSectionTypeFromCode(int code) { return code >= 0 && code <= 8 ? code : -999; }
int PZFCrossSectionTypeToCode(int type) { return type >= 0 && type <= 8 ? type : -999; }

int PZFFindRangeIndex(int n, const int* firstNumbers, int count)
{
    if (!firstNumbers || n < 0 || count <= 0)
        return -1;
    const long long m = (long long)n + 1;
    for (int i = 1; i < count; ++i)
    {
        if (firstNumbers[i] < firstNumbers[i - 1])
        {
            for (int j = 0; j < count; ++j)
                if (firstNumbers[j] == m)
                    return j;
            return -1;
        }
    }
    if (m < firstNumbers[0])
        return -1;
    // The last position whose first number is <= m.
    int low = 0;
    int high = count - 1;
    while (low < high)
    {
        const int mid = low + (high - low + 1) / 2;
        if (firstNumbers[mid] <= m)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}
