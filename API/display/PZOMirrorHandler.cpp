#include "API/display/PZOMirrorHandler.h"

#include "API/core/PZOBoundingBox.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOPart.h"
#include "API/drawing/PZOAxes.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOInfoHandler.h"
#include "API/files/PZOPropertyIDs.h"

#include <cmath>

namespace
{
int g_maxNumPasses = 1000;

// Earlier files wrote the settings under these IDs, in the same order as 17001 to 17016.
enum PZOlderMirrorID
{
    kOlderEnable = 16001,
    kOlderReflective = 16002,
    kOlderPasses = 16003,
    kOlderShowPlane1 = 16004,
    kOlderShowPlane2 = 16005,
    kOlderPlane1A = 16006,
    kOlderPlane2A = 16010,
    kOlderOrientation1 = 16014,
    kOlderOrientation2 = 16015,
    kOlderArrowSize = 16016,
};

bool IsFinite(const PZPlane& p)
{
    return std::isfinite(p.a) && std::isfinite(p.b) && std::isfinite(p.c) && std::isfinite(p.d);
}

PZVector NormalOf(const PZPlane& p) { return PZVector(p.a, p.b, p.c); }

// The reflection p -> p - 2 ((p - q) . n / (n . n)) n, q the plane's point nearest the origin
// (so q . n = -d), for row vectors: the symmetric linear part and the translation in row 3.
PZMatrix4 Reflection(const PZPlane& plane)
{
    const double n[3] = {plane.a, plane.b, plane.c};
    const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    PZMatrix4 m;
    m.SetIdentity();
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            m.m[4 * r + c] = float((r == c ? 1.0 : 0.0) - 2.0 * n[r] * n[c] / nn);
        m.m[12 + r] = float(-2.0 * plane.d * n[r] / nn);
    }
    return m;
}

// The right-handed rotation by phi (radians) about the line through point along the unit axis.
PZMatrix4 Rotation(const PZVector& point, const PZVector& axis, double phi)
{
    const double u[3] = {axis.x, axis.y, axis.z};
    const double c = std::cos(phi), s = std::sin(phi);
    // R for column vectors: c I + s [u]x + (1 - c) u u^T.
    double r[3][3];
    const double cross[3][3] = {{0, -u[2], u[1]}, {u[2], 0, -u[0]}, {-u[1], u[0], 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = (i == j ? c : 0.0) + s * cross[i][j] + (1.0 - c) * u[i] * u[j];
    const double p[3] = {point.x, point.y, point.z};
    PZMatrix4 m;
    m.SetIdentity();
    for (int i = 0; i < 3; ++i)
    {
        double rp = 0.0;
        for (int j = 0; j < 3; ++j)
        {
            m.m[4 * j + i] = float(r[i][j]);   // row vectors take the transpose
            rp += r[i][j] * p[j];
        }
        m.m[12 + i] = float(p[i] - rp);
    }
    return m;
}

// first, then second.
PZMatrix4 Then(const PZMatrix4& first, const PZMatrix4& second)
{
    PZMatrix4 m = second;
    m.Multiply(first);
    return m;
}

void Warn(const PZString& text)
{
    PZInfoHandler::Send(PZInfoHandler::GetLibraryHandler(), PZInfoHandler::kWarning, text);
}

const char* OnOff(bool on) { return on ? "ON\n" : "OFF\n"; }
} // namespace

PZMirrorHandler::PZMirrorHandler() { SetClassName("PZMirrorHandler"); }

void PZMirrorHandler::SetDefaults()
{
    *this = PZMirrorHandler();
}

int PZMirrorHandler::GetMaxNumPasses() { return g_maxNumPasses; }

void PZMirrorHandler::SetMaxNumPasses(int limit)
{
    if (limit >= 0)
        g_maxNumPasses = limit;
}

int PZMirrorHandler::GetNumCopies() const { return m_enabled && HasFinitePlanes() ? 1 + m_numPasses : 1; }

bool PZMirrorHandler::SetNumPasses(int passes)
{
    if (passes < 0 || passes > g_maxNumPasses)
    {
        Warn(PZString::FromFormat("Mirror settings: %d passes refused (0 to %d allowed), %d kept", passes,
                                  g_maxNumPasses, m_numPasses));
        return false;
    }
    m_numPasses = passes;
    return true;
}

bool PZMirrorHandler::HasFinitePlanes() const { return IsFinite(m_plane1) && IsFinite(m_plane2); }

bool PZMirrorHandler::SetPlane(int number, const PZPlane& plane)
{
    (number == 1 ? m_plane1 : m_plane2) = plane;
    return plane.GetInPlaneDirection(number == 1 ? m_orientation1 : m_orientation2);
}

bool PZMirrorHandler::SetMasterPlane(const PZPlane& plane)
{
    m_masterPlane = plane;
    return plane.GetInPlaneDirection(m_masterOrientation);
}

void PZMirrorHandler::SetShowPlane(int which, bool on)
{
    if (which == 0 || which == 1)
        m_showPlane1 = on;
    if (which == 0 || which == 2)
        m_showPlane2 = on;
}

bool PZMirrorHandler::GetAxis(float& theta, PZVector& point, PZVector& direction) const
{
    if (!HasFinitePlanes() || !m_plane1.Intersect(m_plane2, point, nullptr))
        return false;
    const PZVector n1 = NormalOf(m_plane1);
    const PZVector n2 = NormalOf(m_plane2);
    theta = PZAngleBetween(n1, n2 * -1.0f);
    direction = n1.Cross(n2);
    return direction.Normalize();
}

int PZMirrorHandler::ComputeNumPasses()
{
    float theta = 0.0f;
    PZVector point, direction;
    if (!GetAxis(theta, point, direction) || !(theta > 0.0f))
        return m_numPasses;
    // A sector that divides the circle exactly must not lose a copy to rounding of the angle.
    const double passes = std::trunc(2.0 * 3.1415927 / theta + 1e-3) - 1.0;
    if (passes <= double(g_maxNumPasses))
        SetNumPasses(int(passes));
    else
        Warn(PZString::FromFormat("Mirror settings: the planes would need more than %d passes, %d kept",
                                  g_maxNumPasses, m_numPasses));
    return m_numPasses;
}

bool PZMirrorHandler::IsPassMirrored(int pass) const { return m_reflective && (pass / 2) % 2 == 0; }

bool PZMirrorHandler::GetPassMatrix(int pass, PZMatrix4* matrix) const
{
    if (!matrix)
        return false;
    matrix->SetIdentity();
    float theta = 0.0f;
    PZVector point, axis;
    if (!GetAxis(theta, point, axis))
    {
        // Parallel planes have no rotation; the first reflection needs none.
        if (pass == 0 && m_reflective && HasFinitePlanes())
        {
            *matrix = Reflection(m_plane1);
            return true;
        }
        return false;
    }
    if (!m_reflective)
    {
        *matrix = Rotation(point, axis, (pass + 1) * double(theta));
        return true;
    }
    const int h = pass / 2;
    const bool second = pass % 2 != 0;
    const double sign = second ? -1.0 : 1.0;
    if (h % 2 == 0)
        *matrix = Then(Reflection(second ? m_plane2 : m_plane1), Rotation(point, axis, sign * h * theta));
    else
        *matrix = Rotation(point, axis, sign * (h + 1) * theta);
    return true;
}

bool PZMirrorHandler::GetMasterMirrorMatrix(PZMatrix4* matrix) const
{
    if (!matrix)
        return false;
    matrix->SetIdentity();
    if (!IsFinite(m_masterPlane) || NormalOf(m_masterPlane).GetLengthSquared() == 0.0f)
        return false;
    *matrix = Reflection(m_masterPlane);
    return true;
}

bool PZMirrorHandler::SetPlane2ByRotation(float angleDegrees, const PZVector& axis, const PZVector& point)
{
    PZVector n = NormalOf(m_plane1);
    PZVector unitAxis = axis;
    if (unitAxis.Normalize())
        n.TransformDirection(Rotation(PZVector(), unitAxis, angleDegrees * 3.14159265358979 / 180.0));
    PZPlane plane;
    plane.SetFromPointNormal(point, n * -1.0f);
    SetPlane(2, plane);
    return true;
}

bool PZMirrorHandler::SetSinglePlane(const PZPlane& plane)
{
    const bool result = SetPlane(1, plane);
    m_enabled = true;
    m_numPasses = 1;
    return result;
}

void PZMirrorHandler::DrawPlanes(PZDrawContext* context, PZFrame* frame) const
{
    if (!context || !frame || !(m_showPlane1 || m_showPlane2 || m_showMasterPlane))
        return;
    PZBoundingBox box;
    if (!frame->GetBoundingBox(box, 0, false, true, false))
        return;
    PZVector centre;
    box.GetCenter(centre);
    const float size = box.GetMaxExtent();
    const struct
    {
        bool shown;
        const PZPlane& plane;
        const PZVector& orientation;
        float rgba[4];
    } planes[] = {
        {m_showPlane1, m_plane1, m_orientation1, {1, 0, 0, 0.5f}},
        {m_showPlane2, m_plane2, m_orientation2, {0, 0, 1, 0.5f}},
        {m_showMasterPlane, m_masterPlane, m_masterOrientation, {0, 1, 0, 0.5f}},
    };
    for (const auto& entry : planes)
    {
        if (!entry.shown || !IsFinite(entry.plane))
            continue;
        PZVector normal = NormalOf(entry.plane);
        if (!normal.Normalize())
            continue;
        PZVector foot;
        entry.plane.ProjectPoint(centre, foot);
        PZDrawPlane(context, foot, normal, &entry.orientation, size, size, true, m_arrowSize, true, entry.rgba,
                    entry.rgba, true);
    }
}

PZString PZMirrorHandler::GetDumpText() const
{
    PZString text;
    text += "Mirror settings:\n - Mirror drawing: ";
    text += OnOff(m_enabled);
    text += " - Reflection symmetry: ";
    text += OnOff(m_reflective);
    const struct
    {
        int number;
        const PZPlane& plane;
        bool shown;
        const PZVector& orientation;
    } planes[] = {{1, m_plane1, m_showPlane1, m_orientation1}, {2, m_plane2, m_showPlane2, m_orientation2}};
    for (const auto& p : planes)
    {
        text += PZString::FromFormat(" - Plane %d : %gx + %gy + %gz + %g = 0\n - Plane %d preview: ", p.number,
                                     p.plane.a, p.plane.b, p.plane.c, p.plane.d, p.number);
        text += OnOff(p.shown);
        text += PZString::FromFormat(" - Plane %d orientation: <%g %g %g>\n", p.number, p.orientation.x,
                                     p.orientation.y, p.orientation.z);
    }
    return text;
}

bool PZMirrorHandler::ApplyPropertyGroup(const PZPropertyGroup& group)
{
    // The twelve plane values, the older IDs read last so that they win.
    PZPlane planes[3] = {m_plane1, m_plane2, m_masterPlane};
    const int firstIDs[3] = {PZ_PF_MI_PLANE_1_A, PZ_PF_MI_PLANE_2_A, PZ_PF_MI_MASTER_PLANE_A};
    const int olderIDs[3] = {kOlderPlane1A, kOlderPlane2A, -1};
    for (int k = 0; k < 3; ++k)
    {
        float* values[4] = {&planes[k].a, &planes[k].b, &planes[k].c, &planes[k].d};
        for (int i = 0; i < 4; ++i)
        {
            *values[i] = group.GetFloat(firstIDs[k] + i, *values[i]);
            if (olderIDs[k] >= 0)
                *values[i] = group.GetFloat(olderIDs[k] + i, *values[i]);
        }
    }
    if (!IsFinite(planes[0]) || !IsFinite(planes[1]) || !IsFinite(planes[2]))
        Warn("Mirror settings: a plane value is not a finite number; no mirror copies are drawn");
    SetPlane(1, planes[0]);
    SetPlane(2, planes[1]);
    SetMasterPlane(planes[2]);

    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* value = group.GetProperty(i);
        if (!value)
            continue;
        switch (value->GetID())
        {
        case kOlderEnable:
        case PZ_PB_MI_ENABLE_MIRRORING: m_enabled = value->GetBool() != 0; break;
        case kOlderReflective:
        case PZ_PB_MI_REFLECTIVE_SYMMETRY: m_reflective = value->GetBool() != 0; break;
        case kOlderPasses:
        case PZ_PI_MI_NUM_PASSES: SetNumPasses(value->GetInt()); break;
        case kOlderShowPlane1:
        case PZ_PB_MI_SHOW_PLANE_1: m_showPlane1 = value->GetBool() != 0; break;
        case kOlderShowPlane2:
        case PZ_PB_MI_SHOW_PLANE_2: m_showPlane2 = value->GetBool() != 0; break;
        case kOlderOrientation1:
        case PZ_PV_MI_ORIETATION_PLANE_1: m_orientation1 = value->GetVector(); break;
        case kOlderOrientation2:
        case PZ_PV_MI_ORIETATION_PLANE_2: m_orientation2 = value->GetVector(); break;
        case kOlderArrowSize:
        case PZ_PF_MI_ARROW_SIZE: m_arrowSize = value->GetFloat(); break;
        case PZ_PB_MI_SHOW_MASTER_PLANE: m_showMasterPlane = value->GetBool() != 0; break;
        default: break;
        }
    }
    return true;
}

bool PZMirrorHandler::CreatePropertyGroup(PZPropertyGroupAPI& group, int frameSetID) const
{
    if (!group.SetClassType(PZ_CT_MIRROR_SETTINGS) || group.GetNumContexts() < 1)
        return false;
    group.SetContext(0, frameSetID);
    bool ok = group.SetBool(PZ_PB_MI_ENABLE_MIRRORING, m_enabled);
    ok = group.SetBool(PZ_PB_MI_REFLECTIVE_SYMMETRY, m_reflective) && ok;
    ok = group.SetInt(PZ_PI_MI_NUM_PASSES, m_numPasses) && ok;
    ok = group.SetBool(PZ_PB_MI_SHOW_PLANE_1, m_showPlane1) && ok;
    ok = group.SetBool(PZ_PB_MI_SHOW_PLANE_2, m_showPlane2) && ok;
    const PZPlane* planes[3] = {&m_plane1, &m_plane2, &m_masterPlane};
    const int firstIDs[3] = {PZ_PF_MI_PLANE_1_A, PZ_PF_MI_PLANE_2_A, PZ_PF_MI_MASTER_PLANE_A};
    for (int k = 0; k < 3; ++k)
    {
        const float values[4] = {planes[k]->a, planes[k]->b, planes[k]->c, planes[k]->d};
        for (int i = 0; i < 4; ++i)
            ok = group.SetFloat(firstIDs[k] + i, values[i]) && ok;
    }
    ok = group.SetBool(PZ_PB_MI_SHOW_MASTER_PLANE, m_showMasterPlane) && ok;
    ok = group.SetVector(PZ_PV_MI_ORIETATION_PLANE_1, m_orientation1) && ok;
    ok = group.SetVector(PZ_PV_MI_ORIETATION_PLANE_2, m_orientation2) && ok;
    return group.SetFloat(PZ_PF_MI_ARROW_SIZE, m_arrowSize) && ok;
}
