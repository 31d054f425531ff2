#include "postprocessor/widgets/CSplitterWndEx.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Drawn as the classic raised face of the bars and the sunken edge around each pane.
const QColor kFace(240, 240, 240);
const QColor kShadow(160, 160, 160);
const QColor kHighlight(255, 255, 255);
const QColor kWindowFrame(100, 100, 100);
// The frame of the active pane: an outer and an inner 3D rectangle.
const QColor kActiveOuterTopLeft(75, 180, 25);
const QColor kActiveOuterBottomRight(5, 245, 25);
const QColor kActiveInnerTopLeft(95, 145, 75);
const QColor kActiveInnerBottomRight(65, 220, 40);

constexpr int kRowBar = 1;
constexpr int kColumnBar = 2;

// One-pixel lines: top and left in one colour, bottom and right in the other.
void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    if (w <= 0 || h <= 0)
        return;
    painter.fillRect(x, y, w - 1, 1, topLeft);
    painter.fillRect(x, y, 1, h - 1, topLeft);
    painter.fillRect(x + w - 1, y, 1, h, bottomRight);
    painter.fillRect(x, y + h - 1, w, 1, bottomRight);
}

}  // namespace

CSplitterWndEx::CSplitterWndEx(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void CSplitterWndEx::SetPane(int row, int column, QWidget* pane)
{
    if (row < 0 || row > 1 || column < 0 || column > 1 || !pane)
        return;
    if (pane->parentWidget() != this)
        pane->setParent(this);
    pane->installEventFilter(this);
    m_grid[row][column] = pane;
    if (!m_active)
        m_active = pane;
    RecalcLayout();
}

int CSplitterWndEx::GridRow(int row) const
{
    if (m_hiddenRow < 0)
        return row >= 0 && row <= 1 ? row : -1;
    return row == 0 ? 1 - m_hiddenRow : -1;
}

int CSplitterWndEx::GridColumn(int column) const
{
    if (m_hiddenColumn < 0)
        return column >= 0 && column <= 1 ? column : -1;
    return column == 0 ? 1 - m_hiddenColumn : -1;
}

bool CSplitterWndEx::VisiblePlace(int gridRow, int gridColumn, int& row, int& column) const
{
    if (gridRow == m_hiddenRow || gridColumn == m_hiddenColumn)
        return false;
    row = m_hiddenRow >= 0 ? 0 : gridRow;
    column = m_hiddenColumn >= 0 ? 0 : gridColumn;
    return true;
}

bool CSplitterWndEx::FindInGrid(const QWidget* pane, int& gridRow, int& gridColumn) const
{
    for (gridRow = 0; gridRow < 2; ++gridRow)
        for (gridColumn = 0; gridColumn < 2; ++gridColumn)
            if (pane && m_grid[gridRow][gridColumn] == pane)
                return true;
    return false;
}

QWidget* CSplitterWndEx::GetPane(int row, int column) const
{
    const int gridRow = GridRow(row), gridColumn = GridColumn(column);
    return gridRow < 0 || gridColumn < 0 ? nullptr : m_grid[gridRow][gridColumn];
}

int CSplitterWndEx::GetPaneId(const QWidget* pane) const
{
    int gridRow = 0, gridColumn = 0, row = 0, column = 0;
    if (!FindInGrid(pane, gridRow, gridColumn))
        return -1;
    if (VisiblePlace(gridRow, gridColumn, row, column))
        return kFirstPaneId + 16 * row + column;
    // Outside the grid shown: row 2 for a hidden row, column 2 for a hidden column.
    if (gridRow == m_hiddenRow)
        return kFirstPaneId + 16 * 2 + gridColumn;
    return kFirstPaneId + 16 * gridRow + 2;
}

QWidget* CSplitterWndEx::GetPaneWithId(int id) const
{
    for (QWidget* const* row : m_grid)
        for (int column = 0; column < 2; ++column)
            if (row[column] && GetPaneId(row[column]) == id)
                return row[column];
    return nullptr;
}

void CSplitterWndEx::HideRow(int row)
{
    if (m_hiddenRow >= 0 || row < 0 || row > 1)
        return;
    int activeRow = -1, activeColumn = -1;
    if (GetActivePane(&activeRow, &activeColumn) && activeRow == row)
        SetActivePane(1 - row, activeColumn);
    // ShowRow brings the row back at this height.
    m_rows.ideal[row] = m_rows.current[row];
    m_hiddenRow = row;
    RecalcLayout();
}

void CSplitterWndEx::ShowRow()
{
    if (m_hiddenRow < 0)
        return;
    m_hiddenRow = -1;
    RecalcLayout();
}

void CSplitterWndEx::HideColumn(int column)
{
    if (m_hiddenColumn >= 0 || column < 0 || column > 1)
        return;
    int activeRow = -1, activeColumn = -1;
    if (GetActivePane(&activeRow, &activeColumn) && activeColumn == column)
        SetActivePane(activeRow, 1 - column);
    m_columns.ideal[column] = m_columns.current[column];
    m_hiddenColumn = column;
    RecalcLayout();
}

void CSplitterWndEx::ShowColumn()
{
    if (m_hiddenColumn < 0)
        return;
    m_hiddenColumn = -1;
    RecalcLayout();
}

bool CSplitterWndEx::SwitchView(int row, int column, QWidget* view)
{
    const int gridRow = GridRow(row), gridColumn = GridColumn(column);
    if (gridRow < 0 || gridColumn < 0 || !view || m_grid[gridRow][gridColumn] == view)
        return false;
    QWidget* old = m_grid[gridRow][gridColumn];
    int viewRow = 0, viewColumn = 0;
    const bool wasPane = FindInGrid(view, viewRow, viewColumn);
    if (wasPane)
        m_grid[viewRow][viewColumn] = old;
    else
    {
        if (view->parentWidget() != this)
            view->setParent(this);
        view->installEventFilter(this);
        if (old)
        {
            old->hide();
            old->removeEventFilter(this);
        }
    }
    m_grid[gridRow][gridColumn] = view;
    if (m_active == old && !wasPane)
        m_active = view;
    RecalcLayout();
    return true;
}

void CSplitterWndEx::ResetToHalves()
{
    m_rows.ideal[std::max(0, GridRow(0))] = std::max(0, height() / 2);
    m_columns.ideal[std::max(0, GridColumn(0))] = std::max(0, width() / 2);
    RecalcLayout();
    StoreSplitRatios();
}

float CSplitterWndEx::Ratio(int part, int whole)
{
    const float ratio = whole > 0 ? float(part) / float(whole) : 0.0f;
    return std::isnan(ratio) ? 0.0f : std::clamp(ratio, 0.0f, 1.0f);
}

void CSplitterWndEx::StoreSplitRatios()
{
    if (m_inResize || !isVisible())
        return;
    m_rowRatio = m_hiddenRow < 0 ? Ratio(m_rows.current[0], height()) : 0.5f;
    m_columnRatio = m_hiddenColumn < 0 ? Ratio(m_columns.current[0], width()) : 0.5f;
}

void CSplitterWndEx::RedrawIfActivePaneChanged()
{
    if (m_active && m_active != m_lastActive)
    {
        m_lastActive = m_active;
        repaint();
    }
}

void CSplitterWndEx::SetActivePane(int row, int column)
{
    if (QWidget* pane = GetPane(row, column))
        m_active = pane;
}

void CSplitterWndEx::SetActivePane(QWidget* pane)
{
    int gridRow = 0, gridColumn = 0;
    if (FindInGrid(pane, gridRow, gridColumn))
        m_active = pane;
}

QWidget* CSplitterWndEx::GetActivePane(int* row, int* column) const
{
    int gridRow = 0, gridColumn = 0, visibleRow = -1, visibleColumn = -1;
    if (!FindInGrid(m_active, gridRow, gridColumn) || !VisiblePlace(gridRow, gridColumn, visibleRow, visibleColumn))
        visibleRow = visibleColumn = -1;
    if (row)
        *row = visibleRow;
    if (column)
        *column = visibleColumn;
    return m_active;
}

int CSplitterWndEx::GetRowHeight(int row) const
{
    const int gridRow = GridRow(row);
    return gridRow < 0 ? 0 : m_rows.current[gridRow];
}

int CSplitterWndEx::GetColumnWidth(int column) const
{
    const int gridColumn = GridColumn(column);
    return gridColumn < 0 ? 0 : m_columns.current[gridColumn];
}

void CSplitterWndEx::SetRowHeight(int height)
{
    m_rows.ideal[std::max(0, GridRow(0))] = std::max(0, height);
    RecalcLayout();
}

void CSplitterWndEx::SetColumnWidth(int width)
{
    m_columns.ideal[std::max(0, GridColumn(0))] = std::max(0, width);
    RecalcLayout();
}

void CSplitterWndEx::LayoutTracks(Tracks& tracks, int hidden, int total) const
{
    if (hidden >= 0)
    {
        tracks.current[hidden] = 0;
        tracks.current[1 - hidden] = std::max(0, total);
        return;
    }
    const int available = std::max(0, total - kBarWidth);
    tracks.current[0] = std::clamp(tracks.ideal[0], 0, available);
    tracks.current[1] = available - tracks.current[0];
}

QRect CSplitterWndEx::CellRect(int row, int column) const
{
    const int x = column == 0 ? 0 : GetColumnWidth(0) + kBarWidth;
    const int y = row == 0 ? 0 : GetRowHeight(0) + kBarWidth;
    return QRect(x, y, GetColumnWidth(column), GetRowHeight(row));
}

void CSplitterWndEx::RecalcLayout()
{
    LayoutTracks(m_rows, m_hiddenRow, height());
    LayoutTracks(m_columns, m_hiddenColumn, width());
    for (int gridRow = 0; gridRow < 2; ++gridRow)
        for (int gridColumn = 0; gridColumn < 2; ++gridColumn)
        {
            QWidget* pane = m_grid[gridRow][gridColumn];
            int row = 0, column = 0;
            if (!pane)
                continue;
            if (!VisiblePlace(gridRow, gridColumn, row, column))
            {
                pane->hide();
                continue;
            }
            const QRect inside = CellRect(row, column).adjusted(kBorder, kBorder, -kBorder, -kBorder);
            pane->setGeometry(inside.isValid() ? inside : QRect(inside.topLeft(), QSize(0, 0)));
            pane->show();
        }
    update();
}

void CSplitterWndEx::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_inResize = true;
    if (isVisible())
    {
        if (m_hiddenRow < 0)
            m_rows.ideal[0] = int(std::trunc(double(height()) * m_rowRatio));
        else
            m_rowRatio = 0.5f;
        if (m_hiddenColumn < 0)
            m_columns.ideal[0] = int(std::trunc(double(width()) * m_columnRatio));
        else
            m_columnRatio = 0.5f;
    }
    RecalcLayout();
    m_inResize = false;
}

void CSplitterWndEx::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kFace);
    int activeRow = -1, activeColumn = -1;
    GetActivePane(&activeRow, &activeColumn);
    const bool onePane = GetRowCount() == 1 && GetColumnCount() == 1;
    for (int row = 0; row < GetRowCount(); ++row)
        for (int column = 0; column < GetColumnCount(); ++column)
        {
            QRect border = CellRect(row, column);
            if (!onePane && row == activeRow && column == activeColumn)
            {
                Draw3dRect(painter, border, kActiveOuterTopLeft, kActiveOuterBottomRight);
                border.adjust(1, 1, -1, -1);
                Draw3dRect(painter, border, kActiveInnerTopLeft, kActiveInnerBottomRight);
                continue;
            }
            Draw3dRect(painter, border, kShadow, kHighlight);
            border.adjust(1, 1, -1, -1);
            Draw3dRect(painter, border, kWindowFrame, kFace);
        }
}

int CSplitterWndEx::BarsAt(const QPoint& point) const
{
    int bars = 0;
    const int rowBar = GetRowHeight(0), columnBar = GetColumnWidth(0);
    if (GetRowCount() == 2 && point.y() >= rowBar && point.y() < rowBar + kBarWidth)
        bars |= kRowBar;
    if (GetColumnCount() == 2 && point.x() >= columnBar && point.x() < columnBar + kBarWidth)
        bars |= kColumnBar;
    return bars;
}

void CSplitterWndEx::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_dragging = event->button() == Qt::LeftButton ? BarsAt(point) : 0;
    m_dragOffset = point - QPoint(GetColumnWidth(0), GetRowHeight(0));
    if (!m_dragging)
        QWidget::mousePressEvent(event);
}

void CSplitterWndEx::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!m_dragging)
    {
        const int bars = BarsAt(point);
        if (bars == (kRowBar | kColumnBar))
            setCursor(Qt::SizeAllCursor);
        else if (bars)
            setCursor(bars == kRowBar ? Qt::SplitVCursor : Qt::SplitHCursor);
        else
            unsetCursor();
        return;
    }
    if (m_dragging & kRowBar)
        m_rows.ideal[0] = std::max(0, point.y() - m_dragOffset.y());
    if (m_dragging & kColumnBar)
        m_columns.ideal[0] = std::max(0, point.x() - m_dragOffset.x());
    RecalcLayout();
}

void CSplitterWndEx::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging)
    {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = 0;
    StoreSplitRatios();
}

bool CSplitterWndEx::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* pane = qobject_cast<QWidget*>(watched);
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
        // A viewport activated by the user carries the frame. Focus alone does not: the window
        // system hands the focus back to the window's last focused view on activation, which
        // need not be the active viewport (the main frame moves the frame to that one).
        SetActivePane(pane);
        RedrawIfActivePaneChanged();
        break;
    case QEvent::Resize:
        // As the viewports do: a pane's new size records the splits.
        StoreSplitRatios();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
