#include "viewer/platform/PZQMainWindow.h"

#include "viewer/platform/PZQStringConvert.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
constexpr int kAbsent = INT_MAX;

QString Key(const PZString& prefix, const char* name)
{
    return PZQStringConvert::toQString(prefix) + QLatin1String(name);
}

// The area the rectangle (x, y, width, height) shares with the screens attached now, in 64 bits:
// stored values reach the largest int, so neither an edge nor an area may be taken in int.
int64_t AreaOnScreens(int64_t x, int64_t y, int64_t width, int64_t height)
{
    int64_t area = 0;
    for (const QScreen* screen : QGuiApplication::screens())
    {
        const QRect desk = screen->geometry();
        const int64_t left = std::max<int64_t>(x, desk.x());
        const int64_t top = std::max<int64_t>(y, desk.y());
        const int64_t right = std::min<int64_t>(x + width, int64_t(desk.x()) + desk.width());
        const int64_t bottom = std::min<int64_t>(y + height, int64_t(desk.y()) + desk.height());
        if (right > left && bottom > top)
            area += (right - left) * (bottom - top);
    }
    return area;
}
} // namespace

void PZQMainWindow::WriteWindowGeometry(const PZString& keyPrefix)
{
    QSettings settings;
    const bool maximized = isMaximized();
    settings.setValue(Key(keyPrefix, "MainWindowMaximized"), maximized);
    if (maximized)
        return;
    settings.setValue(Key(keyPrefix, "MainWindowX"), x());
    settings.setValue(Key(keyPrefix, "MainWindowY"), y());
    settings.setValue(Key(keyPrefix, "MainWindowWidth"), geometry().width());
    settings.setValue(Key(keyPrefix, "MainWindowHeight"), geometry().height());
}

void PZQMainWindow::ReadWindowGeometry(const PZString& keyPrefix, bool restoreMaximized)
{
    QSettings settings;
    const int x = settings.value(Key(keyPrefix, "MainWindowX"), kAbsent).toInt();
    const int y = settings.value(Key(keyPrefix, "MainWindowY"), kAbsent).toInt();
    const int width = settings.value(Key(keyPrefix, "MainWindowWidth"), kAbsent).toInt();
    const int height = settings.value(Key(keyPrefix, "MainWindowHeight"), kAbsent).toInt();
    const int values[] = {x, y, width, height};
    const bool usable = std::none_of(std::begin(values), std::end(values), [](int v) { return v < 0 || v == kAbsent; });
    if (usable)
    {
        resize(width, height);
        // Moved only when more than a twentieth of the stored rectangle is on a screen.
        if (AreaOnScreens(x, y, width, height) > int64_t(width) * height / 20)
            move(x, y);
    }
    if (settings.value(Key(keyPrefix, "MainWindowMaximized"), false).toBool() && restoreMaximized)
        showMaximized();
}
