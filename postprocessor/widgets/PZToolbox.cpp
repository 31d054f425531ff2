#include "postprocessor/widgets/PZToolbox.h"

#include "postprocessor/shell/AnnotationItems.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace
{

struct ButtonSpec
{
    int control;
    const char* text;
    const char* tip;
    int x, y;   // dialog units
};

// In the order of the window, top left first.
constexpr ButtonSpec kButtons[] = {
    {PZToolbox::kNone, "None", "No tool: the mouse moves the model again", 0, 0},
    {PZToolbox::kThrashcan, "Thrashcan", "Delete all arrows and labels", 20, 0},
    {PZToolbox::kArrow, "Arrow", "Draw an arrow: press, drag to the tip, release", 0, 21},
    {PZToolbox::kText, "Text", "Place a label: click and type its text", 20, 21},
    {PZToolbox::kGrabber, "Grabber", "Move the arrow or label nearest the click", 0, 42},
    {PZToolbox::kEraser, "Eraser", "Delete the arrow or label nearest the click", 20, 42},
};

// Dialog units of the palette's font to pixels.
int Pixels(int units) { return units * 3 / 2; }

// The buttons' pictures, drawn here: 24 x 24, black lines on a clear ground.
QPixmap Picture(int control)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.6));
    switch (control)
    {
    case PZToolbox::kNone:   // a mouse pointer
    {
        QPainterPath pointer;
        pointer.moveTo(6, 3);
        pointer.lineTo(6, 19);
        pointer.lineTo(10, 15);
        pointer.lineTo(13, 21);
        pointer.lineTo(15, 20);
        pointer.lineTo(12, 14);
        pointer.lineTo(18, 14);
        pointer.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(pointer);
        break;
    }
    case PZToolbox::kThrashcan:   // a bin with its lid
        p.drawLine(5, 6, 19, 6);
        p.drawLine(10, 6, 10, 4);
        p.drawLine(10, 4, 14, 4);
        p.drawLine(14, 4, 14, 6);
        p.drawRect(7, 8, 10, 13);
        p.drawLine(10, 10, 10, 19);
        p.drawLine(14, 10, 14, 19);
        break;
    case PZToolbox::kArrow:
        p.drawLine(4, 20, 19, 5);
        p.drawLine(19, 5, 12, 6);
        p.drawLine(19, 5, 18, 12);
        break;
    case PZToolbox::kText:   // a capital T with serifs
        p.drawLine(6, 5, 18, 5);
        p.drawLine(12, 5, 12, 20);
        p.drawLine(9, 20, 15, 20);
        p.drawLine(6, 5, 6, 8);
        p.drawLine(18, 5, 18, 8);
        break;
    case PZToolbox::kGrabber:   // arrows in four directions
        p.drawLine(12, 3, 12, 21);
        p.drawLine(3, 12, 21, 12);
        for (const QPoint& tip : {QPoint(12, 3), QPoint(12, 21), QPoint(3, 12), QPoint(21, 12)})
        {
            const QPoint side = tip.x() == 12 ? QPoint(3, 0) : QPoint(0, 3);
            const QPoint back = QPoint(12, 12) - tip;
            const QPoint base = tip + back / 3;
            p.drawLine(tip, base + side);
            p.drawLine(tip, base - side);
        }
        break;
    case PZToolbox::kEraser:   // a tilted block, its tip dark
    {
        const QPointF block[4] = {{4, 16}, {13, 7}, {20, 14}, {11, 23}};
        p.setBrush(Qt::white);
        p.drawPolygon(block, 4);
        const QPointF tip[4] = {{4, 16}, {8.5, 11.5}, {15.5, 18.5}, {11, 23}};
        p.setBrush(Qt::black);
        p.drawPolygon(tip, 4);
        break;
    }
    default:
        break;
    }
    return pixmap;
}

int ToolOf(int control)
{
    switch (control)
    {
    case PZToolbox::kArrow:
        return PZ_TOOL_ARROW;
    case PZToolbox::kText:
        return PZ_TOOL_TEXT;
    case PZToolbox::kGrabber:
        return PZ_TOOL_GRABBER;
    case PZToolbox::kEraser:
        return PZ_TOOL_ERASER;
    default:
        return PZ_TOOL_NONE;
    }
}

} // namespace

PZToolbox::PZToolbox(PZAnnotationHost& host, QWidget* ownerWindow)
    : QDialog(ownerWindow, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_host(host)
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(QStringLiteral("Draw"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    for (size_t i = 0; i < std::size(kButtons); ++i)
    {
        const ButtonSpec& spec = kButtons[i];
        auto* button = new QToolButton(this);
        button->setObjectName(QString::number(spec.control));
        button->setText(QString::fromLatin1(spec.text));
        button->setToolTip(QString::fromLatin1(spec.tip));
        button->setIcon(QIcon(Picture(spec.control)));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setCheckable(true);
        button->setGeometry(Pixels(spec.x), Pixels(spec.y), Pixels(20), Pixels(20));
        const int control = spec.control;
        // The handlers set the pushed states themselves.
        connect(button, &QToolButton::clicked, this, [this, button, control](bool checked) {
            button->setChecked(!checked);
            OnButton(control);
        });
        m_buttons[i] = button;
    }
    setFixedSize(Pixels(40), Pixels(62));
    show();
}

QToolButton* PZToolbox::GetButton(int control) const
{
    for (size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i].control == control)
            return m_buttons[i];
    return nullptr;
}

void PZToolbox::ReleaseAllBut(int control)
{
    for (QToolButton* button : m_buttons)
        if (button->objectName().toInt() != control)
            button->setChecked(false);
}

void PZToolbox::OnButton(int control)
{
    switch (control)
    {
    case kNone:
        m_tool = PZ_TOOL_NONE;
        m_active = false;
        ReleaseAllBut(0);
        m_host.GetAnnotationItems().highlightedItem = -1;
        m_host.InvalidateView();
        break;
    case kThrashcan:
        // The palette stays active: clicks do nothing until a tool or "None" is chosen.
        m_host.DeleteAllAnnotationItems();
        m_tool = PZ_TOOL_NONE;
        ReleaseAllBut(0);
        break;
    default:
    {
        QToolButton* button = GetButton(control);
        m_tool = ToolOf(control);
        m_active = true;
        button->setChecked(!button->isChecked());
        ReleaseAllBut(control);
        // Moving and erasing highlight the nearest item, so they keep the picture as it is.
        if (control == kArrow || control == kText)
        {
            m_host.GetAnnotationItems().highlightedItem = -1;
            m_host.InvalidateView();
        }
        break;
    }
    }
}

void PZToolbox::closeEvent(QCloseEvent* event)
{
    m_host.GetAnnotationItems().highlightedItem = -1;
    m_host.InvalidateView();
    m_host.ForgetToolbox();
    // Accepted here: the dialog's own close handling would reject, which closes again.
    event->accept();
}
