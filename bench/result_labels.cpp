// The postprocessor case's result-value labels on the outer surface of a block of side^3
// hexahedra (100^3: 1,000,000 elements, 60,000 surface quads), drawn into a 1920 x 1080
// off-screen context with label filtering on (budget 10,000, no distance sort).
// Each iteration draws the frame without labels and runs the label pass of the model's label
// kind (1 node values, 2 element values) over the same frame; counters:
//   ratio        = label pass / frame without labels (goal <= 0.5); the pass chooses the labels
//                  and queues them in the draw context
//   labels       = labels the pass queued
//   alloc_bytes  = bytes requested from malloc (operator new included) by one pass; the same for
//                  side 50 and 100 shows that no per-frame allocation grows with the model
//   drawn_ratio  = one frame with the queued labels rendered by the library's label drawer,
//                  beyond the frame without, over the frame without (for information)
#include "postprocessor/model/HYDataFEMModel.h"
#include "postprocessor/model/HYViewCase.h"

#include "API/data/PZODataState.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrame.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/render/PZOLabel.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOView.h"
#include "bench/goal_line.h"
#include "bench/hex_grid.h"
#include "tests/display/part_in_frame_set.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <string>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);

namespace
{
std::atomic<unsigned long long> g_bytes{0};
}  // namespace

// Counting front ends of the C allocator; operator new of the C++ library comes through malloc.
extern "C" {
void* malloc(size_t size)
{
    g_bytes.fetch_add(size, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    g_bytes.fetch_add(count * size, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size)
{
    g_bytes.fetch_add(size, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
}

namespace
{
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kModelID = 1;
bool g_labelsOn = false;

struct Scene
{
    HexGrid grid;
    PZView view{1};
    HYViewCase* viewCase = new HYViewCase;
    PZPart* part = new PZPart;
    HYDataFEMModel* model = new HYDataFEMModel;
    PZDataState* state = new PZDataState;
    bool ok = false;

    explicit Scene(int side) : grid(side)
    {
        auto* gl = new PZRenderContextWin;
        if (!gl->CreatePBuffer(nullptr, nullptr, kWidth, kHeight))
        {
            delete gl;
            return;
        }
        view.SetRenderContext(gl);   // the view's draw context owns it from here
        PZDrawContext* draw = view.GetDrawContext();
        if (!draw->MakeCurrent())
            return;
        PutPartInOneFrame(*viewCase, part);
        viewCase->SetID(1);
        model->AddRef();
        model->SetID(kModelID);
        state->AddFEMModel(model);
        viewCase->GetFrame(0)->SetDataState(state);
        PZDisplayPartKey key;
        key.femModelID = kModelID;
        part->SetPartKey(key);

        auto* data = new PZDataFEMPart;
        data->SetNodes(grid.nodes);
        data->SetElements(grid.elements);
        part->SetDataPart(data);
        auto* displayNodes = new PZDisplayNodes;
        displayNodes->SetNodes(grid.nodes);
        part->SetDisplayNodes(displayNodes);
        auto* partIFS = new PZPartIFS;
        grid.elements->CreateIFS(partIFS, nullptr, 0, 0, nullptr, true, false);
        partIFS->ComputeUniformNodeCount();
        part->SetPartIFS(partIFS);
        partIFS->UpdateTypes(displayNodes, 60.0f, nullptr, 0);
        partIFS->ComputeNodeTypes(displayNodes);
        partIFS->ComputeNormals(displayNodes, false, nullptr, 3.0e38f);

        viewCase->GetAttributes().m_maxNumLabelsToDraw = 10000;
        viewCase->GetAttributes().m_maxNumLabelsToSort = 0;
        HYViewCase::SetResultValuesQuery([](int) { return g_labelsOn; });

        // The whole block in view, seen from a corner three block sizes away.
        const float s = float(side);
        const float a = float(kWidth) / float(kHeight);
        const float rect[4] = {-0.35f * a, -0.35f, 0.35f * a, 0.35f};
        draw->SetViewport(0, 0, kWidth, kHeight, 1);
        draw->SetProjection(1.0f, 6.0f * s, true, rect, 1);
        PZMatrix4 eye;
        eye.SetIdentity();
        eye.Translate(-s / 2, -s / 2, -s / 2);
        eye.Rotate(0, 1, 0, 30.0f);
        eye.Rotate(1, 0, 0, 20.0f);
        eye.Translate(0, 0, -3.0f * s);
        // OpenGL's own matrix as well: the draw pass reads it back.
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(eye.m);
        double m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = eye.m[i];
        draw->SetModelViewMatrix(m);
        ok = true;
    }

    void SetKind(int kind)
    {
        const int count = kind == HY_LABEL_NODES ? grid.nodes->GetNumNodes() : grid.elements->GetNumElements();
        PZStringArray& texts = model->BeginLabelledResult(kind, count, false, 1, "Nodal result");
        PZString text;
        for (int i = 0; i < count; ++i)
        {
            text.Format("%.6g", 0.001 * i);
            texts.AddGrow(text);
        }
        model->GetLabelTexts().Free();
        model->GetLabelTexts().AddGrow(texts);
    }

    void DrawFrame(bool labels)
    {
        g_labelsOn = labels;
        PZDrawContext* draw = view.GetDrawContext();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const PZViewPosition position(0, 0);
        viewCase->Draw(draw, &view, &position, true, false);
        glFinish();
    }
    int CountLabels()
    {
        g_labelsOn = true;
        PZDrawContext* draw = view.GetDrawContext();
        draw->RemoveAllLabels();
        viewCase->DrawAfterFrame(draw, &view, 0);
        const int n = draw->GetLabelDrawer()->GetNumLabels();
        draw->RemoveAllLabels();
        return n;
    }
};

Scene& GetScene(int side)
{
    static std::map<int, std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene>& scene = scenes[side];
    if (!scene)
        scene = std::make_unique<Scene>(side);
    return *scene;
}

double Milliseconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

void BM_ResultLabels(benchmark::State& state)
{
    Scene& scene = GetScene(int(state.range(0)));
    if (!scene.ok)
        return state.SkipWithError("no off-screen OpenGL context");
    scene.SetKind(int(state.range(1)));
    // Warm: glyph lists, the element face table, driver state.
    scene.CountLabels();
    scene.DrawFrame(false);
    double frame = 0, pass = 0;
    unsigned long long bytes = 0;
    int labels = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        scene.DrawFrame(false);
        frame += Milliseconds(start);
        const unsigned long long before = g_bytes.load();
        start = std::chrono::steady_clock::now();
        labels = scene.CountLabels();
        pass += Milliseconds(start);
        bytes += g_bytes.load() - before;
    }
    // One frame with the labels rendered by the library's label drawer (its visibility probe
    // reads the depth buffer back twice per label).
    auto start = std::chrono::steady_clock::now();
    scene.DrawFrame(true);
    const double drawn = Milliseconds(start);
    const double n = double(state.iterations());
    state.counters["frame_ms"] = frame / n;
    state.counters["pass_ms"] = pass / n;
    state.counters["ratio"] = pass / frame;
    GoalAtMost(("label pass over a frame without labels, side " + std::to_string(state.range(0)) +
                (state.range(1) == HY_LABEL_NODES ? ", node values" : ", element values"))
                   .c_str(),
               pass / frame, 0.5);
    state.counters["alloc_bytes"] = double(bytes) / n;
    state.counters["labels"] = labels;
    state.counters["drawn_ratio"] = (drawn - frame / n) / (frame / n);
}
BENCHMARK(BM_ResultLabels)
    ->ArgsProduct({{50, 100}, {HY_LABEL_NODES, HY_LABEL_ELEMENTS}})
    ->ArgNames({"side", "kind"})
    ->Unit(benchmark::kMillisecond);
}  // namespace
