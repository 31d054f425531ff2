// The viewer's view manager: the library's view manager of the display manager, which the
// application installs at start-up and the display manager owns. It runs the animation commands
// over all views at once and sets up the multi-case animation of the active view. Every view it
// holds is an LVView. GUI thread only.
#pragma once

#include "API/core/PZOArray.h"
#include "API/view/PZOViewManager.h"

#include <QString>

class LVView;
class PZDisplayManager;

class LVViewManager : public PZViewManager
{
public:
    explicit LVViewManager(PZDisplayManager* displayManager);
    ~LVViewManager() override;

    static QString tr(const char* text);

    // The view of that ID when it is an LVView; null otherwise.
    LVView* viewByID(int viewID) const;
    // Every view's animation has more than one frame (true without views).
    bool isAnimationSetUpInAllViews() const;
    // Views with a case and a render context that have more than one frame to show.
    PZIntArray animatableViewIDs() const;
    // Builds the animation frames of each listed view that has at most one; stops at the first
    // failure with the error box. False for an empty list or a failure.
    bool setupAnimation(const PZIntArray& viewIDs);
    // Starts every view of two or more steps; the one of most steps (the first on a tie) leads.
    // Whether any running state changed.
    bool startAnimation();
    // Stops every view, back to the first frame on rewind. Whether anything changed.
    bool stopAnimation(bool rewind);
    // One step in each view's direction. Whether any view stepped.
    bool stepAnimation();
    // 0 forward, 1 backward, for every view.
    bool setAnimationDirection(int direction);
    // Every view that is not running and has that animation frame goes to it.
    bool setAnimationStep(int frameIndex);
    // The active view animates through every frame of every case of the open file, in case-ID
    // order. False without an active view or without cases (then nothing changes).
    bool setupMultiCaseAnimation();
};
