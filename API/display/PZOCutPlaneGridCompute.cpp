// The regular value grid of a cut plane computed from the display parts the plane cuts: the plane
// frame and extent, then per part the node scalars and vectors at the grid points its polygons
// cover. Defined with the display model because it reads display parts; the grid itself, its
// storage and its painters are an algorithm beneath them.
#include "API/algorithms/PZOCutPlaneGrid.h"

#include "API/core/PZOError.h"
#include "API/core/PZOGeometry.h"
#include "API/core/PZOGeometryMath.h"
#include "API/core/PZONumeric.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartNodeValues.h"
#include "API/display/PZOPartResults.h"
#include "API/display/PZODisplayCutPlane.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <new>

// --- computing ---

namespace {

// The turn of the plane into z = 0 and back: rotations about x, y and (the grid rotation) z,
// around the plane's origin.
struct PlaneFrame
{
    double cA = 1, sA = 0, cB = 1, sB = 0, cR = 1, sR = 0;
    PZVectorD origin;

    PlaneFrame(const PZVector& n, float rotation, const PZVector& position)
    {
        if (PZFloatEqual(n.y, 0.0f) && PZFloatEqual(n.z, 0.0f))
        {
            cA = 1, sA = 0, cB = 0;
            sB = n.x > 0 ? -1 : 1;
        }
        else
        {
            cA = n.z / std::sqrt(double(n.y) * n.y + double(n.z) * n.z);
            double a = std::acos(std::fmin(1.0, std::fmax(-1.0, cA)));
            if (n.y < 0)
                a = -a;
            sA = std::sin(a);
            const double t = cA * n.z + sA * n.y;
            cB = t / std::sqrt(t * t + double(n.x) * n.x);
            double b = std::acos(std::fmin(1.0, std::fmax(-1.0, cB)));
            if (n.x > 0)
                b = -b;
            sB = std::sin(b);
        }
        cR = std::cos(double(rotation));
        sR = std::sin(double(rotation));
        const double d = double(position.x) * n.x + double(position.y) * n.y + double(position.z) * n.z;
        origin = PZVectorD(d * n.x, d * n.y, d * n.z);
    }

    static void RotX(double c, double s, double& x, double& y, double& z)
    {
        const double y1 = c * y - s * z, z1 = c * z + s * y;
        (void)x;
        y = y1, z = z1;
    }
    static void RotY(double c, double s, double& x, double& y, double& z)
    {
        const double x1 = c * x + s * z, z1 = c * z - s * x;
        (void)y;
        x = x1, z = z1;
    }
    static void RotZ(double c, double s, double& x, double& y, double& z)
    {
        const double x1 = c * x - s * y, y1 = s * x + c * y;
        (void)z;
        x = x1, y = y1;
    }

    PZVectorD ToPlane(const PZVectorD& p) const
    {
        double x = p.x - origin.x, y = p.y - origin.y, z = p.z - origin.z;
        RotX(cA, sA, x, y, z);
        RotY(cB, sB, x, y, z);
        RotZ(cR, sR, x, y, z);
        return PZVectorD(x, y, z);
    }
    PZVectorD FromPlane(double u, double v) const
    {
        double x = u, y = v, z = 0;
        RotZ(cR, -sR, x, y, z);
        RotY(cB, -sB, x, y, z);
        RotX(cA, -sA, x, y, z);
        return PZVectorD(x + origin.x, y + origin.y, z + origin.z);
    }
};

// Where the plane crosses the box's edges, in plane coordinates; min above max when it
// crosses none.
void PlaneExtent(const PlaneFrame& frame, const PZVector& n, const PZVector& p, const PZBoundingBox& box,
                 double minOut[2], double maxOut[2])
{
    minOut[0] = minOut[1] = 1e30;
    maxOut[0] = maxOut[1] = -1e30;
    PZVectorD corners[8];
    for (int c = 0; c < 8; ++c)
        corners[c] = PZVectorD(c & 1 ? box.max.x : box.min.x, c & 2 ? box.max.y : box.min.y,
                               c & 4 ? box.max.z : box.min.z);
    const PZVectorD nd(n), pd(p);
    const double np = nd.Dot(pd);
    for (int c = 0; c < 8; ++c)
        for (int bit = 1; bit < 8; bit <<= 1)
        {
            if (c & bit)
                continue;
            const PZVectorD& e1 = corners[c];
            const PZVectorD& e2 = corners[c | bit];
            const bool side1 = nd.Dot(e1) - np >= 0, side2 = nd.Dot(e2) - np >= 0;
            if (side1 == side2)
                continue;
            double divisor = nd.Dot(e2 - e1);
            if (PZFloatEqual(float(divisor), 0.0f))
                divisor = 1e-30;
            const double u = (np - nd.Dot(e1)) / divisor;
            const PZVectorD v = frame.ToPlane(e1 + (e2 - e1) * u);
            minOut[0] = std::fmin(minOut[0], v.x), maxOut[0] = std::fmax(maxOut[0], v.x);
            minOut[1] = std::fmin(minOut[1], v.y), maxOut[1] = std::fmax(maxOut[1], v.y);
        }
}

// The grid's placement in the plane: grid position = (plane coordinate - min) x scale.
struct GridPlacement
{
    double min[2];
    double scale[2];
};

bool HasScalars(const PZPart& part) { return part.GetScalarResult() != nullptr; }
bool HasVectors(const PZPart& part) { return part.GetNumVectorResults() > 0 && part.GetVectorResult(0); }

// Values of one part at the grid points its polygons cover that no earlier polygon took.
void ValuePart(PZCutPlaneGrid& grid, const PZPart& part, const PlaneFrame& frame, const GridPlacement& place,
               const PZCutPlaneGridLayout& layout, PZVectorArray& gridPositions)
{
    const PZDisplayNodes* displayNodes = part.GetDisplayNodes();
    const PZPartIFS* faces = part.GetPartIFS();
    const PZVector* coordinates = displayNodes ? displayNodes->GetNodeCoordinates() : nullptr;
    const int numNodes = displayNodes ? displayNodes->GetNumNodes() : 0;
    if (!coordinates || numNodes <= 0 || !faces || !faces->GetIFS() || faces->GetNumPolygons() <= 0)
        return;
    const PZIFS& ifs = *faces->GetIFS();
    PZMatrix4 toWorld, toPart;
    const bool transformed = part.GetDrawTransformationMatrix(toWorld);
    if (transformed && !toWorld.GetInverse(toPart))
        return;   // a singular placement cannot bring grid points back into the part
    if (!gridPositions.Alloc(numNodes, -1, true))
        return;
    for (int k = 0; k < numNodes; ++k)
    {
        PZVector x = coordinates[k];
        if (transformed)
            x.TransformPoint(toWorld);
        const PZVectorD v = frame.ToPlane(PZVectorD(x));
        gridPositions[k] = PZVector(float((v.x - place.min[0]) * place.scale[0]),
                                    float((v.y - place.min[1]) * place.scale[1]), 0.0f);
    }
    const float* scalars = PZPartNodeScalars(part, numNodes);
    const PZVector* vectors = PZPartNodeVectors(part, numNodes);
    float* gridScalars = grid.GetScalars() ? grid.GetScalars()->GetData() : nullptr;
    PZVector* gridVectors = grid.GetVectors() ? grid.GetVectors()->GetData() : nullptr;
    const int numI = grid.GetNumI(), numJ = grid.GetNumJ();
    const int numConnects = ifs.GetNumConnects();
    const PZVector up(0.0f, 0.0f, 1.0f);
    for (int p = 0; p < ifs.GetNumPolygons(); ++p)
    {
        const int n = ifs.GetNodeCount(p);
        const int offset = ifs.GetPolygonOffset(p);
        if (n <= 0 || offset < 0 || offset > numConnects - n)
            continue;
        const int* nodes = ifs.GetPolygon(p);
        double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
        bool usable = true;
        for (int k = 0; k < n && usable; ++k)
        {
            usable = nodes[k] >= 0 && nodes[k] < numNodes;
            if (!usable)
                break;
            const PZVector& g = gridPositions[nodes[k]];
            usable = std::isfinite(g.x) && std::isfinite(g.y);
            lo[0] = std::fmin(lo[0], g.x), hi[0] = std::fmax(hi[0], g.x);
            lo[1] = std::fmin(lo[1], g.y), hi[1] = std::fmax(hi[1], g.y);
        }
        if (!usable)
            continue;
        // The cell range clamped while still in floating point: nothing out of range reaches an int.
        const double i0 = std::fmax(std::floor(lo[0]), 0.0), i1 = std::fmin(std::ceil(hi[0]), double(numI - 1));
        const double j0 = std::fmax(std::floor(lo[1]), 0.0), j1 = std::fmin(std::ceil(hi[1]), double(numJ - 1));
        if (!(i0 <= i1 && j0 <= j1))
            continue;
        for (int j = int(j0); j <= int(j1); ++j)
            for (int i = int(i0); i <= int(i1); ++i)
            {
                const int g = j * numI + i;
                PZVector point = grid.GetPoints()[g];
                if (grid.GetValid()[g] || point.IsUndefined())
                    continue;
                if (!PZIsPointInPolygon(up, gridPositions.GetData(), nodes, n,
                                        PZVector(i + layout.offsetI, j + layout.offsetJ, 0.0f)))
                    continue;
                if (transformed)
                    point.TransformPoint(toPart);
                PZInverseDistanceInterpolate(coordinates, nodes, n, scalars, vectors, 1, &point,
                                             gridScalars ? gridScalars + g : nullptr,
                                             gridVectors ? gridVectors + g : nullptr);
                grid.GetValid()[g] = 1;
            }
    }
}

bool Finite(const PZCutPlaneGridLayout& l)
{
    return std::isfinite(l.spacing) && std::isfinite(l.offsetI) && std::isfinite(l.offsetJ) &&
           std::isfinite(l.rotation);
}

} // namespace

PZCutPlaneGrid* PZComputeCutPlaneGrid(const PZVector& position, const PZVector& normalIn,
                                      const PZCutPlaneGridLayout& layout, const PZBoundingBox& box,
                                      PZPart* const* parts, int numParts, PZErrorBase* error, const char* name,
                                      bool* keepOld)
{
    if (keepOld)
        *keepOld = true;
    if (!Finite(layout))
        return nullptr;
    PZVector normal = normalIn;
    normal.Normalize();
    const PlaneFrame frame(normal, layout.rotation, position);
    double lo[2], hi[2];
    PlaneExtent(frame, normal, position, box, lo, hi);
    // Extents and spacing in single precision, as the plane coordinates are kept: a relative
    // spacing of 0.1 over an extent of 10 is then exactly 1 and gives 11 points, not 10.
    const float extent[2] = {float(hi[0] - lo[0]), float(hi[1] - lo[1])};
    const float m = std::fmax(extent[0], extent[1]);
    if (!(m > 0) || !std::isfinite(m))
        return nullptr;
    const float h = layout.relative ? layout.spacing * m : layout.spacing;
    if (!(h > 0))
        return nullptr;
    // Counts in floating point first: a tiny spacing must not overflow an int.
    const double count[2] = {std::trunc(double(extent[0] / h)) + 1, std::trunc(double(extent[1] / h)) + 1};
    if (keepOld)
        *keepOld = false;
    const double limit = double(PZGetCutPlaneGridPointLimit());
    if (!std::isfinite(count[0]) || !std::isfinite(count[1]) || count[0] * count[1] > limit ||
        count[0] * count[1] > double(INT_MAX))
    {
        if (error)
            error->SetError(PZ_LOCATION, PZ_ERROR_PARAMETER_RANGE,
                            "Cut plane \"%s\": a grid of %.0f x %.0f points is above the limit of %.0f points; "
                            "no grid was made (choose a larger grid spacing)",
                            name ? name : "", count[0], count[1], limit);
        return nullptr;
    }
    bool withScalars = false, withVectors = false;
    for (int k = 0; k < numParts; ++k)
        if (parts[k])
        {
            withScalars = withScalars || HasScalars(*parts[k]);
            withVectors = withVectors || HasVectors(*parts[k]);
        }
    auto* grid = new (std::nothrow) PZCutPlaneGrid;
    if (!grid || !grid->Create(int(count[0]), int(count[1]), withScalars, withVectors))
    {
        delete grid;
        PZAllocError(PZString("PZDisplayCutPlane::ComputeGrid()"), __FILE_NAME__, __LINE__);
        return nullptr;
    }
    // An axis with one point has no cell size: its points have no place and stay undefined.
    GridPlacement place{{lo[0], lo[1]}, {0.0, 0.0}};
    for (int a = 0; a < 2; ++a)
        place.scale[a] = count[a] > 1 && extent[a] > 0 ? (count[a] - 1) / extent[a] : 0.0;
    const int numI = grid->GetNumI(), numJ = grid->GetNumJ();
    if (place.scale[0] > 0 && place.scale[1] > 0)
    {
        // The way back from the plane is affine: point (i, j) = first + i stepI + j stepJ.
        const double u0 = double(layout.offsetI) / place.scale[0] + lo[0];
        const double v0 = double(layout.offsetJ) / place.scale[1] + lo[1];
        const PZVectorD first = frame.FromPlane(u0, v0);
        const PZVectorD stepI = frame.FromPlane(u0 + 1 / place.scale[0], v0) - first;
        const PZVectorD stepJ = frame.FromPlane(u0, v0 + 1 / place.scale[1]) - first;
        PZVector* points = grid->GetPoints().GetData();
        for (int j = 0; j < numJ; ++j)
        {
            const PZVectorD row = first + stepJ * double(j);
            for (int i = 0; i < numI; ++i)
            {
                const PZVectorD p = row + stepI * double(i);
                points[j * numI + i].Set(float(p.x), float(p.y), float(p.z));
            }
        }
    }
    PZVectorArray gridPositions;
    for (int k = 0; k < numParts; ++k)
        if (parts[k])
            ValuePart(*grid, *parts[k], frame, place, layout, gridPositions);
    return grid;
}
