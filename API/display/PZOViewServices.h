// What frame sets, frames and annotations ask of the view they draw in and of the view manager
// their display manager holds. Both classes live in the view layer above this one, so the view
// layer installs its answers (view/PZOViewServices.cpp) as soon as a view or a view manager is
// made; until then the built-in answers stand: no view settings, no draw context, nothing
// navigating or animating, no extra room taken from the legends, never an abort, and the "%g"
// number format. A null view or view manager gets the built-in answer whichever services run.
// Cost: one virtual call per question; the installed services are not owned.
#pragma once

#include "core/PZOString.h"

class PZDrawContext;
class PZOpenGLLighting;
class PZView;
class PZViewManager;
class PZViewSettings;
struct PZAbortCheckRecord;

// The state of a view's animation that particle traces are drawn with.
struct PZViewAnimationState
{
    bool running = false;
    int numSteps = 0;
    int currentStep = 0;
    bool particleAnimation = false;
    int completedCycles = 0;
};

class PZViewServices
{
public:
    PZViewServices() = default;
    virtual ~PZViewServices() = default;
    PZViewServices(const PZViewServices&) = delete;
    PZViewServices& operator=(const PZViewServices&) = delete;

    // --- the view ---
    virtual const PZViewSettings* GetViewSettings(const PZView*) const { return nullptr; }
    virtual PZDrawContext* GetDrawContext(const PZView*) const { return nullptr; }
    virtual bool IsNavigating(const PZView*) const { return false; }
    virtual bool NeedsTwoSidedLighting(const PZView*) const { return false; }
    virtual PZOpenGLLighting* GetLighting(const PZView*) const { return nullptr; }
    virtual void GetViewportSize(const PZView*, int* width, int* height) const;
    virtual PZString GetTitle(const PZView*) const { return PZString(); }
    // False (the state left as it is) without a view.
    virtual bool GetAnimationState(const PZView*, PZViewAnimationState&) const { return false; }
    // Moves the top and bottom margins of a legend column (pixels from the viewport's edges)
    // clear of what the view itself draws on that side: its navigation cube and, on the right,
    // its information box.
    virtual void AdjustLegendMargins(const PZView*, PZDrawContext*, bool /*left*/, int& /*top*/,
                                     int& /*bottom*/) const
    {
    }

    // --- the view manager ---
    virtual bool CheckAbort(const PZViewManager*, const PZAbortCheckRecord*) const { return false; }
    virtual PZString GetNumberFormat(const PZViewManager*) const { return PZString("%g"); }
};

// The services now answering: the installed ones, else the built-in ones.
const PZViewServices& PZGetViewServices();
// Installs services (null: back to the built-in ones); the caller keeps ownership. Returns the
// services installed before.
const PZViewServices* PZInstallViewServices(const PZViewServices* services);
