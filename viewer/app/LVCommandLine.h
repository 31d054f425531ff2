// The viewer's command line: the file to open, the options and the snapshot's sub-options, read
// in the "C" number notation whatever the user's locale; the help text; and which runs show no
// window (so that they can start without a display).
#pragma once

#include "API/core/PZOString.h"

#include <QStringList>

#include <cstdio>

class LVSnapshotInfo;

// arguments: the program name first, then the arguments in order (QCoreApplication::arguments).
// Every output is reset first; snapshotInfo gets its defaults and the snapshot's sub-options.
// The argument after "-snapshot" is the picture's name whatever it looks like ("s2.png" too);
// a later argument is a sub-option only when its pattern reads the whole of it ("w200abc" and
// "z1,5" are none, and are refused as surplus).
// problem (when given) gets one line on the first thing that is wrong (an unknown option, a
// snapshot size, colour, state or zoom that cannot be used), empty when all is well. "-h" and
// "--help" are help as "-help" is; colours are taken with and without "0x"; states are counted
// from 1 as they are shown. threads (when given) gets N of "-threads=N", the most threads the
// library's computations may use; 0 without the option (every core).
void parseCommandLine(const QStringList& arguments, bool& softwareOpenGL, PZString& fileToOpen, bool& associate,
                      bool& associateAndQuit, bool& help, bool& snapshot, LVSnapshotInfo& snapshotInfo,
                      PZString& language, QString* problem = nullptr, int* threads = nullptr);

// True for a run that shows no window: a snapshot, a help run or an association-and-quit run.
bool runShowsNoWindow(const QStringList& arguments);

// The help text (23 lines) to standard output, or to standard error for a refused command line.
// The syntax line names the program by its file name.
void printCommandLineHelp(FILE* out = stdout);
// Waits for Enter, as a console that would close at once must, but only when standard input
// and output are a terminal: a script or a closed input never waits.
void waitForEnterOnTerminal();
