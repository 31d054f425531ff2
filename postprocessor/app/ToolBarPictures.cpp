#include "postprocessor/app/ToolBarPictures.h"

#include "qtglue/PZQDesktopIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>


namespace
{

constexpr int kSide = 24;

struct Label
{
    int id;
    const char* text;
};

// The pictures of the commands: the desktop's icon theme (freedesktop names) for the common
// actions, so that they look as in the user's other programs; our own drawings (Qt resources)
// for the field's own actions and where the theme has no picture.
struct Picture
{
    int id;
    const char* theme;     // null: none
    const char* drawing;   // our own, in :/icons/; null: none
};

const Picture kPictures[] = {
    {57601, "document-open", "open"},
    {32966, "camera-photo", "plot"},
    {57607, "document-print", "print"},
    {57665, "application-exit", "exit"},
    {33198, "edit-copy", "copy"},
    {57664, "help-about", "about"},
    {32993, nullptr, "draw_style_surface"},
    {32942, nullptr, "draw_style_outlines"},
    {32950, nullptr, "draw_style_meshlines"},
    {32972, nullptr, "shrink"},
    {32951, nullptr, "deformed"},
    {33233, nullptr, "beam"},
    {32943, nullptr, "view_perspective"},
    {32893, nullptr, "zoom_box"},
    {33130, "zoom-in", "zoom_in"},
    {33131, "zoom-out", "zoom_out"},
    {32924, "zoom-fit-best", "zoom_fit"},
    {33173, nullptr, "view_from_neg_x"},
    {33172, nullptr, "view_from_pos_x"},
    {33175, nullptr, "view_from_neg_y"},
    {33177, nullptr, "view_from_pos_z"},
    {33181, nullptr, "isometric"},
    {33169, nullptr, "eye"},
    {33170, nullptr, "store_eye"},
    {33061, nullptr, "view_fringes"},
    {32953, nullptr, "contours"},
    {32912, nullptr, "values"},
    {32914, nullptr, "vectors"},
    {33207, nullptr, "black_white"},
    {32864, nullptr, "scan"},
    {32863, nullptr, "combine"},
    {32884, nullptr, "set"},
    {32885, nullptr, "set_complement"},
    {32887, nullptr, "set_both"},
    {32960, "utilities-terminal", "command"},
    {32771, nullptr, "database"},
    {33095, "media-playback-start", nullptr},
    {33127, "media-seek-backward", nullptr},
    {33096, "media-playback-stop", nullptr},
    {33125, "media-playback-pause", nullptr},
    {33123, "media-skip-forward", nullptr},
    {33126, "media-skip-backward", nullptr},
    {33097, "media-seek-forward", nullptr},
};

// The playback buttons: triangles pointing the way the animation runs, bars where it stops.
enum Shape
{
    Play,
    Backward,
    Stop,
    Pause,
    Step,
    StepBackward,
    End,
};

struct Symbol
{
    int id;
    Shape shape;
};

const Symbol kSymbols[] = {{33095, Play}, {33127, Backward}, {33096, Stop}, {33125, Pause},
                           {33123, Step}, {33126, StepBackward}, {33097, End}};

void Triangle(QPainter& painter, double left, double right)
{
    const double middle = kSide / 2.0;
    painter.drawPolygon(QPolygonF({QPointF(left, 5), QPointF(right, middle), QPointF(left, kSide - 5)}));
}

void DrawSymbol(QPainter& painter, Shape shape)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 90, 30));
    switch (shape)
    {
    case Play:
        Triangle(painter, 7, 18);
        break;
    case Backward:
        Triangle(painter, 17, 6);
        break;
    case Stop:
        painter.drawRect(QRectF(6, 6, 12, 12));
        break;
    case Pause:
        painter.drawRect(QRectF(6, 5, 4, 14));
        painter.drawRect(QRectF(14, 5, 4, 14));
        break;
    case Step:
        Triangle(painter, 5, 15);
        painter.drawRect(QRectF(16, 5, 3, 14));
        break;
    case StepBackward:
        painter.drawRect(QRectF(5, 5, 3, 14));
        Triangle(painter, 19, 9);
        break;
    case End:
        Triangle(painter, 3, 11);
        Triangle(painter, 10, 18);
        painter.drawRect(QRectF(18, 5, 3, 14));
        break;
    }
}

} // namespace

QIcon ToolBarPicture(int commandId)
{
    const Picture* picture = nullptr;
    for (const Picture& p : kPictures)
        if (p.id == commandId)
            picture = &p;
    if (!picture)
        return QIcon();
    // Ours where we drew one; the playback buttons' drawn symbols otherwise.
    QIcon own;
    if (picture->drawing)
        own = QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(picture->drawing)));
    else
        for (const Symbol& s : kSymbols)
            if (s.id == commandId)
            {
                QPixmap drawn(kSide, kSide);
                drawn.fill(Qt::transparent);
                QPainter painter(&drawn);
                painter.setRenderHint(QPainter::Antialiasing);
                DrawSymbol(painter, s.shape);
                painter.end();
                own = QIcon(drawn);
            }
    if (!picture->theme)
        return own;
    return ThemedIcon(QLatin1String(picture->theme), own);
}
