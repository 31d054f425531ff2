// hifmake run as a user runs it: an interface file it writes over keeps the permissions the
// user gave it; a new one gets the usual ones.
#include "tests/support/Fixtures.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace
{

unsigned ModeOf(const std::string& path)
{
    struct stat status{};
    return stat(path.c_str(), &status) == 0 ? unsigned(status.st_mode & 07777) : 0u;
}

TEST(HifmakeProgram, AReplacedInterfaceFileKeepsItsPermissions)
{
    TempEnvironment env;
    const std::string folder = env.Root();
    const std::string listing = FixturesDir() + "/hif/superelements.txt";
    const ProgramRunResult made = RunProgramInFolder(folder, {HIFMAKE_PROGRAM, listing, "model.hin"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(ModeOf(folder + "/model.hin"), 0644u);
    const std::string bytes = ReadWholeFile(folder + "/model.hin");

    ASSERT_EQ(chmod((folder + "/model.hin").c_str(), 0600), 0);
    WriteWholeFile(folder + "/model.hin", "an older interface file");
    const ProgramRunResult again = RunProgramInFolder(folder, {HIFMAKE_PROGRAM, listing, "model.hin"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ReadWholeFile(folder + "/model.hin"), bytes);
    EXPECT_EQ(ModeOf(folder + "/model.hin"), 0600u);
}

} // namespace
