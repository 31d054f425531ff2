// "result save" and the report table on the real listing of a small scene: the file holds the
// listing's rows, a file that cannot be made is a failure with its cause, a listing cut at the
// row limit gives the box and no file, and the report table takes the listing's rows under its
// column titles.
#include "postprocessor/commands/PersistentSettings.h"
#include "postprocessor/commands/ReportCommands.h"
#include "postprocessor/commands/ReporterTables.h"
#include "tests/support/CommandSessionFixture.h"

#include "tests/postprocessor/commands/file_bytes.h"
#include "tests/postprocessor/reports/listing_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// The program's settings store, where the listing window keeps its choices.
class SettingsLink : public YarroHeadlessLink
{
public:
    PersistentSettings* GetPersistentSettings() override { return settings; }
    PersistentSettings* settings = nullptr;
};

class ResultSave : public CommandSessionFixture<SettingsLink>
{
protected:
    void SetUpScene() override
    {
        ListingSceneParts parts;
        ASSERT_NO_FATAL_FAILURE(BuildListingScene(*instance, *view, *manager, link.stateObjects, parts));
        previous = SetListingValueSource(&source);
        // Nodes 103, 101, 102, 104, 106 by index.
        source.nodeValues[kDispX] = {3.0f, 1.0f, 2.0f, 4.0f, 5.0f};
        ShowListedResult(*manager, 1, 3, 7, kDispX);
    }
    void TearDown() override
    {
        SetListingValueSource(previous);
        ListingBufferLimit() = 100000000;
        CommandSessionFixture::TearDown();
    }
    std::string Path(const std::string& name) const { return env.Root() + "/" + name; }

    static constexpr int kDispX = 40;
    StandInSource source;
    HYListingValueSource* previous = nullptr;
};

const std::string kRows =
    "SHELLS                101                1\n"
    "SHELLS                102                2\n"
    "SHELLS                103                3\n";

}  // namespace

TEST_F(ResultSave, WritesTheListingOrSaysWhyNot)
{
    const std::string saved = Path("out file.txt"), missing = Path("missing/x.txt");
    const std::string savedLine = "result save \"" + saved + "\" components";
    // The file's own error is what the user reads first.
    const std::string cause = "Error creating file " + missing + ": No such file or directory";
    RunTable({
        {savedLine.c_str(), 0, savedLine.c_str(), "Result data saved"},
        {("result save " + missing).c_str(), 1, "", cause.c_str()},
    });
    const std::string text = ReadFile(saved);
    EXPECT_EQ(text.rfind("Run 1, Result case LC1, <noname>\n", 0), 0u) << text;
    EXPECT_NE(text.find(kRows), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

TEST_F(ResultSave, ACutListingGivesTheBoxAndLeavesTheOldFile)
{
    const std::string path = Path("cut.txt");
    WriteFile(path, "old listing");
    ListingBufferLimit() = 600 + 2 * 42;
    link.calls.clear();
    const CommandOutcome outcome = Run("result save " + path);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.message, "result save: Result data not saved to " + path);
    EXPECT_EQ(ReadFile(path), "old listing");
    ASSERT_EQ(link.boxes.size(), 1u);
    EXPECT_EQ(link.boxes[0],
              "Report generation error|Error during report generation. Report is not complete. "
              "Please try again with a smaller set of data.");
    // The wait cursor is off again after the listing and after the command.
    ASSERT_FALSE(link.calls.empty());
    EXPECT_EQ(std::count(link.calls.begin(), link.calls.end(), "WaitCursor on"),
              std::count(link.calls.begin(), link.calls.end(), "WaitCursor off"));
}

TEST_F(ResultSave, TheReportTableTakesTheListingRows)
{
    PZReporterTable table;
    ASSERT_TRUE(FillReportTableFromListing(manager.get(), table));
    ASSERT_GT(table.GetNumRows(), 0);
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < table.GetNumRows(); ++r)
    {
        std::vector<std::string> row;
        for (int c = 0; c < table.GetRow(r)->GetCount(); ++c)
            row.emplace_back(~(*table.GetRow(r))[c]);
        rows.push_back(row);
    }
    // The item column is named by the listing's kind; the longest row sets the columns.
    ASSERT_GE(rows[0].size(), 3u);
    EXPECT_EQ(rows[0][0], "Superelement");
    EXPECT_EQ(rows[0][1], "Node");
    EXPECT_EQ(rows[0][2], "Value 1");
    std::vector<std::string> node101(rows[0].size(), " ");
    node101[0] = "SHELLS";
    node101[1] = "101";
    node101[2] = "1";
    EXPECT_NE(std::find(rows.begin(), rows.end(), node101), rows.end());
    // The listing window's stored choices hold: with coordinates the header names the three
    // coordinates and every one of the five nodes gains three coordinate rows.
    PersistentSettings settings;
    settings.ResultListing().coordinates = true;
    link.settings = &settings;
    PZReporterTable withCoordinates;
    ASSERT_TRUE(FillReportTableFromListing(manager.get(), withCoordinates));
    link.settings = nullptr;
    EXPECT_EQ(withCoordinates.GetNumRows(), table.GetNumRows() + 3 + 3 * 5);

    // Without a main window there is no table.
    link.mainWindow = false;
    PZReporterTable none;
    EXPECT_FALSE(FillReportTableFromListing(manager.get(), none));
}
