#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/core/PZOError.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> PropertyOrder(const PZPropertyGroupAPI& group)
{
    std::vector<int> ids;
    for (int i = 0; i < group.GetNumProperties(); ++i)
        ids.push_back(group.GetProperty(i)->GetID());
    return ids;
}

} // namespace

TEST(ItemManagers, NextFreeIDAndAddingAnIDInUse)
{
    const struct
    {
        std::vector<int> inUse;
        int next;
    } cases[] = {{{}, 0}, {{0, 1, 3}, 2}, {{1, 2}, 0}, {{0, 1, 2}, 3}};
    for (const auto& c : cases)
    {
        PZCutPlaneManager manager;
        for (int id : c.inUse)
            ASSERT_GE(manager.Add(id, false), 0);
        const int index = manager.Add(-1, false);
        ASSERT_GE(index, 0);
        EXPECT_EQ(manager.GetCutPlaneID(index), c.next);
        EXPECT_EQ(manager.GetCurrentID(), c.next);
    }
    PZCutPlaneManager manager;
    ASSERT_EQ(manager.Add(4, false), 0);
    EXPECT_EQ(manager.Add(4, false), -1);
    EXPECT_EQ(manager.GetNumCutPlanes(), 1);
}

TEST(ItemManagers, NewItemsTakeTheTemplateOrTheCurrentItem)
{
    PZIsoSurfaceManager isos;
    ASSERT_EQ(isos.Add(-1, true), 0);   // copy-from-current on an empty manager: the template
    EXPECT_EQ(isos.GetIsoSurfaceID(0), 0);
    EXPECT_STREQ(~isos.GetName(0), "Iso surface");
    EXPECT_EQ(isos.GetIsoValue(0), 0.0f);
    const PZDefaultColor first = PZGetDefaultColor(0);
    EXPECT_FLOAT_EQ(isos.GetPartAttributes(0)->m_material.diffuseFront[0], first.r / 255.0f);
    EXPECT_TRUE(isos.GetPartAttributes(0)->m_fringe.drawFringeColors);
    EXPECT_TRUE(isos.GetPartAttributes(0)->m_vector.drawVectors);

    PZCutPlaneManager planes;
    ASSERT_EQ(planes.Add(-1, false), 0);
    EXPECT_STREQ(~planes.GetName(0), "Cutting plane");
    EXPECT_TRUE(planes.GetPartAttributes(0)->m_showGridVectors);
    planes.SetNormal(0, PZVector(1, 0, 0));
    planes.GetPartAttributes(0)->m_showGridLines = true;
    ASSERT_EQ(planes.Add(-1, true), 1);
    EXPECT_EQ(planes.GetNormal(1), PZVector(1, 0, 0));
    EXPECT_TRUE(planes.GetPartAttributes(1)->m_showGridLines);
    const PZDefaultColor second = PZGetDefaultColor(1);
    EXPECT_FLOAT_EQ(planes.GetPartAttributes(1)->m_material.ambientBack[2], second.b / 255.0f);
    EXPECT_EQ(planes.GetCurrentIndex(), 1);
}

TEST(ItemManagers, RemovingTheCurrentItem)
{
    PZCutPlaneManager manager;
    for (int id : {10, 11, 12})
        manager.Add(id, false);
    ASSERT_TRUE(manager.SetCurrentID(11));
    manager.Remove(1);   // the item now at its index becomes current
    EXPECT_EQ(manager.GetCurrentID(), 12);
    manager.Remove(1);   // it was last: the new last one
    EXPECT_EQ(manager.GetCurrentID(), 10);
    manager.Add(13, false);
    ASSERT_TRUE(manager.SetCurrentID(10));
    manager.Remove(1);   // not the current one
    EXPECT_EQ(manager.GetCurrentID(), 10);
    EXPECT_FALSE(manager.SetCurrentID(13));
    EXPECT_EQ(manager.GetCurrentID(), 10);
    EXPECT_TRUE(manager.RemoveByID(10));
    EXPECT_EQ(manager.GetCurrentID(), -1);
    EXPECT_FALSE(manager.RemoveByID(10));
    manager.Remove(5);   // neither -1 nor valid: nothing
    EXPECT_EQ(manager.GetNumCutPlanes(), 0);
}

TEST(ItemManagers, RangesAndSettersThatChangeNothingCountNothing)
{
    PZCutPlaneManager manager;
    manager.Add(-1, false);
    manager.Add(-1, false);
    int first = -9, last = -9;
    EXPECT_TRUE(manager.GetIndexRange(-1, first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    EXPECT_TRUE(manager.GetIndexRange(1, first, last));
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(manager.GetIndexRange(2, first, last));
    EXPECT_FALSE(manager.GetIndexRange(-2, first, last));

    PZCutPlaneSettings& s = *manager.GetCutPlane(0);
    const int count = s.GetModificationCount();
    EXPECT_FALSE(s.SetPosition(PZVector(0, 0, 0)));
    EXPECT_FALSE(s.SetGridSpacing(0.1f, true));
    EXPECT_FALSE(s.SetElementFilter(0, 0));
    manager.SetMapScalarResultID(-1, PZIntPair(-1, -1));
    EXPECT_EQ(s.GetModificationCount(), count);
    EXPECT_TRUE(s.SetGridSpacing(0.1f, false));
    EXPECT_TRUE(s.SetElementFilter(4, 4));
    EXPECT_EQ(s.GetModificationCount(), count + 2);

    manager.SetMapScalarResultID(-1, PZIntPair(5, 0));
    manager.SetContourResultID(1, PZIntPair(6, 0));
    manager.SetMapVectorResultID(7, PZIntPair(9, 9));   // bad index: nothing
    EXPECT_EQ(manager.FindByMapScalarResult(PZIntPair(5, 0)), 0);
    EXPECT_EQ(manager.FindByContourResult(PZIntPair(6, 0)), 1);
    EXPECT_EQ(manager.FindByMapVectorResult(PZIntPair(9, 9)), -1);
    PZIntPairArray ids;
    EXPECT_EQ(manager.CollectScalarResultIDs(ids), 2);
    EXPECT_EQ(manager.CollectVectorResultIDs(ids), 0);
    const int touched = manager.GetCutPlane(1)->GetModificationCount();
    manager.Touch(-1);
    EXPECT_EQ(manager.GetCutPlane(1)->GetModificationCount(), touched + 1);

    PZIsoSurfaceManager isos;
    isos.Add(-1, false);
    isos.SetIsoScalarResultID(-1, PZIntPair(2, 0));
    EXPECT_EQ(isos.CollectScalarResultIDs(ids), 1);
    EXPECT_EQ(isos.FindByIsoScalarResult(PZIntPair(2, 0)), 0);
}

TEST(ItemManagers, EmptyGroupsNameTheItemAndCountAsChanges)
{
    PZCutPlaneManager planes;
    ASSERT_EQ(planes.Add(7, false), 0);
    PZPropertyGroup empty;
    for (int pass = 0; pass < 2; ++pass)
    {
        const int count = planes.GetCutPlane(0)->GetModificationCount();
        EXPECT_TRUE(planes.ApplyPropertyGroup(0, empty));
        EXPECT_STREQ(~planes.GetName(0), "Cutplane 7");
        EXPECT_EQ(planes.GetCutPlane(0)->GetModificationCount(), count + 2);
    }
    PZIsoSurfaceManager isos;
    ASSERT_EQ(isos.Add(3, false), 0);
    EXPECT_TRUE(isos.ApplyPropertyGroup(0, empty));
    EXPECT_STREQ(~isos.GetName(0), "Iso Surface 3");
}

TEST(ItemManagers, PropertyGroupsRoundTripInWriteOrder)
{
    PZCutPlaneManager planes;
    planes.Add(2, false);
    PZCutPlaneSettings& s = *planes.GetCutPlane(0);
    s.SetName(PZString("deck"));
    s.SetPosition(PZVector(1, 2, 3));
    s.SetNormal(PZVector(0, 1, 0));
    s.SetMapScalarResultID(PZIntPair(4, 1));
    s.SetContourResultID(PZIntPair(5, 0));
    s.SetMapVectorResultID(PZIntPair(6, 0));
    s.SetUsePerNodeScalar(false);
    s.SetAssociatedClipPlaneID(3);
    s.SetComputeGrid(true);
    s.SetGridSpacing(0.25f, false);
    s.SetGridOffsetI(0.1f);
    s.SetGridOffsetJ(0.2f);
    s.SetGridRotation(0.3f);
    s.SetVisiblePartsOnly(true);
    s.SetVectorsAsDisplacement(true);
    s.SetAttachToPartIndex(1);
    planes.GetPartAttributes(0)->m_showGridLabels = true;
    PZPropertyGroupAPI group;
    ASSERT_TRUE(planes.CreatePropertyGroup(0, group, 9));
    EXPECT_EQ(group.GetClassType(), PZ_CT_CUTPLANE);
    EXPECT_EQ(group.GetContext(0), 9);
    EXPECT_EQ(group.GetContext(1), 2);
    EXPECT_EQ(PropertyOrder(group), (std::vector<int>{13001, 13002, 13003, 13004, 13035, 13033, 13005, 13034, 13006,
                                                       13007, 13008, 13009, 13010, 13011, 13012, 13030, 13031, 13032,
                                                       13036, 13037}));
    PZCutPlaneManager read;
    read.Add(2, false);
    read.ApplyPropertyGroup(0, group);
    PZCutPlaneSettings copy = *read.GetCutPlane(0);
    EXPECT_STREQ(~copy.GetName(), "deck");
    EXPECT_TRUE(read.GetPartAttributes(0)->m_showGridLabels);
    // Equal but for the modification count.
    while (copy.GetModificationCount() < s.GetModificationCount())
        copy.IncrementModificationCount();
    PZCutPlaneSettings original = s;
    while (original.GetModificationCount() < copy.GetModificationCount())
        original.IncrementModificationCount();
    EXPECT_TRUE(copy == original);

    PZIsoSurfaceManager isos;
    isos.Add(0, false);
    PZIsoSurfaceSettings& iso = *isos.GetIsoSurface(0);
    iso.SetIsoValue(2.5f);
    iso.SetIsoScalarResultID(PZIntPair(1, 0));
    iso.SetContourResultID(PZIntPair(8, 0));
    PZPropertyGroupAPI isoGroup;
    ASSERT_TRUE(isos.CreatePropertyGroup(0, isoGroup, 9));
    EXPECT_EQ(isoGroup.GetClassType(), PZ_CT_ISO_SURFACE);
    EXPECT_EQ(PropertyOrder(isoGroup), (std::vector<int>{14001, 14002, 14003, 14004, 14005, 14006}));
    PZIsoSurfaceManager readIsos;
    readIsos.Add(0, false);
    readIsos.ApplyPropertyGroup(0, isoGroup);
    EXPECT_EQ(readIsos.GetIsoValue(0), 2.5f);
    EXPECT_EQ(readIsos.GetIsoScalarResultID(0), PZIntPair(1, 0));
    EXPECT_EQ(readIsos.GetContourResultID(0), PZIntPair(-1, -1));   // never written
}

TEST(ItemManagers, GroupValuesThatAreNotFiniteKeepTheCurrentOnes)
{
    PZCutPlaneManager planes;
    planes.Add(0, false);
    PZPropertyGroup group;
    const float nan = std::nanf("");
    group.SetVector(PZ_PV_CP_NORMAL, PZVector(nan, 0, 0));
    group.SetFloat(PZ_PF_CP_GRID_SPACING, nan);
    group.SetInt(99999, 1);
    EXPECT_TRUE(planes.ApplyPropertyGroup(0, group));
    EXPECT_EQ(planes.GetNormal(0), PZVector(0, 0, 1));
    EXPECT_FLOAT_EQ(planes.GetCutPlane(0)->GetGridSpacing(), 0.1f);
    PZIsoSurfaceManager isos;
    isos.Add(0, false);
    PZPropertyGroup isoGroup;
    isoGroup.SetFloat(PZ_PF_IS_ISO_SCALAR_VALUE, nan);
    isos.ApplyPropertyGroup(0, isoGroup);
    EXPECT_EQ(isos.GetIsoValue(0), 0.0f);
}

TEST(ItemManagers, AFailedAllocationAddsNothing)
{
    int failures = 0;
    for (int failAt = 1; failAt < 12; ++failAt)
    {
        PZCutPlaneManager manager;
        ASSERT_EQ(manager.Add(-1, false), 0);
        int index;
        {
            ScopedAllocationFailure disarm;
            FailAllocationAfter(failAt);
            index = manager.Add(-1, false);
        }
        if (index < 0)
        {
            ++failures;
            EXPECT_EQ(manager.GetNumCutPlanes(), 1) << failAt;
            EXPECT_EQ(manager.GetCurrentID(), 0) << failAt;
            continue;
        }
        EXPECT_EQ(manager.GetNumCutPlanes(), 2) << failAt;
        EXPECT_NE(manager.GetPartAttributes(1), nullptr);
    }
    EXPECT_GT(failures, 0);
}
