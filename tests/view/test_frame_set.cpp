// Frame sets: part and set attributes through generations, change reports, cached boxes,
// DeleteAll, and the frame-set manager.
#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/display/PZODisplayIsoSurface.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrameSetSetAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/files/PZOInfoHandler.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/own_instance.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class CountingFrameSet : public PZFrameSet
{
public:
    void InitPartAttributes(PZFrameSetPartAttributes*) override { ++initCalls; }
    int initCalls = 0;
};

class RecordingInfoHandler : public PZInfoHandler
{
public:
    void Output(int, const PZString& text) override { lines.push_back(~text); }
    std::vector<std::string> lines;
};

class CountingFrame : public PZFrame
{
public:
    bool GetBoundingBox(PZBoundingBox& box, int mode, bool noTransform, bool useCache, bool withMirror) override
    {
        ++calls;
        return PZFrame::GetBoundingBox(box, mode, noTransform, useCache, withMirror);
    }
    int calls = 0;
};

// One FEM model (ID 0) of geometry 1 with a hexahedron part (10), a quad part (20) and a beam
// part (30), shown in a frame set of two frames (states 1 and 2).
class FrameSetFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = MakeOwnInstance();
        ASSERT_NE(instance, nullptr);
        database = new PZDatabase;
        ASSERT_TRUE(AddDatabaseWithID(*instance, database, 1));
        for (int id : {10, 20, 30})
        {
            PZDataFEMPart* part = new PZDataFEMPart;
            part->SetID(id);
            part->AddRef();
            dataParts.push_back(part);
        }
        frameSet = new CountingFrameSet;
        frameSet->SetID(1);
        frameSet->GetFrameGenerator()->SetDatabaseID(1);
        manager()->AddFrameSet(frameSet);
        ASSERT_TRUE(frameSet->SetNumFrames(2));
        for (int f = 0; f < 2; ++f)
            frameSet->SetFrame(f, MakeFrame(f + 1, {0, 1, 2}));
        ASSERT_TRUE(frameSet->UpdatePartAttributes());
    }
    void TearDown() override
    {
        for (PZDataFEMPart* part : dataParts)
            part->Release();
        delete instance;   // releases the frame set through the manager
    }
    PZFrameSetManager* manager() { return instance->GetDisplayManager()->GetFrameSetManager(); }

    PZPart* MakePart(int dataIndex, int stateID, float offset = 0.0f)
    {
        PZPart* part = frameSet->CreatePart();
        part->SetDataPart(dataParts[dataIndex]);
        part->SetPartKey({1, dataParts[dataIndex]->GetID(), stateID, 0});
        PZPartIFS* ifs = new PZPartIFS;
        part->SetPartIFS(ifs);
        PZDisplayNodes* nodes = new PZDisplayNodes;
        PZNodes* coordinates = new PZNodes;
        coordinates->AddNode(PZVector(offset, 0, 0));
        coordinates->AddNode(PZVector(offset + 1, 2, 3));
        nodes->SetNodes(coordinates);
        part->SetDisplayNodes(nodes);
        part->UpdateBoundingBoxes(true, true, true);
        return part;
    }
    PZFrame* MakeFrame(int stateID, std::vector<int> dataIndices, PZFrame* frame = nullptr)
    {
        if (!frame)
            frame = frameSet->CreateFrame();
        frame->SetStateID(stateID);
        frame->SetNumParts(int(dataIndices.size()));
        for (size_t i = 0; i < dataIndices.size(); ++i)
            frame->SetPart(int(i), dataIndices[i] < 0 ? nullptr : MakePart(dataIndices[i], stateID, float(i)));
        return frame;
    }
    int PartIDOf(int record)
    {
        int partID = -2;
        frameSet->GetPartAttributes(record)->GetIDs(&partID, nullptr);
        return partID;
    }

    PZTrovikAPIInstance* instance = nullptr;
    PZDatabase* database = nullptr;
    std::vector<PZDataFEMPart*> dataParts;
    CountingFrameSet* frameSet = nullptr;
};
} // namespace

TEST_F(FrameSetFixture, UnchangedGenerationKeepsTheRecordObjects)
{
    ASSERT_EQ(frameSet->GetNumPartAttributes(), 3);
    EXPECT_EQ(frameSet->GetPartAttributes(0)->GetFrameSet(), frameSet);
    std::vector<PZFrameSetPartAttributes*> before;
    for (int i = 0; i < 3; ++i)
        before.push_back(frameSet->GetPartAttributes(i));
    frameSet->SetPartAttributesInt(PZ_PI_PA_LINE_WIDTH, 3, 1, 1);
    frameSet->SetFrame(0, MakeFrame(1, {0, 1, 2}));
    ASSERT_TRUE(frameSet->UpdatePartAttributes());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frameSet->GetPartAttributes(i), before[i]);
    EXPECT_EQ(frameSet->GetPartAttributes(1)->m_general.lineWidth, 3);

    // Item positions go through the frame to the part in the key's slot.
    PZVector p;
    PZPartItemKey key(PZPartKey(0, -1, 1, 20), 0, PZ_UNDEFINED_UBYTE);
    ASSERT_TRUE(frameSet->GetItemPosition(0, 9, key, nullptr, p));
    EXPECT_FLOAT_EQ(p.x, 1.5f);   // the part at offset 1
    key.partIndex = 7;
    EXPECT_FALSE(frameSet->GetItemPositionInfo(0, 9, key, 0, nullptr, p));
}

TEST_F(FrameSetFixture, MovedPartsKeepSettingsNewPartsGetSlotColoursOrTheirMetadataRecord)
{
    frameSet->SetPartAttributesInt(PZ_PI_PA_LINE_WIDTH, 5, 0, 0);   // part 10
    // The metadata brings its own record for the beam part.
    auto* geometry = new PZDataFEMGeometryInfo;
    geometry->m_iID.AddGrow(1);
    auto* info = new PZDataFEMPartInfo;
    info->m_iID = 30;
    auto* own = new PZFrameSetPartAttributes;
    own->SetIDs(30, 0);
    own->m_general.pointSize = 9;
    info->SetPartAttributes(own);
    geometry->m_apPartInfo.Add(info);
    database->GetMetaData()->m_apFEMGeometryInfo.Add(geometry);
    frameSet->SetPartAttributesInt(PZ_PI_PA_POINT_SIZE, 2, 2, 2);
    // Part 30 leaves, part 10 moves to slot 3 and part 30 comes back new in slot 0.
    PZFrame* frame0 = frameSet->GetFrame(0);
    frameSet->SetFrame(0, MakeFrame(1, {-1, 1, -1, 0}, frame0));
    ASSERT_TRUE(frameSet->UpdatePartAttributes());
    frameSet->SetFrame(0, MakeFrame(1, {2, 1, -1, 0}, frame0));
    ASSERT_TRUE(frameSet->UpdatePartAttributes());
    ASSERT_EQ(frameSet->GetNumPartAttributes(), 4);
    EXPECT_EQ(PartIDOf(3), 10);
    EXPECT_EQ(frameSet->GetPartAttributes(3)->m_general.lineWidth, 5);
    EXPECT_EQ(PartIDOf(0), 30);
    EXPECT_EQ(frameSet->GetPartAttributes(0)->m_general.pointSize, 9);
    EXPECT_EQ(PartIDOf(2), -1);   // empty slot

    // Without a metadata record a new part takes the colour of its slot, modulo 16.
    database->GetMetaData()->m_apFEMGeometryInfo.SetSize(0);
    frameSet->GetFrame(0)->SetNumParts(20);
    auto* fresh = new PZDataFEMPart;
    fresh->SetID(40);
    fresh->AddRef();
    dataParts.push_back(fresh);
    frameSet->GetFrame(0)->SetPart(19, MakePart(3, 1));
    frameSet->GetFrame(0)->SetPart(0, nullptr);
    ASSERT_TRUE(frameSet->UpdatePartAttributes());
    const PZDefaultColor c = PZGetDefaultColor(19 % 16);   // (0, 0, 255)
    EXPECT_FLOAT_EQ(frameSet->GetPartAttributes(19)->m_material.diffuseFront[2], c.b / 255.0f);
    EXPECT_FLOAT_EQ(frameSet->GetPartAttributes(19)->m_material.diffuseFront[0], 0.0f);
}

TEST_F(FrameSetFixture, EmptySlotsRunTheHookAndAMissingFrameZeroFails)
{
    const int before = frameSet->initCalls;
    // Empty slots are not compared: the same count with a hole keeps every record.
    frameSet->SetFrame(0, MakeFrame(1, {0, -1, 2}));
    ASSERT_TRUE(frameSet->UpdatePartAttributes());
    EXPECT_EQ(frameSet->initCalls, before);
    EXPECT_EQ(PartIDOf(1), 20);
    frameSet->SetFrame(0, MakeFrame(1, {0, -1, 2, 1}));
    ASSERT_TRUE(frameSet->UpdatePartAttributes());
    EXPECT_EQ(frameSet->initCalls, before + 1);   // only the empty slot: part 20 was found
    EXPECT_EQ(PartIDOf(1), -1);

    frameSet->SetFrame(0, nullptr);
    PZFrameSetPartAttributes* kept = frameSet->GetPartAttributes(0);
    EXPECT_FALSE(frameSet->UpdatePartAttributes());
    EXPECT_EQ(frameSet->GetPartAttributes(0), kept);
    EXPECT_TRUE(frameSet->SetNumFrames(0));
    EXPECT_TRUE(frameSet->UpdatePartAttributes());
    EXPECT_EQ(frameSet->GetNumPartAttributes(), 0);
}

TEST_F(FrameSetFixture, FindAndReadRecords)
{
    frameSet->GetPartAttributes(0)->SetIDs(-1, -1);
    EXPECT_EQ(frameSet->FindPartAttributesIndex(-1, -1, -1, -1), 1);
    EXPECT_EQ(frameSet->FindPartAttributes(5, 30, 9, 0), frameSet->GetPartAttributes(2));
    EXPECT_EQ(frameSet->FindPartAttributes(-1, 30, -1, 4), nullptr);

    int width = 0;
    EXPECT_TRUE(frameSet->GetPartAttributesInt(PZ_PI_PA_LINE_WIDTH, &width, 0));
    EXPECT_EQ(width, 1);
    frameSet->SetPartAttributesInt(PZ_PI_PA_LINE_WIDTH, 2, 2);
    width = 77;
    EXPECT_FALSE(frameSet->GetPartAttributesInt(PZ_PI_PA_LINE_WIDTH, &width, 0));
    EXPECT_EQ(width, 77);
    EXPECT_TRUE(frameSet->GetPartAttributesInt(PZ_PI_PA_LINE_WIDTH, &width, 2, 2));
    EXPECT_EQ(width, 2);

    PZIntArray partIDs, models;
    EXPECT_TRUE(frameSet->GetPartAttributeIDs(-1, -1, partIDs, &models));
    ASSERT_EQ(partIDs.GetCount(), 3);
    EXPECT_EQ(partIDs[2], 30);
    EXPECT_EQ(models[2], 0);
    EXPECT_FALSE(frameSet->GetPartAttributeIDs(2, 1, partIDs, nullptr));
    EXPECT_FALSE(frameSet->GetPartAttributeIDs(0, 3, partIDs, nullptr));
}

TEST_F(FrameSetFixture, TransformationAndVisibilityReports)
{
    frameSet->UpdateCachedBoundingBoxes(true);
    ASSERT_FALSE(frameSet->IsCurrentBoxStale());
    const int count = frameSet->GetChangeCount();
    const unsigned int stamp = frameSet->GetModificationStamp();
    frameSet->SetPartAttributesBool(PZ_PB_PA_TRANSFORMATIONS, false, 0);
    EXPECT_EQ(frameSet->GetChangeCount(), count);
    EXPECT_TRUE(frameSet->IsCurrentBoxStale());
    EXPECT_FALSE(frameSet->IsUndeformedBoxStale());
    EXPECT_NE(frameSet->GetModificationStamp(), stamp);

    EXPECT_FALSE(frameSet->IsFringeUpdatePending());
    frameSet->SetPartAttributesBool(PZ_PB_PA_VISIBLE, false, 1, 1);
    EXPECT_TRUE(frameSet->IsFringeUpdatePending());
    EXPECT_EQ(frameSet->GetChangeCount(), count + 1);
}

TEST_F(FrameSetFixture, PartAttributeChangesRefreshTheItemsTheyTouch)
{
    PZCutPlaneManager* cutPlanes = frameSet->GetCutPlaneManager();
    ASSERT_EQ(cutPlanes->Add(-1, false), 0);
    ASSERT_EQ(cutPlanes->Add(-1, false), 1);
    PZItemSettings* all = cutPlanes->GetItemSettings(0);
    PZItemSettings* visibleOnly = cutPlanes->GetItemSettings(1);
    visibleOnly->SetVisiblePartsOnly(true);
    EXPECT_EQ(visibleOnly->GetID(), 1);
    ASSERT_EQ(frameSet->GetParticleTraceManager()->Add(-1, false), 0);
    PZItemSettings* trace = frameSet->GetParticleTraceManager()->GetItemSettings(0);
    const int counts[3] = {all->GetModificationCount(), visibleOnly->GetModificationCount(),
                           trace->GetModificationCount()};

    frameSet->SetPartAttributesBool(PZ_PB_PA_VISIBLE, false, 0, 0);
    EXPECT_EQ(all->GetModificationCount(), counts[0]);
    EXPECT_EQ(visibleOnly->GetModificationCount(), counts[1] + 1);
    EXPECT_EQ(trace->GetModificationCount(), counts[2]);
    frameSet->SetPartAttributesBool(PZ_PB_PA_TRANSFORMATIONS, false, 0, 0);
    EXPECT_EQ(all->GetModificationCount(), counts[0] + 1);
    EXPECT_EQ(visibleOnly->GetModificationCount(), counts[1] + 2);
    EXPECT_EQ(trace->GetModificationCount(), counts[2] + 1);

    // A cut plane's part draws by the cut plane's record.
    PZPart* part = new PZPart(PZ_PART_CUT_PLANE);
    frameSet->GetFrame(0)->SetNumParts(4);
    frameSet->GetFrame(0)->SetPart(3, part);
    part->SetAttributeIndex(1);
    EXPECT_EQ(part->GetPartAttributes(), cutPlanes->GetPartAttributes(1));

    frameSet->DeleteAll();
    EXPECT_EQ(cutPlanes->GetNumCutPlanes(), 0);
    EXPECT_EQ(frameSet->GetParticleTraceManager()->GetNumTraces(), 0);
}

TEST_F(FrameSetFixture, CachedBoxesAnswerWithoutTheFrames)
{
    auto* counting = new CountingFrame;
    frameSet->SetFrame(1, MakeFrame(2, {0, 1, 2}, counting));
    frameSet->UpdateCachedBoundingBoxes(true);
    const int calls = counting->calls;
    PZBoundingBox box;
    ASSERT_TRUE(frameSet->GetBoundingBox(box, 0, false, true, false));
    ASSERT_TRUE(frameSet->GetBoundingBox(box, 1, true, false, false));
    EXPECT_EQ(counting->calls, calls);
    EXPECT_FLOAT_EQ(box.min.x, 0.0f);
    EXPECT_FLOAT_EQ(box.max.x, 3.0f);   // parts lie at offsets 0, 1 and 2
    EXPECT_FLOAT_EQ(box.max.z, 3.0f);

    frameSet->SetUserBoundingBox(PZBoundingBox(-5, 0, 0, 0, 0, 0));
    ASSERT_TRUE(frameSet->GetBoundingBox(box, 0, false, true, false));
    EXPECT_GT(counting->calls, calls);
    EXPECT_FLOAT_EQ(box.min.x, -5.0f);

    // DeleteAll keeps the user box, alone answering now, and the set attributes.
    ASSERT_TRUE(frameSet->SetNumSetAttributes(2));
    frameSet->DeleteAll();
    EXPECT_TRUE(frameSet->IsCurrentBoxStale());
    EXPECT_TRUE(frameSet->IsUndeformedBoxStale());
    EXPECT_EQ(frameSet->GetNumFrames(), 0);
    EXPECT_EQ(frameSet->GetNumPartAttributes(), 0);
    EXPECT_EQ(frameSet->GetNumSetAttributes(), 2);
    PZBoundingBox alone(9, 9, 9, 9, 9, 9);
    ASSERT_TRUE(frameSet->GetBoundingBox(alone, 0, false, true, false));
    EXPECT_EQ(alone, PZBoundingBox(-5, 0, 0, 0, 0, 0));

    PZFrameSet empty;
    PZBoundingBox untouched(1, 2, 3, 4, 5, 6);
    EXPECT_FALSE(empty.GetBoundingBox(untouched, 0, false, true, false));
    EXPECT_EQ(untouched, PZBoundingBox(1, 2, 3, 4, 5, 6));
}

TEST_F(FrameSetFixture, MetadataSetsWinOverTheSetManager)
{
    for (int id : {4, 6})
    {
        auto* set = new PZDataSet;
        set->SetID(id);
        database->GetSetManager()->AddSet(set);
    }
    ASSERT_TRUE(frameSet->UpdateSetAttributes());
    ASSERT_EQ(frameSet->GetNumSetAttributes(), 2);
    EXPECT_EQ(frameSet->GetSetAttributes(1)->GetSetID(), 6);
    EXPECT_EQ(frameSet->GetSetAttributes(1)->GetColor(), PZGetDefaultSetColor(1));
    frameSet->GetSetAttributes(1)->SetColor(PZColorByte(1, 2, 3));

    for (int id : {6, 8})
    {
        auto* info = new PZDataSetInfo;
        info->m_iID = id;
        database->GetMetaData()->m_apSetInfo.Add(info);
    }
    ASSERT_TRUE(frameSet->UpdateSetAttributes());
    ASSERT_EQ(frameSet->GetNumSetAttributes(), 2);
    EXPECT_EQ(frameSet->GetSetAttributes(0)->GetSetID(), 6);
    EXPECT_EQ(frameSet->GetSetAttributes(0)->GetColor(), PZColorByte(1, 2, 3));   // carried over
    EXPECT_EQ(frameSet->GetSetAttributes(1)->GetSetID(), 8);
}

TEST_F(FrameSetFixture, ManagerNeverAnswersTheAskingFrameSetsOwnParts)
{
    EXPECT_EQ(manager()->FindFrameSet(1), frameSet);
    EXPECT_EQ(frameSet->GetDataManager(), instance->GetDataManager());
    EXPECT_EQ(frameSet->GetViewManager(), instance->GetDisplayManager()->GetViewManager());
    EXPECT_EQ(PZFrameSet().GetViewManager(), nullptr);   // no owner
    EXPECT_EQ(frameSet->GetDatabase(), database);
    PZFrameGenerator* own = frameSet->GetFrameGenerator();
    EXPECT_EQ(manager()->FindPartInOtherFrameSets(own, 2, 20), nullptr);

    auto* other = new PZFrameSet;
    other->SetID(2);
    manager()->AddFrameSet(other);
    other->SetNumFrames(1);
    other->SetFrame(0, other->CreateFrame());
    other->GetFrame(0)->SetStateID(2);
    other->GetFrame(0)->SetNumParts(1);
    PZPart* part = other->CreatePart();
    part->SetDataPart(dataParts[1]);
    other->GetFrame(0)->SetPart(0, part);
    EXPECT_EQ(manager()->FindPartInOtherFrameSets(own, 2, 20), part);
    EXPECT_EQ(manager()->FindPartInOtherFrameSets(own, 1, 20), nullptr);
    PZIntArray models;
    models.AddGrow(3);
    other->GetFrameGenerator()->SetFEMModelIDs(models);
    EXPECT_EQ(manager()->FindPartInOtherFrameSets(own, 2, 20), nullptr);

    PZPickNotification notification;
    EXPECT_EQ(manager()->NotifyPick(&notification), 0);
    manager()->SetPickHandler([](PZPickNotification* n, int value, void*) { return n->frameIndex + value; }, 5, nullptr);
    notification.frameIndex = 2;
    EXPECT_EQ(manager()->NotifyPick(&notification), 7);
}

TEST_F(FrameSetFixture, InformationGoesToTheInstancesHandler)
{
    auto* handler = new RecordingInfoHandler;
    instance->SetInfoHandler(handler);
    frameSet->PrintInfo("frame set %d", 1);
    frameSet->PrintDetailInfo("hidden %d", 2);
    handler->SetDebugEnabled(true);
    EXPECT_TRUE(frameSet->PrepareFrameSet(true));
    ASSERT_EQ(handler->lines.size(), 3u);
    EXPECT_EQ(handler->lines[0], "frame set 1");
    EXPECT_EQ(handler->lines[1].rfind("PrepareFrameSet -> UpdateFringeVisibility(): Time used: ", 0), 0u);
    EXPECT_EQ(handler->lines[2].rfind("PrepareFrameSet: Time used: ", 0), 0u);
    EXPECT_FALSE(frameSet->IsCurrentBoxStale());
}

TEST_F(FrameSetFixture, AFailedRebuildKeepsTheOldRecords)
{
    std::vector<PZFrameSetPartAttributes*> before;
    for (int i = 0; i < 3; ++i)
        before.push_back(frameSet->GetPartAttributes(i));
    frameSet->SetFrame(0, MakeFrame(1, {2, 1, 0, -1}));
    bool done = false;
    for (int n = 1; n < 200 && !done; ++n)
    {
        {
            ScopedAllocationFailure guard;
            FailAllocationAfter(n);
            done = frameSet->UpdatePartAttributes();
        }
        if (!done)
        {
            ASSERT_EQ(frameSet->GetNumPartAttributes(), 3) << n;
            for (int i = 0; i < 3; ++i)
                ASSERT_EQ(frameSet->GetPartAttributes(i), before[i]) << n;
            EXPECT_EQ(frameSet->GetErrorCode(), 1002) << n;
        }
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(frameSet->GetNumPartAttributes(), 4);
    EXPECT_EQ(PartIDOf(0), 30);
}

TEST_F(FrameSetFixture, FramesOwnTheirDisplayedItems)
{
    PZCutPlaneManager* cutPlanes = frameSet->GetCutPlaneManager();
    ASSERT_EQ(cutPlanes->Add(-1, false), 0);
    ASSERT_EQ(cutPlanes->Add(-1, false), 1);
    PZFrame* frame = frameSet->GetFrame(0);

    // The displayed cut plane keeps a copy of the settings it was computed from.
    auto* shown = new PZDisplayCutPlane(frame);
    shown->SetSettings(*cutPlanes->GetCutPlane(1));
    const int count = cutPlanes->GetCutPlane(1)->GetModificationCount();
    cutPlanes->GetItemSettings(1)->IncrementModificationCount();
    EXPECT_EQ(shown->GetID(), 1);
    EXPECT_EQ(shown->GetSettings().GetModificationCount(), count);
    EXPECT_EQ(shown->GetFrame(), frame);

    // Its parts draw by the cut plane's record once they carry its index.
    auto* part = new PZPart(PZ_PART_CUT_PLANE);
    part->SetFrame(frame);
    ASSERT_EQ(shown->AddPart(part), 0);
    shown->SetPartAttributesIndex(1);
    EXPECT_EQ(shown->GetPart(0)->GetPartAttributes(), cutPlanes->GetPartAttributes(1));
    ASSERT_EQ(frame->GetDisplayedCutPlanes().Add(shown), 0);
    ASSERT_GE(frame->GetDisplayedParticleTraces().Add(new PZDisplayParticleTrace), 0);
    ASSERT_GE(frame->GetDisplayedIsoSurfaces().Add(new PZDisplayIsoSurface), 0);
    ASSERT_GE(frame->GetDisplayedIsoSurfaces().Add(new PZDisplayIsoSurface), 0);

    const int expected[] = {1, 0, 2, 1, 0, 0};
    const int kinds[] = {PZ_FRAME_ITEM_CUT_PLANES, PZ_FRAME_ITEM_CUT_SURFACES, PZ_FRAME_ITEM_ISO_SURFACES,
                         PZ_FRAME_ITEM_PARTICLE_TRACES, -1, 4};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(frame->GetNumItems(kinds[k]), expected[k]) << "kind " << kinds[k];

    // A clone is computed anew: it starts without displayed items.
    PZFrame* clone = frame->Clone();
    ASSERT_NE(clone, nullptr);
    for (int kind : kinds)
        EXPECT_EQ(clone->GetNumItems(kind), 0);
    delete clone;

    shown->ClearParts();
    EXPECT_EQ(shown->GetNumParts(), 0);
}

TEST_F(FrameSetFixture, FrameClonesShareTheirPartsComponents)
{
    const PZFrame* frame = frameSet->GetFrame(1);
    PZFrame* clone = frame->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetStateID(), 2);
    ASSERT_EQ(clone->GetNumParts(), 3);
    EXPECT_NE(clone->GetPart(1), frame->GetPart(1));
    EXPECT_EQ(clone->GetPart(1)->GetPartIFS(), frame->GetPart(1)->GetPartIFS());
    EXPECT_EQ(clone->FindPartIndex(30), 2);
    EXPECT_EQ(clone->FindPart(99), nullptr);
    delete clone;

    // A replacement particle trace manager is owned from then on.
    auto* traces = new PZParticleTraceManager;
    frameSet->SetParticleTraceManager(traces);
    frameSet->SetParticleTraceManager(traces);
    EXPECT_EQ(frameSet->GetParticleTraceManager(), traces);
}

// A frame set is reference counted: a program or a view can hold it after its manager let go of it
// or died. Whichever goes first, the frame set never reaches its manager through a stale pointer
// (the sanitizer build sees any read of the freed manager).
TEST_F(FrameSetFixture, FrameSetAndManagerGoInEitherOrder)
{
    struct Order
    {
        const char* name;
        bool holdFrameSet;    // the test keeps a reference of its own
        bool managerLetsGo;   // the manager lets go before the instance dies
    };
    for (const Order order : {Order{"instance dies while the frame set is held", true, false},
                              Order{"manager lets go, then the instance dies", true, true},
                              Order{"manager lets go of its only reference", false, true}})
    {
        SCOPED_TRACE(order.name);
        if (!instance)
            SetUp();
        PZFrameSet* held = frameSet;
        if (order.holdFrameSet)
            held->AddRef();
        if (order.managerLetsGo)
        {
            manager()->RemoveAll();
            if (order.holdFrameSet)
            {
                EXPECT_EQ(held->GetOwner(), nullptr);
                EXPECT_EQ(held->GetDataManager(), nullptr);
            }
        }
        delete instance;
        instance = nullptr;
        if (order.holdFrameSet)
        {
            EXPECT_EQ(held->GetOwner(), nullptr);
            EXPECT_EQ(held->GetDisplayManager(), nullptr);
            EXPECT_EQ(held->GetViewManager(), nullptr);
            EXPECT_EQ(held->GetInfoHandler(), nullptr);
            held->PrintInfo("after the manager %d", 1);
            held->DeleteAll();
            held->Release();
        }
        for (PZDataFEMPart* part : dataParts)
            part->Release();
        dataParts.clear();
    }
}

// Taken into another manager before the first lets go, a frame set keeps its new owner.
TEST_F(FrameSetFixture, AFrameSetTakenByAnotherManagerKeepsIt)
{
    frameSet->AddRef();
    {
        PZFrameSetManager other(instance->GetDisplayManager());
        ASSERT_GE(other.AddFrameSet(frameSet), 0);
        manager()->RemoveAll();
        EXPECT_EQ(frameSet->GetOwner(), &other);
    }
    EXPECT_EQ(frameSet->GetOwner(), nullptr);
    frameSet->Release();
}
