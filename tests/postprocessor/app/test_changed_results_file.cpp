// A results file that another program empties, rewrites or overwrites in place while a batch run
// has it open, as a solver does: the run's listing then either lists the values it shows or fails
// naming the file, never "Result data saved" over a header without rows; and a run stopped past
// the lease break time while its mapped file is emptied goes on when it runs again. The runs are
// real Yarro processes in a folder on disk and on tmpfs; the files are changed by this process
// while the run is between its open and its listing (the run's own output proves the order).
#include "tests/support/ProgramRun.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/TempEnvironment.h"

#include "tests/support/ShortLeaseBreak.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace
{

// The run's output and errors together, as a user at the terminal reads them.
std::string Output(const RunningProgram& run) { return run.Out() + run.Err(); }

// Waits (at most a minute) until the run's output holds text; false when it ended first.
bool WaitForOutput(const RunningProgram& run, const std::string& text)
{
    const auto holds = [&] { return Output(run).find(text) != std::string::npos; };
    return RunningProgram::WaitFor([&] { return holds() || !run.Running(); }) && holds();
}

// A folder of the test's own on tmpfs, removed at the end.
class TmpfsFolder
{
public:
    TmpfsFolder()
    {
        std::string pattern = "/dev/shm/hesko-test-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TmpfsFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

constexpr const char* kSelect = "Nodes SCALARS stress selected";
constexpr const char* kChanged =
    "The results file t.pzf was changed by another program after it was opened: its values are not listed.";

// The run's commands: open, the stress field of state 1, enough other commands for the test to
// change the file meanwhile, a picture (the geometry drawn after the change), then the listing
// with coordinates.
std::string Commands()
{
    std::string commands =
        "open pzf t.pzf\nmodel select grid\nresult selectcase 1 1 1\nresult select Nodes SCALARS stress\n";
    for (int i = 0; i < 2000; ++i)
        commands += "displaysettings numdigits 6\n";
    return commands + "plot BMP after.bmp 64 48\nresult save l1.txt coords\n";
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The grid's field and coordinates, computed here: node i + (n+1)(j + (n+1)k) at (i/n, j/n, k/n)
// with stress sin(3x) cos(2y) + z.
struct GridRow
{
    int node;
    double value, x, y, z;
};

// The rows of a node listing with coordinates: "grid <node> <value>" and three lines x, y, z.
std::vector<GridRow> ListedRows(const std::string& listing)
{
    std::vector<GridRow> rows;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream first(line);
        std::string model;
        GridRow row{};
        if (!(first >> model >> row.node >> row.value) || model != "grid")
            continue;
        std::string x, y, z;
        if (std::getline(lines, x) && std::getline(lines, y) && std::getline(lines, z))
        {
            row.x = std::stod(x);
            row.y = std::stod(y);
            row.z = std::stod(z);
            rows.push_back(row);
        }
    }
    return rows;
}

// Every node of an n-grid is listed once, each with the field and place computed here.
void ExpectWholeGridListing(const std::string& listing, int n)
{
    const std::vector<GridRow> rows = ListedRows(listing);
    ASSERT_EQ(rows.size(), size_t((n + 1) * (n + 1) * (n + 1))) << listing.substr(0, 2000);
    for (const GridRow& row : rows)
    {
        const int index = row.node - 1, i = index % (n + 1), j = index / (n + 1) % (n + 1),
                  k = index / (n + 1) / (n + 1);
        const double x = double(i) / n, y = double(j) / n, z = double(k) / n;
        ASSERT_NEAR(row.x, x, 1e-5) << "node " << row.node;
        ASSERT_NEAR(row.y, y, 1e-5) << "node " << row.node;
        ASSERT_NEAR(row.z, z, 1e-5) << "node " << row.node;
        ASSERT_NEAR(row.value, std::sin(3 * x) * std::cos(2 * y) + z, 1e-5) << "node " << row.node;
    }
}

class ChangedResultsFile : public testing::Test
{
protected:
    void SetUp() override
    {
        disk = env.Root() + "/run";
        std::filesystem::create_directories(disk);
        ASSERT_FALSE(tmpfs.Path().empty());
        // Mapped: the coordinates' section is above the size that is mapped; plain: a small grid,
        // and a text file.
        for (const auto& [name, arguments] :
             std::vector<std::pair<std::string, std::vector<std::string>>>{{"mapped.pzf", {"-n", "50"}},
                                                                           {"plain.pzf", {"-n", "4"}},
                                                                           {"text.pzf", {"-n", "4", "-f", "ascii"}},
                                                                           {"other.pzf", {"-n", "6"}}})
        {
            std::vector<std::string> command = {PZFGRID_PROGRAM};
            command.insert(command.end(), arguments.begin(), arguments.end());
            command.push_back(name);
            const ProgramRunResult grid = RunProgramInFolder(disk, command);
            ASSERT_EQ(grid.status, 0) << grid.out << grid.err;
        }
    }
    std::string Fixture(const std::string& name) const { return ReadWholeFile(disk + "/" + name); }

    TempEnvironment env;
    TmpfsFolder tmpfs;
    std::string disk;
};

}  // namespace

// Unchanged, the run lists every node with its value and place; emptied (": > t.pzf"),
// truncated, rewritten with another results file through O_TRUNC, or overwritten in place in its
// second half, mapped or read the plain way, on disk or on tmpfs: the listing line fails naming
// the file, nothing is written as the listing, and the run ends with status 1; the picture drawn
// after the change is made.
TEST_F(ChangedResultsFile, AListingOfAChangedFileFailsNamingIt)
{
    const std::string other = Fixture("other.pzf");
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> changes = {
        {"unchanged", nullptr},
        {"emptied by : >", [](const std::string& path) { close(open(path.c_str(), O_WRONLY | O_TRUNC)); }},
        {"truncated", [](const std::string& path) { EXPECT_EQ(truncate(path.c_str(), 100), 0); }},
        {"rewritten through O_TRUNC", [&other](const std::string& path) { WriteFile(path, other); }},
        {"overwritten in place",
         [](const std::string& path) {
             const int out = open(path.c_str(), O_WRONLY);
             const off_t size = lseek(out, 0, SEEK_END);
             const std::string zeros(size_t(size / 2), '\0');
             EXPECT_EQ(pwrite(out, zeros.data(), zeros.size(), size / 2), ssize_t(zeros.size()));
             close(out);
         }},
    };
    for (const char* file : {"mapped.pzf", "plain.pzf", "text.pzf"})
    {
        const int n = std::string(file) == "mapped.pzf" ? 50 : 4;
        for (const std::string& folder : {disk, tmpfs.Path()})
        {
            for (const auto& [what, change] : changes)
            {
                SCOPED_TRACE(std::string(file) + " in " + folder + ", " + what);
                WriteFile(folder + "/t.pzf", Fixture(file));
                WriteFile(folder + "/commands.jnl", Commands());
                std::filesystem::remove(folder + "/l1.txt");
                std::filesystem::remove(folder + "/after.bmp");
                RunningProgram yarro(folder, "yarro", {YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"});
                if (change)
                {
                    ASSERT_TRUE(WaitForOutput(yarro, kSelect)) << Output(yarro);
                    change(folder + "/t.pzf");
                    // The file changed between the run's open and its listing.
                    ASSERT_EQ(Output(yarro).find("Result data"), std::string::npos)
                        << "the listing ran before the file was changed";
                }
                const int status = yarro.Wait().status;
                const std::string output = Output(yarro);
                EXPECT_TRUE(std::filesystem::exists(folder + "/after.bmp")) << output;
                if (!change)
                {
                    EXPECT_EQ(status, 0) << output;
                    ExpectWholeGridListing(ReadWholeFile(folder + "/l1.txt"), n);
                    continue;
                }
                EXPECT_EQ(status, 1) << output.substr(output.size() - std::min<size_t>(output.size(), 2000));
                EXPECT_NE(output.find(kChanged), std::string::npos);
                EXPECT_NE(output.find("Result data not saved to l1.txt"), std::string::npos);
                EXPECT_EQ(output.find("Result data saved"), std::string::npos);
                EXPECT_FALSE(std::filesystem::exists(folder + "/l1.txt"));
            }
        }
    }
}

// A run stopped (Ctrl+Z, a debugger) past the lease break time while its mapped file is emptied
// or rewritten: the writer goes on without it; when it runs again it does not die of a bus
// error, draws its picture, and its listing fails naming the file: status 1.
TEST_F(ChangedResultsFile, ARunStoppedWhileItsMappedFileIsEmptiedGoesOn)
{
    ShortLeaseBreak leaseBreak;
    if (leaseBreak.Seconds() > 60)
        GTEST_SKIP() << "the lease break time is " << leaseBreak.Seconds() << " s and cannot be shortened";
    const std::string other = Fixture("other.pzf");
    for (const std::string& folder : {disk, tmpfs.Path()})
    {
        for (bool rewrite : {false, true})
        {
            SCOPED_TRACE(folder + (rewrite ? ", rewritten" : ", emptied"));
            WriteFile(folder + "/t.pzf", Fixture("mapped.pzf"));
            WriteFile(folder + "/commands.jnl", Commands());
            std::filesystem::remove(folder + "/l1.txt");
            std::filesystem::remove(folder + "/after.bmp");
            RunningProgram yarro(folder, "yarro", {YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"});
            ASSERT_TRUE(WaitForOutput(yarro, kSelect)) << Output(yarro);
            ASSERT_EQ(kill(yarro.Pid(), SIGSTOP), 0);
            ASSERT_EQ(Output(yarro).find("Result data"), std::string::npos) << "the listing ran before the stop";
            const auto start = std::chrono::steady_clock::now();
            if (rewrite)
                WriteFile(folder + "/t.pzf", other);
            else
                close(open((folder + "/t.pzf").c_str(), O_WRONLY | O_TRUNC));
            // The writer waited for the stopped run's lease until the system broke it.
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
            ASSERT_EQ(kill(yarro.Pid(), SIGCONT), 0);
            const int status = yarro.Wait().status;
            const std::string output = Output(yarro);
            EXPECT_EQ(status, 1) << output.substr(output.size() - std::min<size_t>(output.size(), 2000));
            EXPECT_NE(output.find(kChanged), std::string::npos);
            EXPECT_EQ(output.find("Result data saved"), std::string::npos);
            EXPECT_FALSE(std::filesystem::exists(folder + "/l1.txt"));
            EXPECT_TRUE(std::filesystem::exists(folder + "/after.bmp"));
        }
    }
}
