// Partitioners: which points, point sets, polygons, segments and boxes lie in a region of space.
//
// A plane partitioner tests items against its planes; each plane keeps the sides its flags name
// (positive, on/straddling, negative) and may be mandatory (a mandatory plane that rejects an
// item rejects it for the partitioner). An item is inside once the required number of planes
// (all by default) keep it. SetFrustum builds the six inward planes of a perspective view (or the
// box of an orthographic one) in model coordinates, for culling. A cone partitioner keeps what lies inside, on or outside a
// cone. Planes are a x + b y + c z + d = 0 with the positive side where the value is > 0.
// Cost: a point test is one evaluation per plane; point sets and polygons are linear in their
// points times the planes; ClipSegment is quadratic in the planes. No heap use except the
// plane list.
#pragma once

#include "API/core/PZOMatrix.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOPlane.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOVector.h"

struct PZBoundingBox;
class PZVectorArray;

class PZPartitionPlane : public PZObject
{
public:
    enum : PZubyte
    {
        KEEP_POSITIVE = 1,
        KEEP_ON = 2,
        KEEP_NEGATIVE = 4,
    };

    PZPartitionPlane();
    PZPartitionPlane(const PZPartitionPlane& other);
    PZPartitionPlane& operator=(const PZPartitionPlane& other);

    void SetPlane(const PZPlane& plane) { m_plane = plane; }
    const PZPlane& GetPlane() const { return m_plane; }
    void SetKeepSides(PZubyte flags) { m_keepSides = flags; }
    PZubyte GetKeepSides() const { return m_keepSides; }
    void SetMandatory(bool mandatory) { m_mandatory = mandatory; }
    bool IsMandatory() const { return m_mandatory; }
    void SetID(int id) { m_id = id; }
    int GetID() const { return m_id; }
    void Transform(const PZMatrix4& m) { m_plane.Transform(m); }

    bool IsPointKept(const PZVector& point) const;
    bool ArePointsKept(const PZVectorArray& points) const;
    bool IsPolygonKept(const PZVectorArray& nodes, const int* indices, int count) const;

private:
    int m_id = -1;
    PZPlane m_plane{0.0f, 0.0f, 1.0f, 0.0f};
    PZubyte m_keepSides = 0;
    bool m_mandatory = false;
};

class PZPartitioner : public PZObject
{
public:
    virtual PZPartitioner* Clone() const = 0;
    virtual void Transform(const PZMatrix4& m) = 0;
    virtual bool IsPolygonInside(const PZVectorArray& nodes, const int* indices, int count) const = 0;
    virtual bool ArePointsInside(const PZVectorArray& points) const = 0;
    virtual bool IsPointInside(const PZVector& point) const = 0;
    virtual bool IsPolygonCut(const PZVectorArray& nodes, const int* indices, int count) const = 0;
};

class PZPartitionerPlanes : public PZPartitioner
{
public:
    PZPartitionerPlanes();

    PZPartitioner* Clone() const override;
    void Transform(const PZMatrix4& m) override;
    bool IsPolygonInside(const PZVectorArray& nodes, const int* indices, int count) const override;
    bool ArePointsInside(const PZVectorArray& points) const override;
    bool IsPointInside(const PZVector& point) const override;
    bool IsPolygonCut(const PZVectorArray& nodes, const int* indices, int count) const override;

    // Index of the stored copy, -1 when the list cannot grow.
    int AddPlane(const PZPartitionPlane& plane);
    int GetNumPlanes() const { return m_planes.GetCount(); }
    PZPartitionPlane* GetPlane(int index) const { return m_planes[index]; }
    PZPartitionPlane GetPlaneCopy(int index) const { return *m_planes[index]; }
    PZPartitionPlane* GetPlaneByID(int id) const { return m_planes.GetByID(id); }
    int FindPlane(int id) const { return m_planes.FindByID(id); }
    int RemovePlaneAt(int index);
    bool RemovePlane(int id) { return m_planes.RemoveByID(id); }
    void RemoveAllPlanes() { m_planes.SetSize(0); }
    void SetRequiredCount(int count) { m_requiredCount = count; }
    int GetRequiredCount() const { return m_requiredCount; }
    void CopyFrom(const PZPartitionerPlanes& other);

    // The view frustum: extents at the near plane, near and far distances, the model-view
    // matrix; false (nothing added) for near = 0.
    // Orthographic: the box of the rectangle from near to far (side planes parallel to the view
    // direction; near may then be 0 or negative).
    bool SetFrustum(float left, float bottom, float right, float top, float nearDistance, float farDistance,
                    const PZMatrix4& modelView, bool orthographic = false);
    // Moves every plane by distance against its normal.
    void OffsetPlanes(float distance);
    // False when the box lies wholly on the negative side of a plane.
    bool IsBoxInside(const PZBoundingBox& box) const;
    // The part of the segment inside; false when fewer than two such points are found.
    bool ClipSegment(const PZVector& p1, const PZVector& p2, PZVector* q1 = nullptr, PZVector* q2 = nullptr) const;
    // False when the point lies farther than tolerance on the negative side of some plane.
    bool IsPointNearInside(const PZVector& point, float tolerance) const;

private:
    template <class Kept>
    bool Combine(Kept kept) const;
    int Required() const { return m_requiredCount < 0 ? GetNumPlanes() : m_requiredCount; }

    PZTemplateIPArray_NRP<PZPartitionPlane*> m_planes;
    int m_requiredCount = -1;
};

class PZPartitionerCone : public PZPartitioner
{
public:
    enum : PZubyte
    {
        KEEP_INSIDE = 1,
        KEEP_SURFACE = 2,
        KEEP_OUTSIDE = 4,
    };

    PZPartitionerCone();

    PZPartitioner* Clone() const override;
    void Transform(const PZMatrix4& m) override;
    bool IsPolygonInside(const PZVectorArray& nodes, const int* indices, int count) const override;
    bool ArePointsInside(const PZVectorArray& points) const override;
    bool IsPointInside(const PZVector& point) const override;
    bool IsPolygonCut(const PZVectorArray&, const int*, int) const override { return false; }

    void SetCone(const PZVector& apex, const PZVector& axis, float halfAngle, float length);
    void GetCone(PZVector* apex, PZVector* axis, float* halfAngle, float* length) const;
    float GetBaseDistance(const PZVector& point) const { return m_basePlane.Evaluate(point); }
    void SetKeepSides(PZubyte flags) { m_keepSides = flags; }
    void SetID(int id) { m_id = id; }
    int GetID() const { return m_id; }

private:
    enum Class { INSIDE = KEEP_INSIDE, SURFACE = KEEP_SURFACE, OUTSIDE = KEEP_OUTSIDE };
    Class Classify(const PZVector& point) const;
    void UpdateDerived();
    template <class Point>
    bool SetKept(int count, Point point) const;

    int m_id = -1;
    PZVector m_apex;
    PZVector m_axis;
    float m_length = -1.0f;
    float m_halfAngle = FLT_MAX;
    float m_tangent = 0.0f;
    PZPlane m_basePlane;
    PZubyte m_keepSides = 0;
};
