#include "postprocessor/widgets/DatabaseImages.h"

#include "postprocessor/shell/DatabaseWindowContent.h"

#include <QPainter>
#include <QPainterPath>

namespace
{

void Cube(QPainter& p, int x, int y, int size, const QColor& colour)
{
    p.setPen(Qt::black);
    p.setBrush(colour);
    p.drawRect(x, y + 3, size, size);
    QPolygon top;
    top << QPoint(x, y + 3) << QPoint(x + 3, y) << QPoint(x + size + 3, y) << QPoint(x + size, y + 3);
    p.setBrush(colour.lighter(140));
    p.drawPolygon(top);
    QPolygon side;
    side << QPoint(x + size, y + 3) << QPoint(x + size + 3, y) << QPoint(x + size + 3, y + size)
         << QPoint(x + size, y + size + 3);
    p.setBrush(colour.darker(140));
    p.drawPolygon(side);
}

void Square(QPainter& p)
{
    p.setPen(QPen(Qt::darkBlue, 1));
    p.setBrush(QColor(200, 220, 255));
    p.drawRect(2, 2, 11, 11);
}

void Dot(QPainter& p, int x, int y, const QColor& colour = Qt::red)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(x - 1, y - 1, 3, 3);
}

void Draw(QPainter& p, int index)
{
    switch (index)
    {
    case kImageHierarchy:
        p.setPen(Qt::black);
        p.drawLine(4, 6, 4, 12);
        p.drawLine(4, 12, 8, 12);
        p.drawLine(4, 9, 8, 9);
        p.setBrush(QColor(255, 220, 80));
        p.drawRect(1, 1, 6, 5);
        p.setBrush(QColor(120, 200, 120));
        p.drawRect(8, 7, 6, 4);
        p.drawRect(8, 11, 6, 4);
        break;
    case kImagePadlock:
        p.setPen(QPen(Qt::darkGray, 2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(4, 1, 8, 10, 0, 180 * 16);
        p.setPen(Qt::black);
        p.setBrush(QColor(220, 170, 30));
        p.drawRect(3, 7, 10, 8);
        break;
    case kImageKey:
        p.setPen(QPen(QColor(180, 140, 20), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(1, 4, 6, 6);
        p.drawLine(7, 7, 15, 7);
        p.drawLine(12, 7, 12, 11);
        p.drawLine(14, 7, 14, 10);
        break;
    case kImageModel:
        Cube(p, 2, 2, 9, Qt::magenta);
        break;
    case kImageNodeLink:
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(3, 12, 12, 3);
        Dot(p, 3, 12, Qt::blue);
        Dot(p, 12, 3, Qt::blue);
        break;
    case kImageCreatedSet:
        Cube(p, 1, 5, 6, Qt::magenta);
        Cube(p, 7, 1, 6, Qt::cyan);
        break;
    case kImageReadSet:
        Cube(p, 2, 2, 9, Qt::cyan);
        break;
    case kImageResult:
    {
        // A small colour scale: the fringe colours from blue to red.
        const QColor colours[] = {Qt::blue, Qt::cyan, Qt::green, Qt::yellow, Qt::red};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 5; ++i)
        {
            p.setBrush(colours[i]);
            p.drawRect(2, 13 - 3 * i, 12, 3);
        }
        break;
    }
    case kImageCheckMark:
    {
        p.setPen(QPen(Qt::red, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(2, 8);
        tick.lineTo(6, 13);
        tick.lineTo(14, 2);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
        break;
    }
    case kImageNodalRoot:
        Square(p);
        for (const QPoint& corner : {QPoint(2, 2), QPoint(13, 2), QPoint(2, 13), QPoint(13, 13)})
            Dot(p, corner.x(), corner.y());
        break;
    case kImageElementRoot:
        Square(p);
        for (const QPoint& corner : {QPoint(4, 4), QPoint(11, 4), QPoint(4, 11), QPoint(11, 11)})
            Dot(p, corner.x(), corner.y());
        break;
    case kImageResultPointRoot:
        Square(p);
        for (const QPoint& point : {QPoint(6, 6), QPoint(10, 6), QPoint(6, 10), QPoint(10, 10)})
            Dot(p, point.x(), point.y());
        break;
    case kImageSurfaceResultPointRoot:
        Square(p);
        for (const QPoint& point : {QPoint(5, 2), QPoint(10, 2), QPoint(5, 13), QPoint(10, 13)})
            Dot(p, point.x(), point.y());
        break;
    case kImageElementAverageRoot:
        Square(p);
        p.setPen(QPen(Qt::darkBlue, 1));
        p.drawLine(2, 2, 13, 13);
        p.drawLine(13, 2, 2, 13);
        Dot(p, 8, 8);
        break;
    default:
        break;
    }
}

} // namespace

QPixmap DatabaseImage(int index)
{
    if (index < 0 || index >= kImageCount)
        return QPixmap();
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, index == kImageCheckMark);
    Draw(painter, index);
    return picture;
}

QIcon DatabaseIcon(int index)
{
    const QPixmap picture = DatabaseImage(index);
    if (picture.isNull())
        return QIcon();
    QIcon icon;
    icon.addPixmap(picture, QIcon::Normal);
    icon.addPixmap(picture, QIcon::Selected);
    return icon;
}
