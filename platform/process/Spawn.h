// Starting another program: with an argument vector, never through a shell, and with only the
// standard descriptors (0, 1, 2). Files and sockets the caller holds open (a journal, a command
// file being run, a connection) are never handed to the program, whatever flags they were opened
// with.
#pragma once

#include <sys/types.h>

namespace hesko::process {

// posix_spawn of path with argv and the caller's environment; 0 and the child's id, or the error
// number (the program does not exist, cannot be run, out of processes).
int SpawnProgram(pid_t* child, const char* path, char* const argv[]);

// The same for a program named as on a command line: a name without a slash is looked for along
// PATH (posix_spawnp), for the desktop's tools and a browser the user names.
int SpawnProgramOnPath(pid_t* child, const char* file, char* const argv[]);

// The same as SpawnProgram for a program that lives on after the caller's work: its standard
// input, output and error are /dev/null, not the caller's. A pipe the caller writes into (as
// "yarro ... | tail" has) then ends when the caller ends, not when the started program does.
int SpawnDetachedProgram(pid_t* child, const char* path, char* const argv[]);

}  // namespace hesko::process
