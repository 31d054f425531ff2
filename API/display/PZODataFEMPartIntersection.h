// Cut planes and iso surfaces of a FEM part: every element the surface crosses gives one section
// polygon whose corners are the points where the surface cuts the element's edges (in the case
// table's order around the section, turned to follow the plane normal or the increasing values);
// the polygons of all elements are joined into one face set of shared points with the fringe,
// contour and vector results carried along, delivered as a new display part. These are display
// functions of a data part: the display parts and the intersectors sit above the data model.
//
// Elements are cut in batches of at most 1001 into reused scratch arrays; each batch is merged
// into the output through a hash with one bucket per part node: a point joins an earlier one only
// when both lie nearest to the same part node and within 1e-5 of the model's size, so points of
// neighbouring elements on a shared edge merge and points on different edges never do.
// Cost at scale (E elements, N nodes, P section points): one classification per element,
// O(P) merging; besides the output, 8 N bytes of buckets and a batch of a few hundred KB.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOTypes.h"

class PZCutPlaneSettings;
class PZDataFEMPart;
class PZHash;
class PZIsoSurfaceSettings;
class PZNodes;
class PZPart;
class PZSurfaceIntersector;

// A five-node pyramid's section (order: n point indices into points) in angle order: the points
// after the first sorted by their angle from the second as seen from the first. That order
// crosses itself when the second point lies opposite the first; the points are then ordered
// around their centre within the section plane, starting at the first, so the polygon stays
// simple whatever order the case table lists the pyramid's edges in.
void PZOrderPyramidSection(const PZVector* points, int* order, int n);

// Which elements a surface may cut: with flags, those whose flag byte AND mask equals the
// expected value; an element beyond the flag bytes compares as flag 0.
struct PZElementFilter
{
    const PZubyte* flags = nullptr;
    int count = 0;
    PZubyte mask = 0;
    PZubyte expected = 0;

    bool Passes(int element) const
    {
        if (!flags)
            return true;
        const PZubyte flag = element < count ? flags[element] : 0;
        return PZubyte(flag & mask) == expected;
    }
};

// The arrays of one intersection: points, the point indices of all polygons one after the other,
// each polygon's point count and element, and the optional values: the fringe scalar (per point,
// per polygon or per polygon point, after its mapping), the vector and the contour scalar (per
// point). The value arrays exist only when asked for and are owned here until handed over.
struct PZIntersectionArrays
{
    PZIntersectionArrays() = default;
    ~PZIntersectionArrays();
    PZIntersectionArrays(const PZIntersectionArrays&) = delete;
    PZIntersectionArrays& operator=(const PZIntersectionArrays&) = delete;

    // Creates each requested value array that is missing; false when one cannot be made.
    bool CreateValueArrays(bool scalar, bool vector, bool contour);
    int GetNumPolygons() const { return sizes.GetCount(); }
    int GetNumPoints() const { return points.GetCount(); }

    PZVectorArray points;
    PZIntArray connects;
    PZUbyteArray sizes;
    PZIntArray elements;
    PZFloatArray* scalar = nullptr;
    PZVectorArray* vector = nullptr;
    PZFloatArray* contour = nullptr;
};

// One batch of elements cut before merging: the same arrays in batch numbering (scalar, vector
// and contour per batch point), plus each point's nearest part node (the end of its cut edge it
// lies nearer to).
class PZIntersectionBatch : public PZIntersectionArrays
{
public:
    // Every array shorter than needed gets that capacity (at least 1), contents dropped: points
    // for the point arrays, polygons for sizes and elements.
    bool Reserve(int polygons, int points);
    // Counts to 0, storage kept for the next batch.
    void Clear();
    // Room for more points in every per-point array (contents kept); false when one cannot grow.
    bool MakeRoom(int morePoints);
    // Appends the batch to out, each point merged with an earlier output point in the bucket of
    // its nearest node when within the squared tolerance; false when an append fails.
    bool MergeInto(PZHash& hash, float squaredTolerance, PZIntersectionArrays& out, int scalarMapping) const;
    // Appends the batch unmerged (connectivity entries stay batch indices).
    bool AppendTo(PZIntersectionArrays& out) const;

    PZIntArray nearest;
};

// The section of the source part by a cut plane (display part type 2) or at an iso value (type 1),
// cut through nodes (the positions to cut, in the source part's numbering; their box is brought
// up to date) and carrying the given values; flags filter the elements with the settings' mask
// and value. Null when nothing is cut or on failure (reported); the caller owns the part.
PZPart* PZComputeCutPlaneSurface(const PZDataFEMPart& source, const PZCutPlaneSettings& settings, int scalarMapping,
                                 PZNodes* nodes, const PZUbyteArray* flags, const PZFloatArray* scalars,
                                 const PZVectorArray* vectors, int secondMapping, const PZFloatArray* secondValues);
// shownValues: the fringe (null: the iso values), indexed with the iso values' mapping.
PZPart* PZComputeIsoSurface(const PZDataFEMPart& source, const PZIsoSurfaceSettings& settings, int mapping,
                            PZNodes* nodes, const PZFloatArray* isoValues, const PZUbyteArray* flags,
                            const PZFloatArray* shownValues, const PZVectorArray* vectors, int secondMapping,
                            const PZFloatArray* secondValues);
// Fills the display part with the surface's nodes, polygons, normals and results; false without
// a report when nothing is cut, false after a report on failure.
bool PZComputeIntersectionSurface(const PZDataFEMPart& source, PZPart& part, const PZSurfaceIntersector& intersector,
                                  const PZElementFilter& filter);
// The intersection pass into out (merged points).
bool PZComputeIntersection(const PZDataFEMPart& source, const PZSurfaceIntersector& intersector,
                           const PZElementFilter& filter, PZIntersectionArrays& out);
// Elements first..last (inclusive) into the batch; false for a bad range or a failed append.
bool PZIntersectElementRange(const PZDataFEMPart& source, const PZSurfaceIntersector& intersector, int first,
                             int last, const PZElementFilter& filter, PZIntersectionBatch& batch);
// One element's polygon appended to the batch points: its point count, 0 when fewer than two
// edges are cut, -1 when an append fails. Sizes and elements are the caller's to append.
int PZIntersectElement(const PZDataFEMPart& source, const PZSurfaceIntersector& intersector, int element,
                       int numCutEdges, int cutMask, PZIntersectionBatch& batch);
