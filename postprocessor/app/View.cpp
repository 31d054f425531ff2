#include "postprocessor/app/View.h"

#include "postprocessor/app/Doc.h"
#include "postprocessor/app/DrawInterruption.h"
#include "postprocessor/app/ViewInteraction.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/ResultNames.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOArray.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOSelection.h"
#include "API/drawing/PZOPlot.h"
#include "API/view/PZONavigationHandler.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZORenderContextWin.h"
#include "postprocessor/shell/HYView.h"
#include "qtglue/PZQWindowHandle.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

QRect FitViewOnPage(const QSize& client, const QSize& page, int dpiX, int dpiY)
{
    if (client.width() <= 0 || client.height() <= 0 || page.width() <= 0 || page.height() <= 0 || dpiX <= 0 ||
        dpiY <= 0)
        return QRect();
    const int64_t cw = client.width(), ch = client.height(), pw = page.width(), ph = page.height();
    // client height / client width < page height / page width, without rounding.
    if (ch * pw < ph * cw)
    {
        const int height = int(ch * pw * dpiY / (cw * dpiX));
        return QRect(0, int((ph - height) / 2), int(pw), height);
    }
    const int width = int(cw * dpiX * ph / (ch * dpiY));
    return QRect(int((pw - width) / 2), 0, width, int(ph));
}

QColor GraphCurveColour(int index, bool stippled, const QColor& background)
{
    static const int kColours[8][3] = {{255, 0, 0},     {0, 255, 0},     {255, 255, 0},   {255, 0, 255},
                                       {0, 255, 255},   {255, 255, 255}, {198, 113, 113}, {113, 198, 113}};
    if (stippled)
        return QColor(255 - background.red(), 255 - background.green(), 255 - background.blue());
    const int* colour = kColours[((index % 8) + 8) % 8];
    return QColor(colour[0], colour[1], colour[2]);
}

namespace
{

// The live views by overlay key: a case's hook finds its view here, so a hook left in a case
// after its view died draws nothing. GUI thread only.
std::unordered_map<int, View*>& OverlayViews()
{
    static std::unordered_map<int, View*> views;
    return views;
}

int g_nextOverlayKey = 1;

} // namespace

View::View(Doc* document, QWidget* parent)
    : QWidget(parent), m_document(document), m_interaction(std::make_unique<ViewInteraction>(*this))
{
    // Qt leaves the window to the library's drawing: no background, no painting of its own.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a button too: the polygon's rubber edge and the cube's highlight follow.
    setMouseTracking(true);
    m_overlayKey = g_nextOverlayKey++;
    OverlayViews()[m_overlayKey] = this;
    if (m_document)
        m_document->AddView(this);
}

View::~View()
{
    OverlayViews().erase(m_overlayKey);
    if (m_document)
        m_document->RemoveView(this);
    if (m_libraryView)
    {
        m_libraryView->SetRenderContext(nullptr);
        if (PZViewManager* views = PZAPIGetViewManager())
            views->DeleteView(m_libraryView);
        else
            delete m_libraryView;
        m_libraryView = nullptr;
    }
    PZRefCountClass::Release(m_graphArea);
    m_graphArea = nullptr;
    if (m_context)
    {
        m_context->Destroy();
        delete m_context;
    }
}

QSize View::DeviceSize() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(std::max(1, int(std::lround(width() * ratio))), std::max(1, int(std::lround(height() * ratio))));
}

bool View::Create(int firstViewId, int pixelFormat, bool software, bool surfaceWhenShown)
{
    auto* context = new PZRenderContextWin;
    // The widget owns the context: the library view's draw context must not delete it.
    context->SetAutoDelete(false);
    PZWindowHandle window;
    bool made = false;
    if (MakeWindowHandle(this, window))
    {
        window.invalidate = &View::Invalidate;
        window.paintNow = &View::PaintNow;
        window.user = this;
        made = pixelFormat >= 0 ? context->Create(&window, pixelFormat)
                                : context->Create(&window, 24, 32, true, software, false);
    }
    else
    {
        // Without a window (batch runs on the off-screen platform) the pbuffer is made when the
        // view first draws: opening the software renderer's device loads its driver (some
        // 50 MiB), which a session then no longer holds beside the first model's build.
        m_pBuffer = made = true;
        m_pBufferAtFirstDraw = !surfaceWhenShown;
        delete context;
        context = nullptr;
    }
    if (!made)
    {
        delete context;
        return false;
    }
    m_context = context;
    auto* view = new HYView(firstViewId);
    PZViewManager* views = PZAPIGetViewManager();
    if (!views || views->AddView(view) < 0)
    {
        delete view;
        return false;
    }
    view->SetRenderContext(m_context);
    const QSize size = DeviceSize();
    view->SetViewport(0, 0, size.width(), size.height());
    m_libraryView = view;
    // The graph area keeps the identifier the library view was made with: the graph commands
    // take it off the library view and put it back by that identifier.
    m_graphArea = new PZPlot;
    m_graphArea->SetID(firstViewId);
    m_graphArea->AddRef();
    return true;
}

void View::SetViewportNumber(int number)
{
    m_viewportNumber = number;
    if (m_libraryView)
        m_libraryView->SetViewID(number);
}

PZYarroDatabaseManager* View::GetDatabaseManager() const
{
    return m_document ? m_document->GetDatabaseManager() : nullptr;
}

PZYarroDisplayState* View::GetDisplayState() const
{
    PZYarroDatabaseManager* manager = GetDatabaseManager();
    return manager ? &manager->GetDisplayState() : nullptr;
}

PZYarroViewAttributes* View::GetViewAttributes() const
{
    PZYarroDisplayState* state = GetDisplayState();
    return state ? state->GetRecord(m_viewportNumber) : nullptr;
}

int View::GetResultKey() const
{
    const PZYarroViewAttributes* attributes = GetViewAttributes();
    return attributes ? attributes->resultKey : -1;
}

void View::ResizeSurface()
{
    const QSize size = DeviceSize();
    // A pbuffer has a fixed size: a larger pane needs a new one, handed to the view again. A view
    // whose pbuffer waits for its first showing gets it then.
    const bool first = m_pBuffer && !m_context && isVisible() && !m_pBufferAtFirstDraw;
    if (first || (m_pBuffer && m_context && m_pBufferSize.expandedTo(size) != m_pBufferSize))
    {
        if (m_libraryView)
            m_libraryView->SetRenderContext(nullptr);
        auto* context = new PZRenderContextWin;
        context->SetAutoDelete(false);
        const QSize grown = first ? size : m_pBufferSize.expandedTo(size);
        if (context->CreatePBuffer(nullptr, nullptr, grown.width(), grown.height()))
        {
            if (m_context)
            {
                m_context->Destroy();
                delete m_context;
            }
            m_context = context;
            m_pBufferSize = grown;
        }
        else
            delete context;
        if (m_libraryView)
            m_libraryView->SetRenderContext(m_context);
    }
    if (m_libraryView)
        m_libraryView->SetViewport(0, 0, size.width(), size.height());
}

void View::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A draw that runs keeps the viewport it started with; the new size follows once it ends.
    if (DrawInterruption::IsDrawing())
    {
        DrawInterruption::AfterDraw(this, [this] {
            ResizeSurface();
            if (m_document)
                m_document->OnViewResized(this);
            update();
        });
        return;
    }
    ResizeSurface();
    if (m_document)
        m_document->OnViewResized(this);
}

void View::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_pBuffer || m_context)
        return;
    // As for a resize: a draw that runs keeps the context it started with.
    if (DrawInterruption::IsDrawing())
    {
        DrawInterruption::AfterDraw(this, [this] {
            ResizeSurface();
            update();
        });
        return;
    }
    ResizeSurface();
}

void View::EnableOverlayCallback(bool on)
{
    PZFrameSet* frameSet = m_libraryView ? m_libraryView->GetCurrentFrameSet() : nullptr;
    if (!frameSet)
        return;
    if (on)
        frameSet->SetAfterFrameCallback(&View::OverlayHook, m_overlayKey, 0);
    else
        frameSet->SetAfterFrameCallback(nullptr, 0, 0);
}

bool View::OverlayHook(const PZFrameSetCallbackInfo* info, int key, int)
{
    const auto found = OverlayViews().find(key);
    if (!info || found == OverlayViews().end())
        return true;
    View* view = found->second;
    // Another library view showing the same case does not draw this viewport's items.
    if (info->view != view->m_libraryView)
        return true;
    return view->DrawOverlay(info->context);
}

bool View::DrawOverlay(PZDrawContext* context)
{
    PZYarroDisplayState* state = GetDisplayState();
    if (!state)
        return false;
    if (!context || !m_libraryView)
        return true;
    const PZYarroViewAttributes* active = state->GetActiveRecord();
    const PZColorByte colour = active ? active->ContrastTextColor() : PZColorByte(255, 255, 255);
    // The items live in fractions of the picture: the viewport being drawn (the window's, or an
    // exported picture's) gives their pixels.
    const int* viewport = context->GetViewport();
    m_interaction->GetAnnotationItems().DrawAll(*context, viewport[2], viewport[3], colour);
    const PZYarroViewAttributes* record = GetViewAttributes();
    if (record && record->graph.show)
        DrawGraphMarkers(*context);
    PZFrameSet* frameSet = m_libraryView->GetCurrentFrameSet();
    const PZSelectionManager* selection = frameSet ? frameSet->GetSelectionManager() : nullptr;
    if (selection && selection->GetItemType() != 0)
    {
        DrawPickLabels(GetDatabaseManager(), m_libraryView, selection->GetItemType(), true, false, nullptr);
        context->SetModelTransformation(nullptr);
    }
    return true;
}

void View::DrawGraphMarkers(PZDrawContext& context)
{
    PZFrame* frame = m_libraryView ? m_libraryView->GetCurrentFrame() : nullptr;
    if (!frame || m_graphMarkers.empty())
        return;
    bool queued = false;
    for (const PZYarroGraphItem& marker : m_graphMarkers)
    {
        // Only node markers are labelled; a node the part no longer has gets no label.
        PZPart* part = marker.kind == 1 ? frame->FindPart(marker.modelId) : nullptr;
        const PZNodes* nodes = part ? PZGetNodes(part->GetDrawNodes()) : nullptr;
        const int index = part ? part->GetNodeIndexFromID(marker.number) : -1;
        if (!nodes || index < 0 || index >= nodes->GetNumNodes())
            continue;
        PZMatrix4 transformation;
        context.SetModelTransformation(part->GetDrawTransformationMatrix(transformation) ? &transformation : nullptr);
        context.DrawLabel(PZString::FromFormat("%d", marker.number), nodes->GetCoordinates()[index]);
        queued = true;
    }
    if (queued)
        context.DrawLabels();
    context.SetModelTransformation(nullptr);
}

void View::ApplyGraphSettings()
{
    PZYarroViewAttributes* record = GetViewAttributes();
    if (!record || !m_graphArea)
        return;
    PZYarroGraphSettings& graph = record->graph;
    PZPlot& plot = *m_graphArea;
    plot.SetRelativePlacement(graph.upperRight ? PZRect(0.0f, 0.0f, 1.0f, 1.0f) : PZRect(-1.0f, -1.0f, 1.0f, 1.0f));
    plot.SetTitle(graph.title);
    // An end or unit is handed over only where it is not automatic; an automatic one is left
    // for the axis to find from the curves.
    const auto setAxis = [&graph](PZPlotAxis& axis, const PZString& title, float minimum, float maximum, float unit,
                                  bool minAuto, bool maxAuto, bool unitAuto) {
        axis.SetTitle(title);
        if (minAuto)
            axis.SetAutoMin(true);
        else
            axis.SetMin(minimum);
        if (maxAuto)
            axis.SetAutoMax(true);
        else
            axis.SetMax(maximum);
        if (!unitAuto)
            axis.SetStep(unit);
        axis.SetAutoStep(unitAuto);
        axis.SetShowGrid(graph.grid);
    };
    setAxis(plot.GetXAxis(), graph.xTitle, graph.xMin, graph.xMax, graph.xUnit, graph.xMinAuto, graph.xMaxAuto,
            graph.xUnitAuto);
    setAxis(plot.GetYAxis(), graph.yTitle, graph.yMin, graph.yMax, graph.yUnit, graph.yMinAuto, graph.yMaxAuto,
            graph.yUnitAuto);
    plot.SetShowLegend(graph.legend);
    plot.SetStippledLegendLines(graph.stippled);
    plot.SetMinMaxInAxisTitles(graph.minMax);
    plot.SetShowMarkerLines(graph.referenceLines);
    plot.SetVisible(graph.show);
    plot.SetBackgroundAlpha(graph.transparent ? 170 : 255);
    plot.SetBackgroundColor(graph.background);
    const QColor background(graph.background.red, graph.background.green, graph.background.blue);
    for (int i = 0; i < plot.GetNumCurves(); ++i)
        if (PZPlotCurve* curve = plot.GetCurve(i))
        {
            const QColor colour = GraphCurveColour(i, graph.stippled, background);
            curve->SetColor(PZColorByte(PZubyte(colour.red()), PZubyte(colour.green()), PZubyte(colour.blue())));
            curve->SetShowPointLabels(graph.itemLabels);
        }
    plot.Update();
    plot.GetXAxis().GetRange(graph.xMin, graph.xMax);
    graph.xUnit = plot.GetXAxis().GetStep();
    plot.GetYAxis().GetRange(graph.yMin, graph.yMax);
    graph.yUnit = plot.GetYAxis().GetStep();
    update();
}

void View::ClearGraphMarkers()
{
    m_graphMarkers.clear();
}

void View::AddGraphMarker(const PZYarroGraphItem& marker)
{
    m_graphMarkers.push_back(marker);
}

void View::DrawNow()
{
    if (!m_libraryView || !isVisible())
        return;
    if (m_pBufferAtFirstDraw)
    {
        // A pbuffer's picture is seen only through an export, which draws in a context of its
        // own: the picture of a view with no model yet (the background) waits, and with it
        // the renderer's driver, until a model is there to draw.
        if (!m_libraryView->GetCurrentFrameSet())
            return;
        m_pBufferAtFirstDraw = false;
        ResizeSurface();
    }
    m_paintWaits = false;
    bool interrupted = false;
    {
        DrawInterruption::Scope scope;
        m_libraryView->Draw(false, true);
        interrupted = scope.Interrupted();
    }
    // The user acted during the draw: the picture is drawn again once the input has been
    // handed on (the repaint comes after it in the event loop).
    if (interrupted)
        update();
}

void View::paintEvent(QPaintEvent*)
{
    // Only one view draws at a time: a paint that arrives during another draw waits for its end,
    // and for the input kept meanwhile (a drag's moves then make one picture). A draw of this
    // view before then shows what was asked for.
    if (DrawInterruption::PaintsWait())
    {
        if (!m_paintWaits)
        {
            m_paintWaits = true;
            DrawInterruption::AfterKeptInput(this, [this] {
                if (std::exchange(m_paintWaits, false))
                    update();
            });
        }
        return;
    }
    // While a figure is drawn over the picture, the kept picture with the figure is shown: a
    // scene draw would wipe the figure, and its next XOR would then draw it instead of removing.
    if (m_libraryView && m_libraryView->IsXorOverlayActive())
        m_libraryView->PresentXorOverlay();
    else
        DrawNow();
}

void View::Invalidate(void* user)
{
    static_cast<View*>(user)->update();
}

void View::PaintNow(void* user)
{
    // Asked for during the view's own paint (a redraw called from the draw): the paint under way
    // shows the picture, and the invalidation that came with the call paints again afterwards.
    auto* view = static_cast<View*>(user);
    if (view->testAttribute(Qt::WA_WState_InPaintEvent))
        return;
    // While input kept during a draw is handed on, the paint that the invalidation asked for
    // follows the last of it.
    if (DrawInterruption::PaintsWait())
        return;
    view->repaint();
}

void View::mousePressEvent(QMouseEvent* event)
{
    emit Activated(this);
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton)
        m_interaction->OnRButtonDown(event->modifiers(), event->buttons(), point);
    else if (event->button() == Qt::LeftButton)
        m_interaction->OnLButtonDown(event->modifiers(), point);
    QWidget::mousePressEvent(event);
}

void View::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton)
        m_interaction->OnRButtonUp(point);
    else if (event->button() == Qt::LeftButton)
        m_interaction->OnLButtonUp(point);
    QWidget::mouseReleaseEvent(event);
}

void View::mouseMoveEvent(QMouseEvent* event)
{
    m_interaction->OnMouseMove(event->buttons(), event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void View::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    m_interaction->OnMouseWheel(delta);
    event->accept();
}

void View::keyPressEvent(QKeyEvent* event)
{
    if (!m_interaction->OnKeyDown(event->key()))
        QWidget::keyPressEvent(event);
}

void View::OnActivateView(bool activate, View* activated, View* deactivated)
{
    if (activate)
        setFocus(Qt::OtherFocusReason);
    // Pick to add or remove belongs to the view it was chosen in: leaving that view ends it.
    if (activate && deactivated && deactivated != this)
        deactivated->GetInteraction().CancelPickModes();
    if (!GetDisplayState())
        return;
    if (activate && deactivated && deactivated != this && activated == this && m_document)
        if (CommandSession* session = m_document->GetCommandSession())
            session->display.style.DisplaySetViewport(m_viewportNumber);
}

bool View::DisplaySets(const PZIntArray& setIds, bool reselectResult)
{
    PZYarroDisplayState* state = GetDisplayState();
    PZYarroViewAttributes* record = GetViewAttributes();
    PZFrameSet* frameSet = m_libraryView ? m_libraryView->GetCurrentFrameSet() : nullptr;
    PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    if (!state || !record || !generator)
        return false;
    if (setIds.GetCount() == 0)
    {
        if (reselectResult)
            ReselectResultAfterSetChange();
        return true;
    }
    record->setIndex = setIds.GetCount() == 1 ? setIds[0] : -1;
    PZIntArray visible;
    for (int i = 0; i < setIds.GetCount(); ++i)
        if (setIds[i] != -1)
            visible.AddGrow(setIds[i]);
    generator->SetVisibleSetIDs(visible);
    generator->SetSetMode(visible.GetCount() > 0 ? 1 : 0);
    generator->GenerateDisplayModel(nullptr);
    if (record->showThickness)
    {
        if (state->BuildThicknessLegend(frameSet))
            generator->GenerateDisplayModel(nullptr);
    }
    else if (record->showMaterials)
        state->BuildMaterialLegend();
    state->UpdateResultLabels(frameSet, record->labels, false);
    update();
    // The database window's set list (when there is one) follows.
    if (PZYarroShellLink* link = GetShellLink())
        link->RefreshSetList();
    if (reselectResult)
        ReselectResultAfterSetChange();
    return true;
}

void View::ReselectResultAfterSetChange()
{
    // The result is loaded again so that its fringes follow the elements now shown.
    PZYarroDisplayState* state = GetDisplayState();
    const PZYarroViewAttributes* active = state ? state->GetActiveRecord() : nullptr;
    if (active && active->reloadOnSetChange && active->resultKey != -1)
        if (PZYarroDatabaseManager* manager = GetDatabaseManager())
            manager->ReselectCurrentResult();
}

void View::Refresh()
{
    PZYarroDisplayState* state = GetDisplayState();
    if (!state)
        return;
    // The database window does not exist yet: its lists are skipped.
    state->FillModelList();
    state->FillResultCaseList();
    setFocus(Qt::OtherFocusReason);
    if (m_document)
        m_document->UpdateAllViews(this);
    update();
}

void View::OnUpdate()
{
    update();
}

namespace
{

constexpr float kUndefined = 2.99e38f;
constexpr float kFill = 0.85f;

bool Parallel(const PZVector& a, const PZVector& b)
{
    return a.Cross(b).GetLengthSquared() <= 1e-12f * a.GetLengthSquared() * b.GetLengthSquared();
}

// v turned by the angle about the unit axis (Rodrigues).
PZVector Turned(const PZVector& v, const PZVector& axis, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const PZVector cross = axis.Cross(v);
    const float along = static_cast<float>(axis.Dot(v)) * (1.0f - c);
    return PZVector(v.x * c + cross.x * s + axis.x * along, v.y * c + cross.y * s + axis.y * along,
                    v.z * c + cross.z * s + axis.z * along);
}

PZVector Unit(const PZVector& v)
{
    const float length = v.GetLength();
    return length > 0.0f ? PZVector(v.x / length, v.y / length, v.z / length) : v;
}

} // namespace

void View::RotateEyeTo(float a, float b, float c)
{
    PZNavigationHandler* navigation = m_libraryView ? m_libraryView->GetNavigationHandler() : nullptr;
    if (!navigation)
        return;
    if (a > kUndefined || b > kUndefined || c > kUndefined)
    {
        ResetToDefaultViewpoint(true);
        return;
    }
    const float zoom = navigation->GetZoomFactor();
    m_libraryView->ResetViewpoint(false);
    PZVector eye, direction, up;
    PZBoundingBox box;
    if (!navigation->GetEyeDirectionUp(&eye, &direction, &up) ||
        !m_libraryView->ComputeBoundingBox(box, 0, true, 0) || !box.IsValid())
        return;
    PZVector centre;
    box.GetCenter(centre);
    // Far enough back that the model's bounding sphere fills the vertical field of view.
    const float halfField = 0.5f * m_libraryView->GetFieldOfView() * float(M_PI) / 180.0f;
    const float distance = std::max((eye - centre).GetLength(), box.GetRadius() / std::sin(halfField));
    // The reset camera's axes: 0 its up vector, 1 the horizontal screen axis, 2 the viewing
    // direction; each turn is about the camera's axis as the turns before left it.
    PZVector toEye = Unit(-direction);
    up = Unit(up);
    const PZVector side = Unit(up.Cross(toEye));
    toEye = Turned(toEye, side, a);
    up = Turned(up, side, a);
    toEye = Turned(toEye, up, -b);
    up = Turned(up, Unit(-toEye), -c);
    navigation->LookAt(centre + toEye * distance, centre, up);
    m_libraryView->SetRotationPoint(centre);
    navigation->SetZoomFactor(zoom);
    update();
}

void View::ResetToDefaultViewpoint(bool keepZoom)
{
    float direction[3] = {0.0f, 0.0f, 0.0f}, up[3] = {0.0f, 0.0f, 1.0f};
    GetDefaultEye(&direction[0], &direction[1], &direction[2], up);
    LookFromDirection(direction, up, keepZoom);
}

void View::LookFromDirection(const float direction[3], const float up[3], bool keepZoom)
{
    PZNavigationHandler* navigation = m_libraryView ? m_libraryView->GetNavigationHandler() : nullptr;
    if (!navigation)
        return;
    const float zoom = navigation->GetZoomFactor();
    m_libraryView->ResetViewpoint(false);
    PZVector d(direction[0], direction[1], direction[2]);
    if (d.GetLengthSquared() == 0.0f)
        d = PZVector(-0.5f, 1.0f, -0.5f);
    d = Unit(d);
    PZBoundingBox box;
    PZVector eye, axis, resetUp;
    if (!m_libraryView->ComputeBoundingBox(box, 0, true, 0) || !box.IsValid() ||
        !navigation->GetEyeDirectionUp(&eye, &axis, &resetUp))
        return;
    PZVector centre;
    box.GetCenter(centre);
    const PZVector newEye = centre + d * (eye - centre).GetLength();
    PZVector u(up[0], up[1], up[2]);
    if (u.x > kUndefined || u.y > kUndefined || u.z > kUndefined || u.GetLengthSquared() == 0.0f)
        u = PZVector(0.0f, 0.0f, 1.0f);
    for (const PZVector& next : {PZVector(0.0f, 0.0f, 1.0f), PZVector(0.0f, 1.0f, 0.0f), PZVector(1.0f, 0.0f, 0.0f)})
        if (Parallel(u, d))
            u = next;
    navigation->LookAt(newEye, centre, u);
    m_libraryView->SetRotationPoint(centre);
    if (keepZoom)
        navigation->SetZoomFactor(zoom);
    else
        navigation->ZoomToFit(false, kFill);
    update();
}
