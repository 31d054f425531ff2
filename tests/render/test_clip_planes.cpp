// Clip planes: IDs, which planes take an OpenGL clip plane, pick-ray limits, property groups and
// a quad cut on a real off-screen context.
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZOClipPlanes.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZORenderContextWin.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace
{
// Installs a recording seam that answers GL_MAX_CLIP_PLANES with max.
struct RecordedGL
{
    explicit RecordedGL(int max)
    {
        seam.SetInteger(GL_MAX_CLIP_PLANES, max);
        previous = PZSetDrawSeam(&seam);
    }
    ~RecordedGL() { PZSetDrawSeam(previous); }
    // The clip plane numbers loaded (CLIP_PLANE) or disabled, in call order.
    std::vector<int> Planes(PZRecordingDrawSeam::CallType type) const
    {
        std::vector<int> out;
        for (const auto& call : seam.GetCalls())
            if (call.type == type && call.args[0] >= GL_CLIP_PLANE0 && call.args[0] < GL_CLIP_PLANE0 + 8)
                out.push_back(call.args[0] - GL_CLIP_PLANE0);
        return out;
    }
    PZRecordingDrawSeam seam;
    PZDrawSeam* previous;
};

void AddPlane(PZClipPlaneManager& manager, int id, const PZPlane& plane, bool enabled = true)
{
    const int index = manager.AddClipPlane(id);
    ASSERT_GE(index, 0);
    manager.GetClipPlane(index)->SetPlane(plane);
    manager.GetClipPlane(index)->SetEnabled(enabled);
}
} // namespace

TEST(ClipPlanes, FreeIDsFillTheFirstGap)
{
    PZClipPlaneManager manager;
    EXPECT_EQ(manager.GetClipPlane(manager.AddClipPlane(-1))->GetID(), 0);
    manager.RemoveAllClipPlanes();
    for (int id : {0, 1, 3})
        manager.AddClipPlane(id);
    EXPECT_EQ(manager.GetClipPlane(manager.AddClipPlane(-1))->GetID(), 2);

    PZClipPlaneManager other;
    other.AddClipPlane(1);
    other.AddClipPlane(2);
    EXPECT_EQ(other.GetFreeID(), 0);
    other.AddClipPlane(0);
    EXPECT_EQ(other.GetFreeID(), 3);
    EXPECT_EQ(other.FindClipPlane(2), 1);
    EXPECT_TRUE(other.RemoveClipPlane(2));
    EXPECT_FALSE(other.RemoveClipPlane(2));
    EXPECT_EQ(other.GetClipPlaneByID(2), nullptr);
    EXPECT_EQ(other.RemoveClipPlaneAt(0), 1);
}

TEST(ClipPlanes, OnlyTheFirstEnabledPlanesUpToTheContextLimitGetAnIndex)
{
    RecordedGL gl(2);
    PZDrawContext context;
    PZClipPlaneManager manager;
    AddPlane(manager, 10, PZPlane(1, 0, 0, 0));
    AddPlane(manager, 11, PZPlane(0, 1, 0, 0), false);   // disabled: takes no index
    AddPlane(manager, 12, PZPlane(0, 0, 1, 0));
    AddPlane(manager, 13, PZPlane(1, 1, 0, 0));          // beyond the limit of 2
    AddPlane(manager, 14, PZPlane(NAN, 0, 1, 0));        // not finite: never clips
    EXPECT_EQ(manager.GetMaxClipPlanes(), 2);
    EXPECT_EQ(manager.GetNumFreeClipPlanes(), -3);

    ASSERT_TRUE(manager.SetupClipPlanes(&context, true));
    EXPECT_EQ(gl.Planes(PZRecordingDrawSeam::CLIP_PLANE), (std::vector<int>{0, 1}));
    const auto& calls = gl.seam.GetCalls();
    const auto second = std::find_if(calls.rbegin(), calls.rend(),
                                     [](const auto& c) { return c.type == PZRecordingDrawSeam::CLIP_PLANE; });
    EXPECT_EQ(second->d[2], 1.0);   // plane 12 went to index 1

    gl.seam.Clear();
    ASSERT_TRUE(manager.SetupClipPlanes(&context, false));
    EXPECT_EQ(gl.Planes(PZRecordingDrawSeam::DISABLE), (std::vector<int>{0, 1}));

    gl.seam.Clear();
    EXPECT_TRUE(manager.SetupClipPlane(&context, 12, true));
    EXPECT_EQ(gl.Planes(PZRecordingDrawSeam::CLIP_PLANE), (std::vector<int>{1}));
    EXPECT_FALSE(manager.SetupClipPlane(&context, 11, true));   // disabled
    EXPECT_FALSE(manager.SetupClipPlane(&context, 13, true));   // past the limit
    EXPECT_FALSE(manager.SetupClipPlane(&context, 14, true));   // not finite

    PZClipPlaneManager empty;
    EXPECT_FALSE(empty.SetupClipPlanes(&context, true));
}

TEST(ClipPlanes, ClipRangeLimitsARayToTheKeptSpace)
{
    RecordedGL gl(8);
    PZClipPlaneManager manager;
    const PZVector origin(0, 0, -10), direction(0, 0, 1);

    float end = 1, start = 1;
    EXPECT_TRUE(manager.GetClipRange(origin, direction, end, start));
    EXPECT_EQ(end, FLT_MAX);
    EXPECT_EQ(start, FLT_MAX);

    AddPlane(manager, -1, PZPlane(0, 0, 1, 2));     // keeps z >= -2: entered at t = 8
    AddPlane(manager, -1, PZPlane(0, 0, 1, 4));     // keeps z >= -4: entered at t = 6
    AddPlane(manager, -1, PZPlane(0, 0, -1, 3));    // keeps z <= 3: left at t = 13
    AddPlane(manager, -1, PZPlane(0, 0, -1, 1));    // keeps z <= 1: left at t = 11
    AddPlane(manager, -1, PZPlane(1, 0, 0, 5));     // parallel to the ray: skipped
    AddPlane(manager, -1, PZPlane(0, 0, -1, 0), false);

    end = 1, start = 1;
    EXPECT_TRUE(manager.GetClipRange(origin, direction, end, start));
    EXPECT_FLOAT_EQ(start, 8.0f);
    EXPECT_FLOAT_EQ(end, 11.0f);

    end = 0, start = 5;   // a zero limit is not computed
    manager.GetClipRange(origin, direction, end, start);
    EXPECT_EQ(end, 0.0f);
    EXPECT_FLOAT_EQ(start, 8.0f);

    end = 0, start = 0;
    EXPECT_TRUE(manager.GetClipRange(origin, direction, end, start));
    EXPECT_EQ(end, 0.0f);
    EXPECT_EQ(start, 0.0f);

    // Planes past the context's limit do not clip, so they do not limit picking either: with
    // three planes the one that keeps z <= 1 is the fourth and no longer counts.
    gl.seam.SetInteger(GL_MAX_CLIP_PLANES, 3);
    end = 1, start = 1;
    EXPECT_TRUE(manager.GetClipRange(origin, direction, end, start));
    EXPECT_FLOAT_EQ(start, 8.0f);
    EXPECT_FLOAT_EQ(end, 13.0f);
}

// Eight enabled planes on a context that has eight give eight OpenGL clip planes (the labels'
// side is in the label tests).
TEST(ClipPlanes, EveryPlaneOfTheContextIsUsed)
{
    RecordedGL gl(8);
    PZDrawContext context;
    PZClipPlaneManager manager;
    for (int i = 0; i < 8; ++i)
        AddPlane(manager, -1, PZPlane(1, 0, 0, float(i)));
    ASSERT_TRUE(manager.SetupClipPlanes(&context, true));
    EXPECT_EQ(gl.Planes(PZRecordingDrawSeam::CLIP_PLANE), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(gl.Planes(PZRecordingDrawSeam::ENABLE), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // An index past the context's planes is not touched.
    gl.seam.Clear();
    const float equation[4] = {1, 0, 0, 0};
    context.SetClipPlane(8, equation);
    EXPECT_TRUE(gl.Planes(PZRecordingDrawSeam::CLIP_PLANE).empty());
}

TEST(ClipPlanes, PropertyGroupRoundTripKeepsTheEnabledFlagWhenAbsent)
{
    PZClipPlane plane(7);
    plane.SetPlane(PZPlane(1, 2, 3, 4));
    plane.SetEnabled(false);
    PZPropertyGroupAPI group;
    ASSERT_TRUE(plane.CreatePropertyGroup(group, 3));
    EXPECT_EQ(group.GetClassType(), PZ_CT_CLIPPING_SETTINGS);
    EXPECT_EQ(group.GetContext(0), 3);
    EXPECT_EQ(group.GetContext(1), 7);

    PZClipPlane copy;
    copy.ApplyPropertyGroup(group);
    EXPECT_EQ(copy.GetPlane(), PZPlane(1, 2, 3, 4));
    EXPECT_FALSE(copy.IsEnabled());

    PZPropertyGroup partial;
    partial.SetFloat(PZ_PF_CS_PLANE_C, -1.0f);
    copy.ApplyPropertyGroup(partial);
    EXPECT_EQ(copy.GetPlane().c, -1.0f);
    EXPECT_EQ(copy.GetPlane().a, 1.0f);
    EXPECT_FALSE(copy.IsEnabled());
}

// A white quad over the whole view, cut by the plane x = 0 (keeping x >= 0): the right half
// stays white, the left half black, up to a column at the cut.
TEST(ClipPlanes, RenderedQuadIsCutAtThePlane)
{
    constexpr int kSize = 32;
    PZRenderContextWin gl;
    if (!gl.CreatePBuffer(nullptr, nullptr, kSize, kSize) || !gl.MakeCurrent())
        GTEST_SKIP() << "no off-screen OpenGL context";
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    PZDrawContext context;
    PZClipPlaneManager manager;
    AddPlane(manager, -1, PZPlane(1, 0, 0, 0));
    EXPECT_GE(manager.GetMaxClipPlanes(), 6);
    ASSERT_TRUE(manager.SetupClipPlanes(&context, true));
    glColor3ub(255, 255, 255);
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, 0), glVertex3f(1, -1, 0), glVertex3f(1, 1, 0), glVertex3f(-1, 1, 0);
    glEnd();
    manager.SetupClipPlanes(&context, false);
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
    glFinish();

    std::vector<unsigned char> pixels(kSize * kSize * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int wrong = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            if (x == kSize / 2 - 1 || x == kSize / 2)
                continue;   // the cut itself may fall either way
            const int expected = x >= kSize / 2 ? 255 : 0;
            wrong += std::abs(pixels[(y * kSize + x) * 4] - expected) > 8;
        }
    EXPECT_EQ(wrong, 0);
}
