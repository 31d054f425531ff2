#include "app/ToolBarPictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <cstring>

namespace
{

constexpr int kSide = 24;

struct Label
{
    int id;
    const char* text;
};

// Short labels; the tool tip keeps the command's whole text.
const Label kLabels[] = {
    {57601, "Opn"}, {32966, "Plt"}, {57607, "Prt"}, {33198, "Cpy"}, {32993, "Srf"}, {32942, "Out"},
    {32950, "Msh"}, {32972, "Shr"}, {32951, "Def"}, {33233, "Bm"},  {32943, "Per"}, {32893, "Zm"},
    {33130, "Z+"},  {33131, "Z-"},  {32924, "Frm"}, {33173, "-X"},  {33172, "+X"},  {33175, "-Y"},
    {33177, "+Z"},  {33181, "Iso"}, {33169, "Eye"}, {33170, "Sto"}, {33061, "Res"}, {32953, "Cnt"},
    {32912, "Val"}, {32914, "Vec"}, {33207, "B/W"}, {32864, "Scn"}, {32863, "Cmb"}, {32884, "Set"},
    {32885, "Cmp"}, {32887, "Bth"}, {32960, "Cmd"}, {32771, "DB"},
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

void DrawLabel(QPainter& painter, const char* text)
{
    painter.setPen(QColor(120, 120, 140));
    painter.setBrush(QColor(235, 238, 245));
    painter.drawRoundedRect(QRectF(0.5, 3.5, kSide - 1, kSide - 7), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(std::strlen(text) > 2 ? 9 : 11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(20, 30, 90));
    painter.drawText(QRect(0, 0, kSide, kSide), Qt::AlignCenter, QString::fromLatin1(text));
}

} // namespace

QIcon ToolBarPicture(int commandId)
{
    const Symbol* symbol = nullptr;
    for (const Symbol& s : kSymbols)
        if (s.id == commandId)
            symbol = &s;
    const Label* label = nullptr;
    for (const Label& l : kLabels)
        if (l.id == commandId)
            label = &l;
    if (!symbol && !label)
        return QIcon();
    QPixmap picture(kSide, kSide);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (symbol)
        DrawSymbol(painter, symbol->shape);
    else
        DrawLabel(painter, label->text);
    painter.end();
    return QIcon(picture);
}
