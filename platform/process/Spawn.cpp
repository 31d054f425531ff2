#include "platform/process/Spawn.h"

#include <csignal>

#include <fcntl.h>
#include <spawn.h>

extern char** environ;

namespace hesko::process {

namespace {

int Spawn(pid_t* child, const char* program, char* const argv[], bool searchPath, bool ownStreams = false)
{
    posix_spawn_file_actions_t actions;
    int failure = posix_spawn_file_actions_init(&actions);
    if (failure != 0)
        return failure;
    failure = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (ownStreams)
    {
        if (failure == 0)
            failure = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (failure == 0)
            failure = posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (failure == 0)
            failure = posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    // An ignored signal stays ignored across exec: the started program gets the default actions
    // of the write signals this program ignores (IgnoreWriteSignals), as from a shell.
    posix_spawnattr_t attributes;
    const int attributeFailure = posix_spawnattr_init(&attributes);
    if (failure == 0)
        failure = attributeFailure;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    if (failure == 0)
        failure = posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (failure == 0)
        failure = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    if (failure == 0)
        failure = searchPath ? posix_spawnp(child, program, &actions, &attributes, argv, environ)
                             : posix_spawn(child, program, &actions, &attributes, argv, environ);
    if (attributeFailure == 0)
        posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failure;
}

}  // namespace

int SpawnProgram(pid_t* child, const char* path, char* const argv[])
{
    return Spawn(child, path, argv, false);
}

int SpawnProgramOnPath(pid_t* child, const char* file, char* const argv[])
{
    return Spawn(child, file, argv, true);
}

int SpawnDetachedProgram(pid_t* child, const char* path, char* const argv[])
{
    return Spawn(child, path, argv, false, true);
}

}  // namespace hesko::process
