// The program run as a user runs it from a terminal: a command file executed without a display,
// its exit status, its standard output and error, the journal and pictures it leaves, the
// settings a batch run does not write and the recent files an ordinary run keeps.
#include "commands/PZOProgramTexts.h"
#include "shell/PersistentSettings.h"
#include "support/ProgramRun.h"
#include "support/QtPicture.h"
#include "support/TempEnvironment.h"

#include "files/PZOPath.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <filesystem>
#include <fstream>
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
