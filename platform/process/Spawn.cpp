#include "process/Spawn.h"

#include <spawn.h>

extern char** environ;

namespace hesko::process {

int SpawnProgram(pid_t* child, const char* path, char* const argv[])
{
    posix_spawn_file_actions_t actions;
    int failure = posix_spawn_file_actions_init(&actions);
    if (failure != 0)
        return failure;
    failure = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (failure == 0)
        failure = posix_spawn(child, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return failure;
}

}  // namespace hesko::process
