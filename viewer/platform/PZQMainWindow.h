// The base of the viewer's main window: saves and restores the window's position, size and
// maximised state in the toolkit's settings store under a key prefix the caller gives. A stored
// position is used only when enough of the stored rectangle lies on the screens attached now.
#pragma once

#include "API/core/PZOString.h"

#include <QMainWindow>

class PZQMainWindow : public QMainWindow
{
public:
    using QMainWindow::QMainWindow;

    // The maximised flag; position and size only when the window is not maximised, so the next
    // start restores the last normal geometry before maximising.
    void WriteWindowGeometry(const PZString& keyPrefix);
    // Missing, negative or out-of-range values leave the window where the toolkit puts it; the
    // size is kept even when the position is refused.
    void ReadWindowGeometry(const PZString& keyPrefix, bool restoreMaximized);
};
