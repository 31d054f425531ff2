// The frame that arranges one to four view widgets in nested splitters by a layout code 1 to 9,
// gives each widget a view of the view manager and marks the active view with a coloured border
// (a PZQVPWidgetContainer around each widget; a single view has none).
//
// Codes: orientation 1 is horizontal (panes side by side), 2 vertical; the sub-splitters use the
// other one. Widget indices are 0 top left, 1 top right, 2 bottom left, 3 bottom right,
// compacted to 0 .. n-1:
//   1 one view; 2 0 above 1; 3 0 left of 1; 4 0 above a row 1, 2; 5 a row 0, 1 above 2;
//   6 0 left of a column 1 over 2; 7 a column 0 over 2 left of 1; 8 rows 0, 1 and 2, 3;
//   9 columns 0 over 2 and 1 over 3.
// A layout change rebuilds the splitters and frames but keeps the view widgets, each with its
// render context, for the same index of the next layout: a new OpenGL context costs the driver
// its whole set-up again (a software renderer compiles its shaders anew, which doubles the
// first picture's time). A widget of an index the new layout has not waits hidden, without a
// view, for a later layout; one that the subclass does not keep (KeepsViewWidget) is made anew.
// The views survive in the view manager and are attached again.
// Cost: up to four widgets with their contexts and surfaces, whatever the layout shown.
#pragma once

#include <QFrame>

#include <vector>

class PZQAPIViewWidget;
class PZQVPWidgetContainer;
class PZViewManager;
class QHBoxLayout;
class QSplitter;

class PZQViewports : public QFrame
{
    Q_OBJECT
public:
    explicit PZQViewports(QWidget* parent = nullptr);

    int GetLayout() const { return m_layout; }
    int GetNumViewWidgets() const;
    PZQAPIViewWidget* GetViewWidget(int index) const;
    PZQVPWidgetContainer* GetWidgetContainer(int index) const;
    QSplitter* GetMainSplitter() const { return m_splitterMain; }
    // The index of the widget that shows this view; -1 when none does.
    int GetViewWidgetIndex(int viewID) const;
    // The first widget without a view, or null.
    PZQAPIViewWidget* GetFreeViewWidget() const;
    bool GetUseFrames() const { return m_useFrames; }
    // Takes effect at the next layout.
    void SetUseFrames(bool on) { m_useFrames = on; }

    static int ComputeLayoutCode(bool split, int orientation, bool sub1, bool sub2);
    static bool DecodeLayoutCode(int code, bool* split, int* orientation, bool* sub1, bool* sub2);
    // Divides the splitter's two panes in the ratio a : b (equal halves when a equals b).
    static void SetSplitterRatio(QSplitter* splitter, int a, int b);

    virtual void SetupViewports(bool split, int orientation, bool sub1, bool sub2, PZViewManager* viewManager,
                                bool keepCurrent);
    // Code 0 is the current layout; a code outside 1 to 9 changes nothing.
    virtual void SetLayout(int code, PZViewManager* viewManager, bool keepCurrent);
    // Attaches the views to the widgets in the order of the preferred IDs (all views of the
    // manager when empty); filter IDs, when given, are moved to the front.
    virtual void AssignViews(PZViewManager* viewManager, const std::vector<int>& preferredIDs,
                             const std::vector<int>& filterIDs);
    virtual void RefreshActiveViewFrames();

public slots:
    void slotRefreshActiveViewStateFromAPI();

protected:
    virtual int CreateLayout(bool split, int orientation, bool sub1, bool sub2);
    virtual PZQAPIViewWidget* CreateViewWidget(QWidget* parent, int index);
    virtual PZQVPWidgetContainer* CreateWidgetContainer(QWidget* parent, int index);
    // Whether a widget of the previous layout serves again at its index: true while its render
    // context is usable.
    virtual bool KeepsViewWidget(const PZQAPIViewWidget& widget) const;

private:
    // Deletes the splitters and frames; the widgets go to the kept ones, hidden in the frame.
    void DeleteLayout();
    // The kept widget of this index moved under parent, or a new one.
    PZQAPIViewWidget* TakeViewWidget(QWidget* parent, int index);
    // Detaches the views of the widgets the new layout left waiting.
    void ReleaseKeptViews();
    // A widget at this index in the splitter, inside its container when frames are on.
    void AddViewWidget(QSplitter* splitter, int index);

    int m_layout = 0;
    bool m_useFrames = true;
    PZQAPIViewWidget* m_viewWidgets[4] = {};
    PZQVPWidgetContainer* m_containers[4] = {};
    // Widgets of earlier layouts waiting for their index, children of the frame, without views.
    PZQAPIViewWidget* m_keptWidgets[4] = {};
    QSplitter* m_splitterMain = nullptr;
    QSplitter* m_splitterSub1 = nullptr;
    QSplitter* m_splitterSub2 = nullptr;
    QHBoxLayout* m_boxLayout = nullptr;
};
