// The program run as a user runs it from a terminal: a command file executed without a display,
// its exit status, its standard output and error, the journal and pictures it leaves, the
// settings a batch run does not write and the recent files an ordinary run keeps.
#include "postprocessor/commands/ProgramTexts.h"
#include "postprocessor/commands/PersistentSettings.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/QtPicture.h"
#include "tests/support/ShellResultsDatabase.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/own_instance.h"

#include "API/data/PZODataMetaData.h"
#include "API/files/PZOPath.h"
#include "API/interfaces/PZODataInterfacePZFx.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/image/PZOImage.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string ReadText(const std::string& path) { return ReadWholeFile(path); }

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

using RunResult = ProgramRunResult;

// Runs a program in a folder with standard output and error in files; the environment is the
// test's without any display.
RunResult RunProgram(const std::string& folder, std::vector<std::string> arguments)
{
    return RunProgramInFolder(folder, std::move(arguments));
}

// Width and height from a GIF's logical screen or a BMP's information header; 0 x 0 otherwise.
std::pair<int, int> PictureSize(const std::string& path)
{
    const std::string bytes = ReadText(path);
    auto word = [&bytes](size_t at, int count) {
        int value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    if (bytes.size() >= 10 && bytes.compare(0, 4, "GIF8") == 0)
        return {word(6, 2), word(8, 2)};
    if (bytes.size() >= 26 && bytes.compare(0, 2, "BM") == 0)
        return {word(18, 4), word(22, 4)};
    return {0, 0};
}

class BatchRun : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = env.Root() + "/run";
        std::filesystem::create_directories(folder);
        const RunResult grid = RunProgram(folder, {PZFGRID_PROGRAM, "-n", "2", "-s", "2", "--displacement", "grid.pzf"});
        ASSERT_EQ(grid.status, 0) << grid.err;
    }
    RunResult Yarro(const std::string& commands, std::vector<std::string> more = {})
    {
        WriteText(folder + "/commands.jnl", commands);
        std::vector<std::string> arguments = {YARRO_PROGRAM, "-command-file=commands.jnl"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunProgram(folder, arguments);
    }
    bool SettingsWritten() const { return std::filesystem::exists(env.ConfigFolder()); }

    TempEnvironment env;
    std::string folder;
};

TEST_F(BatchRun, CommandFileRunsAndJournalReplays)
{
    const RunResult run = Yarro("open pzf grid.pzf\ndisplay viewports 4\n", {"-forced-exit"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("File \"grid.pzf\" opened."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Viewport visibility changed to four."), std::string::npos) << run.out;
    // Only commands at the outermost level reach the journal: the command file's own line.
    EXPECT_EQ(ReadText(folder + "/Yarro.jnl"), "source commands.jnl\n");
    EXPECT_FALSE(SettingsWritten());

    const RunResult replay = RunProgram(folder, {YARRO_PROGRAM, "-command-file=Yarro.jnl", "-forced-exit", "-log=again"});
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_NE(replay.out.find("File \"grid.pzf\" opened."), std::string::npos);
    EXPECT_EQ(ReadText(folder + "/again.jnl"), "source Yarro.jnl\n");
    EXPECT_FALSE(SettingsWritten());
}

// A FIFO where the journal goes (the default one in the current folder, or one given with
// -log) is refused and reported; the run goes on instead of waiting for a reader for good.
TEST_F(BatchRun, FifoJournalIsRefusedAndTheRunGoesOn)
{
    ASSERT_EQ(mkfifo((folder + "/Yarro.jnl").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((folder + "/pipe.jnl").c_str(), 0644), 0);
    WriteText(folder + "/commands.jnl", "open pzf grid.pzf\n");
    for (const std::vector<std::string>& log : {std::vector<std::string>{}, std::vector<std::string>{"-log=pipe"}})
    {
        std::vector<std::string> arguments = {"/usr/bin/timeout", "60", YARRO_PROGRAM, "-command-file=commands.jnl",
                                              "-forced-exit"};
        arguments.insert(arguments.end(), log.begin(), log.end());
        const RunResult run = RunProgram(folder, arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("File \"grid.pzf\" opened."), std::string::npos) << run.out;
        EXPECT_NE(run.err.find("Error opening log file"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(folder + "/Yarro.jnl"));
    EXPECT_TRUE(std::filesystem::is_fifo(folder + "/pipe.jnl"));
}

// The journal never writes into the results the run reads or the side files of the user's sets,
// under any name: a link, a hard link, another spelling, or -log= before the file is open. Each
// is refused with the reason, every file stays whole and the sets are there in the next run.
TEST_F(BatchRun, AJournalIsNeverWrittenOverTheOpenFilesOrTheirLinks)
{
    ASSERT_EQ(
        Yarro("open pzf grid.pzf\nmodel select grid\nset new KEPT\nset addelement GRID 1\n", {"-forced-exit"}).status,
        0);
    std::filesystem::create_directories(folder + "/sub");
    std::filesystem::create_hard_link(folder + "/grid.pzf", folder + "/hard.pzf");
    std::filesystem::create_hard_link(folder + "/Yarro-grid.pzf.mod", folder + "/hard.mod");
    std::filesystem::create_symlink("grid.pzf", folder + "/soft.pzf");
    std::filesystem::create_symlink("Yarro-grid.pzf.idx", folder + "/soft.idx");
    // The pair is written again as each run ends, so what tells that it is whole is the next run.
    const std::string results = ReadText(folder + "/grid.pzf");
    const auto expectWhole = [&] {
        EXPECT_EQ(ReadText(folder + "/grid.pzf"), results);
        const RunResult later =
            Yarro("open pzf grid.pzf\nmodel select grid\nset select \"1: KEPT\"\n", {"-forced-exit"});
        EXPECT_EQ(later.status, 0) << later.err;
    };
    for (const char* target : {"grid.pzf", "Yarro-grid.pzf.mod", "Yarro-grid.pzf.idx", "./sub/../grid.pzf", "hard.pzf",
                               "hard.mod", "soft.pzf", "soft.idx"})
    {
        SCOPED_TRACE(target);
        const RunResult run = Yarro(std::string("open pzf grid.pzf\nlog on ") + target + "\n", {"-forced-exit"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(std::string("Error opening log file ") + target + ": is a file this program has open\n"),
                  std::string::npos)
            << run.err;
        expectWhole();
    }
    // Given at the start, the journal opens before the results: what is there is no journal.
    for (const char* target : {"grid.pzf", "hard.mod", "soft.idx"})
    {
        SCOPED_TRACE(target);
        const RunResult run = Yarro("open pzf grid.pzf\n", {"-forced-exit", std::string("-log=") + target});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find(std::string("Error opening log file ") + target +
                               ": is not a journal (a journal is written only over an older journal)\n"),
                  std::string::npos)
            << run.err;
        expectWhole();
    }
}

// What a journal goes onto: a file of any other kind is refused and stays as it was; the journal
// of an earlier run is kept under a second name, and the run says so.
TEST_F(BatchRun, AJournalKeepsWhatWasThereBeforeIt)
{
    WriteText(folder + "/notes.txt", "my notes\nabout the grid\n");
    const RunResult refused = Yarro("log on notes.txt\n", {"-forced-exit"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Error opening log file notes.txt: is not a journal"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadText(folder + "/notes.txt"), "my notes\nabout the grid\n");

    const struct
    {
        const char* commands;
        const char* log;   // -log= of the run
        const char* kept;  // the earlier journal's second name
    } kCases[] = {
        {"open pzf grid.pzf\n", "", "Yarro-previous.jnl"},
        {"display viewports 2\n", "", "Yarro-previous.jnl"},
        {"open pzf grid.pzf\n", "-log=runs/first.jnl", "runs/first-previous.jnl"},
        {"display viewports 2\n", "-log=runs/first.jnl", "runs/first-previous.jnl"},
        {"open pzf grid.pzf\n", "-log=runs/bare", "runs/bare-previous.jnl"},
        {"display viewports 2\n", "-log=runs/bare", "runs/bare-previous.jnl"},
    };
    std::filesystem::create_directories(folder + "/runs");
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::string(c.log) + " " + c.commands);
        const std::string journal = std::string(c.log).empty() ? "Yarro.jnl" : std::string(c.log).substr(5);
        const std::string journalFile = folder + "/" + journal + (journal.find('.') == std::string::npos ? ".jnl" : "");
        // An empty journal (a run whose every command failed) is replaced without a word.
        const std::string earlier = std::filesystem::exists(journalFile) ? ReadText(journalFile) : "";
        const bool hadOne = !earlier.empty();
        std::vector<std::string> more = {"-forced-exit"};
        if (*c.log)
            more.emplace_back(c.log);
        const RunResult run = Yarro(c.commands, more);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadText(journalFile), "source commands.jnl\n");
        const bool toldKept = run.out.find(std::string("The journal that was there is kept as ")) != std::string::npos;
        EXPECT_EQ(toldKept, hadOne) << run.out;
        if (hadOne)
        {
            EXPECT_EQ(ReadText(folder + "/" + c.kept), earlier);
        }
    }
}

TEST_F(BatchRun, FailuresEndWithStatusOne)
{
    const struct
    {
        const char* commands;
        std::vector<std::string> expectedErrors;
    } cases[] = {
        {"open pzf grid.pzf\ndisplay viewports 4\nbogus command\ndisplay viewports 1\nplot BMP after.bmp\n",
         {"Error in journal file \"commands.jnl\", line 3", "Executing \"bogus command\" returned an error"}},
        {"open pzf missing.pzf\n", {"Error opening file \"missing.pzf\""}},
    };
    for (const auto& c : cases)
    {
        const RunResult run = Yarro(c.commands, {"-forced-exit"});
        EXPECT_EQ(run.status, 1) << c.commands;
        for (const std::string& error : c.expectedErrors)
            EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
        // The lines after the failing one are not run.
        EXPECT_EQ(run.out.find("changed to one"), std::string::npos) << run.out;
        EXPECT_FALSE(std::filesystem::exists(folder + "/after.bmp"));
    }
    const RunResult missing = RunProgram(folder, {YARRO_PROGRAM, "-command-file=nothing.jnl", "-forced-exit"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(SettingsWritten());
}

TEST_F(BatchRun, PlotWritesPicturesOfTheAskedSize)
{
    const RunResult run = Yarro("open pzf grid.pzf\nplot GIF grid.gif 320 200\nplot BMP small.bmp 64 48\n"
                                "display viewports 4\nplotall BMP all.bmp 300 150\n",
                                {"-forced-exit"});
    ASSERT_EQ(run.status, 0) << run.err;
    const struct
    {
        const char* file;
        int width, height;
    } pictures[] = {{"grid.gif", 320, 200}, {"small.bmp", 64, 48}, {"all.bmp", 300, 150}};
    for (const auto& p : pictures)
        EXPECT_EQ(PictureSize(folder + "/" + p.file), std::make_pair(p.width, p.height)) << p.file;
}

TEST_F(BatchRun, RecentFilesAreKeptAcrossARun)
{
    // Stored with a gap: the program reads what is there and writes it back without the gap.
    {
        PZRecentFileList list(3, 50);
        list.Add(PZString("/data/older.pzf"));
        list.Add(PZString("/data/middle.pzf"));
        list.Add(PZString("/data/newest.pzf"));
        PersistentSettings settings(GetRegistryKeyPath());
        ASSERT_TRUE(settings.WriteRecentFiles(list));
        PZRecentFileList gap(2, 50);
        gap.Add(PZString("/data/newest.pzf"));
        ASSERT_TRUE(settings.WriteRecentFiles(gap));
    }
    const RunResult run = Yarro("exit\n");
    ASSERT_EQ(run.status, 0) << run.err;
    PZRecentFileList read(9, 50);
    PersistentSettings(GetRegistryKeyPath()).ReadRecentFiles(read);
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_STREQ(~read.GetAt(0), "/data/newest.pzf");
    EXPECT_STREQ(~read.GetAt(1), "/data/older.pzf");
    const std::string ini = ReadText(env.ConfigFolder() + "/registry.ini");
    EXPECT_NE(ini.find("\"File2\"=\"/data/older.pzf\""), std::string::npos) << ini;
}

TEST_F(BatchRun, CommandFileRunsBeforeTheNamedFile)
{
    ASSERT_EQ(RunProgram(folder, {PZFGRID_PROGRAM, "-n", "3", "second.pzf"}).status, 0);
    // Without -forced-exit the program goes on: it opens the named file, then runs its message
    // loop, which the posted close of "exit" ends (writing the settings, as a closed window does).
    const RunResult run = Yarro("open pzf grid.pzf\nexit\n", {"second.pzf"});
    EXPECT_EQ(run.status, 0) << run.err;
    const size_t first = run.out.find("File \"grid.pzf\" opened.");
    const size_t second = run.out.find("File \"second.pzf\" opened.");
    ASSERT_NE(first, std::string::npos) << run.out;
    ASSERT_NE(second, std::string::npos) << run.out;
    EXPECT_LT(first, second);
    EXPECT_TRUE(SettingsWritten());
}

// Counts the times a text occurs in another.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The usage, asked for or after a switch the program does not know, without starting anything:
// the same with no display and with one named that does not exist (a window would fail there).
TEST_F(BatchRun, HelpAndUnknownSwitchesAnswerWithTheUsage)
{
    const struct
    {
        const char* argument;
        int status;
        bool onError;
    } cases[] = {{"--help", 0, false}, {"-h", 0, false}, {"--frobnicate", 2, true}, {"-bogus=1", 2, true}};
    for (const auto& c : cases)
        for (bool display : {false, true})
        {
            ProgramRunOptions options;
            if (display)
                options.addVariables = {"DISPLAY=:97", "QT_QPA_PLATFORM=xcb"};
            // A program that ignores the switch would run on until killed.
            const RunResult run = RunProgramInFolder(folder, {"/usr/bin/timeout", "20", YARRO_PROGRAM, c.argument}, options);
            SCOPED_TRACE(std::string(c.argument) + (display ? " with a display" : " without a display"));
            EXPECT_EQ(run.status, c.status) << run.err;
            const std::string& usage = c.onError ? run.err : run.out;
            EXPECT_NE(usage.find("Usage: yarro [option ...] [file]\n"), std::string::npos) << usage;
            EXPECT_NE(usage.find("-c[ommand-file]=FILE"), std::string::npos);
            if (c.onError)
                EXPECT_EQ(run.err.rfind(std::string("yarro: unknown option '") + c.argument + "'\n", 0), 0u) << run.err;
            else
                EXPECT_EQ(run.out.rfind("Usage: yarro", 0), 0u) << run.out;
            EXPECT_EQ((c.onError ? run.out : run.err), "");
        }
    EXPECT_FALSE(SettingsWritten());
}

// The usage names the kinds of file the program opens, by the extensions it takes (those of the
// open commands); a PZFx file, the viewer's, is not offered as one.
TEST_F(BatchRun, HelpNamesTheFilesTheProgramOpens)
{
    const RunResult run = RunProgramInFolder(folder, {"/usr/bin/timeout", "20", YARRO_PROGRAM, "--help"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = run.out.substr(0, run.out.find("Options"));
    std::set<std::string> named;
    const std::regex extension(R"(\.[A-Za-z]+)");
    for (auto m = std::sregex_iterator(text.begin(), text.end(), extension); m != std::sregex_iterator(); ++m)
        named.insert(m->str());
    EXPECT_EQ(named, (std::set<std::string>{".hin", ".hif", ".hiu", ".fem", ".pzf", ".jnl"})) << text;
    for (const char* kind : {"interface file", "PZF file", "journal"})
        EXPECT_NE(text.find(kind), std::string::npos) << kind << "\n" << text;
    EXPECT_EQ(text.find("MOD"), std::string::npos) << text;
    EXPECT_NE(text.find("PZFx files open in yarroviewer"), std::string::npos) << text;
}

// The thread count: a number below 1 is refused with its reason and the usage; a good one runs
// the command file.
TEST_F(BatchRun, ThreadCountSwitch)
{
    for (const char* bad : {"-threads=0", "-threads=many", "-threads"})
    {
        const RunResult run = RunProgramInFolder(folder, {"/usr/bin/timeout", "20", YARRO_PROGRAM, bad});
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_EQ(run.err.rfind("yarro: the option '-threads' needs a whole number of 1 or more", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("-threads=N"), std::string::npos) << run.err;
    }
    const RunResult run = Yarro("open pzf grid.pzf\n", {"-threads=2", "-forced-exit"});
    EXPECT_EQ(run.status, 0) << run.err;
}

// "animation cases" right after "result select", with and without displacements in the file:
// the frames are two different pictures.
TEST_F(BatchRun, CaseAnimationRightAfterSelectingTheResult)
{
    ASSERT_EQ(RunProgram(folder, {PZFGRID_PROGRAM, "-n", "2", "-s", "2", "plain.pzf"}).status, 0);
    for (const char* file : {"grid.pzf", "plain.pzf"})
    {
        SCOPED_TRACE(file);
        std::filesystem::remove(folder + "/frame1.bmp");
        std::filesystem::remove(folder + "/frame2.bmp");
        const RunResult run = Yarro(std::string("open pzf ") + file +
                                        "\nmodel select grid\nresult select Nodes SCALARS stress\nanimation cases all\n"
                                        "plot BMP frame1.bmp 160 120\nanimation step\nplot BMP frame2.bmp 160 120\n",
                                    {"-forced-exit"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("Animation over result cases created"), std::string::npos) << run.out;
        const std::string first = ReadText(folder + "/frame1.bmp"), second = ReadText(folder + "/frame2.bmp");
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.size(), second.size());
        EXPECT_NE(first, second) << "the two frames show the two states";
    }
}

// A failing line of a command file is told once, and the command that failed is named once; the
// picture of four viewports does not tell of the viewports it goes through.
// A parameter the command cannot use fails its line with one message that names the parameter
// (counted from 1) and what belongs there: numbers beyond the int range are refused, not
// wrapped or read as a default; empty names are refused; a node the model lacks and an export onto
// a device say so; settings that would show nothing (no levels, an empty range, a zero normal, a
// turned vector scale) are refused; a picture too large for memory says so.
// Control rows show the same commands with usable parameters still run.
TEST_F(BatchRun, WrongParametersAreToldOnceWithTheirNumber)
{
    ASSERT_EQ(symlink("/dev/full", (folder + "/full.pzfx").c_str()), 0);
    const struct
    {
        const char* command;
        const char* told;  // in standard error (refused) or output (run)
        bool refused;
    } rows[] = {
        {"graph selectnode grid 99999999999", "graph selectnode: parameter 2 \"99999999999\": expected a whole number.",
         true},
        {"graph selectnode exclusive grid 1e12", "graph selectnode: parameter 3 \"1e12\": expected a whole number.",
         true},
        {"graph selectnode grid 2147483647", "The model \"grid\" has no node 2147483647.", true},
        {"graph selectnode grid 5", "Selected node 5 in \"grid\"; 1 items added", false},
        {"graph clearitem 1 99999999999",
         "graph clearitem: parameter 2 \"99999999999\": expected a whole number from 0 to 2147483647.", true},
        {"graph filecurve 99999999999 1", "graph filecurve: parameter 1 \"99999999999\": expected a whole number.",
         true},
        {"graph filecurve add 1 4.44444e+44", "graph filecurve: parameter 3 \"4.44444e+44\": expected a whole number.",
         true},
        {"label filter on 1e10", "label filter: parameter 2 \"1e10\": expected a whole number from 0 to 2147483647.",
         true},
        {"label filter on nan", "label filter: parameter 2 \"nan\": expected a whole number from 0 to 2147483647.",
         true},
        {"label filter on 200", "Filtering of labels turned on.", false},
        {"set new A\nset name \"\" \"\"", "set name: parameter 1 missing: expected a set name.", true},
        {"set new A\nset name B \"\"", "Name (and description) of current set changed.", false},
        {"result selectcase \"\" \"\" \"\"", "result selectcase: parameter 1 missing or empty: expected a run number.",
         true},
        {"result selectcase 1 \"\" 1", "result selectcase: parameter 2 missing or empty: expected a result case.",
         true},
        {"exportpzfx full.pzfx", "Could not open file full.pzfx for PZFx export: is not a regular file\n", true},
        {"plot BMP big.bmp 99999999999 768", "plot: parameter 3 \"99999999999\": expected a whole number.", true},
        {"plot BMP big.bmp 100 100 normal top 4294967297", "plot: parameter 7 \"4294967297\": expected a whole number.",
         true},
        {"plot BMP big.bmp 20000 20000",
         "Error writing image to file: big.bmp: Allocation failed: 20000 x 20000 pixels of 24 bits (a picture takes at "
         "most 1024 MB)",
         true},
        {"plot BMP small.bmp 120 90", "View saved (120x90) to image file small.bmp", false},
        {"animation cases all skip 2147483648", "animation cases: parameter 3 \"2147483648\": expected a whole number.",
         true},
        {"animation cases all except 99999999999",
         "animation cases: parameter 3 \"99999999999\": expected a whole number.", true},
        {"section define 4294967297 0 0 0 1 0 0",
         "section define: parameter 1 \"4294967297\": expected a whole number.", true},
        {"section define 1 0 0 0 0 0 0",
         "section define: parameters 5 to 7 \"0 0 0\": expected a normal that is not zero.", true},
        {"section define 1 0 0 0 0 0 1", "Section defined.", false},
        {"label markersize 4294967297", "label markersize: parameter 1 \"4294967297\": expected a whole number.", true},
        {"label markersize 4", "Size of label markers set to 4.", false},
        {"set new A\nset addelements grid 4294967297",
         "set addelements: parameter 2 \"4294967297\": expected element identifiers from", true},
        {"set new A\nset addelements grid 2,1-4294967297",
         "set addelements: parameter 3 \"1-4294967297\": expected element identifiers from", true},
        {"contour levels -3", "contour levels: parameter 1 \"-3\": expected a whole number from 1 to 2147483647.",
         true},
        {"contour minmax 5 1 levels 4",
         "contour minmax: parameters 1 to 2 \"5 1\": expected the minimum first, then a maximum not below it.", true},
        {"contour minmax 1 5 levels 0", "contour minmax: parameter 4 \"0\": expected a whole number from 1 to", true},
        {"contour minmax 1 5 levels 4", "Contour mode set to MINMAX (min: 1 max: 5 levels: 4).", false},
        {"contour minmax 0 100 step 0", "contour minmax: parameter 4 \"0\": expected a number above 0.", true},
        {"contour minmax 0 100 step -5", "contour minmax: parameter 4 \"-5\": expected a number above 0.", true},
        {"contour minmax 0 100 step 25", "Contour mode set to MINMAX (min: 0 max: 100 step size: 25).", false},
        {"contour datum 0 step 0", "contour datum: parameter 3 \"0\": expected a number above 0.", true},
        {"contour datum 0 step 2.5", "Contour mode set to DATUM (datum: 0 step size: 2.5).", false},
        {"vector scale -1", "vector scale: parameter 1 \"-1\": expected a scale factor of 0 or more.", true},
        {"vector scale 0.5", "Set vector scaling factor to 0.5", false},
        // Numbers the parameter's type cannot hold are refused, never read as the default.
        {"animation savesize 4294967616 240",
         "animation savesize: parameter 1 \"4294967616\": expected a whole number.", true},
        {"animation savesize 320 4294967536",
         "animation savesize: parameter 2 \"4294967536\": expected a whole number.", true},
        {"animation savesize 320 240", "Image size for saved animation sequence set to 320X240", false},
        {"animation saveloops 4294967297", "animation saveloops: parameter 1 \"4294967297\": expected a whole number.",
         true},
        {"animation saveloops forever", "Saved animated GIF sequence set to loop forever", false},
        {"animation saveframerepeat 4294967297",
         "animation saveframerepeat: parameter 1 \"4294967297\": expected a whole number.", true},
        {"animation saveframerepeat 2 1 4294967297",
         "animation saveframerepeat: parameter 3 \"4294967297\": expected a whole number.", true},
        {"animation saveframerate 1e400", "animation saveframerate: parameter 1 \"1e400\": expected a number.", true},
        {"animation modeshape 4294967306", "animation modeshape: parameter 1 \"4294967306\": expected a whole number.",
         true},
        {"animation frequency 0 1e400 4", "animation frequency: parameter 2 \"1e400\": expected a finite number.",
         true},
        {"displaysettings numdigits 4294967299",
         "displaysettings numdigits: parameter 1 \"4294967299\": expected a whole number.", true},
        {"displaysettings numdigits 5", "Number of significant digits set to 5", false},
        {"model deformed 1 4294967297", "model deformed: parameter 2 \"4294967297\": expected a whole number.", true},
        {"model scaledeformations 1e400", "model scaledeformations: parameter 1 \"1e400\": expected a finite number.",
         true},
        {"model scaledeformations nan", "model scaledeformations: parameter 1 \"nan\": expected a finite number.",
         true},
        {"model scaledeformations -inf auto",
         "model scaledeformations: parameter 1 \"-inf\": expected a finite number.", true},
        {"model scaledeformations 2.5", "Deformation scaling factor set to 2.5", false},
        {"vector scale 1e400", "vector scale: parameter 1 \"1e400\": expected a finite number.", true},
        {"vector scale 1e39", "vector scale: parameter 1 \"1e39\": expected a finite number.", true},
        {"graph yscale 0 1e400 auto", "graph yscale: parameter 2 \"1e400\": expected a finite number.", true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.command);
        const RunResult run = Yarro(std::string("open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 1\n"
                                                "result select Nodes SCALARS stress\n") +
                                        row.command + "\n",
                                    {"-forced-exit"});
        EXPECT_EQ(run.status, row.refused ? 1 : 0) << run.err;
        EXPECT_EQ(Occurrences(row.refused ? run.err : run.out, row.told), 1u) << run.err << run.out;
        EXPECT_EQ(run.err.find("Required paramter missing"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Error selecting"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("-2147483648"), std::string::npos) << run.out;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/full.pzfx"));
}

// An interface file on a disk that takes no writes cannot be opened, as README says: the
// interface-file library's message file beside it cannot be made. Copied to a writable folder
// it opens.
TEST_F(BatchRun, AnInterfaceFileOnAReadOnlyDiskIsRefusedWithTheReason)
{
    const RunResult made =
        RunProgram(folder, {HIFMAKE_PROGRAM, FixturesDir() + "/hif/superelements.txt", "superelements.hin"});
    ASSERT_EQ(made.status, 0) << made.err;
    SmallFileSystem disk(folder + "/cd");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    std::filesystem::copy_file(folder + "/superelements.hin", disk.File("superelements.hin"));
    ASSERT_TRUE(disk.MakeReadOnly());
    const RunResult refused = Yarro("open hin cd/superelements.hin\n", {"-forced-exit"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Error opening file \"cd/superelements.hin\": the message file cd/Yarro.mnt cannot be "
                               "written: Read-only file system"),
              std::string::npos)
        << refused.err;
    const RunResult copied = Yarro("open hin superelements.hin\nmodel select R100\n", {"-forced-exit"});
    EXPECT_EQ(copied.status, 0) << copied.err;
}

// A case or result that cannot be selected is told with the name that matches nothing and what
// there is instead (the grid's one run and case, its two occurrences, its stress at the nodes);
// a combination or scan that cannot be made of the grid's stress at the nodes says why (the PZF
// file gives only its displacements per node), and the same at Elements is made.
TEST_F(BatchRun, ASelectionOrUserCaseThatFailsSaysWhy)
{
    const struct
    {
        const char* command;
        const char* told;
    } rows[] = {
        {"result selectcase 9 9 9", "Error selecting 9 9 9: there is no run \"9\" (runs: \"1\")\n"},
        {"result selectcase 1 9 1", "Error selecting 1 9 1: run \"1\" has no result case \"9\" (its cases: \"1\")\n"},
        {"result selectcase 1 1 9",
         "Error selecting 1 1 9: result case \"1\" has no occurrence \"9\" (its occurrences: "
         "\"1: Time 1 s\", \"2: Time 2 s\")\n"},
        {"result select Nowhere SCALARS stress",
         "Error selecting Nowhere SCALARS stress: there is no position "
         "\"Nowhere\" (positions: \"Resultpoints\", \"Surface resultpoints\", "
         "\"Elements\", \"Nodes\", \"Element average\")\n"},
        {"result select Nodes NOSUCH x",
         "Error selecting Nodes NOSUCH x: there is no result \"NOSUCH\" (the result case "
         "shown holds at Nodes: \"SCALARS\")\n"},
        {"result select Nodes SCALARS nosuch",
         "Error selecting Nodes SCALARS nosuch: result \"SCALARS\" has no component "
         "\"nosuch\" (the result case shown holds at Nodes: SCALARS \"stress\")\n"},
        {"result select Elements DISPLACEMENT X",
         "Error selecting Elements DISPLACEMENT X: the result case shown holds no "
         "Elements DISPLACEMENT X for the model shown\n"},
        {"combine C Nodes SCALARS 1 1 1 1.0",
         "Error creating result case combination \"C\": a PZF file gives "
         "combinations and scans its values at the nodes of DISPLACEMENT only; "
         "SCALARS can be combined at Elements\n"},
        {"scan S max Nodes SCALARS stress 1 1 1 0 1.0 1 1 2 0 1.0",
         "Error creating result case scan \"S\": a PZF file gives combinations and scans its values at the nodes of "
         "DISPLACEMENT only; SCALARS can be combined at Elements\n"},
        {"scan S max Elements SCALARS stress 1 1 1 0 1.0 1 1 2 0 1.0", "Result case scan \"S\" created."},
        {"model select nosuch", "Error selecting model NOSUCH: there is no model \"NOSUCH\" (models: \"grid\")\n"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.command);
        const RunResult run = Yarro(std::string("open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 1\n"
                                                "result select Nodes SCALARS stress\n") +
                                        row.command + "\n",
                                    {"-forced-exit"});
        const bool made = std::string(row.told).find("created") != std::string::npos;
        EXPECT_EQ(run.status, made ? 0 : 1);
        EXPECT_EQ(Occurrences(made ? run.out : run.err, row.told), 1u) << run.err << run.out;
    }
}

// A case whose shown result cannot be loaded (its values in the file are damaged) is selected
// without a result, and the line fails the run: nothing after it would show or list what the
// user asked for. The case whose values are whole still selects.
TEST_F(BatchRun, ACaseWhoseResultCannotBeLoadedFailsTheRun)
{
    const RunResult made = RunProgram(folder, {PZFGRID_PROGRAM, "-n", "2", "-s", "2", "-f", "ascii", "text.pzf"});
    ASSERT_EQ(made.status, 0) << made.err;
    std::string text = ReadText(folder + "/text.pzf");
    const size_t second = text.find("*RESULTS 2");
    ASSERT_NE(second, std::string::npos);
    const size_t value = text.find("1.99499", second);
    ASSERT_NE(value, std::string::npos);
    text[value] = 'x';
    WriteText(folder + "/damaged.pzf", text);
    const std::string open =
        "open pzf damaged.pzf\nmodel select grid\nresult selectcase 1 1 1\n"
        "result select Nodes SCALARS stress\n";
    const RunResult refused = Yarro(open + "result selectcase 1 1 2\n", {"-forced-exit"});
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_NE((refused.out + refused.err).find("result SCALARS stress of case 2 could not be loaded"),
              std::string::npos)
        << refused.out << refused.err;
    EXPECT_EQ(Occurrences(refused.err, "the case is selected, but the result shown could not be loaded for it"), 1u)
        << refused.err;
    const RunResult whole = Yarro(open + "result save whole.txt\n", {"-forced-exit"});
    EXPECT_EQ(whole.status, 0) << whole.err;
}

// A shell layer beyond the shells of the model shown is refused with their number of layers,
// and the surface asked for on the same line is left as it was; the model's own last layer is
// taken. Plain shells have one layer; layered ones as many as their values have shown (here one
// ply), and before any of their values were read any layer is taken, as the count is not known.
TEST_F(BatchRun, AShellLayerTheModelLacksIsRefused)
{
    std::string error;
    ASSERT_TRUE(shell_database::Write(folder + "/shells.hin", &error)) << error;
    const struct
    {
        const char* model;
        bool valuesRead;
        int layers;  // 0: not known
    } rows[] = {{"SEL31.IND1", true, 1}, {"SEL31.IND1", false, 1}, {"SEL32.IND2", true, 1}, {"SEL32.IND2", false, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.model) + (row.valuesRead ? " with values read" : ""));
        const std::string open = std::string("open hin shells.hin\nmodel select ") + row.model +
                                 "\nresult selectcase 1 5 1\n" +
                                 (row.valuesRead ? "result select Elements G-STRESS SIGXX\n" : "");
        const RunResult beyond = Yarro(open + "shell lower 3\n", {"-forced-exit"});
        if (row.layers == 0)
        {
            EXPECT_EQ(beyond.status, 0) << beyond.err;
            EXPECT_NE(beyond.out.find("Shell layer set to: 3"), std::string::npos) << beyond.out;
            continue;
        }
        EXPECT_EQ(beyond.status, 1);
        const std::string told = "Invalid shell layer given: 3; the shells of the model shown have " +
                                 std::to_string(row.layers) + " layer (layer 1 to " + std::to_string(row.layers) + ").";
        EXPECT_EQ(Occurrences(beyond.err, told), 1u) << beyond.err;
        EXPECT_EQ(beyond.out.find("Shell surface set to"), std::string::npos) << beyond.out;
        const RunResult taken = Yarro(open + "shell lower " + std::to_string(row.layers) + "\n", {"-forced-exit"});
        EXPECT_EQ(taken.status, 0) << taken.err;
        EXPECT_NE(taken.out.find("Shell layer set to: " + std::to_string(row.layers)), std::string::npos) << taken.out;
    }
}

// A command without its words tells the missing one once, with the usage once, by its name.
TEST_F(BatchRun, AMissingParameterIsToldOnce)
{
    const struct
    {
        const char* command;
        const char* missing;
    } rows[] = {{"graph nodes", "Missing: <curve name>"}, {"combine", "Missing: <name>"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.command);
        const RunResult run =
            Yarro(std::string("open pzf grid.pzf\nmodel select grid\n") + row.command + "\n", {"-forced-exit"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(Occurrences(run.err, "Required paramter missing."), 1u) << run.err;
        EXPECT_EQ(Occurrences(run.err, row.missing), 1u) << run.err;
    }
}

// An archive whose zip64 locator points past its end is damaged: appending to it names the
// file and what is wrong, and leaves it as it was.
TEST_F(BatchRun, AppendingToADamagedArchiveSaysWhatIsWrong)
{
    const std::string open = "open pzf grid.pzf\nmodel select grid\n";
    ASSERT_EQ(Yarro(open + "exportpzfx grid.pzfx\n", {"-forced-exit"}).status, 0);
    std::string bytes = ReadText(folder + "/grid.pzfx");
    const size_t end = bytes.rfind(std::string("PK\5\6", 4));
    ASSERT_NE(end, std::string::npos);
    // Signature, disk 0, record offset 0x10_7FFFFF00, one disk.
    const unsigned char locator[20] = {0x50, 0x4b, 0x06, 0x07, 0, 0, 0, 0, 0x00, 0xff,
                                       0xff, 0x7f, 0x10, 0,    0, 0, 1, 0, 0,    0};
    bytes.insert(end, reinterpret_cast<const char*>(locator), sizeof locator);
    WriteText(folder + "/damaged.pzfx", bytes);
    const RunResult run = Yarro(open + "exportpzfx damaged.pzfx append\n", {"-forced-exit"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Could not open file damaged.pzfx for PZFx append. Error returned from file access "
                           "library : the archive is damaged: its zip64 end-record locator points to byte "
                           "70866960128, past the end of the archive (" +
                           std::to_string(bytes.size()) + " bytes)"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("Seek error"), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(folder + "/damaged.pzfx"), bytes);
}

TEST_F(BatchRun, MessagesTellEachThingOnce)
{
    const RunResult failing = Yarro("open pzf grid.pzf\nanimation start\ndisplay viewports 1\n", {"-forced-exit"});
    EXPECT_EQ(failing.status, 1);
    EXPECT_EQ(Occurrences(failing.err, "Error in journal file \"commands.jnl\", line 2"), 1u) << failing.err;
    EXPECT_EQ(Occurrences(failing.err, "Executing \"animation start\" returned an error"), 1u) << failing.err;
    EXPECT_EQ(Occurrences(failing.err, "caused an error"), 1u) << failing.err;
    EXPECT_EQ(Occurrences(failing.err, "No animation loaded"), 1u) << failing.err;

    const RunResult four = Yarro("open pzf grid.pzf\nmodel select grid\ndisplay viewports 4\n"
                                 "plotall BMP all.bmp 200 200\n",
                                 {"-forced-exit"});
    EXPECT_EQ(four.status, 0) << four.err;
    EXPECT_EQ(four.out.find("set active"), std::string::npos) << four.out;
    EXPECT_NE(four.out.find("View(s) saved (200x200) to image file all.bmp"), std::string::npos) << four.out;

    // A listing window shown in a run without a display: the run's lines only, no remark of the
    // toolkit on the window calls it has no use for.
    const RunResult listed =
        Yarro("open pzf grid.pzf\nmodel select grid\nmodel list nodes\nmodel list nodes\n", {"-forced-exit"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
}

// With "Reload result when set changes" on (its default), showing other sets selects the shown
// result again, so that its fringes follow the elements now shown; leaving a model does not
// load its result once more.
TEST_F(BatchRun, ShowingSetsSelectsTheResultAgain)
{
    const RunResult run = Yarro("open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
                                "result select Nodes SCALARS stress\nset new A\nset select none\nset select a\n"
                                "model select grid\n",
                                {"-forced-exit"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string reselected = "Nodes SCALARS stress selected";
    // "set new" selects and shows the new set with its complement: the result is loaded once.
    const size_t selectedFirst = run.out.find(reselected) + reselected.size();
    const size_t created = run.out.find("New set \"A\" created");
    ASSERT_NE(created, std::string::npos) << run.out;
    EXPECT_EQ(Occurrences(run.out.substr(selectedFirst, created - selectedFirst), reselected), 1u) << run.out;
    for (const char* line : {"No set is active.", "Set \"1: A\" set active."})
    {
        SCOPED_TRACE(line);
        const size_t at = run.out.find(line, run.out.find("New set \"A\" created"));
        ASSERT_NE(at, std::string::npos) << run.out;
        const size_t before = run.out.rfind('\n', run.out.rfind('\n', at - 1) - 1);
        EXPECT_NE(run.out.substr(before, at - before).find(reselected), std::string::npos) << run.out;
    }
    const size_t lastSet = run.out.find("Set \"1: A\" set active.", run.out.find("No set is active."));
    const size_t model = run.out.find("Model \"GRID\" selected.", lastSet);
    ASSERT_NE(model, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(lastSet, model - lastSet).find(reselected), std::string::npos) << run.out;
}

// "set new" makes the new set current even when an older set has the same name or one that
// holds it: an element added next goes into the new set and nothing into the older one.
TEST_F(BatchRun, NewSetIsCurrentWhateverTheNamesOfOlderSets)
{
    const struct
    {
        const char* older;
        const char* newer;
    } rows[] = {{"A", "A"}, {"BANANA", "A"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.older) + " then " + row.newer);
        // A database of its own, so that its sets are numbered from 1.
        const std::string file = std::string("sets-") + row.older + ".pzf";
        std::filesystem::copy_file(folder + "/grid.pzf", folder + "/" + file);
        const std::string each = "\nset show workingset\nmodel save elements ";
        const RunResult run = Yarro("open pzf " + file + "\nmodel select grid\nset new " + row.older + "\nset new " +
                                        row.newer + "\nset addelement GRID 1\nset select \"1: " + row.older + "\"" +
                                        each + "older.txt\nset select \"2: " + row.newer + "\"" + each + "newer.txt\n",
                                    {"-forced-exit"});
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_TRUE(std::filesystem::exists(folder + "/older.txt"));
        EXPECT_EQ(ReadText(folder + "/older.txt"), "") << "the element went into the older set";
        EXPECT_NE(ReadText(folder + "/newer.txt").find("\t1\t"), std::string::npos) << "the new set did not get the element";
    }
}

} // namespace

// A picture file as the reference comparison takes it (bottom row first); empty when unreadable.
static reference_image::Picture ReadPicture(const std::string& path)
{
    return reference_image::PictureOf(QImage(QString::fromStdString(path)));
}

TEST_F(BatchRun, PictureMatchesItsReferenceAndTheReplayOfItsJournal)
{
    // The information box without the date and time, so the picture is the same on every day.
    const RunResult run = Yarro("open pzf grid.pzf\nmodel select grid\ndisplayinfo datetime off\n"
                                "eye isometric + + +\neye frame\nplot BMP grid.bmp 160 120\n",
                                {"-forced-exit"});
    ASSERT_EQ(run.status, 0) << run.err;
    const reference_image::Picture picture = ReadPicture(folder + "/grid.bmp");
    ASSERT_EQ(picture.width, 160);
    EXPECT_TRUE(reference_image::MatchesReference("batch_grid", picture, "app"));

    // The journal replayed under another journal name draws the same picture again.
    std::filesystem::remove(folder + "/grid.bmp");
    const RunResult replay = RunProgram(folder, {YARRO_PROGRAM, "-command-file=Yarro.jnl", "-forced-exit", "-log=again"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_TRUE(reference_image::Compare(picture, ReadPicture(folder + "/grid.bmp")));
}

// Information-box choices typed before a file is open hold for the file opened afterwards: the
// date and time turned off first gives the same dateless picture as turning it off after.
TEST_F(BatchRun, InformationBoxChoicesBeforeOpenSurviveTheOpen)
{
    // Large enough for the information box to be drawn with its date lines.
    const char* const show = "eye isometric + + +\neye frame\nplot BMP %s 320 240\n";
    const auto picture = [&](const std::string& before, const std::string& after, const char* file) {
        char tail[128];
        std::snprintf(tail, sizeof tail, show, file);
        const RunResult run = Yarro(before + "open pzf grid.pzf\nmodel select grid\n" + after + tail, {"-forced-exit"});
        EXPECT_EQ(run.status, 0) << run.err;
        return ReadPicture(folder + "/" + file);
    };
    const reference_image::Picture early = picture("displayinfo datetime off\n", "", "early.bmp");
    const reference_image::Picture late = picture("", "displayinfo datetime off\n", "late.bmp");
    const reference_image::Picture dated = picture("", "", "dated.bmp");
    ASSERT_EQ(early.width, 320);
    ASSERT_EQ(late.width, 320);
    ASSERT_TRUE(dated.rgb != late.rgb) << "the date must show in the picture for this test to see it";
    EXPECT_TRUE(early.rgb == late.rgb) << "the date turned off before the open is drawn after it";
}

TEST_F(BatchRun, RefusedParametersSayWhichWordAndWhatTheCommandTakes)
{
    const char* const start = "open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
                              "result select Nodes SCALARS stress\n";
    const struct
    {
        const char* line;
        const char* message;
    } cases[] = {
        {"display alpha 300", "display alpha: parameter 1 \"300\": expected a whole number from 0 to 255. Usage: display "
                              "alpha <alpha 0-255> [<from_part> <to_part>]"},
        {"displayinfo text \"hello\"", "displayinfo text: parameter 1 \"hello\": expected on or off, then the text. "
                                       "Usage: displayinfo text on|off [<text>]"},
        {"contour minmax 0 1.5 6", "contour minmax: parameter 3 \"6\": expected step <size> or levels <number>. Usage: "
                                   "contour minmax <min> <max> step <size>|levels <number>"},
        {"result selct Nodes", "Unrecognized command: result selct (\"selct\" is no \"result\" command)"},
        {"scale 1 1 1 \"HALF1\" 0.5", "Error creating scaled result case \"HALF1\": only complex result cases can be "
                                      "scaled; result case \"1\" is not complex"},
        {"display color 1 2", "display color: parameter 3 missing: expected a whole number from 0 to 255."},
    };
    for (const auto& c : cases)
    {
        const RunResult run = Yarro(std::string(start) + c.line + "\n", {"-forced-exit"});
        EXPECT_EQ(run.status, 1) << c.line;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.line << "\n" << run.err;
    }
    // The forms the command list advertises are the forms the commands take.
    const RunResult list = Yarro(std::string(start) + "displayinfo text on \"hello there\"\ncontour minmax 0 1.5 levels 6\n"
                                                      "contour minmax 0 1.5 step 0.25\neye rotto\nexportcommandlist list.txt\n",
                                 {"-forced-exit"});
    ASSERT_EQ(list.status, 0) << list.err;
    const std::string text = ReadText(folder + "/list.txt");
    EXPECT_NE(text.find("displayinfo text\ton|off [<text>]\t"), std::string::npos);
    EXPECT_NE(text.find("contour minmax\t<min> <max> step <size>|levels <number>\t"), std::string::npos);
    EXPECT_NE(text.find("scale\t<run> <result case> <occurrence> <name> <factor>\t"), std::string::npos);
}

TEST_F(BatchRun, OpenErrorsSayWhatWasWrongWithoutTheProgramsInsides)
{
    std::filesystem::create_directories(folder + "/afolder");
    std::string noise(3000, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    WriteText(folder + "/noise.pzf", noise);
    WriteText(folder + "/noise.hif", noise);
    WriteText(folder + "/short.pzf", ReadText(folder + "/grid.pzf").substr(0, 2000));
    std::filesystem::copy_file(FixturesDir() + "/lumen/grid.pzf", folder + "/lumen.pzf");
    const struct
    {
        const char* line;
        const char* message;
    } cases[] = {
        {"open pzf missing.pzf", "Error opening file \"missing.pzf\": no such file"},
        {"open pzf afolder", "Error opening file \"afolder\": it is a folder, not a file"},
        {"open pzf noise.pzf", "Error opening file \"noise.pzf\": not a PZF file"},
        {"open hif noise.hif", "Error opening file \"noise.hif\": BYTE 0: not an interface file"},
        {"open pzf short.pzf", "Error opening file \"short.pzf\": "},
        {"open pzf lumen.pzf",
         "Error opening file \"lumen.pzf\": a PZF file of the Lumen variant, which only YarroViewer reads: open it there"},
    };
    for (const auto& c : cases)
    {
        const RunResult run = Yarro(std::string(c.line) + "\n", {"-forced-exit"});
        EXPECT_EQ(run.status, 1) << c.line;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.line << "\n" << run.err;
        // The library's record of where in its sources the error arose is for the trace only.
        EXPECT_EQ(run.err.find("Function name"), std::string::npos) << c.line << "\n" << run.err;
        EXPECT_EQ(run.err.find(".cpp"), std::string::npos) << c.line << "\n" << run.err;
    }
    // The truncated file: its reason names the position in the file.
    const RunResult shortRun = Yarro("open pzf short.pzf\n", {"-forced-exit"});
    EXPECT_NE(shortRun.err.find("Filepos: "), std::string::npos) << shortRun.err;

    const RunResult commandFolder = RunProgram(folder, {YARRO_PROGRAM, "-command-file=afolder", "-forced-exit"});
    EXPECT_EQ(commandFolder.status, 1);
    EXPECT_NE(commandFolder.err.find("Could not read command file afolder: it is a folder, not a file"), std::string::npos)
        << commandFolder.err;
}

// A file whose element block holds no elements opens, and its model is selected, without a
// crash: there is nothing to draw, and the run goes on to its next line.
TEST_F(BatchRun, AModelWithoutElementsIsSelected)
{
    const RunResult one = RunProgram(folder, {PZFGRID_PROGRAM, "-n", "1", "-s", "1", "-f", "ascii", "one.pzf"});
    ASSERT_EQ(one.status, 0) << one.err;
    std::string text = ReadText(folder + "/one.pzf");
    const std::string elements = "%HEXAHEDRONS\n1 2 4 3 5 6 8 7 \n";
    const size_t at = text.find(elements);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, elements.size(), "%HEXAHEDRONS\n");
    WriteText(folder + "/empty.pzf", text);
    const RunResult run = Yarro("open pzf empty.pzf\nmodel select grid\ndisplay viewports 4\n", {"-forced-exit"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Model \"GRID\" selected."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Viewport visibility changed to four."), std::string::npos) << run.out;
}

TEST_F(BatchRun, JournalsReplayWhatWasDoneFromWhereverTheyAreMovedWithTheirData)
{
    // A data file with blanks in its name, beside a command file in a folder of its own.
    const std::string data = folder + "/moved";
    std::filesystem::create_directories(data);
    std::filesystem::copy_file(folder + "/grid.pzf", data + "/my grid.pzf");
    WriteText(data + "/inner.jnl", "open pzf \"my grid.pzf\"\nlabel filter on 200\n"
                                   "exportcommandlist \"command list.txt\"\n");
    const RunResult run = Yarro("source moved/inner.jnl\n", {"-forced-exit"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder + "/command list.txt"));
    EXPECT_NE(run.out.find("File \"" + data + "/my grid.pzf\" opened."), std::string::npos) << run.out;
}

// A user range paints what lies outside it in the legend's above and below colours: the faces
// over its maximum and under its minimum stay, as they do with the same bands given as values.
TEST_F(BatchRun, ContourRangeKeepsTheFacesOutsideIt)
{
    const std::string select = "open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
                               "result select Nodes SCALARS stress\ndisplayinfo datetime off\neye rotto -20 -30 0\n";
    // Seven bands from 0 to 1.5 both ways; the result runs from about -0.4 to 2.
    const RunResult run = Yarro(select +
                                    "contour minmax 0 1.5 levels 6\nplot BMP range.bmp 320 240\n"
                                    "contour values 0 0.2142857 0.4285714 0.6428571 0.8571429 1.0714286 1.2857143 "
                                    "1.5\nplot BMP values.bmp 320 240\n",
                                {"-forced-exit"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage range = QImage(QString::fromStdString(folder + "/range.bmp")).convertToFormat(QImage::Format_RGB888);
    const QImage values = QImage(QString::fromStdString(folder + "/values.bmp")).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(range.size(), QSize(320, 240));
    ASSERT_EQ(values.size(), range.size());
    // The above colour (128, 0, 128) and the below colour (255, 192, 203), lit, on the model:
    // right of the legend's column.
    const auto count = [](const QImage& picture, auto&& match) {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 100; x < picture.width(); ++x)
                n += match(picture.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    const auto above = [](const QColor& c) { return c.red() > 60 && c.green() < 20 && std::abs(c.red() - c.blue()) < 12; };
    const auto below = [](const QColor& c) {
        return c.red() > 120 && c.green() > c.red() * 6 / 10 && c.green() < c.red() * 85 / 100 && c.blue() > c.green();
    };
    EXPECT_GT(count(range, above), 200);
    EXPECT_GT(count(range, below), 20);
    int differing = 0;
    for (int y = 0; y < range.height(); ++y)
        for (int x = 100; x < range.width(); ++x)
        {
            const QColor a = range.pixelColor(x, y), b = values.pixelColor(x, y);
            differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24;
        }
    EXPECT_LT(differing, 220 * 240 / 100);
}

// A picture in black and white leaves the view as it was: the legend's above and below boxes
// come back in their colours, not in the grey of undefined values.
TEST_F(BatchRun, BlackAndWhitePictureLeavesTheLegendColours)
{
    const RunResult run = Yarro("open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
                                "result select Nodes SCALARS stress\ndisplayinfo datetime off\n"
                                "contour minmax 0 1.5 levels 6\nplot BMP before.bmp 320 240\n"
                                "plot BMP grey.bmp 320 240 bw\nplot BMP after.bmp 320 240\n",
                                {"-forced-exit"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage before = QImage(QString::fromStdString(folder + "/before.bmp")).convertToFormat(QImage::Format_RGB888);
    const QImage after = QImage(QString::fromStdString(folder + "/after.bmp")).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(before.size(), QSize(320, 240));
    ASSERT_EQ(after.size(), before.size());
    int differing = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            differing += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    EXPECT_LT(differing, 20);
}

// A footer has a band of its own under the view: the information box in the bottom right corner
// stays above it instead of under the caption.
TEST_F(BatchRun, FooterKeepsClearOfTheInformationBox)
{
    const RunResult run = Yarro("open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
                                "result select Nodes SCALARS stress\n"
                                "plot BMP footer.bmp 800 600 normal \"Header\" 0 \"Footer text\" 2\n",
                                {"-forced-exit"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage picture = QImage(QString::fromStdString(folder + "/footer.bmp")).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(picture.size(), QSize(800, 600));
    // The box's border (50, 200, 255) and its blue background, anywhere in the right half.
    const auto boxColour = [](const QColor& c) {
        return (std::abs(c.red() - 50) < 8 && std::abs(c.green() - 200) < 8 && c.blue() > 240) ||
               (c.red() < 20 && c.green() < 20 && c.blue() > 100);
    };
    int boxRows = 0, inFooterRows = 0;
    for (int y = 0; y < picture.height(); ++y)
    {
        int row = 0;
        for (int x = picture.width() / 2; x < picture.width(); ++x)
            row += boxColour(picture.pixelColor(x, y)) ? 1 : 0;
        boxRows += row > 20 ? 1 : 0;
        if (y >= picture.height() - 12)
            inFooterRows += row;
    }
    EXPECT_GT(boxRows, 40) << "the information box is drawn";
    EXPECT_EQ(inFooterRows, 0);
}

// The case exported to PZFx with a preview image: the archive's export date is the day of the
// run, and the case's snapshot is the picture of the view as a plot of the same size shows it.
TEST_F(BatchRun, PzfxCaseKeepsItsSnapshotAndExportDate)
{
    const RunResult run = Yarro("open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
                                "result select Nodes SCALARS stress\nplot BMP view.bmp 200 150\n"
                                "exportpzfx grid.pzfx previewimage 200 150 case \"Stress\"\n",
                                {"-forced-exit"});
    ASSERT_EQ(run.status, 0) << run.err;
    PZFxAccess archive;
    ASSERT_TRUE(archive.Open(PZString((folder + "/grid.pzfx").c_str()), 1));
    PZDateTime exported;
    ASSERT_TRUE(archive.GetExportDate(&exported));
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime written(QDate(exported.year, exported.month, exported.day),
                            QTime(exported.hour, exported.minute, exported.second));
    EXPECT_LE(std::abs(written.secsTo(now)), 600) << written.toString().toStdString();
    ASSERT_EQ(archive.GetNumCases(), 1);
    PZFxCaseEntry entry;
    ASSERT_TRUE(archive.GetCase(0, &entry));
    PZRGBImage snapshot;
    ASSERT_TRUE(archive.GetCaseSnapshot(entry.ID, &snapshot));
    ASSERT_EQ(snapshot.GetSize(), PZIntPair(200, 150));
    const QImage view(QString::fromStdString(folder + "/view.bmp"));
    ASSERT_EQ(view.size(), QSize(200, 150));
    // A JPEG of the same view: right of the legend (which the two lay out each in its own way)
    // every colour near the plot's, and the fringe's hues there.
    double difference = 0.0;
    int coloured = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 100; x < 200; ++x)
        {
            const PZColorByte s = snapshot.GetPixel(x, 149 - y);   // rows kept from the bottom up
            const QColor v = view.pixelColor(x, y);
            const int r = s.red, g = s.green, b = s.blue;
            difference += std::abs(r - v.red()) + std::abs(g - v.green()) + std::abs(b - v.blue());
            coloured += std::max({r, g, b}) - std::min({r, g, b}) > 80 ? 1 : 0;
        }
    EXPECT_LT(difference / (3.0 * 100 * 150), 6.0);
    EXPECT_GT(coloured, 100 * 150 / 4);
}

// A case appended to an archive that another zip tool encrypted: with ZipCrypto the export is
// refused naming the method (only WinZip AES is read); with WinZip AES but without the password,
// naming that, not a bare "could not write". Either way the file stays as it was.
TEST_F(BatchRun, AppendingToAnEncryptedArchiveNamesWhyItIsRefused)
{
    const struct
    {
        const char* method;
        const char* reason;
    } cases[] = {
        {"ZipCrypto", "The archive is encrypted with ZipCrypto; only WinZip AES encryption is read."},
        {"AES256", "The PZFx file is encrypted: a case is appended to it only with its password."},
    };
    const std::string view = "open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
                             "result select Nodes SCALARS stress\n";
    ASSERT_EQ(Yarro(view + "exportpzfx plain.pzfx\n", {"-forced-exit"}).status, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.method);
        const std::string tree = folder + "/tree-" + c.method;
        const std::string locked = std::string("locked-") + c.method + ".pzfx";
        ASSERT_EQ(std::system(("7z x -y -o" + tree + " " + folder + "/plain.pzfx >/dev/null && cd " + tree +
                               " && 7z a -tzip -mem=" + c.method + " -ppw " + folder + "/" + locked + " . >/dev/null")
                                  .c_str()),
                  0);
        const std::string before = ReadText(folder + "/" + locked);
        const RunResult run = Yarro(view + "exportpzfx " + locked + " append\n", {"-forced-exit"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("Could not open file " + locked + " for PZFx append. " + c.reason), std::string::npos)
            << run.err;
        EXPECT_EQ(ReadText(folder + "/" + locked), before);
    }
}

namespace
{

// The element sets of a PZFx file's database (name and size), as the library's PZFx interface
// gives them to the viewer's Element Sets list; one entry "unreadable" when it cannot be read.
std::vector<std::pair<std::string, int>> ExportedSets(const std::string& path)
{
    std::unique_ptr<PZTrovikAPIInstance> instance(MakeOwnInstance());
    PZDataPZFxInterface reader(instance.get());
    PZStringArray names;
    names.AddGrow(PZString(path.c_str()));
    PZDatabaseMetaData meta;
    if (!instance || !reader.Open(names, nullptr) || !reader.GetMetaData(meta, nullptr))
        return {{"unreadable", 0}};
    std::vector<std::pair<std::string, int>> sets;
    for (int i = 0; i < meta.m_apSetInfo.GetCount(); ++i)
        sets.emplace_back(~meta.m_apSetInfo[i]->m_sName, meta.m_apSetInfo[i]->m_iNumItems);
    return sets;
}

// The names of the scalar results of a PZFx file's database, as the viewer's panels show them.
std::vector<std::string> ExportedScalarNames(const std::string& path)
{
    std::unique_ptr<PZTrovikAPIInstance> instance(MakeOwnInstance());
    PZDataPZFxInterface reader(instance.get());
    PZStringArray names;
    names.AddGrow(PZString(path.c_str()));
    PZDatabaseMetaData meta;
    if (!instance || !reader.Open(names, nullptr) || !reader.GetMetaData(meta, nullptr))
        return {"unreadable"};
    std::vector<std::string> scalars;
    for (int i = 0; i < meta.m_apScalarInfo.GetCount(); ++i)
        scalars.emplace_back(~meta.m_apScalarInfo[i]->m_sName);
    return scalars;
}

}  // namespace

// An export of one state names that state in its result, whatever ran before it: right after the
// state is chosen, and after an animation over all states has ended (the result then holds the
// values of every state in the session).
TEST_F(BatchRun, AnExportOfOneStateNamesItAfterAnAnimationToo)
{
    const std::string chosen =
        "open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"2: Time 2 s\"\n"
        "result select Nodes SCALARS stress\n";
    const struct
    {
        const char* what;
        std::string commands;
    } roads[] = {
        {"right after the choice", chosen + "exportpzfx one.pzfx\n"},
        {"after an animation", chosen + "animation cases all\nanimation end\nexportpzfx one.pzfx\n"},
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.what);
        std::filesystem::remove(folder + "/one.pzfx");
        ASSERT_EQ(Yarro(road.commands, {"-forced-exit"}).status, 0);
        EXPECT_EQ(ExportedScalarNames(folder + "/one.pzfx"),
                  std::vector<std::string>{"Nodal SCALARS stress for 2: Time 2 s"});
    }
}

// A command file that makes two sets and exports them, run again on its database as a user runs
// a journal again: the sets kept beside the database from the first run are made again, not
// copied, so each export holds the two sets once under their names.
TEST_F(BatchRun, ARunAgainExportsEachOfItsSetsOnce)
{
    const std::string commands = "open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
                                 "result select Nodes SCALARS stress\n"
                                 "set new half\nset addbycoordinates 0 0.5 0 1 0 1\n"
                                 "set new other\nset addbycoordinates 0.5 1 0 1 0 1\nexportpzfx sets.pzfx\n";
    const std::vector<std::pair<std::string, int>> expected = {{"half", 4}, {"other", 4}};
    for (int run = 1; run <= 3; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        const RunResult result = Yarro(commands, {"-forced-exit"});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ExportedSets(folder + "/sets.pzfx"), expected);
    }
}

namespace
{

// The stored listing of two superelements with materials, beam cross-sections and displacements
// in two occurrences, made into an interface file as a user makes one with hifmake.
std::string WriteSuperelements(const std::string& folder)
{
    const RunResult made =
        RunProgramInFolder(folder, {HIFMAKE_PROGRAM, FixturesDir() + "/hif/superelements.txt", "superelements.hin"});
    EXPECT_EQ(made.status, 0) << made.err;
    return "open hin superelements.hin\n";
}

// The element lines of "model save elements" (model, number, type name, type, nodes), as numbers.
std::vector<int> SavedElementNumbers(const std::string& path)
{
    std::vector<int> numbers;
    std::istringstream lines(ReadText(path));
    std::string model;
    int number = 0;
    std::string rest;
    while (lines >> model >> number && std::getline(lines, rest))
        numbers.push_back(number);
    return numbers;
}

}  // namespace

// Selecting another model ends the animation the viewport was playing: the new model's picture
// is the one it has when nothing was animated before (an animation left running would name
// itself in the information box), and there is no animation to start, neither in the new model
// nor back in the animated one.
TEST_F(BatchRun, SelectingAnotherModelEndsTheAnimation)
{
    const std::string open = WriteSuperelements(folder) + "displayinfo datetime off\n";
    const std::string shown = "model select SEL21.IND1\nresult select Nodes DISPLACEMENT Y\n";
    const std::string animate = "animation modeshape 4\nanimation start\n";
    const RunResult playing = Yarro(open + shown + animate + "animation stop\nanimation start\n", {"-forced-exit"});
    ASSERT_EQ(playing.status, 0) << playing.err;
    EXPECT_EQ(Occurrences(playing.out, "Animation started"), 2u) << playing.out;

    const std::string other = "model select SEL22.IND2\nplot BMP other.bmp 320 240\n";
    ASSERT_EQ(Yarro(open + shown + other, {"-forced-exit"}).status, 0);
    const std::string unanimated = ReadText(folder + "/other.bmp");
    ASSERT_FALSE(unanimated.empty());
    ASSERT_EQ(Yarro(open + shown + animate + other, {"-forced-exit"}).status, 0);
    EXPECT_TRUE(ReadText(folder + "/other.bmp") == unanimated) << "the picture after the animation differs";

    for (const char* select : {"model select SEL22.IND2\n", "model select SEL22.IND2\nmodel select SEL21.IND1\n"})
    {
        SCOPED_TRACE(select);
        const RunResult run = Yarro(open + shown + animate + select + "animation start\n", {"-forced-exit"});
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_EQ(Occurrences(run.out, "Animation started"), 1u) << run.out;
        EXPECT_NE(run.err.find("No animation loaded"), std::string::npos) << run.err;
    }
}

// Another model comes without the result shown before in the one left behind: its picture,
// information box included, is the one it has when no result was ever selected, and going
// back to the first model shows no result either.
TEST_F(BatchRun, SelectingAnotherModelLeavesTheResultBehind)
{
    const std::string open = WriteSuperelements(folder) + "displayinfo datetime off\n";
    const std::string shown = "model select SEL21.IND1\nresult select Nodes DISPLACEMENT Y\n";
    const struct
    {
        const char* away;  // models shown after the result, before the one plotted
        const char* model;
        const char* picture;
    } rows[] = {{"", "model select SEL22.IND2\n", "other.bmp"},
                {"model select SEL22.IND2\n", "model select SEL21.IND1\n", "back.bmp"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.model);
        const std::string plot = std::string("plot BMP ") + row.picture + " 320 240\n";
        ASSERT_EQ(Yarro(open + row.model + plot, {"-forced-exit"}).status, 0);
        const std::string fresh = ReadText(folder + "/" + row.picture);
        ASSERT_FALSE(fresh.empty());
        ASSERT_EQ(Yarro(open + shown + row.away + row.model + plot, {"-forced-exit"}).status, 0);
        EXPECT_TRUE(ReadText(folder + "/" + row.picture) == fresh) << "the result of the model left is still named";
    }
    // A name that matches no model is told with the models there are, in the database window's
    // order.
    const RunResult missing = Yarro(open + "model select SEL22.IND2\nmodel select sel23\n", {"-forced-exit"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(Occurrences(missing.err,
                          "Error selecting model SEL23: there is no model \"SEL23\" (models: \"R100\", "
                          "\"SEL21.IND1\", \"SEL22.IND2\")\n"),
              1u)
        << missing.err;
}

// A node or element labelled with its result loses its label when it is selected again (the
// selection toggles, as docs/commands.md says): the picture is the one without labels, while
// one selection draws a label.
TEST_F(BatchRun, SelectingALabelledItemAgainTakesItsLabelAway)
{
    const std::string open = WriteSuperelements(folder) +
                             "model select R100\nresult selectcase 1 12 1\nresult select Nodes DISPLACEMENT X\n"
                             "displayinfo datetime off\n";
    const auto picture = [&](const std::string& name, const std::string& lines) {
        EXPECT_EQ(Yarro(open + lines + "plot BMP " + name + ".bmp 320 240\n", {"-forced-exit"}).status, 0) << name;
        return ReadText(folder + "/" + name + ".bmp");
    };
    const std::string none = picture("none", "");
    ASSERT_FALSE(none.empty());
    const struct
    {
        const char* start;
        const char* select;
    } rows[] = {{"result startlabelelements\n", "result selectelement sel21.ind1 2\n"},
                {"result startlabelnodes\n", "result selectnode SEL21.IND1 9\n"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.select);
        EXPECT_FALSE(picture("once", std::string(row.start) + row.select) == none) << "no label drawn";
        EXPECT_TRUE(picture("twice", std::string(row.start) + row.select + row.select) == none) << "the label stays";
    }
}

// Sets made from the elements of materials and from the beams of cross-sections (numbered by
// position, from 0), shown alone and saved as the user sees them.
TEST_F(BatchRun, SetsOfMaterialsAndBeamCrossSections)
{
    const std::string open = WriteSuperelements(folder);
    // Superelement 21: hexahedra 1 (material 1) and 2 (material 2), beams 3 and 4 (material 1,
    // section "PIPE A", the first section of the database); "PIPE B" has no beam in it.
    const struct
    {
        const char* commands;
        std::vector<int> elements;
    } rows[] = {
        {"set addmaterials 2", {2}},
        {"set addmaterials 1", {1, 3, 4}},
        {"set addmaterials 1-2\nset subtractmaterials 1", {2}},
        {"set addbybeamcrosssections 0", {3, 4}},
        {"set addbybeamcrosssections 1", {}},
        {"set addmaterials 1\nset subtractbybeamcrosssections 0", {1}},
        {"set addmaterials 1\nset intersectbybeamcrosssections 0", {3, 4}},
        {"set addbybeamcrosssections 0\nset intersectmaterials 2", {}},
    };
    int rowNumber = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.commands);
        std::filesystem::remove(folder + "/shown.txt");
        // The sets stay with the database from run to run: a new name for each.
        const std::string set = "Chosen" + std::to_string(++rowNumber);
        const RunResult run = Yarro(open + "model select SEL21.IND1\nset new " + set + "\n" + row.commands +
                                        "\nset show\nmodel save elements shown.txt\n",
                                    {"-forced-exit"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(SavedElementNumbers(folder + "/shown.txt"), row.elements) << ReadText(folder + "/shown.txt");
    }
}

// Numbers out of order and a material merged under another number reach the saved elements as
// the file has them: superelement 22's beams (7 and 3, on nodes 101, 105, 103) are all of its
// material 1, which the top model's merge makes material 2 beside superelement 21's material 1.
// Selected straight away, the merge renumbers a material held once for all beams; selected after
// the superelement alone was listed by its material, it renumbers the listed one.
TEST_F(BatchRun, MergedMaterialAndNumbersOutOfOrderAreSavedAsTheFileHasThem)
{
    const RunResult made =
        RunProgramInFolder(folder, {HIFMAKE_PROGRAM, FixturesDir() + "/hif/renumbered.txt", "renumbered.hin"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string secondModel = "SEL22.IND2\t3\tBEAS\t15\t105, 103\t\nSEL22.IND2\t7\tBEAS\t15\t101, 105\t\n";
    const std::string firstModel = "SEL21.IND1\t1\tBEAS\t15\t1, 2\t\nSEL21.IND1\t2\tBEAS\t15\t2, 3\t\n";
    // The sets stay with the database from run to run: a name of its own in each run.
    int run = 0;
    const auto saveMaterial = [&run](const std::string& set, int material, const std::string& file) {
        return "set new " + set + std::to_string(run) + "\nset addmaterials " + std::to_string(material) +
               "\nset show\nmodel save elements " + file + "\n";
    };
    for (const bool aloneFirst : {false, true})
    {
        SCOPED_TRACE(aloneFirst ? "superelement 22 alone first" : "the top model straight away");
        ++run;
        for (const char* file : {"alone.txt", "merged.txt", "steel.txt"})
            std::filesystem::remove(folder + "/" + file);
        const std::string alone =
            aloneFirst ? "model select SEL22.IND2\n" + saveMaterial("Alone", 1, "alone.txt") : std::string();
        const RunResult result =
            Yarro("open hin renumbered.hin\n" + alone + "model select R100\n" +
                      saveMaterial("Merged", 2, "merged.txt") + saveMaterial("Steel", 1, "steel.txt"),
                  {"-forced-exit"});
        ASSERT_EQ(result.status, 0) << result.err;
        if (aloneFirst)
        {
            EXPECT_EQ(ReadText(folder + "/alone.txt"), secondModel);
        }
        EXPECT_EQ(ReadText(folder + "/merged.txt"), secondModel);
        EXPECT_EQ(ReadText(folder + "/steel.txt"), firstModel);
    }
}

// Every open makes a new database manager: the commands after a second open of a command file
// work on the second file's database, as if it had been opened alone.
TEST_F(BatchRun, CommandsAfterASecondOpenWorkOnTheNewDatabase)
{
    const std::string second = WriteSuperelements(folder);
    const RunResult run = Yarro("open pzf grid.pzf\nmodel select grid\nmodel save elements first.txt\n" + second +
                                    "model select SEL22.IND2\nmodel save elements second.txt\n"
                                    "result select Nodes DISPLACEMENT Y\nmodel deformed\n",
                                {"-forced-exit"});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("Model \"SEL22.IND2\" selected."), std::string::npos) << run.out;
    const std::string first = ReadText(folder + "/first.txt"), saved = ReadText(folder + "/second.txt");
    EXPECT_EQ(first.rfind("grid\t1\tHEXA\t", 0), 0u) << first;
    // The second model's elements, under its name, and nothing of the first database.
    EXPECT_EQ(saved, "SEL22.IND2\t1\tLHEX\t21\t1, 2, 4, 3, 5, 6, 8, 7\t\nSEL22.IND2\t2\tBEAS\t15\t9, 10\t\n");
    for (const char* told : {"Nodes DISPLACEMENT Y selected", "Deformed model", "Command file executed successfully."})
        EXPECT_NE(run.out.find(told), std::string::npos) << told << "\n" << run.out;
}

namespace
{

// A node's lines of "result save F coords": its value and its three coordinates.
struct ListedNode
{
    double value = 0;
    double xyz[3] = {0, 0, 0};
};

// The listed nodes of one superelement, by node number.
std::map<int, ListedNode> ListedNodes(const std::string& path, const std::string& model)
{
    std::map<int, ListedNode> nodes;
    std::istringstream lines(ReadText(path));
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string name;
        int node = 0;
        ListedNode listed;
        if (!(words >> name >> node >> listed.value) || name != model)
            continue;
        for (double& c : listed.xyz)
            if (std::getline(lines, line))
                c = std::stod(line);
        nodes[node] = listed;
    }
    return nodes;
}

// Superelement 2's nodes as the fixture's listing gives them: the coordinates and the first
// occurrence's displacement along x, in metres.
std::map<int, ListedNode> FixtureNodes()
{
    std::map<int, ListedNode> nodes;
    std::istringstream lines(ReadText(FixturesDir() + "/hif/superelements.txt"));
    std::string line;
    std::smatch m;
    const std::regex coordinates(R"(record 2 GCOORD (\d+) : \d+ (\S+) (\S+) (\S+))");
    const std::regex displacement(R"(record 2 RVNODDIS 1 (\d+) : 0 \d+ 1 0 (\S+) \S+ \S+)");
    while (std::getline(lines, line))
    {
        if (std::regex_match(line, m, coordinates))
            for (int c = 0; c < 3; ++c)
                nodes[std::stoi(m[1])].xyz[c] = std::stod(m[2 + c]);
        else if (std::regex_match(line, m, displacement))
            nodes[std::stoi(m[1])].value = std::stod(m[2]);
    }
    return nodes;
}

}  // namespace

// Unit conversion switched on holds for the next database opened: the open one is closed (a
// line says so) rather than listed with converted values beside coordinates in the file's
// units; opened again, values and coordinates come in the new units together.
TEST_F(BatchRun, UnitConversionAppliesToTheNextDatabaseOpened)
{
    const std::string open = WriteSuperelements(folder) +
                             "model select R100\nresult selectcase 1 12 1\nresult select Nodes DISPLACEMENT X\n";
    const std::string convert = "model unitconversion on m cm N N\n";
    const RunResult closing =
        Yarro(open + "result save metres.txt coords\n" + convert + "result save mixed.txt coords\n", {"-forced-exit"});
    EXPECT_NE(closing.status, 0) << "nothing to list after the close";
    const size_t activated = closing.out.find("Unit conversion activated");
    const size_t closed =
        closing.out.find("Current database closed. Units will be converted when opening a new database.");
    ASSERT_NE(activated, std::string::npos) << closing.out;
    ASSERT_NE(closed, std::string::npos) << closing.out;
    EXPECT_LT(activated, closed);
    EXPECT_FALSE(std::filesystem::exists(folder + "/mixed.txt"));

    // Switched on before the open, nothing is closed; the listing is in centimetres throughout.
    const RunResult reopened = Yarro(convert + open + "result save centimetres.txt coords\n", {"-forced-exit"});
    ASSERT_EQ(reopened.status, 0) << reopened.err << reopened.out;
    EXPECT_EQ(reopened.out.find("Current database closed"), std::string::npos) << reopened.out;

    const std::map<int, ListedNode> fixture = FixtureNodes();
    ASSERT_EQ(fixture.size(), 15u);
    const struct
    {
        const char* listing;
        double factor;
    } rows[] = {{"metres.txt", 1.0}, {"centimetres.txt", 100.0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.listing);
        const std::map<int, ListedNode> listed = ListedNodes(folder + "/" + row.listing, "SEL21.IND1");
        ASSERT_EQ(listed.size(), fixture.size()) << ReadText(folder + "/" + row.listing);
        for (const auto& [node, expected] : fixture)
        {
            const ListedNode& got = listed.at(node);
            EXPECT_NEAR(got.value, expected.value * row.factor, 1e-4) << node;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got.xyz[c], expected.xyz[c] * row.factor, 1e-4) << node << " " << c;
        }
    }
}
