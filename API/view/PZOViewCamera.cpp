// The view's viewport, projection, model scale and the conversion of pixels into pick rays and
// selection volumes. The camera matrix and zoom factor live in the navigation handler.
#include "API/view/PZOView.h"

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZONumeric.h"
#include "API/core/PZOPlane.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/render/PZODrawContext.h"
#include "API/view/PZONavigationHandler.h"
#include "API/core/PZOPartitioner.h"
#include "API/display/PZOSelection.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr float kDefaultNear = 0.01f;
constexpr float kDefaultFar = 8.0f;
constexpr double kHalfAngle = 0.698132 / 2.0;   // 40 degrees vertically
constexpr float kRayRadius = 0.005f;
constexpr float kKeepValue = 2.99e38f;          // clip values above it keep the current one
constexpr double kDegrees = 180.0 / M_PI;

// Within the library's relative float tolerance (0.99999..1.00001).
bool NearlyOne(float ratio) { return ratio >= 0.99999f && ratio <= 1.00001f; }

bool RelativeEqual(float a, float b) { return b != 0.0f ? NearlyOne(a / b) : a == 0.0f; }

// Column-major glFrustum / glOrtho matrices, so that a query needs no OpenGL state.
void BuildProjection(bool perspective, const float f[4], double n, double fa, double out[16])
{
    const double l = f[0], b = f[1], r = f[2], t = f[3];
    for (int i = 0; i < 16; ++i)
        out[i] = 0.0;
    if (perspective)
    {
        out[0] = 2 * n / (r - l);
        out[5] = 2 * n / (t - b);
        out[8] = (r + l) / (r - l);
        out[9] = (t + b) / (t - b);
        out[10] = -(fa + n) / (fa - n);
        out[11] = -1.0;
        out[14] = -2 * fa * n / (fa - n);
    }
    else
    {
        out[0] = 2 / (r - l);
        out[5] = 2 / (t - b);
        out[10] = -2 / (fa - n);
        out[12] = -(r + l) / (r - l);
        out[13] = -(t + b) / (t - b);
        out[14] = -(fa + n) / (fa - n);
        out[15] = 1.0;
    }
}

bool Unproject(double wx, double wy, double depth, const double modelView[16], const double projection[16],
               const int viewport[4], PZVector& out)
{
    double x = 0, y = 0, z = 0;
    if (gluUnProject(wx, wy, depth, modelView, projection, viewport, &x, &y, &z) != GL_TRUE)
        return false;
    out = PZVector(float(x), float(y), float(z));
    return true;
}

}   // namespace

void PZView::SetDefaultFrustum()
{
    const float top = float(kDefaultNear * std::tan(kHalfAngle));
    m_near = kDefaultNear, m_far = kDefaultFar;
    m_frustum[0] = -top, m_frustum[1] = -top, m_frustum[2] = top, m_frustum[3] = top;
}

// --- viewport ---

void PZView::SetViewport(int x, int y, int width, int height)
{
    if (x == m_viewport[0] && y == m_viewport[1] && width == m_viewport[2] && height == m_viewport[3])
        return;
    const bool resized = width != m_viewport[2] || height != m_viewport[3];
    m_viewport[0] = x, m_viewport[1] = y, m_viewport[2] = width, m_viewport[3] = height;
    m_drawContext->InvalidateViewportCache(true);
    if (resized && width != 0 && height != 0)
    {
        const float top = m_frustum[3], right = float(width) / float(height) * top;
        m_frustum[0] = -right, m_frustum[1] = -top, m_frustum[2] = right;
        m_drawContext->InvalidateProjectionCache(true);
    }
    for (int i = 0; i < m_plots.GetCount(); ++i)
        if (m_plots[i])
            m_plots[i]->SetViewport(x, y, width, height);
}

void PZView::GetViewportOrigin(int* x, int* y) const
{
    if (x)
        *x = m_viewport[0];
    if (y)
        *y = m_viewport[1];
}

float PZView::GetAspectRatio() const
{
    return m_viewport[3] != 0 ? float(m_viewport[2]) / float(m_viewport[3]) : 1.0f;
}

// --- projection ---

void PZView::SetPerspective(bool perspective, bool redraw)
{
    if (perspective == m_perspective)
        return;
    m_perspective = perspective;
    m_drawContext->InvalidateProjectionCache(true);
    ResetViewpoint(redraw);
}

void PZView::SetPerspectiveFlag(bool perspective)
{
    if (perspective == m_perspective)
        return;
    m_perspective = perspective;
    m_drawContext->InvalidateProjectionCache(true);
}

bool PZView::SetClipAndFrustum(float nearValue, float farValue, const float frustum[4])
{
    if (!(nearValue > 0.0f && farValue > 0.0f && nearValue < farValue && frustum[0] < frustum[2] &&
          frustum[1] < frustum[3]))
        return false;
    bool changed = nearValue != m_near || farValue != m_far;
    for (int i = 0; i < 4; ++i)
        changed |= frustum[i] != m_frustum[i];
    if (changed)
    {
        m_near = nearValue, m_far = farValue;
        for (int i = 0; i < 4; ++i)
            m_frustum[i] = frustum[i];
        m_drawContext->InvalidateProjectionCache(true);
    }
    return true;
}

bool PZView::SetFieldOfView(float nearValue, float farValue, float angle)
{
    if (!(nearValue > 0.0f && farValue > 0.0f && nearValue < farValue && angle > 0.0f))
        return false;
    const float aspect = m_viewport[2] != 0 && m_viewport[3] != 0 ? float(m_viewport[2]) / float(m_viewport[3]) : 1.0f;
    const float top = float(nearValue * std::tan(angle / 2.0 / kDegrees));
    const float frustum[4] = {-aspect * top, -top, aspect * top, top};
    bool changed = nearValue != m_near || farValue != m_far;
    for (int i = 0; i < 4; ++i)
        changed |= frustum[i] != m_frustum[i];
    m_near = nearValue, m_far = farValue;
    for (int i = 0; i < 4; ++i)
        m_frustum[i] = frustum[i];
    if (changed)
        m_drawContext->InvalidateProjectionCache(true);
    return true;
}

bool PZView::SetFieldOfViewAngle(float angle) { return SetFieldOfView(m_near, m_far, angle); }

void PZView::GetFrustum(float frustum[4]) const
{
    for (int i = 0; i < 4; ++i)
        frustum[i] = m_frustum[i];
}

float PZView::GetFieldOfView(float* horizontal) const
{
    const float vertical = m_frustum[3] > 0.0f ? float(2.0 * std::atan(m_frustum[3] / m_near) * kDegrees) : 0.0f;
    if (horizontal)
        *horizontal = m_frustum[0] < 0.0f ? float(2.0 * std::atan(-m_frustum[0] / m_near) * kDegrees) : 0.0f;
    return vertical;
}

void PZView::GetFieldOfView(float* horizontal, float* vertical) const
{
    const float v = GetFieldOfView(horizontal);
    if (vertical)
        *vertical = v;
}

void PZView::SetFrustumWindow(const float rect[4])
{
    for (int i = 0; i < 4; ++i)
        m_frustum[i] = rect[i];
    m_drawContext->InvalidateProjectionCache(true);
}

bool PZView::SetClipPlanes(float nearValue, float farValue)
{
    if (nearValue > kKeepValue)
        nearValue = m_near;
    if (farValue > kKeepValue)
        farValue = m_far;
    if (!(nearValue > 0.0f && farValue > 0.0f && nearValue < farValue))
        return false;
    bool changed = nearValue != m_near || farValue != m_far;
    if (m_perspective && nearValue != m_near)
    {
        // The frustum is given at the near distance: scaling it keeps the field of view.
        const float factor = m_near > 0.0f ? nearValue / m_near : 1.0f;
        for (float& v : m_frustum)
            v *= factor;
    }
    m_near = nearValue, m_far = farValue;
    if (changed)
        m_drawContext->InvalidateProjectionCache(true);
    return true;
}

void PZView::GetClipPlanes(float* nearValue, float* farValue) const
{
    if (nearValue)
        *nearValue = m_near;
    if (farValue)
        *farValue = m_far;
}

bool PZView::HasDefaultClipPlanes() const
{
    return RelativeEqual(m_near, kDefaultNear) && RelativeEqual(m_far, kDefaultFar);
}

bool PZView::ComputeClipPlanes(PZFrameSet* frameSet)
{
    if (!frameSet)
        return false;
    PZVector eye, vrp;
    m_navigationHandler->GetViewpoint(&eye, &vrp, nullptr);
    PZPlane depthPlane;
    depthPlane.SetFromPointNormal(eye, vrp - eye);

    PZBoundingBox box;
    box.Reset();
    frameSet->GetBoundingBox(box, 0, false, true, true);
    float length = box.IsValid() ? box.GetMaxExtent() : 0.0f;
    if (!(length > 0.0f))
        length = 1.0f;

    float dmin = FLT_MAX, dmax = -FLT_MAX;
    if (box.IsValid() && !PZIsZero((vrp - eye).GetLength()))
    {
        PZVector corners[8];
        box.GetCorners(corners);
        for (const PZVector& c : corners)
        {
            const float d = depthPlane.GetSignedDistance(c);
            dmin = std::min(dmin, d), dmax = std::max(dmax, d);
        }
    }
    if (dmin <= dmax && dmax > 0.0f)
    {
        float margin = (dmax - dmin) * 0.01f;
        if (std::fabs(margin) < 1e-30f)
            margin = length * 0.1f;
        float nearValue = dmin - margin;
        const float farValue = dmax + margin;
        if (nearValue <= 0.0f)
            nearValue = farValue / m_maxClipRatio;
        if (farValue / nearValue > m_maxClipRatio)
            nearValue = farValue / m_maxClipRatio;
        if (nearValue >= farValue)
            nearValue = farValue * 0.0001f;
        return SetClipPlanes(nearValue, farValue);
    }
    return SetClipPlanes(length * 0.01f, length * 8.0f);
}

bool PZView::FitClipPlanesToScene()
{
    PZBoundingBox box;
    if (!ComputeBoundingBox(box, 0, true, 0) || !box.IsValid())
        return false;
    float length = box.GetMaxExtent();
    if (!(length > 0.0f))
        length = 1.0f;
    PZVector eye, centre;
    m_navigationHandler->GetViewpoint(&eye, nullptr, nullptr);
    box.GetCenter(centre);
    // Turning about a point P of the box keeps |eye - P| <= distance + R, and a point of the box
    // lies within 2 R of P.
    const float distance = (centre - eye).GetLength();
    const float reach = distance + 3.0f * box.GetRadius();
    const float farValue = std::isfinite(reach) ? std::max(8.0f * length, reach) : 8.0f * length;
    float nearValue = std::max(0.01f * length, farValue / m_maxClipRatio);
    // The depth buffer's step at distance d is about d * d / (near x 2^24): a far eye with the
    // near plane at a hundredth of the model left steps of a fifth of the model. The near plane
    // moves up to half the way to the closest the model comes under such a turn (distance - 3 R),
    // which keeps the steps a small part of the model at any eye distance and zoom.
    const float closest = distance - 3.0f * box.GetRadius();
    if (std::isfinite(closest) && 0.5f * closest > nearValue)
        nearValue = 0.5f * closest;
    return SetClipPlanes(nearValue, farValue);
}

void PZView::SetupProjection(PZDrawContext* context, bool force)
{
    if (!context)
        return;
    if (force || context->IsViewportCacheInvalid())
    {
        context->SetViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3], force ? 1 : 0);
        context->InvalidateViewportCache(false);
    }
    const float zoom = m_navigationHandler->GetZoomFactor();
    if (!force && !context->IsProjectionCacheInvalid() && context->GetZoomFactor() == zoom)
        return;
    float rect[4];
    for (int i = 0; i < 4; ++i)
        rect[i] = m_frustum[i] / zoom;
    context->SetProjection(m_near, m_far, m_perspective, rect, force ? 1 : 0);
    context->SetZoomFactor(zoom);
    context->InvalidateProjectionCache(false);
}

void PZView::ApplyViewMatrix(PZDrawContext* context)
{
    glMultMatrixf(m_navigationHandler->GetNavigationMatrix().m);
    if (context)
        context->UpdateModelViewMatrix();
}

// --- camera placement ---

void PZView::ResetViewpoint(bool redraw)
{
    PZBoundingBox box;
    if (GetNumFrameSets() > 0 && ComputeBoundingBox(box, 0, true, 0) && box.IsValid())
    {
        PZVector centre;
        box.GetCenter(centre);
        const float length = box.GetMaxExtent();
        m_navigationHandler->LookAt(PZVector(centre.x, centre.y, centre.z + 2.0f * length), centre,
                                    PZVector(0.0f, 1.0f, 0.0f));
        m_navigationHandler->SetRotationPoint(centre, 0);
        m_navigationHandler->SetZoomFactor(1.0f);
        FitFrustumToScene(false, true);
    }
    if (redraw)
        Redraw(false);
}

void PZView::FitFrustumToScene(bool redraw, bool resetClip)
{
    PZBoundingBox box;
    if (GetNumFrameSets() > 0 && ComputeBoundingBox(box, 0, true, 0) && box.IsValid())
    {
        float length = box.GetMaxExtent();
        if (!(length > 0.0f))
            length = 1.0f;
        if (resetClip)
            m_far = 8.0f * length, m_near = 0.01f * length;
        const float aspect =
            m_viewport[2] != 0 && m_viewport[3] != 0 ? float(m_viewport[2]) / float(m_viewport[3]) : 1.0f;
        const float top = m_perspective ? float(m_near * std::tan(0.34906584))
                                        : m_navigationHandler->GetZoomFactor() * length * 0.54644805f;
        const float right = aspect * top;
        m_frustum[0] = -right, m_frustum[1] = -top, m_frustum[2] = right, m_frustum[3] = top;
        m_drawContext->SetSceneSize(box.GetMaxExtent());
        m_drawContext->InvalidateProjectionCache(true);
    }
    else if (GetNumFrameSets() > 0)
    {
        m_drawContext->SetSceneSize(FLT_MAX);
        m_drawContext->InvalidateProjectionCache(true);
    }
    if (redraw)
        Redraw(false);
}

bool PZView::ZoomToRectangle(const int rect[4])
{
    const float w = float(m_viewport[2]), h = float(m_viewport[3]);
    if (m_viewport[2] == 0 || m_viewport[3] == 0)
        return false;
    float left = rect[0] / w, right = rect[2] / w;
    float bottom = (h - rect[1]) / h, top = (h - rect[3]) / h;
    if (left > right)
        std::swap(left, right);
    if (bottom > top)
        std::swap(bottom, top);
    const float fw = right - left, fh = top - bottom;
    if (fw == 0.0f || fh == 0.0f)
        return false;
    const float dx = (left + right) / 2 - 0.5f, dy = (bottom + top) / 2 - 0.5f;
    const float frustumW = m_frustum[2] - m_frustum[0], frustumH = m_frustum[3] - m_frustum[1];
    const float zoom = m_navigationHandler->GetZoomFactor();
    PZMatrix4 camera = m_navigationHandler->GetNavigationMatrix();
    if (m_perspective)
    {
        // Turning the eye space (applied after the camera) moves the rectangle's centre onto
        // the viewing axis.
        camera.Rotate(0.0f, 1.0f, 0.0f, -std::atan(dx * (frustumW / zoom) / m_near));
        camera.Rotate(1.0f, 0.0f, 0.0f, std::atan(dy * (frustumH / zoom) / m_near));
    }
    else
    {
        camera.Translate(-frustumW * dx / zoom, -frustumH * dy / zoom, 0.0f);
    }
    m_navigationHandler->SetNavigationMatrix(camera);
    m_navigationHandler->SetZoomFactor(fh / fw >= h / w ? zoom / fh : zoom / fw);
    return true;
}

void PZView::SetRotationPoint(const PZVector& point)
{
    PZVector p = point;
    if (HasModelScale())
    {
        PZMatrix4 scale;
        GetModelScaleMatrix(scale);
        p.TransformPoint(scale);
    }
    m_navigationHandler->SetRotationPoint(p, 0);
}

// --- scene box and model scale ---

bool PZView::ComputeBoundingBox(PZBoundingBox& box, int flags, bool inModelScale, int /*moreFlags*/) const
{
    bool found = false;
    const int count = m_frameSets.GetCount();
    for (int i = 0; i < count + m_superimposed.GetCount(); ++i)
    {
        const PZFrameSet* frameSet = i < count ? m_frameSets[i] : m_superimposed[i - count];
        PZBoundingBox one;
        one.Reset();
        if (!frameSet || !frameSet->GetBoundingBox(one, flags, false, true, true) || !one.IsValid())
            continue;
        if (!found)
            box.Reset();
        box.Include(one);
        found = true;
    }
    if (found && inModelScale && HasModelScale())
    {
        PZMatrix4 scale;
        GetModelScaleMatrix(scale);
        box.Transform(scale);
    }
    return found;
}

void PZView::SetModelScale(const PZVector& scale)
{
    m_modelScale = scale;
    Touch();
}

bool PZView::HasModelScale() const
{
    return !NearlyOne(m_modelScale.x) || !NearlyOne(m_modelScale.y) || !NearlyOne(m_modelScale.z);
}

void PZView::GetModelScaleMatrix(PZMatrix4& matrix) const
{
    matrix.SetIdentity();
    if (!HasModelScale())
        return;
    PZBoundingBox box;
    PZVector centre(0.0f, 0.0f, 0.0f);
    if (ComputeBoundingBox(box, 0, false, 0))
        box.GetCenter(centre);
    matrix.Translate(-centre.x, -centre.y, -centre.z);
    matrix.Scale(m_modelScale.x, m_modelScale.y, m_modelScale.z);
    matrix.Translate(centre.x, centre.y, centre.z);
}

// --- rays and picking ---

void PZView::GetCameraMatrices(double modelView[16], double projection[16]) const
{
    m_navigationHandler->GetNavigationMatrix().GetAsDoubles(modelView);
    const float zoom = m_navigationHandler->GetZoomFactor();
    float rect[4];
    for (int i = 0; i < 4; ++i)
        rect[i] = m_frustum[i] / zoom;
    BuildProjection(m_perspective, rect, m_near, m_far, projection);
}

bool PZView::ComputeRay(int x, int y, PZRaySpecification& ray, bool ownProjection)
{
    ray.Reset();
    if (!ownProjection && (m_drawContext->IsViewportCacheInvalid() || m_drawContext->IsProjectionCacheInvalid()))
        return false;
    const int64_t right = int64_t(m_viewport[0]) + m_viewport[2], top = int64_t(m_viewport[1]) + m_viewport[3];
    if (x < m_viewport[0] || x >= right || y < m_viewport[1] || y >= top)
        return false;
    const double wx = x + 0.5, wy = m_viewport[3] - y - 1 + 0.5;
    const float zoom = m_navigationHandler->GetZoomFactor();

    double modelView[16], projection[16];
    if (ownProjection)
        GetCameraMatrices(modelView, projection);
    else
    {
        for (int i = 0; i < 16; ++i)
            modelView[i] = m_drawContext->GetModelViewMatrixDouble()[i], projection[i] = m_drawContext->GetProjectionMatrix()[i];
    }
    PZVector nearPoint, farPoint;
    if (!Unproject(wx, wy, 0.0, modelView, projection, m_viewport, nearPoint) ||
        !Unproject(wx, wy, 1.0, modelView, projection, m_viewport, farPoint))
        return false;
    PZVector direction = farPoint - nearPoint;
    if (direction.GetLength() < 1e-30f || !direction.Normalize())
        return false;
    ray.rayPoint = nearPoint;
    ray.rayVect = direction;
    ray.fRayRadius = kRayRadius / zoom;
    ray.view = this;
    ray.pixel[0] = x, ray.pixel[1] = y;
    return true;
}

PZFrameSet* PZView::GetCurrentFrameSet() const { return GetFrameSet(m_position.frameSetIndex); }

PZFrame* PZView::GetCurrentFrame() const { return GetFrame(m_position.frameSetIndex, m_position.frameIndex); }

void PZView::NotifyPick(PZPickNotification& notification) const
{
    // The manager of the current frame set, else of the first shown frame set that has one.
    PZFrameSetManager* manager = notification.frameSet ? notification.frameSet->GetOwner() : nullptr;
    for (int i = 0; !manager && i < m_frameSets.GetCount(); ++i)
        manager = m_frameSets[i] ? m_frameSets[i]->GetOwner() : nullptr;
    if (manager)
        manager->NotifyPick(&notification);
}

bool PZView::Pick(int x, int y, PZPickResult* result, int pickFlags, bool notify, int pickMode)
{
    PZRaySpecification ray;
    if (ComputeRay(x, y, ray, true))
        return PickWithRay(ray, result, pickFlags, notify, pickMode);
    if (notify)
    {
        PZPickNotification notification;
        notification.pickResult = result;
        notification.view = this;
        notification.frameSet = GetCurrentFrameSet();
        notification.frameIndex = m_position.frameIndex;
        NotifyPick(notification);
    }
    return false;
}

bool PZView::PickWithRay(const PZRaySpecification& ray, PZPickResult* result, int pickFlags, bool notify, int pickMode)
{
    PZPickResult local;
    if (!result)
        result = &local;
    result->Clear();
    PZPickNotification notification;
    notification.pickResult = result;
    notification.view = this;
    notification.frameSet = GetCurrentFrameSet();
    notification.frameIndex = m_position.frameIndex;

    PZFrameSet* frameSet = notification.frameSet;
    const int frameIndex = m_position.frameIndex;
    bool found = false;
    if (frameSet && frameIndex >= 0 && frameIndex < frameSet->GetNumFrames())
    {
        PZRaySpecification modelRay = ray;
        modelRay.pickMode = pickMode;
        if (HasModelScale())
        {
            PZMatrix4 inverse;
            GetModelScaleMatrix(inverse);
            if (inverse.Invert())
            {
                modelRay.rayPoint.TransformPoint(inverse);
                modelRay.rayVect.TransformDirection(inverse);
            }
        }
        found = frameSet->Pick(modelRay, frameIndex, result, (pickFlags & 1) != 0);
        notification.found = found ? 1 : 0;
    }
    if (notify)
        NotifyPick(notification);
    return found;
}

bool PZView::PickAlongLine(const PZVector& point, const PZVector& direction, PZPickResult* result, int pickFlags,
                           bool notify, int pickMode)
{
    PZRaySpecification ray;
    ray.rayPoint = point;
    ray.rayVect = direction.GetNormalized();
    ray.fRayRadius = kRayRadius / m_navigationHandler->GetZoomFactor();
    ray.view = this;
    return PickWithRay(ray, result, pickFlags, notify, pickMode);
}

// --- selection volumes ---

bool PZView::BuildSelectionVolume(int x0, int y0, int x1, int y1, int kind, bool inside, PZPartitionerPlanes& planes)
{
    const int h = m_viewport[3];
    y0 = h - y0 - 1, y1 = h - y1 - 1;
    double modelView[16], projection[16];
    GetCameraMatrices(modelView, projection);
    auto at = [&](int x, int y, double depth, PZVector& p) {
        const int64_t right = int64_t(m_viewport[0]) + m_viewport[2], top = int64_t(m_viewport[1]) + m_viewport[3];
        if (x < m_viewport[0] || x >= right || y < m_viewport[1] || y >= top)
            return false;
        return Unproject(x + 0.5, y + 0.5, depth, modelView, projection, m_viewport, p);
    };
    auto add = [&planes, inside](const PZVector& a, const PZVector& b, const PZVector& c) {
        PZPartitionPlane plane;
        PZPlane p;
        p.SetFromPoints(a, b, c);
        plane.SetPlane(p);
        plane.SetKeepSides(inside ? PZPartitionPlane::KEEP_POSITIVE | PZPartitionPlane::KEEP_ON
                                  : PZPartitionPlane::KEEP_POSITIVE);
        return planes.AddPlane(plane) >= 0;
    };

    if (kind == 4)
    {
        const int lx = std::min(x0, x1), hx = std::max(x0, x1), ly = std::min(y0, y1), hy = std::max(y0, y1);
        PZVector nbl, nbr, ntr, ntl, fbl, ftr;
        if (!at(lx, ly, 0, nbl) || !at(hx, ly, 0, nbr) || !at(hx, hy, 0, ntr) || !at(lx, hy, 0, ntl) ||
            !at(lx, ly, 1, fbl) || !at(hx, hy, 1, ftr))
            return false;
        return add(nbl, nbr, fbl) && add(nbr, ntr, ftr) && add(ntr, ntl, ftr) && add(nbl, fbl, ntl);
    }
    if (kind == 5)
    {
        PZVector p0, p1, q0, q1;
        if (!at(x0, y0, 0, p0) || !at(x1, y1, 0, p1) || !at(x0, y0, 1, q0) || !at(x1, y1, 1, q1))
            return false;
        const PZVector n = (p1 - p0).Cross(q0 - p0).GetNormalized();
        return add(p0, q0, p1) && add(p0, q0, p0 + n) && add(p1, p1 + n, q1);
    }
    if (kind < 0 || kind > 3)
        return false;
    PZVector a, b, c;
    if (!at(x0, y0, 0, a) || !at(x1, y1, 0, b) || !at(x0, y0, 1, c))
        return false;
    // Which side is kept depends on the drag direction along the kind's axis.
    const int dx = x1 - x0, dy = y1 - y0;
    const bool reversed = (kind == 0 && dx < 0) || (kind == 1 && dx > 0) || (kind == 2 && dy < 0) || (kind == 3 && dy > 0);
    return reversed ? add(a, c, b) : add(a, b, c);
}

bool PZView::SelectInVolume(const PZSelectionRequest& request)
{
    PZFrame* frame = GetCurrentFrame();
    if (!frame || !request.selection)
        return false;
    PZPartitionerPlanes own;
    PZPartitionerPlanes& planes = request.partitioner ? *request.partitioner : own;
    if (!BuildSelectionVolume(request.x0, request.y0, request.x1, request.y1, request.kind, request.inside, planes))
        return false;
    return frame->SelectItems(planes, *request.selection);
}

bool PZView::SelectWithPartitioner(const PZPartitionerPlanes& partitioner, PZSelectionManager& selection)
{
    PZFrame* frame = GetCurrentFrame();
    return frame && frame->SelectItems(partitioner, selection);
}
