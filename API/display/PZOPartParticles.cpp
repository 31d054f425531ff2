// One particle's way through one display part: the method steps in the part's own space, so
// only the entry point, global trace vectors and the recorded points are transformed.
#include "API/algorithms/PZOParticleMethods.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/drawing/PZOVectorSettings.h"

namespace
{
// Records one point into the lists that are given.
void Record(const PZParticleTraceMethod& method, const PZParticleTraceContext& context,
            const PZParticleTracePoint& point, PZVectorArray& positions, PZFloatArray* times,
            PZFloatArray* mapScalars, PZVectorArray* mapVectors, PZVectorArray* orientations)
{
    positions.AddGrow(point.position);
    if (times)
        times->AddGrow(point.time);
    if (mapScalars)
        mapScalars->AddGrow(method.GetMapScalar(context, point));
    if (mapVectors)
        mapVectors->AddGrow(method.GetMapVector(context, point));
    if (orientations)
        orientations->AddGrow(method.GetOrientationVector(context, point));
}
} // namespace

int PZPart::TraceParticle(const PZParticleTraceMethod& method, int room, float endTime, bool backward,
                          const PZParticleTracePoint& entry, PZParticleTracePoint& last, PZVectorArray& positions,
                          PZFloatArray* times, PZFloatArray* mapScalars, PZVectorArray* mapVectors,
                          PZVectorArray* orientations, int* element)
{
    PZParticleTraceContext context;
    if (room <= 0 || !method.PrepareContext(this, entry, context))
        return -1;
    PZParticleTracePoint current = entry, previous;

    // Into the part's own space; global trace vectors turn with it.
    PZMatrix4 transform, inverse;
    const bool transformed = GetDrawTransformationMatrix(transform) && transform.GetInverse(inverse);
    PZVectorArray localVectors;
    if (transformed)
    {
        current.position.TransformPoint(inverse);
        const PZFrameSet* frameSet = GetFrameSet();
        const PZVectorSettings* settings = frameSet ? frameSet->GetVectorSettings(current.traceVectorID) : nullptr;
        if (settings && context.traceVectors && !settings->GetLocalCoords())
        {
            for (int i = 0; i < context.numNodes; ++i)
                localVectors.AddGrow(context.traceVectors[i]);
            if (localVectors.GetCount() != context.numNodes)
                return -1;
            localVectors.TransformDirections(inverse);
            context.traceVectors = localVectors.GetData();
        }
    }

    PZVectorArray local;
    Record(method, context, current, local, times, mapScalars, mapVectors, orientations);
    int count = 1;
    while (count < room)
    {
        previous = current;
        if (!method.Step(context, backward, previous, current))
            return -1;
        if (endTime <= 2.99e38f && current.time > endTime)
            break;
        if (current.position == previous.position)
        {
            current.status = PZ_PARTICLE_STOPPED;
            break;
        }
        Record(method, context, current, local, times, mapScalars, mapVectors, orientations);
        ++count;
        if (current.status != PZ_PARTICLE_INSIDE)
        {
            if (element)
                *element = previous.elementIndex;
            break;
        }
    }

    if (transformed)
    {
        local.TransformPoints(transform);
        current.position.TransformPoint(transform);
    }
    for (int i = 0; i < local.GetCount(); ++i)
        positions.AddGrow(local[i]);
    last = current;
    return count;
}
