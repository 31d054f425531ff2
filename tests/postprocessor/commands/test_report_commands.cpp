// The report commands on a one-part model with a recording stand-in for the report builder's
// link: what each line parses into, what reaches the link, the journal lines (replayed), the
// macro table, the listing table, and the view settings put back after each capture.
#include "postprocessor/commands/ReportCaptures.h"
#include "postprocessor/commands/ReportCommands.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/ReporterMessages.h"
#include "postprocessor/commands/ReporterTables.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/commands/ResultNames.h"
#include "API/view/PZOAnimation.h"
#include "API/data/PZODataSets.h"
#include "API/display/PZOPartResults.h"
#include "API/data/PZODataResults.h"
#include "API/drawing/PZOPlot.h"
#include "API/interfaces/PZOPZFxExport.h"
#include "API/pzfx/PZOZipArchive.h"
#include "API/image/PZOImage.h"
#include "API/render/PZOViewBackground.h"
#include "API/render/PZOViewSettings.h"

#include "tests/postprocessor/commands/export_scene.h"

#include <map>

namespace {

int32_t Word(const std::vector<uint8_t>& bytes, size_t at)
{
    return int32_t(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                   uint32_t(bytes[at + 3]) << 24);
}

// Reads a wire string at the position (moving past it) as narrow text.
std::string WireString(const std::vector<uint8_t>& bytes, size_t& at)
{
    const int32_t units = Word(bytes, at);
    at += 4;
    std::string text;
    for (int32_t i = 0; i < units; ++i, at += 2)
        text += char(bytes[at]);
    return text;
}

class RecordingReporter : public PZReporterClientInterfaceBase
{
public:
    bool Connect() override { return connects; }
    bool IsConnected() override { return connects; }
    bool Send(const std::vector<int32_t>& header, const std::vector<uint8_t>& payload, bool) override
    {
        headers.push_back(header);
        payloads.push_back(payload);
        return acknowledges;
    }
    bool connects = true;
    bool acknowledges = true;
    std::vector<std::vector<int32_t>> headers;
    std::vector<std::vector<uint8_t>> payloads;
};

class ReportCommandLines : public ExportScene
{
protected:
    void SetUp() override
    {
        ExportScene::SetUp();
        link.reporter = &reporter;
    }
    std::vector<std::string> Parse(const std::string& line)
    {
        ParsedCommandLine parsed;
        ParseCommandLine(session, PZString(line.c_str()), parsed);
        if (parsed.kind != ParsedCommandLine::Kind::Call)
            return {"failed"};
        return parsed.call.args;
    }
    // The texts block and the macro names of the last message.
    std::vector<std::string> LastTexts(std::vector<std::string>* macroNames = nullptr,
                                       std::vector<std::string>* macroValues = nullptr) const
    {
        const std::vector<uint8_t>& p = reporter.payloads.back();
        size_t at = 0;
        std::vector<std::string> texts;
        for (int i = 0; i < 3; ++i)
            texts.push_back(WireString(p, at));
        at += 4;
        const int32_t count = Word(p, at);
        at += 4;
        for (int32_t i = 0; i < count; ++i)
        {
            const std::string name = WireString(p, at);
            const std::string value = WireString(p, at);
            if (macroNames)
                macroNames->push_back(name);
            if (macroValues)
                macroValues->push_back(value);
        }
        return texts;
    }
    RecordingReporter reporter;
};

TEST_F(ReportCommandLines, ParsingOfTheQuotedTextsAndOptions)
{
    struct Row
    {
        const char* line;
        std::vector<std::string> args;
    };
    const std::vector<Row> rows = {
        {"rep addimage title \"d\"", {"failed"}},
        {"rep addimage \"t\" d", {"failed"}},
        {"rep addimage \"t\", \"d\"", {"t", "d", "640", "400", "false", "false", "false"}},
        {"rep addimage \"t\", \"a b\", capturesize 800 600 navigationcube, infobox",
         {"t", "a b", "800", "600", "true", "false", "true"}},
        // Without the comma the first option word is the one skipped.
        {"rep addimage \"t\", \"d\" capturesize 800 600 colorlegend", {"t", "d", "640", "400", "false", "true", "false"}},
        {"rep addimage \"t\", \"d\", capturesize 800", {"failed"}},
        {"rep addimage \"t\", \"d\", background 255, 0 0", {"failed"}},
        {"rep addimage \"t\", \"d\", mesh 1 2 256", {"failed"}},
        {"rep add3d \"t\", \"d\", capturesize 800 600 colorlegend", {"t", "d", "false", "true", "false"}},
        {"rep addgraph \"t\", \"d\"", {"failed"}},
        {"rep addgraph \"t\", \"d\", capturesize 300 200", {"failed"}},
        {"rep addgraph \"t\", \"d\", background 1 2 3 capturesize 300 200", {"failed"}},
        {"rep addgraph \"t\", \"d\", capturesize 300 200 background 1 2 3", {"t", "d", "300", "200", "1 2 3"}},
        {"rep addtable \"t\", \"d\" anything", {"t", "d"}},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(Parse(row.line), row.args) << row.line;
    }
}

TEST_F(ReportCommandLines, ImageSituationIsSentAndItsJournalLineReplays)
{
    view->GetViewSettings().GetDrawSettings().SetTextColor(7, 8, 9);
    const Outcome outcome = Run("rep addimage \"Title\", \"a<b\nc\", capturesize 64 48 navigationcube");
    EXPECT_EQ(outcome.result, 0) << outcome.message;
    EXPECT_EQ(outcome.message, "Captured and sent image situation to reporter");
    ASSERT_EQ(reporter.headers.size(), 1u);
    EXPECT_EQ(reporter.headers[0][3], kReporterImageSituation);
    std::vector<std::string> names;
    EXPECT_EQ(LastTexts(&names), (std::vector<std::string>{"Title", "Title", "a&lt;b<br>c"}));
    EXPECT_FALSE(names.empty());
    // The line break of the description stays on the one journal line as "\n".
    const std::string expected = "rep addimage \"Title\", \"a<b\\nc\", capturesize 64 48 background";
    EXPECT_EQ(outcome.journal.rfind(expected, 0), 0u) << outcome.journal;
    EXPECT_NE(outcome.journal.find(" text 7 8 9 navigationcube"), std::string::npos) << outcome.journal;
    // Read back, the journal line keeps its capture size.
    const std::vector<std::string> replay = Parse(outcome.journal);
    ASSERT_EQ(replay.size(), 7u);
    EXPECT_EQ(replay[1], "a<b\nc");
    EXPECT_EQ(replay[2], "64");
    EXPECT_EQ(replay[4], "true");
}

// A capture whose title or description was left empty is journalled with "" in its place; the
// journal line runs again to the same texts sent and the same journal line.
TEST_F(ReportCommandLines, EmptyTitlesAndDescriptionsReplay)
{
    for (const char* line : {"rep addimage \"\", \"\", capturesize 64 48", "rep add3d \"Beams, all\", \"\"",
                             "rep addtable \"\", \"of the beams\"", "rep addtable \"Table \\q1\\q\", \"\""})
    {
        const Outcome first = Run(line);
        ASSERT_EQ(first.result, 0) << line << ": " << first.message;
        const std::vector<std::string> sent = LastTexts();
        const Outcome again = Run(first.journal);
        EXPECT_EQ(again.result, 0) << first.journal << ": " << again.message;
        EXPECT_EQ(again.journal, first.journal);
        EXPECT_EQ(LastTexts(), sent) << first.journal;
    }
    // A double quote in a title reaches the builder as typed.
    EXPECT_EQ(LastTexts()[0], "Table \"1\"");
}

// A capture the report builder did not take (no builder to connect to, or no acknowledgement)
// fails and is no journal line: replayed, it would fail again and stop the replay there.
TEST_F(ReportCommandLines, FailedCapturesAreNotJournalled)
{
    reporter.connects = false;
    for (const char* line : {"rep addimage \"t\", \"d\"", "rep add3d \"t\", \"d\"", "rep addtable \"t\", \"d\""})
    {
        const Outcome outcome = Run(line);
        EXPECT_EQ(outcome.result, 1) << line;
        EXPECT_NE(outcome.message.find("to reporter failed."), std::string::npos) << outcome.message;
        EXPECT_EQ(outcome.journal, "") << line;
    }
    EXPECT_TRUE(reporter.headers.empty());
    reporter.connects = true;
    reporter.acknowledges = false;
    for (const char* line : {"rep addimage \"t\", \"d\"", "rep add3d \"t\", \"d\"", "rep addtable \"t\", \"d\""})
    {
        const Outcome outcome = Run(line);
        EXPECT_EQ(outcome.result, 1) << line;
        EXPECT_EQ(outcome.journal, "") << line;
    }
    EXPECT_EQ(reporter.headers.size(), 3u);
    // Without a link at all the command does not run.
    link.reporter = nullptr;
    const Outcome none = Run("rep add3d \"t\", \"d\"");
    EXPECT_EQ(none.result, 1);
    EXPECT_EQ(none.journal, "");
}

TEST_F(ReportCommandLines, ThreeDModelCarriesAnArchiveWithTheCase)
{
    const Outcome outcome = Run("rep add3d \"Beams\", \"x<y\"");
    EXPECT_EQ(outcome.result, 0) << outcome.message;
    ASSERT_EQ(reporter.headers.size(), 1u);
    EXPECT_EQ(reporter.headers[0][3], kReporter3DModelSituation);
    EXPECT_EQ(LastTexts(), (std::vector<std::string>{"Beams", "Beams", "x<y"}));
    // The archive follows the macro block; read it back.
    const std::vector<uint8_t>& p = reporter.payloads[0];
    size_t at = 0;
    for (int i = 0; i < 3; ++i)
        WireString(p, at);
    at += 4 + size_t(Word(p, at));
    const int32_t size = Word(p, at);
    ASSERT_EQ(size_t(size), p.size() - at - 4);
    PZUbyteArray bytes;
    ASSERT_TRUE(bytes.Resize(size, -1, true));
    std::copy(p.begin() + long(at) + 4, p.end(), bytes.GetData());
    auto* memory = new PZZipMemFile;
    memory->AddRef();
    ASSERT_TRUE(memory->SetData(bytes));
    {
        PZFxAccess archive;
        ASSERT_TRUE(archive.Open(memory, 1));
        PZFxCaseEntry entry;
        ASSERT_TRUE(archive.GetCase(0, &entry));
        EXPECT_STREQ(~entry.Name, "Beams");
        PZString description;
        ASSERT_TRUE(archive.ReadDataString(PZString("Case001\\Description.html"), &description));
        EXPECT_STREQ(~description, "x&lt;y");
    }
    memory->Release();
}

TEST_F(ReportCommandLines, GraphCaptureRestoresTheGraphSettings)
{
    EXPECT_EQ(Run("rep addgraph \"t\", \"d\", capturesize 40 30 background 1 2 3").message,
              "rep addgraph: Not able to capture graph situation, no plots available.");
    view->AddPlot(new PZPlot);
    record->graph.show = false;
    record->graph.upperRight = true;
    record->graph.background = PZColorByte(9, 9, 9);
    const Outcome outcome = Run("rep addgraph \"t\", \"d\", capturesize 40 30 background 1 2 3");
    EXPECT_EQ(outcome.result, 0) << outcome.message;
    EXPECT_EQ(outcome.journal, "rep addgraph \"t\", \"d\", capturesize 40 30 background 1 2 3");
    EXPECT_FALSE(record->graph.show);
    EXPECT_TRUE(record->graph.upperRight);
    EXPECT_EQ(record->graph.background, PZColorByte(9, 9, 9));
    ASSERT_EQ(reporter.headers.size(), 1u);
    const std::vector<uint8_t>& p = reporter.payloads[0];
    size_t at = 0;
    for (int i = 0; i < 3; ++i)
        WireString(p, at);
    at += 4 + size_t(Word(p, at));
    EXPECT_EQ(Word(p, at), 40);
    EXPECT_EQ(Word(p, at + 4), 30);
    EXPECT_EQ(Word(p, at + 8), 40 * 30 * 3);
}

TEST_F(ReportCommandLines, MacroTableWithAndWithoutASelectedResult)
{
    record->resultKey = -1;
    record->deformationScale = 2.5f;
    PZReporterMacroTable plain;
    ASSERT_TRUE(FillReportMacroTable(manager.get(), plain));
    std::vector<std::string> names;
    for (int i = 0; i < plain.GetCount(); ++i)
        names.emplace_back(~plain.GetNames()[i]);
    EXPECT_EQ(names, (std::vector<std::string>{"DATABASE_NAME", "DATABASE_CREATION_DATE", "DEFORMATION_STATE",
                                               "DEFORMATION_SCALE_FACTOR", "INFO_BOX_CONTENT"}));
    EXPECT_STREQ(~plain.GetValues()[0], "R1");
    EXPECT_STREQ(~plain.GetValues()[3], "2.5");

    const int attribute = FindAttributeIndex(manager.get(), "DISPLACEMENT");
    record->resultKey =
        PackResultKey(0, FindPositionIndex("nodes"), attribute, FindComponentIndex(manager.get(), "X", attribute));
    PZReporterMacroTable selected;
    ASSERT_TRUE(FillReportMacroTable(manager.get(), selected));
    names.clear();
    for (int i = 0; i < selected.GetCount(); ++i)
        names.emplace_back(~selected.GetNames()[i]);
    for (const char* name : {"RESULT_POSITION", "RESULT_ATTRIBUTE", "RESULT_COMPONENT"})
    {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    EXPECT_EQ(std::find(names.begin(), names.end(), "SCALAR_RESULT_MIN"), names.end());

    // Shells: the surface for a stress or strain attribute, the layer for layered shells.
    PZYarroElementContent content;
    content.shells = true;
    content.layeredShells = true;
    manager->GetModel(1)->SetElementContent(content);
    record->evaluation.shellSurface = 1;
    record->evaluation.shellLayer = 3;
    record->resultKey = PackResultKey(0, FindPositionIndex("nodes"), 0, GetFirstComponentOfAttribute(0));
    PZReporterMacroTable shells;
    ASSERT_TRUE(FillReportMacroTable(manager.get(), shells));
    std::map<std::string, std::string> values;
    for (int i = 0; i < shells.GetCount(); ++i)
        values[~shells.GetNames()[i]] = ~shells.GetValues()[i];
    EXPECT_EQ(values["SURFACE"], "LOWER");
    EXPECT_EQ(values["LAYER"], "3");

    // A fringe result loaded for the frame set: its range over the frames, in the digits shown.
    const PZIntPair fringe(3, 0);
    auto* data = new PZDataPartScalarResult;
    data->SetMapping(MAP_NODE);
    for (const float value : {1.0f / 3.0f, 2.0f, 12345.678f})
        data->AddResult(value);
    data->ComputeRanges();
    auto* result = new PZPartScalarResult;
    result->SetResultID(fringe.first, fringe.second);
    result->SetDataResult(data);
    PZPart* shownPart = frameSet->GetFrame(0)->GetPart(0);
    shownPart->SetScalarResult(result);
    frameSet->GetFrameGenerator()->SetFringeResultID(fringe);
    manager->GetDisplayState().significantDigits = 3;
    PZReporterMacroTable ranged;
    ASSERT_TRUE(FillReportMacroTable(manager.get(), ranged));
    std::map<std::string, std::string> range;
    for (int i = 0; i < ranged.GetCount(); ++i)
        range[~ranged.GetNames()[i]] = ~ranged.GetValues()[i];
    EXPECT_EQ(range["SCALAR_RESULT_MIN"], "0.333");
    EXPECT_EQ(range["SCALAR_RESULT_MAX"], "1.23e+04");

    // The active set, only while the frame set shows that set alone (set mode 1).
    auto* set = new PZDataSet;
    set->SetID(3);
    ASSERT_GE(frameSet->GetDatabase()->GetSetManager()->AddSet(set), 0);
    record->setIndex = 3;
    for (const int mode : {0, 1})
    {
        frameSet->GetFrameGenerator()->SetSetMode(mode);
        PZReporterMacroTable withSet;
        ASSERT_TRUE(FillReportMacroTable(manager.get(), withSet));
        EXPECT_EQ(mode == 1, withSet.GetCount() > 1 && std::string(~withSet.GetNames()[1]) == "SET_NAME") << mode;
    }

    // A missing source leaves the table empty.
    record->modelId = 99;
    PZReporterMacroTable none;
    EXPECT_FALSE(FillReportMacroTable(manager.get(), none));
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(ReportCommandLines, ListingBecomesATable)
{
    PZStringArray titles;
    titles.AddGrow("Node");
    PZReporterTable table;
    ASSERT_TRUE(FillReportTableFromListingText(PZString("1 2.5\n\n3  4 5\n"), titles, table));
    ASSERT_EQ(table.GetNumRows(), 3);
    const std::vector<std::vector<std::string>> expected = {{"Node", "Value 1", "Value 2"}, {"1", "2.5", " "},
                                                            {"3", "4", "5"}};
    for (int r = 0; r < 3; ++r)
    {
        std::vector<std::string> row;
        for (int c = 0; c < table.GetRow(r)->GetCount(); ++c)
            row.emplace_back(~(*table.GetRow(r))[c]);
        EXPECT_EQ(row, expected[size_t(r)]);
    }
    link.mainWindow = false;
    PZReporterTable none;
    EXPECT_FALSE(FillReportTableFromListing(manager.get(), none));
}

TEST(ReportHtml, EscapesAmpersandFirst)
{
    EXPECT_STREQ(~EscapeHtml(PZString("a&b<c>\"d\"\ne")), "a&amp;b&lt;c&gt;&quot;d&quot;<br>e");
    EXPECT_STREQ(~EscapeHtml(PZString("&lt;")), "&amp;lt;");
    EXPECT_STREQ(~EscapeHtml(PZString("")), "");
}

// --- captures ---

TEST_F(ReportCommandLines, CaptureOverridesAreUndoneEvenWhenTheCaptureFails)
{
    PZViewSettings& settings = view->GetViewSettings();
    settings.GetBackground().SetType(PZBackground::CORNERS, false);
    settings.GetBackground().SetTopLeftColor(PZColorByte(1, 2, 3));
    settings.GetBackground().SetBottomRightColor(PZColorByte(4, 5, 6));
    settings.SetShowLegend(true);
    settings.GetInfoBox().SetShow(false);
    settings.GetDrawSettings().SetMeshColor(11, 12, 13);
    ReportCaptureOverrides overrides;
    overrides.colorLegend = false;
    overrides.infoBox = true;
    overrides.background = PZColorByte(200, 200, 200);
    overrides.mesh = PZColorByte(0, 0, 0);
    auto unchanged = [&] {
        EXPECT_EQ(settings.GetBackground().GetType(), PZBackground::CORNERS);
        EXPECT_EQ(settings.GetBackground().GetTopLeftColor(), PZColorByte(1, 2, 3));
        EXPECT_EQ(settings.GetBackground().GetBottomRightColor(), PZColorByte(4, 5, 6));
        EXPECT_TRUE(settings.GetShowLegend());
        EXPECT_FALSE(settings.GetInfoBox().GetShow());
        EXPECT_EQ(settings.GetDrawSettings().GetMeshColor(), (PZRGBBytes{11, 12, 13}));
    };
    PZRGBImage image;
    EXPECT_TRUE(RenderViewToImageWithOverrides(view, 32, 24, overrides, &image));
    EXPECT_EQ(image.GetSize(), PZIntPair(32, 24));
    unchanged();
    EXPECT_FALSE(RenderViewToImageWithOverrides(view, -5, 0, overrides, &image));
    unchanged();
    EXPECT_FALSE(RenderViewToImageWithOverrides(view, 32, 24, overrides, nullptr));

    // A failed export (no database) still restarts the animation.
    frameSet->GetFrameGenerator()->SetDatabaseID(0);
    view->GetAnimationControl()->SetAnimationRunning(true);
    const bool running = view->GetAnimationControl()->IsAnimationRunning();
    PZFxExport exporter;
    auto* memory = new PZZipMemFile;
    memory->AddRef();
    EXPECT_FALSE(ExportViewModelWithOverrides(view, &exporter, overrides, memory));
    memory->Release();
    EXPECT_EQ(view->GetAnimationControl()->IsAnimationRunning(), running);
    unchanged();
}

}  // namespace
