// The viewer's one application object: the library instance of its base, and the way every other
// part of the viewer reaches the main window and the view the user works in. For now it knows
// only that much; both answers stay null until a main window is handed over.
#pragma once

#include "platform/PZQApplication.h"

class LVMainWindow;
class LVView;

class LVApplication : public PZQApplication
{
    Q_OBJECT

public:
    LVApplication(int& argc, char** argv);
    ~LVApplication() override;

    // The running application object, or null when it is of another type (or there is none).
    static LVApplication* instance();

    LVMainWindow* mainWindow() const { return m_mainWindow; }
    // The view of the main window's active view widget; null without a main window.
    LVView* activeView() const;

private:
    LVMainWindow* m_mainWindow = nullptr;   // not owned
};
