#include "API/core/PZOSelectItemTypes.h"

const char* PZSelectItemTypeName(int type)
{
    static const char* const kNames[] = {
        "None", "Node", "Polygon", "Polygon Edge", "Element", "Element Node", "Element Face",
        "Element Face Node", "Element Edge", "Part", "Intersection", "3D coordinate", "A 2D coordinate",
    };
    constexpr int kCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
    return type >= 0 && type < kCount ? kNames[type] : "Unknown";
}
