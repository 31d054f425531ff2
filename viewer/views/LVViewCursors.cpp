#include "viewer/views/LVViewCursors.h"

#include <array>

namespace
{

const std::array<const PZQCursorRecord*, LVViewCursorCount> kEntries = {
    &PZQCursorWalk,           // walk navigation's zoom
    &PZQCursorZoom,           // 0 zoom
    &PZQCursorRotate,         // 1 rotate
    &PZQCursorPan,            // 2 pan
    &PZQCursorSelect,         // 3 select with the main window's mode
    &PZQCursorZoomBox,        // 4 zoom box
    &PZQCursorPick,           // 5 look at the surface
    &PZQCursorCircular,       // 6 roll
    &PZQCursorRotationPoint,  // 7 rotation point
    &PZQCursorSelect,         // 8 select part
    &PZQCursorSelect,         // 9 select node
    &PZQCursorSelect,         // 10 select element
    &PZQCursorDistanceFirst,  // 11 first distance point
    &PZQCursorDistanceSecond, // 12 second distance point
    &PZQCursorArrow,          // 13 hide part
    &PZQCursorArrow,          // 14 context menu
    &PZQCursorArrow,          // 15 none
};

} // namespace

const PZQCursorRecord& viewCursorRecord(int entry)
{
    if (entry < 0 || entry >= LVViewCursorCount)
        return PZQCursorArrow;
    return *kEntries[size_t(entry)];
}

int viewCursorEntry(int action, bool walkNavigation)
{
    if (action == 0 && walkNavigation)
        return 0;
    if (action < 0 || action > 15)
        return 16;
    return action + 1;
}

QCursor viewCursor(int action, bool walkNavigation)
{
    // The decoded strip is kept for the process; toolkit cursors are not, since a pixmap must not
    // outlive the application object.
    return PZQMakeCursor(viewCursorRecord(viewCursorEntry(action, walkNavigation)));
}
