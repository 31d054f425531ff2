// The family results access on a hexahedron block of side^3 "LHEX" elements ((side + 1)^3
// nodes), one displacement case and stresses at 8 points per element, written with the
// interface-file library's writer. Two phases, each beside a plain loop in the same run that
// reads the same records through the library's entry points without converting them:
//   geometry   ReadNodes, ReadCoordinates, ReadElements and the displacements
//   elements   the element stresses at the nodes (position 2)
// Counters: ratio (access time / plain loop), ns per record read, and the memory the phase
// took (resident high-water growth) against the arrays it hands out plus the file the library
// holds; and the cost of the built result-point routine alone. Side 63 (250,047 elements) and 100 (1,000,000) show the time per item stays flat.
// Goal lines: each phase's time per element grows at most 1.3x from side 63 to side 100.
#include "postprocessor/access/ElementResultPoints.h"
#include "postprocessor/access/PZYarroHiftoolAccess.h"
#include "platform/hif/HifLibrary.h"
#include "platform/hif/HifStore.h"
#include "bench/goal_line.h"
#include "bench/hif_hex_grid.h"
#include "bench/process_memory.h"
#include "bench/temp_folder.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOStringArray.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kModel = 1;
constexpr int kCase = 1;
constexpr int kSpalt = 1;

struct Grid
{
    int side = 0, nodes = 0, elements = 0;
    std::string path;
    double fileMB = 0;
};

BenchFolder& Folder()
{
    static BenchFolder folder("hiftool_access");
    return folder;
}

Grid WriteGrid(int side)
{
    Grid g;
    HifHexGrid hex;
    g.path = Folder().File("grid" + std::to_string(side) + ".res");
    std::string error;
    if (!WriteHifHexGrid(side, g.path, &hex, &error))
        g.path.clear();
    else
        g.fileMB = double(std::filesystem::file_size(g.path)) / 1048576.0;
    g.side = hex.side;
    g.nodes = hex.nodes;
    g.elements = hex.elements;
    return g;
}

double Seconds(BenchClock::time_point a, BenchClock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Reads a record by name and keys through the library's entry point, keeping nothing.
int ReadPlain(const char* name, const int* keys, int keyCount, float* buffer)
{
    int words = 0, status = 0, capacity = 1024;
    GRES73(name, int(std::strlen(name)), &words, keys, &keyCount, buffer, &capacity, &status);
    return words;
}

void Phases(benchmark::State& state)
{
    const Grid g = WriteGrid(int(state.range(0)));
    if (g.path.empty())
    {
        state.SkipWithError("grid file not written");
        return;
    }
    PZYarroHiftoolAccess::ResetProcessState();
    hesko::hif::HifReset();
    auto access = std::make_unique<PZYarroHiftoolAccess>();
    PZStringArray files;
    files.AddGrow(PZString(g.path.c_str()));
    if (!access->Open(files) || !access->SelectModel(kModel))
    {
        state.SkipWithError("grid file not opened");
        return;
    }
    PZYarroResultCase rc;
    rc.SetID(kCase);
    rc.SetModelId(kModel);
    float buffer[1024];

    for (auto _ : state)
    {
        // Plain loops over the same records.
        auto t0 = BenchClock::now();
        long long words = 0;
        for (int i = 1; i <= g.nodes; ++i)
        {
            const int keys[2] = {kCase, i};
            words += ReadPlain("GNODE", &i, 1, buffer) + ReadPlain("GCOORD", &i, 1, buffer) +
                     ReadPlain("RVNODDIS", keys, 2, buffer);
        }
        for (int e = 1; e <= g.elements; ++e)
            words += ReadPlain("GELMNT1", &e, 1, buffer) + ReadPlain("GELREF1", &e, 1, buffer);
        auto t1 = BenchClock::now();
        for (int e = 1; e <= g.elements; ++e)
        {
            const int keys[2] = {kCase, e}, points[2] = {kSpalt, e};
            words += ReadPlain("RVSTRESS", keys, 2, buffer) + ReadPlain("RDPOINTS", points, 2, buffer);
        }
        auto t2 = BenchClock::now();
        benchmark::DoNotOptimize(words);
        // The built result-point routine alone, once per element: part of the element phase
        // the plain loop does not do.
        {
            auto p0 = BenchClock::now();
            for (int e = 1; e <= g.elements; ++e)
            {
                int ref, lrot, layers, noi, noj, nok, count, transformations, status = 0, igp[50], ipnt[50];
                float rod[150];
                int type = 21, spalt = kSpalt, nsp = 8;
                GETRPD(&e, &type, &spalt, &nsp, &ref, &lrot, &layers, &noi, &noj, &nok, &count, &transformations, igp,
                       ipnt, rod, &status);
            }
            state.counters["getrpd_ns_per_element"] = 1e9 * Seconds(p0, BenchClock::now()) / g.elements;
        }
        // The access.
        ResetPeak();
        const long base = StatusKilobytes("VmRSS:");
        PZIntArray numbers, indices, nodeIndices, first, elementNumbers, types, materials, sectionIndices;
        PZVectorArray xyz;
        PZFloatArray displacements;
        PZStringArray names;
        bool ok = access->ReadNodes(kModel, g.nodes, numbers, indices) &&
                  access->ReadCoordinates(kModel, g.nodes, xyz) &&
                  access->ReadElements(kModel, g.elements, &nodeIndices, &first, &elementNumbers, &types, &materials,
                                       nullptr, nullptr, nullptr, &names, &sectionIndices) &&
                  access->ReadNodalResults(7, nullptr, &rc, 1.0f, displacements, nullptr, nullptr);
        auto t3 = BenchClock::now();
        const long geometryPeak = StatusKilobytes("VmHWM:") - base;
        const double geometryArrays =
            (4.0 * (numbers.GetCount() + indices.GetCount() + nodeIndices.GetCount() + first.GetCount() +
                    elementNumbers.GetCount() + types.GetCount() + materials.GetCount() + sectionIndices.GetCount() +
                    displacements.GetCount()) +
             12.0 * xyz.GetCount()) /
            1024.0;

        ResetPeak();
        const long base2 = StatusKilobytes("VmRSS:");
        PZYarroElementValues stresses;
        auto t4 = BenchClock::now();
        ok = ok && access->ReadElementResults(2, 1, nullptr, &rc, types, 1.0f, stresses, false, nullptr);
        auto t5 = BenchClock::now();
        const long elementPeak = StatusKilobytes("VmHWM:") - base2;
        const double elementArrays = (4.0 * (stresses.Values().GetCount() + 8.0 * g.elements)) / 1024.0;
        if (!ok || stresses.ValueOffsets()[g.elements - 1] < 0)
        {
            state.SkipWithError("the access failed");
            return;
        }

        const double plainGeometry = Seconds(t0, t1), plainElements = Seconds(t1, t2);
        const double geometry = Seconds(t2, t3), elements = Seconds(t4, t5);
        const double geometryRecords = 3.0 * g.nodes + 2.0 * g.elements;
        const double elementRecords = 2.0 * g.elements;
        state.counters["geometry_ratio"] = geometry / plainGeometry;
        state.counters["elements_ratio"] = elements / plainElements;
        state.counters["geometry_ns_per_record"] = 1e9 * geometry / geometryRecords;
        state.counters["elements_ns_per_record"] = 1e9 * elements / elementRecords;
        state.counters["geometry_ns_per_element"] = 1e9 * geometry / g.elements;
        state.counters["elements_ns_per_element"] = 1e9 * elements / g.elements;
        const int side = int(state.range(0));
        GoalGrowthAtMost("family access geometry, time per element, side", side, geometry / g.elements, 63, 100, 1.3);
        GoalGrowthAtMost("family access element stresses, time per element, side", side, elements / g.elements, 63, 100,
                         1.3);
        state.counters["geometry_peak_MB"] = geometryPeak / 1024.0;
        state.counters["elements_peak_MB"] = elementPeak / 1024.0;
        state.counters["geometry_arrays_MB"] = geometryArrays / 1024.0;
        state.counters["elements_arrays_MB"] = elementArrays / 1024.0;
        state.counters["file_MB"] = g.fileMB;
    }
    access.reset();
    hesko::hif::HifReset();
    std::filesystem::remove(g.path);
}

}  // namespace

BENCHMARK(Phases)->Arg(63)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
