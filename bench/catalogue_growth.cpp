// Growth of two catalogues built from files, each at a small and a four times larger size in
// the same run; linear work takes four times as long, a quadratic one sixteen:
// - a PZFx property document of 16,000 and 64,000 groups read back into a property group
//   (PZPZFxProperties::ParseXml; the document is built once, outside the timing);
// - the PZF results access opened on a file of 8,000 and 32,000 parts, each with its own node
//   scalar result block (HYPZFAccess::Open: parse, then the catalogue of parts and results).
// The growth is the larger case's time per iteration over the smaller one's; it must stay at
// most 6: a goal line per catalogue.
// Run as build/bench/bench_catalogue_growth.
#include "postprocessor/access/HYPZFAccess.h"
#include "API/core/PZOStringArray.h"
#include "API/files/PZOPZFxProperties.h"
#include "API/pzf/PZOPZFElementBlock.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFResultBlock.h"
#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "API/pzf/PZOPZFTrovikGeometryBlock.h"
#include "bench/goal_line.h"
#include "bench/temp_folder.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace
{

// --- property documents ---

std::unique_ptr<PZXmlDocument> MakeDocument(int groups)
{
    PZPropertyGroupAPI collection;
    for (int g = 0; g < groups; ++g)
        if (!collection.AddCreateGroup(g + 1, PZ_CT_VIEW_SETTINGS))
            return nullptr;
    auto document = std::make_unique<PZXmlDocument>();
    PZPZFxProperties writer;
    if (!writer.CreateXml(*document, collection))
        return nullptr;
    return document;
}

void BM_PropertyDocumentGroups(benchmark::State& state)
{
    const int groups = int(state.range(0));
    const std::unique_ptr<PZXmlDocument> document = MakeDocument(groups);
    if (!document)
    {
        state.SkipWithError("the document could not be built");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        PZPropertyGroupAPI target;
        PZPZFxProperties reader;
        if (!reader.ParseXml(*document, &target) || target.GetNumGroups() != groups)
        {
            state.SkipWithError("the document was not read back");
            return;
        }
    }
    GoalGrowthAtMost("property document read, groups", groups, SecondsPerIteration(start, state.iterations()), 16000,
                     64000, 6);
}
BENCHMARK(BM_PropertyDocumentGroups)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// --- PZF parts with result blocks ---

BenchFolder& Folder()
{
    static BenchFolder folder("trovik_catalogue");
    return folder;
}

// Part p (from 0): node block p+1 with the 8 corners of one hexahedron, element block p+1, and
// node scalar result block p+1; one geometry step lists the element blocks, one scalar step the
// result blocks.
bool WriteParts(const std::string& path, int parts)
{
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(path.c_str());
    if (!writer.CreateOutputFile(true, false))
        return false;
    auto* geometryStep = new PZFGeometryStep;
    geometryStep->stepNumber = 1;
    geometryStep->stateID = 1;
    geometryStep->geometryID = 1;
    auto* resultStep = new PZFResultStep;
    resultStep->stepNumber = 1;
    resultStep->stateID = 1;
    resultStep->time = 1.0f;
    resultStep->name = "Time 1";
    PZFTrovikGeometryBlock geometry(&writer, 1);
    geometry.SetName("parts");
    PZFTrovikScalarBlock scalar(&writer, 1);
    scalar.SetName("stress");
    scalar.SetResultID(1);
    bool ok = geometry.AddStep(geometryStep);
    if (!ok)
        delete geometryStep;
    if (!scalar.AddStep(resultStep))
    {
        delete resultStep;
        ok = false;
    }
    for (int p = 0; ok && p < parts; ++p)
    {
        const int id = p + 1;
        PZFNodeBlock nodes(&writer, id);
        ok = nodes.Allocate(8, false);
        for (int c = 0; ok && c < 8; ++c)
            nodes.AddNode(float(p + (c & 1)), float(c >> 1 & 1), float(c >> 2 & 1), -1);
        ok = ok && nodes.WriteBlock();
        PZFElementBlock elements(&writer, id);
        elements.SetNodeBlockID(id);
        elements.SetPartID(id);
        const int hexahedron[8] = {0, 1, 3, 2, 4, 5, 7, 6};
        constexpr PZElementType kHexahedron = 9;
        ok = ok && elements.AddElements(kHexahedron, hexahedron, 1, nullptr, -1, -1) && elements.WriteBlock();
        PZFResultBlock values(&writer, id);
        values.SetMapping(PZF_PER_NODE);
        values.SetMapToBlockID(id);
        ok = ok && values.Get1DResults().Alloc(8, -1, true);
        for (int c = 0; ok && c < 8; ++c)
            values.Get1DResults()[c] = float(p + c);
        ok = ok && values.WriteBlock();
        ok = ok && geometryStep->elementBlockIDs.AddGrow(id) && resultStep->resultBlockIDs.AddGrow(id);
    }
    ok = ok && geometry.WriteBlock() && scalar.WriteBlock();
    return writer.CloseOutputFile() && ok;
}

void BM_PZFAccessParts(benchmark::State& state)
{
    const int parts = int(state.range(0));
    const std::string path = Folder().File("parts_" + std::to_string(parts) + ".pzf");
    if (!WriteParts(path, parts))
    {
        state.SkipWithError("the parts file could not be written");
        return;
    }
    PZStringArray files;
    files.AddGrow(path.c_str());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        HYPZFAccess access;
        if (!access.Open(files) || access.GetNumParts() != parts)
        {
            state.SkipWithError("the access did not open the parts file");
            return;
        }
    }
    GoalGrowthAtMost("PZF results access open, parts", parts, SecondsPerIteration(start, state.iterations()), 8000,
                     32000, 6);
}
BENCHMARK(BM_PZFAccessParts)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
