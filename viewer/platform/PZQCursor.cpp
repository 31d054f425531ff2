#include "viewer/platform/PZQCursor.h"

#include "viewer/platform/PZQCursorStrip.h"

#include <QGuiApplication>
#include <QPixmap>

const PZQCursorStrip PZQViewerCursorStrip = {kPZQCursorStripXPM, 32, 32, 0, 192, 192, 192};

const PZQCursorRecord PZQCursorArrow = {&PZQViewerCursorStrip, 0, 9, 9};
const PZQCursorRecord PZQCursorZoomBox = {&PZQViewerCursorStrip, 1, 9, 9};
const PZQCursorRecord PZQCursorRotate = {&PZQViewerCursorStrip, 3, -1, -1};
const PZQCursorRecord PZQCursorWalk = {&PZQViewerCursorStrip, 4, -1, -1};
const PZQCursorRecord PZQCursorZoom = {&PZQViewerCursorStrip, 5, -1, -1};
const PZQCursorRecord PZQCursorPan = {&PZQViewerCursorStrip, 6, -1, -1};
const PZQCursorRecord PZQCursorSelect = {&PZQViewerCursorStrip, 7, 10, 10};
const PZQCursorRecord PZQCursorRotationPoint = {&PZQViewerCursorStrip, 8, 10, 10};
const PZQCursorRecord PZQCursorDistanceFirst = {&PZQViewerCursorStrip, 9, 10, 10};
const PZQCursorRecord PZQCursorDistanceSecond = {&PZQViewerCursorStrip, 10, 10, 10};
const PZQCursorRecord PZQCursorPick = {&PZQViewerCursorStrip, 12, 10, 10};
const PZQCursorRecord PZQCursorCircular = {&PZQViewerCursorStrip, 13, -1, -1};

const QString PZQCaseItemMimeType = QStringLiteral("text/LVTWCaseItem");

PZQMapXPM2Image& PZQMapXPM2Image::instance()
{
    static PZQMapXPM2Image map;
    return map;
}

const QImage& PZQMapXPM2Image::Image(const PZQCursorStrip& strip)
{
    const auto found = m_images.find(strip.xpm);
    if (found != m_images.end())
        return found->second;
    QImage image(strip.xpm);
    if (image.format() != QImage::Format_Indexed8)
        image = image.convertToFormat(QImage::Format_Indexed8);
    // Every colour opaque, then the key colour fully transparent. The XPM's own "None" stays
    // transparent: made opaque it would show as black.
    QList<QRgb> colors = image.colorTable();
    for (QRgb& color : colors)
    {
        if (qAlpha(color) == 0)
            continue;
        color = qRgba(qRed(color), qGreen(color), qBlue(color), 255);
        if (qRed(color) == strip.transparentRed && qGreen(color) == strip.transparentGreen &&
            qBlue(color) == strip.transparentBlue)
            color = qRgba(qRed(color), qGreen(color), qBlue(color), 0);
    }
    image.setColorTable(colors);
    return m_images.emplace(strip.xpm, std::move(image)).first->second;
}

QCursor PZQMakeCursor(const PZQCursorRecord& record)
{
    const PZQCursorStrip& strip = *record.strip;
    const QImage& image = PZQMapXPM2Image::instance().Image(strip);
    const QImage cell = image.copy((strip.cellWidth + strip.gap) * record.cell, 0, strip.cellWidth, strip.cellHeight);
    return QCursor(QPixmap::fromImage(cell), record.hotX, record.hotY);
}

PZQWaitCursor::PZQWaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

PZQWaitCursor::~PZQWaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}
