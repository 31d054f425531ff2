#include "postprocessor/access/YarroComponentRanges.h"

namespace
{
struct ComponentRange
{
    int first;
    int last;
};

// PM-STRESS (3) lies out of sequence; GENERIC (15) spans every component.
constexpr ComponentRange kRanges[kYarroAttributeCount] = {
    {0, 5},   {6, 12},  {13, 15}, {89, 90}, {16, 21}, {22, 30}, {31, 38}, {39, 45},
    {46, 52}, {53, 59}, {60, 66}, {67, 74}, {75, 78}, {79, 84}, {85, 88}, {0, 92},
};

constexpr int kRStressAttribute = 6;

bool IsAttribute(int attribute)
{
    return attribute >= 0 && attribute < kYarroAttributeCount;
}
}

int GetFirstComponentOfAttribute(int attribute)
{
    return IsAttribute(attribute) ? kRanges[attribute].first : -1;
}

int GetLastComponentOfAttribute(int attribute)
{
    return IsAttribute(attribute) ? kRanges[attribute].last : -1;
}

bool IsComponentOfAttribute(int attribute, int component)
{
    return IsAttribute(attribute) && component >= kRanges[attribute].first && component <= kRanges[attribute].last;
}

int GetAttributeComponentCount(int attribute)
{
    return attribute == kRStressAttribute ? 8 : 6;
}
