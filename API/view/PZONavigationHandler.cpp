#include "API/view/PZONavigationHandler.h"

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOError.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOInfoHandler.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/view/PZOAPIInstance.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOFlipbook.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZOView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The 40-degree vertical field of view every view is drawn with, in radians.
constexpr float kFieldOfView = 0.6981317f;
constexpr float kTrackballRadius = 0.8f;

float Clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }

PZVector Mapped(PZVector v, const PZMatrix4& m, bool point)
{
    if (point)
        v.TransformPoint(m);
    else
        v.TransformDirection(m);
    return v;
}

// v without its component along the unit normal n.
PZVector OntoPlane(const PZVector& v, const PZVector& n) { return v - n * float(v.Dot(n)); }

// The matrix that turns world points by q about the origin.
PZMatrix4 RotationOf(const PZQuaternion& q)
{
    PZMatrix4 r;
    r.SetRotationTransposed(q);
    return r;
}

PZQuaternion AxisAngle(PZVector axis, float angle)
{
    if (!axis.Normalize())
        return PZQuaternion();
    const float s = std::sin(angle / 2.0f);
    return PZQuaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f));
}

// Groups come from files: a matrix or zoom that is not a finite number (or a zoom that is not
// positive, which divides the frustum) would leave the camera unusable, so it is refused.
bool IsUsableMatrix(const PZMatrix4& matrix)
{
    return std::all_of(std::begin(matrix.m), std::end(matrix.m), [](float e) { return std::isfinite(e); });
}

bool IsUsableZoom(float zoom) { return std::isfinite(zoom) && zoom > 0.0f; }

void WarnRefused(const char* what)
{
    PZInfoHandler::Send(PZAPIGetInfoHandler(), PZInfoHandler::kWarning,
                        PZString::FromFormat("Navigation settings: %s refused, the current one kept", what));
}
} // namespace

// ---------------------------------------------------------------- viewpoint

void PZViewpoint::SetFromDirection(const PZVector& e, const PZVector& direction, const PZVector& u)
{
    eye = e;
    vup = u;
    SetDirection(direction);
}

void PZViewpoint::SetDirection(const PZVector& direction)
{
    const float length = direction.GetLength();
    const float k = length > 0.0f && length < 100.0f ? 100.0f / length : 1.0f;
    vrp = eye + direction * k;
}

PZVector PZViewpoint::GetDirection(bool normalize) const
{
    PZVector d = vrp - eye;
    if (normalize)
        d.Normalize();
    return d;
}

bool PZViewpoint::IsValid() const
{
    const PZVector d = vrp - eye;
    return vrp != eye && !vup.IsZero() && !d.IsZero() && !d.Cross(vup).IsZero();
}

// ---------------------------------------------------------------- free functions

bool PZLookAt(const PZVector& eye, const PZVector& vrp, const PZVector& vup, PZMatrix4& out)
{
    if (vrp == eye)
        return PZDebugError("PZLookAt()", __FILE_NAME__, __LINE__, "Eye point and view reference point are equal");
    return PZLookAtDir(eye, (vrp - eye).GetNormalized(), vup, out);
}

bool PZLookAtDir(const PZVector& eye, const PZVector& direction, const PZVector& vup, PZMatrix4& out)
{
    if (direction.IsZero())
        return PZDebugError("PZLookAtDir()", __FILE_NAME__, __LINE__, "Viewing forward direction vector is zero");
    const PZVector f = direction.GetNormalized();
    PZVector s = f.Cross(vup);
    if (s.IsZero())
        return PZDebugError("PZLookAtDir()", __FILE_NAME__, __LINE__,
                            "Cross product of forward direction and up vector is zero");
    s.Normalize();
    const PZVector u = s.Cross(f);
    // Element (row r, column c) of the column-vector matrix sits at m[4c + r].
    PZMatrix4 m;
    const PZVector rows[3] = {s, u, -f};
    for (int r = 0; r < 3; ++r)
    {
        m.m[r] = rows[r].x;
        m.m[4 + r] = rows[r].y;
        m.m[8 + r] = rows[r].z;
        m.m[12 + r] = -float(rows[r].Dot(eye));
    }
    m.m[15] = 1.0f;
    out = m;
    return true;
}

float PZProjectToSphere(float r, float x, float y)
{
    const float d = std::sqrt(x * x + y * y);
    if (d < r * float(M_SQRT1_2))
        return std::sqrt(r * r - d * d);
    const float t = r / float(M_SQRT2);
    return t * t / d;
}

PZQuaternion PZTrackball(float p1x, float p1y, float p2x, float p2y, const PZMatrix4& navigation,
                         float sensitivity, float distanceDivisor, const PZVector* rotationPoint,
                         const PZVector* eye, float sceneSize)
{
    PZMatrix4 n;
    navigation.GetInverse(n);
    float scale = 1.0f;
    if (rotationPoint && eye)
    {
        const PZVector z = Mapped(PZ_VECTOR_Z, n, false).GetNormalized();
        const float w = float(z.Dot(*eye - *rotationPoint)) / distanceDivisor;
        const float v = sceneSize > std::fabs(w) ? sceneSize : w;
        scale = sensitivity * v / (2.0f * sceneSize);
    }
    p1x = Clamp1(p1x), p1y = Clamp1(p1y), p2x = Clamp1(p2x), p2y = Clamp1(p2y);
    if (p1x == p2x && p1y == p2y)
        return PZQuaternion();
    const PZVector a(p1x, p1y, PZProjectToSphere(kTrackballRadius, p1x, p1y));
    const PZVector b(p2x, p2y, PZProjectToSphere(kTrackballRadius, p2x, p2y));
    const float t = Clamp1((a - b).GetLength() / (2.0f * kTrackballRadius));
    const float angle = 2.0f * std::asin(t) * scale;
    return AxisAngle(Mapped(a.Cross(b), n, false), angle);
}

// ---------------------------------------------------------------- state

PZNavigationHandler::PZNavigationHandler(PZView* view) : m_view(view)
{
    SetClassName("PZNavigationHandler");
    Reset();
    m_rotationPoint = PZ_VECTOR_ZERO;
}

void PZNavigationHandler::Reset()
{
    m_matrix.SetIdentity();
    m_rotateSensitivity = m_walkSensitivity = m_zoom = 1.0f;
    m_invertZoom = m_navigating = false;
    m_mode = m_lastMode = NAV_NONE;
    m_startDrawCount = 0;
    m_allowZoom = m_allowWalk = m_allowPan = m_allowRotation = true;
    m_lastMouse[0] = m_lastMouse[1] = -1;
    m_spin = PZQuaternion();
    m_initialViewpoint = true;
    m_rotationInCube = false;
    TouchView();
}

void PZNavigationHandler::SetNavigationMatrix(const PZMatrix4& matrix)
{
    m_matrix = matrix;
    m_initialViewpoint = false;
    TouchView();
}

void PZNavigationHandler::SetZoomFactor(float zoom)
{
    m_zoom = zoom;
    TouchView();
}

void PZNavigationHandler::TouchView()
{
    if (m_view)
        m_view->Touch();
}

void PZNavigationHandler::RedrawView(bool now)
{
    if (m_view)
        m_view->Redraw(now);
}

int PZNavigationHandler::GetViewDrawCount() const { return m_view ? m_view->GetDrawCount() : 0; }

bool PZNavigationHandler::MoveAsModeRedraws() const
{
    return m_view && m_view->GetViewSettings().GetMoveAsMode() != 0;
}

bool PZNavigationHandler::CubeContains(int x, int y) const
{
    const PZNavigationCube* cube = m_view ? m_view->GetNavigationCube() : nullptr;
    return cube && cube->IsEnabled() && cube->IsInViewport(x, y);
}

void PZNavigationHandler::ForgetFlipbookTexture()
{
    PZDrawContext* dc = m_view ? m_view->GetDrawContext() : nullptr;
    const PZFlipbookAnimation* flipbook = dc ? dc->GetFlipbookAnimation() : nullptr;
    if (flipbook && flipbook->IsEnabled())
        dc->ResetTextureBinding();
}

float PZNavigationHandler::GetSceneSize() const
{
    const PZDrawContext* dc = m_view ? m_view->GetDrawContext() : nullptr;
    return dc ? dc->GetSceneSize() : 0.0f;
}

PZVector PZNavigationHandler::GetEye() const
{
    const PZDrawContext* dc = m_view ? m_view->GetDrawContext() : nullptr;
    return dc ? dc->GetEyePosition() : PZ_VECTOR_ZERO;
}

void PZNavigationHandler::WindowToNormalized(int x, int y, float* nx, float* ny) const
{
    int w = 0, h = 0;
    if (m_view)
        m_view->GetViewportSize(&w, &h);
    if (nx)
        *nx = w > 0 ? 2.0f * float(x) / float(w) - 1.0f : 0.0f;
    if (ny)
        *ny = h > 0 ? 2.0f * float(y) / float(h) - 1.0f : 0.0f;
}

// ---------------------------------------------------------------- mouse navigation

bool PZNavigationHandler::HandleMouseMessage(unsigned int message, int x, int y, unsigned int keys)
{
    const bool left = keys & PZ_MK_LBUTTON, right = keys & PZ_MK_RBUTTON, middle = keys & PZ_MK_MBUTTON;
    const bool shift = keys & PZ_MK_SHIFT, control = keys & PZ_MK_CONTROL;
    switch (message)
    {
    case PZ_WM_MOUSEMOVE:
    case PZ_WM_USER_MOUSEMOVE:
        if ((left || right || middle) && !shift && !control)
            MouseMove(x, y, true);
        return true;
    case PZ_WM_LBUTTONDOWN:
    case PZ_WM_RBUTTONDOWN:
    case PZ_WM_MBUTTONDOWN:
    case PZ_WM_USER_BUTTONDOWN:
        if (shift || control)
        {
            if (left && control && m_view)
            {
                m_view->Pick(x, y, 1, true, 2);
                m_view->Redraw(false);
            }
        }
        else if ((left && right) || middle)
            BeginNavigation(!m_allowWalk && m_allowZoom ? NAV_ZOOM : NAV_WALK, x, y);
        else if (left)
            BeginNavigation(NAV_PAN, x, y);
        else if (right)
            BeginNavigation(NAV_ROTATE, x, y);
        return true;
    case PZ_WM_LBUTTONUP:
    case PZ_WM_RBUTTONUP:
    case PZ_WM_MBUTTONUP:
    case PZ_WM_USER_BUTTONUP:
        if (!left && !right && !middle)
            EndNavigation(true);
        return true;
    default:
        return false;
    }
}

bool PZNavigationHandler::BeginNavigation(int mode)
{
    // A picture drawn in the simplified moving style must be replaced by a full one.
    if (m_mode != NAV_NONE && GetViewDrawCount() != m_startDrawCount && MoveAsModeRedraws())
        RedrawView(false);
    m_mode = mode;
    m_navigating = true;
    m_lastMouse[0] = m_lastMouse[1] = -1;
    m_startDrawCount = GetViewDrawCount();
    m_rotationInCube = false;
    m_spin = PZQuaternion();
    ForgetFlipbookTexture();
    return true;
}

bool PZNavigationHandler::BeginNavigation(int mode, int x, int y)
{
    BeginNavigation(mode);
    int h = 0;
    if (m_view)
        m_view->GetViewportSize(nullptr, &h);
    m_lastMouse[0] = x;
    m_lastMouse[1] = h - y;
    if (mode == NAV_ROTATE && CubeContains(x, y))
        m_rotationInCube = true;
    return true;
}

bool PZNavigationHandler::EndNavigation(bool redraw)
{
    m_lastMode = m_mode;
    m_mode = NAV_NONE;
    m_navigating = false;
    const bool changed = GetViewDrawCount() != m_startDrawCount;
    m_startDrawCount = 0;
    m_rotationInCube = false;
    m_lastMouse[0] = m_lastMouse[1] = -1;
    if (redraw && changed && MoveAsModeRedraws())
        RedrawView(false);
    return changed;
}

bool PZNavigationHandler::MouseMove(int x, int y, bool redraw)
{
    if (!m_navigating || m_mode == NAV_NONE || !m_view)
        return false;
    int w = 0, h = 0;
    m_view->GetViewportSize(&w, &h);
    if (w <= 0 || h <= 0)
        return false;
    if (m_mode == NAV_ROTATE && m_lastMouse[0] == -1 && m_lastMouse[1] == -1 && CubeContains(x, y))
        m_rotationInCube = true;

    const int yUp = h - y;
    const int lx = m_lastMouse[0] == -1 ? x : m_lastMouse[0];
    const int ly = m_lastMouse[1] == -1 ? yUp : m_lastMouse[1];
    m_lastMouse[0] = x;
    m_lastMouse[1] = yUp;
    if (x == lx && yUp == ly)
        return false;
    const int dx = x - lx, dy = yUp - ly;
    const float unitHeight = 2.0f * std::tan(kFieldOfView / 2.0f) / m_zoom;

    switch (m_mode)
    {
    case NAV_PAN:
    case NAV_WALK:
        if (!PanOrWalk(dx, dy, h, unitHeight))
            return false;
        break;
    case NAV_ZOOM:
        if (m_allowZoom)
        {
            float f = float(dy) / float(h);
            if (m_invertZoom)
                f = -f;
            SetZoomFactor(f >= 0.0f ? m_zoom * (1.0f + f) : m_zoom / (1.0f - f));
        }
        break;
    case NAV_ROTATE:
        if (m_allowRotation)
            RotateStep(x, yUp, lx, ly, w, h);
        break;
    default: return false;
    }
    // An animation keeps running while the user navigates.
    m_view->StepAnimationIfDue();
    TouchView();
    if (redraw)
        RedrawView(true);
    return true;
}

bool PZNavigationHandler::PanOrWalk(int dx, int dy, int height, float unitHeight)
{
    const bool walk = m_mode == NAV_WALK;
    if (walk ? !m_allowWalk : !m_allowPan)
        return false;
    PZMatrix4 n;
    if (!m_matrix.GetInverse(n))
        return false;
    const PZVector xAxis = Mapped(PZ_VECTOR_X, n, false).GetNormalized();
    const PZVector yAxis = Mapped(PZ_VECTOR_Y, n, false).GetNormalized();
    const PZVector zAxis = Mapped(PZ_VECTOR_Z, n, false).GetNormalized();
    // The eye of this matrix: the draw context's eye is that of its last draw, which a view that
    // has not drawn since the camera changed (a batch run, several steps between two draws) lacks.
    const PZVector eye = Mapped(PZ_VECTOR_ZERO, n, true);
    float d = std::fabs(float((eye - m_rotationPoint).Dot(zAxis)));
    if (walk)
        d = std::max(d, 0.25f * GetSceneSize()) * m_walkSensitivity;
    float k = unitHeight * d / float(height);
    if (!walk && m_view && !m_view->IsPerspective())
    {
        // A parallel projection shows the frustum's height at every depth.
        float frustum[4];
        m_view->GetFrustum(frustum);
        k = (frustum[3] - frustum[1]) / m_zoom / float(height);
    }
    // Pan keeps a point at the rotation point's depth under the pointer; walk goes forwards on up.
    const PZVector t = walk ? zAxis * (k * float(dy)) : (xAxis * float(dx) + yAxis * float(dy)) * k;
    m_matrix.PreTranslate(t.x, t.y, t.z);
    m_spin = PZQuaternion();
    return true;
}

void PZNavigationHandler::RotateStep(int x, int y, int lx, int ly, int width, int height)
{
    int cx = width / 2, cy = height / 2;
    const PZDrawContext* dc = m_view->GetDrawContext();
    int px = 0, py = 0;
    if (dc && dc->ProjectToWindow(m_rotationPoint, px, py))
    {
        cx = px >= 0 && px <= width ? px : width / 2;
        cy = py >= 0 && py <= height ? py : height / 2;
    }
    float s = m_zoom;
    int w = width, k = height;
    int position[2], size[2];
    const PZNavigationCube* cube = m_view->GetNavigationCube();
    if (m_rotationInCube && cube && cube->GetViewportRect(width, height, position, size))
    {
        // Turning inside the cube feels like grabbing the cube itself.
        cx = position[0] + size[0] / 2, cy = position[1] + size[1] / 2;
        w = size[0], k = size[1], s = 1.0f;
    }
    const PZVector eye = GetEye();
    const PZQuaternion q =
        PZTrackball(Clamp1(2.0f * float(lx - cx) / float(w)), Clamp1(2.0f * float(ly - cy) / float(k)),
                    Clamp1(2.0f * float(x - cx) / float(w)), Clamp1(2.0f * float(y - cy) / float(k)), m_matrix,
                    m_rotateSensitivity, s, &m_rotationPoint, &eye, GetSceneSize());
    ApplyRotation(q);
    m_spin = q;
}

void PZNavigationHandler::ApplyRotation(const PZQuaternion& q)
{
    // M := M T(R) Q T(-R): the scene turns about the rotation point.
    PZMatrix4 step;
    step.SetIdentity();
    step.Translate(-m_rotationPoint.x, -m_rotationPoint.y, -m_rotationPoint.z);
    step.Multiply(RotationOf(q));
    step.Translate(m_rotationPoint.x, m_rotationPoint.y, m_rotationPoint.z);
    m_matrix.Multiply(step);
}

bool PZNavigationHandler::Spin(bool redraw)
{
    if (m_spin == PZQuaternion())
        return false;
    ApplyRotation(m_spin);
    TouchView();
    if (redraw)
        RedrawView(true);
    return true;
}

// ---------------------------------------------------------------- camera operations

bool PZNavigationHandler::LookAt(const PZVector& eye, const PZVector& vrp, const PZVector& vup)
{
    m_lastMode = NAV_NONE;
    const bool ok = PZLookAt(eye, vrp, vup, m_matrix);
    if (ok)
        m_initialViewpoint = false;
    TouchView();
    m_spin = PZQuaternion();
    return ok;
}

bool PZNavigationHandler::LookAtDir(const PZVector& eye, const PZVector& direction, const PZVector& vup)
{
    m_lastMode = NAV_NONE;
    const bool ok = PZLookAtDir(eye, direction, vup, m_matrix);
    if (ok)
        m_initialViewpoint = false;
    TouchView();
    m_spin = PZQuaternion();
    return ok;
}

void PZNavigationHandler::SetViewpoint(const PZViewpoint& viewpoint)
{
    if (viewpoint.IsValid())
        LookAt(viewpoint.eye, viewpoint.vrp, viewpoint.vup);
}

void PZNavigationHandler::ReadCamera(PZVector* eye, PZVector* second, PZVector* vup, const PZVector& forward) const
{
    PZMatrix4 n;
    m_matrix.GetInverse(n);
    if (eye)
        *eye = Mapped(PZ_VECTOR_ZERO, n, true);
    if (second)
        *second = Mapped(forward, n, forward != PZ_VECTOR_NEG_Z);
    if (vup)
        *vup = Mapped(PZ_VECTOR_Y, n, false);
}

bool PZNavigationHandler::GetViewpoint(PZVector* eye, PZVector* vrp, PZVector* vup) const
{
    PZMatrix4 n;
    if (!m_matrix.GetInverse(n))
        return false;
    ReadCamera(eye, vrp, vup, PZVector(0.0f, 0.0f, -0.5f * GetSceneSize()));
    return true;
}

bool PZNavigationHandler::GetViewpoint(PZViewpoint& viewpoint) const
{
    if (GetViewpoint(&viewpoint.eye, &viewpoint.vrp, &viewpoint.vup))
        return true;
    viewpoint.Clear();
    return false;
}

PZViewpoint PZNavigationHandler::GetViewpoint() const
{
    PZViewpoint viewpoint;
    GetViewpoint(viewpoint);
    return viewpoint;
}

bool PZNavigationHandler::GetEyeDirectionUp(PZVector* eye, PZVector* direction, PZVector* up) const
{
    PZMatrix4 n;
    if (!m_matrix.GetInverse(n))
        return false;
    ReadCamera(eye, direction, up, PZ_VECTOR_NEG_Z);
    return true;
}

void PZNavigationHandler::SetRotationPoint(const PZVector& point, signed char adjust)
{
    PZBoundingBox box;
    const bool adjusting = (adjust == 1 || (adjust == -1 && m_allowZoom)) && m_view &&
                           m_view->GetNumFrameSets() > 0 && m_view->ComputeBoundingBox(box, 1, 1, false) &&
                           box.IsValid();
    if (adjusting)
    {
        PZMatrix4 n;
        m_matrix.GetInverse(n);
        const PZVector f = Mapped(PZ_VECTOR_NEG_Z, n, false).GetNormalized();
        const PZVector eye = Mapped(PZ_VECTOR_ZERO, n, true);
        // Move the camera so the new point lies at the old one's depth, and zoom so the picture
        // around it keeps its size.
        const float c = float((m_rotationPoint - point).Dot(f));
        m_matrix.PreTranslate(f.x * c, f.y * c, f.z * c);
        const float d = std::fabs(float((point - eye).Dot(f)));
        // A point in the eye's own plane has no depth to keep: the zoom stays as it was.
        if (!PZIsZero(d))
            m_zoom = m_zoom * (d + c) / d;
        TouchView();
    }
    m_rotationPoint = point;
}

void PZNavigationHandler::Rotate(float angle, int axis)
{
    PZVector eye, up;
    if (!GetViewpoint(&eye, nullptr, &up))
        return;
    const PZVector r = m_rotationPoint;
    const float length = (eye - r).GetLength();
    PZVector d = (eye - r).GetNormalized();
    const PZVector axes[3] = {up, d.Cross(up), d};
    const PZVector about = axes[std::clamp(axis, 0, 2)];
    if (axis == 0 || axis == 1)
        d.Rotate(about, angle);
    if (axis == 1 || axis == 2)
        up.Rotate(about, angle);
    if (axis == 0 || axis == 1)
        eye = r + d * length;
    LookAt(eye, r, up);
}

bool PZNavigationHandler::ViewFrom(const PZVector& direction, const PZVector* up)
{
    PZVector u = up ? *up : PZ_VECTOR_Z;
    if (!up && (direction == PZ_VECTOR_Z || direction == PZ_VECTOR_NEG_Z || PZVectorsParallel(direction, PZ_VECTOR_Z)))
        u = PZ_VECTOR_Y;
    PZVector eye;
    GetViewpoint(&eye, nullptr, nullptr);
    PZVector d = direction.IsZero() ? PZ_VECTOR_Z : direction.GetNormalized();
    const float distance = eye.GetLength();
    const float k = distance > 1.0f ? 0.1f * distance : 1.0f;
    return LookAt(eye, eye - d * k, u);
}

void PZNavigationHandler::ZoomToFit(bool zoomOnly, float fill)
{
    if (!m_view)
        return;
    PZBoundingBox box;
    // An empty scene has nothing to fit: the camera and the zoom stay as they are.
    if (!m_view->ComputeBoundingBox(box, 1, 1, true) || !box.IsValid())
        return;
    PZVector centre, corners[8];
    box.GetCenter(centre);
    box.GetCorners(corners);
    PZVector eye, vrp, up;
    GetViewpoint(&eye, &vrp, &up);
    const PZVector dir = (vrp - eye).GetNormalized();
    const PZVector right = dir.Cross(up).GetNormalized();

    if (!dir.IsZero())
    {
        const PZVector w = OntoPlane(centre - eye, dir);
        m_matrix.PreTranslate(-w.x, -w.y, -w.z);
        eye += w;
    }
    if (zoomOnly && !m_view->IsPerspective())
        return ZoomToFitParallel(corners, eye, dir, right, up, fill);
    if (zoomOnly)
        return ZoomToFitPerspective(corners, eye, dir, right, up, fill);

    float horizontal = 0.0f, vertical = 0.0f;
    m_view->GetFieldOfView(&horizontal, &vertical);
    const float r = box.GetRadius();
    auto distanceFor = [r](float degrees) {
        return degrees != 0.0f ? r / std::sin(degrees * float(M_PI) / 360.0f) : -1.0f;
    };
    const float d = std::max({distanceFor(horizontal), distanceFor(vertical), m_view->GetNearDistance()});
    LookAt(centre - dir * d, centre, up);
    // In a parallel projection the distance changes nothing on the screen: the zoom fits.
    if (!m_view->IsPerspective())
        return ZoomToFitParallel(corners, centre - dir * d, dir, right, up, fill);
    TouchView();
}

void PZNavigationHandler::ZoomToFitParallel(const PZVector corners[8], const PZVector& eye, const PZVector& dir,
                                            const PZVector& right, const PZVector& up, float fill)
{
    PZBoundingBox extent;
    extent.Reset();
    for (int i = 0; i < 8; ++i)
    {
        const PZVector k = OntoPlane(corners[i] - eye, dir);
        const float length = k.GetLength();
        extent.Include(PZVector(length * std::cos(PZAngleBetween(k, right)), length * std::cos(PZAngleBetween(k, up)), 0.0f));
    }
    const float hw = 0.5f * (extent.max.x - extent.min.x), hh = 0.5f * (extent.max.y - extent.min.y);
    float rect[4];
    m_view->GetFrustumWindow(rect);
    const float ratio = PZIsZero(hw) || PZIsZero(hh) ? 1.0f : std::min(rect[2] / hw, rect[3] / hh);
    m_zoom = fill * 0.9f * ratio;
    TouchView();
}

void PZNavigationHandler::ZoomToFitPerspective(const PZVector corners[8], const PZVector& eye, const PZVector& dir,
                                               const PZVector& right, const PZVector& up, float fill)
{
    float a = 0.0f, b = 0.0f;
    for (int i = 0; i < 8; ++i)
    {
        const PZVector k = corners[i] - eye;
        const PZVector horizontal = OntoPlane(k, up.GetNormalized());
        const PZVector vertical = OntoPlane(k, right);
        if (!horizontal.IsZero())
            a = std::max(a, PZAngleBetween(dir, horizontal));
        if (!vertical.IsZero())
            b = std::max(b, PZAngleBetween(dir, vertical));
    }
    int w = 0, h = 0;
    m_view->GetViewportSize(&w, &h);
    const float aspect = h > 0 ? float(w) / float(h) : 0.0f;
    const float v = std::max(aspect > 0.0f ? a / aspect : 0.0f, b);
    // Every corner on the viewing axis, or no scene: no angle to fit, the zoom stays.
    if (!PZIsZero(v) && std::isfinite(v))
        m_zoom = fill * kFieldOfView / (2.0f * v);
    TouchView();
}

void PZNavigationHandler::EnsureEyeDistance(float factor)
{
    if (!m_view)
        return;
    PZBoundingBox box;
    if (m_view->ComputeBoundingBox(box, 1, 1, true) && box.IsValid())
    {
        PZVector eye, vrp, up, centre, size;
        GetViewpoint(&eye, &vrp, &up);
        box.GetCenter(centre);
        const float need = box.GetSize(size).GetLength() * factor;
        const float dC = (centre - eye).GetLength();
        if (dC < need)
        {
            const float dR = (eye - m_rotationPoint).GetLength();
            eye -= (vrp - eye).GetNormalized() * (need - dC);
            LookAt(eye, vrp, up);
            if (m_view->IsPerspective() && m_allowZoom && !PZIsZero(dR))
                SetZoomFactor(m_zoom * (eye - m_rotationPoint).GetLength() / dR);
        }
    }
    RedrawView(false);
}

// ---------------------------------------------------------------- properties

bool PZNavigationHandler::ApplyPropertyGroup(const PZPropertyGroup& group)
{
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* value = group.GetProperty(i);
        if (!value)
            continue;
        switch (value->GetID())
        {
        case PZ_PM_NS_NAVIGATION_MATRIX:
            if (IsUsableMatrix(value->GetMatrix()))
                SetNavigationMatrix(value->GetMatrix());
            else
                WarnRefused("a navigation matrix that is not finite");
            break;
        case PZ_PF_NS_ROTATE_SENSITIVITY_FACTOR: m_rotateSensitivity = value->GetFloat(); break;
        case PZ_PF_NS_ZOOM_FACTOR:
            if (IsUsableZoom(value->GetFloat()))
                SetZoomFactor(value->GetFloat());
            else
                WarnRefused("a zoom factor that is not a positive finite number");
            break;
        case PZ_PB_NS_ALLOW_ZOOM: m_allowZoom = value->GetBool() != 0; break;
        case PZ_PB_NS_ALLOW_WALK: m_allowWalk = value->GetBool() != 0; break;
        case PZ_PB_NS_ALLOW_PAN: m_allowPan = value->GetBool() != 0; break;
        case PZ_PB_NS_ALLOW_ROTATION: m_allowRotation = value->GetBool() != 0; break;
        case PZ_PV_NS_ROTATION_POINT: SetRotationPoint(value->GetVector(), 0); break;
        case PZ_PF_NS_WALK_SENSITIVITY_FACTOR: m_walkSensitivity = value->GetFloat(); break;
        default: break;
        }
    }
    // An initial camera counts only when all three of its vectors are given.
    const PZVector none(FLT_MAX, FLT_MAX, FLT_MAX);
    const PZVector camera[3] = {group.GetVector(PZ_PV_NS_EYE_POINT, none), group.GetVector(PZ_PV_NS_VIEW_REF_POINT, none),
                                group.GetVector(PZ_PV_NS_UP_VECTOR, none)};
    bool complete = true;
    for (const PZVector& v : camera)
        complete = complete && v.x <= 2.99e38f && v.y <= 2.99e38f && v.z <= 2.99e38f;
    if (complete)
        LookAt(camera[0], camera[1], camera[2]);
    return true;
}

bool PZNavigationHandler::GetPropertyGroup(PZPropertyGroup& group) const
{
    group.SetClassType(PZ_CT_NAVIGATION_SETUP);
    if (auto* api = dynamic_cast<PZPropertyGroupAPI*>(&group))
    {
        if (api->SetClassType(PZ_CT_NAVIGATION_SETUP) && api->GetNumContexts() >= 1 && m_view)
            api->SetContext(0, m_view->GetViewID());
    }
    group.SetMatrix(PZ_PM_NS_NAVIGATION_MATRIX, m_matrix);
    group.SetFloat(PZ_PF_NS_ROTATE_SENSITIVITY_FACTOR, m_rotateSensitivity);
    group.SetFloat(PZ_PF_NS_ZOOM_FACTOR, m_zoom);
    group.SetBool(PZ_PB_NS_ALLOW_ZOOM, m_allowZoom);
    group.SetBool(PZ_PB_NS_ALLOW_WALK, m_allowWalk);
    group.SetBool(PZ_PB_NS_ALLOW_PAN, m_allowPan);
    group.SetBool(PZ_PB_NS_ALLOW_ROTATION, m_allowRotation);
    group.SetVector(PZ_PV_NS_ROTATION_POINT, m_rotationPoint);
    group.SetFloat(PZ_PF_NS_WALK_SENSITIVITY_FACTOR, m_walkSensitivity);
    return true;
}
