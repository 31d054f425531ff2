// A particle trace as one frame shows it: the positions the particle passed in time order, the
// time and the sampled map scalar and map vector at each, with a copy of the settings they were
// computed with; filled point by point by the frame's trace computation or at once (Set) from a
// pre-computed trace of a data file. It draws itself as lines or points with an optional tail,
// vectors along the trace, the start and current-position markers and emitted points.
// With 3D primitives, cylinders (style 1, while the manager asks for the cylinder shader),
// spheres (2) and comets (4) are drawn by the particle shader programs; other cylinders and
// ribbons (3) from the tessellated geometry the trace owns once ComputeTessellatedGeometry built
// it. Whatever cannot be drawn that way (no shader support, no program, no geometry) is drawn
// as its line or point form.
// Decided here: an incremental shader cylinder keeps the point at the display time's index and
// adds the particle's place at the display time after it; a comet tail of no time length is
// not drawn.
//
// Configure reserves at most 65,536 points whatever maximum the settings name (a file may name
// up to 2^31 - 1) and the arrays grow as points come; the maximum still bounds the points, and a
// negative one admits none.
// Cost: 12 bytes per point, plus 4 for times, 4 for map scalars, 12 for map vectors, 12 for
// orientations and 2 for colour indices when present (Compact trims the spare capacity).
// Drawing is linear in the points; emitted points walk the trace once per animation cycle.
#pragma once

#include "API/algorithms/PZOParticleTrace.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOValueTypes.h"

class PZColorLegend;
class PZDisplayParticleTraceGeometry;
class PZDrawContext;
class PZVectorSettings;

// What a drawing pass tells a trace.
struct PZParticleTraceDrawInfo
{
    float displayTime = 0.0f;
    bool currentFrame = true;
    bool cylinderShader = false;
    int numAnimationSteps = 0;
    int currentAnimationStep = -1;
    float timeRangeMin = 0.0f;   // union of the time ranges of the frame's traces
    float timeRangeMax = 0.0f;
    bool particleAnimation = false;
    int completedCycles = 0;
    const PZColorLegend* legend = nullptr;
    const PZVectorSettings* vectorSettings = nullptr;
};

class PZDisplayParticleTrace : public PZDisplayedItem
{
public:
    PZDisplayParticleTrace();
    ~PZDisplayParticleTrace() override;
    PZDisplayParticleTrace(const PZDisplayParticleTrace&) = delete;
    PZDisplayParticleTrace& operator=(const PZDisplayParticleTrace&) = delete;

    // Every array's capacity shrinks to its size.
    virtual void Compact();
    // Clear, then the optional arrays and the colour indices go.
    virtual void DeleteData();
    // Empties the points and the optional arrays (kept) and unsets the time range.
    virtual void Clear();

    // --- filling ---
    // DeleteData, then the asked optional arrays; capacity > 0 reserves min(capacity, 65536).
    // capacity also bounds the points (negative: none). False after an allocation failure
    // (reported).
    bool Configure(bool withTimes, bool withMapScalars, bool withMapVectors, bool withOrientations, int capacity);
    // Appends the position and undefined entries to the optional arrays; -1 when the bound is
    // reached or an append fails (then nothing of this call remains).
    int AddPoint(const PZVector& position);
    void SetPointTime(int index, float time);
    void SetPointMapScalar(int index, float value);
    void SetPointMapVector(int index, const PZVector& vector);
    void SetPointOrientation(int index, const PZVector& vector);
    void SetVectorScale(float scale) { m_vectorScale = scale; }
    float GetVectorScale() const { return m_vectorScale; }
    bool SetTimeArray(const PZFloatArray& times);
    bool SetMapScalarArray(const PZFloatArray& values);
    bool SetMapVectorArray(const PZVectorArray& vectors);
    // Replaces every point; map arrays of another length than the points are refused (false,
    // nothing changed, no error text); no times, scalars or vectors delete those arrays.
    bool Set(const PZVectorArray& points, const PZFloatArray* times, const PZFloatArray* mapScalars,
             const PZVectorArray* mapVectors);
    // True when the range of the defined times is valid.
    bool UpdateTimeRange();
    bool UpdateFringeColorIndices(const PZColorLegend* legend);
    void CopySettings(const PZParticleTraceSettings& settings, bool deep);

    // --- reading ---
    const PZParticleTraceSettings& GetSettings() const { return m_traceSettings; }
    int GetTraceID() const { return GetID(); }
    int GetNumPoints() const { return m_points.GetCount(); }
    const PZVectorArray& GetPoints() const { return m_points; }
    const PZVector& GetPoint(int index) const { return m_points[index]; }
    const PZFloatArray* GetTimes() const { return m_times; }
    float GetTime(int index) const { return (*m_times)[index]; }
    float GetLastTime() const;
    const PZFloatArray* GetMapScalars() const { return m_mapScalars; }
    float GetMapScalar(int index) const { return (*m_mapScalars)[index]; }
    const PZVectorArray* GetMapVectors() const { return m_mapVectors; }
    const PZVector& GetMapVector(int index) const { return (*m_mapVectors)[index]; }
    const PZVectorArray* GetOrientations() const { return m_orientations; }
    const PZUshortArray* GetFringeColorIndices() const { return m_colorIndices; }
    const PZMinMax& GetTimeRange() const { return m_timeRange; }
    // The index of the last point at or before t; -1 without times or when t lies outside them.
    int GetPointIndexAtTime(float t) const;
    bool GetMapScalarRange(const PZIntPair& resultID, PZMinMax& range) const;
    bool GetMapVectorLengthRange(const PZIntPair& resultID, PZMinMax& range) const;

    // --- tessellated geometry ---
    // The radius of the 3D forms: feature size x model size x 0.006 when the feature size is
    // relative, else the feature size.
    static float GetRadius(const PZParticleTraceAttributes& attributes, float modelSize);
    // Builds the cylinders or ribbons the attributes ask for, or deletes the geometry when they
    // ask for none or it cannot be built (the trace then draws as lines). False only when the
    // geometry object cannot be allocated (reported).
    bool ComputeTessellatedGeometry(const PZParticleTraceAttributes& attributes, float modelSize,
                                    const PZColorLegend* legend, const PZVector* startOrientation);
    // True when the geometry no longer fits the attributes and model size; without geometry only
    // when one could be built (two points at least, and not this style and radius failing before).
    bool NeedsNewGeometry(const PZParticleTraceAttributes& attributes, float modelSize) const;
    // Quad count and bytes of the geometry; 0 and 0 without.
    void GetGeometryMemory(int& quadCount, int64_t& byteCount) const;
    const PZDisplayParticleTraceGeometry* GetGeometry() const { return m_geometry; }

    // Draws the trace through the draw context; the OpenGL state it changes is restored.
    void Draw(PZDrawContext* context, const PZParticleTraceAttributes& attributes,
              const PZParticleTraceDrawInfo& info) const;

private:
    struct Painter;
    bool MakeArray(PZFloatArray*& array, const char* function);
    bool MakeArray(PZVectorArray*& array, const char* function);
    bool IsBeforeFirstTime(float t) const;

    PZParticleTraceSettings m_traceSettings;
    PZVectorArray m_points;
    PZFloatArray* m_times = nullptr;
    PZFloatArray* m_mapScalars = nullptr;
    PZVectorArray* m_mapVectors = nullptr;
    PZVectorArray* m_orientations = nullptr;
    float m_vectorScale = 1.0f;
    PZUshortArray* m_colorIndices = nullptr;
    PZMinMax m_timeRange;
    int m_pointLimit = INT_MAX;
    PZDisplayParticleTraceGeometry* m_geometry = nullptr;
    // Style and radius of the last build that gave no geometry (-1: none failed).
    int m_failedStyle = -1;
    float m_failedRadius = 0.0f;
};

using PZDisplayParticleTraceArray = PZAEX<PZDisplayParticleTrace*, PZANRC<PZDisplayParticleTrace*>>;

// The frame's list made to match the manager's traces by ID: kept, moved, made or deleted.
bool SyncDisplayedTraces(PZDisplayParticleTraceArray& displays, const PZParticleTraceManager& manager);
int FindDisplayedTrace(const PZDisplayParticleTraceArray& displays, int traceID, int start);
