// The settings of a snapshot asked for on the command line, and its rendering: the chosen case
// and state in one view, the camera, zoom and colours of the command line, saved as an image file
// of the type its extension names (JPEG without one).
// Runs once per program run with nobody to answer: every failure is the object's error, never a
// box. Cost: one off-screen render and one image of the requested size in memory.
#pragma once

#include "API/core/PZOError.h"
#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"
#include "API/render/PZOViewSettings.h"
#include "API/view/PZONavigationHandler.h"

#include <functional>

class PZQAPIViewWidget;
class PZView;

class LVSnapshotInfo : public PZErrorBase
{
public:
    // Shows the case in the widget's view, replacing what it shows, and returns that view (null
    // when the widget got none). The view widget of the viewer lives above this layer.
    using CaseAssignment = std::function<PZView*(PZQAPIViewWidget* widget, int caseID, int databaseID)>;

    LVSnapshotInfo();
    ~LVSnapshotInfo() override = default;

    bool Export(PZQAPIViewWidget* widget, const CaseAssignment& assignCase);

    // The camera counts only when it defines a viewing direction and an up vector across it.
    bool cameraValid() const;

    PZString outputFileName;
    PZIntPair imageSize{1024, 768};
    PZRGBBytes textColor{0, 0, 0};
    PZRGBBytes backgroundColor{0, 0, 0};
    int stateID = -1;  // the position of the state in the case's list (0 the first), -1 none
    int caseID = -1;
    PZViewpoint camera;
    float zoomFactor = -1.0f;
};
