#include "API/algorithms/PZOParticleMethods.h"

#include "API/algorithms/PZOParticleTrace.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOGeometry.h"
#include "API/core/PZOGeometryMath.h"
#include "API/core/PZONumeric.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZOElementTypes.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"

#include <atomic>
#include <cmath>
#include <new>

namespace {

const PZVector kUndefinedVector(FLT_MAX, FLT_MAX, FLT_MAX);

// A fresh method of the same kind with every setting copied; null when memory ran out.
template <class Method> PZParticleTraceMethod* CloneOf(const Method& self)
{
    auto* copy = new (std::nothrow) Method;
    if (copy)
        copy->CopyMembers(self);
    return copy;
}

// Finite and not the library's undefined value (above 2.99e38).
bool IsUsable(float value) { return std::isfinite(value) && std::fabs(value) <= 2.99e38f; }
bool IsFinite(const PZVector& v) { return IsUsable(v.x) && IsUsable(v.y) && IsUsable(v.z); }

// Defined: below the library's undefined threshold and finite.
bool IsDefinedPositive(float value) { return std::isfinite(value) && value <= 2.99e38f && value > 0.0f; }

const PZElementTypeInfo* TypeInfo(const PZDataFEMElements& elements, int element)
{
    const PZElementType type = elements.GetElementType(element);
    return PZIsValidElementType(type) ? &PZGetElementTypeInfo(type) : nullptr;
}

bool ValidElement(const PZParticleTraceContext& context, int element)
{
    return element >= 0 && element < context.elements->GetNumElements();
}

// Every node of the list names a node of the context.
bool NodesInRange(const PZParticleTraceContext& context, const int* nodes, int count)
{
    for (int k = 0; k < count; ++k)
        if (nodes[k] < 0 || nodes[k] >= context.numNodes)
            return false;
    return true;
}

// Element box centre; used to choose among the elements of a node or an edge.
PZVector BoxCentre(const PZParticleTraceContext& context, int element)
{
    PZBoundingBox box;
    context.elements->GetElementBoundingBox(element, *context.nodes, box);
    PZVector centre;
    return box.GetCenter(centre);
}

// Whether the corner list of a face holds node a, or (b >= 0) a and b as neighbouring corners.
bool FaceHasCorners(const int* corners, int count, int a, int b)
{
    for (int k = 0; k < count; ++k)
    {
        if (b < 0 && corners[k] == a)
            return true;
        const int next = corners[(k + 1) % count];
        if (b >= 0 && ((corners[k] == a && next == b) || (corners[k] == b && next == a)))
            return true;
    }
    return false;
}

} // namespace

// --- point and context ---

void PZParticleTracePoint::InitFromSettings(const PZParticleTraceSettings& settings)
{
    position = settings.GetStartPosition();
    traceVectorID = settings.GetTraceVectorID();
    mapScalarID = settings.GetMapScalarResultID();
    mapVectorID = settings.GetMapVectorResultID();
}

void PZParticleTraceContext::Clear()
{
    part = nullptr;
    elements = nullptr;
    nodes = nullptr;
    coordinates = nullptr;
    traceVectors = nullptr;
    mapScalars = nullptr;
    mapVectors = nullptr;
    fluidDensity = nullptr;
    fluidViscosity = nullptr;
    numNodes = 0;
}

// --- method base ---

int PZParticleTraceMethod::GetScalarResultIDs(PZIntPairArray& ids) const
{
    ids.SetCount(0);
    return 0;
}

int PZParticleTraceMethod::GetVectorResultIDs(PZIntPairArray& ids) const
{
    ids.SetCount(0);
    return 0;
}

bool PZParticleTraceMethod::GetProperties(PZPropertyGroupAPI& group, int frameSetID, int traceID) const
{
    if (!group.SetClassType(PZ_CT_PARTICLE_TRACE_METHOD) || group.GetNumContexts() < 3)
        return false;
    group.SetContext(0, frameSetID);
    group.SetContext(1, traceID);
    group.SetContext(2, m_methodType);
    return true;
}

PZParticleTraceMethod* PZCreateParticleTraceMethod(int type)
{
    switch (type)
    {
    case PZ_PARTICLE_METHOD_BASIC: return new (std::nothrow) PZBasicParticle;
    case PZ_PARTICLE_METHOD_ELEMENT_STEP: return new (std::nothrow) PZElementStepParticle;
    case PZ_PARTICLE_METHOD_MASSED: return new (std::nothrow) PZMassParticle;
    default: return nullptr;
    }
}

// --- basic particle: parameters ---

PZParticleTraceMethod* PZBasicParticle::Clone() const { return CloneOf(*this); }

void PZBasicParticle::CopyMembers(const PZParticleTraceMethod& other)
{
    const auto& o = static_cast<const PZBasicParticle&>(other);
    m_norm = o.m_norm;
    m_surfaceVerticesOnly = o.m_surfaceVerticesOnly;
}

bool PZBasicParticle::IsEqual(const PZParticleTraceMethod& other) const
{
    if (!PZParticleTraceMethod::IsEqual(other))
        return false;
    const auto& o = static_cast<const PZBasicParticle&>(other);
    return m_norm == o.m_norm && m_surfaceVerticesOnly == o.m_surfaceVerticesOnly;
}

bool PZBasicParticle::ApplyProperties(const PZPropertyGroup& group)
{
    m_norm = group.GetInt(PZ_PI_TM_B_INTERPOL_NORM, m_norm);
    m_surfaceVerticesOnly = group.GetBool(PZ_PB_TM_B_INTERPOL_ONLY_SURF_VERT, m_surfaceVerticesOnly);
    return true;
}

bool PZBasicParticle::GetProperties(PZPropertyGroupAPI& group, int frameSetID, int traceID) const
{
    return PZParticleTraceMethod::GetProperties(group, frameSetID, traceID) &&
           group.SetInt(PZ_PI_TM_B_INTERPOL_NORM, m_norm, false) &&
           group.SetBool(PZ_PB_TM_B_INTERPOL_ONLY_SURF_VERT, m_surfaceVerticesOnly, false);
}

// --- basic particle: geometry ---

int PZBasicParticle::GetElementNodes(const PZParticleTraceContext& context, int element, int* nodes)
{
    if (!ValidElement(context, element))
        return 0;
    const int count = context.elements->GetNumElementNodes(element);
    if (count <= 0 || count > PZ_PARTICLE_MAX_NODES)
        return count > 0 ? count : 0;
    const int* connects = context.elements->GetElementNodes(element);
    for (int k = 0; k < count; ++k)
        nodes[k] = connects[k];
    return count;
}

int PZBasicParticle::GetFaceNodes(const PZParticleTraceContext& context, int element, int face, int* nodes)
{
    if (face < 0 || !ValidElement(context, element))
        return 0;
    const PZElementTypeInfo* info = TypeInfo(*context.elements, element);
    if (!info || !info->surfaces || face >= info->numSurfaces || context.elements->GetNumElementNodes(element) <= 0)
        return 0;
    const PZElementSurfaceInfo& surface = info->surfaces[face];
    const int* connects = context.elements->GetElementNodes(element);
    for (int k = 0; k < surface.numNodes; ++k)
        nodes[k] = connects[surface.nodes[k]];
    return surface.numNodes;
}

int PZBasicParticle::GetInterpolationNodes(const PZParticleTraceContext& context, const PZParticleTracePoint& point,
                                           int* nodes) const
{
    if (point.faceIndex >= 0 && m_surfaceVerticesOnly)
        return GetFaceNodes(context, point.elementIndex, point.faceIndex, nodes);
    return GetElementNodes(context, point.elementIndex, nodes);
}

bool PZBasicParticle::Interpolate(const PZParticleTraceContext& context, const PZParticleTracePoint& point,
                                  const float* scalars, const PZVector* vectors, float* scalar, PZVector* vector) const
{
    int nodes[PZ_PARTICLE_MAX_NODES];
    const int count = GetInterpolationNodes(context, point, nodes);
    if (count < 1 || count > PZ_PARTICLE_MAX_NODES || !NodesInRange(context, nodes, count))
        return false;
    PZInverseDistanceInterpolate(context.coordinates, nodes, count, scalars, vectors, m_norm, &point.position,
                                 scalars ? scalar : nullptr, vectors ? vector : nullptr);
    return true;
}

void PZBasicParticle::FindExitPoint(const PZParticleTraceContext& context, int element, const PZVector& d,
                                    PZVector& position, int& face)
{
    const int skip = face;
    face = -1;
    const PZElementTypeInfo* info = ValidElement(context, element) ? TypeInfo(*context.elements, element) : nullptr;
    if (!info || info->numSurfaces < 3 || !info->surfaces)
        return;
    const int* connects = context.elements->GetElementNodes(element);
    const int numElementNodes = context.elements->GetNumElementNodes(element);
    if (numElementNodes <= 0 || !NodesInRange(context, connects, numElementNodes))
        return;
    int corners[8];
    auto faceCorners = [&](int s) {
        const PZElementSurfaceInfo& surface = info->surfaces[s];
        for (int k = 0; k < surface.numNodes; ++k)
            corners[k] = connects[surface.nodes[k]];
        return int(surface.numNodes);
    };
    for (int s = 0; s < info->numSurfaces; ++s)
    {
        const int n = s == skip ? 0 : faceCorners(s);
        PZVector hit;
        float t;
        if (n >= 3 && PZIntersectRayPolygon(context.coordinates, corners, n, position, d, hit, t) && t > 0.0f)
        {
            position = hit;
            face = s;
            return;
        }
    }
    // No face hit: the position lies on an edge or a corner, or the ray grazes a face.
    double best = -FLT_MAX;
    for (int s = 0; s < info->numSurfaces; ++s)
    {
        const int n = s == skip ? 0 : faceCorners(s);
        if (n < 3)
            continue;
        PZVector normal, hit;
        float t;
        PZComputePolygonNormal(corners, n, context.coordinates, normal);
        if (!PZIntersectLinePlane(normal, context.coordinates[corners[0]], position, d, &hit, &t))
            continue;
        if (t > 0.0f)
        {
            for (int k = 0; k < n; ++k)
                if (PZIsPointOnSegment(context.coordinates[corners[k]], context.coordinates[corners[(k + 1) % n]], hit))
                {
                    position = hit;
                    face = s;
                    return;
                }
        }
        else if (std::fabs(t) < 1e-30f && normal.Dot(d) > best)
        {
            best = normal.Dot(d);
            face = s;
        }
    }
}

void PZBasicParticle::CrossFace(const PZParticleTraceContext& context, PZParticleTracePoint& point)
{
    point.status = PZ_PARTICLE_LOST;
    int neighbour = -1, face = -1;
    context.elements->GetNeighbour(point.elementIndex, point.faceIndex, neighbour, &face);
    point.elementIndex = neighbour;
    point.faceIndex = face;
    point.status = neighbour < 0 ? PZ_PARTICLE_AT_BOUNDARY : PZ_PARTICLE_INSIDE;
}

namespace {

// The elements around a node (b < 0) or an edge, in index order. With neighbour information they
// are reached from the point's element across the faces that hold the node or edge, which finds
// every element of a conforming mesh around it without scanning the part; without it the part's
// elements are searched. False when the list cannot grow.
bool CollectCandidates(PZParticleTraceContext& context, int start, int a, int b)
{
    PZIntArray& list = context.candidates;
    list.SetCount(0);
    const PZDataFEMElements& elements = *context.elements;
    if (!elements.HasNeighbourInformation())
        return b < 0 ? elements.FindElementsWithNode(a, list) : elements.FindElementsWithEdge(a, b, list);
    if (!list.AddGrow(start))
        return false;
    int corners[8];
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const int e = list[i];
        const int faces = elements.GetNumElementSurfaces(e);
        for (int s = 0; s < faces; ++s)
        {
            int neighbour = -1;
            const int n = PZBasicParticle::GetFaceNodes(context, e, s, corners);
            if (FaceHasCorners(corners, n, a, b) && elements.GetNeighbour(e, s, neighbour) && neighbour >= 0 &&
                list.Find(neighbour) < 0 && !list.AddGrow(neighbour))
                return false;
        }
    }
    list.Sort();
    return true;
}

// The element and face a step starts from: the point's own, or for a point on a face the ones
// across it along d. False when there are none: the particle is lost.
bool StartOfStep(PZParticleTraceContext& context, const PZParticleTracePoint& in, const PZVector& d, int& element,
                 int& face)
{
    element = in.elementIndex;
    face = in.faceIndex;
    if (face < 0)
        return true;
    PZBasicParticle::FindStartElement(context, in, d, element, face);
    return element >= 0 && face >= 0;
}

} // namespace

void PZBasicParticle::FindStartElement(PZParticleTraceContext& context, const PZParticleTracePoint& point,
                                       const PZVector& d, int& element, int& face)
{
    element = -1;
    face = -1;
    int corners[8];
    const int n = GetFaceNodes(context, point.elementIndex, point.faceIndex, corners);
    if (n < 3 || !NodesInRange(context, corners, n))
        return;
    const PZVector* xyz = context.coordinates;
    int nodeA = -1, nodeB = -1;
    for (int k = 0; k < n && nodeA < 0; ++k)
        if (PZFloatEqual(point.position, xyz[corners[k]]))
            nodeA = corners[k];
    for (int k = 0; k < n && nodeA < 0; ++k)
        if (PZIsPointOnSegment(xyz[corners[k]], xyz[corners[(k + 1) % n]], point.position))
        {
            nodeA = corners[k];
            nodeB = corners[(k + 1) % n];
        }
    if (nodeA < 0)
    {
        // Inside the face: leave through it when heading out, else stay.
        PZVector normal;
        PZComputePolygonNormal(corners, n, xyz, normal);
        if (normal.Dot(d) > 0.0)
        {
            PZParticleTracePoint across = point;
            CrossFace(context, across);
            element = across.elementIndex;
            face = across.elementIndex < 0 ? -1 : across.faceIndex;
            return;
        }
        element = point.elementIndex;
        face = point.faceIndex;
        return;
    }
    // A node or edge point: the element whose box centre lies furthest along d.
    if (!CollectCandidates(context, point.elementIndex, nodeA, nodeB) || context.candidates.GetCount() == 0)
        return;
    int chosen = -1;
    double best = -FLT_MAX;
    for (int i = 0; i < context.candidates.GetCount(); ++i)
    {
        const int candidate = context.candidates[i];
        int nodes[PZ_PARTICLE_MAX_NODES];
        const int count = GetElementNodes(context, candidate, nodes);
        if (count < 1 || count > PZ_PARTICLE_MAX_NODES || !NodesInRange(context, nodes, count))
            continue;
        const double along = (BoxCentre(context, candidate) - point.position).Dot(d);
        if (along > best)
        {
            best = along;
            chosen = candidate;
        }
    }
    const PZElementTypeInfo* info = chosen >= 0 ? TypeInfo(*context.elements, chosen) : nullptr;
    if (!info || !info->surfaces)
        return;
    for (int s = 0; s < info->numSurfaces; ++s)
    {
        const int m = GetFaceNodes(context, chosen, s, corners);
        if (FaceHasCorners(corners, m, nodeA, nodeB))
        {
            element = chosen;
            face = s;
            return;
        }
    }
}

// --- basic particle: stepping ---

bool PZBasicParticle::SampleMapValues(const PZParticleTraceContext& context, PZParticleTracePoint& out) const
{
    float scalar = 0.0f;
    PZVector vector(0, 0, 0);
    if (!Interpolate(context, out, context.mapScalars, context.mapVectors, &scalar, &vector))
        return false;
    if (out.mapScalarID.first >= 0 && context.mapScalars)
        out.mapScalar = scalar;
    if (out.mapVectorID.first >= 0 && context.mapVectors)
        out.mapVector = vector;
    return true;
}

void PZBasicParticle::Advance(PZParticleTraceContext& context, const PZVector& d, const PZParticleTracePoint& in,
                              PZParticleTracePoint& out) const
{
    out.status = PZ_PARTICLE_LOST;
    int element = -1, face = -1;
    if (!StartOfStep(context, in, d, element, face))
        return;
    PZVector position = in.position;
    FindExitPoint(context, element, d, position, face);
    if (face < 0)
        return;
    out.position = position;
    out.elementIndex = element;
    out.faceIndex = face;
    out.status = PZ_PARTICLE_INSIDE;
}

bool PZBasicParticle::Step(PZParticleTraceContext& context, bool backward, const PZParticleTracePoint& in,
                           PZParticleTracePoint& out) const
{
    out = in;
    out.faceIndex = -1;
    if (!context.IsValid())
        return false;
    PZVector u;
    if (!Interpolate(context, in, nullptr, context.traceVectors, nullptr, &u))
        return false;
    if (u.IsZero(true))
    {
        out.status = PZ_PARTICLE_STOPPED;
        return true;
    }
    const float length = u.GetLength();
    if (!std::isfinite(length) || length <= 0.0f)
    {
        // Undefined field values: no direction to follow.
        out.status = PZ_PARTICLE_LOST;
        return true;
    }
    const float s = 1.0f / length;
    PZVector d = u * s;
    if (backward)
        d = -d;
    Advance(context, d, in, out);
    const float increment = (out.position - in.position).GetLength() * s;
    out.time = in.time + (backward ? -increment : increment);
    if (!SampleMapValues(context, out))
        return false;
    if (out.status == PZ_PARTICLE_INSIDE && out.faceIndex >= 0)
        CrossFace(context, out);
    return true;
}

float PZBasicParticle::GetMapScalar(const PZParticleTraceContext& context, const PZParticleTracePoint& point) const
{
    if (!context.IsValid())
        return FLT_MAX;
    if (!context.mapScalars)
    {
        int nodes[PZ_PARTICLE_MAX_NODES];
        const int count = GetInterpolationNodes(context, point, nodes);
        return count >= 1 && count <= PZ_PARTICLE_MAX_NODES ? 0.0f : FLT_MAX;
    }
    float value = 0.0f;
    return Interpolate(context, point, context.mapScalars, nullptr, &value, nullptr) ? value : FLT_MAX;
}

PZVector PZBasicParticle::GetMapVector(const PZParticleTraceContext& context, const PZParticleTracePoint& point) const
{
    if (!context.IsValid())
        return kUndefinedVector;
    if (!context.mapVectors)
    {
        int nodes[PZ_PARTICLE_MAX_NODES];
        const int count = GetInterpolationNodes(context, point, nodes);
        return count >= 1 && count <= PZ_PARTICLE_MAX_NODES ? PZVector(0, 0, 0) : kUndefinedVector;
    }
    PZVector value;
    return Interpolate(context, point, nullptr, context.mapVectors, nullptr, &value) ? value : kUndefinedVector;
}

// --- element-step particle ---

PZParticleTraceMethod* PZElementStepParticle::Clone() const { return CloneOf(*this); }

void PZElementStepParticle::CopyMembers(const PZParticleTraceMethod& other)
{
    PZBasicParticle::CopyMembers(other);
    m_steps = static_cast<const PZElementStepParticle&>(other).m_steps;
}

bool PZElementStepParticle::IsEqual(const PZParticleTraceMethod& other) const
{
    return PZBasicParticle::IsEqual(other) && m_steps == static_cast<const PZElementStepParticle&>(other).m_steps;
}

bool PZElementStepParticle::ApplyProperties(const PZPropertyGroup& group)
{
    PZBasicParticle::ApplyProperties(group);
    m_steps = group.GetInt(PZ_PI_TM_E_NUM_POINTS_IN_ELT, m_steps);
    return true;
}

bool PZElementStepParticle::GetProperties(PZPropertyGroupAPI& group, int frameSetID, int traceID) const
{
    return PZBasicParticle::GetProperties(group, frameSetID, traceID) &&
           group.SetInt(PZ_PI_TM_E_NUM_POINTS_IN_ELT, m_steps, false);
}

void PZElementStepParticle::Advance(PZParticleTraceContext& context, const PZVector& d, const PZParticleTracePoint& in,
                                    PZParticleTracePoint& out) const
{
    out.status = PZ_PARTICLE_LOST;
    int element = -1, face = -1;
    if (!StartOfStep(context, in, d, element, face))
        return;
    int nodes[PZ_PARTICLE_MAX_NODES];
    const int count = GetElementNodes(context, element, nodes);
    // Zero or negative steps from a file give no step length: the particle is lost.
    if (count < 1 || count > PZ_PARTICLE_MAX_NODES || !NodesInRange(context, nodes, count) || m_steps <= 0)
        return;
    PZBoundingBox box;
    box.Reset();
    box.Include(context.coordinates, nodes, count);
    const float h = box.GetMaxExtent() / float(m_steps);
    if (!(h > 0.0f))
        return;
    PZVector candidate = in.position + h * d;
    int reported = -1;
    if (context.elements->IsPointInElement(element, candidate, *context.nodes, &reported))
        face = reported;
    else
    {
        candidate = in.position;
        FindExitPoint(context, element, d, candidate, face);
        if (face < 0)
            return;
    }
    out.position = candidate;
    out.elementIndex = element;
    out.faceIndex = face;
    out.status = PZ_PARTICLE_INSIDE;
}

// --- massed particle ---

PZMassParticle::PZMassParticle() : PZBasicParticle(PZ_PARTICLE_METHOD_MASSED)
{
    SetClassName("PZMassParticle");
    SetDensityAndRadius(1.0f, 0.1f);
}

void PZMassParticle::SetDensityAndRadius(float density, float radius)
{
    constexpr float kPi = 3.1415927f;
    m_density = density;
    m_radius = radius;
    m_area = kPi * radius * radius;
    m_volume = 4.0f / 3.0f * kPi * radius * radius * radius;
    m_mass = m_volume * density;
}

int PZMassParticle::GetScalarResultIDs(PZIntPairArray& ids) const
{
    ids.SetCount(0);
    for (const PZIntPair& id : {m_fluidDensityID, m_fluidViscosityID})
        if (id.first >= 0)
            ids.AddUniqueGrow(id);
    return ids.GetCount();
}

PZParticleTraceMethod* PZMassParticle::Clone() const { return CloneOf(*this); }

void PZMassParticle::CopyMembers(const PZParticleTraceMethod& other)
{
    PZBasicParticle::CopyMembers(other);
    const auto& o = static_cast<const PZMassParticle&>(other);
    m_timeStep = o.m_timeStep;
    m_density = o.m_density;
    m_radius = o.m_radius;
    m_volume = o.m_volume;
    m_area = o.m_area;
    m_mass = o.m_mass;
    m_fluidDensityID = o.m_fluidDensityID;
    m_fluidViscosityID = o.m_fluidViscosityID;
    m_gravity = o.m_gravity;
}

bool PZMassParticle::IsEqual(const PZParticleTraceMethod& other) const
{
    if (!PZBasicParticle::IsEqual(other))
        return false;
    const auto& o = static_cast<const PZMassParticle&>(other);
    return m_timeStep == o.m_timeStep && m_density == o.m_density && m_radius == o.m_radius &&
           m_volume == o.m_volume && m_area == o.m_area && m_mass == o.m_mass &&
           m_fluidDensityID == o.m_fluidDensityID && m_fluidViscosityID == o.m_fluidViscosityID &&
           m_gravity.x == o.m_gravity.x && m_gravity.y == o.m_gravity.y && m_gravity.z == o.m_gravity.z;
}

bool PZMassParticle::ApplyProperties(const PZPropertyGroup& group)
{
    PZBasicParticle::ApplyProperties(group);
    m_timeStep = group.GetFloat(PZ_PF_TM_M_TIME_STEP, m_timeStep);
    const float density = group.GetFloat(PZ_PF_TM_M_PARTICLE_DENSITY, m_density);
    const float radius = group.GetFloat(PZ_PF_TM_M_PARTICLE_RADIUS, m_radius);
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* p = group.GetProperty(i);
        if (p && p->GetID() == PZ_PR_TM_M_FLUID_DENS_RES_ID)
            m_fluidDensityID = p->GetResultID();
        else if (p && p->GetID() == PZ_PR_TM_M_FLUID_VISC_RES_ID)
            m_fluidViscosityID = p->GetResultID();
        else if (p && p->GetID() == PZ_PV_TM_M_GRAVITY)
            m_gravity = p->GetVector();
    }
    SetDensityAndRadius(density, radius);
    return true;
}

bool PZMassParticle::GetProperties(PZPropertyGroupAPI& group, int frameSetID, int traceID) const
{
    return PZBasicParticle::GetProperties(group, frameSetID, traceID) &&
           group.SetFloat(PZ_PF_TM_M_TIME_STEP, m_timeStep, false) &&
           group.SetFloat(PZ_PF_TM_M_PARTICLE_DENSITY, m_density, false) &&
           group.SetFloat(PZ_PF_TM_M_PARTICLE_RADIUS, m_radius, false) &&
           group.SetResultID(PZ_PR_TM_M_FLUID_DENS_RES_ID, m_fluidDensityID, false) &&
           group.SetResultID(PZ_PR_TM_M_FLUID_VISC_RES_ID, m_fluidViscosityID, false) &&
           group.SetVector(PZ_PV_TM_M_GRAVITY, m_gravity, false);
}

bool PZMassParticle::HasValidParameters() const
{
    for (float value : {m_timeStep, m_radius, m_volume, m_area, m_mass})
        if (!IsDefinedPositive(value))
            return false;
    return m_fluidDensityID.first >= 0 && m_fluidViscosityID.first >= 0 && m_gravity.x <= 2.99e38f &&
           m_gravity.y <= 2.99e38f && m_gravity.z <= 2.99e38f;
}

float PZMassParticle::ComputeDragCoefficient(float reynolds)
{
    if (reynolds < 0.5f)
        return 24.0f / reynolds;
    const float x = float(std::log10(reynolds));
    float exponent;
    if (x < 4.0f)
        exponent = 0.1125f * x * x - 0.9f * x + 1.4f;
    else if (x < 5.5f)
        exponent = -0.4f - 0.4f * (x - 4.0f);   // -0.4 at 4 down to -1 at 5.5
    else if (x < 6.3f)
        exponent = 0.375f * x - 3.0625f;
    else
        exponent = -0.7f;
    return std::pow(10.0f, exponent);
}

PZVector PZMassParticle::ComputeDragForce(const PZParticleTracePoint& point, const PZVector& fluidVelocity,
                                          float fluidDensity, float fluidViscosity) const
{
    const PZVector w = fluidVelocity - point.velocity;
    const float speed = w.GetLength();
    // Moving with the fluid: no drag (the formula's limit; 24 / Re would divide by zero).
    if (speed == 0.0f)
        return PZVector(0, 0, 0);
    const float reynolds = speed * m_radius * fluidDensity * 2.0f / fluidViscosity;
    const float cd = ComputeDragCoefficient(reynolds);
    return w * (0.5f * fluidDensity * cd * m_area * speed);
}

PZVector PZMassParticle::ComputeGravityForce(float fluidDensity) const
{
    return m_gravity * ((m_density - fluidDensity) * m_volume);
}

bool PZMassParticle::Step(PZParticleTraceContext& context, bool backward, const PZParticleTracePoint& in,
                          PZParticleTracePoint& out) const
{
    if (!HasValidParameters())
        return false;
    out = in;
    if (backward)
    {
        out.status = PZ_PARTICLE_STOPPED;
        return true;
    }
    out.faceIndex = -1;
    if (!context.IsValid() || !context.fluidDensity || !context.fluidViscosity)
        return false;
    int nodes[PZ_PARTICLE_MAX_NODES];
    const int count = GetInterpolationNodes(context, in, nodes);
    if (count < 1 || count > PZ_PARTICLE_MAX_NODES || !NodesInRange(context, nodes, count))
        return false;
    PZVector u;
    float rho = 0.0f, mu = 0.0f;
    PZInverseDistanceInterpolate(context.coordinates, nodes, count, context.fluidDensity, context.traceVectors,
                                 GetInterpolationNorm(), &in.position, &rho, &u);
    PZInverseDistanceInterpolate(context.coordinates, nodes, count, context.fluidViscosity, nullptr,
                                 GetInterpolationNorm(), &in.position, &mu, nullptr);
    const PZVector force = ComputeGravityForce(rho) + ComputeDragForce(in, u, rho, mu);
    PZVector v = in.velocity + force * (m_timeStep / m_mass);
    // Undefined or huge fluid values give no usable motion: the particle is lost rather than
    // recorded at a meaningless position.
    if (!IsFinite(u) || !IsUsable(rho) || !IsUsable(mu) || !IsFinite(v))
    {
        out.status = PZ_PARTICLE_LOST;
        return true;
    }
    out.velocity = v;
    if (v.IsZero(true))
    {
        out.status = PZ_PARTICLE_STOPPED;
        return true;
    }
    const float speed = v.GetLength();
    const PZVector d = v * (1.0f / speed);
    int element = -1, face = -1;
    if (!StartOfStep(context, in, d, element, face))
    {
        out.status = PZ_PARTICLE_LOST;
        return true;
    }
    float tau = m_timeStep;
    PZVector q = in.position + tau * v;
    int reported = -1;
    if (IsFinite(q) && context.elements->IsPointInElement(element, q, *context.nodes, &reported))
        face = reported;
    else
    {
        q = in.position;
        FindExitPoint(context, element, d, q, face);
        if (face < 0)
        {
            out.status = PZ_PARTICLE_LOST;
            return true;
        }
        tau = (q - in.position).GetLength() / speed;
        out.velocity = in.velocity + force * (tau / m_mass);
    }
    if (!IsFinite(q) || !IsFinite(out.velocity) || !IsUsable(in.time + tau))
    {
        out.status = PZ_PARTICLE_LOST;
        return true;
    }
    out.position = q;
    out.elementIndex = element;
    out.time = in.time + tau;
    out.faceIndex = face;
    out.status = PZ_PARTICLE_INSIDE;
    if (!SampleMapValues(context, out))
        return false;
    if (face >= 0)
        CrossFace(context, out);
    return true;
}

// --- preparing a part visit ---

namespace
{
std::atomic<const PZParticleTraceMethod::PartAccess*> g_partAccess{nullptr};

// The per-node values of a part's scalar result with that ID, when they cover every node.
const float* NodeScalars(const PZDataState& state, const PZPartKey& key, const PZIntPair& id, int numNodes)
{
    const PZDataPartScalarResult* result = id.first >= 0 ? state.GetPartScalarResult(key, id) : nullptr;
    const PZFloatArray* values = result ? result->GetValueArray(1) : nullptr;
    return values && values->GetCount() >= numNodes ? values->GetData() : nullptr;
}

const PZVector* NodeVectors(const PZDataState& state, const PZPartKey& key, const PZIntPair& id, int numNodes)
{
    const PZDataPartVectorResult* result = id.first >= 0 ? state.GetPartVectorResult(key, id) : nullptr;
    const PZVectorArray* values = result ? result->GetValueArray(1) : nullptr;
    return values && values->GetCount() >= numNodes ? values->GetData() : nullptr;
}
} // namespace

void PZParticleTraceMethod::SetPartAccess(const PartAccess& access)
{
    // Registered once per process by the display parts; kept for the program's life.
    static PartAccess stored;
    stored = access;
    g_partAccess = &stored;
}

bool PZParticleTraceMethod::PrepareContext(PZPart* part, const PZParticleTracePoint& point,
                                           PZParticleTraceContext& context) const
{
    context.Clear();
    context.part = part;
    const PartAccess* access = g_partAccess;
    if (!part || !access)
        return false;
    const PZNodes* nodes = access->nodes(*part);
    const PZDataFEMElements* elements = access->elements(*part);
    if (!nodes || !elements || nodes->GetNumNodes() <= 0)
        return false;
    context.nodes = nodes;
    context.elements = elements;
    context.coordinates = nodes->GetCoordinates().GetData();
    context.numNodes = nodes->GetNumNodes();
    const PZDataState* state = access->state(*part);
    if (!state)
        return false;
    const PZPartKey key = access->dataKey(*part);
    context.traceVectors = NodeVectors(*state, key, point.traceVectorID, context.numNodes);
    if (!context.traceVectors)
        return false;
    context.mapScalars = NodeScalars(*state, key, point.mapScalarID, context.numNodes);
    context.mapVectors = NodeVectors(*state, key, point.mapVectorID, context.numNodes);
    return true;
}

bool PZMassParticle::PrepareContext(PZPart* part, const PZParticleTracePoint& point, PZParticleTraceContext& context) const
{
    if (!PZBasicParticle::PrepareContext(part, point, context))
        return false;
    const PartAccess* access = g_partAccess;
    const PZDataState* state = access->state(*part);
    const PZPartKey key = access->dataKey(*part);
    context.fluidDensity = NodeScalars(*state, key, m_fluidDensityID, context.numNodes);
    context.fluidViscosity = NodeScalars(*state, key, m_fluidViscosityID, context.numNodes);
    return context.fluidDensity && context.fluidViscosity;
}
