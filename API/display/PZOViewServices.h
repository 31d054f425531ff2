// What frame sets, frames and annotations ask of the view they draw in, of the view manager and
// of the display manager and library instance that own the frame sets. These classes live in
// the view layer above this one, so the view layer installs its answers
// (view/PZOViewLayerServices.cpp) as soon as a library instance, display manager, view manager
// or view is made; until then the built-in answers stand: no view settings, no draw context,
// nothing navigating or animating, no extra room taken from the legends, never an abort, the
// "%g" number format, and no managers or handler. A null view or manager gets the built-in
// answer whichever services run.
// Cost: one virtual call per question; the installed services are not owned.
#pragma once

#include "API/core/PZOString.h"

class PZDataManager;
class PZDisplayManager;
class PZDrawContext;
class PZFrameSet;
class PZFrameSetManager;
class PZInfoHandler;
class PZOpenGLLighting;
class PZTrovikAPIInstance;
class PZView;
class PZViewManager;
class PZViewSettings;

// Handed to the abort check by an interruptible draw pass: the caller's argument and what is
// being drawn.
struct PZAbortCheckRecord
{
    explicit PZAbortCheckRecord(int argument) : argument(argument) {}
    int argument;
    PZView* view = nullptr;
    PZFrameSet* frameSet = nullptr;
};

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
    // Every view shows the frame sets' new state at its next paint.
    virtual void UpdateAllViews(PZViewManager*) const {}

    // --- the display manager and the library instance that owns it ---
    virtual PZDisplayManager* GetDisplayManager(const PZTrovikAPIInstance*) const { return nullptr; }
    virtual PZViewManager* GetViewManager(const PZDisplayManager*) const { return nullptr; }
    virtual PZFrameSetManager* GetFrameSetManager(const PZDisplayManager*) const { return nullptr; }
    virtual PZDataManager* GetDataManager(const PZDisplayManager*) const { return nullptr; }
    virtual PZInfoHandler* GetInfoHandler(const PZDisplayManager*) const { return nullptr; }
};

// The services now answering: the installed ones, else the built-in ones.
const PZViewServices& PZGetViewServices();
// Installs services (null: back to the built-in ones); the caller keeps ownership. Returns the
// services installed before.
const PZViewServices* PZInstallViewServices(const PZViewServices* services);
