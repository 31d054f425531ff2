// The "eye" commands: the camera of the active viewport (CameraCommands.cpp tells which go
// through the viewport window's camera operations). Angles in degrees, pans in window pixels; an
// absent value takes the command's default.
#pragma once

#include "postprocessor/commands/CommandGroup.h"

#include <optional>

class PZNavigationHandler;
struct PZVector;

class CameraCommands : public CommandGroup
{
public:
    int EyeSetView(const PZVector& eye, const PZVector& reference, const PZVector& up, const PZVector& rotation,
                   float zoom);
    int EyeRotLeft(std::optional<float> degrees = {});
    int EyeRotRight(std::optional<float> degrees = {});
    int EyeRotUp(std::optional<float> degrees = {});
    int EyeRotDown(std::optional<float> degrees = {});
    int EyeSpinLeft(std::optional<float> degrees = {});
    int EyeSpinRight(std::optional<float> degrees = {});
    int EyeRotTo(std::optional<float> a = {}, std::optional<float> b = {}, std::optional<float> c = {});
    // true: the eye lies on the positive side of that axis.
    int EyeIsometric(bool x, bool y, bool z);
    int EyeRotDefault();
    int EyePanLeft(std::optional<int> pixels = {});
    int EyePanRight(std::optional<int> pixels = {});
    int EyePanUp(std::optional<int> pixels = {});
    int EyePanDown(std::optional<int> pixels = {});
    int EyePanTo(std::optional<int> x = {}, std::optional<int> y = {});
    int EyePanDefault();
    int EyeZoomIn(std::optional<float> factor = {});
    int EyeZoomOut(std::optional<float> factor = {});
    int EyeZoomTo(std::optional<float> zoom = {});
    int EyeZoomDefault();
    int EyeFrame();
    // Absent: the current camera's direction.
    int EyeStoreDefault(const PZVector* direction = nullptr);
    // Absent toggles.
    int EyeSyncNav(std::optional<bool> on = {});
    // Journals the handler's camera as an "eye setview" line (after a mouse navigation); 1 for
    // null, silently.
    int JournalCurrentView(const PZNavigationHandler* navigation);

private:
    int EyeRotate(int id, std::optional<float> degrees, float sign, int axis);
    int EyePan(int id, std::optional<int> pixels, int dx, int dy);
    int EyeZoom(int id, std::optional<float> value, float defaultValue, bool (*operation)(float));
};

// Installs the dispatcher branches of these commands (called once by the dispatcher).
void RegisterEyeCommandBranches();
