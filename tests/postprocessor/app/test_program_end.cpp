// What a run leaves behind at its end, seen from outside the program: every EGL display it
// opened for its pictures is ended before it exits, as the viewer's are.
#include "tests/support/ProgramRun.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace
{

TEST(ProgramEnd, ABatchRunEndsEveryEglDisplayItOpened)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a preloaded library does not go before the sanitizer's run time";
#endif
    TempEnvironment env;
    const std::string folder = env.Root() + "/run";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "2", "grid.pzf"}).status, 0);
    std::ofstream(folder + "/commands.jnl") << "open pzf grid.pzf\nplot BMP grid.bmp 64 48\n";
    const std::string calls = folder + "/egl.calls";
    ProgramRunOptions options;
    options.addVariables = {std::string("LD_PRELOAD=") + EGL_CALL_PROBE, "EGL_CALLS_FILE=" + calls};
    const ProgramRunResult run =
        RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"}, options);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_TRUE(std::filesystem::exists(folder + "/grid.bmp"));
    // Each display initialised is terminated after its last initialisation.
    std::map<std::string, int> open;
    std::istringstream lines(ReadWholeFile(calls));
    std::string what, display;
    int initialised = 0;
    while (lines >> what >> display)
    {
        if (what == "init")
        {
            open[display] = 1;
            ++initialised;
        }
        else if (what == "term")
        {
            open[display] = 0;
        }
    }
    EXPECT_GT(initialised, 0) << "the picture was drawn without EGL";
    for (const auto& [handle, stillOpen] : open)
        EXPECT_EQ(stillOpen, 0) << "display " << handle << " is left open at the exit";
}

}  // namespace
