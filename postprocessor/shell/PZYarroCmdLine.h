// The start-up options of the postprocessor's command line: debug output, software rendering,
// the pixel format, the journal and command file to use at start, forced exit and the default
// eye direction with its up vector. The application fills one record when it parses its
// arguments and keeps it for the whole run; the commands read it through the shell link.
//
// Only an argument starting with "-" is a switch; "/" starts an absolute path, so it is a plain
// argument (the file to open). Every argument is parsed here before the toolkit's application
// object exists, which receives only the program name: the toolkit is set up through its
// environment variables, and none of its own options is taken from the command line.
#pragma once

#include "API/core/PZOString.h"

struct PZYarroCmdLine
{
    PZString fileName;              // the first plain argument: the file to open
    bool debugOutput = false;
    bool softwareRendering = false;
    bool pixelFormatGiven = false;
    int pixelFormat = -1;
    PZString prefix;
    bool commandFileGiven = false;
    PZString commandFile;           // run at start-up
    bool logGiven = false;
    PZString logFile;
    bool forcedExit = false;
    bool eyeXGiven = false;
    float eyeX = 0.5f;
    bool eyeYGiven = false;
    float eyeY = -1.0f;
    bool eyeZGiven = false;
    float eyeZ = 0.5f;
    float upVector[3] = {0.0f, 0.0f, 1.0f};
    // "-threads=N": the most threads the library's computations use (its thread count); without
    // the switch, every core the program may run on. A value below 1 is refused at start.
    bool threadsGiven = false;
    int threads = 0;
    // "-h", "-help", "--help" or "-?": the usage is asked for; the program prints it and ends.
    bool helpAsked = false;
    // The first switch that matches no name, as it was written; the program refuses it with
    // the usage (the framework's own switches of other systems mean nothing here).
    PZString unknownSwitch;

    // One argument: text without its leading "-" when isSwitch. A switch is compared with the
    // switch names over each name's shortest abbreviation, case-insensitively; one that matches
    // none is kept in unknownSwitch (or sets helpAsked), every plain argument after the first is
    // ignored. isLast is not used.
    void ParseParam(const char* text, bool isSwitch, bool isLast);
    // Every argument after the program name, in order.
    void ParseCommandLine(int argc, const char* const* argv);
    // The usage the program prints for helpAsked (standard output) and before refusing an
    // unknown switch (standard error).
    static const char* GetUsageText();
};
