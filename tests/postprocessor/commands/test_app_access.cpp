#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/ProgramTexts.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "tests/support/YarroServicesRecorder.h"

#include "postprocessor/access/UnitConversion.h"
#include "API/core/PZOArray.h"
#include "API/files/PZOPath.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(AppAccess, BuiltInAnswersBeforeALinkIsRegistered)
{
    ASSERT_EQ(GetShellLink(), nullptr);
    ASSERT_NE(GetUnitSettings(), nullptr);
    EXPECT_FALSE(GetUnitSettings()->IsEnabled());
    EXPECT_FALSE(HasMainWindow());
    EXPECT_EQ(GetDisplayState(), nullptr);
    EXPECT_EQ(GetActiveViewAttributes(), nullptr);
    EXPECT_EQ(GetCommandSession(), nullptr);
    for (int n = -1; n <= 4; ++n)
        EXPECT_EQ(GetView(n), nullptr);
    EXPECT_EQ(GetActivePlot(), nullptr);
    EXPECT_FALSE(IsDebugMode());
    EXPECT_FALSE(IsSoftwareRendering());
    EXPECT_FALSE(ShowSet(3));
    EXPECT_FALSE(OpenModelListing("NODES"));
    EXPECT_FALSE(PrintActiveViewport());
    EXPECT_FALSE(RenewDatabaseManagerAndRefresh());
    PZString completion("x");
    EXPECT_EQ(CompleteCommandLineToken("disp", completion), -1);
    CloseMainWindow();   // forwarders do nothing
    RedrawAllViewports();
    EyeZoomIn(2.0f);
    EXPECT_STREQ(~GetVersionText(), "");
    float x = 0, y = 0, z = 0, up[3] = {};
    GetDefaultEye(&x, &y, &z, up);
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(y, -1.0f);
    EXPECT_EQ(z, 0.5f);
    EXPECT_EQ(up[2], 1.0f);

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ShowErrorMessage("Unrecognized command: a%sb");
    ShowInfoMessage("silent", true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unrecognized command: a%sb\n");
}

// The link answers the program's switches from its command line: to the commands, and as the
// application services to the layers below that show them.
TEST(AppAccess, SwitchesComeFromTheCommandLine)
{
    YarroHeadlessLink link;
    for (bool on : {false, true})
    {
        link.commandLine.debugOutput = on;
        link.commandLine.softwareRendering = on;
        EXPECT_EQ(IsDebugMode(), on);
        EXPECT_EQ(IsSoftwareRendering(), on);
        EXPECT_EQ(GetApplicationServices().IsDebugMode(), on);
        EXPECT_EQ(GetApplicationServices().IsSoftwareRendering(), on);
    }
}

// The message rules: information lines by force, "debug" and the output switch; errors never
// silenced; texts as typed; standard output and error without a message window.
TEST(AppAccess, MessageRules)
{
    struct Case
    {
        bool messageWindow, debug, outputOn, force;
        bool infoShown;
    };
    const Case cases[] = {
        {false, false, true, true, true},   {false, false, true, false, false},
        {false, true, true, false, true},   {false, true, false, true, false},
        {true, false, true, true, true},    {true, false, true, false, false},
        {true, true, true, false, true},    {true, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.messageWindow << c.debug << c.outputOn << c.force);
        YarroHeadlessLink link;
        link.messageWindow = c.messageWindow;
        link.commandLine.debugOutput = c.debug;
        link.messageOutput = c.outputOn;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        ShowInfoMessage("a%sb", c.force);
        ShowErrorMessage("e%nf");
        ShowInfoMessage(c.force, "%d files", 2);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.messageWindow)
        {
            EXPECT_EQ(out, "");
            EXPECT_EQ(err, "");
            EXPECT_EQ(link.errors, std::vector<std::string>{"e%nf"});
            const std::vector<std::string> shown{"a%sb", "2 files"};
            EXPECT_EQ(link.infos, c.infoShown ? shown : std::vector<std::string>());
        }
        else
        {
            EXPECT_EQ(err, "e%nf\n");
            EXPECT_EQ(out, c.infoShown ? "a%sb\n2 files\n" : "");
        }
    }
}

TEST(AppAccess, SetDefaultEyeKeepsUndefinedComponents)
{
    YarroHeadlessLink link;
    SetDefaultEye(3e38f, 2.0f, NAN, 1.0f, 0.0f, 0.0f);
    float x, y, z, up[3];
    GetDefaultEye(&x, &y, &z, up);
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 0.5f);
    EXPECT_EQ(up[0], 1.0f);
    EXPECT_EQ(up[2], 0.0f);
    SetDefaultEye(1.0f, 1.0f, 1.0f, 0.0f, 3e38f, 1.0f);   // the up vector needs all three
    GetDefaultEye(nullptr, nullptr, nullptr, up);
    EXPECT_EQ(up[0], 1.0f);
    EXPECT_EQ(up[1], 0.0f);
    EXPECT_EQ(up[2], 0.0f);
    EXPECT_EQ(link.commandLine.eyeX, 1.0f);
}

TEST(AppAccess, ForwardersReachTheLink)
{
    YarroHeadlessLink link;
    RedrawActiveViewport();   // no main window: nothing
    EXPECT_TRUE(link.calls.empty());
    link.mainWindow = true;
    RedrawActiveViewport();
    CloseMainWindow();
    EyePanToCenter(true);
    RefreshDatabaseWindowAndViews();
    EXPECT_EQ(link.calls, (std::vector<std::string>{"InvalidateViewport 0", "PostClose", "InvalidateViewport 0",
                                                     "RefreshDatabaseWindow", "UpdateAllViews"}));
    EXPECT_STREQ(~GetVersionText(), "3.0-00");
}

TEST(ProgramTexts, NamesAndVersion)
{
    EXPECT_STREQ(~GetProgramName(), "Yarro");
    EXPECT_STREQ(~GetProgramLongName(), "Hadra-Yarro");
    EXPECT_STREQ(~FormatVersionText(), "3.0-00");
    EXPECT_STREQ(~GetRegistryKeyPath(), "Software\\Hesko\\Yarro");
    const PZString folder = GetProgramFolder();
    EXPECT_FALSE(folder.IsEmpty());
    EXPECT_NE((~folder)[folder.GetLength() - 1], '/');
}

TEST(ProgramTexts, HeaderLine)
{
    YarroHeadlessLink link;
    char* buffer = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&buffer, &size);
    ASSERT_TRUE(WriteFileHeaderLine(memory));
    std::fclose(memory);
    const std::string text(buffer, size);
    std::free(buffer);
    int year, month, day, hour, minute, second;
    ASSERT_EQ(std::sscanf(text.c_str(), "Yarro 3.0-00 %d-%d-%d %d:%d:%d", &year, &month, &day, &hour,
                          &minute, &second), 6);
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
    EXPECT_EQ(text.size(), std::string("Yarro 3.0-00 2026-12-15 16:40:07\r\n\r\n").size());
}

TEST(ProgramTexts, JournalFileNames)
{
    const struct
    {
        const char* path;
        const char* extension;
        const char* name;
    } cases[] = {
        {"/runs/R12.HIN", "jnl", "/runs/Yarro12.jnl"},
        {"/runs/model.hin", "jnl", "/runs/Yarro.jnl"},
        {"/runs/model.hin", ".jnl", "/runs/Yarro.jnl"},
        {"/runs/T100R2.HIN", "jnl", "/runs/Yarro100.jnl"},
        {"/runs/case-5.hif", "jnl", "/runs/Yarro.jnl"},
        {"/runs/a+7b9.hif", "jnl", "/runs/Yarro.jnl"},
        {"D:\\a\\b\\T100R2.HIN", "jnl", "D:\\a\\b\\Yarro100.jnl"},
        {"/r7/x/ab.hin", "jnl", "/r7/x/Yarro.jnl"},
        {"Yarro", "jnl", "Yarro.jnl"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(~MakeJournalFileName(c.path, c.extension), c.name) << c.path;
}

// The viewer stand-in records its arguments; it is put where the launcher looks. That place is
// one for every test process, and the tests run in parallel: each holds a lock on it throughout,
// so one test's stand-in never shows up in another's "missing viewer" case.
class LaunchViewerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        viewer = std::string(~GetViewerPath());
        lock = open((viewer + ".test-lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(flock(lock, LOCK_EX), 0);
        ASSERT_NE(access(viewer.c_str(), F_OK), 0) << "a real viewer lies beside the tests";
        record = testing::TempDir() + "viewer_argv.txt";
        std::remove(record.c_str());
    }
    void TearDown() override
    {
        if (lock < 0)
            return;
        std::remove(viewer.c_str());
        close(lock);  // releases the lock
    }
    void InstallStandIn()
    {
        std::ofstream script(viewer);
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record << "'\n";
        script.close();
        chmod(viewer.c_str(), 0755);
    }
    std::string ReadRecord()
    {
        for (int i = 0; i < 200 && access(record.c_str(), F_OK) != 0; ++i)
            usleep(10000);
        usleep(20000);
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string viewer, record;
    int lock = -1;
};

TEST_F(LaunchViewerTest, MissingViewerNamesTheViewersPath)
{
    YarroServicesRecorder recorder;
    EXPECT_FALSE(LaunchViewer("/nonexistent/model.pzfx"));
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0], "Hadra Yarro Viewer not found at: " + viewer + ".");
}

TEST_F(LaunchViewerTest, PassesOneAbsoluteArgument)
{
    InstallStandIn();
    TempEnvironment folder;
    const std::string blanks = folder.Root() + "/with blanks.pzfx";
    std::ofstream(blanks) << "x";
    {
        YarroServicesRecorder recorder;
        EXPECT_FALSE(LaunchViewer((folder.Root() + "/missing.pzfx").c_str()));
        ASSERT_EQ(recorder.errors.size(), 1u);
        EXPECT_EQ(recorder.errors[0], "PZFx model file not found at: " + folder.Root() + "/missing.pzfx.");
    }
    ASSERT_TRUE(LaunchViewer(blanks.c_str()));
    EXPECT_EQ(ReadRecord(), blanks + "\n");

    std::remove(record.c_str());
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(folder.Root().c_str()), 0);
    std::ofstream("-h.pzfx") << "x";
    const bool started = LaunchViewer("-h.pzfx");
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_TRUE(started);
    EXPECT_EQ(ReadRecord(), folder.Root() + "/-h.pzfx\n");
}

}  // namespace

namespace {

TEST(ProgramTexts, FileDialogsWithoutAMainWindow)
{
    YarroHeadlessLink link;
    EXPECT_STREQ(~AskOpenFileName("Open results file", "All files (*.*)|*.*||"), "");
    EXPECT_STREQ(~AskSaveFileName("Save image", "PNG (*.png)|*.png||"), "");
    EXPECT_EQ(link.boxes, (std::vector<std::string>{"|Open results file", "|Save image"}));
}

}  // namespace

namespace {

TEST(AppAccess, ViewportViewsOnOffScreenContexts)
{
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    ASSERT_NE(instance, nullptr);
    {
        YarroHeadlessLink link;
        if (!link.CreateViews())
        {
            PZAPIExitTrovikAPI();
            GTEST_SKIP() << "no off-screen OpenGL context";
        }
        for (int n = 0; n < 4; ++n)
        {
            ASSERT_NE(GetView(n), nullptr);
            EXPECT_EQ(GetView(n)->GetViewID(), n + 1);
        }
        EXPECT_EQ(GetView(4), nullptr);
        RedrawAllViewports();
        EXPECT_EQ(link.calls, (std::vector<std::string>{"InvalidateViewport 0", "InvalidateViewport 1",
                                                         "InvalidateViewport 2", "InvalidateViewport 3"}));
    }
    PZAPIExitTrovikAPI();
}

}  // namespace
