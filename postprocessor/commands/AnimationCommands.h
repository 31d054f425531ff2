// The commands whose first word is animation: setting up the three kinds of animation of the
// active viewport (a phase sweep of a complex result, a sequence over the occurrences of its
// result case, a mode-shape swing), playing, pausing, stepping, stopping and ending it, its
// maximum frame rate, and saving it as an animated GIF or an AVI film under the program-wide
// save settings (AnimationCommandsSaving.h). Each method runs in the command frame and returns 0 or 1.
// The animation itself lives in the active view's frame set and animation control; an animation
// is loaded when that frame set has at least 2 frames.
#pragma once

#include "postprocessor/commands/CommandGroup.h"
#include "API/core/PZOString.h"

class PZAnimationControl;
class PZIntArray;
class PZView;
class PZYarroDatabaseManager;
class PZYarroViewAttributes;

class AnimationCommands : public CommandGroup
{
public:
    // --- playback (AnimationCommands.cpp) ---
    int AnimationStart();
    int AnimationStop();
    int AnimationEnd();
    int AnimationBackward();
    int AnimationStep();
    int AnimationStepBackward();
    int AnimationPause();
    // The absolute value of the rate sets the frame-change delay (1000 / rate ms); 0 is refused.
    int AnimationMaxFps(float framesPerSecond);

    // --- setups (AnimationCommands.cpp); angles in degrees ---
    int AnimationFrequency(float startAngle, float stopAngle, float step);
    // Occurrence numbers count from 1: 1, 1 + skip, ... (n / skip of them) unless left out.
    int AnimationCases(const PZIntArray& leaveOut, int skip);
    int AnimationModeShape(int steps);

    // --- save settings and saving (AnimationCommandsSaving.cpp) ---
    int AnimationSaveGif(const PZString& fileName);
    int AnimationSaveAvi(const PZString& fileName);
    // A side not above 0 takes the viewport's.
    int AnimationSaveSize(int width, int height);
    // null toggles.
    int AnimationSaveCycle(const bool* on);
    // A negative first or last repeat leaves the stored one.
    int AnimationSaveFrameRepeat(int repeat, int firstRepeat, int lastRepeat);
    // Below 0: the view's rate when saving.
    int AnimationSaveFrameRate(float framesPerSecond);
    // Not above 0: loop forever.
    int AnimationSaveLoops(int loops);
    int AnimationSaveTransparent(const bool* on);
    // Type 0 animated GIF, 1 AVI film; runs in the frame of the command that calls it.
    int SaveAnimation(const PZString& fileName, int type);
    // An AVI film at framesPerSecond from the images the pattern (one integer conversion, "%%"
    // for a '%') names for 0 .. images - 1; on failure no film is left and an older one stays.
    int WriteAviFile(const PZString& aviName, const PZString& pattern, int images, int framesPerSecond);

private:
    // The checks the playback commands and the savers share: internal error without manager,
    // active view, display state or view record; "No animation loaded" without a frame set of at
    // least 2 frames; internal error without animation control when asked. 0 when all is there,
    // else the command's result.
    int FindAnimation(PZView*& view, PZAnimationControl*& control, bool needControl);
    // The manager, active view and its view record for a setup; false after the internal error.
    bool FindSetupTarget(PZYarroDatabaseManager*& manager, PZView*& view, PZYarroViewAttributes*& record);
    int Playback(int id);
};

// Installs the dispatcher branches of the playback and setup commands (called once by the
// dispatcher).
void RegisterAnimationCommandBranches();
