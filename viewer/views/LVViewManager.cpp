#include "viewer/views/LVViewManager.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVMessageBoxes.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewCase.h"

#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOProgress.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODatabase.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOSelection.h"
#include "API/files/PZOAPIProperties.h"
#include "API/interfaces/PZODataInterfacePZFx.h"

#include <QCoreApplication>

namespace
{
constexpr int kSelectionModeOfCases = 4;
constexpr int kInterfacePzf = 1;
constexpr int kInterfacePzfx = 2;

// The case's property groups as its file stores them; empty when they cannot be read.
void readCaseProperties(PZDatabase& database, int caseID, PZPropertyGroupAPI& groups)
{
    PZDataInterface* reader = database.GetInterface();
    if (!reader)
        return;
    if (reader->GetType() == kInterfacePzf)
        reader->GetProperties(groups);
    else if (reader->GetType() == kInterfacePzfx)
        if (auto* pzfx = dynamic_cast<PZDataPZFxInterface*>(reader))
            pzfx->GetCaseProperties(groups, caseID);
}

// The frame set of the case, made (as a viewer case with the case's settings) when missing.
void ensureCaseFrameSet(PZFrameSetManager& frameSets, PZDataManager& data, const LVCaseInfo& info)
{
    const int index = data.FindDatabaseIndex(info.databaseID);
    PZDatabase* database = index >= 0 ? data.GetDatabase(index) : nullptr;
    PZPropertyGroupAPI groups;
    if (database)
        readCaseProperties(*database, info.caseID, groups);
    if (frameSets.FindFrameSet(info.caseID))
        return;
    auto* frameSet = new LVViewCase();
    frameSet->SetID(info.caseID);
    frameSet->AddRef();
    const bool added = frameSets.AddFrameSet(frameSet) >= 0;
    if (added)
    {
        if (PZSelectionManager* selection = frameSet->GetSelectionManager())
            selection->SetMode(kSelectionModeOfCases);
        if (PZFrameGenerator* generator = frameSet->GetFrameGenerator())
            generator->SetDatabaseID(info.databaseID);
        frameSet->ApplyAllPropertyGroups(groups);
    }
    PZRefCountClass::Release(frameSet);
}
} // namespace

LVViewManager::LVViewManager(PZDisplayManager* displayManager) : PZViewManager(displayManager)
{
}

LVViewManager::~LVViewManager() = default;

QString LVViewManager::tr(const char* text)
{
    return QCoreApplication::translate("LVViewManager", text);
}

LVView* LVViewManager::viewByID(int viewID) const
{
    return dynamic_cast<LVView*>(GetViewByID(viewID));
}

bool LVViewManager::isAnimationSetUpInAllViews() const
{
    for (int i = 0; i < GetNumViews(); ++i)
        if (PZView* view = GetView(i); view && view->GetAnimationControl()->GetNumAnimationFrames() <= 1)
            return false;
    return true;
}

PZIntArray LVViewManager::animatableViewIDs() const
{
    PZIntArray ids;
    for (int i = 0; i < GetNumViews(); ++i)
    {
        const PZView* view = GetView(i);
        const PZFrameSet* current = view ? view->GetCurrentFrameSet() : nullptr;
        if (!current || !view->HasRenderContext())
            continue;
        if (view->GetNumFrameSets() != 1 || current->GetNumFrames() != 1)
            ids.AddUniqueGrow(view->GetViewID());
    }
    return ids;
}

bool LVViewManager::setupAnimation(const PZIntArray& viewIDs)
{
    if (viewIDs.GetCount() == 0)
        return false;
    for (int i = 0; i < viewIDs.GetCount(); ++i)
    {
        LVView* view = viewByID(viewIDs[i]);
        if (!view)
            continue;
        PZAnimationControl* animation = view->GetAnimationControl();
        if (animation->GetNumAnimationFrames() > 1)
            continue;
        animation->SetAnimationRunning(false);
        if (!view->SetupAnimationFrames())
        {
            // The control's error as details, else the view's.
            PZErrorBase* source = animation->GetErrorCode(false) ? static_cast<PZErrorBase*>(animation) : view;
            showCriticalMessage(source, tr("Failed to setup animation on view %1.\n").arg(viewIDs[i]));
            return false;
        }
    }
    return true;
}

bool LVViewManager::startAnimation()
{
    SetActiveViewLeads(false);
    PZIntArray ids;
    int masterID = -1;
    int mostSteps = -1;
    bool changed = false;
    for (int i = 0; i < GetNumViews(); ++i)
    {
        PZView* view = GetView(i);
        if (!view)
            continue;
        PZAnimationControl* animation = view->GetAnimationControl();
        if (!view->HasRenderContext())
        {
            changed |= animation->SetAnimationRunning(false);
            continue;
        }
        const int steps = animation->GetNumAnimationSteps();
        if (steps <= 1)
            continue;
        if (steps > mostSteps)
        {
            mostSteps = steps;
            masterID = view->GetViewID();
        }
        ids.AddUniqueGrow(view->GetViewID());
        changed |= animation->SetAnimationRunning(true);
    }
    if (changed || !GetAnimationMasterView())
        SetAnimationViews(ids, masterID);
    // Play on an animation already marked running starts a timer that failed to start before.
    UpdateAnimationTimer();
    return changed;
}

bool LVViewManager::stopAnimation(bool rewind)
{
    bool changed = false;
    for (int i = 0; i < GetNumViews(); ++i)
    {
        PZView* view = GetView(i);
        if (!view)
            continue;
        PZAnimationControl* animation = view->GetAnimationControl();
        changed |= animation->SetAnimationRunning(false);
        if (!rewind || animation->GetNumAnimationSteps() <= 1)
            continue;
        const int before = animation->GetCurrentAnimationFrameIndex();
        if (animation->SetCurrentAnimationFrame(0) && before != 0)
        {
            changed = true;
            view->Redraw(false);
        }
    }
    return changed;
}

bool LVViewManager::stepAnimation()
{
    bool stepped = false;
    for (int i = 0; i < GetNumViews(); ++i)
    {
        PZView* view = GetView(i);
        if (!view)
            continue;
        PZAnimationControl* animation = view->GetAnimationControl();
        if (animation->GetNumAnimationSteps() < 2)
            continue;
        const bool moved = animation->GetDirection() == 0 ? animation->StepForward() : animation->StepBackward();
        if (moved)
        {
            stepped = true;
            view->Redraw(false);
        }
    }
    return stepped;
}

bool LVViewManager::setAnimationDirection(int direction)
{
    for (int i = 0; i < GetNumViews(); ++i)
        if (PZView* view = GetView(i))
            view->GetAnimationControl()->SetDirection(direction);
    return true;
}

bool LVViewManager::setAnimationStep(int frameIndex)
{
    for (int i = 0; i < GetNumViews(); ++i)
    {
        PZView* view = GetView(i);
        if (!view)
            continue;
        PZAnimationControl* animation = view->GetAnimationControl();
        if (animation->IsAnimationRunning() || frameIndex < 0 || frameIndex >= animation->GetNumAnimationFrames())
            continue;
        if (animation->SetCurrentAnimationFrame(frameIndex))
            view->Redraw(false);
    }
    return true;
}

bool LVViewManager::setupMultiCaseAnimation()
{
    LVApplication* application = LVApplication::instance();
    PZView* view = application ? application->activeView() : nullptr;
    PZFrameSetManager* frameSets = PZAPIGetFrameSetManager();
    PZDataManager* data = PZAPIGetDataManager();
    // Without cases there is nothing to animate: the view keeps what it shows.
    if (!view || !frameSets || !data || application->caseInfos().empty())
        return false;
    const std::map<int, LVCaseInfo>& cases = application->caseInfos();
    PZAnimationControl* animation = view->GetAnimationControl();
    animation->SetNumAnimationFrames(0);
    view->SetNumFrameSets(0);
    for (const auto& [caseID, info] : cases)
        ensureCaseFrameSet(*frameSets, *data, info);

    const int step = 100 / int(cases.size());
    LVProgressGuard guard;
    PZProgress* progress = guard.progress();
    PZProgress::ReportProgress(progress, 0);
    int position = 0;
    for (const auto& [caseID, info] : cases)
    {
        PZFrameSet* frameSet = frameSets->FindFrameSet(caseID);
        const int frameSetIndex = frameSet ? view->AddFrameSet(frameSet) : -1;
        PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
        if (frameSetIndex >= 0 && generator)
        {
            const int frames = generator->GetNumFramesOfRun();
            const PZIntPair range = PZProgress::BeginSubRange(progress, position, position + step);
            generator->GenerateDisplayModel(progress, -1, false, false);
            PZProgress::EndSubRange(progress, range);
            // A case whose frames were not all built animates only those that were.
            const int built = std::min(frames, frameSet->GetNumFrames());
            for (int i = 0; i < built; ++i)
                animation->AddAnimationFrame(PZAnimationFrame(frameSetIndex, i));
        }
        position += step;
        PZProgress::ReportProgress(progress, position);
    }
    if (auto* window = dynamic_cast<LVMainWindow*>(application->mainWindow()))
        window->slotAnimationMenu_R();
    return true;
}
