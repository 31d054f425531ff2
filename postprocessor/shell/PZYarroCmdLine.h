// The start-up options of the postprocessor's command line: debug output, software rendering,
// the pixel format, the journal and command file to use at start, forced exit and the default
// eye direction with its up vector. The application fills one record when it parses its
// arguments and keeps it for the whole run; the commands read it through the shell link.
#pragma once

#include "core/PZOString.h"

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
};
