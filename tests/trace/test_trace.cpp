// The trace file is process-wide state (the first line of a run starts a new file), so these
// tests live in a program of their own.
#include "API/core/PZODateTime.h"
#include "API/core/PZOTrace.h"
#include "tests/files/temp_folder.h"
#include "tests/support/FileKinds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Trace, FirstLineTruncatesAndWritesHeaderLaterLinesAppend)
{
    const TempFolder temp;
    const std::string path = temp.File("APItrace.txt");
    std::ofstream(path) << "left over from an earlier run\n";
    PZSetTraceFileName(PZString(path.c_str()));

    CaptureStderr();
    PZTrace("first %d", 1);
    PZTrace(PZString("100% %d verbatim"));
    PZTraceNoNewLine("no end");
    const std::string console = GetCapturedStderr();

    EXPECT_EQ(console, "first 1\n100% %d verbatim\nno end");
    const std::string file = ReadFile(path);
    const std::regex expected(
        "Trace file from TrovikAPI\n-{23}\n\n"
        "File generated : \\d{4}/\\d{1,2}/\\d{1,2} \\d{1,2}:\\d{1,2}:\\d{1,2}\\.\\d{3}\n\n"
        "Trace output:\n-{13}\n\n"
        "first 1\n100% %d verbatim\nno end");
    EXPECT_TRUE(std::regex_match(file, expected)) << file;

    // A blank name sends the trace to the console only.
    PZSetTraceFileName(PZString(""));
    CaptureStderr();
    PZTrace("console only");
    EXPECT_EQ(GetCapturedStderr(), "console only\n");
    EXPECT_EQ(ReadFile(path), file);
}

// The trace is a log: a link is followed to the file it names, a folder or FIFO takes nothing and
// never holds the program (a FIFO with a reader is not fed either), /dev/null swallows it.
TEST(Trace, TraceFileFollowsLinksAndSkipsFoldersAndFifos)
{
    namespace fs = std::filesystem;
    const TempFolder temp;
    const std::string folder = temp.Path();
    std::ofstream(folder + "/real") << "kept\n";
    fs::create_symlink("real", folder + "/link");
    fs::create_directory(folder + "/folder");
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder + "/read fifo").c_str(), 0600), 0);
    FifoPeer reader(folder + "/read fifo");
    ASSERT_TRUE(reader.IsOpen());
    // The first line of a run starts the file: it has gone to a file of its own by now.
    PZSetTraceFileName(PZString((folder + "/first").c_str()));
    PZTrace("first");

    struct Case
    {
        const char* name;
        const char* lands;   // the file that then ends with the line; null: none
    };
    const Case cases[] = {{"link", "real"}, {"folder", nullptr}, {"fifo", nullptr}, {"read fifo", nullptr},
                          {"/dev/null", nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = c.name[0] == '/' ? std::string(c.name) : folder + "/" + c.name;
        PZSetTraceFileName(PZString(path.c_str()));
        CaptureStderr();
        EXPECT_TRUE(ReturnsWithoutWaiting([] { PZTrace("line to %s", "the log"); }, path));
        PZTraceError("ERROR", PZString("an error block"));
        GetCapturedStderr();
        if (c.lands)
        {
            EXPECT_EQ(ReadFile(folder + "/" + c.lands), "kept\nline to the log\n");
        }
    }
    PZSetTraceFileName(PZString(""));
    EXPECT_TRUE(fs::is_symlink(folder + "/link"));
    EXPECT_TRUE(fs::is_empty(folder + "/folder"));
    EXPECT_TRUE(fs::is_fifo(folder + "/fifo"));
    EXPECT_EQ(reader.Take(), "");
    fs::remove_all(folder);
}

TEST(TraceTimer, InertWhenCreatedWhileTimerTracesAreOff)
{
    PZSetTraceFileName(PZString(""));
    PZTraceTimer::SetEnabled(false);
    PZTraceTimer off("Off");
    PZTraceTimer::SetEnabled(true);
    CaptureStderr();
    off.PrintMilliseconds("never");
    off.Print("never %d", 1);
    EXPECT_EQ(GetCapturedStderr(), "");

    PZTraceTimer on("Build");
    CaptureStderr();
    on.Print("parts %d", 12);
    on.Restart("again");
    on.PrintLap("lap", true);
    const std::string out = GetCapturedStderr();
    EXPECT_TRUE(std::regex_match(out, std::regex("0: Build: parts 12\n1: Build: again\n2: Build: lap: \\d+ms\n")))
        << out;
    EXPECT_STREQ(~on.MakeLabel("x"), "3: Build: x");
    PZTraceTimer::SetEnabled(false);
}

TEST(StopWatch, MeasuresElapsedNotProcessorTime)
{
    PZStopWatch watch(true, false);
    PZSleep(120);   // sleeping uses no processor time
    EXPECT_GE(watch.GetMilliseconds(), 110);
    EXPECT_GE(watch.GetLapMilliseconds(true), 110);
    EXPECT_LT(watch.GetLapMilliseconds(false), 110);
    PZSetTraceFileName(PZString(""));
    CaptureStderr();
    watch.PrintElapsed();
    EXPECT_TRUE(std::regex_match(GetCapturedStderr(), std::regex("Time used: \\d+ms\n")));
}

} // namespace
