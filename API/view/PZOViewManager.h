// The view manager of the display manager: it owns the views, keeps the active view and the
// order in which views were active, the border drawn around the active view, the number format
// of numeric labels in every view, and the animation timer. One timer tick steps the leading
// view's animation, brings the views animating with it to the same step, then draws all of them
// before swapping any, so that they change picture together. While a view navigates, a tick only
// invalidates the views. The library sees no event queue: a program that wants long drawing to
// stop on user input installs its own check (SetUserInputCheck).
// Cost: one pointer per view; finding a view by ID and the recent-use order are linear in the
// number of views (a handful); a tick costs the draws of the views it lists.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOColor.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"
#include "API/display/PZOViewServices.h"

#include <vector>

class PZDisplayManager;
class PZFrameSet;
class PZTimerControl;
class PZView;
class PZViewManager;

using PZUserInputCheck = bool (*)(const PZAbortCheckRecord* record);

// An added view's owner becomes the array's view manager; a view taken out forgets it.
struct PZAPViewManager
{
    static void Insert(PZView* view, PZViewManager* manager);
    static void Remove(PZView* view, PZViewManager* manager);
};
using PZViewIPArray = PZAIP<PZView*, PZANRC<PZView*>, PZViewManager*, PZAPViewManager>;

class PZViewManager : public PZObject
{
public:
    explicit PZViewManager(PZDisplayManager* owner);
    ~PZViewManager() override;
    PZViewManager(const PZViewManager&) = delete;
    PZViewManager& operator=(const PZViewManager&) = delete;

    PZDisplayManager* GetDisplayManager() const { return m_owner; }

    // --- views: the manager owns and deletes them ---
    int GetNumViews() const { return m_views.GetCount(); }
    // Views from n on are deleted; growing leaves empty slots.
    bool SetNumViews(int n);
    PZView* GetView(int index) const;
    int FindViewIndex(int viewID) const;
    PZView* GetViewByID(int viewID) const;
    // The view held at the index before is deleted.
    bool SetView(int index, PZView* view);
    // The index, or -1 when a view with the same ID is listed or the list cannot grow; a refused
    // view stays with the caller.
    int AddView(PZView* view);
    // Takes the view out without deleting it.
    bool RemoveView(PZView* view);
    bool DeleteView(PZView* view);
    void DeleteAllViews();
    // The smallest ID from 0 that no view has.
    int GetFreeViewID() const;

    // --- active view ---
    // True when the index or any view's active or border flag changed.
    virtual bool SetActiveView(int index, bool redraw);
    bool SetActiveViewByID(int viewID, bool redraw);
    PZView* GetActiveView() const { return GetView(m_activeIndex); }
    int GetActiveViewIndex() const { return m_activeIndex; }
    int GetActiveViewID() const;
    // The IDs of all views, most recently activated first, then the others in list order.
    const PZIntArray& GetViewIDsByRecentUse();

    // --- frame sets and positions ---
    virtual void UpdateAllViews();
    void RemoveAllFrameSets();
    void RemoveAllFrameSetsAndPlots();
    // -1: every view; otherwise the views that show the frame set.
    void SetupAnimationFrames(int frameSetID);
    // Every view shows its first frame of the state.
    void ShowState(int stateID, bool now);
    void ResetAllViewpoints();

    // --- repaint and drawing; a null list means all views, else indices or (idList) view IDs ---
    void RedrawViews(const PZIntArray* list, bool idList, bool now);
    void RedrawAllViews(bool now) { RedrawViews(nullptr, false, now); }
    void RedrawViewsWithFrameSet(int frameSetID, bool now);
    // Draws every listed view, then swaps every listed view: false only when an interruptible
    // draw was interrupted.
    bool DrawViews(const PZIntArray* list, bool idList, bool draw, bool swap, bool interruptible);
    // The other views take the view's camera, zoom and navigation state for one immediate redraw.
    void RedrawLinkedViews(PZView* view);

    // --- animation ---
    // Views that animate together (empty: all) and the view that leads (-1: the first listed).
    void SetAnimationViews(const PZIntArray& viewIDs, int masterViewID);
    void ClearAnimationViews();
    const PZIntArray& GetAnimationViewIDs() const { return m_animationViewIDs; }
    int GetAnimationMasterViewID() const { return m_animationMasterID; }
    void SetActiveViewLeads(bool on) { m_activeViewLeads = on; }
    bool GetActiveViewLeads() const { return m_activeViewLeads; }
    PZView* GetAnimationMasterView() const;
    // One tick of the animation timer; true when any view was drawn or invalidated.
    bool OnAnimationTimer();
    // Runs the timer while any view's animation runs. A timer that failed to start counts as
    // not running, so the next call tries again.
    void UpdateTimer();
    // The display model's name for UpdateTimer.
    void UpdateAnimationTimer() { UpdateTimer(); }
    bool IsTimerRunning() const { return m_timerRunning; }
    // Takes ownership; the control held before is stopped and deleted.
    void SetTimerControl(PZTimerControl* control);
    PZTimerControl* GetTimerControl() const { return m_timerControl; }
    void StopTimer();

    // --- settings of all views ---
    // The printf format of numbers in labels of every view.
    const PZString& GetNumberFormat() const { return m_numberFormat; }
    void SetNumberFormat(const PZString& format) { m_numberFormat = format; }
    void SetShowActiveBorder(bool on) { m_showActiveBorder = on; }
    bool GetShowActiveBorder() const { return m_showActiveBorder; }
    void SetBorderColor(const PZColorByte& color);
    const PZColorByte& GetBorderColor() const { return m_borderColor; }
    void SetBorderWidth(int width);
    int GetBorderWidth() const { return m_borderWidth; }

    // --- user input ---
    // The library sees no event queue: nothing is ever waiting unless a program's check says so.
    virtual bool IsUserInputPending() const { return false; }
    // The installed check when there is one, else IsUserInputPending.
    bool CheckAbort(const PZAbortCheckRecord* record) const;
    bool CheckUserInput(int argument) const;
    void SetUserInputCheck(PZUserInputCheck check) { m_userInputCheck = check; }

private:
    // The views a list names (all views for null); indices or IDs that name none are dropped.
    std::vector<PZView*> ResolveViews(const PZIntArray* list, bool idList) const;
    bool IsAnimationView(const PZView* view) const;
    void AfterViewsRemoved();
    void ArmTimer();

    int m_activeIndex = -1;
    PZIntArray m_recentViewIDs;
    PZViewIPArray m_views;
    PZDisplayManager* m_owner;
    PZTimerControl* m_timerControl = nullptr;
    bool m_timerRunning = false;
    int m_animationMasterID = -1;
    PZIntArray m_animationViewIDs;
    bool m_activeViewLeads = true;
    PZString m_numberFormat = PZString("%g");
    bool m_showActiveBorder = false;
    PZColorByte m_borderColor{0, 255, 0};
    int m_borderWidth = 2;
    PZUserInputCheck m_userInputCheck = nullptr;
};
