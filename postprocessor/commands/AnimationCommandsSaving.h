// Saving the active viewport's animation: the program-wide save settings that the save-setting
// commands store and the save-animation dialog shows, and the two file types a save writes.
// The settings live while the program runs; nothing of them is written to disk.
#pragma once

struct AnimationSaveSettings
{
    int imageWidth = -1;       // -1: the viewport's width
    int imageHeight = -1;      // -1: the viewport's height
    int frameRepeat = 1;       // images per animation frame, 1 to 100
    bool cycle = false;        // shown by the dialog; a saved sequence cycles as the view's animation does
    int firstFrameRepeat = 0;  // extra images of the first frame, 0 to 100
    int lastFrameRepeat = 0;   // extra images of the last frame, 0 to 100
    float frameRate = 20.0f;   // frames per second; not above 0: the view's animation rate
    int loops = 0;             // loops of an animated GIF; 0 loops forever
    bool transparent = false;  // transparent background of an animated GIF
    int lastFileType = 1;      // index into the file types of the last save
};

AnimationSaveSettings& GetAnimationSaveSettings();

// Index 0 "Animated GIF File" (".GIF"), 1 "Windows AVI File" (".AVI").
constexpr int kAnimationFileTypeCount = 2;
const char* GetAnimationFileTypeName(int type);
const char* GetAnimationFileTypeExtension(int type);

// Installs the dispatcher branches of the save and save-setting commands (called once by the
// dispatcher).
void RegisterAnimationSavingBranches();
