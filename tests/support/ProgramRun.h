// Runs a program as a user runs it from a terminal with no display: in a folder of its own, its
// standard output and error caught in files there, its exit status kept.
#pragma once

#include "tests/support/TempEnvironment.h"   // ReadWholeFile

#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>  // environ

struct ProgramRunResult
{
    int status = -1;   // the exit status; -1 when it did not start or did not exit
    std::string out;
    std::string err;
};

struct ProgramRunOptions
{
    bool closeInput = false;                 // no standard input, so nothing can wait for an answer
    std::vector<std::string> dropVariables;  // "NAME=" prefixes left out besides the display's
    std::vector<std::string> addVariables;   // "NAME=value" entries added
    // A file-size limit in 512-byte blocks (a shell's "ulimit -f"), 0 for the test's own: the
    // program runs under a shell that sets it and then becomes the program.
    int fileSizeLimitBlocks = 0;
};

// arguments[0] is the program's path. The environment is the test's without any display.
inline ProgramRunResult RunProgramInFolder(const std::string& folder, std::vector<std::string> arguments,
                                           const ProgramRunOptions& options = {})
{
    ProgramRunResult result;
    const std::string outPath = folder + "/.stdout", errPath = folder + "/.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (options.closeInput)
        posix_spawn_file_actions_addclose(&actions, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> dropped = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
    dropped.insert(dropped.end(), options.dropVariables.begin(), options.dropVariables.end());
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string text(*entry);
        bool keep = true;
        for (const std::string& prefix : dropped)
            keep = keep && text.rfind(prefix, 0) != 0;
        if (keep)
            environment.push_back(text);
    }
    environment.insert(environment.end(), options.addVariables.begin(), options.addVariables.end());
    if (options.fileSizeLimitBlocks > 0)
        arguments.insert(
            arguments.begin(),
            {"/bin/sh", "-c", "ulimit -f " + std::to_string(options.fileSizeLimitBlocks) + " && exec \"$0\" \"$@\""});
    std::vector<char*> argv, envp;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
    {
        int status = 0;
        waitpid(child, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadWholeFile(outPath);
    result.err = ReadWholeFile(errPath);
    return result;
}
