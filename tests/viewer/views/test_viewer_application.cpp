// The viewer's application object: start-up of the library side, the clean-up of data no view
// shows, the case records in ID order and the part and set lists per case.
#include "tests/viewer/application_support.h"

#include "viewer/app/LVMainWindowServices.h"
#include "viewer/views/LVViewManager.h"
#include "viewer/lumen/PZAUInterfacePZFTrovik6.h"

#include "API/interfaces/PZODataInterfacePZFx.h"

#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "API/view/PZOView.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QWidget>

#include "viewer/app/LVPreferences.h"

namespace
{

class FakeWindow : public LVMainWindowServices
{
public:
    QWidget* windowWidget() override { return &widget; }
    std::vector<PZView*> viewportViews() override { return views; }
    PZQAPIViewWidget* activeViewWidget() override { return nullptr; }
    PZView* activeView() override { return views.empty() ? nullptr : views.front(); }
    bool syncNavigation() const override { return false; }
    void applyBranding() override { ++brandings; }
    PZProgress* statusProgress() override { return nullptr; }
    void startStatusProgress() override {}
    void stopStatusProgress() override {}

    QWidget widget;
    std::vector<PZView*> views;
    int brandings = 0;
};

class ApplicationObject : public ViewerApplicationTest
{
protected:
    void SetUp() override
    {
        app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app->initialize());
        LVPreferences().keepData = true;
    }
    void TearDown() override { LVPreferences().keepData = true; }

    PZFrameSetManager* FrameSets() const
    {
        return app->GetAPIInstance()->GetDisplayManager()->GetFrameSetManager();
    }
    PZDataManager* Data() const { return app->GetAPIInstance()->GetDataManager(); }

    // A database of that ID holding two loaded states.
    PZDatabase* AddDatabase(int id)
    {
        PZDatabase* database = Data()->AddCreateDatabase(PZString::FromFormat("db%d.pzf", id), id, 1);
        EXPECT_NE(database, nullptr);
        for (int s = 0; database && s < 2; ++s)
            database->AddStateObject(new PZDataState);
        return database;
    }
    // A frame set with that ID for the database, with frames.
    PZFrameSet* AddFrameSet(int id, int databaseID, int frames = 2)
    {
        auto* frameSet = new PZFrameSet;
        frameSet->SetID(id);
        frameSet->GetFrameGenerator()->SetDatabaseID(databaseID);
        EXPECT_TRUE(frameSet->SetNumFrames(frames));
        for (int i = 0; i < frames; ++i)
            frameSet->SetFrame(i, new PZFrame);
        EXPECT_GE(FrameSets()->AddFrameSet(frameSet), 0);
        return frameSet;
    }
};

TEST_F(ApplicationObject, InitializeRegistersExactlyTheTwoReaders)
{
    PZDataInterfaceDirectory* directory = Data()->GetInterfaceDirectory();
    EXPECT_EQ(directory->GetNumInterfaces(), 2);
    ASSERT_NE(directory->FindInterface(1), nullptr);
    ASSERT_NE(directory->FindInterface(2), nullptr);
    EXPECT_NE(dynamic_cast<LVViewManager*>(app->viewManager()), nullptr);
    EXPECT_NE(app->mouseHandler(), nullptr);
    EXPECT_EQ(cleanupTimers, (std::vector<int>{5000}));
    EXPECT_EQ(LVApplication::instance(), app.get());
}

// The directory refuses a second reader of a type it holds: the result is false, the refused
// reader is deleted (the sanitizer build would report a leak), the accepted one stays.
TEST_F(ApplicationObject, ARefusalByTheDirectoryFails)
{
    PZTrovikAPIInstance* api = app->GetAPIInstance();
    PZDataInterfaceDirectory directory(Data());
    EXPECT_FALSE(registerDataInterfaces(directory, new PZAUInterfacePZFTrovik6(api), new PZAUInterfacePZFTrovik6(api)));
    EXPECT_EQ(directory.GetNumInterfaces(), 1);
    EXPECT_FALSE(registerDataInterfaces(directory, nullptr, new PZDataPZFxInterface(api)));
    EXPECT_EQ(directory.GetNumInterfaces(), 1);
    EXPECT_NE(directory.FindInterface(2), nullptr);
}

TEST_F(ApplicationObject, CleanupKeepsEverythingWhileKeepDataIsOn)
{
    AddDatabase(1);
    PZFrameSet* unshown = AddFrameSet(1, 1);
    cleanupTimers.clear();
    app->slotCleanupData();
    EXPECT_EQ(unshown->GetNumFrames(), 2);
    EXPECT_EQ(Data()->GetDatabase(0)->GetNumStates(), 2);
    EXPECT_EQ(cleanupTimers, (std::vector<int>{3000}));
}

TEST_F(ApplicationObject, CleanupFreesWhatNoViewShows)
{
    LVPreferences().keepData = false;
    FakeWindow window;
    app->setMainWindow(&window);
    for (int id : {1, 2, 3, 4})
        AddDatabase(id);
    PZFrameSet* shown = AddFrameSet(1, 1);
    PZFrameSet* superimposed = AddFrameSet(2, 2);
    PZFrameSet* animated = AddFrameSet(3, 3);
    PZFrameSet* unshown = AddFrameSet(4, 4);
    PZView view(1);
    view.AddFrameSet(shown);
    view.AddFrameSet(animated);
    view.SetPosition(0, 0);
    ASSERT_TRUE(view.AddSuperimposedFrameSet(superimposed));
    // The third case is reached only through the view's multi-case animation.
    view.GetAnimationControl()->AddAnimationFrame(PZAnimationFrame(1, 0));
    window.views = {&view};

    cleanupTimers.clear();
    app->slotCleanupData();
    EXPECT_EQ(shown->GetNumFrames(), 2);
    EXPECT_EQ(superimposed->GetNumFrames(), 2);
    EXPECT_EQ(animated->GetNumFrames(), 2);
    EXPECT_EQ(unshown->GetNumFrames(), 0);
    EXPECT_EQ(FrameSets()->GetNumFrameSets(), 4);   // the frame set itself stays
    for (int i = 0; i < Data()->GetNumDatabases(); ++i)
    {
        PZDatabase* database = Data()->GetDatabase(i);
        EXPECT_EQ(database->GetNumStates(), database->GetID() == 4 ? 0 : 2) << database->GetID();
    }
    EXPECT_EQ(cleanupTimers, (std::vector<int>{3000}));
    app->setMainWindow(nullptr);
}

TEST_F(ApplicationObject, NextAndPreviousCaseFollowTheIDs)
{
    LVCaseInfo info;
    info.name = "untouched";
    EXPECT_FALSE(app->nextCaseInfo(1, info));   // no cases at all: the output stays
    EXPECT_FALSE(app->previousCaseInfo(1, info));
    EXPECT_EQ(info.name, "untouched");

    PzfxFixture fixture;
    fixture.cases = {{7, 1, "seven"}, {3, 1, "three"}, {9, 1, "nine"}};
    const std::string path = File("three.pzfx");
    ASSERT_TRUE(WritePzfx(path, fixture));
    PZFxViewportConfiguration configuration;
    int8_t sync = 5, multi = 5;
    ASSERT_TRUE(app->openFile(PZString(path.c_str()), configuration, sync, multi));

    struct Row
    {
        int from;
        bool next;
        bool found;
        int caseID;   // of the record copied out; -1: the default record, -2: untouched
    };
    const Row rows[] = {
        {3, true, true, 7},   {7, true, true, 9},   {9, true, false, -1}, {3, false, false, -1},
        {9, false, true, 7},  {5, true, false, -1}, {-1, true, false, -2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.from);
        LVCaseInfo out;
        out.caseID = -2;
        EXPECT_EQ(row.next ? app->nextCaseInfo(row.from, out) : app->previousCaseInfo(row.from, out), row.found);
        EXPECT_EQ(out.caseID, row.caseID);
    }
    bool found = false;
    EXPECT_EQ(app->caseInfo(7, found).name, "seven");
    EXPECT_TRUE(found);
    app->caseInfo(8, found);
    EXPECT_FALSE(found);
    EXPECT_TRUE(app->databaseInfo(2, found).name.isEmpty());
    EXPECT_FALSE(found);
}

TEST_F(ApplicationObject, PartAndSetListsAreCachedPerCase)
{
    // A PZF file gives one case whose ID is its database's.
    const std::string path = Write("model.pzf", PzfModel());
    PZFxViewportConfiguration configuration;
    int8_t sync = 5, multi = 5;
    ASSERT_TRUE(app->openFile(PZString(path.c_str()), configuration, sync, multi));
    ASSERT_EQ(Data()->GetNumDatabases(), 1);
    PZDatabase* database = Data()->GetDatabase(0);
    const int id = database->GetID();
    PZDatabaseMetaData* metaData = database->GetMetaData();
    auto* geometry = new PZDataFEMGeometryInfo;
    geometry->m_iID.AddGrow(11);
    for (int part : {1, 2, 3})
    {
        auto* info = new PZDataFEMPartInfo;
        info->m_iID = part;
        info->m_sName = PZString::FromFormat("part %d", part);
        info->m_sDescription = PZString("about");
        geometry->m_apPartInfo.Add(info);
    }
    metaData->m_apFEMGeometryInfo.Add(geometry);
    auto* set = new PZDataSetInfo;
    set->m_iID = 40;
    set->m_sName = PZString("welds");
    metaData->m_apSetInfo.Add(set);

    bool found = true;
    EXPECT_TRUE(app->partList(id, found).empty());   // a case without a frame set: nothing cached
    EXPECT_FALSE(found);
    EXPECT_TRUE(app->partList(id + 1, found).empty());
    EXPECT_FALSE(found);

    // Part attributes for parts 3, 1 and 2 (model 8); display parts of part 1 in frame 1 and of
    // part 3 in frames 0 and 1, none of part 2.
    PZFrameSet* frameSet = AddFrameSet(id, id);
    ASSERT_TRUE(frameSet->SetNumPartAttributes(3));
    const int order[] = {3, 1, 2};
    for (int i = 0; i < 3; ++i)
        frameSet->GetPartAttributes(i)->SetIDs(order[i], 8);
    auto addPart = [&](int frame, int partID) {
        PZFrame* f = frameSet->GetFrame(frame);
        auto* part = new PZPart;
        PZDisplayPartKey key;
        key.geometryID = 11;
        key.partID = partID;
        part->SetPartKey(key);
        ASSERT_TRUE(f->SetNumParts(f->GetNumParts() + 1));
        f->SetPart(f->GetNumParts() - 1, part);
    };
    addPart(0, 3);
    addPart(1, 1);
    addPart(1, 3);

    const std::vector<LVPartListEntry>& parts = app->partList(id, found);
    EXPECT_TRUE(found);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "part 3");
    EXPECT_EQ(parts[1].name, "part 1");
    EXPECT_EQ(parts[1].description, "about");
    EXPECT_EQ(std::vector<int>(parts[0].key, parts[0].key + 4), (std::vector<int>{-1, 8, -1, 3}));
    EXPECT_EQ(parts[0].caseID, id);
    EXPECT_EQ(parts[0].databaseID, id);
    // Cached: a frame removed afterwards changes nothing until the next reset.
    frameSet->SetNumFrames(0);
    EXPECT_EQ(&app->partList(id, found), &parts);
    EXPECT_EQ(parts.size(), 2u);

    const std::vector<LVSetListEntry>& sets = app->setList(id, found);
    EXPECT_TRUE(found);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, "welds");
    EXPECT_EQ(sets[0].setID, 40);

    // A frame set without frames: found, empty, and cached.
    FrameSets()->RemoveAll();
    app->resetFileData();
    ASSERT_TRUE(app->openFile(PZString(path.c_str()), configuration, sync, multi));
    const int again = Data()->GetDatabase(0)->GetID();
    AddFrameSet(again, again, 0);
    EXPECT_TRUE(app->partList(again, found).empty());
    EXPECT_TRUE(found);

    app->resetFileData();
    EXPECT_TRUE(app->caseInfos().empty());
    EXPECT_TRUE(app->databaseInfos().empty());
    EXPECT_EQ(Data()->GetNumDatabases(), 0);
    EXPECT_EQ(FrameSets()->GetNumFrameSets(), 0);
    EXPECT_TRUE(app->partList(again, found).empty());
    EXPECT_FALSE(found);
    EXPECT_FALSE(app->fileInformation().dateTime.isValid());
}

TEST(ApplicationHelpers, SignalBlockerAndCheckState)
{
    UseOffscreenPlatform();
    TestArguments arguments;
    LVApplication app(arguments.argc, arguments.argv);
    QCheckBox box;
    QSignalSpy spy(&box, &QCheckBox::toggled);
    {
        LVSignalBlocker blocker(&box);
        box.setChecked(true);
        LVSignalBlocker none(nullptr);
    }
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(box.signalsBlocked());
    box.setChecked(false);
    EXPECT_EQ(spy.count(), 1);

    EXPECT_EQ(toCheckState(0), Qt::Unchecked);
    EXPECT_EQ(toCheckState(1), Qt::Checked);
    EXPECT_EQ(toCheckState(-1), Qt::PartiallyChecked);
    EXPECT_EQ(toCheckState(2), Qt::PartiallyChecked);
}

} // namespace
