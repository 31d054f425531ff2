// Particle integration: the state of one particle (PZParticleTracePoint), what a method needs to
// step inside one display part (PZParticleTraceContext) and the three methods that move a
// particle: one straight step across each element along the field (basic), a fixed number of
// steps per element (element step), and a particle with mass under drag, gravity and buoyancy
// advanced by explicit time steps (massed). Values at a point are inverse-distance weighted
// from the nodes of the element (or of the face) holding it.
//
// The caller (the frame's trace loop) drives a method in this order: PrepareContext once per
// part visit, then Step with the last point as input until Step fails, the status is not 0, the
// particle stops moving, the end time or the point budget is reached.
//
// Decided here:
//  - a massed particle moving exactly with the fluid (relative speed 0, Reynolds number 0) feels
//    no drag: the force is the zero vector (the limit of the formula);
//  - for 4 <= log10 Re < 5.5 the drag coefficient's log10 runs linearly from -0.4 to -1, so the
//    curve is continuous with the pieces on either side.
//  - a massed step whose new velocity or position is not finite (undefined or huge fluid
//    values) ends the particle as lost (status 4) instead of giving a point.
//
// Cost: a method keeps no state between steps; a step works on fixed buffers (at most 20 node
// indices, at most 16 weighted nodes) and allocates nothing, except that a particle exactly on
// a node or an edge searches the part's elements for the candidates into the context's reused
// buffer (linear in the part's elements, rare). A basic step tests at most the element's faces
// against the ray; an element step adds one point-in-element test.
#pragma once

#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOVector.h"

#include <cfloat>

class PZDataFEMElements;
class PZDataState;
class PZNodes;
class PZPart;
class PZParticleTraceSettings;
class PZPropertyGroup;
class PZPropertyGroupAPI;

// Particle status after a step.
enum PZParticleStatus
{
    PZ_PARTICLE_INSIDE = 0,      // the trace goes on
    PZ_PARTICLE_AT_BOUNDARY = 1, // reached a boundary face of its part without a neighbour
    PZ_PARTICLE_LEFT_PART = 2,   // left the part and no other part holds it (set by the caller)
    PZ_PARTICLE_STOPPED = 3,     // zero velocity, no movement, or a massed particle asked to go back
    PZ_PARTICLE_LOST = 4,        // no element to continue in, or no exit point
};

// Method types.
enum PZParticleMethodType
{
    PZ_PARTICLE_METHOD_BASIC = 0,
    PZ_PARTICLE_METHOD_ELEMENT_STEP = 1,
    PZ_PARTICLE_METHOD_MASSED = 2,
};

// At most this many nodes name a point's element (or face); at most 16 of them are weighted.
constexpr int PZ_PARTICLE_MAX_NODES = 20;

// One particle state; a plain value.
struct PZParticleTracePoint
{
    PZVector position{FLT_MAX, FLT_MAX, FLT_MAX};
    float time = FLT_MAX;
    int status = PZ_PARTICLE_INSIDE;
    PZIntPair traceVectorID;
    PZIntPair mapScalarID;
    PZIntPair mapVectorID;
    int partIndex = -1;
    int elementIndex = -1;
    int faceIndex = -1;
    PZVector velocity{FLT_MAX, FLT_MAX, FLT_MAX};
    float mapScalar = FLT_MAX;
    PZVector mapVector{FLT_MAX, FLT_MAX, FLT_MAX};
    PZVector orientation{FLT_MAX, FLT_MAX, FLT_MAX};   // no method sets it

    // Start position and the three result IDs.
    void InitFromSettings(const PZParticleTraceSettings& settings);
    void SetLocation(int part, int element, int face)
    {
        partIndex = part;
        elementIndex = element;
        faceIndex = face;
    }
    void SetTime(float t, int newStatus)
    {
        time = t;
        status = newStatus;
    }
};

// What a method needs inside one display part; it borrows everything. The value arrays hold at
// least numNodes entries (PrepareContext checks that); a method reads no node outside them.
struct PZParticleTraceContext
{
    PZPart* part = nullptr;
    const PZDataFEMElements* elements = nullptr;
    const PZNodes* nodes = nullptr;
    const PZVector* coordinates = nullptr;
    const PZVector* traceVectors = nullptr;
    const float* mapScalars = nullptr;
    const PZVector* mapVectors = nullptr;
    const float* fluidDensity = nullptr;
    const float* fluidViscosity = nullptr;
    int numNodes = 0;
    // The candidate elements of a node or edge point; kept between steps so it grows only once.
    PZIntArray candidates;

    bool IsValid() const { return part && elements && nodes && coordinates && traceVectors && numNodes > 0; }
    // Every borrowed item null (the candidate buffer stays).
    void Clear();
};

class PZParticleTraceMethod : public PZRefCountClass
{
public:
    int GetMethodType() const { return m_methodType; }

    // Empties the list, adds the defined IDs the method needs, returns the count.
    virtual int GetScalarResultIDs(PZIntPairArray& ids) const;
    virtual int GetVectorResultIDs(PZIntPairArray& ids) const;
    // Fills the context for one display part from the part, its frame's data state and the
    // point's result IDs. False when anything required is missing.
    virtual bool PrepareContext(PZPart* part, const PZParticleTracePoint& point, PZParticleTraceContext& context) const;

    // What PrepareContext reads of a display part: its draw nodes, its data part's elements, the
    // data state of its frame and its key in that state. Display parts live above the methods,
    // so their layer registers these; without them no context can be prepared.
    struct PartAccess
    {
        const PZNodes* (*nodes)(const PZPart& part) = nullptr;
        const PZDataFEMElements* (*elements)(const PZPart& part) = nullptr;
        const PZDataState* (*state)(const PZPart& part) = nullptr;
        PZPartKey (*dataKey)(const PZPart& part) = nullptr;
    };
    static void SetPartAccess(const PartAccess& access);
    // The next point after in; false when it cannot be computed (out then means nothing).
    virtual bool Step(PZParticleTraceContext& context, bool backward, const PZParticleTracePoint& in,
                      PZParticleTracePoint& out) const = 0;
    virtual float GetMapScalar(const PZParticleTraceContext& context, const PZParticleTracePoint& point) const = 0;
    virtual PZVector GetMapVector(const PZParticleTraceContext& context, const PZParticleTracePoint& point) const = 0;
    virtual PZVector GetOrientationVector(const PZParticleTraceContext& context,
                                          const PZParticleTracePoint& point) const = 0;
    // A new method of the same class with the same parameters (reference count 0); null when
    // memory runs out.
    virtual PZParticleTraceMethod* Clone() const = 0;
    virtual void CopyMembers(const PZParticleTraceMethod&) {}
    virtual bool IsEqual(const PZParticleTraceMethod& other) const { return m_methodType == other.m_methodType; }
    // Properties of class 124 present in the group; absent ones keep their values. Always true.
    virtual bool ApplyProperties(const PZPropertyGroup&) { return true; }
    // Class 124 with contexts (frame set, trace, method type) and every parameter.
    virtual bool GetProperties(PZPropertyGroupAPI& group, int frameSetID, int traceID) const;
    virtual void BeginTrace() {}

protected:
    explicit PZParticleTraceMethod(int type) : m_methodType(type) {}

private:
    int m_methodType;
};

// A new method of that type with default parameters; null for an unknown type.
PZParticleTraceMethod* PZCreateParticleTraceMethod(int type);

class PZBasicParticle : public PZParticleTraceMethod
{
public:
    PZBasicParticle() : PZBasicParticle(PZ_PARTICLE_METHOD_BASIC) { SetClassName("PZBasicParticle"); }

    int GetInterpolationNorm() const { return m_norm; }
    void SetInterpolationNorm(int norm) { m_norm = norm; }
    bool IsSurfaceVerticesOnly() const { return m_surfaceVerticesOnly; }
    void SetSurfaceVerticesOnly(bool on) { m_surfaceVerticesOnly = on; }

    bool Step(PZParticleTraceContext& context, bool backward, const PZParticleTracePoint& in,
              PZParticleTracePoint& out) const override;
    float GetMapScalar(const PZParticleTraceContext& context, const PZParticleTracePoint& point) const override;
    PZVector GetMapVector(const PZParticleTraceContext& context, const PZParticleTracePoint& point) const override;
    PZVector GetOrientationVector(const PZParticleTraceContext&, const PZParticleTracePoint&) const override
    {
        return PZVector(FLT_MAX, FLT_MAX, FLT_MAX);
    }
    PZParticleTraceMethod* Clone() const override;
    void CopyMembers(const PZParticleTraceMethod& other) override;
    bool IsEqual(const PZParticleTraceMethod& other) const override;
    bool ApplyProperties(const PZPropertyGroup& group) override;
    bool GetProperties(PZPropertyGroupAPI& group, int frameSetID, int traceID) const override;

    // Moves out (a copy of in) along the unit direction d: position, element, face and status
    // (0, or 4 with position, element and face kept).
    virtual void Advance(PZParticleTraceContext& context, const PZVector& d, const PZParticleTracePoint& in,
                         PZParticleTracePoint& out) const;

    // Node lists written into a buffer of PZ_PARTICLE_MAX_NODES; the count (0 for none, above
    // PZ_PARTICLE_MAX_NODES when the element has more nodes than that: nothing written then).
    int GetInterpolationNodes(const PZParticleTraceContext& context, const PZParticleTracePoint& point, int* nodes) const;
    static int GetElementNodes(const PZParticleTraceContext& context, int element, int* nodes);
    static int GetFaceNodes(const PZParticleTraceContext& context, int element, int face, int* nodes);
    // For a point on a face of its element: the element and face to continue from along d
    // (-1, -1 when none).
    static void FindStartElement(PZParticleTraceContext& context, const PZParticleTracePoint& point, const PZVector& d,
                                 int& element, int& face);
    // Where the ray from position along d leaves the element: position and face (face -1 when
    // none; face in: the face to skip).
    static void FindExitPoint(const PZParticleTraceContext& context, int element, const PZVector& d,
                              PZVector& position, int& face);
    // The point on face F of element E moves to the neighbour across F (status 1 without one).
    static void CrossFace(const PZParticleTraceContext& context, PZParticleTracePoint& point);

protected:
    explicit PZBasicParticle(int type) : PZParticleTraceMethod(type) {}
    // Interpolates the trace vector (and the other arrays when given) at the point; false when
    // the node count is not 1..20.
    bool Interpolate(const PZParticleTraceContext& context, const PZParticleTracePoint& point, const float* scalars,
                     const PZVector* vectors, float* scalar, PZVector* vector) const;
    // Map scalar and vector of out at its position, stored when the ID and the values exist.
    bool SampleMapValues(const PZParticleTraceContext& context, PZParticleTracePoint& out) const;

private:
    int m_norm = 1;
    bool m_surfaceVerticesOnly = true;
};

class PZElementStepParticle : public PZBasicParticle
{
public:
    PZElementStepParticle() : PZBasicParticle(PZ_PARTICLE_METHOD_ELEMENT_STEP) { SetClassName("PZElementStepParticle"); }

    int GetNumStepsPerElement() const { return m_steps; }
    void SetNumStepsPerElement(int steps) { m_steps = steps; }

    PZParticleTraceMethod* Clone() const override;
    void CopyMembers(const PZParticleTraceMethod& other) override;
    bool IsEqual(const PZParticleTraceMethod& other) const override;
    bool ApplyProperties(const PZPropertyGroup& group) override;
    bool GetProperties(PZPropertyGroupAPI& group, int frameSetID, int traceID) const override;
    void Advance(PZParticleTraceContext& context, const PZVector& d, const PZParticleTracePoint& in,
                 PZParticleTracePoint& out) const override;

private:
    int m_steps = 20;
};

class PZMassParticle : public PZBasicParticle
{
public:
    PZMassParticle();

    float GetTimeStep() const { return m_timeStep; }
    void SetTimeStep(float step) { m_timeStep = step; }
    float GetParticleDensity() const { return m_density; }
    float GetParticleRadius() const { return m_radius; }
    float GetParticleVolume() const { return m_volume; }
    float GetCrossSectionArea() const { return m_area; }
    float GetParticleMass() const { return m_mass; }
    // Stores both and derives area, volume and mass.
    void SetDensityAndRadius(float density, float radius);
    const PZIntPair& GetFluidDensityResultID() const { return m_fluidDensityID; }
    void SetFluidDensityResultID(const PZIntPair& id) { m_fluidDensityID = id; }
    const PZIntPair& GetFluidViscosityResultID() const { return m_fluidViscosityID; }
    void SetFluidViscosityResultID(const PZIntPair& id) { m_fluidViscosityID = id; }
    const PZVector& GetGravity() const { return m_gravity; }
    void SetGravity(const PZVector& gravity) { m_gravity = gravity; }

    int GetScalarResultIDs(PZIntPairArray& ids) const override;
    bool PrepareContext(PZPart* part, const PZParticleTracePoint& point, PZParticleTraceContext& context) const override;
    bool Step(PZParticleTraceContext& context, bool backward, const PZParticleTracePoint& in,
              PZParticleTracePoint& out) const override;
    PZParticleTraceMethod* Clone() const override;
    void CopyMembers(const PZParticleTraceMethod& other) override;
    bool IsEqual(const PZParticleTraceMethod& other) const override;
    bool ApplyProperties(const PZPropertyGroup& group) override;
    bool GetProperties(PZPropertyGroupAPI& group, int frameSetID, int traceID) const override;

    bool HasValidParameters() const;
    PZVector ComputeDragForce(const PZParticleTracePoint& point, const PZVector& fluidVelocity, float fluidDensity,
                              float fluidViscosity) const;
    static float ComputeDragCoefficient(float reynolds);
    PZVector ComputeGravityForce(float fluidDensity) const;

private:
    float m_timeStep = 0.01f;
    float m_density = 1.0f;
    float m_radius = 0.1f;
    float m_volume = 0.0f;
    float m_area = 0.0f;
    float m_mass = 0.0f;
    PZIntPair m_fluidDensityID;
    PZIntPair m_fluidViscosityID;
    PZVector m_gravity{0.0f, 0.0f, -9.81f};
};
