// What the application object asks of the main window. The window belongs to the layers above the
// application (the viewer's views), so the application knows it only through this interface,
// which the main window implements; none of it is needed before a window is handed over.
#pragma once

#include <vector>

class PZProgress;
class PZQAPIViewWidget;
class PZView;
class QWidget;

class LVMainWindowServices
{
public:
    virtual ~LVMainWindowServices() = default;

    // The window itself: parent of the application's boxes, and the library's timer window.
    virtual QWidget* windowWidget() = 0;
    // The views of the viewports' view widgets in widget order (widgets without a view left out).
    virtual std::vector<PZView*> viewportViews() = 0;
    virtual PZQAPIViewWidget* activeViewWidget() = 0;
    virtual PZView* activeView() = 0;
    // True when navigating one view moves every view.
    virtual bool syncNavigation() const = 0;
    // Title, icons, logo and feature flags from the current hints.
    virtual void applyBranding() = 0;

    // The status bar's progress display: null without a status bar.
    virtual PZProgress* statusProgress() = 0;
    virtual void startStatusProgress() = 0;
    virtual void stopStatusProgress() = 0;
};
