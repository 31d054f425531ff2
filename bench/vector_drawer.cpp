// The vector drawer on an off-screen 1024 x 768 context: one vector per node of a 101^3 grid
// (1,030,301 vectors) in line mode without heads, beside the same segments drawn by one plain
// glDrawArrays; and lit glyphs drawn with methods 1 (immediate), 2 (vertex arrays) and 3
// (buffer objects) for 100,000 vectors. Each run ends with glFinish, so the times include the
// rasteriser's work. The counter peak_growth_kB is how far the resident high-water mark rose
// during the timed runs: the driver's own vertex storage, as the baseline shows (the drawer
// allocates nothing per vector).
#include "API/drawing/PZOVectorDrawer.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZORenderContextWin.h"

#include "bench/process_memory.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kGrid = 101;
constexpr int kGlyphVectors = 100'000;

// The off-screen context and the grid's positions and vectors, made once.
struct Scene
{
    PZDrawContext draw;
    bool ok = false;
    std::vector<PZVector> positions, vectors, segments;

    Scene()
    {
        auto* context = new PZRenderContextWin;
        if (!context->CreatePBuffer(nullptr, nullptr, kWidth, kHeight))
        {
            delete context;
            return;
        }
        draw.SetRenderContext(context);
        ok = draw.MakeCurrent();
        const size_t n = size_t(kGrid) * kGrid * kGrid;
        positions.reserve(n), vectors.reserve(n), segments.reserve(2 * n);
        for (int k = 0; k < kGrid; ++k)
            for (int j = 0; j < kGrid; ++j)
                for (int i = 0; i < kGrid; ++i)
                {
                    const PZVector p{float(i), float(j), float(k)};
                    const PZVector v(0.4f * std::sin(0.1f * p.y), 0.4f * std::cos(0.1f * p.x), 0.2f);
                    positions.push_back(p), vectors.push_back(v);
                    segments.push_back(p), segments.push_back(p + v);
                }
    }

    // An orthographic view of the whole grid, turned a little, cleared.
    void BeginFrame()
    {
        draw.ApplyDefaultState();
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-100, 100, -75, 75, -300, 300);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(20, 1, 0, 0);
        glRotatef(-30, 0, 1, 0);
        glTranslatef(-50, -50, -50);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw.SetColor(255, 255, 255);
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void ReportPeak(benchmark::State& state, long before)
{
    const long after = StatusKilobytes("VmHWM:");
    state.counters["peak_growth_kB"] = double(after >= 0 && before >= 0 ? after - before : -1);
}

// The drawer's loop as a painter runs it: compute, then draw each vector.
void DrawAll(Scene& scene, PZVectorDrawer& drawer, int count, int method)
{
    if (!drawer.BeginDraw(&scene.draw, method))
        return;
    for (int i = 0; i < count; ++i)
    {
        PZVector w = scene.vectors[size_t(i)];
        if (drawer.ComputeDrawVector(w, w))
            drawer.DrawVector(&scene.draw, scene.positions[size_t(i)], w);
    }
    drawer.EndDraw(&scene.draw);
}

void BM_LineModeWithoutHeads(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ok)
        return state.SkipWithError("no off-screen OpenGL context");
    PZVectorDrawer drawer(200, "VD_CUTPLANEGRID");
    PZVectorSettings settings;
    PZConfigureVectorDrawer(settings, false, &scene.draw, &drawer);
    drawer.SetNullThreshold(1e-6f);
    const int count = int(scene.vectors.size());
    ResetPeak();
    const long before = StatusKilobytes("VmHWM:");
    for (auto _ : state)
    {
        scene.BeginFrame();
        DrawAll(scene, drawer, count, 0);
        glFinish();
    }
    ReportPeak(state, before);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_PlainDrawArraysBaseline(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ok)
        return state.SkipWithError("no off-screen OpenGL context");
    const int count = int(scene.vectors.size());
    ResetPeak();
    const long before = StatusKilobytes("VmHWM:");
    for (auto _ : state)
    {
        scene.BeginFrame();
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, scene.segments.data());
        glDrawArrays(GL_LINES, 0, 2 * count);
        glDisableClientState(GL_VERTEX_ARRAY);
        glFinish();
    }
    ReportPeak(state, before);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_GlyphMode(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ok)
        return state.SkipWithError("no off-screen OpenGL context");
    const int method = int(state.range(0));
    PZVectorDrawer drawer(200, "VD_CUTPLANEGRID");
    PZVectorSettings settings;
    settings.SetDrawMode(1);
    PZConfigureVectorDrawer(settings, true, &scene.draw, &drawer);
    ResetPeak();
    const long before = StatusKilobytes("VmHWM:");
    for (auto _ : state)
    {
        scene.BeginFrame();
        scene.draw.EnableLighting(true);
        DrawAll(scene, drawer, kGlyphVectors, method);
        glFinish();
    }
    if (drawer.GetDrawMethod() != method)
        state.SkipWithError("the method asked for was not available");
    ReportPeak(state, before);
    state.SetItemsProcessed(state.iterations() * kGlyphVectors);
}

}  // namespace

BENCHMARK(BM_LineModeWithoutHeads)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainDrawArraysBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GlyphMode)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(2.0);
