// Particle traces on the 1,000,000-hexahedron grid (100 x 100 x 100 unit cubes) in a swirling
// node vector field with a mapped scalar and fluid density and viscosity scalars: 1,000 traces
// of up to 5,000 points from start points spread through the model, each start element found
// through the part's search tree, every point recorded in a displayed trace as the frame does.
//
// BM_Basic, BM_ElementStep, BM_Massed: the 1,000 traces of one method (traces_ms), steps per
// second, and the ratio of the time per step to a plain loop, measured in the same run, that
// calls IsPointInElement once per step on the elements the traces visit (baseline_ns_per_step).
// BM_Basic also reports the memory the 1,000 compacted traces keep per recorded point.
#include "API/data/PZOBBTree.h"
#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/algorithms/PZOParticleMethods.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOPart.h"
#include "bench/hex_grid.h"
#include "bench/process_memory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 100;
constexpr int kTraces = 1000;
constexpr int kMaxPoints = 5000;

double Milliseconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

struct Model
{
    PZDataFEMPart* part = new PZDataFEMPart();
    PZVectorArray field;
    std::vector<float> mapped, density, viscosity;
    std::vector<PZVector> starts;
    std::vector<int> startElements;
    PZPart displayPart;

    Model()
    {
        static HexGrid grid(kSide);
        part->AddRef();
        part->SetNodes(grid.nodes);
        part->SetElements(grid.elements);
        grid.elements->ComputeNeighbourInformation();
        const PZNodes& nodes = *grid.nodes;
        const int n = nodes.GetNumNodes();
        field.Alloc(n, -1, true);
        mapped.resize(size_t(n));
        density.assign(size_t(n), 1000.0f);
        viscosity.assign(size_t(n), 1e-3f);
        const float c = kSide / 2.0f;
        for (int i = 0; i < n; ++i)
        {
            const PZVector& p = nodes.GetPosition(i);
            // A swirl about the vertical centre line, rising slowly.
            field[i] = PZVector(-(p.y - c) * 0.1f, (p.x - c) * 0.1f, 0.05f);
            mapped[size_t(i)] = p.x + p.y + p.z;
        }
        part->CreateSearchTree(false);
        std::mt19937 random(11);
        std::uniform_real_distribution<float> coordinate(1.0f, kSide - 1.0f);
        while (int(starts.size()) < kTraces)
        {
            const PZVector p(coordinate(random), coordinate(random), coordinate(random));
            int element = -1;
            if (part->GetSearchTree()->FindElement(p, element) && element >= 0)
            {
                starts.push_back(p);
                startElements.push_back(element);
            }
        }
    }

    void Fill(PZParticleTraceContext& context) const
    {
        context.part = const_cast<PZPart*>(&displayPart);
        context.elements = part->GetElements();
        context.nodes = part->GetNodes();
        context.coordinates = part->GetNodes()->GetCoordinates().GetData();
        context.numNodes = part->GetNodes()->GetNumNodes();
        context.traceVectors = field.GetData();
        context.mapScalars = mapped.data();
        context.fluidDensity = density.data();
        context.fluidViscosity = viscosity.data();
    }
};

Model& TheModel()
{
    static Model model;
    return model;
}

// How the traces ended: 0 budget used, 1 outer face, 3 stopped, 4 lost, 5 Step failed.
long long g_endings[6];

struct Visit
{
    int element;
    PZVector position;
};

// One trace in the frame's calling order; every point goes into the displayed trace. Returns
// the steps taken; visits (when given) receive the element and position each step starts from.
int TraceOne(const PZParticleTraceMethod& method, PZParticleTraceContext& context, const Model& model, int index,
             PZDisplayParticleTrace& trace, std::vector<Visit>* visits)
{
    trace.Configure(true, true, false, true, kMaxPoints);
    PZParticleTracePoint p, out;
    p.position = model.starts[size_t(index)];
    p.traceVectorID = PZIntPair(0, 0);
    p.mapScalarID = PZIntPair(1, 0);
    p.velocity = PZVector(0, 0, 0);
    p.SetLocation(0, model.startElements[size_t(index)], -1);
    p.SetTime(0.0f, 0);
    p.mapScalar = method.GetMapScalar(context, p);
    auto record = [&trace](const PZParticleTracePoint& q) {
        const int i = trace.AddPoint(q.position);
        if (i >= 0)
        {
            trace.SetPointTime(i, q.time);
            trace.SetPointMapScalar(i, q.mapScalar);
        }
        return i >= 0;
    };
    record(p);
    int steps = 0, ending = 0;
    while (trace.GetNumPoints() < kMaxPoints)
    {
        if (visits && p.elementIndex >= 0)
            visits->push_back({p.elementIndex, p.position});
        ++steps;
        if (!method.Step(context, false, p, out))
        {
            ending = 5;
            break;
        }
        if (out.position == p.position || !record(out) || out.status != 0)
        {
            ending = out.position == p.position ? 3 : out.status;
            break;
        }
        p = out;
    }
    if (!visits)
        ++g_endings[ending];
    trace.Compact();
    return steps;
}

void RunMethod(benchmark::State& state, const PZParticleTraceMethod& method, bool measureMemory)
{
    Model& model = TheModel();
    PZParticleTraceContext context;
    model.Fill(context);
    std::vector<std::unique_ptr<PZDisplayParticleTrace>> traces(kTraces);
    for (auto& t : traces)
        t = std::make_unique<PZDisplayParticleTrace>();
    long long steps = 0;
    double tracesMs = 0;
    std::fill(std::begin(g_endings), std::end(g_endings), 0);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTraces; ++i)
            steps += TraceOne(method, context, model, i, *traces[size_t(i)], nullptr);
        tracesMs += Milliseconds(start);
    }
    const double runs = double(state.iterations());
    long long points = 0;
    for (const auto& t : traces)
        points += t->GetNumPoints();

    // The plain loop: one point-in-element test per step on the visited elements.
    std::vector<Visit> visits;
    PZDisplayParticleTrace scratch;
    for (int i = 0; i < kTraces; ++i)
        TraceOne(method, context, model, i, scratch, &visits);
    const PZDataFEMElements& elements = *model.part->GetElements();
    const PZNodes& nodes = *model.part->GetNodes();
    const auto start = std::chrono::steady_clock::now();
    long long inside = 0;
    for (const Visit& v : visits)
    {
        int face = -1;
        inside += elements.IsPointInElement(v.element, v.position, nodes, &face);
    }
    benchmark::DoNotOptimize(inside);
    const double baselineMs = Milliseconds(start);

    const double nsPerStep = tracesMs * 1e6 / double(steps);
    const double baselineNs = baselineMs * 1e6 / double(visits.size());
    state.counters["traces_ms"] = tracesMs / runs;
    state.counters["steps_per_s"] = double(steps) / (tracesMs / 1000.0);
    state.counters["ns_per_step"] = nsPerStep;
    state.counters["baseline_ns_per_step"] = baselineNs;
    state.counters["ratio"] = nsPerStep / baselineNs;
    state.counters["points"] = double(points);
    const double runsTraces = runs * kTraces;
    state.counters["ended_budget"] = double(g_endings[0]) / runsTraces;
    state.counters["ended_outer_face"] = double(g_endings[1]) / runsTraces;
    state.counters["ended_stopped"] = double(g_endings[3]) / runsTraces;
    state.counters["ended_lost"] = double(g_endings[4]) / runsTraces;

    if (measureMemory)
    {
        // What 1,000 freshly computed, compacted traces keep per recorded point.
        traces.clear();
        malloc_trim(0);
        const long before = StatusKilobytes("VmRSS:");
        std::vector<std::unique_ptr<PZDisplayParticleTrace>> kept(kTraces);
        long long keptPoints = 0;
        for (int i = 0; i < kTraces; ++i)
        {
            kept[size_t(i)] = std::make_unique<PZDisplayParticleTrace>();
            TraceOne(method, context, model, i, *kept[size_t(i)], nullptr);
            keptPoints += kept[size_t(i)]->GetNumPoints();
        }
        malloc_trim(0);
        const long after = StatusKilobytes("VmRSS:");
        if (before >= 0 && after >= 0 && keptPoints > 0)
            state.counters["B_per_point"] = double(after - before) * 1024.0 / double(keptPoints);
    }
}

void BM_Basic(benchmark::State& state)
{
    PZBasicParticle method;
    RunMethod(state, method, true);
}

void BM_ElementStep(benchmark::State& state)
{
    PZElementStepParticle method;
    RunMethod(state, method, false);
}

void BM_Massed(benchmark::State& state)
{
    PZMassParticle method;
    method.SetDensityAndRadius(1000.0f, 0.1f);
    method.SetTimeStep(0.05f);
    method.SetFluidDensityResultID(PZIntPair(2, 0));
    method.SetFluidViscosityResultID(PZIntPair(3, 0));
    RunMethod(state, method, false);
}

} // namespace

BENCHMARK(BM_Basic)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ElementStep)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Massed)->Unit(benchmark::kMillisecond)->Iterations(2);
