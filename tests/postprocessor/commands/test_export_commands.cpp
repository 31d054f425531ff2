// The export commands on a one-part model: the PZFx files read back, the journal lines, the
// failures that write nothing, and the view and part looks put back after each export.
#include "postprocessor/commands/FileCommandsExport.h"
#include "API/display/PZOAnnotationManager.h"
#include "API/interfaces/PZOPZFxExport.h"
#include "API/render/PZOViewSettings.h"

#include "tests/postprocessor/commands/export_scene.h"

#include <filesystem>

#include <sys/stat.h>

namespace {

class ExportCommands : public ExportScene
{
protected:
    std::string Out(const char* name) const { return env.Root() + "/" + name; }
};

TEST_F(ExportCommands, ExportPZFxWritesTheCaseAndJournalsTheGivenName)
{
    const Outcome outcome = Run("exportpzfx " + Out("out"));
    EXPECT_EQ(outcome.result, 0) << outcome.message;
    EXPECT_EQ(outcome.journal, "exportpzfx \"" + Out("out") + "\"");
    EXPECT_EQ(outcome.message, "Exported active view to PZFx file: \"" + Out("out.pzfx") + "\".");
    EXPECT_EQ(CaseNames(Out("out.pzfx")), (std::vector<std::string>{"Case 1"}));
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(PZString(Out("out.pzfx").c_str()), 1));
    PZString description;
    ASSERT_TRUE(archive.ReadDataString(PZString("Case001\\Description.html"), &description));
    EXPECT_STREQ(~description, "Default description");
}

TEST_F(ExportCommands, AppendCreatesAMissingFileThenAddsACase)
{
    EXPECT_EQ(Run("exportpzfx " + Out("a.pzfx") + " append").result, 0);
    EXPECT_EQ(CaseNames(Out("a.pzfx")).size(), 1u);
    const Outcome second = Run("exportpzfx " + Out("a.pzfx") + " APPEND startanim previewimage 32 24");
    EXPECT_EQ(second.result, 0) << second.message;
    EXPECT_EQ(second.journal, "exportpzfx \"" + Out("a.pzfx") + "\" startanim append previewimage 32 24");
    // Each case is named after its ID in the file, so the two stay apart in a case list.
    EXPECT_EQ(CaseNames(Out("a.pzfx")), (std::vector<std::string>{"Case 1", "Case 2"}));
}

TEST_F(ExportCommands, BadOptionsFailWritingNothing)
{
    for (const char* options : {" previewimage 800", " previewimage 0 600", " previewimage x 600", " foo"})
    {
        const Outcome outcome = Run("exportpzfx " + Out("bad.pzfx") + options);
        EXPECT_EQ(outcome.result, 1) << options;
        EXPECT_EQ(outcome.journal, "") << options;
        EXPECT_FALSE(std::filesystem::exists(Out("bad.pzfx"))) << options;
    }
    EXPECT_EQ(Run("exportpzfx").result, 1);
}

TEST_F(ExportCommands, FailedExportKeepsTheOldFileAndTheView)
{
    WriteFile(Out("old.pzfx"), "old bytes");
    // A frame set without a database: the writer adds no case.
    frameSet->GetFrameGenerator()->SetDatabaseID(0);
    PZViewSettings& settings = view->GetViewSettings();
    settings.SetShowFrameNumber(true);
    settings.SetStateInfoType(2);
    const Outcome outcome = Run("exportpzfx " + Out("old.pzfx"));
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.journal, "");
    EXPECT_EQ(ReadFile(Out("old.pzfx")), "old bytes");
    EXPECT_TRUE(settings.GetShowFrameNumber());
    EXPECT_EQ(settings.GetStateInfoType(), 2);
    EXPECT_EQ(Run("exportpzfx " + env.Root() + "/no/such/folder/x.pzfx").result, 1);
    // Nothing left beside the target.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(env.Root()))
        ++entries;
    EXPECT_EQ(Run("exportpzfx " + Out("old.pzfx")).result, 1);
    int after = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(env.Root()))
        ++after;
    EXPECT_EQ(after, entries);
}

// Both exports keep what the name stands for: a link is followed (the file it names gets the
// archive, the link stays), a private file stays private, and a FIFO is refused, not replaced.
TEST_F(ExportCommands, ExportsKeepLinksPermissionsAndSpecialFiles)
{
    namespace fs = std::filesystem;
    const std::pair<std::string, std::string> commands[] = {{"exportpzfx ", ""},
                                                            {"exportcombined global ", " 255 0 0 surface"}};
    for (const auto& [command, suffix] : commands)
    {
        fs::create_directory(Out("real"));
        WriteFile(Out("real/named.pzfx"), "old bytes");
        fs::create_symlink("real/named.pzfx", Out("link.pzfx"));
        const Outcome linked = Run(command + Out("link.pzfx") + suffix);
        EXPECT_EQ(linked.result, 0) << command << linked.message;
        EXPECT_TRUE(fs::is_symlink(Out("link.pzfx"))) << command;
        EXPECT_EQ(CaseNames(Out("real/named.pzfx")).size(), 1u) << command;

        WriteFile(Out("private.pzfx"), "old bytes");
        fs::permissions(Out("private.pzfx"), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(Run(command + Out("private.pzfx") + suffix).result, 0) << command;
        EXPECT_EQ(fs::status(Out("private.pzfx")).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << command;

        ASSERT_EQ(mkfifo(Out("pipe.pzfx").c_str(), 0644), 0);
        const Outcome piped = Run(command + Out("pipe.pzfx") + suffix);
        EXPECT_EQ(piped.result, 1) << command;
        EXPECT_TRUE(fs::is_fifo(Out("pipe.pzfx"))) << command;

        for (const char* name : {"real", "link.pzfx", "private.pzfx", "pipe.pzfx"})
            fs::remove_all(Out(name));
    }
}

TEST_F(ExportCommands, SingleFrameExportHidesStateInformationOnlyWhileWriting)
{
    PZViewSettings& settings = view->GetViewSettings();
    settings.SetShowFrameNumber(true);
    settings.SetStateInfoType(2);
    ASSERT_EQ(Run("exportpzfx " + Out("s.pzfx")).result, 0);
    EXPECT_TRUE(settings.GetShowFrameNumber());
    EXPECT_EQ(settings.GetStateInfoType(), 2);
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(PZString(Out("s.pzfx").c_str()), 1));
    PZString properties;
    ASSERT_TRUE(archive.ReadDataString(PZString("Case001\\Properties.xml"), &properties));
    EXPECT_EQ(frameSet->GetAnnotationManager()->GetNumAnnotations(), 0);
}

TEST_F(ExportCommands, CombinedExportsWriteTheirCasesAndRestoreTheLooks)
{
    record->SetColor(10, 20, 30, 0, 0);
    record->SetMesh(false, 0, 0);
    record->SetContours(true, 0, 0);
    record->SetDrawStyle(0, 0, 0);
    const Outcome global = Run("exportcombined global " + Out("model.pzfx") + " 255 0 0 wireframe");
    EXPECT_EQ(global.result, 0) << global.message;
    EXPECT_EQ(global.journal, "exportcombined global \"" + Out("model.pzfx") + "\" 255 0 0 wireframe");
    EXPECT_EQ(global.message, "Combined export - Global model export file: \"" + Out("model.pzfx") + "\".");
    const Outcome sub = Run("exportcombined sub " + Out("model.pzfx") + " 0 0 255 surface");
    EXPECT_EQ(sub.result, 0) << sub.message;
    EXPECT_EQ(sub.journal, "exportcombined sub \"" + Out("model.pzfx") + "\" 0 0 255 surface");
    EXPECT_EQ(CaseNames(Out("model.pzfx")), (std::vector<std::string>{"Global model", "Sub Model"}));
    const Outcome quoted = Run("exportcombined global \"" + Out("with blank") + "\" 1 2 3 surface");
    EXPECT_EQ(quoted.result, 0) << quoted.message;
    EXPECT_EQ(CaseNames(Out("with blank.pzfx")), (std::vector<std::string>{"Global model"}));

    EXPECT_EQ(record->GetColor(0), PZColorByte(10, 20, 30));
    EXPECT_FALSE(record->GetMesh(0));
    EXPECT_TRUE(record->GetContours(0));
    EXPECT_EQ(record->GetDrawStyle(0), 0);
}

TEST_F(ExportCommands, CombinedExportFailures)
{
    const Outcome missing = Run("exportcombined sub " + Out("none.pzfx") + " 0 0 255 surface");
    EXPECT_EQ(missing.result, 1);
    EXPECT_EQ(missing.journal, "");
    EXPECT_NE(missing.message.find("Combined export - Not possible to append a submodel if the file: \"" +
                                   Out("none.pzfx") + "\" does not exist."),
              std::string::npos)
        << missing.message;
    for (const char* options : {" 255 0 0", " 255 0", " 256 0 0 surface"})
    {
        EXPECT_EQ(Run("exportcombined global " + Out("m.pzfx") + options).result, 1) << options;
    }
    EXPECT_FALSE(std::filesystem::exists(Out("m.pzfx")));

    // No viewer beside the tests: the export stands, the start failure is told, the line keeps
    // the word so a replay tries the start again.
    const Outcome launched = Run("exportcombined global " + Out("m.pzfx") + " 255 0 0 WireFrame LaunchViewer");
    EXPECT_EQ(launched.result, 0);
    EXPECT_EQ(launched.journal, "exportcombined global \"" + Out("m.pzfx") + "\" 255 0 0 wireframe launchviewer");
    EXPECT_EQ(launched.message.rfind("Hadra Yarro Viewer not found at: ", 0), 0u) << launched.message;
    EXPECT_EQ(CaseNames(Out("m.pzfx")), (std::vector<std::string>{"Global model"}));
}

TEST_F(ExportCommands, CommandListHasOneLinePerCommand)
{
    const Outcome outcome = Run("exportcommandlist " + Out("list.txt"));
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.message, "Commands list exported to file: \"" + Out("list.txt") + "\".");
    const std::string text = ReadFile(Out("list.txt"));
    EXPECT_EQ(text.rfind("Trovik Zephan command list\nUpdated: ", 0), 0u);
    EXPECT_NE(text.find("\nCommand Token\tParameters\tDescription\n"), std::string::npos);
    EXPECT_NE(text.find("\nexportcommandlist\t<output file name>\tExport list of commands to file\n"), std::string::npos);
    const Outcome failed = Run("exportcommandlist " + env.Root() + "/no/such/list.txt");
    EXPECT_EQ(failed.result, 1);
    EXPECT_EQ(failed.journal, "");
}

TEST(ExportSettings, PreparedValues)
{
    EXPECT_FALSE(PrepareExportSettings(nullptr, false, PZString(""), PZString("")));
    PZFxExportSettings settings;
    settings.VisiblePartsOnly = false;   // left as it is
    ASSERT_TRUE(PrepareExportSettings(&settings, true, PZString("name"), PZString("text")));
    EXPECT_FALSE(settings.PolygonModel);
    EXPECT_FALSE(settings.VisiblePartsOnly);
    EXPECT_FALSE(settings.StartAnimation);
    EXPECT_TRUE(settings.ExportAllSets);
    EXPECT_TRUE(settings.ExportElementExpansions);
    EXPECT_TRUE(settings.ExportElementProperties);
    EXPECT_FALSE(settings.ApplyDisplacementScale) << "true displacements, the shown factor beside them";
    EXPECT_TRUE(settings.IncludeSnapshot);
    EXPECT_EQ(settings.SnapshotWidth, 640);
    EXPECT_EQ(settings.SnapshotHeight, 480);
    EXPECT_EQ(settings.CompressionLevel, 6);
    EXPECT_STREQ(~settings.CaseName, "name");
    EXPECT_STREQ(~settings.CaseDescription, "text");
    EXPECT_EQ(std::string(~settings.ExportApplication).rfind("Hadra-Yarro ", 0), 0u);
}

}  // namespace
