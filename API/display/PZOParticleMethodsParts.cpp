// The particle trace methods taking a display part as their context: its draw nodes, the data
// part's elements and the frame's node results (trace vectors, mapped values, fluid density and
// viscosity). Defined with the display model because they read display parts and frames; the
// integration itself is an algorithm beneath them.
#include "algorithms/PZOParticleMethods.h"

#include "algorithms/PZOParticleTrace.h"
#include "data/PZODataFEMGeometry.h"
#include "data/PZODataFEMModel.h"
#include "data/PZODataFEMPart.h"
#include "data/PZODataResults.h"
#include "data/PZODataState.h"
#include "data/PZOGeometryRecords.h"
#include "data/PZOIFSGeometry.h"
#include "display/PZOFrame.h"
#include "display/PZOPart.h"

namespace {

PZPartKey DataKey(const PZPart& part)
{
    const PZDisplayPartKey& key = part.GetPartKey();
    return PZPartKey(-1, key.femModelID, -1, key.partID);
}

// The per-node values of a part's scalar result with that ID, when they cover every node.
const float* NodeScalars(const PZDataState& state, const PZPart& part, const PZIntPair& id, int numNodes)
{
    const PZDataPartScalarResult* result = id.first >= 0 ? state.GetPartScalarResult(DataKey(part), id) : nullptr;
    const PZFloatArray* values = result ? result->GetValueArray(1) : nullptr;
    return values && values->GetCount() >= numNodes ? values->GetData() : nullptr;
}

const PZVector* NodeVectors(const PZDataState& state, const PZPart& part, const PZIntPair& id, int numNodes)
{
    const PZDataPartVectorResult* result = id.first >= 0 ? state.GetPartVectorResult(DataKey(part), id) : nullptr;
    const PZVectorArray* values = result ? result->GetValueArray(1) : nullptr;
    return values && values->GetCount() >= numNodes ? values->GetData() : nullptr;
}

const PZDataState* StateOf(const PZPart* part)
{
    return part && part->GetFrame() ? part->GetFrame()->GetDataState() : nullptr;
}

} // namespace

bool PZParticleTraceMethod::PrepareContext(PZPart* part, const PZParticleTracePoint& point,
                                           PZParticleTraceContext& context) const
{
    context.Clear();
    context.part = part;
    const PZDisplayNodes* drawNodes = part ? part->GetDrawNodes() : nullptr;
    const PZNodes* nodes = drawNodes ? drawNodes->GetNodes() : nullptr;
    const PZDataFEMPart* dataPart = part ? part->GetDataPart() : nullptr;
    const PZDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
    if (!nodes || !elements || nodes->GetNumNodes() <= 0)
        return false;
    context.nodes = nodes;
    context.elements = elements;
    context.coordinates = nodes->GetCoordinates().GetData();
    context.numNodes = nodes->GetNumNodes();
    const PZDataState* state = StateOf(part);
    if (!state)
        return false;
    context.traceVectors = NodeVectors(*state, *part, point.traceVectorID, context.numNodes);
    if (!context.traceVectors)
        return false;
    context.mapScalars = NodeScalars(*state, *part, point.mapScalarID, context.numNodes);
    context.mapVectors = NodeVectors(*state, *part, point.mapVectorID, context.numNodes);
    return true;
}

bool PZMassParticle::PrepareContext(PZPart* part, const PZParticleTracePoint& point, PZParticleTraceContext& context) const
{
    if (!PZBasicParticle::PrepareContext(part, point, context))
        return false;
    const PZDataState* state = StateOf(part);
    context.fluidDensity = NodeScalars(*state, *part, m_fluidDensityID, context.numNodes);
    context.fluidViscosity = NodeScalars(*state, *part, m_fluidViscosityID, context.numNodes);
    return context.fluidDensity && context.fluidViscosity;
}
