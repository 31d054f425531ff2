// "exportcombined ... launchviewer" as a user runs it: Yarro, from the build's bin/ folder and from
// an installed prefix, starts the viewer that lies beside it on the exported file, and collects
// the viewer's end while Yarro itself keeps running, so no finished viewer is left behind as a
// zombie. The install also gives both programs their desktop entries, icons and file types.
#include "tests/support/ProgramRun.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <xcb/xcb.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The children of a process as (pid, state letter), from /proc/<pid>/stat.
std::vector<std::pair<pid_t, char>> ChildrenOf(pid_t parent)
{
    std::vector<std::pair<pid_t, char>> children;
    DIR* proc = opendir("/proc");
    if (!proc)
        return children;
    while (dirent* entry = readdir(proc))
    {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
        const size_t close = stat.rfind(')');   // the command name may hold blanks and brackets
        if (close == std::string::npos || close + 4 > stat.size())
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            children.emplace_back(pid, state);
    }
    closedir(proc);
    return children;
}

// Starts a program in a folder with no toolkit platform named (unless platform names one) and,
// unless keepDisplay, no display, its error in a file there and its output in a file there or,
// given outputPipe, into that descriptor; it runs on while the test looks at it.
pid_t StartProgram(const std::string& folder, std::vector<std::string> arguments, bool keepDisplay = false,
                   const char* platform = nullptr, int outputPipe = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outputPipe >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputPipe, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, (folder + "/.stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (folder + "/.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string text(*entry);
        const bool display = text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0;
        if ((keepDisplay || !display) && text.rfind("QT_QPA_PLATFORM=", 0) != 0)
            environment.push_back(text);
    }
    if (platform)
        environment.push_back(std::string("QT_QPA_PLATFORM=") + platform);
    std::vector<char*> argv, envp;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        child = 0;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Polls until the condition holds or the time is up; the condition's last answer.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (!condition())
    {
        if (Clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The command line of a process, its arguments joined by blanks; "" when it is gone.
std::string CommandLineOf(pid_t pid)
{
    std::string line = ReadWholeFile("/proc/" + std::to_string(pid) + "/cmdline");
    std::replace(line.begin(), line.end(), '\0', ' ');
    return line;
}

// What a process's descriptor refers to ("/dev/null", "pipe:[...]"); "" when it has none.
std::string DescriptorTarget(pid_t pid, int descriptor)
{
    char target[512] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor);
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

// The processes (of any parent) whose command line is the given one.
std::vector<pid_t> ProcessesRunning(const std::string& commandLine)
{
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (dirent* entry = readdir(proc))
    {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid > 0 && CommandLineOf(pid) == commandLine)
            found.push_back(pid);
    }
    closedir(proc);
    return found;
}

// A folder with the sample grid and a command file that exports it and starts the viewer.
std::string LaunchFolder(const TempEnvironment& env)
{
    const std::string folder = env.Root() + "/run";
    fs::create_directories(folder);
    const ProgramRunResult grid =
        RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "2", "-s", "2", "--displacement", "grid.pzf"});
    EXPECT_EQ(grid.status, 0) << grid.err;
    std::ofstream(folder + "/commands.jnl")
        << "open pzf grid.pzf\nmodel select grid\nexportcombined global combined.pzfx 255 0 0 surface launchviewer\n";
    return folder;
}

// Yarro in the folder bin, on a grid exported and shown with "launchviewer": the viewer beside it
// starts on the exported file (on the off-screen platform, there being no display, where it stays
// open) with standard streams of its own, not Yarro's; closed, its end is collected while Yarro
// runs on, so Yarro has no child left, not even a zombie.
void ExpectYarroStartsTheViewerBesideItself(const fs::path& bin)
{
    ASSERT_TRUE(fs::exists(bin / "yarroviewer")) << bin;
    TempEnvironment env;
    const std::string folder = LaunchFolder(env);
    const std::string viewerLine = (bin / "yarroviewer").string() + " " + folder + "/combined.pzfx ";

    // Without -forced-exit Yarro stays open after the command file, as it does for a user.
    const pid_t yarro = StartProgram(folder, {(bin / "yarro").string(), "-command-file=commands.jnl"}, false, "offscreen");
    ASSERT_GT(yarro, 0);
    pid_t viewer = 0;
    const bool viewerRuns = WaitFor(
        [&] {
            for (const auto& [pid, state] : ChildrenOf(yarro))
                if (CommandLineOf(pid) == viewerLine)
                    viewer = pid;
            return viewer != 0;
        },
        std::chrono::seconds(60));
    std::vector<std::string> streams;
    if (viewerRuns)
    {
        for (int descriptor = 0; descriptor < 3; ++descriptor)
            streams.push_back(DescriptorTarget(viewer, descriptor));
        kill(viewer, SIGTERM);
    }
    const bool noChildLeft = WaitFor([&] { return ChildrenOf(yarro).empty(); }, std::chrono::seconds(10));
    const auto left = ChildrenOf(yarro);

    for (const auto& [pid, state] : left)
        kill(pid, SIGKILL);
    kill(yarro, SIGKILL);
    waitpid(yarro, nullptr, 0);

    EXPECT_TRUE(fs::exists(folder + "/combined.pzfx"));
    ASSERT_TRUE(viewerRuns) << "Yarro's output:\n"
                            << ReadWholeFile(folder + "/.stdout") << "\nerrors:\n"
                            << ReadWholeFile(folder + "/.stderr");
    EXPECT_EQ(streams, (std::vector<std::string>{"/dev/null", "/dev/null", "/dev/null"}));
    EXPECT_TRUE(noChildLeft) << "children left: " << left.size() << ", first in state "
                             << (left.empty() ? '-' : left[0].second);
}

// The value of a key in a desktop entry's group; "" when it is not there.
std::string EntryValue(const std::string& entry, const std::string& key)
{
    std::istringstream lines(entry);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return "";
}

// The program of an Exec value, as the desktop reads it: the string escapes first, then the
// first word, in double quotes where '"', '`', '$' and '\\' are escaped and "%%" is '%'.
std::string ExecProgram(const std::string& exec)
{
    std::string value;
    for (size_t i = 0; i < exec.size(); ++i)
        value += exec[i] == '\\' && i + 1 < exec.size() ? exec[++i] : exec[i];
    std::string program;
    if (value.empty() || value[0] != '"')
        return value.substr(0, value.find(' '));
    for (size_t i = 1; i < value.size() && value[i] != '"'; ++i)
    {
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        else if (value[i] == '%' && i + 1 < value.size() && value[i + 1] == '%')
            ++i;
        program += value[i];
    }
    return program;
}

}  // namespace

TEST(ViewerLaunch, YarroStartsTheViewerBesideItselfAndCollectsItsEnd)
{
    // The programs a user runs share one folder of the build: the viewer is looked up beside Yarro.
    const fs::path bin = fs::path(YARRO_PROGRAM).parent_path();
    ASSERT_EQ(bin.filename(), "bin");
    ExpectYarroStartsTheViewerBesideItself(bin);
}

// "yarro -command-file=F -forced-exit | tail": the reader gets the end of Yarro's output when
// Yarro ends, while the viewer Yarro started (on the off-screen platform, where it stays open)
// still runs; the viewer holds no end of the pipe.
TEST(ViewerLaunch, APipedBatchRunEndsWhileTheStartedViewerRunsOn)
{
    const fs::path bin = fs::path(YARRO_PROGRAM).parent_path();
    TempEnvironment env;
    const std::string folder = LaunchFolder(env);
    const std::string viewerLine = (bin / "yarroviewer").string() + " " + folder + "/combined.pzfx ";
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t yarro = StartProgram(folder, {YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"}, false,
                                     "offscreen", pipeEnds[1]);
    close(pipeEnds[1]);
    ASSERT_GT(yarro, 0);
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    std::string output;
    bool ended = false;
    const bool read = WaitFor(
        [&] {
            char buffer[4096];
            ssize_t got;
            while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
                output.append(buffer, size_t(got));
            ended = got == 0;
            return ended;
        },
        std::chrono::seconds(30));
    close(pipeEnds[0]);
    int status = -1;
    waitpid(yarro, &status, 0);
    const std::vector<pid_t> viewers = ProcessesRunning(viewerLine);
    for (pid_t viewer : viewers)
        kill(viewer, SIGTERM);
    if (!read)
        for (pid_t viewer : ProcessesRunning(viewerLine))
            kill(viewer, SIGKILL);

    EXPECT_TRUE(read) << "the reader did not get the end of the output while the viewer ran; got:\n" << output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadWholeFile(folder + "/.stderr");
    EXPECT_NE(output.find("Combined export - Global model export file"), std::string::npos) << output;
    EXPECT_EQ(viewers.size(), 1u) << "the viewer runs on after Yarro ended";
}

// cmake --install under a prefix (here one with a blank and a '$' in it): the programs and the
// user's tools in bin/, each program's desktop entry naming the installed program and an icon
// of the theme, the viewer's file types; and the installed Yarro starts the installed viewer.
TEST(ViewerLaunch, InstalledProgramsHaveTheirDesktopEntriesAndStartEachOther)
{
    TempEnvironment env;
    const fs::path prefix = env.Root() + "/my $prefix";
    const ProgramRunResult install =
        RunProgramInFolder(env.Root(), {HESKO_CMAKE_COMMAND, "--install", HESKO_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    for (const char* program : {"yarro", "yarroviewer", "pzfgrid", "hifmake", "lumenmake", "commanddoc"})
        EXPECT_EQ(access((prefix / "bin" / program).c_str(), X_OK), 0) << program;

    const fs::path share = prefix / "share";
    const struct
    {
        const char* program;
        const char* mimeTypes;
    } entries[] = {{"yarro", ""}, {"yarroviewer", "application/x-pzf;application/x-pzfx;"}};
    for (const auto& e : entries)
    {
        SCOPED_TRACE(e.program);
        const std::string entry = ReadWholeFile((share / "applications" / (std::string(e.program) + ".desktop")).string());
        ASSERT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
        EXPECT_EQ(EntryValue(entry, "Type"), "Application");
        EXPECT_EQ(ExecProgram(EntryValue(entry, "Exec")), (prefix / "bin" / e.program).string()) << entry;
        const std::string icon = EntryValue(entry, "Icon");
        EXPECT_TRUE(fs::exists(share / "icons/hicolor/scalable/apps" / (icon + ".svg"))) << icon;
        EXPECT_EQ(EntryValue(entry, "MimeType"), e.mimeTypes);
    }
    EXPECT_TRUE(fs::exists(share / "icons/hicolor/32x32/apps/yarroviewer.png"));

    TiXmlDocument types;
    ASSERT_TRUE(types.LoadFile((share / "mime/packages/yarroviewer.xml").c_str())) << types.ErrorDesc();
    std::vector<std::string> globs;
    for (const TiXmlElement* type = types.RootElement()->FirstChildElement("mime-type"); type;
         type = type->NextSiblingElement("mime-type"))
        globs.push_back(std::string(type->Attribute("type")) + " " + type->FirstChildElement("glob")->Attribute("pattern"));
    EXPECT_EQ(globs, (std::vector<std::string>{"application/x-pzf *.pzf", "application/x-pzfx *.pzfx"}));

    ExpectYarroStartsTheViewerBesideItself(prefix / "bin");
}

namespace
{

// The names (WM_NAME) of the X server's top-level windows.
std::vector<std::string> TopLevelWindowNames()
{
    std::vector<std::string> names;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen =
        xcb_connection_has_error(connection) ? nullptr : xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_tree_reply_t* tree =
        screen ? xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr) : nullptr;
    if (tree)
    {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        {
            xcb_get_property_reply_t* name = xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                nullptr);
            if (name && xcb_get_property_value_length(name) > 0)
                names.emplace_back(static_cast<const char*>(xcb_get_property_value(name)),
                                   size_t(xcb_get_property_value_length(name)));
            free(name);
        }
        free(tree);
    }
    xcb_disconnect(connection);
    return names;
}

}  // namespace

// On a display the viewer that Yarro starts opens its window on the exported file ("combined -
// " and the viewer's title) and stays open; closed, its end is collected while Yarro runs on.
TEST(ViewerLaunch, OnADisplayTheViewerShowsTheExportedFile)
{
    if (!std::getenv("HESKO_OWN_DISPLAY") || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "runs on the virtual X server run of its own";
    const fs::path bin = fs::path(YARRO_PROGRAM).parent_path();
    TempEnvironment env;
    const std::string folder = env.Root() + "/run";
    fs::create_directories(folder);
    ASSERT_EQ(RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "2", "-s", "2", "grid.pzf"}).status, 0);
    std::ofstream(folder + "/commands.jnl")
        << "open pzf grid.pzf\nmodel select grid\nexportcombined global combined.pzfx 255 0 0 surface launchviewer\n";
    const pid_t yarro = StartProgram(folder, {(bin / "yarro").string(), "-command-file=commands.jnl"}, true);
    ASSERT_GT(yarro, 0);

    const bool shown = WaitFor(
        [] {
            for (const std::string& name : TopLevelWindowNames())
                if (name.rfind("combined - ", 0) == 0)
                    return true;
            return false;
        },
        std::chrono::seconds(60));
    const auto children = ChildrenOf(yarro);
    std::string viewerCommand;
    if (children.size() == 1)
    {
        viewerCommand = ReadWholeFile("/proc/" + std::to_string(children[0].first) + "/cmdline");
        std::replace(viewerCommand.begin(), viewerCommand.end(), '\0', ' ');
        kill(children[0].first, SIGTERM);
    }
    const bool collected = WaitFor([&] { return ChildrenOf(yarro).empty(); }, std::chrono::seconds(10));
    for (const auto& [pid, state] : ChildrenOf(yarro))
        kill(pid, SIGKILL);
    kill(yarro, SIGKILL);
    waitpid(yarro, nullptr, 0);

    EXPECT_TRUE(shown) << "Yarro's errors:\n" << ReadWholeFile(folder + "/.stderr");
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(viewerCommand, (bin / "yarroviewer").string() + " " + folder + "/combined.pzfx ");
    EXPECT_TRUE(collected);
}
