#include "postprocessor/dialogs/PZListingTextView.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstring>

PZListingTextView::PZListingTextView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PZListingTextView::SetText(const QByteArray& text)
{
    m_text = text;
    m_lineStarts.clear();
    m_longestLine = 0;
    const char* data = m_text.constData();
    const int size = int(m_text.size());
    int start = 0;
    while (start < size)
    {
        const void* end = std::memchr(data + start, '\n', size_t(size - start));
        const int stop = end ? int(static_cast<const char*>(end) - data) : size;
        m_lineStarts.push_back(start);
        m_longestLine = std::max(m_longestLine, stop - start);
        start = stop + 1;
    }
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
}

QString PZListingTextView::GetLine(int line) const
{
    if (line < 0 || line >= GetLineCount())
        return QString();
    const int start = m_lineStarts[size_t(line)];
    int stop = line + 1 < GetLineCount() ? m_lineStarts[size_t(line) + 1] - 1 : int(m_text.size());
    if (stop > start && m_text[stop - 1] == '\n')
        --stop;
    if (stop > start && m_text[stop - 1] == '\r')
        --stop;
    return QString::fromUtf8(m_text.constData() + start, stop - start);
}

int PZListingTextView::GetFirstVisibleLine() const { return verticalScrollBar()->value(); }

void PZListingTextView::UpdateScrollBars()
{
    const QFontMetrics metrics(font());
    const int lineHeight = std::max(1, metrics.lineSpacing());
    const int visibleLines = std::max(1, viewport()->height() / lineHeight);
    verticalScrollBar()->setRange(0, std::max(0, GetLineCount() - visibleLines));
    verticalScrollBar()->setPageStep(visibleLines);
    const int textWidth = m_longestLine * metrics.horizontalAdvance(QLatin1Char('0')) + 8;
    horizontalScrollBar()->setRange(0, std::max(0, textWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void PZListingTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void PZListingTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    const QFontMetrics metrics(font());
    const int lineHeight = std::max(1, metrics.lineSpacing());
    const int first = verticalScrollBar()->value() + event->rect().top() / lineHeight;
    const int last = std::min(GetLineCount() - 1, verticalScrollBar()->value() + event->rect().bottom() / lineHeight);
    const int x = 4 - horizontalScrollBar()->value();
    for (int line = first; line <= last; ++line)
    {
        const int y = (line - verticalScrollBar()->value()) * lineHeight + metrics.ascent();
        painter.drawText(x, y, GetLine(line));
    }
}
