#include "postprocessor/access/ResultKeys.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct KeyCase
{
    int caseNumber, position, attribute, component;
    int wantCase, wantPosition, wantAttribute, wantComponent;
    bool highBit;
};

TEST(ResultKeys, PackAndUnpackResultKeys)
{
    const KeyCase cases[] = {
        {5, 4, 1, 12, 5, 4, 1, 12, true},             // element average sets bit 31
        {131072, 0, 0, 0, 0, 0, 0, 0, false},         // case beyond 17 bits packs case 0
        {131071, 3, 15, 255, 131071, 3, 15, 255, false},
        {1, 7, 2, 3, 1, 7, 2, 3, true},               // positions up to 7 come back
        {2, 2, 16, 256, 2, 2, 0, 0, false},           // wider fields are cut
        {0, 0, 0, 0, 0, 0, 0, 0, false},
    };
    for (const KeyCase& c : cases)
    {
        const int key = PackResultKey(c.caseNumber, c.position, c.attribute, c.component);
        EXPECT_EQ((uint32_t(key) & 0x80000000u) != 0, c.highBit) << c.caseNumber;
        int caseNumber = -1, position = -1, attribute = -1, component = -1;
        UnpackResultKey(key, &caseNumber, &position, &attribute, &component);
        EXPECT_EQ(caseNumber, c.wantCase);
        EXPECT_EQ(position, c.wantPosition);
        EXPECT_EQ(attribute, c.wantAttribute);
        EXPECT_EQ(component, c.wantComponent);
    }
    EXPECT_EQ(PackResultKey(131072, 0, 0, 0), 0);
}

TEST(ResultKeys, NullOutputsAreSkipped)
{
    int position = -1;
    UnpackResultKey(PackResultKey(9, 4, 3, 90), nullptr, &position, nullptr, nullptr);
    EXPECT_EQ(position, 4);
    int set = -1;
    UnpackSetID(PackSetID(4, 11), nullptr, &set);
    EXPECT_EQ(set, 11);
}

TEST(ResultKeys, SetIDs)
{
    struct
    {
        int model, set, wantModel, wantSet;
    } cases[] = {
        {3, 7, 3, 7},
        {32767, 65535, 32767, 65535},
        {32768, 1, 0, 1},            // the model's high bit is lost
        {32769, 65536, 1, 0},
        {0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        const int id = PackSetID(c.model, c.set);
        EXPECT_GE(id, 0) << "bit 31 stays clear";
        int model = -1, set = -1;
        UnpackSetID(id, &model, &set);
        EXPECT_EQ(model, c.wantModel);
        EXPECT_EQ(set, c.wantSet);
    }
}

}  // namespace
