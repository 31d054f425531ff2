// The PZFx model benchmark's grid database (100^3 hexahedra, the node scalar, binary) read through
// the PZFx data interface (Open, metadata, geometry, node scalar) beside that benchmark's block
// read of the same archive in the same iteration.
// Counters: ratio (interface time / block read time), lib_s and base_s (per iteration), peak_MB
// (what the interface's read adds to the resident high-water mark, final arrays included) and
// raw_MB (the raw arrays: coordinates, connectivity, values).
#include "pzfx_grid_model.h"

#include "data/PZODataFEMPart.h"
#include "data/PZODataResults.h"
#include "interfaces/PZODataInterfacePZFx.h"

#include <benchmark/benchmark.h>

namespace
{

bool ReadThroughInterface(const std::string& path)
{
    PZDataPZFxInterface reader(nullptr);
    PZStringArray names;
    names.AddGrow(PZString(path.c_str()));
    if (!reader.Open(names, nullptr))
        return false;
    PZDatabaseMetaData meta;
    if (!reader.GetMetaData(meta, nullptr))
        return false;
    auto* geometry = new PZDataFEMGeometry;
    geometry->AddRef();
    PZFEMGeometrySpec spec;
    spec.m_stateID = 1;
    spec.m_geometryID = 1;
    bool ok = reader.GetGeometry(spec, *geometry, nullptr);
    auto* scalar = new PZDataScalarResult;
    scalar->AddRef();
    PZFEMResultSpec resultSpec;
    resultSpec.m_stateID = 1;
    resultSpec.m_resultID = 1;
    resultSpec.SetGeometry(geometry);
    ok = ok && reader.GetScalar(resultSpec, *scalar, nullptr) && scalar->GetPartResult(0) &&
         scalar->GetPartResult(0)->GetNumResults() == geometry->GetPart(0)->GetNumNodes();
    scalar->Release();
    geometry->Release();
    return ok;
}

void BM_InterfaceRead(benchmark::State& state)
{
    PZSetErrorReporting(false);
    const std::string path = PathOf("interface.pzfx");
    if (!WriteModel(path, false, false, nullptr))
        state.SkipWithError("writing failed");
    double ours = 0, theirs = 0;
    long peakKB = 0;
    for (auto _ : state)
    {
        ResetPeak();
        const long base = StatusKilobytes("VmRSS:");
        auto start = BenchClock::now();
        if (!ReadThroughInterface(path))
            state.SkipWithError("interface read failed");
        ours += Seconds(start);
        peakKB = std::max(peakKB, StatusKilobytes("VmHWM:") - base);
        start = BenchClock::now();
        {
            std::vector<PZVector> coordinates;
            std::vector<float> values;
            PZDataFEMElements* elements = nullptr;
            if (!ReadModel(path, nullptr, &coordinates, &elements, &values))
                state.SkipWithError("block read failed");
            delete elements;
        }
        theirs += Seconds(start);
    }
    const Model& model = GridModel();
    state.counters["ratio"] = ours / theirs;
    state.counters["lib_s"] = ours / double(state.iterations());
    state.counters["base_s"] = theirs / double(state.iterations());
    state.counters["peak_MB"] = double(peakKB) / 1024.0;
    state.counters["raw_MB"] =
        double(model.nodes.GetCount() * 12 + model.connects.GetCount() * 4 + model.values.GetCount() * 4) / 1048576.0;
}
BENCHMARK(BM_InterfaceRead)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
