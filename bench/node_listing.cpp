// The node listings of an interface file as a command file runs them ("result save" through the
// command session, no window): G-STRESS VONMISES at Nodes, each node the evaluation of the mean
// stress tensor of the elements at it, beside the displacement listing of the same file, on
// hexahedron blocks of 4,913 to 103,823 nodes (bench/hif_hex_grid.h). Only the save is timed; the
// file is opened and the result selected before.
// Goals: the derived listing's time per node flat within 1.3x from the smallest block to the
// largest (the listing is linear in the nodes); the 24,389-node derived listing at most 20x the
// displacement listing of the same block.
// Run as build/bench/bench_node_listing.
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"

#include "bench/batch_link.h"
#include "bench/goal_line.h"
#include "bench/hif_hex_grid.h"
#include "bench/temp_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace
{

struct World
{
    PZTrovikAPIInstance* instance = nullptr;
    BenchFolder folder{"node_listing"};
    std::map<int, std::string> files;   // side -> interface file
    std::map<int, int> nodes;

    World()
    {
        instance = PZAPIInitTrovikAPI();
        for (int side : {16, 28, 46})
        {
            HifHexGrid grid;
            std::string error;
            const std::string path = folder.File("grid" + std::to_string(side) + ".hin");
            if (WriteHifHexGrid(side, path, &grid, &error))
            {
                files[side] = path;
                nodes[side] = grid.nodes;
            }
        }
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

// Opens the block, selects its model, case and the result, then times "result save"; -1 when a
// command fails or the listing is empty.
double TimeSave(int side, const char* result)
{
    World& world = TheWorld();
    const auto file = world.files.find(side);
    PZViewManager* views = world.instance ? world.instance->GetDisplayManager()->GetViewManager() : nullptr;
    if (file == world.files.end() || !views)
        return -1;
    BatchLink link;
    link.session.Bind();
    auto* context = new PZRenderContextWin;
    auto* view = new PZView(1);
    if (!context->CreatePBuffer(nullptr, nullptr, 64, 48) || views->AddView(view) < 0)
    {
        delete context;
        delete view;
        return -1;
    }
    view->SetRenderContext(context);
    view->SetViewport(0, 0, 64, 48);
    views->SetActiveViewByID(1, false);
    link.view = view;
    const std::string listing = world.folder.File("listing.txt");
    std::filesystem::remove(listing);
    const std::string setup[] = {"open hin \"" + file->second + "\"", "model select SEL31.IND1",
                                 "result selectcase 1 1 1", std::string("result select ") + result};
    bool ok = true;
    for (const std::string& line : setup)
        ok = ok && link.session.ExecuteCommandLine(PZString(line.c_str())) == 0;
    double seconds = -1;
    if (ok)
    {
        const auto start = BenchClock::now();
        ok = link.session.ExecuteCommandLine(PZString(("result save \"" + listing + "\"").c_str())) == 0;
        seconds = Seconds(start, BenchClock::now());
    }
    std::error_code ignored;
    if (!ok || std::filesystem::file_size(listing, ignored) < 1000)
        seconds = -1;
    link.session.SetDatabaseManager(nullptr);
    link.manager.reset();
    delete view->SetRenderContext(nullptr);
    views->RemoveView(view);
    return seconds;
}

double Best(int side, const char* result, int runs)
{
    double best = -1;
    for (int i = 0; i < runs; ++i)
    {
        const double t = TimeSave(side, result);
        if (t < 0)
            return -1;
        best = best < 0 ? t : std::min(best, t);
    }
    return best;
}

void BM_NodeListings(benchmark::State& state)
{
    World& world = TheWorld();
    double derived[3] = {0, 0, 0}, displacement = 0;
    const int sides[3] = {16, 28, 46};
    for (auto _ : state)
    {
        for (int i = 0; i < 3; ++i)
            derived[i] = Best(sides[i], "Nodes G-STRESS VONMISES", 3);
        displacement = Best(28, "Nodes DISPLACEMENT X", 5);
    }
    if (derived[0] < 0 || derived[1] < 0 || derived[2] < 0 || displacement < 0)
    {
        state.SkipWithError("a listing failed or came out empty");
        return;
    }
    const double perNodeSmall = derived[0] / world.nodes[16], perNodeLarge = derived[2] / world.nodes[46];
    const double flat = perNodeLarge / perNodeSmall, overDisplacement = derived[1] / displacement;
    state.counters["derived_4913_s"] = derived[0];
    state.counters["derived_24389_s"] = derived[1];
    state.counters["derived_103823_s"] = derived[2];
    state.counters["displacement_24389_s"] = displacement;
    state.counters["per_node_large_over_small"] = flat;
    state.counters["derived_over_displacement"] = overDisplacement;
    GoalAtMost("derived listing's time per node, 103,823 over 4,913 nodes", flat, 1.3);
    GoalAtMost("24,389-node derived listing over the displacement listing", overDisplacement, 20);
}

}  // namespace

BENCHMARK(BM_NodeListings)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
