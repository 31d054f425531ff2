#include "platform/process/Spawn.h"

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
    if (failure == 0)
        failure = searchPath ? posix_spawnp(child, program, &actions, nullptr, argv, environ)
                             : posix_spawn(child, program, &actions, nullptr, argv, environ);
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
