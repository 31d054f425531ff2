// The start page while no file is open: the edition's start logo, an SVG kept in proportion to
// the page width or a PNG at its natural size, and a drop target for PZF and PZFx files.
#pragma once

#include <QGraphicsView>
#include <QString>

class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsSvgItem;

class LVLogoView : public QGraphicsView
{
public:
    LVLogoView(const QString& imageFileName, QWidget* parent);
    ~LVLogoView() override;

    // The same name again does nothing; names ending in neither ".svg" nor ".png" show nothing.
    void setLogo(const QString& fileName);
    void scaleToWidth(int width);
    const QString& imageFileName() const { return m_imageFileName; }
    QGraphicsSvgItem* svgItem() const { return m_svgItem; }
    QGraphicsPixmapItem* pixmapItem() const { return m_pixmapItem; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QGraphicsScene* m_scene;
    QGraphicsSvgItem* m_svgItem = nullptr;
    QGraphicsPixmapItem* m_pixmapItem = nullptr;
    QString m_imageFileName;
};
