// The view manager of the display manager, in the form the display model needs before views
// exist: the number format of numeric labels, the abort check a long drawing loop asks, and the
// view and animation notifications. Without views it holds no views, never sees user input
// waiting and has no animation timer to drive; a program installs a check of its own
// (SetUserInputCheck) to let a draw pass stop early. Cost: one string and a function pointer.
#pragma once

#include "core/PZOObject.h"
#include "core/PZOString.h"

class PZDisplayManager;
class PZFrameSet;
class PZView;

// Handed to the abort check by an interruptible draw pass: the caller's argument and what is
// being drawn.
struct PZAbortCheckRecord
{
    explicit PZAbortCheckRecord(int argument) : argument(argument) {}
    int argument;
    PZView* view = nullptr;
    PZFrameSet* frameSet = nullptr;
};

using PZUserInputCheck = bool (*)(const PZAbortCheckRecord* record);

class PZViewManager : public PZObject
{
public:
    explicit PZViewManager(PZDisplayManager* owner);
    ~PZViewManager() override = default;
    PZViewManager(const PZViewManager&) = delete;
    PZViewManager& operator=(const PZViewManager&) = delete;

    PZDisplayManager* GetDisplayManager() const { return m_owner; }
    int GetNumViews() const { return 0; }

    // The printf format of numbers in labels of every view.
    const PZString& GetNumberFormat() const { return m_numberFormat; }
    void SetNumberFormat(const PZString& format) { m_numberFormat = format; }

    // The installed check when there is one, else whether user input is waiting.
    bool CheckAbort(const PZAbortCheckRecord* record) const;
    void SetUserInputCheck(PZUserInputCheck check) { m_userInputCheck = check; }
    // No view takes input yet, so nothing is ever waiting.
    virtual bool IsUserInputPending() const { return false; }

    // Every view revalidates its position; the animation timer runs while an animation does.
    // Without views both have nothing to do.
    virtual void UpdateAllViews() {}
    void UpdateAnimationTimer() {}
    bool IsTimerRunning() const { return false; }

    // --- declared for draw, built by mgr ---
    PZView* GetActiveView() const;

private:
    PZDisplayManager* m_owner;
    PZString m_numberFormat = PZString("%g");
    PZUserInputCheck m_userInputCheck = nullptr;
};
