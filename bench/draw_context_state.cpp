// A draw pass's default state: the draw context's cached ApplyDefaultState (no OpenGL call when
// nothing changed but the default material) beside issuing the same state to OpenGL directly
// every time, as drawing code without a cache would. Both on an off-screen context.
#include "API/render/PZODrawContext.h"
#include "API/render/PZORenderContextWin.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

namespace
{

constexpr int kPasses = 10'000;

void DirectDefaults()
{
    glShadeModel(GL_FLAT);
    glDisable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_DITHER);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(1, 1, 1, 1);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glFrontFace(GL_CCW);
    glPointSize(1);
    glLineWidth(1);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glDepthFunc(GL_LESS);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_POLYGON_STIPPLE);
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1}, black[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0);
}

void BM_CachedDefaultState(benchmark::State& state)
{
    PZDrawContext draw;
    auto* context = new PZRenderContextWin;
    if (!context->CreatePBuffer(nullptr, nullptr, 16, 16))
    {
        delete context;
        state.SkipWithError("no off-screen OpenGL context");
        return;
    }
    draw.SetRenderContext(context);
    draw.MakeCurrent();
    for (auto _ : state)
    {
        for (int i = 0; i < kPasses; ++i)
            draw.ApplyDefaultState();
        glFinish();
    }
}

void BM_DirectDefaultState(benchmark::State& state)
{
    PZRenderContextWin context;
    if (!context.CreatePBuffer(nullptr, nullptr, 16, 16) || !context.MakeCurrent())
    {
        state.SkipWithError("no off-screen OpenGL context");
        return;
    }
    for (auto _ : state)
    {
        for (int i = 0; i < kPasses; ++i)
            DirectDefaults();
        glFinish();
    }
}

} // namespace

BENCHMARK(BM_CachedDefaultState)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectDefaultState)->Unit(benchmark::kMillisecond);
