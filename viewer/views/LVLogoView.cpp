#include "viewer/views/LVLogoView.h"

#include "viewer/app/LVApplication.h"
#include "viewer/platform/PZQStringConvert.h"
#include "viewer/views/LVMainWindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QMimeData>
#include <QUrl>

namespace
{
QString firstLocalFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return {};
    return data->urls().front().toLocalFile();
}

LVMainWindow* mainWindow()
{
    LVApplication* application = LVApplication::instance();
    return application ? dynamic_cast<LVMainWindow*>(application->mainWindow()) : nullptr;
}
} // namespace

LVLogoView::LVLogoView(const QString& imageFileName, QWidget* parent)
    : QGraphicsView(parent), m_scene(new QGraphicsScene(this))
{
    setScene(m_scene);
    setLogo(imageFileName);
    setAcceptDrops(true);
}

LVLogoView::~LVLogoView()
{
    delete m_svgItem;
    delete m_pixmapItem;
}

void LVLogoView::setLogo(const QString& fileName)
{
    if (fileName == m_imageFileName)
        return;
    if (m_svgItem)
    {
        m_scene->removeItem(m_svgItem);
        delete m_svgItem;
        m_svgItem = nullptr;
    }
    else if (m_pixmapItem)
    {
        m_scene->removeItem(m_pixmapItem);
        delete m_pixmapItem;
        m_pixmapItem = nullptr;
    }
    if (fileName.endsWith(QLatin1String(".svg")))
    {
        m_svgItem = new QGraphicsSvgItem(fileName);
        m_scene->addItem(m_svgItem);
    }
    else if (fileName.endsWith(QLatin1String(".png")))
    {
        m_pixmapItem = new QGraphicsPixmapItem(QPixmap(fileName));
        m_scene->addItem(m_pixmapItem);
    }
    resetTransform();
    m_scene->setSceneRect(m_scene->itemsBoundingRect());
    scaleToWidth(width());
    m_imageFileName = fileName;
}

void LVLogoView::scaleToWidth(int width)
{
    if (!m_svgItem)
        return;
    const double logoWidth = m_svgItem->boundingRect().width();
    if (logoWidth <= 0.0)
        return;
    // The logo takes a little over half of the page width.
    const double factor = width / logoWidth / static_cast<double>(1.764f);
    resetTransform();
    scale(factor, factor);
}

void LVLogoView::resizeEvent(QResizeEvent* event)
{
    scaleToWidth(event->size().width());
    QGraphicsView::resizeEvent(event);
}

void LVLogoView::dragEnterEvent(QDragEnterEvent* event)
{
    const QString name = firstLocalFile(event->mimeData());
    if (name.endsWith(QLatin1String(".pzf"), Qt::CaseInsensitive) ||
        name.endsWith(QLatin1String(".pzfx"), Qt::CaseInsensitive))
    {
        event->acceptProposedAction();
        if (LVMainWindow* window = mainWindow())
            window->activateWindow();
    }
    else
    {
        event->ignore();
    }
}

void LVLogoView::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void LVLogoView::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    const QString name = firstLocalFile(event->mimeData());
    if (LVMainWindow* window = mainWindow())
        window->openFileLater(PZQStringConvert::toPZString(name));
}
