#include "API/view/PZONavigationCube.h"

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZODateTime.h"
#include "API/core/PZOMatrix.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/drawing/PZOAxes.h"
#include "API/drawing/PZOLightConfig.h"
#include "API/drawing/PZOOpenGLLighting.h"
#include "API/drawing/PZOPolygonFont.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/image/PZOImage.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kHalfEdge = 0.325f;
constexpr float kBorder = 0.175f;
constexpr float kAligned = 0.999f;

// Direction from the scene centre to the new eye for regions 1 to 26.
const PZVector kRegionDirections[26] = {
    {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1},
    {0, -1, -1},  {1, 0, -1},  {0, 1, -1}, {-1, 0, -1}, {0, -1, 1},  {1, 0, 1},  {0, 1, 1}, {-1, 0, 1},
    {-1, -1, 0},  {1, -1, 0},  {1, 1, 0},  {-1, 1, 0},  {1, 0, 0},   {-1, 0, 0}, {0, 1, 0}, {0, -1, 0},
    {0, 0, 1},    {0, 0, -1}};

// Faces as corner quads in drawing and hit-test order: -Y, +Y, +Z, -Z, -X, +X.
const int kFaceQuads[6][4] = {{0, 1, 5, 4}, {2, 3, 7, 6}, {4, 5, 6, 7}, {3, 2, 1, 0}, {3, 0, 4, 7}, {1, 2, 6, 5}};

// Buttons as (min x, min y, max x, max y) in the cube viewport's -1..1 square.
struct Button { int region; float box[4]; };
const Button kHome = {31, {-0.97f, 0.76f, -0.75f, 1.0f}};
const Button kAlignedButtons[6] = {{27, {-0.9f, -0.12f, -0.7f, 0.12f}},  {28, {0.7f, -0.12f, 0.9f, 0.12f}},
                                   {29, {-0.12f, 0.7f, 0.12f, 0.9f}},   {30, {-0.12f, -0.9f, 0.12f, -0.7f}},
                                   {32, {0.75f, 0.49f, 0.87f, 0.65f}},  {33, {0.59f, 0.7f, 0.71f, 0.86f}}};

bool InButton(const Button& b, float x, float y)
{
    return b.box[0] <= x && x < b.box[2] && b.box[1] <= y && y < b.box[3];
}

PZVector Corner(int i)
{
    const float x = (i == 1 || i == 2 || i == 5 || i == 6) ? kHalfEdge : -kHalfEdge;
    const float y = (i == 2 || i == 3 || i == 6 || i == 7) ? kHalfEdge : -kHalfEdge;
    return PZVector(x, y, i >= 4 ? kHalfEdge : -kHalfEdge);
}

int RegionOfDirection(const PZVector& d)
{
    for (int i = 0; i < 26; ++i)
        if (kRegionDirections[i] == d)
            return i + 1;
    return 0;
}

float Sign(float v) { return v > 1e-4f ? 1.0f : (v < -1e-4f ? -1.0f : 0.0f); }

// The signed axis of v's largest component; a Z component within 0.01 of the largest wins,
// and so does the preferred axis when one is given.
PZVector SnapToAxis(PZVector v, int preferred)
{
    v.Normalize();
    const float a[3] = {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
    int axis = a[0] >= a[1] && a[0] >= a[2] ? 0 : (a[1] >= a[2] ? 1 : 2);
    const int favour = preferred >= 0 ? preferred : 2;
    if (a[favour] >= a[axis] - 0.01f)
        axis = favour;
    const float c[3] = {v.x, v.y, v.z};
    PZVector out;
    (&out.x)[axis] = c[axis] < 0.0f ? -1.0f : 1.0f;
    return out;
}

int AxisOf(const PZVector& v) { return v.x != 0.0f ? 0 : (v.y != 0.0f ? 1 : 2); }

bool ParallelWithin(const PZVector& a, const PZVector& b, float cosine)
{
    return std::fabs(float(a.GetNormalized().Dot(b.GetNormalized()))) >= cosine;
}

PZVector Turned(PZVector v, const PZVector& axis, float angle)
{
    v.Rotate(axis.GetNormalized(), angle);
    return v;
}

void DefaultsInto(PZString names[6], PZColorByte faces[3], PZColorByte axes[3], PZString labels[3])
{
    const char* faceNames[6] = {"Pos X", "Neg X", "Pos Y", "Neg Y", "Pos Z", "Neg Z"};
    for (int i = 0; i < 6; ++i)
        names[i] = faceNames[i];
    faces[0] = PZColorByte(255, 75, 75), faces[1] = PZColorByte(100, 255, 100), faces[2] = PZColorByte(100, 135, 255);
    axes[0] = PZColorByte(255, 0, 0), axes[1] = PZColorByte(0, 255, 0), axes[2] = PZColorByte(0, 0, 255);
    labels[0] = "x", labels[1] = "y", labels[2] = "z";
}

PZColorByte FromPacked(unsigned int packed)
{
    return PZColorByte(PZubyte(packed & 0xFF), PZubyte((packed >> 8) & 0xFF), PZubyte((packed >> 16) & 0xFF));
}

int SteadyMilliseconds()
{
    static const PZStopWatch watch;
    return watch.GetMilliseconds();
}
} // namespace

PZNavigationCube::PZNavigationCube(PZView* view) : m_view(view), m_clock(SteadyMilliseconds)
{
    SetClassName("PZNavigationCube");
    Reset();
}

PZNavigationCube::~PZNavigationCube()
{
    for (int face = 1; face <= 6; ++face)
        SetFaceImage(face, nullptr);
}

void PZNavigationCube::Reset()
{
    m_enabled = false;
    m_anchor = TOP_RIGHT;
    m_offset[0] = m_offset[1] = 2;
    m_size[0] = m_size[1] = 125;
    m_captionUp = PZ_VECTOR_Z;
    m_captionUpAlternative = PZ_VECTOR_NEG_Y;
    DefaultsInto(m_faceNames, m_faceColors, m_axisColors, m_axisLabels);
    for (int face = 1; face <= 6; ++face)
        SetFaceImage(face, nullptr);
    m_fontSize = 0.18f;
    m_showAxisCross = true;
    m_showAxisLabels = false;
    m_highlighted = 0;
    m_animating = false;
}

void PZNavigationCube::SetFaceName(int face, const PZString& name)
{
    if (face >= 1 && face <= 6)
        m_faceNames[face - 1] = name;
}

PZString PZNavigationCube::GetFaceName(int face) const
{
    return face >= 1 && face <= 6 ? m_faceNames[face - 1] : PZString("N/A");
}

void PZNavigationCube::SetFaceImage(int face, PZRGBImage* image)
{
    if (face < 1 || face > 6 || m_faceImages[face - 1] == image)
        return;
    if (image)
        image->AddRef();
    if (m_faceImages[face - 1])
        m_faceImages[face - 1]->Release();
    m_faceImages[face - 1] = image;
}

PZRGBImage* PZNavigationCube::GetFaceImage(int face) const
{
    return face >= 1 && face <= 6 ? m_faceImages[face - 1] : nullptr;
}

void PZNavigationCube::SetFaceColor(int axis, unsigned int packed)
{
    if (axis >= 0 && axis < 3)
        m_faceColors[axis] = FromPacked(packed);
}

PZColorByte PZNavigationCube::GetFaceColor(int axis) const { return axis >= 0 && axis < 3 ? m_faceColors[axis] : PZColorByte(); }

void PZNavigationCube::SetAxisColor(int axis, unsigned int packed)
{
    if (axis >= 0 && axis < 3)
        m_axisColors[axis] = FromPacked(packed);
}

PZColorByte PZNavigationCube::GetAxisColor(int axis) const { return axis >= 0 && axis < 3 ? m_axisColors[axis] : PZColorByte(); }

void PZNavigationCube::SetAxisLabel(int axis, const PZString& label)
{
    if (axis >= 0 && axis < 3)
        m_axisLabels[axis] = label;
}

PZString PZNavigationCube::GetAxisLabel(int axis) const { return axis >= 0 && axis < 3 ? m_axisLabels[axis] : PZString(); }

void PZNavigationCube::GetAnchorOffset(int* x, int* y) const
{
    if (x)
        *x = m_offset[0];
    if (y)
        *y = m_offset[1];
}

void PZNavigationCube::SetAnchorOffset(int x, int y)
{
    m_offset[0] = x;
    m_offset[1] = y;
}

void PZNavigationCube::GetViewportSize(int* x, int* y) const
{
    if (x)
        *x = m_size[0];
    if (y)
        *y = m_size[1];
}

void PZNavigationCube::SetViewportSize(int x, int y)
{
    m_size[0] = x;
    m_size[1] = y;
}

bool PZNavigationCube::GetViewportRect(int viewWidth, int viewHeight, int position[2],
                                       int size[2]) const
{
    int sx = m_size[0], sy = m_size[1];
    if (sx <= 0 || sy <= 0 || m_anchor < TOP_LEFT || m_anchor >= HIDDEN)
        return false;
    // In a small view (a quarter of the window, an animation frame) a cube that fits small
    // views gives way to the model: neither side above 30 % of the view's smaller side, the
    // proportions kept.
    const int limit = std::max(1, std::min(viewWidth, viewHeight) * 3 / 10);
    if (const int larger = std::max(sx, sy); m_fitSmallViews && larger > limit)
    {
        sx = std::max(1, sx * limit / larger);
        sy = std::max(1, sy * limit / larger);
    }
    const int ox = m_offset[0], oy = m_offset[1];
    const bool right = m_anchor == TOP_RIGHT || m_anchor == BOTTOM_RIGHT;
    const bool top = m_anchor == TOP_LEFT || m_anchor == TOP_RIGHT;
    int px = right ? viewWidth - ox - sx : ox;
    int py = top ? viewHeight - oy - sy : oy;
    px = std::clamp(px, 0, std::max(viewWidth - 1, 0));
    py = std::clamp(py, 0, std::max(viewHeight - 1, 0));
    if (px + sx > viewWidth || py + sy > viewHeight)
        return false;
    position[0] = px;
    position[1] = py;
    size[0] = sx;
    size[1] = sy;
    return true;
}

bool PZNavigationCube::IsInViewport(int x, int y) const
{
    if (!m_view)
        return false;
    int w = 0, h = 0, position[2], size[2];
    m_view->GetViewportSize(&w, &h);
    if (!GetViewportRect(w, h, position, size))
        return false;
    const int yUp = h - y - 1;
    return x >= position[0] && x < position[0] + size[0] && yUp >= position[1] && yUp < position[1] + size[1];
}

bool PZNavigationCube::GetViewportRect(int position[2], int size[2]) const
{
    int w = 0, h = 0;
    if (m_view)
        m_view->GetViewportSize(&w, &h);
    return m_view && GetViewportRect(w, h, position, size);
}

// ---------------------------------------------------------------- hit testing

int PZNavigationCube::GetAlignedDirection() const
{
    const PZNavigationHandler* nav = m_view ? m_view->GetNavigationHandler() : nullptr;
    PZViewpoint vp;
    if (!nav || !nav->GetViewpoint(vp))
        return 0;
    const PZVector up = vp.vup.GetNormalized(), dir = vp.GetDirection(true);
    const PZVector axes[6] = {PZ_VECTOR_X, PZ_VECTOR_NEG_X, PZ_VECTOR_Y, PZ_VECTOR_NEG_Y, PZ_VECTOR_Z, PZ_VECTOR_NEG_Z};
    bool upAligned = false;
    for (int i = 0; i < 6; i += 2)
        upAligned = upAligned || std::fabs(float(up.Dot(axes[i]))) >= kAligned;
    if (!upAligned)
        return 0;
    for (int i = 0; i < 6; ++i)
        if (float(dir.Dot(axes[i])) >= kAligned)
            return i + 1;
    return 0;
}

int PZNavigationCube::HitTest(int x, int y) const
{
    if (!m_enabled)
        return 0;
    if (const int button = HitButton(x, y))
        return button;
    return HitCube(x, y);
}

int PZNavigationCube::HitButton(int x, int y) const
{
    int position[2], size[2];
    if (!IsInViewport(x, y) || !GetViewportRect(position, size))
        return 0;
    int h = 0;
    m_view->GetViewportSize(nullptr, &h);
    const float halfW = float(size[0]) / 2.0f, halfH = float(size[1]) / 2.0f;
    const float nx = (float(x) - (float(position[0]) + halfW)) / halfW;
    const float ny = (float(h - y - 1) - (float(position[1]) + halfH)) / halfH;
    if (InButton(kHome, nx, ny))
        return kHome.region;
    if (!GetAlignedDirection())
        return 0;
    for (const Button& b : kAlignedButtons)
        if (InButton(b, nx, ny))
            return b.region;
    return 0;
}

int PZNavigationCube::HitCube(int x, int y) const
{
    int position[2], size[2];
    const PZNavigationHandler* nav = m_view ? m_view->GetNavigationHandler() : nullptr;
    if (!nav || !GetViewportRect(position, size))
        return 0;
    int h = 0;
    m_view->GetViewportSize(nullptr, &h);
    // The cube camera: the scene's rotation, then 2 units back, a 40-degree frustum from 0.1.
    PZMatrix4 modelView = nav->GetNavigationMatrix();
    modelView.m[12] = modelView.m[13] = modelView.m[14] = 0.0f;
    modelView.Translate(0.0f, 0.0f, -2.0f);
    PZMatrix4 toCube;
    if (!modelView.GetInverse(toCube))
        return 0;
    const float d = 0.1f * std::tan(0.34906586f);
    const float ndcX = 2.0f * (float(x) + 0.5f - float(position[0])) / float(size[0]) - 1.0f;
    const float ndcY = 2.0f * (float(h - y - 1) + 0.5f - float(position[1])) / float(size[1]) - 1.0f;
    PZVector origin(ndcX * d * float(size[0]) / float(size[1]), ndcY * d, -0.1f);
    PZVector direction = origin;
    origin.TransformPoint(toCube);
    direction.TransformDirection(toCube);
    if (!direction.Normalize())
        return 0;

    float best = 1e30f;
    int region = 0;
    for (const auto& quad : kFaceQuads)
    {
        const PZVector p = Corner(quad[0]), q = Corner(quad[1]), s = Corner(quad[3]);
        const PZVector ea = q - p, eb = s - p;
        const PZVector n = ea.Cross(eb);
        const float denominator = float(n.Dot(direction));
        if (denominator == 0.0f)
            continue;
        const float t = float(n.Dot(p - origin)) / denominator;
        if (t < 0.0f || t >= best)
            continue;
        const PZVector local = origin + direction * t - p;
        const float a = float(local.Dot(ea)) / ea.GetLengthSquared(), b = float(local.Dot(eb)) / eb.GetLengthSquared();
        if (a < 0.0f || a > 1.0f || b < 0.0f || b > 1.0f)
            continue;
        // The cell's region: the face's own axis plus -1, 0 or +1 on the others by its position.
        auto centreOf = [](float v) { return v < kBorder ? 0.0f : (v <= 1.0f - kBorder ? 0.5f : 1.0f); };
        const PZVector cell = p + ea * centreOf(a) + eb * centreOf(b);
        best = t;
        region = RegionOfDirection(PZVector(Sign(cell.x), Sign(cell.y), Sign(cell.z)));
    }
    return region;
}

void PZNavigationCube::UpdateHighlight(int x, int y)
{
    const int region = HitTest(x, y);
    if (region == m_highlighted)
        return;
    m_highlighted = region;
    if (m_view)
        m_view->Redraw(false);
}

void PZNavigationCube::ClearHighlight()
{
    const bool was = m_highlighted != 0;
    m_highlighted = 0;
    if (was && m_view)
        m_view->Redraw(false);
}

// ---------------------------------------------------------------- clicks

PZVector PZNavigationCube::ComputeNewUp(const PZVector& g, const PZViewpoint& current)
{
    const PZVector u0 = SnapToAxis(current.vup, -1);
    const PZVector f = -g.GetNormalized();
    const PZVector dc = current.GetDirection(true);
    const PZVector axis = ParallelWithin(dc, f, kAligned) ? current.vup : dc.Cross(f);
    const PZVector u1 = Turned(u0, axis, PZAngleBetween(dc, f)).GetNormalized();
    PZVector up = std::fabs(float(u0.Dot(u1))) > 0.01f ? u0 : SnapToAxis(u1, AxisOf(u0));
    if (!ParallelWithin(up, f, kAligned))
        return up;
    const PZVector& v = current.vup;
    auto signedAxis = [](const PZVector& axis, float component) { return component < 0.0f ? -axis : axis; };
    const int along = SnapToAxis(f, -1) == PZ_VECTOR_Z || SnapToAxis(f, -1) == PZ_VECTOR_NEG_Z ? 2
                      : (std::fabs(f.x) >= std::fabs(f.y) ? 0 : 1);
    if (along == 2)
        return std::fabs(v.x) > std::fabs(v.y) ? signedAxis(PZ_VECTOR_X, v.x) : signedAxis(PZ_VECTOR_Y, v.y);
    if (along == 0)
        return std::fabs(v.z) > std::fabs(v.y) ? signedAxis(PZ_VECTOR_Z, v.z) : signedAxis(PZ_VECTOR_Y, v.y);
    return std::fabs(v.z) > std::fabs(v.x) ? signedAxis(PZ_VECTOR_Z, v.z) : signedAxis(PZ_VECTOR_X, v.x);
}

bool PZNavigationCube::SceneCentre(PZVector* centre, float* largestEdge) const
{
    PZBoundingBox box;
    if (!m_view || !m_view->ComputeBoundingBox(box, 1, 1, false) || !box.IsValid())
        return false;
    box.GetCenter(*centre);
    *largestEdge = box.GetMaxExtent();
    return true;
}

bool PZNavigationCube::ClickAt(int x, int y)
{
    const int region = HitTest(x, y);
    PZNavigationHandler* nav = m_view ? m_view->GetNavigationHandler() : nullptr;
    if (region == 0 || !nav)
        return false;
    const PZViewpoint v = nav->GetViewpoint();
    const PZVector d = v.GetDirection(true), u = v.vup.GetNormalized(), r = d.Cross(u);
    if (region <= ARROW_DOWN)
    {
        const PZVector arrows[4] = {-r, r, u, -u};
        const PZVector g = region <= 26 ? kRegionDirections[region - 1] : arrows[region - ARROW_LEFT];
        PZVector centre;
        float edge = 0.0f;
        // Without a scene there is nothing to look at.
        if (!SceneCentre(&centre, &edge))
            return false;
        AnimateTo(PZViewpoint(centre + g.GetNormalized() * (2.0f * edge), centre, ComputeNewUp(g, v)), 0.0f);
        UpdateHighlight(x, y);
        return true;
    }
    if (region == HOME)
    {
        const float zoom = nav->GetZoomFactor();
        m_view->ResetViewpoint(false);
        const PZViewpoint home = nav->GetViewpoint();
        const float homeZoom = nav->GetZoomFactor();
        nav->SetViewpoint(v);
        nav->SetZoomFactor(zoom);
        AnimateTo(home, homeZoom);
        return true;
    }
    const float angle = region == ROLL_CLOCKWISE ? -float(M_PI / 2) : float(M_PI / 2);
    AnimateTo(PZViewpoint(v.eye, v.vrp, Turned(v.vup, d, angle)), 0.0f);
    return true;
}

// ---------------------------------------------------------------- animation

void PZNavigationCube::ShowStep(const PZViewpoint& viewpoint)
{
    m_view->GetNavigationHandler()->SetViewpoint(viewpoint);
    m_view->Redraw(true);
}

void PZNavigationCube::ShowZoom(float zoom)
{
    m_view->GetNavigationHandler()->SetZoomFactor(zoom);
    m_view->Redraw(true);
}

void PZNavigationCube::AnimateZoom(float from, float delta, bool out)
{
    const float duration = std::min(0.2f * std::sqrt(std::fabs(delta)), 1.0f);
    if (duration <= 0.0f)
        return;
    StartPhase();
    for (float e = 0.0f; e < 1.0f; e = float(Elapsed()) / (1000.0f * duration))
        ShowZoom(out ? from - (2.0f * e - e * e) * delta : from + e * e * delta);
}

void PZNavigationCube::AnimateAim(const PZVector& centre)
{
    const PZViewpoint v0 = m_view->GetNavigationHandler()->GetViewpoint();
    const PZVector d0 = v0.GetDirection(true), f = (centre - v0.eye).GetNormalized();
    const float full = PZAngleBetween(d0, f);
    if (full <= 2.0f * float(M_PI) / 180.0f)
        return;
    const PZVector axis = d0.Cross(f);
    StartPhase();
    for (float a = 0.0f; a < full; a = float(std::max(Elapsed(), 1)) * 0.001f * float(M_PI / 4))
        ShowStep(PZViewpoint(v0.eye, v0.eye + Turned(v0.vrp - v0.eye, axis, a), v0.vup));
}

void PZNavigationCube::AnimateDistance(const PZViewpoint& target, const PZVector& centre, float largestEdge)
{
    const PZViewpoint w = m_view->GetNavigationHandler()->GetViewpoint();
    const float dOld = (w.eye - centre).GetLength(), dNew = (target.eye - centre).GetLength();
    const float delta = std::fabs(dOld - dNew);
    if (delta <= 0.01f * largestEdge)
        return;
    const float duration = std::min(delta / (2.0f * largestEdge), 1.0f);
    const PZVector dir = w.GetDirection(true);
    const bool towards = dOld > dNew;
    StartPhase();
    for (bool last = false; !last;)
    {
        float p = duration > 0.0f ? float(Elapsed()) / (1000.0f * duration) : 1.0f;
        last = p >= 1.0f;
        p = std::min(p, 1.0f);
        const float step = towards ? delta * (2.0f * p - p * p) : -delta * p * p;
        ShowStep(PZViewpoint(w.eye + dir * step, centre, w.vup));
    }
}

void PZNavigationCube::AnimateTurn(const PZViewpoint& target, const PZVector& centre)
{
    const PZViewpoint v1 = m_view->GetNavigationHandler()->GetViewpoint();
    const PZVector t = target.GetDirection(true), f = v1.GetDirection(true);
    const PZVector dirAxis = std::fabs(float(t.Dot(f))) >= kAligned ? v1.vup : f.Cross(t);
    const float dirAngle = PZAngleBetween(f, t);
    const PZVector upAxis = v1.vup.Cross(target.vup);
    const float upAngle = PZAngleBetween(v1.vup, target.vup);
    const float total = dirAngle != 0.0f ? dirAngle : upAngle;
    // Two turns against each other: half a turn about the bisector instead, up vector kept.
    const bool opposing = PZAngleBetween(dirAxis, upAxis) > 0.99f * float(M_PI);
    const PZVector s = (t + f).GetNormalized();
    const PZVector pivot = centre - s * float(centre.Dot(s));
    m_animating = true;
    StartPhase();
    for (float turned = 0.0f; turned < total; turned = float(std::max(Elapsed(), 1)) * 0.001f * float(M_PI))
    {
        const float k = turned / total;
        const PZVector eye = opposing ? pivot + Turned(v1.eye - pivot, s, k * float(M_PI))
                                      : centre + Turned(v1.eye - centre, dirAxis, k * dirAngle);
        const PZVector up = opposing || upAxis.IsZero() ? v1.vup : Turned(v1.vup, upAxis, k * upAngle);
        ShowStep(PZViewpoint(eye, centre, up));
    }
    m_animating = false;
}

void PZNavigationCube::AnimateTo(const PZViewpoint& target, float targetZoom)
{
    PZNavigationHandler* nav = m_view ? m_view->GetNavigationHandler() : nullptr;
    if (!nav)
        return;
    const float z0 = nav->GetZoomFactor();
    const bool zoomPhase = z0 > 2.0f || targetZoom != 0.0f;
    const float za = targetZoom != 0.0f ? targetZoom : 1.5f;
    if (zoomPhase)
    {
        AnimateZoom(z0, z0 - za, true);
        nav->SetZoomFactor(za);
    }
    PZVector centre;
    float edge = 0.0f;
    if (SceneCentre(&centre, &edge))
    {
        AnimateAim(centre);
        AnimateDistance(target, centre, edge);
        AnimateTurn(target, centre);
    }
    nav->SetViewpoint(target);
    if (zoomPhase && targetZoom == 0.0f && za < z0)
    {
        AnimateZoom(za, z0 - za, false);
        nav->SetZoomFactor(z0);
    }
    m_view->Redraw(true);
}

// ---------------------------------------------------------------- properties

bool PZNavigationCube::ApplyPropertyGroup(const PZPropertyGroup& group)
{
    int offset[2] = {m_offset[0], m_offset[1]}, size[2] = {m_size[0], m_size[1]};
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* value = group.GetProperty(i);
        if (!value)
            continue;
        const int id = value->GetID();
        if (id >= PZ_PS_NC_POS_X_FACE_NAME && id <= PZ_PS_NC_NEG_Z_FACE_NAME)
            SetFaceName(id - PZ_PS_NC_POS_X_FACE_NAME + 1, value->GetString());
        else if (id >= PZ_PC_NC_X_FACE_COLOR && id <= PZ_PC_NC_Z_FACE_COLOR)
            m_faceColors[id - PZ_PC_NC_X_FACE_COLOR] = value->GetColor();
        else if (id >= PZ_PC_NC_X_AXIS_COLOR && id <= PZ_PC_NC_Z_AXIS_COLOR)
            m_axisColors[id - PZ_PC_NC_X_AXIS_COLOR] = value->GetColor();
        else if (id >= PZ_PS_NC_X_AXIS_LABEL && id <= PZ_PS_NC_Z_AXIS_LABEL)
            m_axisLabels[id - PZ_PS_NC_X_AXIS_LABEL] = value->GetString();
        else if (id >= PZ_PG_NC_POS_X_IMAGE && id <= PZ_PG_NC_NEG_Z_IMAGE)
        {
            // Only images handed over in this process count; a none value (as a group read from
            // a file holds) leaves the face image as it is.
            if (auto* image = dynamic_cast<PZRGBImage*>(value->GetPointer()))
                SetFaceImage(id - PZ_PG_NC_POS_X_IMAGE + 1, image);
        }
        else
        {
            switch (id)
            {
            case PZ_PB_NC_ENABLE: m_enabled = value->GetBool() != 0; break;
            case PZ_PI_NC_ANCHOR: m_anchor = value->GetInt(); break;
            case PZ_PI_NC_ANCHOR_OFFSET_X: offset[0] = value->GetInt(); break;
            case PZ_PI_NC_ANCHOR_OFFSET_Y: offset[1] = value->GetInt(); break;
            case PZ_PI_NC_VIEWPORT_SIZE_X: size[0] = value->GetInt(); break;
            case PZ_PI_NC_VIEWPORT_SIZE_Y: size[1] = value->GetInt(); break;
            case PZ_PB_NC_SHOW_AXIS_CROSS: m_showAxisCross = value->GetBool() != 0; break;
            case PZ_PF_NC_FONT_SIZE: m_fontSize = value->GetFloat(); break;
            case PZ_PB_NC_SHOW_AXIS_LABELS: m_showAxisLabels = value->GetBool() != 0; break;
            default: break;
            }
        }
    }
    SetAnchorOffset(offset[0], offset[1]);
    SetViewportSize(size[0], size[1]);
    return true;
}

bool PZNavigationCube::GetPropertyGroup(PZPropertyGroup& group, int context) const
{
    group.SetClassType(PZ_CT_NAVIGATION_CUBE);
    if (auto* api = dynamic_cast<PZPropertyGroupAPI*>(&group))
    {
        if (api->SetClassType(PZ_CT_NAVIGATION_CUBE) && api->GetNumContexts() >= 1)
            api->SetContext(0, context);
    }
    group.SetBool(PZ_PB_NC_ENABLE, m_enabled);
    group.SetInt(PZ_PI_NC_ANCHOR, m_anchor);
    group.SetInt(PZ_PI_NC_ANCHOR_OFFSET_X, m_offset[0]);
    group.SetInt(PZ_PI_NC_ANCHOR_OFFSET_Y, m_offset[1]);
    group.SetInt(PZ_PI_NC_VIEWPORT_SIZE_X, m_size[0]);
    group.SetInt(PZ_PI_NC_VIEWPORT_SIZE_Y, m_size[1]);
    for (int i = 0; i < 6; ++i)
        group.SetString(PZ_PS_NC_POS_X_FACE_NAME + i, m_faceNames[i]);
    for (int i = 0; i < 3; ++i)
        group.SetColor(PZ_PC_NC_X_FACE_COLOR + i, m_faceColors[i]);
    group.SetBool(PZ_PB_NC_SHOW_AXIS_CROSS, m_showAxisCross);
    for (int i = 0; i < 3; ++i)
        group.SetColor(PZ_PC_NC_X_AXIS_COLOR + i, m_axisColors[i]);
    group.SetFloat(PZ_PF_NC_FONT_SIZE, m_fontSize);
    for (int i = 0; i < 6; ++i)
        group.SetPointer(PZ_PG_NC_POS_X_IMAGE + i, m_faceImages[i]);
    group.SetBool(PZ_PB_NC_SHOW_AXIS_LABELS, m_showAxisLabels);
    for (int i = 0; i < 3; ++i)
        group.SetString(PZ_PS_NC_X_AXIS_LABEL + i, m_axisLabels[i]);
    return true;
}

// ---------------------------------------------------------------- drawing

namespace
{
// Face index in drawing order (-Y, +Y, +Z, -Z, -X, +X) to face number 1-6 and axis.
const int kFaceNumbers[6] = {4, 3, 5, 6, 2, 1};

PZVector FaceNormal(int face)
{
    const PZVector normals[6] = {PZ_VECTOR_X, PZ_VECTOR_NEG_X, PZ_VECTOR_Y, PZ_VECTOR_NEG_Y, PZ_VECTOR_Z, PZ_VECTOR_NEG_Z};
    return normals[face - 1];
}

const PZColorByte kGrey(128, 128, 128);

void Quad2D(PZDrawSeam* gl, const PZVector& a, const PZVector& b, const PZVector& c, const PZVector& d)
{
    gl->Vertex3f(a.x, a.y, 0), gl->Vertex3f(b.x, b.y, 0), gl->Vertex3f(c.x, c.y, 0), gl->Vertex3f(d.x, d.y, 0);
}

void Arrow2D(PZDrawSeam* gl, float ax, float ay, float bx, float by)
{
    const PZVector a(ax, ay, 0), b(bx, by, 0), m = (a + b) * 0.5f;
    const PZVector p = PZVector(-(by - ay), bx - ax, 0).GetNormalized();
    gl->Begin(GL_QUADS);
    gl->Normal3f(0, 0, 1);
    Quad2D(gl, a - p * 0.042f, m - p * 0.042f, m + p * 0.042f, a + p * 0.042f);
    Quad2D(gl, m - p * 0.12f, b, b, m + p * 0.12f);
    gl->End();
}

// A face image bound for one face, as a part's texture record would bind it: modulated by the
// lit face colour, clamped, linear. The texture lives for this face only: images are small and
// rarely change, so keeping them would mean tracking their changes for little gain.
class FaceTexture
{
public:
    FaceTexture(PZDrawContext& dc, PZRGBImage* image) : m_dc(dc)
    {
        m_record.enableTextureMapping = image != nullptr;
        m_record.decal = false;
        m_record.wrapMode = GL_CLAMP;
        m_record.image = image;
        const bool usable = image && image->GetData() && (image->GetBytesPerPixel() == 3 || image->GetBytesPerPixel() == 4);
        if (!m_record.enableTextureMapping || !usable)
            return;
        const PZIntPair size = image->GetSize();
        const bool alpha = image->GetBytesPerPixel() == 4;
        PZDrawSeam* gl = PZGetDrawSeam();
        gl->GenTextures(1, &m_name);
        gl->BindTexture(GL_TEXTURE_2D, m_name);
        gl->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl->TexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_RGBA : GL_RGB, size.first, size.second, 0, alpha ? GL_RGBA : GL_RGB,
                       GL_UNSIGNED_BYTE, image->GetData());
        const int filter = m_record.filterNearest ? GL_NEAREST : GL_LINEAR;
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, m_record.wrapMode);
        gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, m_record.wrapMode);
        dc.EnableSphereMapping(m_record.environmentMapping);
        dc.EnableTextureModulate(!m_record.decal);
        dc.EnableTexturing(true);
    }
    ~FaceTexture()
    {
        if (!m_name)
            return;
        m_dc.EnableTexturing(false);
        PZGetDrawSeam()->DeleteTextures(1, &m_name);
        // The draw context must not think a deleted name is still bound.
        m_dc.ResetTextureBinding();
    }
    FaceTexture(const FaceTexture&) = delete;
    FaceTexture& operator=(const FaceTexture&) = delete;
    bool IsBound() const { return m_name != 0; }

private:
    PZDrawContext& m_dc;
    PZPartTextureAttributes m_record;
    unsigned int m_name = 0;
};

PZPolygonFont& CaptionFont()
{
    static PZPolygonFont font;
    if (!font.IsBuilt())
        font.Build();
    return font;
}
} // namespace

void PZNavigationCube::Draw(PZDrawContext& dc)
{
    int position[2], size[2];
    if (!m_enabled || !GetViewportRect(position, size))
        return;
    PZDrawSeam* gl = PZGetDrawSeam();
    gl->PushMatrix();
    dc.PushViewport(position[0], position[1], size[0], size[1]);

    // Push the depth of the cube's square to the far plane so the scene never hides the cube.
    dc.EnableLighting(false);
    dc.BeginNormalized2DDrawing();
    gl->ColorMask(false, false, false, false);
    gl->DepthFunc(GL_ALWAYS);
    gl->Begin(GL_QUADS);
    gl->Vertex3f(-1, -1, -0.99f), gl->Vertex3f(1, -1, -0.99f), gl->Vertex3f(1, 1, -0.99f), gl->Vertex3f(-1, 1, -0.99f);
    gl->End();
    gl->ColorMask(true, true, true, true);
    gl->DepthFunc(GL_LESS);
    dc.End2DDrawing();

    const float d = 0.1f * std::tan(0.34906586f);
    const float rect[4] = {-d * float(size[0]) / float(size[1]), -d, d * float(size[0]) / float(size[1]), d};
    dc.BeginProjectionDrawing(0.1f, 5.0f, true, rect);
    PZMatrix4 rotation = dc.GetModelViewMatrix();
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
    gl->MatrixMode(GL_MODELVIEW);
    gl->LoadIdentity();
    // The cube's own lights: fixed to the eye, so they are placed before the cube's rotation.
    PZOpenGLLighting lighting;
    PZLightConfigMultiHeadlight* lights = new PZLightConfigMultiHeadlight();
    lights->AddRef();
    lights->SetLighting(&lighting);
    lighting.ApplyModel(&dc);
    lighting.ApplyLights(&dc, false);
    gl->Translatef(0.0f, 0.0f, -2.0f);
    gl->MultMatrixf(rotation.m);
    dc.EnableDepthTest(true);
    dc.EnableLighting(true);
    dc.EnableColorMaterial(true);
    for (int i = 0; i < 6; ++i)
        DrawFace(dc, kFaceNumbers[i]);
    if (m_showAxisCross)
        DrawAxisCross(dc);
    dc.End2DDrawing();
    dc.EnableLighting(false);
    PZRefCountClass::Release(lights);

    DrawButtons(dc);
    dc.PopViewport();
    gl->MatrixMode(GL_MODELVIEW);
    gl->PopMatrix();
}

void PZNavigationCube::DrawFace(PZDrawContext& dc, int face)
{
    PZDrawSeam* gl = PZGetDrawSeam();
    const PZVector n = FaceNormal(face);
    PZVector up = m_captionUp;
    if (PZVectorsParallel(up, n))
        up = PZFloatEqual(n, m_captionUp.GetNormalized()) ? -m_captionUpAlternative : m_captionUpAlternative;
    up.Normalize();
    const PZVector right = up.Cross(n).GetNormalized();
    // Cells on the face, bottom left first as seen with up upwards, so captions and images stand
    // upright.
    const PZVector origin = n * kHalfEdge - right * kHalfEdge - up * kHalfEdge;
    const float steps[4] = {0.0f, kBorder, 1.0f - kBorder, 1.0f};
    const PZColorByte base = m_faceColors[(face - 1) / 2];
    FaceTexture texture(dc, m_faceImages[face - 1]);
    gl->Begin(GL_QUADS);
    gl->Normal3f(n.x, n.y, n.z);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const float edge = 2.0f * kHalfEdge;
            const float s0 = steps[column], s1 = steps[column + 1], t0 = steps[row], t1 = steps[row + 1];
            const PZVector a = origin + right * (edge * s0) + up * (edge * t0);
            const PZVector c = origin + right * (edge * s1) + up * (edge * t1);
            const PZVector middle = (a + c) * 0.5f;
            const int region = RegionOfDirection(PZVector(Sign(middle.x), Sign(middle.y), Sign(middle.z)));
            const PZColorByte colour = region == m_highlighted ? kGrey : base;
            dc.SetColor(colour.red, colour.green, colour.blue);
            const float corners[4][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
            for (const auto& st : corners)
            {
                const PZVector v = origin + right * (edge * st[0]) + up * (edge * st[1]);
                gl->TexCoord2f(st[0], st[1]);
                gl->Vertex3f(v.x, v.y, v.z);
            }
        }
    gl->End();
    if (texture.IsBound())
        return;
    // The caption in black and unlit, centred on the face just in front of it.
    PZPolygonFont& font = CaptionFont();
    const PZVector extent = font.GetTextExtent(m_faceNames[face - 1], m_fontSize);
    const PZVector at = n * (kHalfEdge + 0.005f) - right * (extent.x / 2.0f) - up * (extent.y / 2.0f);
    dc.EnableLighting(false);
    dc.SetColor(0, 0, 0);
    font.DrawOriented(&dc, at, right, up, m_faceNames[face - 1], m_fontSize, 0.0f);
    dc.EnableLighting(true);
}

void PZNavigationCube::DrawAxisCross(PZDrawContext& dc)
{
    const PZVector start(-kHalfEdge, -kHalfEdge, -kHalfEdge);
    const PZVector axes[3] = {PZ_VECTOR_X, PZ_VECTOR_Y, PZ_VECTOR_Z};
    // Lit arrows of length 0.8: shaft radius 3 %, head radius 6 %, head 10 % of the length.
    PZSolidAxisShape shape;
    shape.shaftRadiusFactor = 0.03f;
    shape.headRadiusFactor = 0.06f;
    shape.headLengthFraction = 0.1f;
    const PZColorByte label = ButtonColors().normal;
    for (int i = 0; i < 3; ++i)
        PZDrawSolidAxis(&dc, start, axes[i], 0.8f, m_axisColors[i], label, m_showAxisLabels ? ~m_axisLabels[i] : nullptr,
                        false, 0, shape);
    dc.EnableDepthTest(true);
    dc.EnableLighting(true);
}

void PZNavigationCube::DrawButtons(PZDrawContext& dc)
{
    PZDrawSeam* gl = PZGetDrawSeam();
    const ButtonColorPair colours = ButtonColors();
    const PZColorByte normal = colours.normal, highlight = colours.highlight;
    auto colourFor = [&](int region) {
        const PZColorByte& c = region == m_highlighted ? highlight : normal;
        dc.SetColor(c.red, c.green, c.blue);
    };
    dc.EnableLighting(false);
    dc.EnableDepthTest(false);
    dc.BeginNormalized2DDrawing();
    if (GetAlignedDirection() && !m_animating)
    {
        const float arrows[6][5] = {{27, -0.7f, 0, -0.9f, 0},        {28, 0.7f, 0, 0.9f, 0},
                                    {29, 0, 0.7f, 0, 0.9f},          {30, 0, -0.7f, 0, -0.9f},
                                    {32, 0.75f, 0.65f, 0.87f, 0.49f}, {33, 0.71f, 0.7f, 0.59f, 0.86f}};
        for (const auto& a : arrows)
        {
            colourFor(int(a[0]));
            Arrow2D(gl, a[1], a[2], a[3], a[4]);
        }
    }
    colourFor(HOME);
    gl->Begin(GL_TRIANGLES);
    gl->Vertex3f(-0.97f, 0.86f, 0), gl->Vertex3f(-0.68f, 0.86f, 0), gl->Vertex3f(-0.825f, 1.0f, 0);
    gl->End();
    gl->Begin(GL_QUADS);
    Quad2D(gl, PZVector(-0.9f, 0.76f, 0), PZVector(-0.75f, 0.76f, 0), PZVector(-0.75f, 0.86f, 0), PZVector(-0.9f, 0.86f, 0));
    Quad2D(gl, PZVector(-0.77f, 0.86f, 0), PZVector(-0.75f, 0.86f, 0), PZVector(-0.75f, 1.0f, 0), PZVector(-0.77f, 1.0f, 0));
    gl->End();
    dc.End2DDrawing();
    dc.EnableDepthTest(true);
}

PZNavigationCube::ButtonColorPair PZNavigationCube::ButtonColors() const
{
    ButtonColorPair colours{kGrey, PZColorByte(255, 255, 255)};
    // Colours that stand out from the background behind the cube.
    const PZBackground& background = m_view->GetViewSettings().GetBackground();
    const PZColorByte behind = m_anchor <= TOP_RIGHT ? background.GetTopLeftColor() : background.GetBottomLeftColor();
    auto luminance = [](const PZColorByte& c) { return (0.2125f * c.red + 0.7154f * c.green + 0.0721f * c.blue) / 255.0f; };
    const float b = luminance(behind), g = luminance(kGrey);
    if (b > 0.5f)
    {
        colours.highlight = PZColorByte(0, 0, 0);
        if (std::fabs(b - g) < std::fabs(1.0f - b))
            colours.normal = PZColorByte(255, 255, 255);
    }
    else if (std::fabs(b - g) < std::fabs(b))
        colours.normal = PZColorByte(0, 0, 0);
    return colours;
}
