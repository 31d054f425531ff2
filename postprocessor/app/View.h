// One viewport of the main window: a native child widget that Qt never paints; the library view
// (an HYView in the view manager) draws into it through an EGL window surface on the widget's X11
// window, or, without an X11 display (batch runs on the off-screen platform), into an EGL pbuffer
// of the pane's size by the same drawing path. The viewport's attributes live in the display
// state of the document's database manager, in the record numbered by the viewport number.
//
// Cost: one render context and one library view per viewport.
#pragma once

#include "API/core/PZOString.h"

#include <QColor>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

class Doc;
class ViewInteraction;
class HYView;
class PZRenderContextWin;
class PZYarroDatabaseManager;
class PZYarroDisplayState;
class PZYarroViewAttributes;

// Where a printed view goes on the page (device pixels): the whole page width, centred
// vertically, when the view is relatively wider than the page, else the whole page height,
// centred horizontally; the printer's pixels per inch in x and y keep the picture's proportions.
QRect FitViewOnPage(const QSize& client, const QSize& page, int dpiX, int dpiY);
// The colour of graph curve i: the eight table colours in turn; with stippled lines every curve
// takes the inverse of the background.
QColor GraphCurveColour(int index, bool stippled, const QColor& background);

class PZDrawContext;
class PZIntArray;
class PZPlot;
struct PZFrameSetCallbackInfo;
struct PZYarroGraphItem;

class View : public QWidget
{
    Q_OBJECT

public:
    // The render context follows the command line's pixel format or software request.
    View(Doc* document, QWidget* parent = nullptr);
    ~View() override;

    // Creates the render context and the library view; false when either cannot be made. A view
    // without a window of its own draws into a pbuffer, made when the view first draws; with
    // surfaceWhenShown when the view is first shown (a pane its layout hides is never drawn into).
    bool Create(int firstViewId, int pixelFormat, bool software, bool surfaceWhenShown = false);
    void SetViewportNumber(int number);
    int GetViewportNumber() const { return m_viewportNumber; }
    HYView* GetLibraryView() const { return m_libraryView; }
    bool IsPBuffer() const { return m_pBuffer; }

    Doc* GetDocument() const { return m_document; }
    PZYarroDatabaseManager* GetDatabaseManager() const;
    PZYarroDisplayState* GetDisplayState() const;
    PZYarroViewAttributes* GetViewAttributes() const;
    // The packed result key of the viewport's record; -1 without a display state.
    int GetResultKey() const;

    // Shows exactly these sets (-1 entries: none; a list of one -1 shows the whole model): the
    // record's current set, the frame generator's visible sets and set mode, the thickness or
    // material colouring and the result labels follow. False without a display state, record
    // or frame set; an empty list does nothing.
    // reselectResult false: the result is not loaded again after the change.
    bool DisplaySets(const PZIntArray& setIds, bool reselectResult = true);
    // When the active viewport asks for it, its result is selected again after a set change.
    void ReselectResultAfterSetChange();

    // On: after each frame the library view's current case draws this viewport's overlay (the
    // annotation items, then the labels of the picked nodes or elements); off: it draws none.
    // Nothing without a current case. A case made later starts without the overlay.
    void EnableOverlayCallback(bool on);
    // The overlay over the frame just drawn in the library view's draw context; false without
    // a display state.
    bool DrawOverlay(PZDrawContext* context);

    // The viewport's graph area: made with the library view, filled by the graph commands and
    // attached to the library view, which draws it over the scene.
    PZPlot* GetGraphArea() const { return m_graphArea; }
    // Copies the viewport's graph settings into the graph area (placement, titles, axes,
    // switches, colours), writes the ranges and units the axes chose back into the settings and
    // repaints. Nothing without the viewport's record.
    void ApplyGraphSettings();
    // The nodes of the occurrence curves: while the graph shows, the overlay writes their IDs
    // beside them in the picture.
    void ClearGraphMarkers();
    void AddGraphMarker(const PZYarroGraphItem& marker);
    const std::vector<PZYarroGraphItem>& GetGraphMarkers() const { return m_graphMarkers; }

    // Draws the library view now (the window's surface, or the pbuffer off screen).
    void DrawNow();
    // Called by the frame when this view becomes the active one (from a click or a layout
    // change); journals "display setviewport" when another view was active before.
    void OnActivateView(bool activate, View* activated, View* deactivated);
    void Refresh();
    // Called by the document for every view but the sender.
    void OnUpdate();

    // Camera operations of the eye and model commands. The default viewpoint looks along the
    // command line's default eye direction; angles above 2.99e38 stand for "none given".
    void RotateEyeTo(float a, float b, float c);
    void ResetToDefaultViewpoint(bool keepZoom);
    void LookFromDirection(const float direction[3], const float up[3], bool keepZoom);
    // The mouse and keyboard gestures, the other camera operations and the set operations.
    ViewInteraction& GetInteraction() { return *m_interaction; }

    QPaintEngine* paintEngine() const override { return nullptr; }

signals:
    void Activated(View* view);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static void Invalidate(void* user);
    // The case's after-frame hook: the view registered under the key draws its overlay when
    // the frame was drawn in its own library view.
    static bool OverlayHook(const PZFrameSetCallbackInfo* info, int key, int unused);
    static void PaintNow(void* user);
    QSize DeviceSize() const;
    void ResizeSurface();
    void DrawGraphMarkers(PZDrawContext& context);

    Doc* m_document;
    HYView* m_libraryView = nullptr;
    // One reference held from creation to destruction.
    PZPlot* m_graphArea = nullptr;
    std::vector<PZYarroGraphItem> m_graphMarkers;
    PZRenderContextWin* m_context = nullptr;
    int m_viewportNumber = -1;
    // This view's key in the hook's table of live views (a case keeps only two integers).
    int m_overlayKey = 0;
    bool m_pBuffer = false;
    // A pbuffer not made yet that the view's first draw makes (not its first showing).
    bool m_pBufferAtFirstDraw = false;
    // A paint asked for while paints wait (DrawInterruption::PaintsWait) and not drawn since.
    bool m_paintWaits = false;
    QSize m_pBufferSize;
    std::unique_ptr<ViewInteraction> m_interaction;
};
