// The viewer's view widget: the widget of one viewport. Over the platform's view widget it makes
// its view an LVView, puts cases into it (assigned or superimposed; by call, by a drop from the
// case tree or from the context menu), offers the context menu, runs the mouse actions the
// navigation profile or the main window choose (navigation, zoom box, rotation point, selection,
// distance points, looking at a surface, hiding parts) with their cursors, and paints a plain
// area while it has no view or is too small for a picture. GUI thread only.
#pragma once

#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/platform/PZQAPIViewWidget.h"

#include "API/display/PZOAnnotation.h"

#include <QColor>

class LVView;
class PZFrameSet;
class PZPickItem;
class PZRGBImage;

class LVAPIViewWidget : public PZQAPIViewWidget
{
    Q_OBJECT

public:
    // The 3D picture is drawn only while the widget is wider and higher than this.
    static constexpr int kMinimumPictureSize = 100;

    explicit LVAPIViewWidget(bool createContext, QWidget* parent = nullptr);
    ~LVAPIViewWidget() override;

    bool CreateView(int viewID) override;
    bool SetView(PZView* view) override;
    LVView* view() const;

    // Shows the case in the view, or superimposes it; tips and boxes tell why not.
    void assignCase(int caseID, int databaseID, bool superimpose);
    void removeSuperimposedCase(int caseID);
    // The view's picture at its viewport size, rendered again off screen; false without a view,
    // without an image or when the picture cannot be made.
    bool grabViewImage(PZRGBImage* image);
    // The context menu at a widget position; the actions chosen in it, (15, 15, 15) for none.
    LVUIMouseActions showContextMenu(const QPoint& position);

    void setMouseActions(const LVUIMouseActions& actions);
    const LVUIMouseActions& mouseActions() const { return m_mouseActions; }
    void applyInputHint();
    void startMouseAction(int code);
    static int selectionItemType(const LVUIMouseActions& actions);
    bool reapplyInputHint() const { return m_reapplyInputHint; }

    bool syncNavigation() const { return m_syncNavigation; }
    void setSyncNavigation(bool on) { m_syncNavigation = on; }
    bool dragHover() const { return m_dragHover; }
    const PZAnnotationAnchor& measureStart() const { return m_measureStart; }
    const PZAnnotationAnchor& measureEnd() const { return m_measureEnd; }

    static QColor backgroundColor() { return QColor(128, 128, 128); }
    static QColor dropBackgroundColor() { return QColor(128, 128, 160); }

signals:
    void signalSpecialMouseActionFinished(LVUIMouseActionType action, int viewID);
    void signalPainted();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QPaintEngine* paintEngine() const override;

private:
    struct Hit;
    bool pictureDrawn() const;
    // Steps of assigning a case.
    bool ensureCaseView();
    bool takesCase(int caseID, bool superimpose);
    void fitViewToCase(LVView& own);
    void restartAnimation(LVView& own, bool running);
    // The nearest pick hit at a device position over the current and superimposed cases.
    bool nearestHit(int x, int y, Hit& hit);
    void finishSpecialAction(int code);
    bool zoomBox();
    bool setRotationPointAt(int x, int y);
    void selectAt(int code, int x, int y);
    bool distancePointAt(int code, int x, int y);
    bool lookAtSurface(int x, int y);
    bool hidePartAt(int x, int y);
    void roll(const QPoint& from, const QPoint& to);
    void copyCameraToLinkedViews();
    void redrawViewsSharingCases();

    bool m_syncNavigation = false;
    bool m_dragHover = false;
    LVUIMouseActions m_mouseActions{16, 16, 16};
    bool m_reapplyInputHint = true;
    PZAnnotationAnchor m_measureStart;
    PZAnnotationAnchor m_measureEnd;
    int m_lastMouseX = 0;
    int m_lastMouseY = 0;
};
