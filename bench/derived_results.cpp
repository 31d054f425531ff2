// Derived element results and node averaging on the block of 100 x 100 x 100 unit hexahedra
// (hex_grid.h) with random real stresses at the 8 nodes of every element (one value block).
// BM_VonMises, BM_P1: EvaluateElementNodes over every element beside a plain loop over the same
// values (the von Mises formula; the closed-form roots of the characteristic cubic with the P1
// direction from cofactors, the evaluator filling a P1 direction result), both timed in the same
// iteration; ratio = evaluator / plain.
// BM_ComplexScan: kind 5 (true maximum) of von Mises at the default scan step over a tenth of the
// elements with complex values, beside 36 real evaluations of the same elements.
// BM_NodeAverage: AverageElementNodeValues on one thread over the 8,000,000 incidences beside a
// plain per-node summing loop over the same node-to-element table (and on three threads);
// memory counters: the block against the growth of the resident size while averaging (the
// working storage).
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModel.h"
#include "API/core/PZOLibrarySwitches.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "bench/hex_grid.h"
#include "bench/process_memory.h"
#include "postprocessor/results/YarroDerivedResults.h"
#include "postprocessor/database/YarroNodeAveraging.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int kSide = 100;
constexpr int kHexType = 21;   // family eight-node hexahedron, library node order

double Milliseconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

void FillBlock(PZYarroElementValues& block, int elements, int parts)
{
    block.Allocate(elements, false);
    std::vector<float> values(size_t(elements) * 48 * parts);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    for (float& v : values)
        v = value(random);
    block.MakeRoom(int(values.size()), elements, 0, 0);
    block.Values().Add(values.data(), int(values.size()));
    for (int e = 0; e < elements; ++e)
    {
        block.ValueOffsets()[e] = 48 * parts * e;
        block.InPlanePoints()[e] = 8;
        block.ThroughThicknessPoints()[e] = 1;
    }
}

struct Loaded
{
    HexGrid grid{kSide};
    PZDataFEMModel femModel;
    PZYarroModel model;
    PZYarroElementValues block;
    PZIntArray types;
    Loaded()
    {
        const int e = grid.elements->GetNumElements();
        PZIntArray materials;
        types.Alloc(e, -1, true);
        materials.Alloc(e, -1, true);
        types.Fill(kHexType);
        materials.Fill(1);
        grid.elements->AddUserPropertyArray(types);
        grid.elements->AddUserPropertyArray(materials);
        auto* part = new PZDataFEMPart();
        part->SetNodes(grid.nodes);
        part->SetElements(grid.elements);
        auto* geometry = new PZDataFEMGeometry();
        geometry->AddPart(part);
        femModel.SetGeometry(geometry);
        model.SetNodeCount(grid.nodes->GetNumNodes());
        model.BuildNodeElementTable(&femModel);
        FillBlock(block, e, 1);
    }
};

Loaded& TheModel()
{
    static Loaded loaded;
    return loaded;
}

float PlainVonMises(const float* s)
{
    const double a = s[0] - s[1], b = s[1] - s[2], c = s[2] - s[0];
    return float(std::sqrt(0.5 * (a * a + b * b + c * c) + 3.0 * (double(s[3]) * s[3] + double(s[4]) * s[4] +
                                                                    double(s[5]) * s[5])));
}

// Largest root of the characteristic cubic, closed form (trigonometric), and its direction
// from the cofactors of the shifted matrix (the largest cross product of two of its rows).
float PlainP1(const float* s, PZVector* direction)
{
    const double xx = s[0], yy = s[1], zz = s[2], xy = s[3], xz = s[4], yz = s[5];
    const double i1 = xx + yy + zz;
    const double i2 = xx * yy + yy * zz + zz * xx - xy * xy - xz * xz - yz * yz;
    const double i3 = xx * yy * zz + 2 * xy * xz * yz - xx * yz * yz - yy * xz * xz - zz * xy * xy;
    const double p = i1 * i1 / 3.0 - i2;
    const double q = 2.0 * i1 * i1 * i1 / 27.0 - i1 * i2 / 3.0 + i3;
    if (p <= 0.0)
    {
        *direction = PZVector(0.0f, 0.0f, 0.0f);
        return float(i1 / 3.0);
    }
    const double r = std::sqrt(p / 3.0);
    const double phi = std::acos(std::clamp(q / (2.0 * r * r * r), -1.0, 1.0)) / 3.0;
    const double lambda = i1 / 3.0 + 2.0 * r * std::cos(phi);
    const double a[3][3] = {{xx - lambda, xy, xz}, {xy, yy - lambda, yz}, {xz, yz, zz - lambda}};
    double best[3] = {0.0, 0.0, 0.0}, bestLength = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        const double* u = a[i];
        const double* v = a[(i + 1) % 3];
        const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
        if (length > bestLength)
        {
            bestLength = length;
            std::copy(c, c + 3, best);
        }
    }
    const double norm = bestLength > 0.0 ? 1.0 / std::sqrt(bestLength) : 0.0;
    *direction = PZVector(float(best[0] * norm), float(best[1] * norm), float(best[2] * norm));
    return float(lambda);
}

float PlainVonMisesOf(const float* s, PZVector*) { return PlainVonMises(s); }

// With directions (P1) the evaluator fills one vector result per element, as the loaders ask.
void RunElementLoop(benchmark::State& state, int component, float (*plain)(const float*, PZVector*))
{
    Loaded& loaded = TheModel();
    const int elements = loaded.grid.elements->GetNumElements();
    std::vector<float> out(size_t(elements) * 8), reference(size_t(elements) * 8);
    std::vector<PZVector> plainDirections(size_t(elements) * 8);
    const PZYarroEvaluationSettings settings;
    const int attribute = component == 12 ? 1 : 2;
    PZDataElementResult3D directions;
    PZYarroEvaluatorOutputs outputs;
    outputs.vectors[0] = &directions;
    const PZYarroEvaluatorOutputs* withDirections = component == 12 ? nullptr : &outputs;
    double evaluatorMs = 0.0, plainMs = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (int e = 0; e < elements; ++e)
            EvaluateElementNodes(loaded.block, e, kHexType, 1, attribute, component, settings, nullptr, nullptr, 0,
                                 nullptr, nullptr, out.data() + 8 * e, withDirections);
        evaluatorMs += Milliseconds(start);
        start = std::chrono::steady_clock::now();
        const float* values = loaded.block.Values().GetData();
        for (int i = 0; i < elements * 8; ++i)
            reference[size_t(i)] = plain(values + 6 * i, &plainDirections[size_t(i)]);
        plainMs += Milliseconds(start);
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(reference.data());
    }
    // The batch form on one thread and on the library's threads: the same values.
    std::vector<float> batch(size_t(elements) * 8);
    // At most three threads: the machine is shared.
    const int allThreads = PZAPIGetNumThreads();
    const int threads = std::min(allThreads, 3);
    double batchMs[2] = {0.0, 0.0};
    for (int round = 0; round < 2; ++round)
    {
        PZAPISetNumThreads(round == 0 ? 1 : threads);
        for (int repeat = 0; repeat < 3; ++repeat)
        {
            const auto start = std::chrono::steady_clock::now();
            EvaluateElementNodesBatch(loaded.block, 0, elements, loaded.types.GetData(), 1, attribute, component,
                                      settings, nullptr, nullptr, nullptr, batch.data());
            batchMs[round] += Milliseconds(start) / 3.0;
        }
        if (component == 12 && batch != out)
            state.SkipWithError("batch and element-by-element values differ");
    }
    PZAPISetNumThreads(allThreads);
    state.counters["batch_1thread_ms"] = batchMs[0];
    state.counters["batch_threads_ms"] = batchMs[1];
    state.counters["threads"] = threads;
    state.counters["batch_ratio"] = batchMs[0] / (plainMs / double(state.iterations()));
    for (int i = 0; i < elements * 8; i += 9973)
        if (std::fabs(out[size_t(i)] - reference[size_t(i)]) > 1e-3f * (1.0f + std::fabs(reference[size_t(i)])))
            state.SkipWithError("evaluator and plain loop differ");
    state.counters["evaluator_ms"] = evaluatorMs / double(state.iterations());
    state.counters["plain_ms"] = plainMs / double(state.iterations());
    state.counters["ratio"] = evaluatorMs / plainMs;
}

void BM_VonMises(benchmark::State& state) { RunElementLoop(state, 12, PlainVonMisesOf); }
void BM_P1(benchmark::State& state) { RunElementLoop(state, 13, PlainP1); }

void BM_ComplexScan(benchmark::State& state)
{
    const int elements = kSide * kSide * kSide / 10;
    PZYarroElementValues complexBlock, realBlock;
    FillBlock(complexBlock, elements, 2);
    FillBlock(realBlock, elements, 1);
    PZYarroEvaluationSettings scan;
    scan.nonLinearKind = 5;
    const PZYarroEvaluationSettings real;
    std::vector<float> out(size_t(elements) * 8);
    double scanMs = 0.0, realMs = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (int e = 0; e < elements; ++e)
            EvaluateElementNodes(complexBlock, e, kHexType, 2, 1, 12, scan, nullptr, nullptr, 0, nullptr, nullptr,
                                 out.data() + 8 * e);
        scanMs += Milliseconds(start);
        start = std::chrono::steady_clock::now();
        for (int round = 0; round < 36; ++round)
            for (int e = 0; e < elements; ++e)
                EvaluateElementNodes(realBlock, e, kHexType, 1, 1, 12, real, nullptr, nullptr, 0, nullptr, nullptr,
                                     out.data() + 8 * e);
        realMs += Milliseconds(start);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["scan_ms"] = scanMs / double(state.iterations());
    state.counters["real36_ms"] = realMs / double(state.iterations());
    state.counters["ratio"] = scanMs / realMs;
}

void BM_NodeAverage(benchmark::State& state)
{
    Loaded& loaded = TheModel();
    const PZYarroEvaluationSettings settings;
    const int nodes = loaded.grid.nodes->GetNumNodes();
    std::vector<float> sums(size_t(nodes) * 6);
    double averageMs = 0.0, plainMs = 0.0, growthMB = 0.0;
    // The ratio on one thread; the same averaging on three threads beside it (the machine is
    // shared).
    const int allThreads = PZAPIGetNumThreads();
    double threadsMs = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            PZYarroElementValues copy = loaded.block;
            PZAPISetNumThreads(std::min(allThreads, 3));
            const auto start = std::chrono::steady_clock::now();
            AverageElementNodeValues(loaded.model, *loaded.grid.elements, copy, 1, nullptr, nullptr, settings);
            threadsMs += Milliseconds(start);
            PZAPISetNumThreads(1);
        }
        state.ResumeTiming();
        state.PauseTiming();
        PZYarroElementValues block = loaded.block;
        state.ResumeTiming();
        ResetPeak();
        const long before = StatusKilobytes("VmRSS:");
        auto start = std::chrono::steady_clock::now();
        if (!AverageElementNodeValues(loaded.model, *loaded.grid.elements, block, 1, nullptr, nullptr, settings))
            state.SkipWithError("averaging failed");
        averageMs += Milliseconds(start);
        growthMB = std::max(growthMB, double(StatusKilobytes("VmHWM:") - before) / 1024.0);
        // The plain way: per node the sum of its incidences' values, then the mean.
        start = std::chrono::steady_clock::now();
        const float* values = loaded.block.Values().GetData();
        for (int n = 0; n < nodes; ++n)
        {
            int count = 0;
            const int* pairs = loaded.model.GetNodeElements(n, &count);
            float* s = sums.data() + 6 * n;
            std::fill(s, s + 6, 0.0f);
            for (int i = 0; i < count; ++i)
            {
                const float* v = values + 48 * pairs[2 * i] + 6 * pairs[2 * i + 1];
                for (int k = 0; k < 6; ++k)
                    s[k] += v[k];
            }
            for (int k = 0; k < 6 && count > 0; ++k)
                s[k] /= float(count);
        }
        plainMs += Milliseconds(start);
        benchmark::DoNotOptimize(sums.data());
    }
    PZAPISetNumThreads(allThreads);
    state.counters["average_ms"] = averageMs / double(state.iterations());
    state.counters["average_3threads_ms"] = threadsMs / double(state.iterations());
    state.counters["plain_ms"] = plainMs / double(state.iterations());
    state.counters["ratio"] = averageMs / plainMs;
    state.counters["values_MB"] = double(loaded.block.Values().GetCount()) * 4.0 / 1048576.0;
    state.counters["peak_growth_MB"] = growthMB;
}
} // namespace

BENCHMARK(BM_VonMises)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_P1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ComplexScan)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NodeAverage)->Unit(benchmark::kMillisecond)->Iterations(2);
