// The daemon's button numbers (from 0) as the program's key numbers: the reset key 31 must be
// reachable from the buttons common devices have, and no other button may land on it.
#include "spacemouse/SpaceMouse.h"

#include <gtest/gtest.h>

#include <climits>

TEST(SpaceMouseKeys, DaemonButtonsBecomeKeyNumbers)
{
    const struct
    {
        int button, key;
    } rows[] = {
        {0, 1},                     // left button of a two-button device
        {1, kSpaceMouseResetKey},   // right button: the view reset
        {2, 3},
        {29, 30},
        {30, 32},                   // would meet the reset key: moved past it
        {31, 33},
        {-1, INT_MAX},              // a number no device has: no key
        {INT_MAX, INT_MAX},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SpaceMouseKeyNumber(row.button), row.key) << "button " << row.button;
    EXPECT_EQ(kSpaceMouseResetKey, 31);
    for (int button = 0; button < 64; ++button)
    {
        if (button != 1)
            EXPECT_NE(SpaceMouseKeyNumber(button), kSpaceMouseResetKey) << "button " << button;
    }
}
