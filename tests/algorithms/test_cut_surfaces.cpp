// Cut surfaces: the counted references their settings hold, the manager's template and names,
// and the property group that carries them.
#include "API/algorithms/PZOCutSurface.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A surface that says when it is deleted.
struct TrackedSurface : PZPartIFS
{
    bool* deleted;
    explicit TrackedSurface(bool* flag) : deleted(flag) { *deleted = false; }
    ~TrackedSurface() override { *deleted = true; }
};

} // namespace

TEST(CutSurfaces, SettingsCountOneReferenceAndOneChangePerObject)
{
    bool firstGone = false, secondGone = false;
    auto* first = new TrackedSurface(&firstGone);
    auto* second = new TrackedSurface(&secondGone);
    first->AddRef();   // the test's own reference on the first
    {
        PZCutSurfaceSettings settings;
        EXPECT_TRUE(settings.SetSurface(first));
        const int count = settings.GetModificationCount();
        EXPECT_FALSE(settings.SetSurface(first));   // the same object twice: one change
        EXPECT_EQ(settings.GetModificationCount(), count);
        EXPECT_EQ(first->GetRefCount(), 2);
        EXPECT_TRUE(settings.SetSurface(second));   // a new one releases the old
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_EQ(settings.GetModificationCount(), count + 1);
        EXPECT_TRUE(settings.SetSurface(nullptr));  // so does null
        EXPECT_TRUE(secondGone);
        EXPECT_EQ(settings.GetModificationCount(), count + 2);
        EXPECT_TRUE(settings.SetSurface(first));
    }
    EXPECT_FALSE(firstGone);   // the settings' reference went with them; the test's stays
    first->Release();
    EXPECT_TRUE(firstGone);

    PZCutSurfaceSettings settings;
    PZMatrix4 matrix;
    matrix.SetIdentity();
    EXPECT_FALSE(settings.SetTransformation(matrix));   // identity by default
    matrix.m[12] = 1.0f;
    EXPECT_TRUE(settings.SetTransformation(matrix));
}

TEST(CutSurfaces, TemplateNameAndDefaultNames)
{
    PZCutSurfaceManager manager;
    ASSERT_EQ(manager.Add(-1, false), 0);
    const PZCutSurfaceSettings& s = *manager.GetCutSurface(0);
    EXPECT_EQ(s.GetID(), 0);
    EXPECT_STREQ(~s.GetName(), "Iso surface");
    EXPECT_TRUE(s.GetTransformation().IsIdentity());
    EXPECT_EQ(s.GetSurface(), nullptr);
    EXPECT_TRUE(manager.GetPartAttributes(0)->m_fringe.drawFringeColors);
    PZPropertyGroupAPI empty;
    EXPECT_TRUE(manager.ApplyPropertyGroup(0, empty));
    EXPECT_STREQ(~manager.GetName(0), "Cut Surface 0");
}

TEST(CutSurfaces, PropertyGroupRoundTripRestoresEverySetting)
{
    PZCutSurfaceManager manager;
    manager.Add(4, false);
    PZCutSurfaceSettings& s = *manager.GetCutSurface(0);
    auto* surface = new PZPartIFS;
    auto* nodes = new PZNodes;
    s.SetName(PZString("hull skin"));
    s.SetSurface(surface);
    s.SetNodes(nodes);
    PZMatrix4 matrix;
    matrix.SetIdentity();
    matrix.Translate(1, 2, 3);
    s.SetTransformation(matrix);
    s.SetMapScalarResultID(PZIntPair(3, 0));
    s.SetMapVectorResultID(PZIntPair(5, 1));
    s.SetContourResultID(PZIntPair(6, 0));
    s.SetVisiblePartsOnly(true);

    PZPropertyGroupAPI group;
    ASSERT_TRUE(manager.CreatePropertyGroup(0, group, 8));
    EXPECT_EQ(group.GetClassType(), PZ_CT_CUT_SURFACE);
    EXPECT_EQ(group.GetContext(0), 8);
    EXPECT_EQ(group.GetContext(1), 4);
    std::vector<int> order;
    for (int i = 0; i < group.GetNumProperties(); ++i)
        order.push_back(group.GetProperty(i)->GetID());
    EXPECT_EQ(order, (std::vector<int>{18001, 18002, 18003, 18004, 18005, 18006, 18007, 18008}));

    PZCutSurfaceManager read;
    read.Add(4, false);
    EXPECT_TRUE(read.ApplyPropertyGroup(0, group));
    PZCutSurfaceSettings copy = *read.GetCutSurface(0);
    while (copy.GetModificationCount() < s.GetModificationCount())
        copy.IncrementModificationCount();
    PZCutSurfaceSettings original = s;
    while (original.GetModificationCount() < copy.GetModificationCount())
        original.IncrementModificationCount();
    EXPECT_TRUE(copy == original);
    EXPECT_TRUE(read.GetCutSurface(0)->IsVisiblePartsOnly());

    // A pointer value read as text (as from a file) holds no object: a surface-less cut surface.
    PZPropertyGroupAPI fromFile;
    ASSERT_TRUE(fromFile.AddCreateProperty(PZ_PP_CU_PART_IFS_PTR, false)->SetFromString(PZString("17"), PZ_PT_POINTER));
    // And a pointer to an object of the wrong kind is no surface either.
    ASSERT_TRUE(fromFile.SetPointer(PZ_PN_CU_NODES_PTR, surface, false));
    EXPECT_TRUE(read.ApplyPropertyGroup(0, fromFile));
    EXPECT_EQ(read.GetCutSurface(0)->GetSurface(), nullptr);
    EXPECT_EQ(read.GetCutSurface(0)->GetNodes(), nullptr);
}
