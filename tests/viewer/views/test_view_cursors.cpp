// The view widgets' cursor table: each action's picture and hot spot, the walk picture in walk
// navigation, and the cursors made from it.
#include "viewer/views/LVViewCursors.h"
#include "viewer/platform/PZQApplication.h"

#include "tests/viewer/viewer_support.h"

#include <QPixmap>

#include <memory>

namespace
{

TEST(ViewCursors, EachActionShowsItsPictureAndHotSpot)
{
    const int centre = -1;
    const struct
    {
        int action;
        bool walk;
        int cell, hotX, hotY;
    } cases[] = {
        {0, false, 5, centre, centre}, {0, true, 4, centre, centre}, {1, false, 3, centre, centre},
        {1, true, 3, centre, centre},  {2, false, 6, centre, centre}, {3, false, 7, 10, 10},
        {4, false, 1, 9, 9},           {5, false, 12, 10, 10},       {6, false, 13, centre, centre},
        {7, false, 8, 10, 10},         {8, false, 7, 10, 10},        {9, false, 7, 10, 10},
        {10, false, 7, 10, 10},        {11, false, 9, 10, 10},       {12, false, 10, 10, 10},
        {13, false, 0, 9, 9},          {14, false, 0, 9, 9},         {15, false, 0, 9, 9},
        {15, true, 0, 9, 9},           {-3, false, 0, 9, 9},         {99, false, 0, 9, 9},
    };
    for (const auto& c : cases)
    {
        const PZQCursorRecord& record = viewCursorRecord(viewCursorEntry(c.action, c.walk));
        EXPECT_EQ(record.cell, c.cell) << "action " << c.action << (c.walk ? " walking" : "");
        EXPECT_EQ(record.hotX, c.hotX) << "action " << c.action;
        EXPECT_EQ(record.hotY, c.hotY) << "action " << c.action;
    }
    EXPECT_EQ(viewCursorEntry(0, true), 0);
    EXPECT_EQ(viewCursorEntry(15, false), LVViewCursorCount - 1);
    EXPECT_EQ(viewCursorRecord(LVViewCursorCount).cell, 0);
}

TEST(ViewCursors, CursorsAreCutFromTheStrip)
{
    UseOffscreenPlatform();
    TestArguments arguments;
    auto app = std::make_unique<PZQApplication>(arguments.argc, arguments.argv);
    const QCursor rotate = viewCursor(1, false);
    EXPECT_EQ(rotate.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(rotate.hotSpot(), QPoint(16, 16));
    EXPECT_EQ(viewCursor(4, false).hotSpot(), QPoint(9, 9));
    EXPECT_EQ(viewCursor(7, false).hotSpot(), QPoint(10, 10));
    EXPECT_EQ(viewCursor(0, true).pixmap().toImage(), PZQMakeCursor(PZQCursorWalk).pixmap().toImage());
}

} // namespace
