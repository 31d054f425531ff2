#include "API/algorithms/PZODisplayParticleTrace.h"

#include "API/algorithms/PZOParticleTraceGeometry.h"
#include "API/algorithms/PZOParticleTraceShaders.h"

#include "API/core/PZOError.h"
#include "API/core/PZONumeric.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZODrawUtils.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <vector>

namespace {

constexpr int kMaxReserve = 65536;
constexpr float kUndefined = FLT_MAX;
const PZVector kUndefinedVector(FLT_MAX, FLT_MAX, FLT_MAX);

bool IsDefinedValue(float v) { return std::isfinite(v) && v <= 2.99e38f; }

// Blending on, function and depth-write mask as they were when made, restored when it goes.
class SavedBlendState
{
public:
    SavedBlendState()
    {
        m_blend = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_BLEND_SRC, &m_source);
        glGetIntegerv(GL_BLEND_DST, &m_destination);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &m_depthWrites);
    }
    ~SavedBlendState()
    {
        m_blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        glBlendFunc(GLenum(m_source), GLenum(m_destination));
        glDepthMask(m_depthWrites);
    }
    SavedBlendState(const SavedBlendState&) = delete;
    SavedBlendState& operator=(const SavedBlendState&) = delete;

private:
    GLboolean m_blend = GL_FALSE;
    GLint m_source = GL_ONE;
    GLint m_destination = GL_ZERO;
    GLboolean m_depthWrites = GL_TRUE;
};

bool IsDefined(const PZVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && v.x <= 2.99e38f && v.y <= 2.99e38f &&
           v.z <= 2.99e38f;
}

template <class Array> void DeleteArray(Array*& array)
{
    delete array;
    array = nullptr;
}

} // namespace

PZDisplayParticleTrace::PZDisplayParticleTrace()
{
    SetClassName("PZDisplayParticleTrace");
    m_timeRange.Reset();
}

PZDisplayParticleTrace::~PZDisplayParticleTrace()
{
    DeleteData();
    delete m_geometry;
}

void PZDisplayParticleTrace::Compact()
{
    m_points.Resize(-1);
    for (PZFloatArray* a : {m_times, m_mapScalars})
        if (a)
            a->Resize(-1);
    for (PZVectorArray* a : {m_mapVectors, m_orientations})
        if (a)
            a->Resize(-1);
    if (m_colorIndices)
        m_colorIndices->Resize(-1);
}

void PZDisplayParticleTrace::Clear()
{
    m_points.SetCount(0);
    for (PZFloatArray* a : {m_times, m_mapScalars})
        if (a)
            a->SetCount(0);
    for (PZVectorArray* a : {m_mapVectors, m_orientations})
        if (a)
            a->SetCount(0);
    m_timeRange.Reset();
    // The tube described the points that are gone.
    delete m_geometry;
    m_geometry = nullptr;
    m_failedStyle = -1;
}

void PZDisplayParticleTrace::DeleteData()
{
    Clear();
    DeleteArray(m_times);
    DeleteArray(m_mapScalars);
    DeleteArray(m_mapVectors);
    DeleteArray(m_orientations);
    DeleteArray(m_colorIndices);
    m_pointLimit = INT_MAX;
}

bool PZDisplayParticleTrace::MakeArray(PZFloatArray*& array, const char* function)
{
    if (!array)
        array = new (std::nothrow) PZFloatArray;
    return array || PZAllocError(PZString(function), __FILE_NAME__, __LINE__);
}

bool PZDisplayParticleTrace::MakeArray(PZVectorArray*& array, const char* function)
{
    if (!array)
        array = new (std::nothrow) PZVectorArray;
    return array || PZAllocError(PZString(function), __FILE_NAME__, __LINE__);
}

bool PZDisplayParticleTrace::Configure(bool withTimes, bool withMapScalars, bool withMapVectors,
                                       bool withOrientations, int capacity)
{
    static const char* kFunction = "PZDisplayParticleTrace::Configure()";
    DeleteData();
    if ((withTimes && !MakeArray(m_times, kFunction)) || (withMapScalars && !MakeArray(m_mapScalars, kFunction)) ||
        (withMapVectors && !MakeArray(m_mapVectors, kFunction)) ||
        (withOrientations && !MakeArray(m_orientations, kFunction)))
        return false;
    m_pointLimit = capacity < 0 ? 0 : (capacity == 0 ? INT_MAX : capacity);
    if (capacity <= 0)
        return true;
    // A file may name a maximum of up to 2^31 - 1: reserve a bounded start and grow with the
    // points.
    const int reserve = std::min(capacity, kMaxReserve);
    bool ok = m_points.Resize(reserve);
    for (PZFloatArray* a : {m_times, m_mapScalars})
        ok = ok && (!a || a->Resize(reserve));
    for (PZVectorArray* a : {m_mapVectors, m_orientations})
        ok = ok && (!a || a->Resize(reserve));
    return ok || PZAllocError(PZString(kFunction), __FILE_NAME__, __LINE__);
}

int PZDisplayParticleTrace::AddPoint(const PZVector& position)
{
    const int index = m_points.GetCount();
    if (index >= m_pointLimit)
        return -1;
    bool ok = m_points.AddGrow(position);
    for (PZFloatArray* a : {m_times, m_mapScalars})
        ok = ok && (!a || a->AddGrow(kUndefined));
    for (PZVectorArray* a : {m_mapVectors, m_orientations})
        ok = ok && (!a || a->AddGrow(kUndefinedVector));
    if (ok)
        return index;
    // Undo whatever this call appended: every array back to the old count.
    m_points.SetCount(std::min(m_points.GetCount(), index));
    for (PZFloatArray* a : {m_times, m_mapScalars})
        if (a)
            a->SetCount(std::min(a->GetCount(), index));
    for (PZVectorArray* a : {m_mapVectors, m_orientations})
        if (a)
            a->SetCount(std::min(a->GetCount(), index));
    return -1;
}

void PZDisplayParticleTrace::SetPointTime(int index, float time)
{
    if (!m_times || index < 0 || index >= m_times->GetCount())
        return;
    (*m_times)[index] = time;
    if (!m_timeRange.IsValid() || (index != m_timeRange.minIndex && index != m_timeRange.maxIndex))
        m_timeRange.Include(time, index);
    else
        UpdateTimeRange();
}

void PZDisplayParticleTrace::SetPointMapScalar(int index, float value)
{
    if (m_mapScalars && index >= 0 && index < m_mapScalars->GetCount())
        (*m_mapScalars)[index] = value;
}

void PZDisplayParticleTrace::SetPointMapVector(int index, const PZVector& vector)
{
    if (m_mapVectors && index >= 0 && index < m_mapVectors->GetCount())
        (*m_mapVectors)[index] = vector;
}

void PZDisplayParticleTrace::SetPointOrientation(int index, const PZVector& vector)
{
    if (m_orientations && index >= 0 && index < m_orientations->GetCount())
        (*m_orientations)[index] = vector;
}

bool PZDisplayParticleTrace::SetTimeArray(const PZFloatArray& times)
{
    static const char* kFunction = "PZDisplayParticleTrace::SetTimeArray()";
    if (!MakeArray(m_times, kFunction))
        return false;
    *m_times = times;
    return m_times->GetCount() == times.GetCount() || PZAllocError(PZString(kFunction), __FILE_NAME__, __LINE__);
}

bool PZDisplayParticleTrace::SetMapScalarArray(const PZFloatArray& values)
{
    static const char* kFunction = "PZDisplayParticleTrace::SetMapScalarArray()";
    if (!MakeArray(m_mapScalars, kFunction))
        return false;
    *m_mapScalars = values;
    return m_mapScalars->GetCount() == values.GetCount() || PZAllocError(PZString(kFunction), __FILE_NAME__, __LINE__);
}

bool PZDisplayParticleTrace::SetMapVectorArray(const PZVectorArray& vectors)
{
    static const char* kFunction = "PZDisplayParticleTrace::SetMapVectorArray()";
    if (!MakeArray(m_mapVectors, kFunction))
        return false;
    *m_mapVectors = vectors;
    return m_mapVectors->GetCount() == vectors.GetCount() || PZAllocError(PZString(kFunction), __FILE_NAME__, __LINE__);
}

bool PZDisplayParticleTrace::Set(const PZVectorArray& points, const PZFloatArray* times,
                                 const PZFloatArray* mapScalars, const PZVectorArray* mapVectors)
{
    static const char* kFunction = "PZDisplayParticleTrace::Set()";
    const int n = points.GetCount();
    // Times of another length would leave points without a time (or read past them): refused
    // like the map arrays.
    if ((times && times->GetCount() != n) || (mapScalars && mapScalars->GetCount() != n) ||
        (mapVectors && mapVectors->GetCount() != n))
        return false;
    auto fail = [&] { return PZAllocError(PZString(kFunction), __FILE_NAME__, __LINE__); };
    m_points = points;
    if (m_points.GetCount() != n)
        return fail();
    m_pointLimit = INT_MAX;
    DeleteArray(m_orientations);
    if (times)
    {
        if (!MakeArray(m_times, kFunction))
            return false;
        *m_times = *times;
        if (m_times->GetCount() != n)
            return fail();
    }
    else
        DeleteArray(m_times);
    DeleteArray(m_colorIndices);
    if (mapScalars)
    {
        if (!MakeArray(m_mapScalars, kFunction))
            return false;
        *m_mapScalars = *mapScalars;
        if (m_mapScalars->GetCount() != n)
            return fail();
    }
    else
        DeleteArray(m_mapScalars);
    if (mapVectors)
    {
        if (!MakeArray(m_mapVectors, kFunction))
            return false;
        *m_mapVectors = *mapVectors;
        if (m_mapVectors->GetCount() != n)
            return fail();
    }
    else
        DeleteArray(m_mapVectors);
    UpdateTimeRange();
    return true;
}

bool PZDisplayParticleTrace::UpdateTimeRange()
{
    m_timeRange.Reset();
    if (m_times)
        for (int i = 0; i < m_times->GetCount(); ++i)
            if (std::isfinite((*m_times)[i]))
                m_timeRange.Include((*m_times)[i], i);
    return m_timeRange.IsValid();
}

bool PZDisplayParticleTrace::UpdateFringeColorIndices(const PZColorLegend* legend)
{
    if (!m_mapScalars)
    {
        DeleteArray(m_colorIndices);
        return true;
    }
    if (!m_colorIndices)
        m_colorIndices = new (std::nothrow) PZUshortArray;
    const int n = m_mapScalars->GetCount();
    if (!m_colorIndices || (n > 0 && !m_colorIndices->Alloc(n, -1, true)))
        return false;
    m_colorIndices->SetCount(n);
    if (legend && n > 0)
        legend->ComputeColorIndices(m_mapScalars->GetData(), n, nullptr, n, m_colorIndices->GetData());
    else
        for (int i = 0; i < n; ++i)
            (*m_colorIndices)[i] = 0;
    return true;
}

void PZDisplayParticleTrace::CopySettings(const PZParticleTraceSettings& settings, bool deep)
{
    m_traceSettings.Copy(settings, deep);
    PZDisplayedItem::SetSettings(settings);
}

float PZDisplayParticleTrace::GetLastTime() const
{
    return m_times && m_times->GetCount() > 0 ? (*m_times)[m_times->GetCount() - 1] : 0.0f;
}

int PZDisplayParticleTrace::GetPointIndexAtTime(float t) const
{
    if (!m_times || m_times->GetCount() == 0 || std::isnan(t))
        return -1;
    const float* times = m_times->GetData();
    const int n = m_times->GetCount();
    // Binary search; bounded whatever order a file gave the times in.
    int lo = 0, hi = n;
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        if (times[mid] == t)
            return mid;
        if (times[mid] < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo > 0 && lo < n ? lo - 1 : -1;
}

bool PZDisplayParticleTrace::GetMapScalarRange(const PZIntPair& resultID, PZMinMax& range) const
{
    range.Reset();
    if (resultID != m_traceSettings.GetMapScalarResultID() || !m_mapScalars)
        return false;
    for (int i = 0; i < m_mapScalars->GetCount(); ++i)
        if (std::isfinite((*m_mapScalars)[i]) && (*m_mapScalars)[i] <= 2.99e38f)
            range.Include((*m_mapScalars)[i], i);
    return range.IsValid();
}

bool PZDisplayParticleTrace::GetMapVectorLengthRange(const PZIntPair& resultID, PZMinMax& range) const
{
    range.Reset();
    if (resultID != m_traceSettings.GetMapVectorResultID() || !m_mapVectors)
        return false;
    for (int i = 0; i < m_mapVectors->GetCount(); ++i)
        if (IsDefined((*m_mapVectors)[i]))
            range.Include((*m_mapVectors)[i].GetLength(), i);
    return range.IsValid();
}

bool PZDisplayParticleTrace::IsBeforeFirstTime(float t) const
{
    return m_timeRange.IsValid() && t < m_timeRange.min && !PZFloatEqual(t, m_timeRange.min);
}

// --- drawing ---

// The painters of one Draw call: the trace, its attributes (3D forms as their fallback), the
// pass's values and the draw context.
struct PZDisplayParticleTrace::Painter
{
    const PZDisplayParticleTrace& trace;
    PZParticleTraceAttributes a;
    const PZParticleTraceDrawInfo& info;
    PZDrawContext* context;
    PZDrawSeam* seam = PZGetDrawSeam();

    const PZVectorArray& Points() const { return trace.m_points; }
    // Cylinders and ribbons come from the geometry built for this style; without one (none
    // asked, or a radius that built nothing) the trace draws as lines.
    bool Tessellated() const
    {
        return a.draw3DPrimitives && trace.m_geometry && trace.m_geometry->GetStyle() == a.drawStyle &&
               trace.m_geometry->GetRingStarts().GetCount() == trace.GetNumPoints();
    }
    // Per-vertex colour of point i when colouring by the legend.
    void VertexColor(int i) const
    {
        PZColorByte c(0, 0, 0);
        const int index = trace.m_colorIndices && i < trace.m_colorIndices->GetCount() ? (*trace.m_colorIndices)[i] : 0;
        info.legend->GetColorOfIndex(index, &c);
        seam->Color4ub(c.red, c.green, c.blue, 255);
    }
    // Without colour indices the legend's undefined colour stands for every point.
    bool PrepareColoring(bool colored) const
    {
        context->EnableTexturing(false);
        if (colored && !trace.m_colorIndices)
        {
            const PZColorByte& c = info.legend->GetUndefinedColor();
            context->SetColor(c.red, c.green, c.blue);
            return false;
        }
        return colored;
    }
    void Primitive(unsigned int mode, int from, int to, bool colored) const
    {
        if (from > to)
            return;
        const bool perVertex = PrepareColoring(colored);
        seam->Begin(mode);
        for (int i = from; i <= to; ++i)
        {
            const PZVector& p = Points()[i];
            if (!IsDefined(p))
                continue;
            if (perVertex)
                VertexColor(i);
            seam->Vertex3f(p.x, p.y, p.z);
        }
        seam->End();
    }
    void DrawLineStrip(int from, int to, bool colored) const
    {
        if (to > from)
            Primitive(GL_LINE_STRIP, from, to, colored);
    }
    void DrawPoints(int from, int to, bool colored) const { Primitive(GL_POINTS, from, to, colored); }

    void DrawVectors(int from, int to) const
    {
        const PZVectorSettings* vs = info.vectorSettings;
        const PZVectorArray* vectors = trace.m_mapVectors;
        if (!vs || !vs->GetShowVectors() || !vectors)
            return;
        context->EnableLighting(false);
        context->EnableTexturing(false);
        const float f = vs->GetAutomaticScale() ? vs->GetAutomaticScaleFactor() : a.vectorScaleFactor;
        const float scene = context->GetSceneSize();
        const PZFloatRange visible = vs->GetVisibleRange(), clamp = vs->GetClampRange();
        for (int i = from; i <= to && i < vectors->GetCount(); ++i)
        {
            const PZVector& v = (*vectors)[i];
            if (!IsDefined(v) || !IsDefined(Points()[i]))
                continue;
            PZVector w = v * f;
            const float length2 = w.GetLengthSquared();
            if (length2 < 0.00005f * scene * scene)
                continue;
            if (vs->GetFilter() && (length2 < visible.min * f * visible.min * f || length2 > visible.max * f * visible.max * f))
                continue;
            if (vs->GetClamp())
            {
                const float length = std::sqrt(length2);
                const float target = length < clamp.min * f ? clamp.min * f : (length > clamp.max * f ? clamp.max * f : length);
                w *= target / length;
            }
            PZColorByte c = vs->GetVectorColor();
            if (a.colorVectorsByScalar && info.legend)
                info.legend->GetColorOfIndex(
                    trace.m_colorIndices && i < trace.m_colorIndices->GetCount() ? (*trace.m_colorIndices)[i] : 0, &c);
            context->SetColor(c.red, c.green, c.blue);
            const PZVector& p = Points()[i];
            context->DrawLine(p, p + w);
            if (a.vectorArrowHeads)
                PZDrawArrow(p, p + w, vs->GetArrowSize(), 1);
        }
    }

    void DrawEmittedPoints(int b) const
    {
        const int n = trace.GetNumPoints();
        // Emitted points sample the trace by time: a trace without times shows none.
        if (n < 2 || !a.showTrace || !trace.m_times)
            return;
        // One animation step would make the sample spacing divide by zero: 100 samples then.
        const int steps = info.numAnimationSteps > 1 ? info.numAnimationSteps : 100;
        const float dt = (info.timeRangeMax - info.timeRangeMin) / float(steps - 1);
        const int k = std::max(1, a.emitFactor);
        int o = info.currentAnimationStep;
        int last = n - 1;
        if (a.incremental && (info.completedCycles == 0 || k <= 1))
        {
            if (b != -1)
                last = b;
        }
        else
            o = int((int64_t(info.completedCycles) * steps + info.currentAnimationStep) % k);
        const bool colored = a.fringes && info.legend;
        if (!colored)
            context->SetColor(a.color.red, a.color.green, a.color.blue);
        const bool perVertex = PrepareColoring(colored);
        context->SetPointSize(a.pointSize);
        const float* times = trace.m_times->GetData();
        int search = 0;
        // Samples before the trace's first time find no point: start at the first that can
        // (the sample numbering stays that of the whole range), and stop past its last time, so
        // a huge step count costs no more than the trace spans.
        const PZMinMax& range = trace.m_timeRange;
        int first = 0;
        if (range.IsValid() && dt > 0.0f && range.min > info.timeRangeMin)
            first = int(std::min(double(steps - 1), std::floor(double(range.min - info.timeRangeMin) / dt)));
        seam->Begin(GL_POINTS);
        for (int j = first; j < steps; ++j)
        {
            if (j != steps - 1 && ((j - o) % k) != 0)
                continue;
            const float t = info.timeRangeMin + float(j) * dt;
            if (t > info.displayTime || (range.IsValid() && t > range.max && j != steps - 1))
                break;
            if (search > last)
                continue;
            int found = -1;
            for (int i = search; i <= last && found < 0; ++i)
            {
                const int next = std::min(i + 1, n - 1);
                if (times[i] <= t && t <= times[next])
                    found = i;
            }
            if (found < 0)
                continue;
            const int next = std::min(found + 1, n - 1);
            const float span = std::fabs(times[next] - times[found]);
            // Equal times (the last point, or repeated times in a file) give weight 0, not 0 / 0.
            const float w = span > 0.0f ? std::fabs(t - times[found]) / span : 0.0f;
            const PZVector p = Points()[found] + (Points()[next] - Points()[found]) * w;
            if (IsDefined(p))
            {
                if (perVertex)
                    VertexColor(found);
                seam->Vertex3f(p.x, p.y, p.z);
            }
            search = found;
        }
        seam->End();
    }

    // --- shader forms: cylinders, spheres and comets drawn by the particle programs ---

    // Fringe colours by the legend's texture when asked for and possible, else the trace colour;
    // whether per-vertex fringe coordinates follow.
    bool ShaderColoring() const
    {
        const bool colored = a.fringes && info.legend && trace.m_colorIndices;
        if (colored)
            context->UseTexture(true, info.legend->GetTextureID());
        else
            context->SetColor(a.color.red, a.color.green, a.color.blue);
        return colored;
    }
    std::function<void(int)> ShaderColor(bool colored) const
    {
        if (!colored)
            return {};
        return [this](int i) {
            float s = 0, t = 0;
            const PZUshortArray& indices = *trace.m_colorIndices;
            info.legend->GetTextureCoordinate(i < indices.GetCount() ? indices[i] : 0, &s, &t);
            seam->TexCoord2f(s, t);
        };
    }
    void EndShaderColoring(bool colored) const
    {
        if (colored)
            context->UseTexture(false, 0);
    }
    float Time(int i) const { return (*trace.m_times)[i]; }
    // Weight of t between points i and j; equal times give 0 rather than 0 / 0.
    float Weight(int i, int j, float t) const
    {
        const float span = std::fabs(Time(j) - Time(i));
        return span > 0.0f ? std::min(1.0f, std::fabs(t - Time(i)) / span) : 0.0f;
    }
    PZVector Lerp(int i, int j, float w) const { return Points()[i] + (Points()[j] - Points()[i]) * w; }

    // The sample times spheres and comets show: N steps over the frames' time range (the
    // animation's steps while particle animation runs, else 100), every k-th from offset o, up to
    // the limit; the whole range once a cycle completed (or for a non-incremental trace),
    // otherwise up to the display time and, for incremental traces, up to point b.
    struct Sampling
    {
        int steps = 100;
        float dt = 0.0f;
        int k = 0;
        int offset = 0;
        float limit = 0.0f;
        int last = 0;
        bool Selected(int j) const { return j == steps - 1 || ((j - offset) % std::max(k, 1)) == 0; }
    };
    Sampling Sample(int b) const
    {
        Sampling s;
        const bool animated = info.particleAnimation && info.numAnimationSteps > 1;
        const float range = info.timeRangeMax - info.timeRangeMin;
        s.steps = animated ? info.numAnimationSteps : 100;
        s.dt = animated ? range / float(s.steps - 1) : range * 0.01010101f;
        s.k = std::max(a.emitFactor, 0);
        s.offset = info.particleAnimation ? info.currentAnimationStep : 0;
        s.last = trace.GetNumPoints() - 1;
        const bool whole = (!a.incremental && s.k >= 1) || (a.incremental && info.completedCycles > 0 && s.k > 1);
        if (whole)
        {
            s.limit = info.timeRangeMin + float(s.steps - 1) * s.dt * 0.999f;
            s.offset = int((int64_t(s.offset) + int64_t(info.completedCycles) * s.steps) % s.k);
            if (s.offset < 0)
                s.offset += s.k;
        }
        else
        {
            s.limit = info.displayTime;
            if (a.incremental && b != -1)
                s.last = b;
        }
        return s;
    }
    // Calls visit(t, i, j) for every selected sample time up to the limit that lies on the trace
    // (point i at or before t, j = i + 1 or the last point at or after it).
    template <class Visit> void ForEachSample(const Sampling& s, Visit visit) const
    {
        const int n = trace.GetNumPoints();
        int search = 0;
        for (int j = 0; j < s.steps; ++j)
        {
            if (!s.Selected(j))
                continue;
            const float t = info.timeRangeMin + float(j) * s.dt;
            if (t > s.limit && !PZFloatEqual(t, s.limit))
                break;
            // Past the trace's last time no later sample can find a point.
            if (trace.m_timeRange.IsValid() && t > trace.m_timeRange.max && !PZFloatEqual(t, trace.m_timeRange.max))
                break;
            for (int i = search; i <= s.last; ++i)
            {
                const int next = std::min(i + 1, n - 1);
                if ((Time(i) <= t || PZFloatEqual(Time(i), t)) && (t <= Time(next) || PZFloatEqual(t, Time(next))))
                {
                    visit(t, i, next);
                    search = i;
                    break;
                }
            }
        }
    }

    // Cylinders: one strip of vertex pairs along points 0 .. last, the arc length in units of
    // 3% of the scene size running the arrows along. An incremental end inside the trace keeps
    // point last and adds a pair where the particle is at the display time.
    void DrawShaderCylinders(int b) const
    {
        const int n = trace.GetNumPoints();
        const int last = a.incremental && b != -1 ? b : n - 1;
        const float scene = context->GetSceneSize();
        const float q = scene > 0.0f ? scene * 0.03f : 1.0f;
        std::vector<PZParticleShaderVertex> strip;
        strip.reserve(size_t(last + 2) * 2);
        float arc = 0.0f;
        PZVector tangent(1, 0, 0);
        auto pair = [&](const PZVector& p, const PZVector& before, const PZVector& after, float m, int point) {
            const PZVector d = after - before;
            if (d.GetLengthSquared() > 0.0f)
                tangent = d * (1.0f / std::sqrt(d.GetLengthSquared()));
            for (float side : {-1.0f, 1.0f})
                strip.push_back({p, tangent, {side, m, arc / q, 1.0f}, point});
        };
        auto scalar = [&](int i) { return trace.m_mapScalars && IsDefinedValue((*trace.m_mapScalars)[i]) ? (*trace.m_mapScalars)[i] : 0.0f; };
        for (int i = 0; i <= last; ++i)
        {
            const PZVector& p = Points()[i];
            if (i > 0)
                arc += (p - Points()[i - 1]).GetLength();
            pair(p, Points()[std::max(i - 1, 0)], Points()[std::min(i + 1, n - 1)], scalar(i), i);
        }
        if (last + 1 < n && a.incremental && b != -1 && trace.m_times)
        {
            const float w = Weight(last, last + 1, info.displayTime);
            if (w > 0.0f)
            {
                const PZVector p = Lerp(last, last + 1, w);
                arc += (p - Points()[last]).GetLength();
                pair(p, Points()[last], Points()[last + 1], scalar(last) + (scalar(last + 1) - scalar(last)) * w, last);
            }
        }
        const bool colored = ShaderColoring();
        PZDrawParticleShaderVertices(context, GL_QUAD_STRIP, strip, ShaderColor(colored));
        EndShaderColoring(colored);
    }

    // Spheres: with an emit factor above 0 one per sample time where the particle then was;
    // otherwise one per point 0 .. last and, when the trace goes on after last, one more where
    // the particle is at the limit. A trace without times shows every point.
    void DrawShaderSpheres(int b) const
    {
        const int n = trace.GetNumPoints();
        std::vector<PZParticleShaderVertex> quads;
        const PZVector facing(0, 0, 1);
        if (!trace.m_times)
        {
            for (int i = 0; i < n; ++i)
                PZAddParticleBillboard(quads, Points()[i], facing, 0.0f, 1.0f, i);
        }
        else
        {
            const Sampling s = Sample(b);
            if (s.k > 0)
                ForEachSample(s, [&](float t, int i, int j) {
                    PZAddParticleBillboard(quads, Lerp(i, j, Weight(i, j, t)), facing, 0.0f, 1.0f, i);
                });
            else
            {
                for (int i = 0; i <= s.last; ++i)
                    PZAddParticleBillboard(quads, Points()[i], facing, 0.0f, 1.0f, i);
                if (s.last + 1 < n && Weight(s.last, s.last + 1, s.limit) >= 0.01f)
                    PZAddParticleBillboard(quads, Lerp(s.last, s.last + 1, Weight(s.last, s.last + 1, s.limit)),
                                           facing, 0.0f, 1.0f, s.last);
            }
        }
        const bool colored = ShaderColoring();
        {
            SavedBlendState saved;
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            PZDrawParticleShaderVertices(context, GL_QUADS, quads, ShaderColor(colored));
        }
        EndShaderColoring(colored);
    }

    // Comets: a head per sample time and a tail reaching back T = comet length x the time range
    // along the trace, narrowing from the maximum width to the minimum at the head and fading
    // out. A tail of no time length (length 0 or one time) is not drawn: its widths and alphas
    // would divide by 0. A trace without times shows a head at every point.
    void DrawShaderComets(int b, int programID) const
    {
        const int n = trace.GetNumPoints();
        const bool colored = ShaderColoring();
        const auto color = ShaderColor(colored);
        SavedBlendState saved;
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const PZVector eye = context->GetEyeOffsetVector(1.0f);
        const float T = a.cometLength * (info.timeRangeMax - info.timeRangeMin);
        const bool tails = std::isfinite(T) && T > 0.0f;
        std::vector<PZParticleShaderVertex> head, tail;
        auto drawHead = [&](const PZVector& at, const PZVector& direction, int point) {
            const float alpha = a.cometHeadBlended ? 0.9f : 1.0f;
            a.cometHeadBlended ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            glDepthMask(a.cometHeadBlended ? GL_FALSE : GL_TRUE);
            head.clear();
            PZAddParticleBillboard(head, a.cometHeadBlended ? at - eye : at + eye, direction, 1.0f, alpha, point);
            PZSetParticleShaderUniform(context, programID, "u_iDrawMode", 1);
            PZDrawParticleShaderVertices(context, GL_QUADS, head, color);
        };
        if (!trace.m_times)
        {
            for (int i = 0; i < n; ++i)
                drawHead(Points()[i], Direction(std::min(i + 1, n - 1), std::max(i - 1, 0)), i);
        }
        else
        {
            const Sampling s = Sample(b);
            ForEachSample(s, [&](float t, int i, int j) {
                const bool atPoint = i == j || PZFloatEqual(Time(i), Time(j)) || s.k <= 0;
                const float headTime = atPoint ? Time(i) : t;
                const PZVector at = atPoint ? Points()[i] : Lerp(i, j, Weight(i, j, t));
                const PZVector direction = Direction(j, std::max(i - 1, 0));
                drawHead(at, direction, i);
                if (i == 0 || !tails)
                    return;
                float start = headTime - T;
                if (!a.cometTailBeforeTimeZero && start < 0.0f)
                    start = 0.0f;
                tail.clear();
                // A uniformly coloured tail keeps the colour (or fringe coordinate) of the head.
                auto addPair = [&](const PZVector& p, float width, float alpha, int point) {
                    for (float side : {-1.0f, 1.0f})
                        tail.push_back({p, direction, {side, 0.0f, width, alpha}, a.cometTailUniformColor ? -1 : point});
                };
                addPair(at, a.cometMinWidth, 0.9f, i);
                PZVector before = at;
                float beforeTime = headTime;
                for (int p = atPoint ? i - 1 : i; p >= 0; --p)
                {
                    if (start < Time(p))
                    {
                        const float f = (headTime - Time(p)) / T;
                        addPair(Points()[p], a.cometMinWidth + (a.cometMaxWidth - a.cometMinWidth) * f, 0.9f * (1.0f - f), p);
                        before = Points()[p];
                        beforeTime = Time(p);
                        continue;
                    }
                    const float span = beforeTime - Time(p);
                    const float w = span > 0.0f ? (start - Time(p)) / span : 0.0f;
                    addPair(Points()[p] + (before - Points()[p]) * w, a.cometMaxWidth, 0.0f, p);
                    break;
                }
                glEnable(GL_BLEND);
                glDepthMask(GL_FALSE);
                PZSetParticleShaderUniform(context, programID, "u_iDrawMode", 2);
                PZDrawParticleShaderVertices(context, GL_QUAD_STRIP, tail, color);
            });
        }
        EndShaderColoring(colored);
    }
    // The unit direction from point from to point to; it only turns the tail sideways, so its sign
    // does not matter. Coincident points give the z axis.
    PZVector Direction(int to, int from) const
    {
        const PZVector d = Points()[to] - Points()[from];
        const float length2 = d.GetLengthSquared();
        return length2 > 0.0f && std::isfinite(length2) ? d * (1.0f / std::sqrt(length2)) : PZVector(0, 0, 1);
    }

    // The shader form of the style when one applies and its program can be used; false when the
    // trace must be drawn without shaders.
    bool DrawShaderForm(int b) const
    {
        const bool cylinders = a.drawStyle == 1 && info.cylinderShader;
        if (!a.draw3DPrimitives || !(cylinders || a.drawStyle == 2 || a.drawStyle == 4))
            return false;
        int programID = 0;
        if (!PZUseParticleShaderProgram(context, a, a.fringes ? info.legend : nullptr, &programID))
            return false;
        if (trace.GetNumPoints() >= 2)
        {
            if (a.drawStyle == 1)
                DrawShaderCylinders(b);
            else if (a.drawStyle == 2)
                DrawShaderSpheres(b);
            else
                DrawShaderComets(b, programID);
        }
        // The tail, vectors and later traces are drawn without shaders.
        PZEndParticleShaderPrograms(context);
        return true;
    }

    void DrawTrace(int b) const
    {
        if (DrawShaderForm(b))
            return;
        if (a.draw3DPrimitives && (a.drawStyle == 2 || a.drawStyle == 4 || (a.drawStyle == 1 && info.cylinderShader)))
        {
            // No program for the shader form: drawn as the form without 3D primitives.
            Painter plain{trace, a, info, context};
            plain.a.draw3DPrimitives = false;
            plain.DrawTrace(b);
            return;
        }
        if (a.drawStyle == 2 && a.emitFactor > 0)
        {
            DrawEmittedPoints(b);
            return;
        }
        const int last = a.incremental && b != -1 ? b : trace.GetNumPoints() - 1;
        const bool colored = a.fringes && info.legend;
        if (!colored)
            context->SetColor(a.color.red, a.color.green, a.color.blue);
        if ((a.drawStyle == 1 || a.drawStyle == 3) && Tessellated())
            trace.m_geometry->DrawRange(context, 0, last, a.color, colored, info.legend);
        else if (a.drawStyle == 1 || a.drawStyle == 3)
        {
            context->SetLineWidth(a.lineWidth);
            DrawLineStrip(0, last, colored);
        }
        else if (a.drawStyle == 2 || a.drawStyle == 4)
        {
            context->SetPointSize(a.pointSize);
            DrawPoints(0, last, colored);
        }
        context->EnableTexturing(false);
        if (a.vectors && trace.m_mapVectors)
        {
            context->SetLineWidth(1);
            DrawVectors(0, last);
        }
    }

    void DrawTail(float x, int b) const
    {
        const float s = x - a.tailTimeSpan;
        if (s > trace.m_timeRange.max)
            return;
        const int n = trace.GetNumPoints();
        int i = trace.GetPointIndexAtTime(s);
        if (i < 0)
            i = 0;
        while (i < n - 1 && (*trace.m_times)[i] < s)
            ++i;
        if (b == -1)
            b = n - 1;
        if (b < i)
            return;
        const bool colored = a.tailFringes && info.legend;
        if (!colored)
            context->SetColor(a.tailColor.red, a.tailColor.green, a.tailColor.blue);
        context->SetDepthFunc(GL_LEQUAL);
        if (a.tailDrawStyle == 1)
        {
            context->SetLineWidth(a.tailLineWidth);
            DrawLineStrip(i, b, colored);
        }
        else if (a.tailDrawStyle == 2)
        {
            context->SetPointSize(a.tailPointSize);
            DrawPoints(i, b, colored);
        }
        context->EnableTexturing(false);
        if (a.tailVectors && !a.vectors && trace.m_mapVectors)
        {
            context->SetLineWidth(1);
            DrawVectors(i, b);
        }
        context->SetDepthFunc(GL_LESS);
    }

    void Marker(const PZVector& p, int size, PZubyte r, PZubyte g, PZubyte bl) const
    {
        if (!IsDefined(p))
            return;
        context->SetPointSize(size);
        context->SetColor(r, g, bl);
        context->DrawPoint(p);
    }
};

void PZDisplayParticleTrace::Draw(PZDrawContext* context, const PZParticleTraceAttributes& attributes,
                                  const PZParticleTraceDrawInfo& info) const
{
    if (!context)
        return;
    // Cylinders and ribbons draw from the tessellated geometry; spheres and comets as their point
    // or line form.
    Painter painter{*this, attributes, info, context};
    const bool lighting = context->IsLightingEnabled();
    const bool texturing = context->IsTexturingEnabled();
    if (attributes.showStartPosition && info.currentFrame)
        painter.Marker(m_traceSettings.GetStartPosition(), 2, 255, 255, 255);
    const int n = GetNumPoints();
    if (n > 0)
    {
        const float x = info.displayTime;
        const int b = GetPointIndexAtTime(x);
        if (b != -1)
            painter.Marker(m_points[b], 3, 255, 255, 255);
        else if (info.currentFrame)
            painter.Marker(m_points[x < m_timeRange.min && m_timeRange.IsValid() ? 0 : n - 1], 3, 255, 128, 255);
        context->EnableLineSmoothing(attributes.smoothLines);
        const bool emitting = attributes.emitFactor > 1 && (attributes.drawStyle == 2 || attributes.drawStyle == 4);
        const bool hidden = attributes.incremental && m_times && IsBeforeFirstTime(x) && !emitting;
        if (!hidden)
        {
            context->EnableLighting(false);
            if (attributes.showTrace)
                painter.DrawTrace(b);
            if (attributes.showTail && m_times && !(m_timeRange.IsValid() && x < m_timeRange.min))
                painter.DrawTail(x, b);
        }
        context->EnableLineSmoothing(false);
        context->EnableTexturing(false);
    }
    // What this drawing changed goes back: lighting, texturing, sizes and the depth function.
    context->SetPointSize(1);
    context->SetLineWidth(1);
    context->SetDepthFunc(GL_LESS);
    context->EnableTexturing(texturing);
    context->EnableLighting(lighting);
}

// --- tessellated geometry ---

namespace
{
bool WantsGeometry(const PZParticleTraceAttributes& a) { return a.drawStyle != 2 && a.draw3DPrimitives; }
bool UsableRadius(float r) { return std::isfinite(r) && r > 0.0f; }
// Two radii that build the same: equal, or both unusable (NaN compares unequal to itself).
bool SameRadius(float a, float b) { return PZFloatEqual(a, b) || (!UsableRadius(a) && !UsableRadius(b)); }
}  // namespace

float PZDisplayParticleTrace::GetRadius(const PZParticleTraceAttributes& attributes, float modelSize)
{
    return attributes.relativeFeatureSize ? attributes.featureSize * modelSize * 0.006f : attributes.featureSize;
}

bool PZDisplayParticleTrace::ComputeTessellatedGeometry(const PZParticleTraceAttributes& attributes, float modelSize,
                                                        const PZColorLegend* legend, const PZVector* startOrientation)
{
    if (WantsGeometry(attributes))
    {
        if (!m_geometry && !(m_geometry = new (std::nothrow) PZDisplayParticleTraceGeometry))
            return PZAllocError(PZString("PZDisplayParticleTrace::ComputeTessellatedGeometry()"), __FILE_NAME__,
                                __LINE__);
        m_failedStyle = -1;
        if (m_geometry->Create(attributes, GetRadius(attributes, modelSize), m_points, m_orientations, legend,
                               m_colorIndices, startOrientation))
            return true;
        // Remembered so that the update pass does not integrate the trace again on every draw
        // only to fail the same way.
        m_failedStyle = attributes.drawStyle;
        m_failedRadius = GetRadius(attributes, modelSize);
    }
    delete m_geometry;
    m_geometry = nullptr;
    return true;
}

bool PZDisplayParticleTrace::NeedsNewGeometry(const PZParticleTraceAttributes& attributes, float modelSize) const
{
    // Without geometry: only when one could be built, i.e. the trace has a segment and this
    // style and radius did not fail already.
    if (!m_geometry)
        return WantsGeometry(attributes) && GetNumPoints() >= 2 &&
               !(attributes.drawStyle == m_failedStyle && SameRadius(GetRadius(attributes, modelSize), m_failedRadius));
    return !WantsGeometry(attributes) || attributes.drawStyle != m_geometry->GetStyle() ||
           !PZFloatEqual(GetRadius(attributes, modelSize), m_geometry->GetRadius());
}

void PZDisplayParticleTrace::GetGeometryMemory(int& quadCount, int64_t& byteCount) const
{
    quadCount = m_geometry ? m_geometry->GetNumQuads() : 0;
    byteCount = m_geometry ? m_geometry->GetMemorySize() : 0;
}

// --- the frame's list ---

bool SyncDisplayedTraces(PZDisplayParticleTraceArray& displays, const PZParticleTraceManager& manager)
{
    return PZSynchronizeDisplayedItems(displays, manager, [] { return new (std::nothrow) PZDisplayParticleTrace; });
}

int FindDisplayedTrace(const PZDisplayParticleTraceArray& displays, int traceID, int start)
{
    return PZFindDisplayedItem(displays, traceID, start);
}
