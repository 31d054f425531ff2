// "plot", "plotall" and "print" on the headless link with four off-screen views of 64 x 48
// pixels (panes: view 1 top left, 3 top right, 2 bottom left, 4 bottom right): the files written
// and their sizes, the journal lines and messages, and the display settings that the drawing
// modes change and give back. Also the image-type table.
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrameSet.h"
#include "API/render/PZOBitmapFont.h"
#include "API/render/PZODrawContext.h"
#include "API/image/PZOImage.h"
#include "postprocessor/shell/ImageTypeTable.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "API/view/PZOView.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

TEST(ImageTypes, FindImageType)
{
    const struct
    {
        const char* code;
        int index;
    } cases[] = {{"gif", 0}, {"TIF", 2}, {" eps ", 3}, {"GI", 0},   {"IF", 0},  {"G", 0},
                 {"T", 2},   {"P", 1},   {"ppm", 4},   {"XYZ", -1}, {"JPG", -1}, {"", -1}, {"  ", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(FindImageType(c.code), c.index) << '"' << c.code << '"';
    EXPECT_EQ(ImageTypeTable::GetCount(), 6);
    EXPECT_STREQ(ImageTypeTable::GetRow(2)->extension, ".TIF");
    EXPECT_EQ(ImageTypeTable::GetRow(5)->writerType, int(PZ_IMAGE_FILE_SGI));
    EXPECT_EQ(ImageTypeTable::GetRow(6), nullptr);
}

TEST(ImageTypes, FileNameAdvance)
{
    const struct
    {
        const char* path;
        const char* next;
    } cases[] = {
        {"Yarro001", "Yarro002"},
        {"/out/Yarro009.gif", "/out/Yarro010.gif"},
        {"a099", "a100"},
        {"a999", "a1000"},
        {"9", "10"},
        {"007", "008"},
        {"shot", "shot001"},
        {"/out.d/shot.tif", "/out.d/shot001.tif"},
        {"/out/v2/pic.1.bmp", "/out/v2/pic.2.bmp"},
        {"/out/.gif", "/out/.gif"},
        {"/out/", "/out/"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(~AdvanceImageFileName(PZString(c.path)), c.next) << c.path;
}

namespace {

class ImageLink : public YarroHeadlessLink
{
public:
    PZView* GetPaneView(int pane) override
    {
        const int ids[4] = {1, 3, 2, 4};
        PZViewManager* views = PZAPIGetViewManager();
        return panes && views && pane >= 0 && pane < 4 ? views->GetViewByID(ids[pane]) : nullptr;
    }
    bool PrintViewport(int position) override
    {
        Record("PrintViewport " + std::to_string(position));
        return printer;
    }
    bool panes = true;
    bool printer = true;
};

class ImageOutput : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        views = instance->GetDisplayManager()->GetViewManager();
        ASSERT_TRUE(link.CreateViews());
        views->SetActiveViewByID(1, false);
        // Black and white switches the colours of an open database's view.
        ASSERT_GE(instance->GetDataManager()->AddDatabase(new PZDatabase), 0);
        auto* frameSet = new PZFrameSet;
        frameSet->SetID(1);
        frameSet->SetNumFrames(1);
        ASSERT_GE(views->GetViewByID(1)->AddFrameSet(frameSet), 0);
        manager = std::make_unique<PZYarroDatabaseManager>();
        state = &manager->GetDisplayState();
        record = state->GetRecord(1);
        session.Bind();
        link.session = &session;
        link.manager = manager.get();
        session.SetDatabaseManager(manager.get());
        link.messageWindow = true;
        folder = env.Root();
        journal = folder + "/run.jnl";
        ASSERT_TRUE(session.StartJournal(journal.c_str()));
    }
    void TearDown() override { session.StopJournal(); }

    struct Outcome
    {
        int result;
        std::string journal, message;
    };
    // The line with "@" standing for the test folder: its result, journal line and last message.
    Outcome Run(std::string line)
    {
        for (size_t at = line.find('@'); at != std::string::npos; at = line.find('@'))
            line.replace(at, 1, folder);
        const std::string before = ReadFile(journal);
        link.infos.clear();
        link.errors.clear();
        Outcome outcome;
        outcome.result = session.ExecuteCommandLine(line.c_str());
        outcome.journal = ReadFile(journal).substr(before.size());
        if (!outcome.journal.empty() && outcome.journal.back() == '\n')
            outcome.journal.pop_back();
        if (!link.errors.empty())
            outcome.message = link.errors.back().substr(0, link.errors.back().find('\n'));
        else if (!link.infos.empty())
            outcome.message = link.infos.back();
        return outcome;
    }
    std::string Path(const std::string& name) const { return folder + "/" + name; }
    std::string Size(const std::string& name)
    {
        PZRGBImage image;
        if (!image.Load(Path(name).c_str(), PZ_IMAGE_FILE_BMP))
            return "unreadable";
        return std::to_string(image.GetSize().first) + "x" + std::to_string(image.GetSize().second);
    }
    std::string Settings() const
    {
        const PZYarroLabelSettings& l = record->labels;
        return std::to_string(l.backgroundTop.red) + " " + std::to_string(l.backgroundBottom.green) + " " +
               (l.gradientBackground ? "G" : "-") + " " + std::to_string(record->graph.background.blue) +
               (record->GetBlackText() ? " B" : " -");
    }

    // The library outlives everything below it: the link's views go first.
    struct LibraryExit
    {
        ~LibraryExit() { PZAPIExitTrovikAPI(); }
    } libraryExit;
    TempEnvironment env;
    std::string folder, journal;
    PZTrovikAPIInstance* instance = nullptr;
    PZViewManager* views = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZYarroDisplayState* state = nullptr;
    PZYarroViewAttributes* record = nullptr;
    ImageLink link;
    CommandSession session;
};

}  // namespace

TEST_F(ImageOutput, PlotLines)
{
    const struct
    {
        const char* line;
        int result;
        const char* journal;   // "@" the folder
        const char* message;
        const char* file;      // BMP written, or null
        const char* size;
    } rows[] = {
        {"plot GIF @/out", 0, "plot GIF \"@/out.GIF\"", "View saved (64x48) to image file @/out.GIF", nullptr, nullptr},
        {"plot gi @/wide.gif 800", 0, "plot gi \"@/wide.gif\" 800 48 normal \"\" 0 \"\" 0",
         "View saved (800x48) to image file @/wide.gif", nullptr, nullptr},
        // "white" stands where the width goes: no size, and the mode position is empty.
        {"plot BMP @/a.bmp white", 0, "plot BMP \"@/a.bmp\"", nullptr, "a.bmp", "64x48"},
        {"plot BMP @/b.bmp -1 -1 WHITE", 0, "plot BMP \"@/b.bmp\"", nullptr, "b.bmp", "64x48"},
        {"plot bm @/c x 30 bw \"Top line\" 1 foot 2", 0, "plot bm \"@/c.BMP\" 64 30 bw \"Top line\" 1 \"foot\" 2",
         "View saved (64x30) to image file @/c.BMP", "c.BMP", "64x30"},
        {"plot XYZ @/d.bmp", 1, "",
         "plot: Wrong or missing file type code. The codes are GIF, BMP, TIFF, EPS, PPM, RGB.", nullptr, nullptr},
        {"plot \"\" @/d.bmp", 1, "",
         "plot: Wrong or missing file type code. The codes are GIF, BMP, TIFF, EPS, PPM, RGB.", nullptr, nullptr},
        {"plot BMP @/missing/d.bmp", 1, "",
         "plot: Error writing image to file: @/missing/d.bmp: No such file or directory", nullptr, nullptr},
    };
    auto expand = [&](std::string text) {
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@'))
            text.replace(at, 1, folder);
        return text;
    };
    for (const auto& row : rows)
    {
        const Outcome outcome = Run(row.line);
        EXPECT_EQ(outcome.result, row.result) << row.line;
        EXPECT_EQ(outcome.journal, expand(row.journal)) << row.line;
        if (row.message)
        {
            EXPECT_EQ(outcome.message, expand(row.message)) << row.line;
        }
        if (row.file)
        {
            EXPECT_EQ(Size(row.file), row.size) << row.line;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(Path("out.GIF")));
    EXPECT_EQ(ImageTypeTable::GetLastUsed(), 1);
}

TEST_F(ImageOutput, ModesGiveTheSettingsBack)
{
    record->labels.backgroundTop = PZColorByte(10, 20, 30);
    record->labels.backgroundBottom = PZColorByte(1, 2, 3);
    record->labels.gradientBackground = true;
    record->graph.background = PZColorByte(5, 6, 7);
    const std::string before = Settings();
    ASSERT_EQ(before, "10 2 G 7 -");

    // White: the picture's top row is white while the mode holds.
    ASSERT_EQ(Run("plot BMP @/white.bmp 16 16 white").result, 0);
    EXPECT_NE(std::find(link.infos.begin(), link.infos.end(), "Background top color set to (255 255 255)."),
              link.infos.end());
    PZRGBImage image;
    ASSERT_TRUE(image.Load(Path("white.bmp").c_str(), PZ_IMAGE_FILE_BMP));
    EXPECT_EQ(image.GetPixel(8, 15).red, 255);
    EXPECT_EQ(Settings(), before);

    // Given back also when the drawing or the printer fails.
    for (const char* line : {"plot BMP @/missing/w.bmp 16 16 white", "plot BMP @/missing/w.bmp 16 16 bw"})
    {
        EXPECT_EQ(Run(line).result, 1) << line;
        EXPECT_EQ(Settings(), before) << line;
    }
    link.printer = false;
    const Outcome failed = Run("print white");
    EXPECT_EQ(failed.result, 1);
    EXPECT_EQ(failed.message, "print: Error printing current view.");
    EXPECT_EQ(Settings(), before);

    // The fonts scaled for a sized image come back to the viewport's own heights.
    record->labels.fontSize = 20;
    ASSERT_EQ(Run("plot BMP @/fonts.bmp 640 480").result, 0);
    PZDrawContext* context = views->GetViewByID(1)->GetDrawContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetFont(0)->GetSize(), 16);
    EXPECT_EQ(context->GetFont(2)->GetSize(), 20);
    EXPECT_EQ(context->GetFont(6)->GetSize(), 24);

    // Black text already on stays on.
    ASSERT_TRUE(record->SetBlackAndWhite(true, views->GetViewByID(1)));
    ASSERT_EQ(Run("plot BMP @/bw.bmp 16 16 bw").result, 0);
    EXPECT_TRUE(record->GetBlackText());
}

TEST_F(ImageOutput, PrintLines)
{
    const struct
    {
        const char* line;
        const char* journal;
    } rows[] = {{"print", "print normal"}, {"print white", "print white"}, {"print bw", "print bw"},
                {"print other", "print normal"}};
    for (const auto& row : rows)
    {
        link.calls.clear();
        const Outcome outcome = Run(row.line);
        EXPECT_EQ(outcome.result, 0) << row.line;
        EXPECT_EQ(outcome.journal, row.journal);
        EXPECT_EQ(outcome.message, "Current view printed.");
        EXPECT_NE(std::find(link.calls.begin(), link.calls.end(), "PrintViewport 0"), link.calls.end());
    }
}

TEST_F(ImageOutput, PlotAllJoinsThePanes)
{
    state->layout = 3;
    Outcome outcome = Run("plotall BMP @/all.bmp 800 600");
    ASSERT_EQ(outcome.result, 0) << outcome.message;
    EXPECT_EQ(outcome.journal, "plotall BMP \"" + Path("all.bmp") + "\" 800 600 normal");
    EXPECT_EQ(outcome.message, "View(s) saved (800x600) to image file " + Path("all.bmp"));
    PZRGBImage image;
    ASSERT_TRUE(image.Load(Path("all.bmp").c_str(), PZ_IMAGE_FILE_BMP));
    ASSERT_EQ(image.GetSize(), PZIntPair(800, 600));
    // Equal panes: 400 + 1 + 399 columns and 300 + 1 + 299 rows, the one-pixel separators white
    // on the black background.
    const PZColorByte white(255, 255, 255);
    EXPECT_TRUE(image.GetPixel(400, 100) == white);
    EXPECT_FALSE(image.GetPixel(399, 100) == white);
    EXPECT_TRUE(image.GetPixel(100, 299) == white);
    EXPECT_FALSE(image.GetPixel(100, 300) == white);
    // The viewport order is back as it was.
    EXPECT_EQ(state->GetViewportRecord(0), 1);
    EXPECT_EQ(views->GetActiveView()->GetViewID(), 1);

    // Without a size each view keeps its own; the message gives the views' total.
    outcome = Run("plotall BMP @/own.bmp");
    ASSERT_EQ(outcome.result, 0) << outcome.message;
    EXPECT_EQ(outcome.journal, "plotall BMP \"" + Path("own.bmp") + "\"");
    EXPECT_EQ(outcome.message, "View(s) saved (128x96) to image file " + Path("own.bmp"));
    EXPECT_EQ(Size("own.bmp"), "129x97");

    state->layout = 2;
    ASSERT_EQ(Run("plotall BMP @/side.bmp 0 100").result, 0);
    EXPECT_EQ(Size("side.bmp"), "128x100");

    link.panes = false;
    outcome = Run("plotall BMP @/none.bmp");
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.message, "plotall: Illegal viewport size: (0, 0)");
}
