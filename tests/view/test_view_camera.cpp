// The view's projection, clip distances, model scale, pick rays and selection volumes; none of
// these needs a render context.
#include "API/core/PZOBoundingBox.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZONavigationHandler.h"
#include "API/core/PZOPartitioner.h"
#include "API/display/PZOSelection.h"
#include "API/view/PZOView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// n unit quads in a row along x from 0, at height z.
PZPart* MakeQuads(int n, float z)
{
    auto* part = new PZPart;
    auto* nodes = new PZDisplayNodes;
    auto* set = new PZNodes;
    for (int i = 0; i <= n; ++i)
    {
        set->AddNode(PZVector(float(i), 0.0f, z));
        set->AddNode(PZVector(float(i), 1.0f, z));
    }
    nodes->SetNodes(set);
    EXPECT_TRUE(nodes->SetConstantNormals(PZVector(0, 0, 1), n));
    auto* partIFS = new PZPartIFS;
    PZIFS& ifs = *partIFS->GetIFS();
    EXPECT_TRUE(ifs.Allocate(n, 4 * n, false, 0, false, true, false));
    for (int i = 0; i < n; ++i)
    {
        const int quad[4] = {2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1};
        EXPECT_TRUE(ifs.AddPolygon(quad, 4, -1));
    }
    ifs.SetUniformNodeCount(4);
    part->SetPartIFS(partIFS);
    part->SetDisplayNodes(nodes);
    part->UpdateBoundingBoxes(true, true, true);
    return part;
}

// A view of 100 x 100 pixels on one frame set of one frame: a unit quad at z = 0 (part 0) and
// one at z = 1 (part 1), the camera reset onto them.
struct Scene
{
    PZFrameSetManager manager{nullptr};
    PZFrameSet* frameSet = new PZFrameSet;
    PZView view{1};
    PZPickNotification last;
    int notified = 0;

    Scene()
    {
        frameSet->SetID(4);
        manager.AddFrameSet(frameSet);
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, frameSet->CreateFrame());
        PZFrame& frame = *frameSet->GetFrame(0);
        frame.SetNumParts(2);
        frameSet->SetNumPartAttributes(2);
        for (int i = 0; i < 2; ++i)
        {
            PZPart* part = MakeQuads(1, float(i));
            part->SetAttributeIndex(i);
            frame.SetPart(i, part);
        }
        manager.SetPickHandler(
            [](PZPickNotification* n, int, void* user) {
                auto* self = static_cast<Scene*>(user);
                self->last = *n;
                ++self->notified;
                return 1;
            },
            0, this);
        view.SetViewport(0, 0, 100, 100);
        view.AddFrameSet(frameSet);
        PZViewPosition position;
        position.frameSetIndex = 0;
        position.frameIndex = 0;
        view.SetCurrentPosition(position);
        view.ResetViewpoint(false);
    }
};

// A 100 x 100 view whose draw context looks down -z orthographically over 0..100 units, one
// unit per pixel (glOrtho(0, 100, 0, 100, 1, 10)).
void LookDownOverPixels(PZView& view)
{
    view.SetViewport(0, 0, 100, 100);
    PZDrawContext& context = *view.GetDrawContext();
    context.SetViewportCache(0, 0, 100, 100);
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double ortho[16] = {0.02, 0, 0, 0, 0, 0.02, 0, 0, 0, 0, -2.0 / 9, 0, -1, -1, -11.0 / 9, 1};
    context.SetModelViewMatrix(identity);
    context.SetProjectionMatrix(ortho);
}

// The same look from the camera, with the draw context left as a draw's last (pixel) pass
// leaves it, so that what follows the camera and what reads the context differ.
void CameraLooksDownOverPixels(PZView& view)
{
    LookDownOverPixels(view);
    view.SetPerspectiveFlag(false);
    const float pixels[4] = {0.0f, 0.0f, 100.0f, 100.0f};
    EXPECT_TRUE(view.SetClipAndFrustum(1.0f, 10.0f, pixels));
    PZMatrix4 unit;
    unit.SetIdentity();
    view.GetNavigationHandler()->SetNavigationMatrix(unit);
    view.GetNavigationHandler()->SetZoomFactor(1.0f);
    const double pixelPass[16] = {0.02, 0, 0, 0, 0, 0.02, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    view.GetDrawContext()->SetProjectionMatrix(pixelPass);
}

}   // namespace

TEST(ViewCamera, DefaultFieldOfViewClipPlanesAndResize)
{
    PZView view(0);
    float horizontal = 0.0f;
    EXPECT_NEAR(view.GetFieldOfView(&horizontal), 40.0f, 1e-3f);
    EXPECT_NEAR(horizontal, 40.0f, 1e-3f);
    EXPECT_TRUE(view.HasDefaultClipPlanes());
    EXPECT_FLOAT_EQ(view.GetAspectRatio(), 1.0f);

    // A resize keeps the top edge and widens the frustum with the aspect ratio.
    view.SetViewport(0, 0, 400, 300);
    float f[4];
    view.GetFrustum(f);
    const float top = f[3];
    EXPECT_FLOAT_EQ(f[2], top * 4.0f / 3.0f);
    view.SetViewport(0, 0, 800, 300);
    view.GetFrustum(f);
    EXPECT_FLOAT_EQ(f[3], top);
    EXPECT_FLOAT_EQ(f[2], top * 8.0f / 3.0f);
    EXPECT_FLOAT_EQ(f[0], -f[2]);

    // A huge far keeps the far distance; perspective scales the frustum with the near one.
    EXPECT_TRUE(view.SetClipPlanes(0.5f, 3.0e38f));
    float nearValue = 0, farValue = 0;
    view.GetClipPlanes(&nearValue, &farValue);
    EXPECT_FLOAT_EQ(nearValue, 0.5f);
    EXPECT_FLOAT_EQ(farValue, 8.0f);
    float scaled[4];
    view.GetFrustum(scaled);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(scaled[i], f[i] * 50.0f);
    EXPECT_FALSE(view.HasDefaultClipPlanes());

    // Refused values change nothing.
    const float bad[4] = {1.0f, -1.0f, -1.0f, 1.0f};
    EXPECT_FALSE(view.SetClipPlanes(2.0f, 1.0f));
    EXPECT_FALSE(view.SetClipAndFrustum(0.1f, 1.0f, bad));
    EXPECT_FALSE(view.SetFieldOfView(0.1f, 1.0f, 0.0f));
    view.GetClipPlanes(&nearValue, &farValue);
    EXPECT_FLOAT_EQ(nearValue, 0.5f);

    EXPECT_TRUE(view.SetFieldOfView(1.0f, 10.0f, 90.0f));
    EXPECT_NEAR(view.GetFieldOfView(), 90.0f, 1e-3f);
}

TEST(ViewCamera, AutoClipFallbacks)
{
    Scene scene;
    PZView& view = scene.view;
    // The camera looks from z = 2.5 at the box 0..1: the box lies 1.5..2.5 in front.
    EXPECT_TRUE(view.ComputeClipPlanes(scene.frameSet));
    float nearValue = 0, farValue = 0;
    view.GetClipPlanes(&nearValue, &farValue);
    EXPECT_NEAR(nearValue, 1.49f, 1e-4f);
    EXPECT_NEAR(farValue, 2.51f, 1e-4f);

    // Inside the box: near would fall behind the eye and becomes far / 10000.
    auto* handler = view.GetNavigationHandler();
    ASSERT_TRUE(handler->LookAt(PZVector(0.5f, 0.5f, 0.5f), PZVector(0.5f, 0.5f, -1.0f), PZVector(0, 1, 0)));
    EXPECT_TRUE(view.ComputeClipPlanes(scene.frameSet));
    view.GetClipPlanes(&nearValue, &farValue);
    EXPECT_NEAR(farValue, 0.51f, 1e-4f);
    EXPECT_NEAR(nearValue, farValue / 10000.0f, 1e-8f);

    // The box wholly behind the eye: near 0.01 L and far 8 L.
    ASSERT_TRUE(handler->LookAt(PZVector(0.5f, 0.5f, -3.0f), PZVector(0.5f, 0.5f, -9.0f), PZVector(0, 1, 0)));
    EXPECT_TRUE(view.ComputeClipPlanes(scene.frameSet));
    view.GetClipPlanes(&nearValue, &farValue);
    EXPECT_FLOAT_EQ(nearValue, 0.01f);
    EXPECT_FLOAT_EQ(farValue, 8.0f);
}

// Clip distances fitted to a camera hold the whole scene from it, near or far, and go on holding
// it while the camera turns about a point of the scene (a fit to the one camera would cut off
// the box's corners as it turns); a near camera keeps the defaults 0.01 L and 8 L.
TEST(ViewCamera, FittedClipPlanesHoldTheSceneAsTheCameraTurns)
{
    Scene scene;
    PZView& view = scene.view;
    auto* handler = view.GetNavigationHandler();
    PZBoundingBox box;
    ASSERT_TRUE(view.ComputeBoundingBox(box, 0, true, 0));
    PZVector corners[8];
    box.GetCorners(corners);
    const PZVector turnPoints[] = {PZVector(0.5f, 0.5f, 0.5f), PZVector(0.0f, 0.0f, 0.0f)};
    for (const float distance : {2.0f, 20.0f, 5000.0f})
    {
        SCOPED_TRACE(distance);
        const PZVector centre(0.5f, 0.5f, 0.5f);
        ASSERT_TRUE(handler->LookAt(centre + PZVector(0, 0, distance), centre, PZVector(0, 1, 0)));
        ASSERT_TRUE(view.FitClipPlanesToScene());
        float nearValue = 0, farValue = 0;
        view.GetClipPlanes(&nearValue, &farValue);
        if (distance == 2.0f)
        {
            EXPECT_FLOAT_EQ(nearValue, 0.01f);
            EXPECT_FLOAT_EQ(farValue, 8.0f);
        }
        EXPECT_LE(farValue / nearValue, 10000.0f * 1.0001f);
        // Turned about a turn point by a row of angles about two axes: every corner between
        // the near and the far plane.
        for (const PZVector& point : turnPoints)
            for (int step = 0; step < 12; ++step)
            {
                const float angle = float(step) * float(M_PI) / 6.0f;
                const PZVector offset = centre + PZVector(0, 0, distance) - point;
                // About the y axis by the angle, then about the x axis by half of it.
                const PZVector y(offset.x * std::cos(angle) + offset.z * std::sin(angle), offset.y,
                                 -offset.x * std::sin(angle) + offset.z * std::cos(angle));
                const float half = angle * 0.5f;
                const PZVector turned(y.x, y.y * std::cos(half) - y.z * std::sin(half),
                                      y.y * std::sin(half) + y.z * std::cos(half));
                const PZVector eye = point + turned, look = (point - eye).GetNormalized();
                for (const PZVector& corner : corners)
                {
                    const PZVector toCorner = corner - eye;
                    const float depth = toCorner.x * look.x + toCorner.y * look.y + toCorner.z * look.z;
                    EXPECT_GE(depth, nearValue) << "step " << step;
                    EXPECT_LE(depth, farValue) << "step " << step;
                }
            }
    }
}

TEST(ViewCamera, RaysStayInsideTheViewportAndLeaveOpenGLAlone)
{
    Scene scene;
    PZView& view = scene.view;
    PZRaySpecification ray;
    // The cached matrices are stale until a draw: only the own projection gives a ray.
    EXPECT_FALSE(view.ComputeRay(50, 50, ray, false));
    struct Case { int x, y; bool ok; };
    const Case cases[] = {{0, 0, true}, {99, 99, true}, {100, 50, false}, {50, 100, false}, {-1, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(view.ComputeRay(c.x, c.y, ray, true), c.ok) << c.x << ", " << c.y;

    ASSERT_TRUE(view.ComputeRay(50, 49, ray, true));
    EXPECT_NEAR(ray.rayVect.z, -1.0f, 1e-3f);
    EXPECT_NEAR(ray.rayPoint.x, 0.5f, 0.02f);
    EXPECT_NEAR(ray.rayPoint.y, 0.5f, 0.02f);
    EXPECT_EQ(ray.view, &view);
    EXPECT_EQ(ray.pixel[0], 50);
    EXPECT_EQ(ray.pixel[1], 49);
    view.GetNavigationHandler()->SetZoomFactor(2.0f);
    ASSERT_TRUE(view.ComputeRay(50, 49, ray, true));
    EXPECT_FLOAT_EQ(ray.fRayRadius, 0.0025f);
}

TEST(ViewCamera, PickGivesTheNearestPolygonAndNotifies)
{
    Scene scene;
    PZView& view = scene.view;
    PZRaySpecification ray;
    ASSERT_TRUE(view.ComputeRay(50, 49, ray, true));
    PZPickResult result;
    EXPECT_TRUE(view.PickWithRay(ray, &result, 0, true, 2));
    ASSERT_GE(result.GetNumItems(), 1);
    EXPECT_EQ(result.GetItem(0)->m_part.index, 1);
    EXPECT_EQ(scene.notified, 1);
    EXPECT_EQ(scene.last.found, 1);
    EXPECT_EQ(scene.last.view, &view);
    EXPECT_EQ(scene.last.frameSet, scene.frameSet);
    EXPECT_EQ(scene.last.frameIndex, 0);

    // A pixel picks along the camera's ray, drawn or not.
    EXPECT_TRUE(view.Pick(50, 49, &result, 0, true, 2));
    EXPECT_EQ(result.GetItem(0)->m_part.index, 1);
    EXPECT_EQ(scene.notified, 2);
    EXPECT_EQ(scene.last.found, 1);
    // Outside the viewport: no ray, yet the handler still hears of the miss.
    EXPECT_FALSE(view.Pick(150, 49, &result, 0, true, 2));
    EXPECT_EQ(scene.notified, 3);
    EXPECT_EQ(scene.last.found, 0);

    // Without a current frame the pick fails and still notifies.
    PZViewPosition none;
    view.SetCurrentPosition(none);
    EXPECT_FALSE(view.PickWithRay(ray, &result, 0, true, 2));
    EXPECT_EQ(scene.notified, 4);
    EXPECT_EQ(scene.last.frameSet, nullptr);
}

// After a real draw the draw context holds the matrices of the draw's last (overlay) pass: a pick
// still hits what the scene showed under the pixel, and with pick flags 1 selects it.
TEST(ViewCamera, PickAfterADrawHitsWhatWasDrawn)
{
    Scene scene;
    PZView& view = scene.view;
    auto* context = new PZRenderContextWin;
    if (!context->CreatePBuffer(nullptr, nullptr, 100, 100))
    {
        delete context;
        GTEST_SKIP() << "no off-screen OpenGL context";
    }
    view.SetRenderContext(context);
    ASSERT_TRUE(view.Draw(false, false));
    PZSelectionManager* selection = scene.frameSet->GetSelectionManager();
    ASSERT_NE(selection, nullptr);
    selection->SetItemType(PZ_SELECT_ITEM_PART);
    PZPickResult result;
    ASSERT_TRUE(view.Pick(50, 49, &result, 1, true, 2));
    EXPECT_EQ(result.GetItem(0)->m_part.index, 1);
    EXPECT_EQ(scene.last.found, 1);
    ASSERT_EQ(selection->GetNumItems(), 1);
    EXPECT_EQ(selection->GetItem(0)->m_part.index, 1);
    // A corner pixel lies beside the fitted quads.
    EXPECT_FALSE(view.Pick(1, 1, &result, 0, false, 2));
}

// Scaling z by 2 about the box centre puts the quads at -0.5 and 1.5; a ray in the scaled
// scene still finds the upper quad, at its scaled height.
TEST(ViewCamera, ModelScaleAboutTheBoxCentre)
{
    Scene scene;
    PZView& view = scene.view;
    EXPECT_FALSE(view.HasModelScale());
    view.SetModelScale(1.0f, 1.0f, 1.000001f);
    EXPECT_FALSE(view.HasModelScale());
    const unsigned stamp = view.GetChangeStamp();
    view.SetModelScale(1.0f, 1.0f, 2.0f);
    EXPECT_TRUE(view.HasModelScale());
    EXPECT_NE(view.GetChangeStamp(), stamp);

    PZBoundingBox box;
    ASSERT_TRUE(view.ComputeBoundingBox(box, 0, true, 0));
    EXPECT_FLOAT_EQ(box.min.z, -0.5f);
    EXPECT_FLOAT_EQ(box.max.z, 1.5f);
    ASSERT_TRUE(view.ComputeBoundingBox(box, 0, false, 0));
    EXPECT_FLOAT_EQ(box.max.z, 1.0f);

    PZPickResult result;
    ASSERT_TRUE(view.PickAlongLine(PZVector(0.5f, 0.5f, 10.0f), PZVector(0.0f, 0.0f, -3.0f), &result, 0, false, 2));
    EXPECT_EQ(result.GetItem(0)->m_part.index, 1);
    // Just above the upper quad in the scaled scene is above nothing in model space either;
    // between the scaled quads a downward ray finds only the lower one.
    EXPECT_TRUE(view.PickAlongLine(PZVector(0.5f, 0.5f, 1.2f), PZVector(0.0f, 0.0f, -1.0f), &result, 0, false, 2));
    EXPECT_EQ(result.GetItem(0)->m_part.index, 0);
}

// With the camera looking down -z over 0..100 pixels = 0..100 units (orthographic), the volume
// planes keep and drop known points.
TEST(ViewCamera, SelectionVolumesKeepAndDropKnownPoints)
{
    PZView view(0);
    CameraLooksDownOverPixels(view);

    // Pixel rows count from the top: row 79 is y = 20.5 in the scene.
    struct Case { int x0, y0, x1, y1, kind; PZVector in, out; };
    const Case cases[] = {
        {20, 79, 20, 19, 0, PZVector(10, 50, -5), PZVector(30, 50, -5)},   // left of a line drawn upwards
        {20, 19, 20, 79, 0, PZVector(30, 50, -5), PZVector(10, 50, -5)},   // drawn downwards: reversed
        {20, 79, 20, 19, 1, PZVector(10, 50, -5), PZVector(30, 50, -5)},   // kind 1 reverses only for dx > 0
        {20, 79, 30, 19, 1, PZVector(40, 50, -5), PZVector(10, 50, -5)},
        {20, 79, 80, 79, 2, PZVector(50, 50, -5), PZVector(50, 10, -5)},
        {20, 79, 80, 79, 3, PZVector(50, 50, -5), PZVector(50, 10, -5)},   // kind 3 reverses only for dy > 0
        {20, 79, 80, 69, 3, PZVector(50, 10, -5), PZVector(50, 50, -5)},
        {20, 79, 80, 19, 4, PZVector(50, 50, -5), PZVector(90, 50, -5)},
        {20, 79, 80, 19, 4, PZVector(50, 50, -9), PZVector(50, 90, -5)},
        {20, 49, 80, 49, 5, PZVector(50, 50.5f, -5), PZVector(10, 50.5f, -5)},
    };
    for (const Case& c : cases)
    {
        PZPartitionerPlanes planes;
        ASSERT_TRUE(view.BuildSelectionVolume(c.x0, c.y0, c.x1, c.y1, c.kind, true, planes)) << c.kind;
        EXPECT_TRUE(planes.IsPointInside(c.in)) << "kind " << c.kind << " x0 " << c.x0;
        EXPECT_FALSE(planes.IsPointInside(c.out)) << "kind " << c.kind << " x0 " << c.x0;
    }
    PZPartitionerPlanes planes;
    EXPECT_FALSE(view.BuildSelectionVolume(20, 20, 120, 20, 4, true, planes));
    EXPECT_FALSE(view.BuildSelectionVolume(20, 20, 30, 20, 6, true, planes));
}

// After zooming to a pixel rectangle its centre lies in the middle of the view, and the zoom
// grows by the rectangle's smaller share of the view.
TEST(ViewCamera, ZoomToRectangleCentresTheRectangle)
{
    for (bool perspective : {true, false})
    {
        Scene scene;
        PZView& view = scene.view;
        view.SetPerspective(perspective, false);
        auto hitAtZ1 = [&view](int x, int y) {
            PZRaySpecification ray;
            EXPECT_TRUE(view.ComputeRay(x, y, ray, true));
            const float t = (1.0f - ray.rayPoint.z) / ray.rayVect.z;
            return ray.rayPoint + ray.rayVect * t;
        };
        const PZVector target = hitAtZ1(30, 60);
        const int rect[4] = {20, 50, 40, 70};
        ASSERT_TRUE(view.ZoomToRectangle(rect)) << perspective;
        EXPECT_FLOAT_EQ(view.GetNavigationHandler()->GetZoomFactor(), 5.0f);
        const PZVector centre = hitAtZ1(50, 50);
        EXPECT_NEAR(centre.x, target.x, 0.01f) << perspective;
        EXPECT_NEAR(centre.y, target.y, 0.01f) << perspective;
        const int flat[4] = {20, 50, 40, 50};
        EXPECT_FALSE(view.ZoomToRectangle(flat));
    }
}

// A volume from two pixels selects the nodes inside it into the frame set's selection; a
// prepared partitioner does the same; without a current frame nothing is selected.
TEST(ViewCamera, SelectionVolumesKeepAndDropKnownNodes)
{
    PZView view(0);
    CameraLooksDownOverPixels(view);

    auto* frameSet = new PZFrameSet;
    frameSet->SetID(3);
    frameSet->SetNumFrames(1);
    frameSet->SetFrame(0, frameSet->CreateFrame());
    auto* part = new PZPart;
    auto* nodes = new PZDisplayNodes;
    auto* coordinates = new PZNodes;
    for (const PZVector& p : {PZVector(10, 50, -5), PZVector(50, 50, -5), PZVector(70, 30, -5), PZVector(90, 50, -5)})
        coordinates->AddNode(p);
    nodes->SetNodes(coordinates);
    part->SetDisplayNodes(nodes);
    frameSet->GetFrame(0)->SetNumParts(1);
    frameSet->GetFrame(0)->SetPart(0, part);
    PZSelectionManager& selection = *frameSet->GetSelectionManager();
    ASSERT_TRUE(selection.SetItemType(PZ_SELECT_ITEM_NODE));
    selection.SetMultipleSelection(true);

    PZSelectionRequest request;
    request.x0 = 20, request.y0 = 79, request.x1 = 80, request.y1 = 19;   // x 20..80, y 20..80
    request.selection = &selection;
    EXPECT_FALSE(view.SelectInVolume(request));   // no current frame yet
    view.AddFrameSet(frameSet);
    ASSERT_TRUE(view.SelectInVolume(request));
    ASSERT_EQ(selection.GetNumItems(), 2);
    EXPECT_EQ(selection.GetItem(0)->m_node.index, 1);
    EXPECT_EQ(selection.GetItem(1)->m_node.index, 2);

    // A half-space left of x = 30 kept by a caller's partitioner.
    selection.Clear();
    PZPartitionerPlanes planes;
    request.x0 = 30, request.y0 = 79, request.x1 = 30, request.y1 = 19, request.kind = 0;
    request.partitioner = &planes;
    ASSERT_TRUE(view.SelectInVolume(request));
    EXPECT_EQ(planes.GetNumPlanes(), 1);
    ASSERT_EQ(selection.GetNumItems(), 1);
    EXPECT_EQ(selection.GetItem(0)->m_node.index, 0);

    selection.Clear();
    ASSERT_TRUE(view.SelectWithPartitioner(planes, selection));
    EXPECT_EQ(selection.GetNumItems(), 1);

    // Elements by the centre of their nodes: (10, 50) left of the line, (60, 40) right of it.
    auto* elements = new PZDataFEMElements;
    const int beams[2][2] = {{0, 0}, {1, 2}};
    for (int e = 0; e < 2; ++e)
    {
        PZElement element;
        element.Set(0, beams[e], 2, e + 1);
        ASSERT_TRUE(elements->AddElement(element));
    }
    auto* data = new PZDataFEMPart;
    data->SetElements(elements);
    part->SetDataPart(data);
    ASSERT_TRUE(selection.SetItemType(PZ_SELECT_ITEM_ELEMENT));
    ASSERT_TRUE(view.SelectWithPartitioner(planes, selection));
    ASSERT_EQ(selection.GetNumItems(), 1);
    EXPECT_EQ(selection.GetItem(0)->m_element, PZIndexID(0, 1));

    // Showing only the visible sets: element 0 is not in one, so neither it nor node 0, which
    // only it uses, can be selected; element 1 keeps nodes 1 and 2.
    frameSet->GetFrameGenerator()->SetSetMode(1);
    auto* faces = new PZPartIFS;
    ASSERT_TRUE(faces->GetIFS()->Allocate(0, 0, false, 2, false, false, false));
    ASSERT_EQ(faces->GetIFS()->GetNumElementFlags(), 2);
    faces->GetIFS()->GetElementFlags()[0] = 0;
    faces->GetIFS()->GetElementFlags()[1] = frameSet->GetFrameGenerator()->GetSetFilterMask();
    part->SetPartIFS(faces);
    selection.Clear();
    ASSERT_TRUE(view.SelectWithPartitioner(planes, selection));
    EXPECT_EQ(selection.GetNumItems(), 0);
    ASSERT_TRUE(selection.SetItemType(PZ_SELECT_ITEM_NODE));
    ASSERT_TRUE(view.SelectWithPartitioner(planes, selection));
    EXPECT_EQ(selection.GetNumItems(), 0);
    request.partitioner = nullptr;
    request.x0 = 5, request.y0 = 79, request.x1 = 80, request.y1 = 19, request.kind = 4;
    ASSERT_TRUE(view.SelectInVolume(request));
    ASSERT_EQ(selection.GetNumItems(), 2);
    EXPECT_EQ(selection.GetItem(0)->m_node.index, 1);
    EXPECT_EQ(selection.GetItem(1)->m_node.index, 2);

    view.SetPosition(-1, -1);
    EXPECT_FALSE(view.SelectWithPartitioner(planes, selection));
}
