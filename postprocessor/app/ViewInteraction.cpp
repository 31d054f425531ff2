#include "postprocessor/app/ViewInteraction.h"

#include "postprocessor/app/App.h"
#include "postprocessor/app/Doc.h"
#include "postprocessor/app/MainFrame.h"
#include "postprocessor/app/View.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOPartitioner.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOValueTypes.h"
#include "postprocessor/dialogs/HYModalPickers.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOSelection.h"
#include "postprocessor/shell/HYView.h"
#include "postprocessor/widgets/PZTextItemDialog.h"
#include "postprocessor/widgets/PZToolbox.h"
#include "postprocessor/widgets/PZYarroStatusBar.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZONavigationHandler.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kUndefined = 2.99e38f;
constexpr float kNoLimit = 3.4028235e38f;
constexpr float kFill = 0.85f;
constexpr float kWheelFactor = 1.5f;
// Handed to the navigation handler with a new rotation point: the camera moves so that the
// picture stays where it is.
constexpr signed char kKeepPicture = static_cast<signed char>(255);

const char* const kPolygonStatus =
    "Polygon: Left click: Add point, SPACE/Closed polygon: Perform operation, DEL: Delete last point, ESC: Cancel";
const char* const kCannotClose =
    "Polygon can't be closed. Closing it now would make it illegal due to intersecting edges.";

PZPixelPoint Pixel(const QPoint& point) { return {point.x(), point.y()}; }

PZVector Unit(const PZVector& v)
{
    const float length = v.GetLength();
    return length > 0.0f ? PZVector(v.x / length, v.y / length, v.z / length) : v;
}

bool Undefined(const PZVector& v) { return v.x > kUndefined || v.y > kUndefined || v.z > kUndefined; }

// --- the dialogs as the default picker provider ---

class DialogPickers : public PZSetPickerProvider
{
public:
    int ChooseOne(const PZStringArray& items) override
    {
        HYModalList dialog(GetOwner());
        dialog.m_items = items;
        return dialog.DoModal() == 1 ? dialog.m_chosen : -1;
    }
    bool ChooseMany(const PZStringArray& items, PZIntArray& chosen) override
    {
        HYModalListBoxDlg dialog(GetOwner());
        dialog.m_items = items;
        if (dialog.DoModal() != 1 || dialog.m_chosen.GetCount() == 0)
            return false;
        chosen = dialog.m_chosen;
        return true;
    }
    bool AskRange(bool checkBoxes, float& minimum, float& maximum, bool& minimumOn, bool& maximumOn) override
    {
        HYModalFloatRangeDlg dialog(checkBoxes, GetOwner());
        if (dialog.DoModal() != 1)
            return false;
        minimum = dialog.m_minimum;
        maximum = dialog.m_maximum;
        minimumOn = dialog.m_minimumEnabled;
        maximumOn = dialog.m_maximumEnabled;
        return true;
    }
    bool AskCoordinateRanges(float values[6]) override
    {
        HYModalCoordinateRangesDlg dialog(GetOwner());
        dialog.m_xMin = values[0], dialog.m_yMin = values[1], dialog.m_zMin = values[2];
        dialog.m_xMax = values[3], dialog.m_yMax = values[4], dialog.m_zMax = values[5];
        if (dialog.DoModal() != 1)
            return false;
        values[0] = dialog.m_xMin, values[1] = dialog.m_yMin, values[2] = dialog.m_zMin;
        values[3] = dialog.m_xMax, values[4] = dialog.m_yMax, values[5] = dialog.m_zMax;
        return true;
    }

    QWidget* owner = nullptr;

private:
    QWidget* GetOwner() const { return owner; }
};

DialogPickers g_dialogPickers;
PZSetPickerProvider* g_pickers = nullptr;

} // namespace

PZSetPickerProvider& GetSetPickerProvider() { return g_pickers ? *g_pickers : g_dialogPickers; }

PZSetPickerProvider& ViewInteraction::Pickers()
{
    // The dialogs are modal over this view.
    g_dialogPickers.owner = &m_view;
    return GetSetPickerProvider();
}

PZSetPickerProvider* InstallSetPickerProvider(PZSetPickerProvider* provider)
{
    PZSetPickerProvider* before = g_pickers;
    g_pickers = provider;
    return before;
}

bool SetOperationForCommand(int commandId, int& kind, int& operation)
{
    // Per kind: the union, subtract and intersect items.
    static const int kItems[][4] = {{1, 32889, 32928, 32935}, {2, 32867, 32929, 32936}, {3, 32984, 32985, 32986},
                                    {4, 33264, 33265, 33266}, {5, 33254, 33255, 33256}, {6, 33257, 33258, 33260},
                                    {7, 33261, 33262, 33263}, {8, 33267, 33268, 33269}, {9, 33271, 33272, 33273}};
    static const int kOperations[3] = {0, 2, 1};
    for (const auto& row : kItems)
        for (int i = 0; i < 3; ++i)
            if (row[i + 1] == commandId)
            {
                kind = row[0];
                operation = kOperations[i];
                return true;
            }
    return false;
}

QCursor NavigationCursor(int id)
{
    // Drawn once: a turning arrow (rotate), a cross of arrows (pan), a magnifier (zoom).
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int pass = 0; pass < 2; ++pass)
    {
        painter.setPen(QPen(pass == 0 ? Qt::white : Qt::black, pass == 0 ? 4 : 2));
        switch (id)
        {
        case 344:
            painter.drawArc(QRect(6, 6, 20, 20), 30 * 16, 300 * 16);
            painter.drawLine(26, 10, 26, 17);
            painter.drawLine(26, 10, 20, 12);
            break;
        case 345:
            painter.drawLine(16, 3, 16, 29);
            painter.drawLine(3, 16, 29, 16);
            for (const QPoint& tip : {QPoint(16, 3), QPoint(16, 29), QPoint(3, 16), QPoint(29, 16)})
            {
                const QPoint side = tip.x() == 16 ? QPoint(4, 0) : QPoint(0, 4);
                const QPoint back = QPoint((16 - tip.x()) / 3, (16 - tip.y()) / 3);
                painter.drawLine(tip, tip + back + side);
                painter.drawLine(tip, tip + back - side);
            }
            break;
        default:
            painter.drawEllipse(QRect(4, 4, 16, 16));
            painter.drawLine(18, 18, 28, 28);
            break;
        }
    }
    painter.end();
    return QCursor(pixmap, 16, 16);
}

ViewInteraction::ViewInteraction(View& view) : m_view(view) {}

ViewInteraction::~ViewInteraction()
{
    if (m_toolbox)
        m_toolbox->close();
}

HYView* ViewInteraction::Library() const { return m_view.GetLibraryView(); }

// The view's document when it has one, else the application's (a view made on its own).
CommandSession* ViewInteraction::Session() const
{
    CommandSession* session = m_view.GetDocument() ? m_view.GetDocument()->GetCommandSession() : nullptr;
    return session ? session : ::GetCommandSession();
}

// The view's document's manager, else that of the session the view's commands run in.
PZYarroDatabaseManager* ViewInteraction::Manager() const
{
    if (PZYarroDatabaseManager* manager = m_view.GetDatabaseManager())
        return manager;
    CommandSession* session = Session();
    return session ? session->GetDatabaseManager() : nullptr;
}

PZYarroDisplayState* ViewInteraction::State() const
{
    PZYarroDatabaseManager* manager = Manager();
    return manager ? &manager->GetDisplayState() : nullptr;
}

PZYarroViewAttributes* ViewInteraction::Record() const
{
    PZYarroDisplayState* state = State();
    return state ? state->GetRecord(m_view.GetViewportNumber()) : nullptr;
}

void ViewInteraction::Sync() { SyncLinkedViews(Library()); }

void ViewInteraction::JournalCamera()
{
    // Without a model the camera is no view of anything: a replay would only set a degenerate
    // eye, so nothing is journalled.
    CommandSession* session = Session();
    if (session && Library() && Library()->GetCurrentFrameSet())
        session->display.camera.JournalCurrentView(Library()->GetNavigationHandler());
}

int ViewInteraction::GetActiveTool() const
{
    return m_toolbox && m_toolbox->IsActive() ? m_toolbox->GetTool() : 0;
}

void ViewInteraction::UpdateStatusText()
{
    const bool polygon = mouseMode == 4 || selectionPolygon.IsActive();
    SetStatusText(PZString(polygon ? kPolygonStatus : "Ready"));
}

bool ViewInteraction::PickAt(int x, int y, PZPickResult& result, bool notify)
{
    HYView* view = Library();
    if (!view)
        return false;
    return view->Pick(x, y, &result, 0, notify, 0) && result.GetNumItems() > 0;
}

// --- the rotation point ---

bool ViewInteraction::CentreOnViewingAxis(PZVector& centre, PZVector& onAxis) const
{
    HYView* view = Library();
    PZNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
    PZBoundingBox box;
    PZVector eye, direction, up;
    if (!navigation || !view->ComputeBoundingBox(box, 0, true, 0) || !box.IsValid() ||
        !navigation->GetEyeDirectionUp(&eye, &direction, &up))
        return false;
    box.GetCenter(centre);
    const PZVector d = Unit(direction);
    // Where the viewing axis crosses the plane through the centre perpendicular to it.
    onAxis = eye + d * float((centre - eye).Dot(d));
    return true;
}

bool ViewInteraction::RecomputeRotationPoint()
{
    HYView* view = Library();
    PZNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
    if (!navigation)
        return false;
    PZPickResult result;
    PZVector point;
    if (PickAt(m_view.width() / 2, m_view.height() / 2, result, false))
    {
        const PZPickItem* item = result.GetFirstItem();
        if (!item || Undefined(item->m_coordinate))
            return false;
        point = item->m_coordinate;
    }
    else
    {
        PZVector centre;
        if (!CentreOnViewingAxis(centre, point))
            return false;
    }
    navigation->SetRotationPoint(point, kKeepPicture);
    return true;
}

void ViewInteraction::UpdateRotationPoint()
{
    if (rotationPointStale)
        RecomputeRotationPoint();
}

// --- right button: navigation and the zoom box ---

void ViewInteraction::OnRButtonDown(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint& point)
{
    if (selectionPolygon.IsActive() || lineSelectionActive || GetActiveTool() != 0 ||
        (buttons & (Qt::LeftButton | Qt::MiddleButton)))
        return;
    const bool shift = modifiers & Qt::ShiftModifier, control = modifiers & Qt::ControlModifier;
    if (shift && control)
        mouseMode = 1;
    if (mouseMode == 1)
    {
        zoomBox.assign(4, point);
        return;
    }
    HYView* view = Library();
    PZNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
    if (!navigation)
        return;
    int mode = PZNavigationHandler::NAV_ROTATE;
    int cursor = 344;
    if (shift)
    {
        mode = PZNavigationHandler::NAV_ZOOM;
        cursor = 346;
        rotationPointStale = true;
    }
    else if (control)
    {
        mode = PZNavigationHandler::NAV_PAN;
        cursor = 345;
        rotationPointStale = true;
    }
    else if (rotationPointStale)
    {
        RecomputeRotationPoint();
        rotationPointStale = false;
    }
    m_view.setCursor(NavigationCursor(cursor));
    navigation->BeginNavigation(mode, point.x(), point.y());
    Sync();
    // The mouse stays with this window until the release: Qt's implicit grab of a press.
}

void ViewInteraction::OnRButtonUp(const QPoint& point)
{
    HYView* view = Library();
    if (mouseMode == 1)
    {
        if (zoomBox.size() == 4)
        {
            EndFigure();
            zoomBox[1] = point;
            const int rect[4] = {zoomBox[0].x(), zoomBox[0].y(), zoomBox[1].x(), zoomBox[1].y()};
            if (view)
                view->ZoomToRectangle(rect);
            JournalCamera();
            mouseMode = 0;
            zoomBox.clear();
            rotationPointStale = true;
            m_view.update();
        }
        Sync();
        return;
    }
    PZNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
    if (!navigation)
        return;
    navigation->EndNavigation(true);
    m_view.unsetCursor();
    JournalCamera();
    Sync();
}

void ViewInteraction::OnMouseWheel(int delta)
{
    if (delta > 0)
        ZoomIn(kWheelFactor);
    else
        ZoomOut(kWheelFactor);
    Sync();
}

// --- figures over the picture ---

void ViewInteraction::DrawZoomBox(const QPoint& a, const QPoint& b)
{
    HYView* view = Library();
    if (!view)
        return;
    const PZPixelPoint corners[4] = {{a.x(), a.y()}, {b.x(), a.y()}, {b.x(), b.y()}, {a.x(), b.y()}};
    for (int i = 0; i < 4; ++i)
        view->DrawXorOverlayLine(corners[i], corners[(i + 1) % 4]);
}

void ViewInteraction::DrawLineFigure(const std::vector<PZPixelPoint>& points)
{
    HYView* view = Library();
    if (!view)
        return;
    if (points.size() == 2)
        view->DrawXorOverlayLine(points[0], points[1]);
    else if (points.size() == 4)
    {
        // S, (M.x, S.y), (S.x, M.y), M: the rectangle's outline.
        const int order[4] = {0, 1, 3, 2};
        for (int i = 0; i < 4; ++i)
            view->DrawXorOverlayLine(points[size_t(order[i])], points[size_t(order[(i + 1) % 4])]);
    }
}

void ViewInteraction::EndFigure()
{
    if (!m_figure)
        return;
    m_figure = false;
    if (HYView* view = Library())
        view->EndXorOverlay();
    m_view.update();
}

void ViewInteraction::OnMouseMove(Qt::MouseButtons buttons, const QPoint& point)
{
    HYView* view = Library();
    if (mouseMode == 1 && zoomBox.size() == 4)
    {
        if (!view)
            return;
        // The first move draws the scene once; later ones remove the old box and draw the new.
        if (!m_figure)
            m_figure = view->BeginXorOverlay();
        else
            DrawZoomBox(zoomBox[0], zoomBox[1]);
        zoomBox[2] = zoomBox[1];
        zoomBox[1] = point;
        if (m_figure)
        {
            DrawZoomBox(zoomBox[0], zoomBox[1]);
            view->PresentXorOverlay();
        }
        return;
    }
    if (selectionPolygon.IsActive())
    {
        selectionPolygon.SetCurrentPoint(Pixel(point));
        if (selectionPolygon.Draw())
            PresentXorLines();
        return;
    }
    if (lineSelectionActive)
    {
        MoveLine(Pixel(point));
        return;
    }
    if (const int tool = GetActiveTool())
    {
        if ((tool == PZ_TOOL_GRABBER && (buttons & Qt::LeftButton)) || tool == PZ_TOOL_ARROW || tool == PZ_TOOL_TEXT)
            AnnotationToolMouseMove(tool, *this, point.x(), point.y(), buttons & Qt::LeftButton);
        else
        {
            float x = 0.0f, y = 0.0f;
            PixelToNormalized(point.x(), point.y(), m_view.width(), m_view.height(), x, y);
            m_items.highlightedItem = m_items.FindNearest(x, y);
            RedrawView();
        }
        return;
    }
    PZNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
    if (!navigation)
        return;
    if (navigation->IsNavigating() && navigation->MouseMove(point.x(), point.y(), true))
        Sync();
    if (PZNavigationCube* cube = view->GetNavigationCube(); cube && cube->IsEnabled())
        cube->UpdateHighlight(point.x(), point.y());
}

// --- left button ---

void ViewInteraction::PickIntoSet(const QPoint& point)
{
    PZPickResult result;
    if (!PickAt(point.x(), point.y(), result, false))
        return;
    const PZPickItem* item = result.GetFirstItem();
    PZYarroDatabaseManager* manager = Manager();
    CommandSession* session = Session();
    if (!item || !manager || !session)
        return;
    const int modelId = item->m_femModelID >= 0 ? item->m_femModelID : item->m_part.id;
    const PZYarroModel* model = manager->GetModel(modelId);
    if (!model)
        return;
    if (mouseMode == 2)
        session->set.SetAddElement(model->GetName(), item->m_element.id);
    else
        session->set.SetSubtractElement(model->GetName(), item->m_element.id);
}

bool ViewInteraction::GraphPicking()
{
    // While the graph construction dialog is open a click picks items for the graph.
    const App* app = App::GetInstance();
    const MainFrame* frame = app ? app->GetMainFrame() : nullptr;
    return frame && frame->GetDialog(MainFrame::Dialog::GraphConstruction);
}

void ViewInteraction::NormalClick(Qt::KeyboardModifiers modifiers, const QPoint& point)
{
    HYView* view = Library();
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    PZSelectionManager* selection = frameSet ? frameSet->GetSelectionManager() : nullptr;
    CommandSession* session = Session();
    if (!selection || !session || !HasMainWindow())
        return;
    if (GraphPicking())
    {
        // The pick goes to the frame-set manager, where the graph construction dialog takes it.
        selection->SetPickFlag(true);
        PZPickResult result;
        PickAt(point.x(), point.y(), result, true);
        return;
    }
    if (modifiers & Qt::ControlModifier)
    {
        if (modifiers & Qt::ShiftModifier)
        {
            if (selection->GetItemType() != 4)
                session->result.ResultStartLabelElements();
        }
        else if (selection->GetItemType() != 1)
            session->result.ResultStartLabelNodes();
    }
    const int type = selection->GetItemType();
    if (type == 0)
        return;
    selection->SetPickFlag(false);
    PZPickResult result;
    if (!PickAt(point.x(), point.y(), result, false))
        return;
    const PZPickItem* item = result.GetFirstItem();
    PZYarroDatabaseManager* manager = Manager();
    const int modelId = item ? (item->m_femModelID >= 0 ? item->m_femModelID : item->m_part.id) : -1;
    const PZYarroModel* model = manager ? manager->GetModel(modelId) : nullptr;
    if (!model)
        return;
    // A section's points are none of the model's nodes: a node pick on its face (a part of a
    // cut plane, not of the model) selects nothing. An element pick there takes the element
    // the section cuts.
    if (type == 1 && item->m_partType == 0)
        session->result.ResultSelectNode(model->GetName(), item->m_node.id);
    else if (type == 4)
        session->result.ResultSelectElement(model->GetName(), item->m_element.id);
}

void ViewInteraction::OnLButtonDown(Qt::KeyboardModifiers modifiers, const QPoint& point)
{
    HYView* view = Library();
    PZNavigationHandler* navigation = view ? view->GetNavigationHandler() : nullptr;
    if (navigation && navigation->IsNavigating())
        return;
    if (lineSelectionActive)
        mouseMode = 0;
    switch (mouseMode)
    {
    case 1: return;
    case 2:
    case 3: PickIntoSet(point); return;
    case 4:
        selectionPolygon.Begin(Pixel(point), ScreenPolygon::kPolygon);
        mouseMode = 0;
        UpdateStatusText();
        m_view.update();
        return;
    default: break;
    }
    if (lineSelectionActive)
    {
        PlaceLinePoint(Pixel(point));
        return;
    }
    if (const int tool = GetActiveTool())
    {
        // The Grabber without items has nothing to take: no item is highlighted, the cursor
        // stays where it is and nothing is redrawn.
        if (tool == PZ_TOOL_GRABBER && m_items.GetCount() == 0)
            return;
        AnnotationToolButtonDown(tool, *this, point.x(), point.y());
        return;
    }
    NormalClick(modifiers, point);
    if (view)
        view->Redraw(false);
}

bool ViewInteraction::ClosePolygonMessage(const PZString& error)
{
    ShowErrorMessage(error.IsEmpty() ? PZString(kCannotClose) : error);
    return false;
}

void ViewInteraction::OnLButtonUp(const QPoint& point)
{
    if (selectionPolygon.GetKind() == ScreenPolygon::kPolygon)
    {
        PZString error;
        if (selectionPolygon.AddPoint(Pixel(point), &error))
        {
            if (selectionPolygon.CanClose(3))
                PerformPolygonOperation();
        }
        else if (!error.IsEmpty())
            ShowErrorMessage(error);
        m_view.update();
        return;
    }
    HYView* view = Library();
    if (PZNavigationCube* cube = view ? view->GetNavigationCube() : nullptr; cube && cube->IsEnabled())
        if (cube->ClickAt(point.x(), point.y()))
            Sync();
    if (lineSelectionActive)
    {
        FinishLine(Pixel(point));
        return;
    }
    if (const int tool = GetActiveTool())
        AnnotationToolButtonUp(tool, *this, point.x(), point.y());
}

bool ViewInteraction::OnKeyDown(int key)
{
    const bool adding = selectionPolygon.GetKind() == ScreenPolygon::kPolygon;
    switch (key)
    {
    case Qt::Key_Space:
    {
        if (!adding)
            return false;
        PZString error;
        if (selectionPolygon.CanClose(-1, &error))
        {
            PerformPolygonOperation();
            return false;
        }
        ClosePolygonMessage(error);
        return true;
    }
    case Qt::Key_Delete:
        if (!adding)
            return false;
        selectionPolygon.RemoveLastPoint();
        if (!selectionPolygon.IsActive())
            EndXorLines();
        m_view.update();
        return true;
    case Qt::Key_Escape:
        if (!selectionPolygon.IsActive())
            return false;
        selectionPolygon.Clear();
        EndXorLines();
        mouseMode = 0;
        UpdateStatusText();
        m_view.update();
        ShowInfoMessage("Polygon selection cancelled.", true);
        return true;
    default: return false;
    }
}

// --- line selection ---

void ViewInteraction::RequestLineSelection(int side, int operation)
{
    lineSelectionActive = true;
    lineSide = side;
    selectionOperation = operation;
    linePoints.clear();
    previousLinePoints.clear();
}

void ViewInteraction::SetMouseMode(int mode)
{
    mouseMode = mouseMode == mode ? 0 : mode;
    UpdateStatusText();
}

void ViewInteraction::CancelPickModes()
{
    if (mouseMode == 2 || mouseMode == 3)
        SetMouseMode(0);
}

void ViewInteraction::PlaceLinePoint(const PZPixelPoint& point)
{
    if (linePoints.empty())
    {
        linePoints.assign(2, point);
        previousLinePoints.assign(2, point);
        return;
    }
    // The release was missed: this press finishes the line.
    FinishLine(point);
}

void ViewInteraction::MoveLine(const PZPixelPoint& point)
{
    HYView* view = Library();
    if (linePoints.empty() || !view)
        return;
    if (!m_figure)
        m_figure = view->BeginXorOverlay();
    else
        DrawLineFigure(linePoints);
    previousLinePoints = linePoints;
    if (lineSide == 4)
    {
        const PZPixelPoint start = linePoints[0];
        linePoints = {start, {point.x, start.y}, {start.x, point.y}, point};
        if (previousLinePoints.size() < 4)
            previousLinePoints = {start, start, start, start};
    }
    else
        linePoints.back() = point;
    if (m_figure)
    {
        DrawLineFigure(linePoints);
        view->PresentXorOverlay();
    }
}

void ViewInteraction::FinishLine(const PZPixelPoint& point)
{
    if (linePoints.empty())
        return;
    EndFigure();
    previousLinePoints.back() = linePoints.back();
    if (lineSide == 4)
    {
        const PZPixelPoint start = linePoints[0];
        linePoints = {start, {point.x, start.y}, {start.x, point.y}, point};
    }
    else
        linePoints.back() = point;
    RunSetOperation(kSetOperandPlanes, selectionOperation, true);
    linePoints.clear();
    previousLinePoints.clear();
    lineSelectionActive = false;
}

// --- camera operations ---

void ViewInteraction::RotateEye(float angle, int axis)
{
    PZNavigationHandler* navigation = Library() ? Library()->GetNavigationHandler() : nullptr;
    if (!navigation)
        return;
    UpdateRotationPoint();
    navigation->Rotate(angle, axis);
    rotationPointStale = false;
    m_view.update();
}

void ViewInteraction::LookFromDirection(const float direction[3], const float up[3], bool keepZoom)
{
    m_view.LookFromDirection(direction, up, keepZoom);
}

void ViewInteraction::IsometricView(bool x, bool y, bool z)
{
    const float direction[3] = {x ? 1.0f : -1.0f, y ? 1.0f : -1.0f, z ? 1.0f : -1.0f};
    const float up[3] = {0.0f, 0.0f, 1.0f};
    LookFromDirection(direction, up, true);
}

void ViewInteraction::PanEye(float dx, float dy)
{
    PZNavigationHandler* navigation = Library() ? Library()->GetNavigationHandler() : nullptr;
    if (!navigation)
        return;
    navigation->BeginNavigation(PZNavigationHandler::NAV_PAN, 0, 0);
    navigation->MouseMove(int(std::lround(dx)), int(std::lround(dy)), false);
    navigation->EndNavigation(false);
    rotationPointStale = true;
    m_view.update();
}

void ViewInteraction::PanToCenter()
{
    PZNavigationHandler* navigation = Library() ? Library()->GetNavigationHandler() : nullptr;
    PZVector centre, onAxis, eye, reference, up;
    if (!navigation || !CentreOnViewingAxis(centre, onAxis) || !navigation->GetViewpoint(&eye, &reference, &up))
        return;
    const PZVector shift = centre - onAxis;
    navigation->LookAt(eye + shift, reference + shift, up);
}

void ViewInteraction::ZoomIn(float factor)
{
    PZNavigationHandler* navigation = Library() ? Library()->GetNavigationHandler() : nullptr;
    if (!navigation)
        return;
    navigation->SetZoomFactor(navigation->GetZoomFactor() * std::max(1.0f, factor));
    rotationPointStale = true;
    m_view.update();
}

void ViewInteraction::ZoomOut(float factor)
{
    PZNavigationHandler* navigation = Library() ? Library()->GetNavigationHandler() : nullptr;
    if (!navigation)
        return;
    navigation->SetZoomFactor(navigation->GetZoomFactor() / std::max(1.0f, factor));
    rotationPointStale = true;
    m_view.update();
}

void ViewInteraction::ZoomTo(float factor)
{
    PZNavigationHandler* navigation = Library() ? Library()->GetNavigationHandler() : nullptr;
    if (!navigation)
        return;
    navigation->SetZoomFactor(factor > 0.0f ? factor : 0.0001f);
    rotationPointStale = true;
    m_view.update();
}

void ViewInteraction::FrameModel()
{
    PZNavigationHandler* navigation = Library() ? Library()->GetNavigationHandler() : nullptr;
    if (!navigation)
        return;
    // The fit places the eye for the zoom at hand: from the zoom a model selection starts with,
    // so that a zoom in or out before it is undone.
    navigation->SetZoomFactor(1.0f);
    navigation->ZoomToFit(false, kFill);
    rotationPointStale = true;
    m_view.update();
}

void ViewInteraction::StoreDefaultEye(const float* direction)
{
    PZVector d, up(0.0f, 0.0f, 1.0f);
    if (direction)
        d = PZVector(direction[0], direction[1], direction[2]);
    else
    {
        PZNavigationHandler* navigation = Library() ? Library()->GetNavigationHandler() : nullptr;
        PZVector eye, reference;
        if (!navigation || !navigation->GetViewpoint(&eye, &reference, &up))
            return;
        d = eye - reference;
    }
    if (Undefined(d) || d.GetLengthSquared() == 0.0f)
        return;
    d = Unit(d);
    SetDefaultEye(d.x, d.y, d.z, up.x, up.y, up.z);
}

// --- set operations ---

bool ViewInteraction::HasEditableSet(bool requireKind1) const
{
    PZYarroDisplayState* state = State();
    const PZYarroViewAttributes* record = Record();
    if (!state || !record)
        return false;
    const ElementSetListEntry* entry = state->GetElementSetList().Find(record->setIndex);
    return entry && (!requireKind1 || entry->kind == 1);
}

int ViewInteraction::PickUserSet(PZString& numberedName)
{
    PZYarroDisplayState* state = State();
    PZYarroDatabaseManager* manager = Manager();
    if (!state || !manager)
        return -1;
    const ElementSetList& sets = state->GetElementSetList();
    PZStringArray names;
    PZIntArray ids;
    for (int i = 0; i < sets.GetCount(); ++i)
    {
        const ElementSetListEntry* entry = sets.GetEntry(i);
        if (!entry || entry->kind != 1)
            continue;
        int model = 0, set = 0;
        UnpackSetID(entry->setId, &model, &set);
        if (!manager->GetModel(model))
            return -1;
        names.AddGrow(entry->numberedName);
        ids.AddGrow(entry->setId);
    }
    if (ids.GetCount() == 0)
        return -1;
    const int chosen = Pickers().ChooseOne(names);
    if (chosen < 0 || chosen >= ids.GetCount())
        return -1;
    numberedName = names[chosen];
    return ids[chosen];
}

bool ViewInteraction::PickSets(PZIntArray& setIds)
{
    PZYarroDisplayState* state = State();
    PZYarroDatabaseManager* manager = Manager();
    if (!state || !manager)
        return false;
    const ElementSetList& sets = state->GetElementSetList();
    PZStringArray names;
    PZIntArray ids;
    for (int i = 0; i < sets.GetCount(); ++i)
    {
        const ElementSetListEntry* entry = sets.GetEntry(i);
        if (!entry)
            continue;
        int model = 0, set = 0;
        UnpackSetID(entry->setId, &model, &set);
        if (!manager->GetModel(model))
            return false;
        names.AddGrow(entry->numberedName);
        ids.AddGrow(entry->setId);
    }
    PZIntArray chosen;
    if (ids.GetCount() == 0 || !Pickers().ChooseMany(names, chosen))
        return false;
    setIds.Free();
    for (int i = 0; i < chosen.GetCount(); ++i)
        if (chosen[i] >= 0 && chosen[i] < ids.GetCount())
            setIds.AddGrow(ids[chosen[i]]);
    return setIds.GetCount() > 0;
}

bool ViewInteraction::PickElementTypes(PZIntArray& types)
{
    PZYarroDatabaseManager* manager = Manager();
    PZYarroDisplayState* state = State();
    PZIntArray present;
    if (!manager || !state || !manager->GetElementTypes(state->GetActiveModelId(), &present))
        return false;
    PZStringArray names;
    for (int i = 0; i < present.GetCount(); ++i)
    {
        if (present[i] < 0 || present[i] > 183)
            return false;
        names.AddGrow(PZString::FromFormat("%s (%d)", GetElementTypeName(present[i]), present[i]));
    }
    PZIntArray chosen;
    if (names.GetCount() == 0 || !Pickers().ChooseMany(names, chosen))
        return false;
    types.Free();
    for (int i = 0; i < chosen.GetCount(); ++i)
        if (chosen[i] >= 0 && chosen[i] < present.GetCount())
            types.AddGrow(present[chosen[i]]);
    return types.GetCount() > 0;
}

bool ViewInteraction::PickMaterials(PZIntArray& materials)
{
    PZYarroDatabaseManager* manager = Manager();
    PZYarroDisplayState* state = State();
    PZIDNameArray present;
    if (!manager || !state || !manager->GetMaterials(state->GetActiveModelId(), &present))
        return false;
    PZIntArray chosen;
    if (present.GetCount() == 0 || !Pickers().ChooseMany(present.GetNames(), chosen))
        return false;
    materials.Free();
    for (int i = 0; i < chosen.GetCount(); ++i)
        if (chosen[i] >= 0 && chosen[i] < present.GetCount())
            materials.AddGrow(present.GetID(chosen[i]));
    return materials.GetCount() > 0;
}

bool ViewInteraction::PickBeamSections(PZIntArray& positions)
{
    PZYarroDatabaseManager* manager = Manager();
    positions.Free();
    PZIntArray chosen;
    if (!manager || manager->GetNumBeamSections() == 0 || !Pickers().ChooseMany(manager->GetBeamSectionNames(), chosen))
        return false;
    for (int i = 0; i < chosen.GetCount(); ++i)
        if (chosen[i] >= 0 && chosen[i] < manager->GetNumBeamSections())
            positions.AddGrow(chosen[i]);
    return positions.GetCount() > 0;
}

bool ViewInteraction::PickModels(PZIntArray& positions)
{
    PZYarroDatabaseManager* manager = Manager();
    PZStringArray names;
    if (!manager || !manager->GetModelNames(&names, -1) || names.GetCount() == 0)
        return false;
    PZIntArray chosen;
    if (!Pickers().ChooseMany(names, chosen))
        return false;
    positions = chosen;
    return positions.GetCount() > 0;
}

bool ViewInteraction::PickRange(bool resultValues, float& minimum, float& maximum)
{
    float low = 0.0f, high = 0.0f;
    bool lowOn = true, highOn = true;
    if (!Pickers().AskRange(resultValues, low, high, lowOn, highOn))
        return false;
    if (resultValues)
    {
        // An unticked bound stands for no bound.
        if (!lowOn)
            low = kNoLimit;
        if (!highOn)
            high = kNoLimit;
    }
    if (low > kUndefined && high > kUndefined)
        return false;
    minimum = low;
    maximum = high;
    return true;
}

bool ViewInteraction::PickCoordinateRanges(float ranges[6])
{
    HYView* view = Library();
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    if (!Manager() || !frameSet)
        return false;
    float values[6] = {0, 0, 0, 0, 0, 0};
    PZBoundingBox box;
    if (view->ComputeBoundingBox(box, 0, true, 0) && box.IsValid())
    {
        values[0] = box.min.x, values[1] = box.min.y, values[2] = box.min.z;
        values[3] = box.max.x, values[4] = box.max.y, values[5] = box.max.z;
    }
    if (!Pickers().AskCoordinateRanges(values))
        return false;
    std::copy(values, values + 6, ranges);
    return true;
}

void ViewInteraction::RunSetOperation(int kind, int operation, bool requireEditable)
{
    if (requireEditable && !HasEditableSet(false))
        return;
    CommandSession* session = Session();
    if (!session)
        return;
    SetCommands& set = session->set;
    switch (kind)
    {
    case kSetOperandPlanes:
    {
        HYView* view = Library();
        PZYarroDisplayState* state = State();
        if (!view || !state || linePoints.size() < 2)
            return;
        const PZPixelPoint first = linePoints[0];
        const PZPixelPoint second = lineSide == 4 && linePoints.size() >= 4 ? linePoints[3] : linePoints[1];
        const int m = state->rubberbandMode;
        PZPartitionerPlanes planes;
        if (view->BuildScreenAreaPartitioner(first, second, lineSide, planes, m == 1 || m == 2))
            set.CombineByPlanes(operation, planes);
        return;
    }
    case kSetOperandExistingSets:
    {
        PZIntArray ids;
        if (PickSets(ids))
            set.CombineExistingList(operation, ids);
        return;
    }
    case kSetOperandElementTypes:
    {
        PZIntArray types;
        if (PickElementTypes(types))
            set.CombineElementTypes(operation, types);
        return;
    }
    case kSetOperandMaterials:
    {
        PZIntArray materials;
        if (PickMaterials(materials))
            set.CombineMaterials(operation, materials);
        return;
    }
    case kSetOperandShellThickness:
    {
        float minimum = 0.0f, maximum = 0.0f;
        if (PickRange(false, minimum, maximum))
            set.CombineByShellThickness(operation, minimum, maximum);
        return;
    }
    case kSetOperandBeamSections:
    {
        PZIntArray sections;
        if (PickBeamSections(sections))
            set.CombineByBeamCrossSections(operation, sections);
        return;
    }
    case kSetOperandModels:
    {
        PZIntArray positions;
        PZYarroDatabaseManager* manager = Manager();
        if (!manager || !PickModels(positions))
            return;
        for (int i = 0; i < positions.GetCount(); ++i)
            if (const PZYarroModel* model = manager->GetModelAt(positions[i]))
                set.CombineModel(operation, model->GetName());
        return;
    }
    case kSetOperandShownElements:
    {
        PZString name;
        if (PickUserSet(name) != -1)
            set.CombineVisibleElements(operation, name);
        return;
    }
    case kSetOperandCoordinates:
    {
        float r[6];
        if (PickCoordinateRanges(r))
            set.CombineByCoordinates(operation, PZFloatRange(r[0], r[3]), PZFloatRange(r[1], r[4]),
                                     PZFloatRange(r[2], r[5]));
        return;
    }
    case kSetOperandResultValues:
    {
        float minimum = 0.0f, maximum = 0.0f;
        if (PickRange(true, minimum, maximum))
            set.CombineByResultValues(operation, minimum, maximum);
        return;
    }
    default: return;
    }
}

void ViewInteraction::PerformPolygonOperation()
{
    if (selectionPolygon.GetKind() != ScreenPolygon::kPolygon)
    {
        ShowErrorMessage("Polygon set operation not active.");
        return;
    }
    PZString error;
    if (!selectionPolygon.CanClose(-1, &error))
    {
        ClosePolygonMessage(error);
        return;
    }
    if (!selectionPolygon.IsCounterClockwise())
        selectionPolygon.Reverse();
    selectionPolygon.ResetCurrentPoint();
    EndXorLines();
    selectionPolygon.ForgetOutline();
    m_view.update();
    HYView* view = Library();
    PZIntArray triangles;
    if (!view || !view->TriangulateScreenPolygon(selectionPolygon, triangles, nullptr))
    {
        selectionPolygon.Clear();
        m_view.update();
        ShowErrorMessage("Polygon operation failed. Triangulation error.");
        return;
    }
    HYPartitionerList inside, edges, slabs;
    CommandSession* session = Session();
    if (view->BuildPolygonPartitioners(selectionPolygon, triangles, inside, edges, slabs) && session)
    {
        // The command's lists own what they hold.
        PZPartitionerPlanesList a, b, c;
        for (auto& p : inside)
            a.Add(p.release());
        for (auto& p : edges)
            b.Add(p.release());
        for (auto& p : slabs)
            c.Add(p.release());
        session->set.CombineByPolyPartitioners(selectionOperation, a, b, c);
        m_view.DrawNow();
    }
    selectionPolygon.Clear();
    mouseMode = 0;
    UpdateStatusText();
    m_view.update();
}

// --- annotation host ---

void ViewInteraction::DeleteAllAnnotationItems()
{
    m_items.Clear();
    InvalidateView();
}

void ViewInteraction::InvalidateView() { m_view.update(); }

void ViewInteraction::RedrawView()
{
    if (HYView* view = Library())
        view->Redraw(false);
}

void ViewInteraction::GetClientSize(int& width, int& height) const
{
    width = m_view.width();
    height = m_view.height();
}

bool ViewInteraction::AskItemText(int x, int y, PZString& text)
{
    PZTextItemDialog dialog(&m_view, x, y);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.GetText();
    return true;
}

void ViewInteraction::MoveCursorTo(int x, int y) { QCursor::setPos(m_view.mapToGlobal(QPoint(x, y))); }
