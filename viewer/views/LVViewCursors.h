#pragma once
// The view widgets' cursor table: 17 cursors from the viewer's strip, shared by every view
// widget. Entry k + 1 shows mouse-action code k; entry 0 is the walk picture, which code 0
// (zoom) shows in walk navigation.
#include "viewer/platform/PZQCursor.h"

constexpr int LVViewCursorCount = 17;

// The strip record of table entry `entry` (0 .. 16); the arrow for any other entry.
const PZQCursorRecord& viewCursorRecord(int entry);

// The table entry for action code `action` (0 .. 15); unknown codes show the arrow of code 15.
int viewCursorEntry(int action, bool walkNavigation);

// The cursor for an action, cut from the strip (decoded once per process).
QCursor viewCursor(int action, bool walkNavigation);
