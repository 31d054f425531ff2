// A particle trace method whose steps a test scripts: it works in the part it is given, maps the
// particle's time as its scalar and orients the trace along z.
#pragma once

#include "API/algorithms/PZOParticleMethods.h"
#include "API/algorithms/PZOParticleTrace.h"

class ScriptedParticleMethod : public PZParticleTraceMethod
{
public:
    ScriptedParticleMethod() : PZParticleTraceMethod(99) {}
    bool PrepareContext(PZPart* part, const PZParticleTracePoint&, PZParticleTraceContext& context) const override
    {
        context.part = part;
        return true;
    }
    float GetMapScalar(const PZParticleTraceContext&, const PZParticleTracePoint& p) const override { return p.time; }
    PZVector GetMapVector(const PZParticleTraceContext&, const PZParticleTracePoint&) const override { return {}; }
    PZVector GetOrientationVector(const PZParticleTraceContext&, const PZParticleTracePoint&) const override
    {
        return PZVector(0, 0, 1);
    }
};
