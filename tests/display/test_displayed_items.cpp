// The items a frame shows for the frame set's cut planes, iso surfaces and cut surfaces: kept in
// step with their managers, answering only for their own results, sharing the objects a cut
// surface's settings hold.
#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/display/PZODisplayCutSurface.h"
#include "API/display/PZODisplayIsoSurface.h"

#include <gtest/gtest.h>

namespace {

// A surface and a node set that say when they are deleted.
struct TrackedSurface : PZPartIFS
{
    bool* deleted;
    explicit TrackedSurface(bool* flag) : deleted(flag) { *deleted = false; }
    ~TrackedSurface() override { *deleted = true; }
};

struct TrackedNodes : PZNodes
{
    bool* deleted;
    explicit TrackedNodes(bool* flag) : deleted(flag) { *deleted = false; }
    ~TrackedNodes() override { *deleted = true; }
};

} // namespace

TEST(DisplayedItems, SynchronisingAFramesDisplayedItems)
{
    PZCutPlaneManager planes;
    planes.Add(2, false);
    planes.Add(3, false);
    PZDisplayCutPlaneArray displays;
    auto* a = new PZDisplayCutPlane(nullptr);
    auto* b = new PZDisplayCutPlane(nullptr);
    PZCutPlaneSettings one, two;
    one.SetID(1);
    two.SetID(2);
    a->SetSettings(one);
    b->SetSettings(two);
    displays.Add(a);
    displays.Add(b);
    EXPECT_EQ(FindDisplayedCutPlane(displays, 2, 0), 1);
    EXPECT_EQ(FindDisplayedCutPlane(displays, 2, 2), -1);
    ASSERT_TRUE(SynchronizeDisplayedCutPlanes(displays, planes, nullptr));
    ASSERT_EQ(displays.GetCount(), 2);
    EXPECT_EQ(displays[0], b);
    ASSERT_NE(displays[1], nullptr);
    EXPECT_EQ(displays[1]->GetID(), -1);   // new: computed by the frame later

    PZIsoSurfaceManager isos;
    PZDisplayIsoSurfaceArray shown;
    shown.Add(new PZDisplayIsoSurface);
    ASSERT_TRUE(SynchronizeDisplayedIsoSurfaces(shown, isos));
    EXPECT_EQ(shown.GetCount(), 0);
}

TEST(DisplayedItems, DisplayedItemsAnswerForTheirOwnResultsOnly)
{
    PZIsoSurfaceSettings settings;
    settings.SetIsoScalarResultID(PZIntPair(1, 0));
    settings.SetMapScalarResultID(PZIntPair(2, 0));
    settings.SetMapVectorResultID(PZIntPair(3, 0));
    PZDisplayIsoSurface iso;
    iso.SetSettings(settings);
    EXPECT_EQ(iso.GetMapScalarResultID(), PZIntPair(2, 0));
    PZMinMax range;
    EXPECT_FALSE(iso.GetScalarResultRange(PZIntPair(1, 0), range));
    EXPECT_TRUE(iso.SetVectorScale(2.0f, PZIntPair(7, 0)));   // not its vector result
    EXPECT_FALSE(iso.SetVectorScale(2.0f, PZIntPair(3, 0)));  // no part took it
    EXPECT_EQ(iso.FindPart(PZPartKey(), 0), -1);
}

TEST(DisplayedItems, ObjectsHeldByTheManagerAndAFramesCopyOutliveEither)
{
    bool surfaceGone = false, nodesGone = false;
    auto* manager = new PZCutSurfaceManager;
    ASSERT_EQ(manager->Add(-1, false), 0);
    manager->GetCutSurface(0)->SetSurface(new TrackedSurface(&surfaceGone));
    manager->GetCutSurface(0)->SetNodes(new TrackedNodes(&nodesGone));

    PZDisplayCutSurfaceArray displays;
    ASSERT_TRUE(SynchronizeDisplayedCutSurfaces(displays, *manager));
    ASSERT_EQ(displays.GetCount(), 1);
    displays[0]->SetSettings(*manager->GetCutSurface(0));
    EXPECT_EQ(displays[0]->GetID(), 0);

    // A copy into a second record shares the objects too.
    ASSERT_EQ(manager->Add(-1, true), 1);
    EXPECT_EQ(manager->GetCutSurface(1)->GetSurface(), manager->GetCutSurface(0)->GetSurface());
    delete manager;
    EXPECT_FALSE(surfaceGone);
    EXPECT_FALSE(nodesGone);
    displays.SetSize(0);
    EXPECT_TRUE(surfaceGone);
    EXPECT_TRUE(nodesGone);
}
