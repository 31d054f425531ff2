#include "viewer/views/LVViewports.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVMessageBoxes.h"
#include "viewer/app/LVPreferences.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVView.h"

#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "API/display/PZOFrameSet.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/view/PZONavigationHandler.h"

#include <QTimer>

#include <algorithm>

#include <vector>

namespace
{
PZViewManager* libraryViewManager()
{
    PZDisplayManager* display = PZAPIGetDisplayManager();
    return display ? display->GetViewManager() : nullptr;
}

// Layouts 5, 7 and 9 are never shown: their mirror images 4, 6 and 8 take their viewports.
int shownLayout(int code)
{
    switch (code)
    {
    case 5:
        return 4;
    case 7:
        return 6;
    case 9:
        return 8;
    default:
        return code;
    }
}
} // namespace

LVViewports::LVViewports(QWidget* parent, Qt::WindowFlags flags) : PZQViewports(parent)
{
    setWindowFlags(windowFlags() | flags);
    SetLayout(1, nullptr, false);
}

LVViewports::~LVViewports()
{
    removeAllViews();
}

PZQAPIViewWidget* LVViewports::CreateViewWidget(QWidget* parent, int index)
{
    auto* widget = new LVAPIViewWidget(false, parent);
    const bool software = LVPreferences().useSoftwareOpenGL;
    if (m_contextCreation)
        m_contextCreation(widget, software);
    else
        widget->CreateRenderContext(software);
    widget->setObjectName(QStringLiteral("viewportWidget_%1").arg(index));
    connect(widget, &LVAPIViewWidget::signalSpecialMouseActionFinished, this,
            &LVViewports::slotSpecialMouseActionFinished);
    connect(widget, &PZQAPIViewWidget::signalActiveViewChanged, this, &LVViewports::slotActiveViewChanged);
    if (!widget->GetRenderContext() && !m_renderContextMessageShown)
    {
        m_renderContextMessageShown = true;
        showCriticalMessage(tr("A view widget was unable to create an OpenGL render context, most likely due to "
                               "hardware or graphics driver problems.\n\nPlease contact the application vendor and "
                               "ask for support."));
    }
    return widget;
}

bool LVViewports::KeepsViewWidget(const PZQAPIViewWidget& widget) const
{
    return PZQViewports::KeepsViewWidget(widget) && widget.IsSoftwareContext() == LVPreferences().useSoftwareOpenGL;
}

void LVViewports::setLayout(int code, bool force)
{
    if (code == 0 || (!force && code == GetLayout()))
        return;
    PZViewManager* manager = libraryViewManager();
    // Each view goes back to the position it had: the views on screen in widget order, then those
    // an earlier, smaller layout left out, then the rest by recent use. The recent-use order
    // alone would move the last active view to the first widget.
    std::vector<int> order;
    auto add = [&order, manager](int id) {
        if (id >= 0 && manager && manager->FindViewIndex(id) >= 0 &&
            std::find(order.begin(), order.end(), id) == order.end())
            order.push_back(id);
    };
    for (int i = 0; i < GetNumViewWidgets(); ++i)
        if (PZQAPIViewWidget* widget = GetViewWidget(i); widget && widget->GetView())
            add(widget->GetView()->GetViewID());
    for (int id : m_viewOrder)
        add(id);
    if (manager)
    {
        const PZIntArray& ids = manager->GetViewIDsByRecentUse();
        for (int i = 0; i < ids.GetCount(); ++i)
            add(ids[i]);
    }
    m_viewOrder = order;
    SetLayout(code, nullptr, false);
    if (manager)
        AssignViews(manager, order, {});
    setSyncNavigation(m_syncNavigation, false);
    applyInputHint();
    if (manager)
        manager->RedrawAllViews(false);
}

void LVViewports::applyViewportConfiguration(const PZFxViewportConfiguration& configuration)
{
    LVApplication* application = LVApplication::instance();
    if (!application)
        return;
    const std::map<int, LVCaseInfo>& cases = application->caseInfos();
    if (configuration.VPCID == 0)
    {
        if (cases.empty())
            return;
        setLayout(1, true);
        if (LVAPIViewWidget* widget = viewWidget(0))
            widget->assignCase(cases.begin()->second.caseID, cases.begin()->second.databaseID, false);
        return;
    }
    setLayout(shownLayout(configuration.VPCID), true);
    for (int index = 0; index < 4; ++index)
    {
        LVAPIViewWidget* widget = viewWidget(index);
        if (!widget)
            continue;
        bool found = false;
        const int assigned = configuration.AssignedCaseIDs[index];
        if (assigned != -1)
        {
            const LVCaseInfo& info = application->caseInfo(assigned, found);
            if (found)
                widget->assignCase(info.caseID, info.databaseID, false);
        }
        const PZIntArray& superimposed = configuration.SuperimposedCaseIDs[index];
        for (int i = 0; i < superimposed.GetCount(); ++i)
        {
            if (superimposed[i] == -1)
                continue;
            const LVCaseInfo& info = application->caseInfo(superimposed[i], found);
            if (found)
                widget->assignCase(info.caseID, info.databaseID, true);
        }
    }
}

void LVViewports::setSyncNavigation(bool on, bool synchroniseNow)
{
    m_syncNavigation = on;
    for (int i = 0; i < GetNumViewWidgets(); ++i)
        if (LVAPIViewWidget* widget = viewWidget(i))
            widget->setSyncNavigation(on);
    PZViewManager* manager = libraryViewManager();
    if (on && synchroniseNow && manager && manager->GetActiveView())
        manager->RedrawLinkedViews(manager->GetActiveView());
}

LVAPIViewWidget* LVViewports::viewWidget(int index) const
{
    return index >= 0 && index < GetNumViewWidgets() ? qobject_cast<LVAPIViewWidget*>(GetViewWidget(index)) : nullptr;
}

LVAPIViewWidget* LVViewports::viewWidgetOfView(const PZView* shown) const
{
    if (!shown)
        return nullptr;
    for (int i = 0; i < GetNumViewWidgets(); ++i)
        if (LVAPIViewWidget* widget = viewWidget(i); widget && widget->GetView() &&
                                                     widget->GetView()->GetViewID() == shown->GetViewID())
            return widget;
    return nullptr;
}

LVView* LVViewports::view(int index) const
{
    LVAPIViewWidget* widget = viewWidget(index);
    return widget ? widget->view() : nullptr;
}

void LVViewports::applyInputHint()
{
    for (int i = 0; i < GetNumViewWidgets(); ++i)
        if (LVAPIViewWidget* widget = viewWidget(i))
            widget->applyInputHint();
}

void LVViewports::removeAllViews()
{
    for (int i = 0; i < GetNumViewWidgets(); ++i)
        if (LVAPIViewWidget* widget = viewWidget(i))
        {
            widget->RemoveView();
            widget->repaint();
        }
}

void LVViewports::slotSpecialMouseActionFinished(LVUIMouseActionType type, int viewID)
{
    if (type == LV_MA_NONE)
        return;
    LVAPIViewWidget* finished = nullptr;
    for (int i = 0; i < GetNumViewWidgets() && !finished; ++i)
        if (LVAPIViewWidget* widget = viewWidget(i); widget && widget->GetView() &&
                                                     widget->GetView()->GetViewID() == viewID)
            finished = widget;
    LVView* finishedView = finished ? finished->view() : nullptr;
    const LVUIMouseActions followUp = LVUIMouseActions(type, LV_MA_NONE, LV_MA_NONE).nextAfterFinished();
    switch (type)
    {
    case LV_MA_ZOOM_BOX:
        if (finished)
        {
            finished->repaint();
            if (m_syncNavigation && finished->GetView())
                if (PZViewManager* manager = libraryViewManager())
                    manager->RedrawLinkedViews(finished->GetView());
        }
        break;
    case LV_MA_SELECT_PART:
    case LV_MA_SELECT_NODE:
    case LV_MA_SELECT_ELEMENT:
        if (finishedView)
        {
            if (const PZFrameSet* current = finishedView->GetCurrentFrameSet())
                emit signalSelectionFinished(current->GetID());
            finishedView->redrawViewsSharingCases(false);
        }
        break;
    case LV_MA_DISTANCE_SECOND:
        emit signalAnnotationFinished();
        break;
    case LV_MA_PICK_2:
        if (finishedView)
            finishedView->redrawViewsSharingCases(false);
        break;
    default:
        break;
    }
    for (int i = 0; i < GetNumViewWidgets(); ++i)
    {
        LVAPIViewWidget* widget = viewWidget(i);
        if (!widget)
            continue;
        if (widget == finished && followUp.first != LV_MA_NONE)
            widget->setMouseActions(followUp);
        else
            widget->applyInputHint();
    }
}

void LVViewports::slotActiveViewChanged()
{
    PZViewManager* manager = libraryViewManager();
    PZView* active = manager ? manager->GetActiveView() : nullptr;
    for (int i = 0; i < GetNumViewWidgets(); ++i)
        if (LVView* shown = view(i); shown && shown == active)
            if (const PZFrameSet* current = shown->GetCurrentFrameSet())
                emit signalActiveCaseChanged(current->GetID());
}

void LVViewports::startSpinning(int viewID)
{
    for (int i = 0; i < GetNumViewWidgets(); ++i)
        if (LVView* shown = view(i); shown && shown->GetViewID() == viewID)
            shown->setSpinning(true);
    slotSpinTimer();
}

void LVViewports::stopSpinning(int viewID)
{
    for (int i = 0; i < GetNumViewWidgets(); ++i)
        if (LVView* shown = view(i); shown && shown->GetViewID() == viewID)
            shown->setSpinning(false);
}

void LVViewports::armSpinTimer(int milliseconds)
{
    if (m_spinTimer)
        m_spinTimer(milliseconds);
    else
        QTimer::singleShot(milliseconds, this, &LVViewports::slotSpinTimer);
}

void LVViewports::slotSpinTimer()
{
    std::vector<LVView*> spinning;
    for (int i = 0; i < GetNumViewWidgets(); ++i)
    {
        LVAPIViewWidget* widget = viewWidget(i);
        if (!widget || !widget->GetView())
            continue;
        // A zoom box runs its own event loop over the picture: no turning under it.
        if (widget->mouseActions().first == LV_MA_ZOOM_BOX)
        {
            armSpinTimer(100);
            return;
        }
        if (LVView* shown = widget->view(); shown && shown->isSpinning())
            spinning.push_back(shown);
    }
    if (spinning.empty())
        return;
    int count = 0;
    if (m_syncNavigation)
    {
        if (PZNavigationHandler* navigation = spinning.front()->GetNavigationHandler())
            navigation->Spin(true);
        if (PZViewManager* manager = libraryViewManager())
            manager->RedrawLinkedViews(spinning.front());
        count = GetNumViewWidgets();
    }
    else
    {
        for (LVView* shown : spinning)
        {
            PZNavigationHandler* navigation = shown->GetNavigationHandler();
            if (!navigation)
                continue;
            const PZMatrix4 before = navigation->GetNavigationMatrix();
            navigation->Spin(false);
            if (!(navigation->GetNavigationMatrix() == before))
            {
                ++count;
                shown->Redraw(false);
            }
        }
    }
    count = std::max(count, 1);
    armSpinTimer(1000 / (count * 50));
}
