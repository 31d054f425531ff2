#include "postprocessor/access/ResultKeys.h"

#include <cstdint>

// Packing works on unsigned values: bit 31 and negative inputs then have defined results.
int PackResultKey(int caseNumber, int position, int attribute, int component)
{
    uint32_t key = (uint32_t(caseNumber) & 0x1FFFFu) << 14 | (uint32_t(position) & 3u) << 12 |
                   (uint32_t(attribute) & 0xFu) << 8 | (uint32_t(component) & 0xFFu);
    if (uint32_t(position) > 3u)
        key |= 0x80000000u;
    return int32_t(key);
}

void UnpackResultKey(int key, int* caseNumber, int* position, int* attribute, int* component)
{
    const uint32_t k = uint32_t(key);
    if (caseNumber)
        *caseNumber = int((k >> 14) & 0x1FFFFu);
    if (position)
        *position = int((k >> 12) & 3u) + ((k & 0x80000000u) ? 4 : 0);
    if (attribute)
        *attribute = int((k >> 8) & 0xFu);
    if (component)
        *component = int(k & 0xFFu);
}

int PackSetID(int model, int set) { return int((uint32_t(model) & 0x7FFFu) << 16 | (uint32_t(set) & 0xFFFFu)); }

void UnpackSetID(int setID, int* model, int* set)
{
    const uint32_t id = uint32_t(setID);
    if (model)
        *model = int((id >> 16) & 0x7FFFu);
    if (set)
        *set = int(id & 0xFFFFu);
}
