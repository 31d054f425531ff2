#include "postprocessor/widgets/WindowPlacement.h"

#include "postprocessor/commands/PersistentSettings.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kShowNormal = 1;
constexpr int kShowMinimised = 2;
constexpr int kShowMaximised = 3;
// The room left for a window's corner at the right and bottom screen edges (an icon's size).
constexpr int kIconSize = 32;

QRect WorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Fits on at least one screen and has a pixel on one.
bool IsOnSomeScreen(const QRect& rect)
{
    bool fits = false, visible = false;
    for (const QScreen* screen : QGuiApplication::screens())
    {
        const QRect area = screen->geometry();
        fits = fits || (rect.width() <= area.width() && rect.height() <= area.height());
        visible = visible || area.intersects(rect);
    }
    return fits && visible;
}

}  // namespace

int ShowCodeOfWindowState(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return kShowMinimised;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return kShowMaximised;
    return kShowNormal;
}

Qt::WindowStates WindowStateOfShowCode(int showCode)
{
    if (showCode == kShowMinimised)
        return Qt::WindowMinimized;
    if (showCode == kShowMaximised)
        return Qt::WindowMaximized;
    return Qt::WindowNoState;
}

void StoreWindowPlacement(PersistentSettings& settings, const QWidget& window)
{
    QRect normal = window.normalGeometry();
    if (!normal.isValid())
        normal = window.geometry();
    const QPoint origin = WorkArea().topLeft();
    const int left = normal.x() - origin.x();
    const int top = normal.y() - origin.y();
    settings.SetWindowPlacement(ShowCodeOfWindowState(window.windowState()), top, left, top + normal.height(),
                                left + normal.width());
}

bool RestoreWindowPlacement(PersistentSettings& settings, QWidget& window)
{
    int showState = 0, top = 0, left = 0, bottom = 0, right = 0;
    settings.GetWindowPlacement(showState, top, left, bottom, right);
    if (showState < 0 || top < 0 || left < 0 || bottom < 0 || right < 0 || right <= left || bottom <= top)
        return false;
    const QRect area = WorkArea();
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return false;
    // The differences fit an int: both ends are non-negative ints.
    const int width = right - left, height = bottom - top;
    const QSize screen = primary->geometry().size();
    const long long x = std::min<long long>(static_cast<long long>(left) + area.x(), screen.width() - kIconSize);
    const long long y = std::min<long long>(static_cast<long long>(top) + area.y(), screen.height() - kIconSize);
    const QRect rect(int(x), int(y), width, height);
    if (!IsOnSomeScreen(rect))
        return false;
    window.setGeometry(rect);
    window.setWindowState(WindowStateOfShowCode(showState));
    return true;
}
