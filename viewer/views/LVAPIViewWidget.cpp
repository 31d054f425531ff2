#include "viewer/views/LVAPIViewWidget.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVMessageBoxes.h"
#include "viewer/app/LVPreferences.h"
#include "viewer/platform/PZQCursor.h"
#include "viewer/platform/PZQRGBImage.h"
#include "viewer/platform/PZQRubberBand.h"
#include "viewer/platform/PZQStringConvert.h"
#include "viewer/views/LVCaseDragPayload.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewCase.h"
#include "viewer/views/LVViewCursors.h"
#include "viewer/views/LVViewManager.h"
#include "viewer/views/LVViewWidgetMotion.h"

#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOAnnotationManager.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOSelection.h"
#include "API/drawing/PZOPlot.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/interfaces/PZODataInterfacePZFx.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOShader.h"
#include "API/render/PZOViewSettings.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZONavigationHandler.h"

#include <QActionGroup>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>

#include <cfloat>
#include <cmath>
#include <map>

namespace
{
constexpr int kInterfacePzf = 1;
constexpr int kInterfacePzfx = 2;
constexpr int kSelectionModeOfCases = 4;
constexpr int kZoomBoxMinimum = 32;
const char* const kCaseItemType = "text/LVTWCaseItem";

LVMainWindow* mainWindow()
{
    LVApplication* application = LVApplication::instance();
    return application ? dynamic_cast<LVMainWindow*>(application->mainWindow()) : nullptr;
}

void showTip(const QString& text)
{
    if (LVMainWindow* window = mainWindow())
        window->slotShowTip(text);
}

LVUIInputHint* inputHint()
{
    LVUIHintRegistry* hints = LVUIHintRegistry::instance();
    return hints ? hints->inputHint() : nullptr;
}

LVUIMouseActions fromArray(const std::array<int, 3>& actions)
{
    return LVUIMouseActions(actions[0], actions[1], actions[2]);
}

// The case's property groups: a PZF file's own, a PZFx case's; false when the reader cannot
// give them. Other readers give none, which is no failure.
bool readCaseProperties(PZDatabase& database, int caseID, PZPropertyGroupAPI& groups)
{
    PZDataInterface* reader = database.GetInterface();
    if (!reader)
        return true;
    if (reader->GetType() == kInterfacePzf)
        return reader->GetProperties(groups);
    if (reader->GetType() == kInterfacePzfx)
    {
        auto* pzfx = dynamic_cast<PZDataPZFxInterface*>(reader);
        return pzfx && pzfx->GetCaseProperties(groups, caseID);
    }
    return true;
}

// The normal of a polygon of a part, from its drawn node positions (Newell's sum, so a slightly
// warped polygon still gives one direction); false for a degenerate polygon.
bool polygonNormal(const PZPart& part, int polygon, PZVector& normal)
{
    const PZPartIFS* ifs = part.GetPartIFS();
    const PZIFS* faces = ifs ? ifs->GetIFS() : nullptr;
    if (!faces || polygon < 0 || polygon >= faces->GetNumPolygons())
        return false;
    const int* nodes = faces->GetPolygon(polygon);
    const int count = faces->GetNodeCount(polygon);
    if (!nodes || count < 3)
        return false;
    double nx = 0, ny = 0, nz = 0;
    for (int i = 0; i < count; ++i)
    {
        PZVector a, b;
        if (!part.GetNodePosition(a, nodes[i], true) || !part.GetNodePosition(b, nodes[(i + 1) % count], true))
            return false;
        nx += double(a.y - b.y) * (a.z + b.z);
        ny += double(a.z - b.z) * (a.x + b.x);
        nz += double(a.x - b.x) * (a.y + b.y);
    }
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(length > 0) || !std::isfinite(length))
        return false;
    normal = PZVector(float(nx / length), float(ny / length), float(nz / length));
    return true;
}

// The preferred maximum frame rate as the animation's frame delays (none below 1 frame a second).
void applyFrameRateLimit(PZAnimationControl& animation)
{
    const int fps = LVPreferences().maxAnimFPS;
    if (fps < 1)
        return;
    const uint32_t delay = uint32_t(1000 / fps);
    animation.SetFrameChangeDelay(delay);
    animation.SetFirstFrameDelay(delay);
    animation.SetLastFrameDelay(delay);
}

PZPart* framePart(PZFrameSet* frameSet, int frameIndex, const PZSelectItem& item)
{
    PZFrame* frame = frameSet && frameIndex >= 0 && frameIndex < frameSet->GetNumFrames() ? frameSet->GetFrame(frameIndex)
                                                                                         : nullptr;
    const int index = frame ? item.GetFramePartIndex(frameSet) : -1;
    return index >= 0 && index < frame->GetNumParts() ? frame->GetPart(index) : nullptr;
}

// What a case's property groups could not be read tells: a damaged PZF file with its cause, else
// a file or case without properties.
void showPropertiesFailure(PZDatabase& database, int interfaceType)
{
    // A PZF reader that failed on the way is damage, told with its cause; only a file that
    // has no properties at all gets the text about missing properties.
    PZDataInterface* reader = database.GetInterface();
    if (interfaceType == kInterfacePzf && reader && reader->HasError())
        showCriticalMessage(reader, LVAPIViewWidget::tr("The PZF file is damaged: its properties could not be read."));
    else if (interfaceType == kInterfacePzf)
        showCriticalMessage(LVAPIViewWidget::tr("The given PZF file is not valid because it does not define "
                                                "properties.\n\nPlease contact the application vendor and ask for "
                                                "support."));
    // A PZFx reader that failed names the entry and its fault (missing, cut, damaged, refused),
    // or the file changed on disk since it was opened: that leads the box, not the file's maker.
    // A case that names no properties is told as the file's maker's fault, as it is.
    else if (reader && reader->HasError() && reader->GetErrorCode() != PZ_ERROR_PZFX_MISSING_DATA)
        showCriticalMessage(reader, LVAPIViewWidget::tr("The properties of the PZFx case could not be read."));
    else
        showCriticalMessage(LVAPIViewWidget::tr("The PZFx case is not valid because it does not define properties."
                                                "\n\nPlease contact the application vendor and ask for support.\n"));
}

// The frame set of the case; made on first use with the case's property groups and the first
// displacement result that has a default scale factor. Null when none can be had.
PZFrameSet* findOrCreateCase(int caseID, int databaseID, PZDatabase& database, const PZPropertyGroupAPI& groups)
{
    PZFrameSetManager* frameSets = PZAPIGetFrameSetManager();
    PZFrameSet* frameSet = frameSets ? frameSets->FindFrameSet(caseID) : nullptr;
    if (frameSet || !frameSets)
        return frameSet;
    auto* created = new LVViewCase();
    created->SetID(caseID);
    created->AddRef();
    if (frameSets->AddFrameSet(created) >= 0)
    {
        frameSet = created;
        if (PZSelectionManager* selection = created->GetSelectionManager())
            selection->SetMode(kSelectionModeOfCases);
        if (PZFrameGenerator* generator = created->GetFrameGenerator())
            generator->SetDatabaseID(databaseID);
        created->ApplyAllPropertyGroups(groups);
        if (PZFrameGenerator* generator = created->GetFrameGenerator())
            if (const PZDatabaseMetaData* meta = database.GetMetaData())
                for (int i = 0; i < meta->m_apDisplacementInfo.GetCount(); ++i)
                {
                    const PZDataResultInfo* result = meta->m_apDisplacementInfo[i];
                    if (result && !result->m_bGroup && result->m_bHasDefaultScaleFactor)
                    {
                        generator->SetDisplacementResultID(result->GetID());
                        break;
                    }
                }
    }
    PZRefCountClass::Release(created);
    return frameSet;
}

// The states the generator animates: a PZF file's every state (unless the generator already has
// as many, more than one); a PZFx case's when it is the only case and the generator has one.
// True when the case starts a new animation.
bool chooseCaseStates(int interfaceType, PZDatabase& database, PZFrameGenerator& generator, LVView& own)
{
    PZIntArray stateIDs;
    if (interfaceType == kInterfacePzf)
    {
        int states = 0;
        if (const PZDatabaseMetaData* meta = database.GetMetaData())
            for (int i = 0; i < meta->m_apStateInfo.GetCount(); ++i)
                if (meta->m_apStateInfo[i] && !meta->m_apStateInfo[i]->m_bGroup)
                {
                    stateIDs.AddGrow(meta->m_apStateInfo[i]->GetID());
                    ++states;
                }
        const int have = generator.GetStateIDs().GetCount();
        if (have == 1 || have != states)
            generator.SetStateIDs(stateIDs);
        return true;
    }
    if (interfaceType == kInterfacePzfx)
    {
        LVApplication* application = LVApplication::instance();
        if (application && application->caseInfos().size() == 1 && generator.GetStateIDs().GetCount() == 1)
            if (const PZDatabaseMetaData* meta = database.GetMetaData())
            {
                meta->GetStateIDs(stateIDs);
                generator.SetStateIDs(stateIDs);
            }
        return own.GetAnimationControl()->GetNumAnimationFrames() == 0;
    }
    return false;
}

// Whether any scalar settings of the case filter their fringes.
bool scalarFiltering(const PZPropertyGroupAPI& groups)
{
    bool filtering = false;
    PZPropertyGroupIPArray scalarSettings;
    if (groups.GetGroupsOfClassType(PZ_CT_SCALAR_SETTINGS, scalarSettings))
        for (int i = 0; i < scalarSettings.GetCount(); ++i)
            filtering |= scalarSettings[i] && scalarSettings[i]->GetBool(PZ_PB_SA_FILTER, false);
    return filtering;
}
} // namespace

// The nearest hit of a pick over the view's cases.
struct LVAPIViewWidget::Hit
{
    PZPickItem item;
    PZFrameSet* frameSet = nullptr;
    int frameIndex = -1;
    bool superimposed = false;
};

LVAPIViewWidget::LVAPIViewWidget(bool createContext, QWidget* parent) : PZQAPIViewWidget(createContext, parent)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_NoMousePropagation, true);
    setMouseTracking(true);
    SetCaption(PZQStringConvert::toPZString(
        tr("No case assigned.\nDrag a case from the Case Panel onto this area,\nor use the context menu to assign a case.")));
    // The cursor table is cut from the strip on first use and then kept for every widget.
    viewCursor(LV_MA_NONE, false);
}

LVAPIViewWidget::~LVAPIViewWidget()
{
    // Shader programs belong to the draw context: delete them while its render context is still
    // current and usable, before the base takes the context down.
    PZView* own = GetView();
    PZDrawContext* draw = own ? own->GetDrawContext() : nullptr;
    PZRenderContextWin* context = GetRenderContext();
    if (draw && context && context->IsValid() && context->MakeCurrent())
        if (PZShaderProgramINPArray* programs = draw->GetShaderPrograms())
            programs->DisbandAll(context);
}

LVView* LVAPIViewWidget::view() const
{
    return dynamic_cast<LVView*>(GetView());
}

bool LVAPIViewWidget::CreateView(int viewID)
{
    PZViewManager* manager = GetViewManager();
    if (!manager)
        return false;
    auto* created = new LVView(viewID < 0 ? manager->GetFreeViewID() : viewID);
    if (manager->AddView(created) < 0)
    {
        delete created;
        return false;
    }
    return SetView(created);
}

bool LVAPIViewWidget::SetView(PZView* view)
{
    const bool attached = PZQAPIViewWidget::SetView(view);
    setAttribute(Qt::WA_PaintOnScreen, pictureDrawn());
    // A view moved into this widget (another viewport layout) takes its size as a resize would.
    if (LVView* own = attached ? this->view() : nullptr)
        own->viewportResized();
    return attached;
}

void LVAPIViewWidget::assignCase(int caseID, int databaseID, bool superimpose)
{
    // One assignment at a time, over all views: a request that comes while one is under way
    // (from the events a message box handles while it is open) is dropped, so that one action
    // tells its failure once.
    static bool assigning = false;
    if (assigning)
        return;
    const QScopedValueRollback<bool> underWay(assigning, true);
    if (!GetRenderContext() || !ensureCaseView() || !takesCase(caseID, superimpose))
        return;
    LVView* own = view();
    LVApplication* application = LVApplication::instance();
    bool recorded = false;
    const LVCaseInfo& info = application ? application->caseInfo(caseID, recorded) : LVCaseInfo();
    const QString failure = recorded && application ? tr("Could not assign case '%1' to view.").arg(info.name)
                                                    : tr("Could not assign case (ID %1) to view.").arg(caseID);
    PZDataManager* data = PZAPIGetDataManager();
    const int databaseIndex = data ? data->FindDatabaseIndex(databaseID) : -1;
    PZDatabase* database = databaseIndex >= 0 ? data->GetDatabase(databaseIndex) : nullptr;
    // A database the data manager does not hold cannot give the case: the same as a failed
    // generation, never a null database further down.
    if (!database)
    {
        showCriticalMessage(failure);
        RemoveView();
        return;
    }
    const int interfaceType = database->GetInterface() ? database->GetInterface()->GetType() : 0;
    // A case shown before takes the property groups it was first read with: the file is not
    // read again for them, so that the case stays where its data is held, even when the file
    // changed on disk since it was opened.
    PZFrameSetManager* frameSets = PZAPIGetFrameSetManager();
    auto* known = dynamic_cast<LVViewCase*>(frameSets ? frameSets->FindFrameSet(caseID) : nullptr);
    PZPropertyGroupAPI* kept = known ? known->caseProperties() : nullptr;
    PZHeldReference<PZPropertyGroupAPI> held{kept ? kept : new PZPropertyGroupAPI};
    held.object->AddRef();
    PZPropertyGroupAPI& groups = *held.object;
    if (!kept && !readCaseProperties(*database, caseID, groups))
    {
        showPropertiesFailure(*database, interfaceType);
        RemoveView();
        return;
    }

    PZFrameSet* frameSet = findOrCreateCase(caseID, databaseID, *database, groups);
    if (auto* own = dynamic_cast<LVViewCase*>(frameSet); own && !own->caseProperties())
        own->setCaseProperties(&groups);
    PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    if (!generator)
    {
        showCriticalMessage(failure);
        RemoveView();
        return;
    }

    if (superimpose)
        own->AddSuperimposedFrameSet(frameSet);
    else
    {
        own->SetNumFrameSets(0);
        own->AddFrameSet(frameSet);
    }
    if (PZDisplayManager* display = PZAPIGetDisplayManager())
        if (PZPlotManager* plots = display->GetPlotManager())
            plots->SetNumPlots(0);
    own->GetPlotArray().SetSize(0);
    if (!superimpose)
    {
        own->GetAnimationControl()->Reset();
        // The reset forgets the frame delays: the user's limit holds again, under the file's own.
        applyFrameRateLimit(*own->GetAnimationControl());
        own->ApplyAllPropertyGroups(groups);
    }

    const bool running = own->GetAnimationControl()->IsAnimationRunning();
    const bool newAnimation = chooseCaseStates(interfaceType, *database, *generator, *own);

    if (PZNavigationHandler* navigation = own->GetNavigationHandler())
    {
        if (navigation->IsZoomAllowed() && !navigation->IsWalkAllowed())
            own->setNavigationType(0);
        else if (navigation->IsWalkAllowed() && !navigation->IsZoomAllowed())
            own->setNavigationType(1);
    }

    LVProgressGuard guard;
    if (!generator->GenerateDisplayModel(guard.progress(), -1, false, scalarFiltering(groups)))
    {
        showCriticalMessage(generator, failure);
        RemoveView();
        return;
    }

    fitViewToCase(*own);
    if (running || newAnimation)
        restartAnimation(*own, running);
    own->Redraw(false);
    applyInputHint();
    ActivateView();
    emit signalActiveViewChanged();
}

// The widget's view, made on first use with the preferred animation settings; false (told) when
// no view can be made.
bool LVAPIViewWidget::ensureCaseView()
{
    if (view())
        return true;
    if (!CreateView(-1) || !view())
    {
        showCriticalMessage(tr("Unable to create a view context. Most likely due to hardware or graphics driver "
                               "problems\n\nPlease contact the application vendor and ask for support."));
        return false;
    }
    const LVPreferenceValues& preferences = LVPreferences();
    view()->SetFlipbookEnabled(preferences.useFlipbookAnim);
    view()->applyFastSingleFrame(static_cast<uint8_t>(preferences.fastSingleFrame));
    applyFrameRateLimit(*view()->GetAnimationControl());
    return true;
}

// Whether the case can go to the view (a tip tells why not); a case that replaces the view's
// cases first takes the superimposed ones away.
bool LVAPIViewWidget::takesCase(int caseID, bool superimpose)
{
    LVView* own = view();
    PZFrameSet* current = own->GetCurrentFrameSet();
    if (superimpose)
    {
        if (!current)
        {
            showTip(tr("No case assigned to the view, yet. Cannot superimpose."));
            return false;
        }
        if (current->GetID() == caseID)
        {
            showTip(tr("Case already assigned to the view."));
            return false;
        }
        if (own->FindSuperimposedFrameSetIndex(caseID) >= 0)
        {
            showTip(tr("Case already superimposed on the view."));
            return false;
        }
        return true;
    }
    if (current && current->GetID() == caseID)
    {
        showTip(tr("Case already assigned to the view."));
        return false;
    }
    own->RemoveAllSuperimposedFrameSets();
    return true;
}

// The camera on the new case: the file's initial viewpoint or the whole scene, kept as home.
void LVAPIViewWidget::fitViewToCase(LVView& own)
{
    PZNavigationHandler* navigation = own.GetNavigationHandler();
    const bool defaultClip = own.HasDefaultClipPlanes();
    if (navigation && navigation->IsInitialViewpoint())
        own.PZView::ResetViewpoint(false);
    else
        own.FitFrustumToScene(false, false);
    if (defaultClip)
    {
        // The file gave no clip distances: they reach the scene from the file's camera, however
        // far that stands.
        own.FitFrustumToScene(false, true);
        own.FitClipPlanesToScene();
    }
    if (navigation)
    {
        own.setHomeViewpoint(navigation->GetViewpoint(), navigation->GetZoomFactor());
        // The camera may come from a picture of another size: fitted to this view's.
        own.viewportResized();
    }
}

// The animation set up anew over every animatable view, running again when it ran before.
void LVAPIViewWidget::restartAnimation(LVView& own, bool running)
{
    own.GetAnimationControl()->SetAnimationRunning(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (auto* manager = dynamic_cast<LVViewManager*>(GetViewManager()))
    {
        manager->setupAnimation(manager->animatableViewIDs());
        manager->setAnimationDirection(own.GetAnimationControl()->GetDirection());
        if (running)
            manager->startAnimation();
    }
}

void LVAPIViewWidget::removeSuperimposedCase(int caseID)
{
    if (LVView* own = view(); own && own->RemoveSuperimposedFrameSetByID(caseID))
        own->Redraw(false);
}

bool LVAPIViewWidget::grabViewImage(PZRGBImage* image)
{
    PZView* own = GetView();
    if (!own || !image)
        return false;
    // An EGL window keeps no readable front buffer after a swap: the picture is drawn again off
    // screen at the viewport's size.
    int width = 0, height = 0;
    own->GetViewportSize(&width, &height);
    const PZIntPair size(width, height);
    return PZQRenderViewToImage(image, own, &size, nullptr, true);
}

LVUIMouseActions LVAPIViewWidget::showContextMenu(const QPoint& position)
{
    const LVUIMouseActions none(LV_MA_NONE, LV_MA_NONE, LV_MA_NONE);
    LVApplication* application = LVApplication::instance();
    if (!application || application->caseInfos().empty())
        return none;
    const std::map<int, LVCaseInfo>& cases = application->caseInfos();
    LVView* own = view();
    const PZFrameSet* current = own ? own->GetCurrentFrameSet() : nullptr;
    const int currentID = current ? current->GetID() : -1;

    QMenu menu(this);
    QAction* selectNode = nullptr;
    QAction* selectPart = nullptr;
    QAction* selectElement = nullptr;
    QAction* resetView = nullptr;
    QAction* frameModel = nullptr;
    QAction* text = nullptr;
    QAction* legend = nullptr;
    QAction* infoBox = nullptr;
    if (own)
    {
        selectNode = menu.addAction(QIcon(":/view_pick_node_16x16.png"), tr("Select Node"));
        selectPart = menu.addAction(QIcon(":/view_pick_part_16x16.png"), tr("Select Part"));
        selectElement = menu.addAction(QIcon(":/view_pick_element_16x16.png"), tr("Select Element"));
        menu.addSeparator();
        resetView = menu.addAction(QIcon(":/view_reset_16x16.png"), tr("Reset View"));
        frameModel = menu.addAction(QIcon(":/view_frame_model_16x16.png"), tr("Frame Model"));
        menu.addSeparator();
        QMenu* showHide = menu.addMenu(tr("Show/Hide"));
        const PZViewSettings& settings = own->GetViewSettings();
        text = showHide->addAction(QIcon(":/view_text_16x16.png"), tr("Text"));
        text->setCheckable(true);
        text->setChecked(settings.GetShowStateInfo() || settings.GetShowTitle() || settings.GetShowFrameNumber());
        legend = showHide->addAction(QIcon(":/view_legend_16x16.png"), tr("Color Legend"));
        legend->setCheckable(true);
        legend->setChecked(settings.GetShowLegend());
        infoBox = showHide->addAction(QIcon(":/view_info_16x16.png"), tr("Info Box"));
        infoBox->setCheckable(true);
        infoBox->setChecked(settings.GetInfoBox().GetShow());
        menu.addSeparator();
    }
    std::map<QAction*, int> assignEntries, superimposeEntries;
    if (!own || cases.size() >= 2)
    {
        QMenu* assign = menu.addMenu(QIcon(":/file_open_16x16.png"), tr("Assign Case"));
        auto* group = new QActionGroup(assign);
        group->setExclusive(false);
        for (const auto& [caseID, info] : cases)
        {
            QAction* entry = assign->addAction(info.name);
            group->addAction(entry);
            entry->setEnabled(caseID != currentID);
            assignEntries[entry] = caseID;
        }
    }
    if (own && cases.size() >= 2)
    {
        QMenu* superimposeMenu = menu.addMenu(QIcon(":/case_superimpose_16x16.png"), tr("Superimpose Case"));
        auto* group = new QActionGroup(superimposeMenu);
        group->setExclusive(false);
        for (const auto& [caseID, info] : cases)
        {
            QAction* entry = superimposeMenu->addAction(info.name);
            entry->setCheckable(true);
            entry->setChecked(own->FindSuperimposedFrameSetIndex(caseID) >= 0);
            entry->setEnabled(caseID != currentID);
            group->addAction(entry);
            superimposeEntries[entry] = caseID;
        }
    }

    QAction* chosen = menu.exec(mapToGlobal(position));
    if (!chosen)
        return none;
    LVMainWindow* window = mainWindow();
    auto selection = [window, &none](int code) {
        if (!window)
            return none;
        window->syncSelectionSubMenu(code);
        return fromArray(window->selectionMouseActions());
    };
    // The menu ran its own event loop: the view may be gone.
    own = view();
    if (chosen == selectNode)
        return selection(LV_MA_SELECT_NODE);
    if (chosen == selectPart)
        return selection(LV_MA_SELECT_PART);
    if (chosen == selectElement)
        return selection(LV_MA_SELECT_ELEMENT);
    if (own && chosen == resetView)
    {
        own->ResetViewpoint(true);
        copyCameraToLinkedViews();
    }
    else if (own && chosen == frameModel)
    {
        if (PZNavigationHandler* navigation = own->GetNavigationHandler())
            navigation->ZoomToFit(navigation->IsZoomAllowed(), 1.0f);
        own->FitClipPlanesToScene();
        own->Redraw(false);
        copyCameraToLinkedViews();
    }
    else if (own && (chosen == text || chosen == legend || chosen == infoBox))
    {
        PZViewSettings& settings = own->GetViewSettings();
        const bool on = chosen->isChecked();
        if (chosen == text)
        {
            settings.SetShowFrameNumber(on);
            settings.SetShowStateInfo(on);
            settings.SetShowTitle(on);
        }
        else if (chosen == legend)
            settings.SetShowLegend(on);
        else
            settings.GetInfoBox().SetShow(on);
        own->Redraw(false);
        if (window)
            window->slotViewMenu_R();
    }
    else if (auto entry = assignEntries.find(chosen); entry != assignEntries.end())
    {
        bool found = false;
        const LVCaseInfo& info = application->caseInfo(entry->second, found);
        if (found)
            assignCase(info.caseID, info.databaseID, false);
    }
    else if (auto entry = superimposeEntries.find(chosen); entry != superimposeEntries.end())
    {
        bool found = false;
        const LVCaseInfo& info = application->caseInfo(entry->second, found);
        if (found && chosen->isChecked())
            assignCase(info.caseID, info.databaseID, true);
        else if (found)
            removeSuperimposedCase(info.caseID);
    }
    return none;
}

// ---- drag and drop ----

void LVAPIViewWidget::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    bool accepted = false;
    if (data && data->hasFormat(kCaseItemType))
    {
        if (view())
            showTip(tr("For superimposition, hold down\nthe ALT key while dropping the\ncase on a view."));
        else
        {
            m_dragHover = true;
            update();
        }
        event->acceptProposedAction();
        accepted = true;
    }
    else if (data && data->hasUrls() && !data->urls().isEmpty())
    {
        const QString file = data->urls().first().toLocalFile();
        if (file.endsWith(".pzf", Qt::CaseInsensitive) || file.endsWith(".pzfx", Qt::CaseInsensitive))
        {
            event->acceptProposedAction();
            accepted = true;
        }
        else
            event->ignore();
    }
    else
        event->ignore();
    if (accepted)
        if (LVMainWindow* window = mainWindow())
            window->activateWindow();
}

void LVAPIViewWidget::dragLeaveEvent(QDragLeaveEvent*)
{
    if (m_dragHover)
    {
        m_dragHover = false;
        update();
    }
}

void LVAPIViewWidget::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    if (m_dragHover)
    {
        m_dragHover = false;
        update();
    }
    const QMimeData* data = event->mimeData();
    if (!data)
        return;
    if (data->hasFormat(kCaseItemType))
    {
        // Any program can offer this type: only a well-formed payload naming a case this
        // application knows, with that case's database, is taken; anything else is dropped
        // without a word.
        LVCaseDragPayload payload;
        LVApplication* application = LVApplication::instance();
        if (!application || !parseCaseDragPayload(data->data(kCaseItemType), payload))
            return;
        bool found = false;
        const LVCaseInfo& info = application->caseInfo(payload.caseId, found);
        if (!found || info.databaseID != payload.databaseId)
            return;
        assignCase(payload.caseId, payload.databaseId, event->modifiers() == Qt::AltModifier);
    }
    else if (data->hasUrls() && !data->urls().isEmpty())
    {
        const QString file = data->urls().first().toLocalFile();
        if (file.isEmpty() ||
            !(file.endsWith(".pzf", Qt::CaseInsensitive) || file.endsWith(".pzfx", Qt::CaseInsensitive)))
            return;
        if (LVMainWindow* window = mainWindow())
            window->openFileLater(PZQStringConvert::toPZString(file));
    }
}

// ---- mouse actions ----

int LVAPIViewWidget::selectionItemType(const LVUIMouseActions& actions)
{
    switch (actions.first)
    {
    case LV_MA_SELECT_PART:
        return 9;
    case LV_MA_SELECT_NODE:
        return 1;
    case LV_MA_SELECT_ELEMENT:
        return 4;
    default:
        return 0;
    }
}

void LVAPIViewWidget::setMouseActions(const LVUIMouseActions& actions)
{
    LVView* own = view();
    if (!own)
    {
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (actions == m_mouseActions)
        return;
    setCursor(viewCursor(actions.first, own->navigationType() == 1));
    m_mouseActions = actions;
}

void LVAPIViewWidget::applyInputHint()
{
    if (LVUIInputHint* hint = inputHint())
        setMouseActions(hint->actionsForModifiers());
}

void LVAPIViewWidget::finishSpecialAction(int code)
{
    if (LVView* own = view())
        emit signalSpecialMouseActionFinished(LVUIMouseActionType(code), own->GetViewID());
}

void LVAPIViewWidget::startMouseAction(int code)
{
    LVView* own = view();
    if (!own)
        return;
    const QPoint at = ToDevice(QPointF(m_lastMouseX, m_lastMouseY));
    PZNavigationHandler* navigation = own->GetNavigationHandler();
    switch (code)
    {
    case LV_MA_ZOOM:
        if (navigation)
            navigation->BeginNavigation(own->navigationType() == 1 ? PZNavigationHandler::NAV_WALK
                                                                   : PZNavigationHandler::NAV_ZOOM,
                                        at.x(), at.y());
        m_reapplyInputHint = true;
        break;
    case LV_MA_ROTATE:
        if (navigation)
            navigation->BeginNavigation(PZNavigationHandler::NAV_ROTATE, at.x(), at.y());
        m_reapplyInputHint = true;
        break;
    case LV_MA_PAN:
        if (navigation)
            navigation->BeginNavigation(PZNavigationHandler::NAV_PAN, at.x(), at.y());
        m_reapplyInputHint = true;
        break;
    case LV_MA_SELECT:
        if (LVMainWindow* window = mainWindow())
        {
            const LVUIMouseActions selection = fromArray(window->selectionMouseActions());
            setMouseActions(selection);
            selectAt(selection.first, at.x(), at.y());
        }
        m_reapplyInputHint = true;
        break;
    case LV_MA_ZOOM_BOX:
        m_reapplyInputHint = zoomBox();
        if (m_reapplyInputHint)
            finishSpecialAction(code);
        break;
    case LV_MA_PICK:
        m_reapplyInputHint = lookAtSurface(at.x(), at.y());
        break;
    case LV_MA_ROTATION_POINT:
        m_reapplyInputHint = setRotationPointAt(at.x(), at.y());
        if (m_reapplyInputHint)
            finishSpecialAction(code);
        break;
    case LV_MA_SELECT_PART:
    case LV_MA_SELECT_NODE:
    case LV_MA_SELECT_ELEMENT:
        selectAt(code, at.x(), at.y());
        m_reapplyInputHint = true;
        break;
    case LV_MA_DISTANCE_FIRST:
        if (distancePointAt(code, at.x(), at.y()))
            finishSpecialAction(code);
        m_reapplyInputHint = false;
        break;
    case LV_MA_DISTANCE_SECOND:
        m_reapplyInputHint = distancePointAt(code, at.x(), at.y());
        if (m_reapplyInputHint)
            finishSpecialAction(code);
        break;
    case LV_MA_PICK_2:
        if (hidePartAt(at.x(), at.y()))
            finishSpecialAction(code);
        m_reapplyInputHint = true;
        break;
    default:
        m_reapplyInputHint = true;
        break;
    }
}

bool LVAPIViewWidget::nearestHit(int x, int y, Hit& hit)
{
    LVView* own = view();
    if (!own)
        return false;
    float best = FLT_MAX;
    PZPickResult result;
    const int frameIndex = own->GetCurrentPosition().frameIndex;
    if (own->pickAt(x, y, &result, false) && result.GetFirstItem())
    {
        hit.item = *result.GetFirstItem();
        hit.frameSet = own->GetCurrentFrameSet();
        hit.frameIndex = frameIndex;
        hit.superimposed = false;
        best = result.GetFirstItem()->m_depth;
    }
    PZRaySpecification ray;
    if (own->GetNumSuperimposedFrameSets() > 0 && own->pickRay(x, y, ray))
        for (int i = 0; i < own->GetNumSuperimposedFrameSets(); ++i)
        {
            PZFrameSet* frameSet = own->GetSuperimposedFrameSet(i);
            if (!frameSet)
                continue;
            const int frame = frameIndex < frameSet->GetNumFrames() ? frameIndex : 0;
            PZPickResult superimposed;
            if (frameSet->PickFrame(ray, frame, superimposed) && superimposed.GetFirstItem() &&
                superimposed.GetFirstItem()->m_depth < best)
            {
                hit.item = *superimposed.GetFirstItem();
                hit.frameSet = frameSet;
                hit.frameIndex = frame;
                hit.superimposed = true;
                best = superimposed.GetFirstItem()->m_depth;
            }
        }
    return best != FLT_MAX;
}

bool LVAPIViewWidget::zoomBox()
{
    LVView* own = view();
    PZAnimationControl* animation = own->GetAnimationControl();
    const bool wasRunning = animation->IsAnimationRunning();
    if (wasRunning)
        animation->SetAnimationRunning(false);
    PZQRubberBand band;
    band.SetTrackedButton(Qt::LeftButton);
    const bool completed = band.Run(this, m_lastMouseX, m_lastMouseY, true);
    own = view();
    if (completed && own)
    {
        int x0 = 0, y1 = 0, x1 = 0, y0 = 0;
        band.GetBand(&x0, &y1, &x1, &y0);
        if (std::abs(x1 - x0) >= kZoomBoxMinimum && std::abs(y1 - y0) >= kZoomBoxMinimum)
        {
            const QPoint a = ToDevice(QPointF(std::min(x0, x1), std::min(y0, y1)));
            const QPoint b = ToDevice(QPointF(std::max(x0, x1), std::max(y0, y1)));
            const int rect[4] = {a.x(), a.y(), b.x(), b.y()};
            own->ZoomToRectangle(rect);
            own->Redraw(false);
            copyCameraToLinkedViews();
        }
    }
    if (wasRunning && own)
        own->GetAnimationControl()->SetAnimationRunning(true);
    return completed;
}

bool LVAPIViewWidget::setRotationPointAt(int x, int y)
{
    Hit hit;
    if (!nearestHit(x, y, hit))
        return false;
    view()->SetRotationPoint(hit.item.m_coordinate);
    view()->Redraw(false);
    return true;
}

void LVAPIViewWidget::selectAt(int code, int x, int y)
{
    LVView* own = view();
    PZFrameSet* current = own->GetCurrentFrameSet();
    PZSelectionManager* selection = current ? current->GetSelectionManager() : nullptr;
    if (selection)
    {
        const int type = selectionItemType(LVUIMouseActions(code, LV_MA_NONE, LV_MA_NONE));
        selection->SetItemType(type);   // a change of type clears the selection
        PZPickResult result;
        if (own->pickAt(x, y, &result, true, true) && result.GetFirstItem())
            selection->SetLabelText(PZQStringConvert::toPZString(type == 4   ? tr("Element: ")
                                                                 : type == 1 ? tr("Node: ")
                                                                             : QString()));
    }
    finishSpecialAction(code);
}

bool LVAPIViewWidget::distancePointAt(int code, int x, int y)
{
    LVView* own = view();
    Hit hit;
    if (!nearestHit(x, y, hit))
        return false;
    PZFrameSet* current = own->GetCurrentFrameSet();
    const PZFrameGenerator* currentGenerator = current ? current->GetFrameGenerator() : nullptr;
    const PZFrameGenerator* hitGenerator = hit.frameSet ? hit.frameSet->GetFrameGenerator() : nullptr;
    const bool sameDatabase = !hit.superimposed || (currentGenerator && hitGenerator &&
                                                    currentGenerator->GetDatabaseID() == hitGenerator->GetDatabaseID());
    // A hit on feature geometry (a cut plane, an iso surface) has no model node to hold on to.
    const bool onModel = hit.item.m_partType == PZ_PART_FEM && hit.item.m_node.index >= 0;
    PZAnnotationAnchor anchor;
    if (onModel && sameDatabase)
    {
        PZPartItemKey key;
        hit.item.GetPartItemKey(key, PZ_ANCHOR_NODE);
        PZFrame* frame = current ? own->GetCurrentFrame() : nullptr;
        key.frameIndex = frame ? frame->GetStateID() : -1;
        anchor.SetType(PZ_ANCHOR_NODE);
        anchor.SetPartItem(key);
    }
    else
    {
        anchor.SetType(PZ_ANCHOR_3D_COORDINATE);
        anchor.SetPosition(hit.item.m_coordinate);
    }
    if (code == LV_MA_DISTANCE_FIRST)
    {
        m_measureStart = anchor;
        return true;
    }
    m_measureEnd = anchor;
    PZAnnotationManager* annotations = current ? current->GetAnnotationManager() : nullptr;
    if (!annotations)
        return true;
    auto* distance = new PZAnnotationDistance;
    distance->SetStartAnchor(m_measureStart);
    distance->SetEndAnchor(m_measureEnd);
    distance->SetShowDistance(true);
    distance->SetShowComponents(true);
    distance->SetDrawLine(true);
    distance->SetDrawPoints(true);
    distance->SetForceDisplay(true);
    annotations->AddAnnotation(distance);
    redrawViewsSharingCases();
    return true;
}

bool LVAPIViewWidget::lookAtSurface(int x, int y)
{
    LVView* own = view();
    PZNavigationHandler* navigation = own->GetNavigationHandler();
    Hit hit;
    if (!navigation || !nearestHit(x, y, hit))
        return false;
    const PZVector p = hit.item.m_coordinate;
    PZVector n;
    const PZPart* part = framePart(hit.frameSet, hit.frameIndex, hit.item);
    const PZViewpoint start = navigation->GetViewpoint();
    const PZVector e = start.eye, r = start.vrp, u = start.vup;
    if (!part || !polygonNormal(*part, hit.item.m_polygon, n))
    {
        // Without a polygon the surface is looked at along the current viewing direction.
        n = e - p;
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (!(length > 0))
            return true;
        n = PZVector(n.x / length, n.y / length, n.z / length);
    }
    const PZVector toPoint = p - e;
    if (n.x * toPoint.x + n.y * toPoint.y + n.z * toPoint.z > 0)
        n = PZVector(-n.x, -n.y, -n.z);
    const float d = std::sqrt(toPoint.x * toPoint.x + toPoint.y * toPoint.y + toPoint.z * toPoint.z);
    const PZVector target(p.x + n.x * d, p.y + n.y * d, p.z + n.z * d);

    std::vector<int> drawTimes;
    if (m_syncNavigation)
    {
        if (PZViewManager* manager = GetViewManager())
            for (int i = 0; i < manager->GetNumViews(); ++i)
                if (PZView* other = manager->GetView(i))
                    drawTimes.push_back(other->GetLastDrawTime(false));
    }
    else
        drawTimes.push_back(own->GetLastDrawTime(false));
    const int steps = lookAtStepCount(drawTimes);
    auto step = [&](const PZVector& eye, const PZVector& reference) {
        navigation->LookAt(eye, reference, u);
        own->Redraw(true);
        copyCameraToLinkedViews();
    };
    for (int i = 1; i <= steps; ++i)
    {
        const float t = float(i) / float(steps);
        step(e, PZVector(r.x + (p.x - r.x) * t, r.y + (p.y - r.y) * t, r.z + (p.z - r.z) * t));
    }
    for (int i = 1; i <= steps; ++i)
    {
        const float t = float(i) / float(steps);
        step(PZVector(e.x + (target.x - e.x) * t, e.y + (target.y - e.y) * t, e.z + (target.z - e.z) * t), p);
    }
    return true;
}

bool LVAPIViewWidget::hidePartAt(int x, int y)
{
    LVView* own = view();
    Hit hit;
    bool changed = false;
    if (nearestHit(x, y, hit))
    {
        const PZPart* part = framePart(hit.frameSet, hit.frameIndex, hit.item);
        if (PZFrameSetPartAttributes* attributes = part ? part->GetPartAttributes() : nullptr)
            changed = attributes->SetBool(PZ_PB_PA_VISIBLE, false);
    }
    else
    {
        auto showAll = [&changed](PZFrameSet* frameSet) {
            if (!frameSet)
                return;
            for (int i = 0; i < frameSet->GetNumPartAttributes(); ++i)
                if (PZFrameSetPartAttributes* attributes = frameSet->GetPartAttributes(i))
                    changed |= attributes->SetBool(PZ_PB_PA_VISIBLE, true);
        };
        showAll(own->GetCurrentFrameSet());
        for (int i = 0; i < own->GetNumSuperimposedFrameSets(); ++i)
            showAll(own->GetSuperimposedFrameSet(i));
    }
    if (changed)
        redrawViewsSharingCases();
    return changed;
}

void LVAPIViewWidget::roll(const QPoint& from, const QPoint& to)
{
    LVView* own = view();
    PZNavigationHandler* navigation = own->GetNavigationHandler();
    if (!navigation)
        return;
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double angle = rollAngle(QPointF(from), QPointF(to), centre);
    if (angle == 0.0)
        return;
    const PZViewpoint camera = navigation->GetViewpoint();
    PZVector d = camera.vrp - camera.eye;
    const double length = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    if (!(length > 0))
        return;
    const double dx = d.x / length, dy = d.y / length, dz = d.z / length;
    const PZVector& up = camera.vup;
    // Rodrigues' rotation of the up vector about the viewing direction.
    const double c = std::cos(angle), s = std::sin(angle);
    const double dot = dx * up.x + dy * up.y + dz * up.z;
    const double cx = dy * up.z - dz * up.y, cy = dz * up.x - dx * up.z, cz = dx * up.y - dy * up.x;
    const PZVector rolled(float(up.x * c + cx * s + dx * dot * (1 - c)), float(up.y * c + cy * s + dy * dot * (1 - c)),
                          float(up.z * c + cz * s + dz * dot * (1 - c)));
    navigation->LookAt(camera.eye, camera.vrp, rolled);
    own->Redraw(true);
}

void LVAPIViewWidget::copyCameraToLinkedViews()
{
    if (!m_syncNavigation)
        return;
    if (PZViewManager* manager = GetViewManager(); manager && GetView())
        manager->RedrawLinkedViews(GetView());
}

void LVAPIViewWidget::redrawViewsSharingCases()
{
    if (LVView* own = view())
        own->redrawViewsSharingCases(false);
}

void LVAPIViewWidget::mousePressEvent(QMouseEvent* event)
{
    LVView* own = view();
    if (!own)
        return;
    ActivateView();
    LVUIInputHint* hint = inputHint();
    const LVUIMouseActions mapped = hint ? hint->MapMouseEvent(event) : LVUIMouseActions();
    const bool overrides = hint && hint->IsModifierSignificant(event);
    const QPoint position = event->position().toPoint();
    m_lastMouseX = position.x();
    m_lastMouseY = position.y();
    if (event->buttons() == Qt::LeftButton && !overrides && m_mouseActions.first != LV_MA_NONE &&
        m_mouseActions.first != mapped.first)
    {
        startMouseAction(m_mouseActions.first);
        return;
    }
    if (mapped.first != LV_MA_NONE)
    {
        setMouseActions(mapped);
        startMouseAction(mapped.first);
    }
    else if (mapped.third != LV_MA_NONE)
        setMouseActions(mapped);
}

void LVAPIViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    LVView* own = view();
    if (!own)
        return;
    const QPoint position = event->position().toPoint();
    const QPoint at = ToDevice(event->position());
    PZNavigationCube* cube = own->GetNavigationCube();
    PZNavigationHandler* navigation = own->GetNavigationHandler();
    if (cube && cube->IsEnabled())
    {
        if (navigation && navigation->IsNavigating())
            cube->ClearHighlight();
        else
            cube->UpdateHighlight(at.x(), at.y());
    }
    const int move = m_mouseActions.second;
    if (move == LV_MA_ZOOM || move == LV_MA_ROTATE || move == LV_MA_PAN || move == LV_MA_NO_OPERATION)
    {
        if (move == LV_MA_NO_OPERATION)
        {
            roll(QPoint(m_lastMouseX, m_lastMouseY), position);
            copyCameraToLinkedViews();
        }
        else
        {
            own->navigationMouseMove(at.x(), at.y());
            if (navigation && navigation->IsNavigating())
                copyCameraToLinkedViews();
        }
        // The press action is used up; a right-button drag opens no context menu.
        m_mouseActions.first = LV_MA_NONE;
        if (event->buttons() == Qt::RightButton)
            m_mouseActions.third = LV_MA_NONE;
    }
    m_lastMouseX = position.x();
    m_lastMouseY = position.y();
}

void LVAPIViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    LVView* own = view();
    if (!own)
    {
        if (event->button() == Qt::RightButton)
            showContextMenu(position);
        return;
    }
    const QPoint at = ToDevice(event->position());
    PZNavigationCube* cube = own->GetNavigationCube();
    if (cube && cube->IsEnabled() && event->button() == Qt::LeftButton && cube->HitTest(at.x(), at.y()) != 0)
    {
        PZQWaitCursor wait;
        if (cube->ClickAt(at.x(), at.y()))
        {
            own->endNavigation();
            if (m_reapplyInputHint)
            {
                applyInputHint();
                m_reapplyInputHint = false;
            }
            return;
        }
    }
    own->endNavigation();
    if (m_mouseActions.third == LV_MA_NO_OPERATION_2)
    {
        const LVUIMouseActions chosen = showContextMenu(position);
        if (chosen == LVUIMouseActions(LV_MA_NONE, LV_MA_NONE, LV_MA_NONE))
            m_reapplyInputHint = true;
        else
        {
            setMouseActions(chosen);
            m_reapplyInputHint = false;
        }
    }
    if (m_reapplyInputHint)
    {
        applyInputHint();
        m_reapplyInputHint = false;
    }
    m_lastMouseX = position.x();
    m_lastMouseY = position.y();
}

void LVAPIViewWidget::wheelEvent(QWheelEvent* event)
{
    LVView* own = view();
    PZNavigationHandler* navigation = own ? own->GetNavigationHandler() : nullptr;
    if (!navigation)
    {
        event->ignore();
        return;
    }
    int height = 0;
    own->GetViewportSize(nullptr, &height);
    float step = float(height / 5);
    if (event->angleDelta().y() < 0)
        step = -step;
    int mode = PZNavigationHandler::NAV_NONE;
    if (own->navigationType() == 0)
        mode = PZNavigationHandler::NAV_ZOOM;
    else if (own->navigationType() == 1)
    {
        mode = PZNavigationHandler::NAV_WALK;
        step *= navigation->GetZoomFactor();
    }
    const QPoint at = ToDevice(event->position());
    navigation->BeginNavigation(mode, at.x(), at.y());
    navigation->MouseMove(at.x(), int(std::lround(at.y() - step)), true);
    copyCameraToLinkedViews();
    navigation->EndNavigation(false);
    event->accept();
}

// ---- painting ----

bool LVAPIViewWidget::pictureDrawn() const
{
    return GetView() && width() > kMinimumPictureSize && height() > kMinimumPictureSize;
}

QPaintEngine* LVAPIViewWidget::paintEngine() const
{
    return pictureDrawn() ? nullptr : QWidget::paintEngine();
}

void LVAPIViewWidget::paintEvent(QPaintEvent*)
{
    if (ForgetDeletedView())
        return;
    if (pictureDrawn())
    {
        if (DrawView())
            emit signalPainted();
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), m_dragHover ? dropBackgroundColor() : backgroundColor());
    if (GetView() || GetCaption().IsEmpty())
        return;
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(rect(), Qt::AlignCenter, PZQStringConvert::toQString(GetCaption()));
}

void LVAPIViewWidget::resizeEvent(QResizeEvent* event)
{
    PZQAPIViewWidget::resizeEvent(event);
    if (LVView* own = view())
        own->viewportResized();
    // Painting on screen only pays while the library draws the picture.
    setAttribute(Qt::WA_PaintOnScreen, pictureDrawn());
}
