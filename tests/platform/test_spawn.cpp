// Started programs get the standard descriptors and none of the files the caller holds open,
// whether named by path or looked for along PATH.
#include "platform/process/Spawn.h"
#include "platform/process/WriteSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(SpawnProgram, ChildSeesOnlyTheStandardDescriptors)
{
    // Opened without close-on-exec, as a library or an older caller may hold a file.
    const int held = open("/dev/null", O_RDONLY);
    ASSERT_GE(held, 3);
    const std::string script = "[ -e /proc/self/fd/" + std::to_string(held) +
                               " ] && exit 7; [ -e /proc/self/fd/2 ] || exit 8; exit 0";
    struct Road
    {
        const char* name;
        int (*spawn)(pid_t*, const char*, char* const[]);
        const char* program;
    };
    for (const Road& road : {Road{"by path", hesko::process::SpawnProgram, "/bin/sh"},
                             Road{"along PATH", hesko::process::SpawnProgramOnPath, "sh"}})
    {
        std::string arg0 = "sh", flag = "-c", text = script;
        char* argv[] = {arg0.data(), flag.data(), text.data(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(road.spawn(&child, road.program, argv), 0) << road.name;
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << road.name;
        EXPECT_EQ(WEXITSTATUS(status), 0) << road.name << ": 7 the held file was open, 8 standard error missing";
    }
    close(held);

    char* argv[] = {const_cast<char*>("none"), nullptr};
    pid_t child = 0;
    EXPECT_NE(hesko::process::SpawnProgramOnPath(&child, "no-such-program-anywhere", argv), 0);
}

// A detached program's standard input, output and error are /dev/null, not the caller's.
TEST(SpawnProgram, DetachedProgramHasStreamsOfItsOwn)
{
    const std::string script = "for d in 0 1 2; do [ \"$(readlink /proc/$$/fd/$d)\" = /dev/null ] || exit 1$d; done; exit 0";
    std::string arg0 = "sh", flag = "-c", text = script;
    char* argv[] = {arg0.data(), flag.data(), text.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(hesko::process::SpawnDetachedProgram(&child, "/bin/sh", argv), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1N: descriptor N is not /dev/null";
}

// The write signals a program ignores for its own writes are not handed on: a started program
// meets SIGPIPE and SIGXFSZ with their default actions, as it would from a shell.
TEST(SpawnProgram, ChildHasTheDefaultWriteSignals)
{
    hesko::process::IgnoreWriteSignals();
    // SigIgn is the mask of ignored signals in hex: bit 12 SIGPIPE, bit 24 SIGXFSZ.
    const std::string script =
        "m=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status); [ $(( 0x$m & 0x1001000 )) -eq 0 ]";
    std::string arg0 = "sh", flag = "-c", text = script;
    char* argv[] = {arg0.data(), flag.data(), text.data(), nullptr};
    for (auto spawn : {hesko::process::SpawnProgram, hesko::process::SpawnDetachedProgram})
    {
        pid_t child = 0;
        ASSERT_EQ(spawn(&child, "/bin/sh", argv), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the started program ignores SIGPIPE or SIGXFSZ";
    }
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
}

}  // namespace
