// The main window's placement between the persistent settings and the window: the show codes 1
// (normal), 2 (minimised) and 3 (maximised) against the toolkit's window states, and the normal
// geometry relative to the primary screen's work area (QScreen::availableGeometry).
//
// A stored placement comes from a file that may have been edited: it is used only when all five
// values are 0 or more, the rectangle is not empty, fits on at least one screen and has a pixel
// on some screen; otherwise the window keeps its default position and size.
#pragma once

#include <Qt>

class PersistentSettings;
class QWidget;

// 2 for a minimised, 3 for a maximised (or full-screen) window, else 1.
int ShowCodeOfWindowState(Qt::WindowStates states);
// Any code but 2 and 3 is a normal window.
Qt::WindowStates WindowStateOfShowCode(int showCode);

// Stores the window's show code and normal geometry into the settings (not yet written).
void StoreWindowPlacement(PersistentSettings& settings, const QWidget& window);
// Places the window from the settings (reading the "Layout" values when none are stored yet):
// geometry, then window state. False, the window untouched, when the placement is disabled or
// unusable.
bool RestoreWindowPlacement(PersistentSettings& settings, QWidget& window);
