// The result listing on the anchors' grid model: 100^3 = 1,000,000 hexahedra, 1,030,301 nodes,
// the value arrays given as the readers return them (a stand-in source copies a prepared array),
// so only the listing is timed. Each case runs beside its peer in the same process:
//   node listing (one component)  vs a plain loop that snprintf's the same rows into a string
//                                    reserved for them; counters ratio and peak memory over the
//                                    text plus the value arrays (goal ratio <= 1.3, memory <= 1.5)
//   element-average listing       the same (goals <= 1.3, <= 1.5)
//   element-node listing          stops at the 100,000,000-byte limit; the peer loop prints the
//                                    same rows over the same bytes (goal <= 1.3)
//   node listing in the window    the listing window's text view (offscreen): text set and the
//                                    first page painted, over the listing's composition time
//                                    (goal <= 3), and the memory it adds over the text (<= 3)
//   model listing of nodes        the model listing table's rows of every element's nodes
//                                    against std::sort plus std::unique of the connectivity's node
//                                    numbers (goal <= 2), and the bytes it holds per row (goal
//                                    within 4x the 4-byte number the sorted array holds)
// The output is the listing's whole text, so the ratios are wall time over wall time.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "postprocessor/dialogs/PZListingTextView.h"
#include "postprocessor/dialogs/PZModelListingTable.h"
#include "postprocessor/reports/ResultListing.h"
#include "API/view/PZOView.h"

#include "bench/batch_link.h"
#include "bench/goal_line.h"
#include "bench/hex_grid.h"
#include "bench/process_memory.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kSide = 100;

// The prepared arrays, copied into the formatter's output as a reader fills it.
class PreparedSource : public HYListingValueSource
{
public:
    std::vector<float> nodes, elements, elementNodes;
    static bool Copy(const std::vector<float>& from, PZFloatArray& to)
    {
        if (to.GetCount() < int(from.size()))
            return false;
        std::copy(from.begin(), from.end(), to.GetData());
        return true;
    }
    bool LoadNodeValues(const Load&, PZFloatArray& values) override { return Copy(nodes, values); }
    bool LoadElementAverageValues(const Load&, PZFloatArray& values) override { return Copy(elements, values); }
    bool LoadElementNodeValues(const Load&, PZFloatArray& values) override { return Copy(elementNodes, values); }
};

struct World
{
    PZTrovikAPIInstance* instance = nullptr;
    // The listing reads the display state through the command session, as a command does.
    BatchLink link;
    PZYarroDatabaseManager* manager = nullptr;
    PreparedSource source;
    int nodeCount = 0, elementCount = 0;
    bool ok = false;

    World()
    {
        instance = PZAPIInitTrovikAPI();
        PZViewManager* views = instance->GetDisplayManager()->GetViewManager();
        views->AddView(new PZView(1));
        views->SetActiveViewByID(1, false);
        instance->GetDataManager()->AddDatabase(new PZDatabase);
        manager = link.Adopt(std::make_unique<PZYarroDatabaseManager>());
        auto* model = new PZYarroModel;
        model->SetID(2);
        model->SetParentId(0);
        model->SetLevel(1);
        model->SetStoredName("GRID");
        manager->AddModel(model);
        manager->RebuildModelIndex();
        auto* resultCase = new PZYarroResultCase;
        resultCase->SetID(1);
        resultCase->SetCaseNumber(1);
        resultCase->SetRunNumber(1);
        resultCase->SetLabel("LC1");
        model->AddResultCase(resultCase);

        HexGrid grid(kSide);
        auto* part = new PZDataFEMPart;
        part->SetID(2);
        part->SetNodes(grid.nodes);
        part->SetElements(grid.elements);
        auto* geometry = new PZDataFEMGeometry;
        geometry->AddPart(part);
        auto* fem = new PZDataFEMModel;
        fem->SetID(2);
        fem->SetGeometry(geometry);
        PZDataState* state = manager->GetResultState(kYarroStaticStateId);
        if (!state || state->AddFEMModel(fem) < 0)
            return;
        nodeCount = grid.nodes->GetNumNodes();
        elementCount = grid.elements->GetNumElements();
        source.nodes.resize(size_t(nodeCount));
        for (int n = 0; n < nodeCount; ++n)
            source.nodes[size_t(n)] = float(std::sin(0.001 * n) * 1000.0);
        source.elements.resize(size_t(elementCount));
        for (int e = 0; e < elementCount; ++e)
            source.elements[size_t(e)] = float(std::cos(0.001 * e) * 250.0);
        source.elementNodes.resize(size_t(8) * size_t(elementCount));
        for (size_t i = 0; i < source.elementNodes.size(); ++i)
            source.elementNodes[i] = float(std::sin(0.0001 * double(i)) * 10.0);
        SetListingValueSource(&source);
        manager->GetDisplayState().GetActiveRecord()->modelId = 2;
        ok = true;
    }
    void Show(int position, int attribute, int component)
    {
        PZYarroViewAttributes* record = manager->GetDisplayState().GetActiveRecord();
        record->resultKey = PackResultKey(1, position, attribute, component);
        manager->GetModel(2)->FindResultCase(1)->SetAvailable(position, attribute, component, true);
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The peer: the same rows printed into a string reserved for them.
template <class Row>
double PlainLoop(size_t reserve, int count, Row row, size_t* bytes)
{
    const auto start = std::chrono::steady_clock::now();
    std::string text;
    text.reserve(reserve);
    char field[600];
    for (int i = 0; i < count; ++i)
    {
        const int n = row(i, field, sizeof field);
        if (n < 0)
            break;
        text.append(field, size_t(n));
    }
    *bytes = text.size();
    benchmark::DoNotOptimize(text.data());
    return Seconds(start);
}

void Measure(benchmark::State& state, const char* name, int position, int attribute, int component,
             size_t arrayBytes, size_t peerReserve, int peerRows, int (*peerRow)(int, char*, size_t),
             double memoryGoal)
{
    World& world = TheWorld();
    if (!world.ok)
    {
        state.SkipWithError("grid world not built");
        return;
    }
    world.Show(position, attribute, component);
    double listing = 0, plain = 0;
    size_t textBytes = 0, plainBytes = 0;
    long peakKb = 0, baseKb = 0;
    for (auto _ : state)
    {
        ResetPeak();
        baseKb = StatusKilobytes("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        PZString text;
        BuildResultListing(PZAPIGetViewManager()->GetActiveView(), world.manager, ResultListingOptions(), &text);
        listing = Seconds(start);
        textBytes = size_t(text.GetLength());
        peakKb = StatusKilobytes("VmHWM:");
        text = "";
        plain = PlainLoop(peerReserve, peerRows, peerRow, &plainBytes);
    }
    state.counters["ratio"] = listing / plain;
    state.counters["listing_s"] = listing;
    state.counters["plain_s"] = plain;
    state.counters["text_MB"] = double(textBytes) / 1e6;
    state.counters["plain_MB"] = double(plainBytes) / 1e6;
    state.counters["peak_over_text_and_arrays"] =
        double(peakKb - baseKb) * 1024.0 / double(textBytes + arrayBytes);
    // A listing that wrote nothing measured nothing.
    if (textBytes < plainBytes / 2)
    {
        state.SkipWithError("the listing's text is empty or short of the rows");
        return;
    }
    GoalAtMost((std::string(name) + ": listing over the plain loop").c_str(), listing / plain, 1.3);
    if (memoryGoal > 0)
        GoalAtMost((std::string(name) + ": peak memory over text and arrays").c_str(),
                   double(peakKb - baseKb) * 1024.0 / double(textBytes + arrayBytes), memoryGoal);
}

// "GRID" rows of the node listing: nodes in number order (the grid's index order).
int NodeRow(int i, char* out, size_t size)
{
    const World& world = TheWorld();
    return std::snprintf(out, size, "%-15s %9d %16.6g\n", "GRID", i + 1, double(world.source.nodes[size_t(i)]));
}

int ElementAverageRow(int i, char* out, size_t size)
{
    const World& world = TheWorld();
    return std::snprintf(out, size, "%-15s %11d %12.6g\n", "GRID", i + 1, double(world.source.elements[size_t(i)]));
}

// One element row of eight element-node values, up to the listing's limit less its reserve.
int ElementNodeRow(int i, char* out, size_t size)
{
    static size_t written = 0;
    if (i == 0)
        written = 0;
    if (written >= 100000000 - 600)
        return -1;
    const World& world = TheWorld();
    int n = std::snprintf(out, size, "%-15s %9d   ", "GRID", i + 1);
    const float* v = world.source.elementNodes.data() + size_t(8) * size_t(i);
    for (int k = 0; k < 8; ++k)
        n += std::snprintf(out + n, size - size_t(n), "%17.6g ", double(v[k]));
    n += std::snprintf(out + n, size - size_t(n), "\n");
    written += size_t(n);
    return n;
}

void BM_NodeListing(benchmark::State& state)
{
    World& world = TheWorld();
    Measure(state, "node listing", 3, 7, 40, size_t(world.nodeCount) * 4, size_t(world.nodeCount) * 43,
            world.nodeCount, NodeRow, 1.5);
}

void BM_ElementAverageListing(benchmark::State& state)
{
    World& world = TheWorld();
    Measure(state, "element-average listing", 4, 1, 6, size_t(world.elementCount) * 4,
            size_t(world.elementCount) * 41, world.elementCount, ElementAverageRow, 1.5);
}

void BM_ElementNodeListingToTheLimit(benchmark::State& state)
{
    World& world = TheWorld();
    Measure(state, "element-node listing to the limit", 2, 1, 6, size_t(world.elementCount) * 32, 100000000,
            world.elementCount, ElementNodeRow, 0);
}

void BM_NodeListingInTheWindow(benchmark::State& state)
{
    World& world = TheWorld();
    if (!world.ok)
    {
        state.SkipWithError("grid world not built");
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_result_listing";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    world.Show(3, 7, 40);
    double compose = 0, show = 0;
    long addedKb = 0;
    size_t textBytes = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        PZString text;
        BuildResultListing(PZAPIGetViewManager()->GetActiveView(), world.manager, ResultListingOptions(), &text);
        compose = Seconds(start);
        textBytes = size_t(text.GetLength());
        ResetPeak();
        const long baseKb = StatusKilobytes("VmRSS:");
        const auto shown = std::chrono::steady_clock::now();
        PZListingTextView view;
        view.resize(800, 600);
        view.SetText(QByteArray(~text, text.GetLength()));
        const QImage page = view.grab().toImage();
        show = Seconds(shown);
        benchmark::DoNotOptimize(page.constBits());
        addedKb = StatusKilobytes("VmHWM:") - baseKb;
    }
    state.counters["ratio"] = show / compose;
    state.counters["compose_s"] = compose;
    state.counters["show_s"] = show;
    state.counters["added_over_text"] = double(addedKb) * 1024.0 / double(textBytes);
    if (textBytes == 0)
    {
        state.SkipWithError("the listing's text is empty");
        return;
    }
    GoalAtMost("listing window: text set and first page painted over the composition", show / compose, 3);
    GoalAtMost("listing window: memory added over the text", double(addedKb) * 1024.0 / double(textBytes), 3);
}

void BM_ModelListingNodes(benchmark::State& state)
{
    World& world = TheWorld();
    PZDataFEMModel* fem = world.ok ? world.manager->GetResultFEMModel(2) : nullptr;
    PZDataFEMPart* part = fem ? fem->GetGeometry()->GetPart(0) : nullptr;
    if (!part)
    {
        state.SkipWithError("grid world not built");
        return;
    }
    std::vector<int> elements(size_t(world.elementCount));
    std::iota(elements.begin(), elements.end(), 0);
    const PZIntArray& connects = part->GetElements()->GetConnects();
    double table = 0, plain = 0;
    long addedKb = 0;
    long long rows = 0;
    size_t unique = 0;
    for (auto _ : state)
    {
        ResetPeak();
        const long baseKb = StatusKilobytes("VmRSS:");
        auto start = std::chrono::steady_clock::now();
        {
            PZModelListingTable listing;
            listing.Reset(PZModelListingTable::Kind::Nodes);
            listing.AddPart(part, QStringLiteral("GRID"), elements);
            table = Seconds(start);
            rows = listing.rowCount();
            // What the table holds once its sorting is done.
            malloc_trim(0);
            addedKb = StatusKilobytes("VmRSS:") - baseKb;
        }
        start = std::chrono::steady_clock::now();
        std::vector<int> numbers(connects.GetData(), connects.GetData() + connects.GetCount());
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        plain = Seconds(start);
        unique = numbers.size();
    }
    state.counters["ratio"] = table / plain;
    state.counters["rows"] = double(rows);
    state.counters["unique_numbers"] = double(unique);
    state.counters["held_bytes_per_row"] = double(addedKb) * 1024.0 / double(rows > 0 ? rows : 1);
    GoalAtMost("model listing of nodes over sort and unique", table / plain, 2);
    GoalAtMost("model listing of nodes: bytes held per row over the 4-byte number",
               double(addedKb) * 1024.0 / double(rows > 0 ? rows : 1) / 4.0, 4);
}

}  // namespace

BENCHMARK(BM_NodeListing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ElementAverageListing)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ElementNodeListingToTheLimit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NodeListingInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ModelListingNodes)->Unit(benchmark::kMillisecond)->Iterations(3);
