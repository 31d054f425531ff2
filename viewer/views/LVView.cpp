#include "viewer/views/LVView.h"

#include "viewer/views/LVOverlayRoom.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/platform/PZQStringConvert.h"

#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOBoundingBox.h"
#include "API/view/PZOViewManager.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOSelection.h"
#include "API/render/PZOGLExtensions.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZONavigationCube.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr float kDefinedLimit = 2.99e38f;

// The name of the case shown by a frame set; empty without a record.
QString caseName(const PZFrameSet* frameSet)
{
    const LVApplication* application = LVApplication::instance();
    if (!frameSet || !application)
        return {};
    bool found = false;
    const LVCaseInfo& info = application->caseInfo(frameSet->GetID(), found);
    return found ? info.name : QString();
}

// The IDs of the view's frame sets and superimposed frame sets, once each.
std::vector<int> caseIDs(const PZView& view)
{
    std::vector<int> ids;
    auto add = [&ids](const PZFrameSet* frameSet) {
        if (frameSet && std::find(ids.begin(), ids.end(), frameSet->GetID()) == ids.end())
            ids.push_back(frameSet->GetID());
    };
    for (int i = 0; i < view.GetNumFrameSets(); ++i)
        add(view.GetFrameSet(i));
    for (int i = 0; i < view.GetNumSuperimposedFrameSets(); ++i)
        add(view.GetSuperimposedFrameSet(i));
    return ids;
}
} // namespace

LVView::LVView(int viewID) : PZView(viewID)
{
    if (PZNavigationCube* cube = GetNavigationCube())
    {
        cube->SetEnabled(true);
        // Small views and snapshots shrink the cube instead of being covered by it.
        cube->SetFitSmallViews(true);
    }
    LVUIHintRegistry* hints = LVUIHintRegistry::instance();
    if (LVUIMediaHint* media = hints ? hints->mediaHint() : nullptr)
        media->SetupNavigationCube(GetNavigationCube());
    if (LVUIInputHint* input = hints ? hints->inputHint() : nullptr)
        if (PZNavigationHandler* navigation = GetNavigationHandler())
            navigation->SetInvertZoom(input->InvertZoom());
}

LVView::~LVView() = default;

void LVView::GetTitle(PZString& title) const
{
    PZView::GetTitle(title);
    if (title.IsBlank())
        if (const PZFrameSet* frameSet = GetCurrentFrameSet())
            title = PZQStringConvert::toPZString(caseName(frameSet));
    if (title.IsBlank())
    {
        title = PZString("");
        return;
    }
    for (int i = 0; i < GetNumSuperimposedFrameSets(); ++i)
    {
        const QString name = caseName(GetSuperimposedFrameSet(i));
        if (name.isEmpty())
            continue;
        PZString part;
        part.Format(" + %s", ~PZQStringConvert::toPZString(name));
        title += part;
    }
}

void LVView::ResetViewpoint(bool redraw)
{
    PZNavigationHandler* navigation = GetNavigationHandler();
    if (!hasHomeViewpoint() || !navigation)
        PZView::ResetViewpoint(false);
    else
    {
        navigation->LookAt(m_homeViewpoint.eye, m_homeViewpoint.vrp, m_homeViewpoint.vup);
        m_shownHomeZoom = fittedHomeZoom();
        navigation->SetZoomFactor(m_shownHomeZoom);
    }
    FitFrustumToScene(false, true);
    // The home camera may lie farther from the scene than the frustum's default depth reaches.
    FitClipPlanesToScene();
    if (redraw)
        Redraw(false);
}

void LVView::setHomeViewpoint(const PZViewpoint& viewpoint, float zoomFactor)
{
    m_homeViewpoint = viewpoint;
    m_homeZoomFactor = m_shownHomeZoom = zoomFactor;
}

float LVView::fittedHomeZoom()
{
    PZNavigationHandler* navigation = GetNavigationHandler();
    if (!navigation || !hasHomeViewpoint() || !navigation->IsZoomAllowed())
        return m_homeZoomFactor;
    // Zoom to fit as Frame Model does, with a margin, on a camera put back afterwards: only the
    // zoom is taken, and only when it is smaller (the view as assigned may show the model
    // smaller than a fit would).
    constexpr float kFill = 0.9f;
    const PZMatrix4 camera = navigation->GetNavigationMatrix();
    const float zoom = navigation->GetZoomFactor();
    // Without a scene to fit nothing is changed: the home zoom is the answer then.
    navigation->SetZoomFactor(m_homeZoomFactor);
    navigation->ZoomToFit(true, kFill);
    const float fitted = navigation->GetZoomFactor();
    navigation->GetNavigationMatrix() = camera;
    const float chosen =
        std::isfinite(fitted) && fitted > 0.0f ? std::min(m_homeZoomFactor, fitted) : m_homeZoomFactor;
    // The overlays keep their room: the model does not run under the legend or the box.
    navigation->SetZoomFactor(chosen);
    const float clear = overlayClearance();
    navigation->SetZoomFactor(zoom);
    return chosen * clear;
}

float LVView::overlayClearance() const
{
    // The least a picture is shrunk to: a view too small for its overlays still shows a model.
    constexpr float kLeast = 0.5f;
    const std::vector<LVPixelRect> overlays = overlayRects(*this);
    PZBoundingBox box;
    int width = 0, height = 0;
    GetViewportSize(&width, &height);
    if (overlays.empty() || width <= 0 || height <= 0 || !ComputeBoundingBox(box, 1, true, 1) || !box.IsValid())
        return 1.0f;
    double modelView[16], projection[16];
    GetCameraMatrices(modelView, projection);
    // Window pixels of an eye-space point; false behind the eye.
    auto toWindow = [&](const double eye[4], float& x, float& y) {
        double clip[4];
        for (int r = 0; r < 4; ++r)
            clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                      projection[12 + r] * eye[3];
        if (clip[3] <= 1e-12)
            return false;
        x = float((clip[0] / clip[3] + 1.0) * 0.5 * width);
        y = float((clip[1] / clip[3] + 1.0) * 0.5 * height);
        return true;
    };
    PZVector corners[8];
    box.GetCorners(corners);
    LVPixelRect model{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const PZVector& corner : corners)
    {
        const double world[4] = {corner.x, corner.y, corner.z, 1.0};
        double eye[4] = {0.0, 0.0, 0.0, 0.0};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                eye[r] += modelView[4 * c + r] * world[c];
        float x = 0.0f, y = 0.0f;
        if (!toWindow(eye, x, y))
            return 1.0f;
        model = {std::min(model.left, x), std::min(model.bottom, y), std::max(model.right, x), std::max(model.top, y)};
    }
    // A zoom scales the picture about the camera's axis.
    const double axis[4] = {0.0, 0.0, -std::max(double(GetNearDistance()), 1e-6), 1.0};
    float anchorX = 0.0f, anchorY = 0.0f;
    if (!toWindow(axis, anchorX, anchorY))
        return 1.0f;
    return shrinkToClear(model, anchorX, anchorY, overlays, kLeast);
}

void LVView::viewportResized()
{
    PZNavigationHandler* navigation = GetNavigationHandler();
    if (!hasHomeViewpoint() || !navigation)
        return;
    // Still the home picture: the home camera with the zoom it was last shown with.
    const PZViewpoint now = navigation->GetViewpoint();
    const float scale = std::max((m_homeViewpoint.eye - m_homeViewpoint.vrp).GetLength(), 1e-30f);
    auto direction = [](const PZViewpoint& v) { return (v.vrp - v.eye).GetNormalized(); };
    const bool home = (now.eye - m_homeViewpoint.eye).GetLength() <= 1e-4f * scale &&
                      (direction(now) - direction(m_homeViewpoint)).GetLength() <= 1e-4f &&
                      (now.vup.GetNormalized() - m_homeViewpoint.vup.GetNormalized()).GetLength() <= 1e-4f &&
                      navigation->GetZoomFactor() == m_shownHomeZoom;
    if (!home)
        return;
    m_shownHomeZoom = fittedHomeZoom();
    navigation->SetZoomFactor(m_shownHomeZoom);
}

void LVView::setPerspectiveProjection(bool on, bool redraw)
{
    if (IsPerspective() == on)
        return;
    // What lies at the scene's centre keeps its size on screen: the parallel window is the
    // perspective one's at the centre's depth, and going back the zoom makes up the difference.
    float before[4];
    GetFrustum(before);
    const float nearBefore = GetNearDistance();
    PZNavigationHandler* navigation = GetNavigationHandler();
    float distance = 0.0f;
    PZBoundingBox box;
    if (navigation && ComputeBoundingBox(box, 0, true, 0) && box.IsValid())
    {
        const PZViewpoint camera = navigation->GetViewpoint();
        PZVector centre;
        box.GetCenter(centre);
        PZVector direction = camera.vrp - camera.eye;
        if (direction.Normalize())
        {
            const PZVector toCentre = centre - camera.eye;
            distance = toCentre.x * direction.x + toCentre.y * direction.y + toCentre.z * direction.z;
        }
    }
    // The library's own setter would reset the camera.
    SetPerspectiveFlag(on);
    FitFrustumToScene(false, true);
    FitClipPlanesToScene();
    float after[4];
    GetFrustum(after);
    const bool usable = navigation && std::isfinite(distance) && distance > 0.0f && before[3] > 0.0f &&
                        after[3] > 0.0f && nearBefore > 0.0f && GetNearDistance() > 0.0f;
    if (usable && !on)
    {
        const float scale = distance * before[3] / nearBefore / after[3];
        if (std::isfinite(scale) && scale > 0.0f)
        {
            const float window[4] = {after[0] * scale, after[1] * scale, after[2] * scale, after[3] * scale};
            SetFrustumWindow(window);
        }
    }
    else if (usable && on)
    {
        const float zoom = navigation->GetZoomFactor() * distance * after[3] / GetNearDistance() / before[3];
        if (std::isfinite(zoom) && zoom > 0.0f)
            navigation->SetZoomFactor(zoom);
    }
    if (redraw)
        Redraw(false);
}

void LVView::applyFastSingleFrame(int preference)
{
    PZRenderSettings& settings = GetViewSettings().GetRenderSettings();
    if (preference != 255)
    {
        settings.SetFastSingleFrame(preference == 1);
        return;
    }
    if (PZRenderContext* context = GetRenderContext())
        settings.SetFastSingleFrame(PZOGLExtensions::IsVertexBufferObjectSupported(context->GetExtensions()));
}

void LVView::navigationMouseMove(int x, int y)
{
    PZNavigationHandler* navigation = GetNavigationHandler();
    if (!navigation)
        return;
    if (navigation->GetNavigationMode() == PZNavigationHandler::NAV_ROTATE && !m_navigationStarted &&
        m_automaticRotationPointEnabled)
        computeAutomaticRotationPoint();
    if (navigation->IsNavigating())
        navigation->MouseMove(x, y, true);
    m_navigationStarted = true;
}

bool LVView::endNavigation()
{
    m_navigationStarted = false;
    PZNavigationHandler* navigation = GetNavigationHandler();
    return navigation && navigation->IsNavigating() && navigation->EndNavigation(true);
}

void LVView::computeAutomaticRotationPoint()
{
    int width = 0, height = 0;
    GetViewportSize(&width, &height);
    const int cx = width / 2, cy = height / 2;
    const std::array<std::array<int, 2>, 5> samples{
        {{cx, cy}, {cx - 80, cy - 50}, {cx + 80, cy - 50}, {cx + 80, cy + 50}, {cx - 80, cy + 50}}};
    PZVector sum(0.0f, 0.0f, 0.0f);
    int hits = 0;
    for (const auto& pixel : samples)
    {
        PZVector point(FLT_MAX, FLT_MAX, FLT_MAX);
        float bestDepth = FLT_MAX;
        PZPickResult result;
        if (pickAt(pixel[0], pixel[1], &result, false) && result.GetFirstItem())
        {
            point = result.GetFirstItem()->m_coordinate;
            bestDepth = result.GetFirstItem()->m_depth;
        }
        PZRaySpecification ray;
        if (GetNumSuperimposedFrameSets() > 0 && pickRay(pixel[0], pixel[1], ray))
            for (int i = 0; i < GetNumSuperimposedFrameSets(); ++i)
            {
                PZFrameSet* frameSet = GetSuperimposedFrameSet(i);
                if (!frameSet)
                    continue;
                int frame = GetCurrentPosition().frameIndex;
                if (frame >= frameSet->GetNumFrames())
                    frame = 0;
                PZPickResult superimposed;
                if (frameSet->PickFrame(ray, frame, superimposed) && superimposed.GetFirstItem() &&
                    superimposed.GetFirstItem()->m_depth < bestDepth)
                {
                    point = superimposed.GetFirstItem()->m_coordinate;
                    bestDepth = superimposed.GetFirstItem()->m_depth;
                }
            }
        if (bestDepth == FLT_MAX)
            continue;
        ++hits;
        if (point.x <= kDefinedLimit && point.y <= kDefinedLimit && point.z <= kDefinedLimit)
            sum = sum + point;
    }
    if (hits == 0)
        return;
    const float n = float(hits);
    if (PZNavigationHandler* navigation = GetNavigationHandler())
        navigation->SetRotationPoint(PZVector(sum.x / n, sum.y / n, sum.z / n), -1);
}

bool LVView::pickRay(int x, int y, PZRaySpecification& ray)
{
    return ComputeRay(x, y, ray, true);
}

bool LVView::pickAt(int x, int y, PZPickResult* result, bool notify, bool select)
{
    return Pick(x, y, result, select ? 1 : 0, notify, 0);
}

void LVView::redrawViewsSharingCases(bool paintNow)
{
    const std::vector<int> own = caseIDs(*this);
    if (PZViewManager* views = GetViewManager())
        for (int i = 0; i < views->GetNumViews(); ++i)
        {
            PZView* view = views->GetView(i);
            if (!view || view == this)
                continue;
            const std::vector<int> other = caseIDs(*view);
            const bool shares = std::any_of(other.begin(), other.end(), [&own](int id) {
                return std::find(own.begin(), own.end(), id) != own.end();
            });
            if (shares)
                view->Redraw(paintNow);
        }
    Redraw(paintNow);
}
