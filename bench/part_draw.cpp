// Part drawing on an off-screen 1024 x 768 context, each run ended by glFinish so the times
// include the rasteriser's work.
// - The outer surface of a 100^3 block of hexahedra (six faces of 100 x 100 quads, 60,000 quads)
//   with a node-mapped, textured fringe through the immediate-mode face-set walk the painters
//   use, beside one plain glDrawArrays of the same quads from prebuilt vertex, normal and
//   texture-coordinate arrays.
// - A 1000 x 1000 quad shell drawn by the part draw pass from cached vertex buffers, beside the
//   same pass in immediate mode. The counter buffer_kB is the buffers' size (24 bytes a vertex).
#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOIFSGeometryDraw.h"
#include "API/display/PZOPart.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/render/PZOContextObjects.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZORenderContextWin.h"
#include "API/render/PZOViewSettings.h"
#include "tests/display/part_in_frame_set.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int kWidth = 1024, kHeight = 768;

// Quads of an n x n grid of unit cells on one face of the block: origin o, edge vectors u, v.
void AddFace(PZNodes& nodes, PZIFS& ifs, int n, const PZVector& o, const PZVector& u, const PZVector& v)
{
    const int first = nodes.GetNumNodes();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            nodes.AddNode(o + u * float(i) + v * float(j));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
        {
            const int a = first + j * (n + 1) + i;
            const int quad[4] = {a, a + 1, a + n + 2, a + n + 1};
            ifs.AddPolygon(quad, 4, -1);
        }
}

struct Scene
{
    PZRenderContextWin* gl = new PZRenderContextWin;
    PZDrawContext draw;
    bool ok = false;
    PZViewSettings settings;
    // The block's outer surface with its fringe.
    PZIFS surface;
    PZDisplayNodes* surfaceNodes = new PZDisplayNodes;
    PZColorLegend legend;
    std::vector<PZushort> indices;
    std::vector<float> positions, normals, texCoords;
    GLuint texture = 0;
    // The shell as a part of a frame set.
    PZFrameSet* frameSet = new PZFrameSet;
    PZPart* shell = new PZPart;

    Scene()
    {
        if (!gl->CreatePBuffer(nullptr, nullptr, kWidth, kHeight))
        {
            delete gl;
            return;
        }
        draw.SetRenderContext(gl);
        ok = draw.MakeCurrent();
        BuildSurface();
        BuildShell();
    }

    void BuildSurface()
    {
        const int n = 100;
        auto* nodes = new PZNodes;
        surface.Allocate(6 * n * n, 24 * n * n, false, 0, false, true, false);
        const float s = float(n);
        AddFace(*nodes, surface, n, PZVector(0, 0, 0), PZVector(0, 1, 0), PZVector(1, 0, 0));
        AddFace(*nodes, surface, n, PZVector(0, 0, s), PZVector(1, 0, 0), PZVector(0, 1, 0));
        AddFace(*nodes, surface, n, PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(0, 0, 1));
        AddFace(*nodes, surface, n, PZVector(0, s, 0), PZVector(0, 0, 1), PZVector(1, 0, 0));
        AddFace(*nodes, surface, n, PZVector(0, 0, 0), PZVector(0, 0, 1), PZVector(0, 1, 0));
        AddFace(*nodes, surface, n, PZVector(s, 0, 0), PZVector(0, 1, 0), PZVector(0, 0, 1));
        surface.SetUniformNodeCount(4);
        surfaceNodes->AddRef();
        surfaceNodes->SetNodes(nodes);
        surface.ComputeNormals(surfaceNodes, false, nullptr, 3.0e38f);

        legend.SetLegendMode(0);
        legend.SetRange(PZFloatRange(0.0f, 1.0f), true);
        legend.SetNumLevels(10, true);
        legend.SetTexturedFringes(true);
        legend.Update();
        const PZVectorArray& xyz = nodes->GetCoordinates();
        for (int i = 0; i < xyz.GetCount(); ++i)
            indices.push_back(legend.GetColorIndex(0.5f + 0.5f * std::sin(0.05f * (xyz[i].x + xyz[i].y + xyz[i].z))));
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        legend.UploadTexture(&draw);

        // The reference arrays: the same corners, normals and texture coordinates.
        const PZbyte* nodeNormals = surfaceNodes->GetNodeNormals()->GetData();
        for (int p = 0; p < surface.GetNumPolygons(); ++p)
            for (int k = 0; k < 4; ++k)
            {
                const int node = surface.GetPolygon(p)[k];
                positions.insert(positions.end(), {xyz[node].x, xyz[node].y, xyz[node].z});
                for (int c = 0; c < 3; ++c)
                    normals.push_back(PZPart::DecodeNormalByte(nodeNormals[3 * node + c]));
                float st[2];
                legend.GetTextureCoordinate(indices[size_t(node)], &st[0], &st[1]);
                texCoords.insert(texCoords.end(), {st[0], st[1]});
            }
    }

    void BuildShell()
    {
        const int n = 1000;
        auto* nodes = new PZNodes;
        auto* partIFS = new PZPartIFS;
        partIFS->GetIFS()->Allocate(n * n, 4 * n * n, false, 0, false, true, false);
        AddFace(*nodes, *partIFS->GetIFS(), n, PZVector(0, 0, 0), PZVector(0.1f, 0, 0), PZVector(0, 0.1f, 0));
        partIFS->SetUniformNodeCount(4);
        auto* displayNodes = new PZDisplayNodes;
        displayNodes->SetNodes(nodes);
        displayNodes->SetConstantNormals(PZVector(0, 0, 1), n * n);
        frameSet->SetID(1);
        PutPartInOneFrame(*frameSet, shell);
        shell->SetPartIFS(partIFS);
        shell->SetDisplayNodes(displayNodes);
        auto* record = new PZFrameSetCtxObj(1);
        draw.AddFrameSetCtxObj(record);
        record->SetNumParts(gl, 1);
        record->SetUsesBufferObjects(true);
    }

    void BeginFrame(float extent)
    {
        draw.ApplyDefaultState();
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-extent, extent, -0.75 * extent, 0.75 * extent, -4 * extent, 4 * extent);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(20, 1, 0, 0);
        glRotatef(-30, 0, 1, 0);
        glTranslatef(-extent / 2, -extent / 2, -extent / 2);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw.EnableLighting(true);
        glEnable(GL_LIGHT0);
    }
    void BeginFringes()
    {
        BeginFrame(100);
        draw.SetColor(255, 255, 255);
        glBindTexture(GL_TEXTURE_2D, texture);
        draw.EnableTexturing(true);
        draw.EnableTextureModulate(true);
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_SurfaceTexturedFringeImmediate(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ok)
        return state.SkipWithError("no off-screen OpenGL context");
    for (auto _ : state)
    {
        scene.BeginFringes();
        PZDrawIFSFringePolygons(scene.surface, &scene.draw, &scene.settings, &scene.legend, scene.surfaceNodes,
                                scene.indices.data(), 2, 255, false, true, nullptr);
        glFinish();
    }
    state.counters["quads"] = double(scene.surface.GetNumPolygons());
}
BENCHMARK(BM_SurfaceTexturedFringeImmediate)->Unit(benchmark::kMillisecond);

void BM_SurfacePlainDrawArrays(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ok)
        return state.SkipWithError("no off-screen OpenGL context");
    for (auto _ : state)
    {
        scene.BeginFringes();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, scene.positions.data());
        glNormalPointer(GL_FLOAT, 0, scene.normals.data());
        glTexCoordPointer(2, GL_FLOAT, 0, scene.texCoords.data());
        glDrawArrays(GL_QUADS, 0, GLsizei(scene.positions.size() / 3));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glFinish();
    }
}
BENCHMARK(BM_SurfacePlainDrawArrays)->Unit(benchmark::kMillisecond);

void DrawShell(benchmark::State& state, bool buffers)
{
    Scene& scene = GetScene();
    if (!scene.ok)
        return state.SkipWithError("no off-screen OpenGL context");
    scene.settings.GetRenderSettings().SetUseVertexBuffers(buffers);
    // The buffers are built by the first draw, outside the timing.
    scene.BeginFrame(100);
    scene.shell->Draw(&scene.draw, &scene.settings, false, true, 0);
    glFinish();
    PZPartCtxObj* record = scene.draw.FindFrameSetCtxObj(1)->GetPart(0);
    if (buffers && record->GetState() != 1)
        return state.SkipWithError("vertex buffers not available");
    for (auto _ : state)
    {
        scene.BeginFrame(100);
        scene.shell->Draw(&scene.draw, &scene.settings, false, true, 0);
        glFinish();
    }
    if (buffers)
        state.counters["buffer_kB"] = 1000.0 * 1000.0 * 4 * 24 / 1024.0;
}

void BM_ShellFromVertexBuffers(benchmark::State& state) { DrawShell(state, true); }
BENCHMARK(BM_ShellFromVertexBuffers)->Unit(benchmark::kMillisecond);

void BM_ShellImmediate(benchmark::State& state) { DrawShell(state, false); }
BENCHMARK(BM_ShellImmediate)->Unit(benchmark::kMillisecond);
}  // namespace
