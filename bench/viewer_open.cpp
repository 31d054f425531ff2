// The viewer's open road on the grid model of 100^3 hexahedra (binary PZF): LVApplication::openFile
// (reset, reader choice, database open with its metadata, and the case set-up, which takes the
// snapshot block from the reader's own framing of the file instead of parsing it again) beside the reader's own Open and GetMetaData on the same file
// in the same iteration. Counters: open_s, reader_s, ratio = open_s / reader_s (goal <= 1.2).
// Second: LVApplication::partList of a case whose frame set has 10,000 parts over 100 frames
// beside one plain pass over the same display parts reading their keys (goal <= 3).
// Files live in $TMPDIR and are removed at the end. Run as build/bench/bench_viewer_open.
#include "tools/pzf_grid_model.h"
#include "bench/goal_line.h"
#include "bench/temp_folder.h"

#include "viewer/app/LVApplication.h"
#include "viewer/lumen/PZAUInterfacePZFTrovik6.h"

#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOError.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "API/pzfx/PZOPZFxAccess.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace
{

constexpr int kSide = 100;
constexpr int kParts = 10000;
constexpr int kFrames = 100;

double Seconds(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

BenchFolder& Folder()
{
    static BenchFolder folder("trovik_vieweropen");
    return folder;
}

// One application for the whole program, as the viewer has one.
LVApplication& Application()
{
    static int argc = 1;
    static char name[] = "bench_viewer_open";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<LVApplication> app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        PZSetErrorReporting(false);
        auto made = std::make_unique<LVApplication>(argc, argv);
        made->setCleanupTimer([](int) {});
        made->initialize();
        return made;
    }();
    return *app;
}

bool ReaderOpen(PZTrovikAPIInstance* api, const std::string& path)
{
    PZAUInterfacePZFTrovik6 reader(api);
    PZStringArray names;
    names.AddGrow(PZString(path.c_str()));
    PZDatabaseMetaData metaData;
    return reader.Open(names, nullptr) && reader.GetMetaData(metaData, nullptr) && reader.Close();
}

void BM_OpenGridFile(benchmark::State& state)
{
    PZFGridOptions options;
    options.n = kSide;
    options.path = Folder().File("grid.pzf");
    std::string error;
    if (Folder().path.empty() || !PZFWriteGrid(options, &error))
        return state.SkipWithError("no grid file");
    LVApplication& app = Application();
    double open = 0, reader = 0;
    for (auto _ : state)
    {
        auto start = BenchClock::now();
        if (!ReaderOpen(app.GetAPIInstance(), options.path))
            return state.SkipWithError("reader open failed");
        reader += Seconds(start);
        PZFxViewportConfiguration configuration;
        int8_t sync = -1, multi = -1;
        start = BenchClock::now();
        if (!app.openFile(PZString(options.path.c_str()), configuration, sync, multi))
            return state.SkipWithError("openFile failed");
        open += Seconds(start);
        app.resetFileData();
    }
    state.counters["open_s"] = open / double(state.iterations());
    state.counters["reader_s"] = reader / double(state.iterations());
    state.counters["ratio"] = open / reader;
    GoalAtMost("viewer's open over the reader's open and metadata", open / reader, 1.2);
}
BENCHMARK(BM_OpenGridFile)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

// A case of a small file, and a frame set of that ID with kParts part attributes and kFrames
// frames of kParts display parts each; the metadata names every part.
PZFrameSet* BuildCase(LVApplication& app, const std::string& path)
{
    PZFxViewportConfiguration configuration;
    int8_t sync = -1, multi = -1;
    if (!app.openFile(PZString(path.c_str()), configuration, sync, multi))
        return nullptr;
    PZDatabase* database = app.GetAPIInstance()->GetDataManager()->GetDatabase(0);
    const int id = database->GetID();
    auto* geometry = new PZDataFEMGeometryInfo;
    geometry->m_iID.AddGrow(1);
    for (int p = 0; p < kParts; ++p)
    {
        auto* info = new PZDataFEMPartInfo;
        info->m_iID = p;
        info->m_sName = PZString::FromFormat("Part %d", p);
        geometry->m_apPartInfo.Add(info);
    }
    database->GetMetaData()->m_apFEMGeometryInfo.Add(geometry);
    auto* frameSet = new PZFrameSet;
    frameSet->SetID(id);
    frameSet->GetFrameGenerator()->SetDatabaseID(id);
    if (!frameSet->SetNumPartAttributes(kParts) || !frameSet->SetNumFrames(kFrames))
        return nullptr;
    for (int p = 0; p < kParts; ++p)
        frameSet->GetPartAttributes(p)->SetIDs(p, 1);
    for (int f = 0; f < kFrames; ++f)
    {
        auto* frame = new PZFrame;
        frameSet->SetFrame(f, frame);
        if (!frame->SetNumParts(kParts))
            return nullptr;
        for (int p = 0; p < kParts; ++p)
        {
            auto* part = new PZPart;
            PZDisplayPartKey key;
            key.geometryID = 1;
            key.partID = p;
            key.stateID = f;
            part->SetPartKey(key);
            frame->SetPart(p, part);
        }
    }
    app.GetAPIInstance()->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);
    return frameSet;
}

void BM_PartList(benchmark::State& state)
{
    const std::string path = Folder().File("small.pzf");
    std::ofstream(path) << "*PZF-1.00\n*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n*ELEMENTS 2\n%NODES #1\n%QUADS\n"
                           "1 2 3 4\n*TROVIKGEOMETRY 3\n%ELEMENTS\n2\n";
    LVApplication& app = Application();
    double list = 0, pass = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        PZFrameSet* frameSet = BuildCase(app, path);
        state.ResumeTiming();
        if (!frameSet)
            return state.SkipWithError("no case");
        auto start = BenchClock::now();
        int64_t sum = 0;
        for (int f = 0; f < frameSet->GetNumFrames(); ++f)
        {
            const PZFrame* frame = frameSet->GetFrame(f);
            for (int p = 0; p < frame->GetNumParts(); ++p)
                sum += frame->GetPart(p)->GetPartKey().partID;
        }
        benchmark::DoNotOptimize(sum);
        pass += Seconds(start);
        bool found = false;
        start = BenchClock::now();
        const size_t entries = app.partList(frameSet->GetID(), found).size();
        list += Seconds(start);
        if (!found || entries != size_t(kParts))
            return state.SkipWithError("part list incomplete");
        state.PauseTiming();
        app.resetFileData();
        state.ResumeTiming();
    }
    state.counters["list_s"] = list / double(state.iterations());
    state.counters["pass_s"] = pass / double(state.iterations());
    state.counters["ratio"] = list / pass;
    GoalAtMost("part list of 10,000 parts over a plain pass", list / pass, 3);
}
BENCHMARK(BM_PartList)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
