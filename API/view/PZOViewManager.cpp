#include "API/view/PZOViewManager.h"

#include "API/core/PZOOwnedPointer.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOTimerControl.h"
#include "API/drawing/PZOPlot.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewLayerServices.h"

void PZAPViewManager::Insert(PZView* view, PZViewManager* manager)
{
    if (view)
        view->SetViewManager(manager);
}

void PZAPViewManager::Remove(PZView* view, PZViewManager* manager)
{
    if (view && view->GetViewManager() == manager)
        view->SetViewManager(nullptr);
}

PZViewManager::PZViewManager(PZDisplayManager* owner) : m_owner(owner)
{
    SetClassName("PZViewManager");
    PZInstallViewLayerServices();
    m_views.SetParent(this);
}

// The timer goes first: a tick must not reach views that are being deleted.
PZViewManager::~PZViewManager()
{
    delete m_timerControl;
    m_timerControl = nullptr;
    m_views.SetSize(0);
}

// ---------------------------------------------------------------------------------------------
// Views

PZView* PZViewManager::GetView(int index) const
{
    return index >= 0 && index < m_views.GetCount() ? m_views[index] : nullptr;
}

int PZViewManager::FindViewIndex(int viewID) const
{
    for (int i = 0; i < m_views.GetCount(); ++i)
        if (m_views[i] && m_views[i]->GetViewID() == viewID)
            return i;
    return -1;
}

PZView* PZViewManager::GetViewByID(int viewID) const { return GetView(FindViewIndex(viewID)); }

int PZViewManager::GetFreeViewID() const
{
    int id = 0;
    while (FindViewIndex(id) >= 0)
        ++id;
    return id;
}

int PZViewManager::AddView(PZView* view)
{
    if (!view || FindViewIndex(view->GetViewID()) >= 0)
        return -1;
    const int index = m_views.Add(view);
    if (index < 0)
        return -1;
    if (!GetActiveView())
        SetActiveView(0, false);
    UpdateTimer();
    return index;
}

bool PZViewManager::SetView(int index, PZView* view)
{
    if (index < 0 || (index >= m_views.GetCount() && !m_views.SetSize(index + 1)))
        return false;
    PZView* old = m_views[index];
    if (old == view)
        return true;
    m_views[index] = view;
    PZAPViewManager::Insert(view, this);
    delete old;
    // A view put in the active slot takes over the active flag and border.
    SetActiveView(GetActiveView() ? m_activeIndex : 0, false);
    UpdateTimer();
    return true;
}

bool PZViewManager::SetNumViews(int n)
{
    const bool sized = m_views.SetSize(n < 0 ? 0 : n);
    AfterViewsRemoved();
    return sized;
}

bool PZViewManager::RemoveView(PZView* view)
{
    for (int i = 0; view && i < m_views.GetCount(); ++i)
        if (m_views[i] == view)
        {
            // A view taken out no longer reports its animation to this manager.
            m_views.RemoveAt(i, 1, false);
            // The active view keeps its index only when it lay before the removed one.
            if (m_activeIndex == i)
                m_activeIndex = -1;
            else if (m_activeIndex > i)
                --m_activeIndex;
            AfterViewsRemoved();
            return true;
        }
    return false;
}

bool PZViewManager::DeleteView(PZView* view)
{
    if (!RemoveView(view))
        return false;
    delete view;
    return true;
}

void PZViewManager::DeleteAllViews()
{
    m_views.SetSize(0);
    m_recentViewIDs.SetCount(0);
    m_activeIndex = -1;
    UpdateTimer();
}

void PZViewManager::AfterViewsRemoved()
{
    if (!GetActiveView())
        m_activeIndex = -1;
    UpdateTimer();
}

// ---------------------------------------------------------------------------------------------
// Active view

bool PZViewManager::SetActiveView(int index, bool redraw)
{
    if (index < -1 || index >= m_views.GetCount())
        return false;
    bool changed = index != m_activeIndex;
    m_activeIndex = index;
    const bool borders = m_views.GetCount() > 1 && m_showActiveBorder;
    for (int i = 0; i < m_views.GetCount(); ++i)
    {
        PZView* view = m_views[i];
        if (!view)
            continue;
        const bool active = i == index;
        if (view->IsActive() != active)
        {
            view->SetActive(active);
            changed = true;
        }
        if (borders && view->IsShowBorder() != active)
        {
            view->SetShowBorder(active);
            changed = true;
        }
    }
    if (const PZView* active = GetActiveView())
    {
        m_recentViewIDs.RemoveValue(active->GetViewID());
        m_recentViewIDs.Insert(0, active->GetViewID());
    }
    if (redraw && changed && borders)
        RedrawAllViews(false);
    return changed;
}

bool PZViewManager::SetActiveViewByID(int viewID, bool redraw)
{
    const int index = FindViewIndex(viewID);
    if (index < 0)
        return false;
    SetActiveView(index, redraw);
    return true;
}

int PZViewManager::GetActiveViewID() const
{
    const PZView* view = GetActiveView();
    return view ? view->GetViewID() : -1;
}

const PZIntArray& PZViewManager::GetViewIDsByRecentUse()
{
    PZIntArray order;
    for (int i = 0; i < m_recentViewIDs.GetCount(); ++i)
        if (FindViewIndex(m_recentViewIDs[i]) >= 0 && order.Find(m_recentViewIDs[i]) < 0)
            order.AddGrow(m_recentViewIDs[i]);
    for (int i = 0; i < m_views.GetCount(); ++i)
        if (m_views[i] && order.Find(m_views[i]->GetViewID()) < 0)
            order.AddGrow(m_views[i]->GetViewID());
    m_recentViewIDs = order;
    return m_recentViewIDs;
}

// ---------------------------------------------------------------------------------------------
// Frame sets and positions

void PZViewManager::UpdateAllViews()
{
    for (PZView* view : ResolveViews(nullptr, false))
        view->ValidateCurrentPosition();
}

void PZViewManager::RemoveAllFrameSets()
{
    for (PZView* view : ResolveViews(nullptr, false))
    {
        view->SetNumFrameSets(0);
        view->SetPosition(-1, -1);
    }
}

void PZViewManager::RemoveAllFrameSetsAndPlots()
{
    RemoveAllFrameSets();
    for (PZView* view : ResolveViews(nullptr, false))
        view->SetNumPlots(0);
}

void PZViewManager::SetupAnimationFrames(int frameSetID)
{
    for (PZView* view : ResolveViews(nullptr, false))
        if (frameSetID == -1 || view->GetFrameSetIndexByID(frameSetID) >= 0)
            view->SetupAnimationFrames();
}

void PZViewManager::ShowState(int stateID, bool now)
{
    for (PZView* view : ResolveViews(nullptr, false))
    {
        bool found = false;
        for (int f = 0; f < view->GetNumFrameSets() && !found; ++f)
        {
            const PZFrameSet* frameSet = view->GetFrameSet(f);
            for (int k = 0; frameSet && k < frameSet->GetNumFrames() && !found; ++k)
            {
                const PZFrame* frame = frameSet->GetFrame(k);
                if (frame && frame->GetStateID() == stateID)
                {
                    view->SetPosition(f, k);
                    found = true;
                }
            }
        }
        if (found)
            view->Redraw(now);
    }
}

void PZViewManager::ResetAllViewpoints()
{
    for (PZView* view : ResolveViews(nullptr, false))
        view->ResetViewpoint(true);
}

// ---------------------------------------------------------------------------------------------
// Repaint and drawing

std::vector<PZView*> PZViewManager::ResolveViews(const PZIntArray* list, bool idList) const
{
    std::vector<PZView*> views;
    if (!list)
    {
        for (int i = 0; i < m_views.GetCount(); ++i)
            if (m_views[i])
                views.push_back(m_views[i]);
        return views;
    }
    for (int i = 0; i < list->GetCount(); ++i)
        if (PZView* view = idList ? GetViewByID((*list)[i]) : GetView((*list)[i]))
            views.push_back(view);
    return views;
}

void PZViewManager::RedrawViews(const PZIntArray* list, bool idList, bool now)
{
    for (PZView* view : ResolveViews(list, idList))
        view->Redraw(now);
}

void PZViewManager::RedrawViewsWithFrameSet(int frameSetID, bool now)
{
    for (PZView* view : ResolveViews(nullptr, false))
        if (view->GetFrameSetIndexByID(frameSetID) >= 0)
            view->Redraw(now);
}

bool PZViewManager::DrawViews(const PZIntArray* list, bool idList, bool draw, bool swap, bool interruptible)
{
    const std::vector<PZView*> views = ResolveViews(list, idList);
    if (draw)
        for (PZView* view : views)
            if (view->HasRenderContext() && view->IsRedrawEnabled() && !view->Draw(true, interruptible) &&
                interruptible)
                return false;
    if (swap)
        for (PZView* view : views)
            if (view->HasRenderContext() && view->IsRedrawEnabled() && !view->IsCurrentFrameSetBlocked())
                view->SwapBuffers(false);
    return true;
}

void PZViewManager::RedrawLinkedViews(PZView* source)
{
    if (!source)
        return;
    const PZNavigationHandler* navigation = source->GetNavigationHandler();
    const bool navigating = navigation && navigation->IsNavigating();
    const int moveAs = source->GetViewSettings().GetMoveAsMode();
    for (PZView* view : ResolveViews(nullptr, false))
    {
        PZNavigationHandler* handler = view->GetNavigationHandler();
        if (view == source || !view->HasRenderContext() || !handler)
            continue;
        const int ownMoveAs = view->GetViewSettings().GetMoveAsMode();
        const bool ownNavigating = handler->IsNavigating();
        view->GetViewSettings().SetMoveAsMode(moveAs);
        handler->SetNavigating(navigating);
        if (navigation)
        {
            handler->SetNavigationMatrix(navigation->GetNavigationMatrix());
            handler->SetZoomFactor(navigation->GetZoomFactor());
        }
        view->Redraw(true);
        view->GetViewSettings().SetMoveAsMode(ownMoveAs);
        handler->SetNavigating(ownNavigating);
    }
}

// ---------------------------------------------------------------------------------------------
// Animation

void PZViewManager::SetAnimationViews(const PZIntArray& viewIDs, int masterViewID)
{
    m_animationViewIDs = viewIDs;
    if (masterViewID >= 0)
        m_animationMasterID = masterViewID;
    else
        m_animationMasterID = viewIDs.GetCount() > 0 ? viewIDs[0] : -1;
}

void PZViewManager::ClearAnimationViews()
{
    m_animationMasterID = -1;
    m_animationViewIDs.SetCount(0);
}

bool PZViewManager::IsAnimationView(const PZView* view) const
{
    return m_animationViewIDs.GetCount() == 0 || m_animationViewIDs.Find(view->GetViewID()) >= 0;
}

PZView* PZViewManager::GetAnimationMasterView() const
{
    PZView* active = GetActiveView();
    if (m_activeViewLeads && active && IsAnimationView(active))
        return active;
    return GetViewByID(m_animationMasterID);
}

void PZViewManager::ArmTimer()
{
    // A timer that did not start sends no tick: not running, so the next update starts it.
    if (m_timerRunning && m_timerControl && !m_timerControl->StartOneShot())
        m_timerRunning = false;
}

bool PZViewManager::OnAnimationTimer()
{
    if (m_views.GetCount() == 0)
        return false;
    PZIntArray listed;
    if (!listed.Alloc(m_views.GetCount()))
        return false;
    PZView* master = GetAnimationMasterView();
    if (!master)
    {
        ArmTimer();
        return false;
    }
    PZAnimationControl* masterControl = master->GetAnimationControl();
    if (masterControl->OnTimer())
        listed.AddGrow(FindViewIndex(master->GetViewID()));
    const int frame = masterControl->GetCurrentAnimationFrameIndex();
    const int step = masterControl->GetCurrentAnimationStep();

    bool navigating = false;
    for (int i = 0; i < m_views.GetCount(); ++i)
    {
        PZView* view = m_views[i];
        if (!view || view == master || !IsAnimationView(view))
            continue;
        // A view of the animation being navigated holds back the drawing of all of them.
        const PZNavigationHandler* handler = view->GetNavigationHandler();
        navigating = navigating || (handler && handler->IsNavigating());
        PZAnimationControl* control = view->GetAnimationControl();
        bool follows = control->GetCurrentAnimationStep() != step && frame < control->GetNumAnimationFrames();
        if (follows)
            control->SetCurrentAnimationStep(step);
        else
            // A plot's marker line follows the animation even when the view's picture does not.
            for (int p = 0; p < view->GetNumPlots() && !follows; ++p)
                follows = view->GetPlot(p) && view->GetPlot(p)->GetShowMarkerLines();
        if (follows)
            listed.AddGrow(i);
    }

    if (navigating)
        RedrawViews(&listed, false, false);
    else
        DrawViews(&listed, false, true, true, false);
    ArmTimer();
    return listed.GetCount() > 0;
}

void PZViewManager::UpdateTimer()
{
    bool running = false;
    for (PZView* view : ResolveViews(nullptr, false))
        running = running || view->GetAnimationControl()->IsAnimationRunning();
    // Without a timer control nothing is started, so nothing counts as running.
    if (!m_timerControl || running == m_timerRunning)
        return;
    if (running)
        m_timerRunning = m_timerControl->StartOneShot();
    else
    {
        m_timerControl->Stop();
        m_timerRunning = false;
    }
}

void PZViewManager::SetTimerControl(PZTimerControl* control)
{
    if (control == m_timerControl)
        return;
    PZReplaceOwned(m_timerControl, control);
    // The new control has not been started: a running animation starts it now, instead of
    // waiting for ticks the deleted control will never send.
    m_timerRunning = false;
    UpdateTimer();
}

void PZViewManager::StopTimer()
{
    if (m_timerControl)
        m_timerControl->Stop();
    m_timerRunning = false;
}

// ---------------------------------------------------------------------------------------------
// Settings and user input

void PZViewManager::SetBorderColor(const PZColorByte& color)
{
    m_borderColor = color;
    for (PZView* view : ResolveViews(nullptr, false))
        view->SetBorderColor(color);
}

void PZViewManager::SetBorderWidth(int width)
{
    m_borderWidth = width;
    for (PZView* view : ResolveViews(nullptr, false))
        view->SetBorderWidth(width);
}

bool PZViewManager::CheckAbort(const PZAbortCheckRecord* record) const
{
    return m_userInputCheck ? m_userInputCheck(record) : IsUserInputPending();
}

bool PZViewManager::CheckUserInput(int argument) const
{
    const PZAbortCheckRecord record(argument);
    return CheckAbort(&record);
}
