// The viewer's top-level window. For now the least of it: the status bar with the progress
// display, the services the application object asks of its window, the tip shown at the window,
// and the slots other parts already call, which do nothing yet; there are no views, so there is
// no active view and no synchronised navigation.
#pragma once

#include "app/LVMainWindowServices.h"
#include "platform/PZQMainWindow.h"

#include <array>

class LVStatusBar;

class LVMainWindow : public PZQMainWindow, public LVMainWindowServices
{
    Q_OBJECT

public:
    explicit LVMainWindow(bool softwareOpenGL = false, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    LVStatusBar* progressStatusBar() const { return m_progressStatusBar; }

    // The three mouse actions of the current selection kind (the last two none).
    std::array<int, 3> selectionMouseActions() const;
    void syncSelectionSubMenu(int code);
    void openFileLater(const PZString& path);

    // ---- what the application asks ----
    QWidget* windowWidget() override { return this; }
    std::vector<PZView*> viewportViews() override { return {}; }
    PZQAPIViewWidget* activeViewWidget() override { return nullptr; }
    PZView* activeView() override { return nullptr; }
    bool syncNavigation() const override { return false; }
    void applyBranding() override;
    PZProgress* statusProgress() override;
    void startStatusProgress() override;
    void stopStatusProgress() override;

public slots:
    // The message as a tool tip at the window's top-left corner.
    void slotShowTip(const QString& message);
    void slotViewMenu_R();
    void slotAnimationMenu_R();

private:
    LVStatusBar* m_progressStatusBar = nullptr;
    bool m_softwareOpenGL = false;
};
