// Plane and cone partitioners.
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOPartitioner.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

PZPartitionPlane Plane(const PZPlane& p, PZubyte keep, bool mandatory = false, int id = -1)
{
    PZPartitionPlane plane;
    plane.SetPlane(p);
    plane.SetKeepSides(keep);
    plane.SetMandatory(mandatory);
    plane.SetID(id);
    return plane;
}

const PZPlane kZ(0, 0, 1, 0);    // positive above z = 0
const PZPlane kX(1, 0, 0, 0);    // positive right of x = 0

PZVectorArray Points(std::initializer_list<PZVector> list)
{
    PZVectorArray points;
    for (const PZVector& v : list)
        points.AddGrow(v);
    return points;
}

TEST(Partitioner, PlaneAndCombinationRules)
{
    const PZVector on(1, 1, 0), above(0, 0, 2), below(0, 0, -2), rightBelow(3, 0, -1);
    const PZVectorArray triangle = Points({on, PZVector(0, 0, 1), PZVector(1, 0, 1)});
    const int corners[] = {0, 1, 2};

    EXPECT_TRUE(Plane(kZ, 3).IsPointKept(on));
    EXPECT_TRUE(Plane(kZ, 3).IsPointKept(above));
    EXPECT_FALSE(Plane(kZ, 1).IsPointKept(on));
    EXPECT_TRUE(Plane(kZ, 4).IsPointKept(below));
    // A vertex on the plane puts the triangle on it, not on the positive side.
    EXPECT_TRUE(Plane(kZ, 2).IsPolygonKept(triangle, corners, 3));
    EXPECT_FALSE(Plane(kZ, 1).IsPolygonKept(triangle, corners, 3));
    EXPECT_FALSE(Plane(kZ, 7).IsPolygonKept(triangle, corners, 0));
    EXPECT_TRUE(Plane(kZ, 4).ArePointsKept(PZVectorArray()));

    struct Case
    {
        const char* name;
        std::vector<PZPartitionPlane> planes;
        int required;
        bool inside;
    };
    const Case cases[] = {
        {"only the second keeps, one required", {Plane(kZ, 1), Plane(kX, 1)}, 1, true},
        {"only the second keeps, all required", {Plane(kZ, 1), Plane(kX, 1)}, -1, false},
        {"mandatory first rejects, none required", {Plane(kZ, 1, true), Plane(kX, 1)}, 0, false},
        {"optional first rejects, none required", {Plane(kZ, 1), Plane(kX, 1, true)}, 0, true},
        {"both keep", {Plane(kZ, 4), Plane(kX, 1)}, -1, true},
        {"no planes", {}, -1, false},
    };
    for (const Case& c : cases)
    {
        PZPartitionerPlanes partitioner;
        for (const PZPartitionPlane& p : c.planes)
            partitioner.AddPlane(p);
        partitioner.SetRequiredCount(c.required);
        EXPECT_EQ(partitioner.IsPointInside(rightBelow), c.inside) << c.name;
        EXPECT_EQ(partitioner.ArePointsInside(Points({rightBelow})), c.inside) << c.name;
    }
    EXPECT_TRUE(PZPartitionerPlanes().IsBoxInside(PZBoundingBox(0, 0, 0, 1, 1, 1)));
}

TEST(Partitioner, PlaneListKeepsCopiesFoundByID)
{
    PZPartitionerPlanes partitioner;
    PZPartitionPlane plane = Plane(kZ, 1, false, 7);
    EXPECT_EQ(partitioner.AddPlane(plane), 0);
    EXPECT_EQ(partitioner.AddPlane(Plane(kX, 2, true, 9)), 1);
    plane.SetKeepSides(4);   // the stored copy does not follow
    EXPECT_EQ(partitioner.GetPlaneByID(7)->GetKeepSides(), 1);
    EXPECT_EQ(partitioner.FindPlane(9), 1);
    EXPECT_EQ(partitioner.GetPlaneByID(3), nullptr);

    std::unique_ptr<PZPartitioner> clone(partitioner.Clone());
    EXPECT_TRUE(partitioner.RemovePlane(7));
    EXPECT_FALSE(partitioner.RemovePlane(7));
    EXPECT_EQ(partitioner.FindPlane(9), 0);
    auto* copy = static_cast<PZPartitionerPlanes*>(clone.get());
    ASSERT_EQ(copy->GetNumPlanes(), 2);
    EXPECT_TRUE(copy->GetPlane(1)->IsMandatory());
    EXPECT_EQ(copy->RemovePlaneAt(0), 1);
}

// A frustum looking down -z from the eye, 90 degrees wide (extents 1 at near 1), far 10.
void MakeFrustum(PZPartitionerPlanes& frustum, const PZMatrix4& modelView)
{
    EXPECT_TRUE(frustum.SetFrustum(-1, -1, 1, 1, 1, 10, modelView));
}

PZMatrix4 Identity()
{
    PZMatrix4 m;
    m.SetIdentity();
    return m;
}

TEST(Partitioner, FrustumKeepsTheCentreInModelCoordinates)
{
    PZPartitionerPlanes none;
    EXPECT_FALSE(none.SetFrustum(-1, -1, 1, 1, 0, 10, Identity()));
    EXPECT_EQ(none.GetNumPlanes(), 0);

    // The model moved 5 back from the eye: the model origin lies at the frustum's centre line.
    PZMatrix4 modelView = Identity();
    modelView.Translate(0, 0, -5);
    PZPartitionerPlanes frustum;
    MakeFrustum(frustum, modelView);
    ASSERT_EQ(frustum.GetNumPlanes(), 6);
    EXPECT_EQ(frustum.GetRequiredCount(), 6);
    EXPECT_TRUE(frustum.IsPointInside(PZVector(0, 0, 0)));
    EXPECT_TRUE(frustum.IsPointInside(PZVector(2.5f, 0, -2)));   // 7 deep, half-width 7
    EXPECT_FALSE(frustum.IsPointInside(PZVector(0, 0, 6)));      // behind the eye
    EXPECT_FALSE(frustum.IsPointInside(PZVector(0, 0, -6)));     // beyond far
    EXPECT_FALSE(frustum.IsPointInside(PZVector(7, 0, 0)));      // off the right side (x = 5 there)
    EXPECT_TRUE(frustum.IsBoxInside(PZBoundingBox(4, -1, -1, 8, 1, 1)));   // straddles the side
    EXPECT_FALSE(frustum.IsBoxInside(PZBoundingBox(8, -1, -1, 10, 1, 1)));
    EXPECT_FALSE(frustum.IsPointNearInside(PZVector(7, 0, 0), 1.0f));   // 2 / sqrt(2) away
    EXPECT_TRUE(frustum.IsPointNearInside(PZVector(7, 0, 0), 1.5f));

    PZPartitionerPlanes grown;
    grown.CopyFrom(frustum);
    grown.OffsetPlanes(1.0f);
    EXPECT_FALSE(frustum.IsPointInside(PZVector(5.5f, 0, 0)));
    EXPECT_TRUE(grown.IsPointInside(PZVector(5.5f, 0, 0)));
    EXPECT_TRUE(grown.IsPointInside(PZVector(0, 0, 4.5f)));
}

// Eye-space points against a perspective frustum and an orthographic box of the same window
// (|x|, |y| <= 1 at near 1, far 50), and an off-centre window (x from 1 to 3).
TEST(Partitioner, OrthographicViewsCullWithABox)
{
    struct Case
    {
        const char* what;
        PZVector point;
        bool centredPerspective, centredOrthographic, offCentreOrthographic;
    };
    const Case cases[] = {
        {"on the axis", PZVector(0, 0, -5), true, true, false},
        {"beside the window, far away", PZVector(5, 0, -50 + 0.5f), true, false, false},
        {"beside the window, close", PZVector(1.5f, 0, -1.2f), false, false, true},
        {"just inside the box's side", PZVector(0.9f, 0.9f, -40), true, true, false},
        {"before near", PZVector(0, 0, -0.5f), false, false, false},
        {"past far", PZVector(0, 0, -51), false, false, false},
        {"in the off-centre window", PZVector(2.5f, 0.5f, -30), true, false, true},
    };
    PZPartitionerPlanes perspective, box, offCentre;
    ASSERT_TRUE(perspective.SetFrustum(-1, -1, 1, 1, 1, 50, Identity()));
    ASSERT_TRUE(box.SetFrustum(-1, -1, 1, 1, 1, 50, Identity(), true));
    ASSERT_TRUE(offCentre.SetFrustum(1, -1, 3, 1, 1, 50, Identity(), true));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(perspective.IsPointInside(c.point), c.centredPerspective);
        EXPECT_EQ(box.IsPointInside(c.point), c.centredOrthographic);
        EXPECT_EQ(offCentre.IsPointInside(c.point), c.offCentreOrthographic);
    }
    // An orthographic view may start at or behind the eye.
    PZPartitionerPlanes fromEye;
    ASSERT_TRUE(fromEye.SetFrustum(-1, -1, 1, 1, -5, 5, Identity(), true));
    EXPECT_TRUE(fromEye.IsPointInside(PZVector(0, 0, 3)));
    EXPECT_FALSE(fromEye.IsPointInside(PZVector(0, 0, 6)));
}

TEST(Partitioner, ClipSegmentAgainstTheFrustum)
{
    PZPartitionerPlanes frustum;
    MakeFrustum(frustum, Identity());
    PZVector q1, q2;
    // Crossing the right side (x = -z): the inner end, then the crossing point.
    ASSERT_TRUE(frustum.ClipSegment(PZVector(0, 0, -5), PZVector(10, 0, -5), &q1, &q2));
    EXPECT_TRUE(PZFloatEqual(q1, PZVector(0, 0, -5)));
    EXPECT_NEAR(q2.x, 5.0f, 1e-4f);
    EXPECT_NEAR(q2.z, -5.0f, 1e-4f);
    // Wholly outside.
    EXPECT_FALSE(frustum.ClipSegment(PZVector(20, 0, -5), PZVector(30, 0, -5), &q1, &q2));
    // Lying in the plane of the right side, with what lies on a side kept: no crossing with
    // that side, the far plane ends it.
    PZPartitionerPlanes onKept;
    MakeFrustum(onKept, Identity());
    for (int i = 0; i < onKept.GetNumPlanes(); ++i)
        onKept.GetPlane(i)->SetKeepSides(3);
    ASSERT_TRUE(onKept.ClipSegment(PZVector(2, 0, -2), PZVector(12, 0, -12), &q1, &q2));
    EXPECT_TRUE(PZFloatEqual(q1, PZVector(2, 0, -2)));
    EXPECT_NEAR(q2.x, 10.0f, 1e-3f);
    EXPECT_NEAR(q2.z, -10.0f, 1e-3f);

    const PZVectorArray nodes = Points({PZVector(0, 0, -5), PZVector(10, 0, -5), PZVector(0, 1, -5)});
    const int triangle[] = {0, 1, 2};
    EXPECT_TRUE(onKept.IsPolygonCut(nodes, triangle, 3));
    EXPECT_FALSE(frustum.IsPolygonCut(nodes, triangle, 3));   // not every vertex kept: not inside
}

TEST(Partitioner, ConeClassifiesInsideSurfaceAndOutside)
{
    PZPartitionerCone cone;
    cone.SetCone(PZVector(0, 0, 0), PZVector(0, 0, 1), 45.0f, -1.0f);
    struct Case
    {
        PZVector point;
        PZubyte keep;   // the flag that keeps it
    };
    const Case cases[] = {
        {PZVector(0.5f, 0, 1), PZPartitionerCone::KEEP_INSIDE},
        {PZVector(1, 0, 1), PZPartitionerCone::KEEP_SURFACE},
        {PZVector(2, 0, 1), PZPartitionerCone::KEEP_OUTSIDE},
        {PZVector(0, 0, -1), PZPartitionerCone::KEEP_OUTSIDE},
        {PZVector(0, 0, 0), PZPartitionerCone::KEEP_SURFACE},
        {PZVector(1, 0, 0), PZPartitionerCone::KEEP_OUTSIDE},
    };
    for (const Case& c : cases)
        for (PZubyte flag : {PZPartitionerCone::KEEP_INSIDE, PZPartitionerCone::KEEP_SURFACE,
                             PZPartitionerCone::KEEP_OUTSIDE})
        {
            cone.SetKeepSides(flag);
            EXPECT_EQ(cone.IsPointInside(c.point), flag == c.keep)
                << c.point.x << " " << c.point.y << " " << c.point.z << " flag " << int(flag);
        }

    // The length limits single points only; a point set inside and beyond it stays inside.
    cone.SetCone(PZVector(0, 0, 0), PZVector(0, 0, 1), 45.0f, 2.0f);
    cone.SetKeepSides(PZPartitionerCone::KEEP_INSIDE);
    EXPECT_FALSE(cone.IsPointInside(PZVector(0, 0, 3)));
    EXPECT_TRUE(cone.ArePointsInside(Points({PZVector(0, 0, 3), PZVector(0.1f, 0, 1)})));
    const PZVectorArray nodes = Points({PZVector(0, 0, 3), PZVector(3, 0, 1)});
    const int both[] = {0, 1};
    cone.SetKeepSides(PZPartitionerCone::KEEP_SURFACE);
    EXPECT_TRUE(cone.IsPolygonInside(nodes, both, 2));   // inside and outside: straddles
    EXPECT_FALSE(cone.IsPolygonCut(nodes, both, 2));

    // Moving the cone moves its base plane along.
    PZMatrix4 shift = Identity();
    shift.Translate(0, 0, 5);
    cone.Transform(shift);
    cone.SetKeepSides(PZPartitionerCone::KEEP_INSIDE);
    EXPECT_TRUE(cone.IsPointInside(PZVector(0.5f, 0, 6)));
    EXPECT_FALSE(cone.IsPointInside(PZVector(0.5f, 0, 1)));
    EXPECT_NEAR(cone.GetBaseDistance(PZVector(0, 0, 6)), 1.0f, 1e-6f);
}

}  // namespace
