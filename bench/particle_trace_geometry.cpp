// Tessellated particle trace geometry: Create on a 100,000-point helical trace as cylinders and
// as ribbons, against a plain loop measured in the same run that writes the same number of
// vertices and normals (a fixed circle of 12 around each point, no orientation work) and the
// quad indices. ratio = Create time / plain loop time; bytes_per_point the geometry's memory.
#include "API/algorithms/PZOParticleTrace.h"
#include "API/algorithms/PZOParticleTraceGeometry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr int kPoints = 100000;

PZVectorArray Helix()
{
    PZVectorArray points;
    points.Alloc(kPoints, -1, true);
    for (int i = 0; i < kPoints; ++i)
        points[i] = PZVector(std::cos(i * 0.05f) * 10.0f, std::sin(i * 0.05f) * 10.0f, i * 0.01f);
    return points;
}

double PlainSeconds(const PZVectorArray& points, int ring, int quads)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<PZVector> vertices(size_t(points.GetCount()) * ring), normals(vertices.size());
    std::vector<int> indices(size_t(points.GetCount() - 1) * quads * 4);
    float c[12], s[12];
    for (int k = 0; k < 12; ++k)
        c[k] = std::cos(k * 0.5235988f), s[k] = std::sin(k * 0.5235988f);
    size_t v = 0, q = 0;
    for (int i = 0; i < points.GetCount(); ++i)
    {
        for (int k = 0; k < ring; ++k, ++v)
        {
            normals[v] = PZVector(0.0f, c[k], s[k]);
            vertices[v] = points[i] + normals[v] * 0.5f;
        }
        if (i > 0)
            for (int k = 0; k < quads; ++k)
            {
                const int cur = i * ring, prev = cur - ring;
                indices[q++] = cur + k, indices[q++] = prev + k;
                indices[q++] = prev + (k + 1) % ring, indices[q++] = cur + (k + 1) % ring;
            }
    }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(indices.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Run(benchmark::State& state, int style)
{
    const PZVectorArray points = Helix();
    PZParticleTraceAttributes a;
    a.drawStyle = style;
    PZDisplayParticleTraceGeometry g;
    double create = 0, plain = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(g.Create(a, 0.5f, points, nullptr, nullptr, nullptr, nullptr));
        create += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        plain += PlainSeconds(points, style == 3 ? 8 : 12, style == 3 ? 4 : 12);
    }
    state.counters["ratio"] = create / plain;
    state.counters["bytes_per_point"] = double(g.GetMemorySize()) / kPoints;
}

void BM_Cylinders(benchmark::State& state) { Run(state, 1); }
void BM_Ribbons(benchmark::State& state) { Run(state, 3); }
BENCHMARK(BM_Cylinders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ribbons)->Unit(benchmark::kMillisecond);

}  // namespace
