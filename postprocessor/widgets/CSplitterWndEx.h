// The main window's viewport splitter: up to 2 x 2 panes (the viewport views) in one widget,
// with one row split shared by both columns and one column split shared by both rows, so the
// four viewports always line up. A row or a column can be hidden and shown again at its old
// place and size without destroying a view, the view shown in a pane can be exchanged with
// another, the splits follow the widget's size in proportion, and the active pane is marked by
// a green frame painted in the borders around it (not when only one pane shows).
//
// Panes carry the pane IDs of the grid, first pane ID + 16 x row + column, counted over the rows
// and columns shown; a hidden pane keeps existing with an ID outside the grid (row 2 for a hidden
// row, column 2 for a hidden column). Each pane sits inside a border of kBorder pixels; the two
// bars between the panes (kBarWidth pixels) are dragged with the mouse.
//
// Cost: four panes; a layout pass places at most four widgets.
#pragma once

#include <QWidget>

class CSplitterWndEx : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFirstPaneId = 59648;
    static constexpr int kBorder = 2;
    static constexpr int kBarWidth = 3;

    explicit CSplitterWndEx(QWidget* parent = nullptr);

    // Puts a widget into the pane at (row, column) of the full 2 x 2 grid (before anything is
    // hidden); the splitter becomes its parent. The first pane set becomes the active one.
    void SetPane(int row, int column, QWidget* pane);

    int GetRowCount() const { return m_hiddenRow < 0 ? 2 : 1; }
    int GetColumnCount() const { return m_hiddenColumn < 0 ? 2 : 1; }
    int GetHiddenRow() const { return m_hiddenRow; }
    int GetHiddenColumn() const { return m_hiddenColumn; }

    // The pane shown at (row, column) of the visible grid; null outside.
    QWidget* GetPane(int row, int column) const;
    // The pane's ID; -1 for a widget that is no pane.
    int GetPaneId(const QWidget* pane) const;
    // The pane with that ID, shown or hidden; null when none has it.
    QWidget* GetPaneWithId(int id) const;

    // Only one row and one column can be hidden at a time; Show expects one to be hidden.
    void HideRow(int row);
    void ShowRow();
    void HideColumn(int column);
    void ShowColumn();
    // Puts an existing widget into the visible pane (row, column); the widget shown there before
    // takes the other one's place (hidden) or, when the widget was no pane, is hidden and left
    // out. False when the pane already shows it or the place is outside.
    bool SwitchView(int row, int column, QWidget* view);
    // Rows and columns split at half the size.
    void ResetToHalves();
    // Records the splits as ratios of the size, so that a dragged split survives size changes.
    void StoreSplitRatios();
    // Repaints the frame when the active pane changed since the last call.
    void RedrawIfActivePaneChanged();

    void SetActivePane(int row, int column);
    void SetActivePane(QWidget* pane);
    // The active pane and its place in the visible grid (when asked).
    QWidget* GetActivePane(int* row = nullptr, int* column = nullptr) const;

    // Current height of a visible row and width of a visible column, borders included.
    int GetRowHeight(int row) const;
    int GetColumnWidth(int column) const;
    // The wanted height of visible row 0 and width of visible column 0; laid out at once.
    void SetRowHeight(int height);
    void SetColumnWidth(int width);
    float GetRowRatio() const { return m_rowRatio; }
    float GetColumnRatio() const { return m_columnRatio; }

    void RecalcLayout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sizes along one direction: the ideal size of each of the two grid tracks and what the
    // last layout gave them (0 for a hidden track).
    struct Tracks
    {
        int ideal[2] = {0, 0};
        int current[2] = {0, 0};
    };
    // The grid index of a visible index; -1 outside.
    int GridRow(int row) const;
    int GridColumn(int column) const;
    bool FindInGrid(const QWidget* pane, int& gridRow, int& gridColumn) const;
    // The visible place of a grid cell; false when its row or column is hidden.
    bool VisiblePlace(int gridRow, int gridColumn, int& row, int& column) const;
    void LayoutTracks(Tracks& tracks, int hidden, int total) const;
    // The rectangle of a visible cell, its border included.
    QRect CellRect(int row, int column) const;
    void UpdateVisibility();
    // Which bars lie under a point: bit 0 the row bar, bit 1 the column bar.
    int BarsAt(const QPoint& point) const;
    static float Ratio(int part, int whole);

    QWidget* m_grid[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    int m_hiddenRow = -1;
    int m_hiddenColumn = -1;
    QWidget* m_active = nullptr;
    QWidget* m_lastActive = nullptr;
    float m_rowRatio = 0.5f;
    float m_columnRatio = 0.5f;
    bool m_inResize = false;
    Tracks m_rows;
    Tracks m_columns;
    int m_dragging = 0;   // the bars being dragged
    QPoint m_dragOffset;  // from the bar's start to the mouse
};
