#include "API/display/PZODataFEMPartIntersection.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOIntersectionCaseTable.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/algorithms/PZOIsoSurfaceIntersector.h"
#include "API/algorithms/PZOPlaneIntersector.h"
#include "API/core/PZOError.h"
#include "API/core/PZOGeometry.h"
#include "API/core/PZOHash.h"
#include "API/core/PZOTrace.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOElementTypes.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace
{
constexpr const char* kSurfaceFunction = "PZComputeIntersectionSurface()";
constexpr int kBatchLength = 1000;        // a batch holds elements t .. t + kBatchLength
constexpr int kPyramid5 = 18;
constexpr int kMaxSectionPoints = 12;
constexpr float kMergeFactor = 9.9999997e-06f;
constexpr float kDefaultCreaseAngle = 3.4028235e38f;

// A new object, or null when memory runs out: some constructors allocate their parts with a
// throwing new, and the library reports failures instead of throwing them.
template <class T, class... Args>
T* NewOrNull(Args... args)
{
    try
    {
        return new T(args...);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// One counted reference to a new object for as long as the surface is being built; whatever is
// handed to the display part meanwhile takes its own reference and outlives this one.
template <class T>
class Held
{
public:
    Held() : m_object(NewOrNull<T>()) { PZRefCountClass::AddRef(m_object); }
    ~Held() { PZRefCountClass::Release(m_object); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object;
};

float SquaredDistance(const PZVector& a, const PZVector& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

template <class T>
bool EnsureCapacity(T& array, int needed)
{
    needed = std::max(needed, 1);
    return array.GetCapacity() >= needed || array.Alloc(needed, -1, false);
}

template <class T>
bool CreateArray(T*& array, bool wanted)
{
    if (wanted && !array)
        array = NewOrNull<T>();
    return !wanted || array;
}

// The section normal of a few points: the largest cross product of two spokes from the first.
PZVector SectionNormal(const PZVector* points, const int* order, int n)
{
    PZVector best(0.0f, 0.0f, 0.0f);
    float bestLength = 0.0f;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
        {
            const PZVector c = (points[order[i]] - points[order[0]]).Cross(points[order[j]] - points[order[0]]);
            const float length = c.Dot(c);
            if (length > bestLength)
                bestLength = length, best = c;
        }
    return best;
}

// Whether the points in this order go around once: every corner turns the same way about the
// normal (corners without a turn, as between merged points, count either way).
bool GoesAround(const PZVector* points, const int* order, int n, const PZVector& normal)
{
    int positive = 0, negative = 0;
    for (int i = 0; i < n; ++i)
    {
        const PZVector& a = points[order[i]];
        const PZVector& b = points[order[(i + 1) % n]];
        const PZVector& c = points[order[(i + 2) % n]];
        const float turn = (b - a).Cross(c - b).Dot(normal);
        positive += turn > 0.0f;
        negative += turn < 0.0f;
    }
    return positive == 0 || negative == 0;
}

PZBoundingBox BoxOf(PZNodes& nodes)
{
    // A box marked out of date may never have been computed (a displaced copy of the nodes):
    // its extent would make the merge tolerance overflow and join unrelated points.
    PZBoundingBox box;
    if (!nodes.GetBoundingBox(&box))
        box.Reset();
    return box;
}
} // namespace

// ================================================================================================
// Pyramid sections

void PZOrderPyramidSection(const PZVector* points, int* order, int n)
{
    if (n < 3 || n > kMaxSectionPoints)
        return;
    struct Ranked
    {
        float angle;
        int point;
    };
    Ranked ranked[kMaxSectionPoints];
    auto sortAfterFirst = [&] {
        std::stable_sort(ranked + 1, ranked + n, [](const Ranked& a, const Ranked& b) { return a.angle < b.angle; });
        for (int i = 0; i < n; ++i)
            order[i] = ranked[i].point;
    };
    const PZVector& p0 = points[order[0]];
    const PZVector spoke = points[order[1]] - p0;
    for (int i = 0; i < n; ++i)
        ranked[i] = {i <= 1 ? 0.0f : PZAngleBetween(spoke, points[order[i]] - p0), order[i]};
    sortAfterFirst();
    const PZVector normal = SectionNormal(points, order, n);
    if (n < 4 || GoesAround(points, order, n, normal))
        return;
    PZVector centre(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < n; ++i)
        centre += points[order[i]];
    centre *= 1.0f / float(n);
    const PZVector u = p0 - centre;
    const PZVector v = normal.Cross(u);
    for (int i = 0; i < n; ++i)
    {
        const PZVector d = points[order[i]] - centre;
        const float a = std::atan2(d.Dot(v), d.Dot(u));
        ranked[i] = {a < 0.0f ? a + 2.0f * float(M_PI) : a, order[i]};
    }
    sortAfterFirst();
}

// ================================================================================================
// Output arrays and batches

PZIntersectionArrays::~PZIntersectionArrays()
{
    delete scalar;
    delete vector;
    delete contour;
}

bool PZIntersectionArrays::CreateValueArrays(bool withScalar, bool withVector, bool withContour)
{
    return CreateArray(scalar, withScalar) && CreateArray(vector, withVector) && CreateArray(contour, withContour);
}

bool PZIntersectionBatch::Reserve(int polygons, int numPoints)
{
    return EnsureCapacity(points, numPoints) && EnsureCapacity(connects, numPoints) &&
           EnsureCapacity(nearest, numPoints) && EnsureCapacity(sizes, polygons) &&
           EnsureCapacity(elements, polygons) && (!scalar || EnsureCapacity(*scalar, numPoints)) &&
           (!vector || EnsureCapacity(*vector, numPoints)) && (!contour || EnsureCapacity(*contour, numPoints));
}

void PZIntersectionBatch::Clear()
{
    for (PZArray* array : {static_cast<PZArray*>(&points), static_cast<PZArray*>(&connects),
                           static_cast<PZArray*>(&nearest), static_cast<PZArray*>(&sizes),
                           static_cast<PZArray*>(&elements), static_cast<PZArray*>(scalar),
                           static_cast<PZArray*>(vector), static_cast<PZArray*>(contour)})
        if (array)
            array->SetCount(0);
}

namespace
{
template <class T>
bool Room(T& array, int more)
{
    const int needed = array.GetCount() + more;
    return array.GetCapacity() >= needed || array.Resize(std::max(needed, 2 * array.GetCapacity()));
}
} // namespace

bool PZIntersectionBatch::MakeRoom(int morePoints)
{
    return Room(points, morePoints) && Room(connects, morePoints) && Room(nearest, morePoints) &&
           (!scalar || Room(*scalar, morePoints)) && (!vector || Room(*vector, morePoints)) &&
           (!contour || Room(*contour, morePoints));
}

bool PZIntersectionBatch::MergeInto(PZHash& hash, float squaredTolerance, PZIntersectionArrays& out,
                                    int scalarMapping) const
{
    const PZVector* batchPoints = points.GetData();
    const bool perPoint = scalarMapping != MAP_ELEMENT && scalarMapping != MAP_ELEMENT_NODE;
    for (int c = 0; c < connects.GetCount(); ++c)
    {
        const int p = connects[c];
        const int bucket = nearest[p];
        const PZVector& point = batchPoints[p];
        const PZVector* outPoints = out.points.GetData();
        int q = hash.FindInBucket(bucket, [&](int candidate) {
            return SquaredDistance(outPoints[candidate], point) <= squaredTolerance;
        });
        if (q < 0)
        {
            q = out.points.GetCount();
            if ((scalar && perPoint && !out.scalar->AddGrow((*scalar)[p])) ||
                (contour && !out.contour->AddGrow((*contour)[p])) || (vector && !out.vector->AddGrow((*vector)[p])) ||
                !out.points.AddGrow(point) || hash.Add(bucket, q) == 0)
                return false;
        }
        if (!out.connects.AddGrow(q))
            return false;
    }
    if (scalar && scalarMapping == MAP_ELEMENT)
    {
        // One value per polygon: its first point's (every point carries the element's value).
        for (int j = 0, offset = 0; j < sizes.GetCount(); offset += sizes[j++])
            if (!out.scalar->AddGrow((*scalar)[connects[offset]]))
                return false;
    }
    else if (scalar && scalarMapping == MAP_ELEMENT_NODE)
    {
        for (int c = 0; c < connects.GetCount(); ++c)
            if (!out.scalar->AddGrow((*scalar)[connects[c]]))
                return false;
    }
    return out.sizes.AddGrow(sizes) && out.elements.AddGrow(elements);
}

bool PZIntersectionBatch::AppendTo(PZIntersectionArrays& out) const
{
    return out.points.AddGrow(points) && out.connects.AddGrow(connects) && out.sizes.AddGrow(sizes) &&
           out.elements.AddGrow(elements) && (!scalar || !out.scalar || out.scalar->AddGrow(*scalar)) &&
           (!vector || !out.vector || out.vector->AddGrow(*vector)) &&
           (!contour || !out.contour || out.contour->AddGrow(*contour));
}

// ================================================================================================
// The part's surfaces

PZPart* PZComputeCutPlaneSurface(const PZDataFEMPart& source, const PZCutPlaneSettings& settings, int scalarMapping,
                                 PZNodes* nodes, const PZUbyteArray* flags, const PZFloatArray* scalars,
                                 const PZVectorArray* vectors, int secondMapping, const PZFloatArray* secondValues)
{
    if (source.GetNumNodes() == 0 || !nodes || nodes->GetNumNodes() == 0)
        return nullptr;
    const PZBoundingBox box = BoxOf(*nodes);
    const PZPlaneIntersector intersector(settings, scalars, scalarMapping, vectors, secondValues, secondMapping,
                                         &nodes->GetCoordinates(), &box);
    PZElementFilter filter;
    if (flags)
        filter = {flags->GetData(), flags->GetCount(), PZubyte(settings.GetFilterMask()),
                  PZubyte(settings.GetFilterValue())};
    std::unique_ptr<PZPart> part(NewOrNull<PZPart>(int(PZ_PART_CUT_PLANE)));
    if (!part)
        return PZAllocError(kSurfaceFunction, __FILE_NAME__, __LINE__), nullptr;
    return PZComputeIntersectionSurface(source, *part, intersector, filter) ? part.release() : nullptr;
}

PZPart* PZComputeIsoSurface(const PZDataFEMPart& source, const PZIsoSurfaceSettings& settings, int mapping,
                            PZNodes* nodes, const PZFloatArray* isoValues, const PZUbyteArray* flags,
                            const PZFloatArray* shownValues, const PZVectorArray* vectors, int secondMapping,
                            const PZFloatArray* secondValues)
{
    if (source.GetNumNodes() == 0 || !nodes || nodes->GetNumNodes() == 0 || !isoValues)
        return nullptr;
    const PZBoundingBox box = BoxOf(*nodes);
    const PZIsoSurfaceIntersector intersector(settings, isoValues, shownValues ? shownValues : isoValues, mapping,
                                              vectors, secondValues, secondMapping, &nodes->GetCoordinates(), &box);
    PZElementFilter filter;
    if (flags)
        filter = {flags->GetData(), flags->GetCount(), PZubyte(settings.GetFilterMask()),
                  PZubyte(settings.GetFilterValue())};
    std::unique_ptr<PZPart> part(NewOrNull<PZPart>(int(PZ_PART_ISO_SURFACE)));
    if (!part)
        return PZAllocError(kSurfaceFunction, __FILE_NAME__, __LINE__), nullptr;
    return PZComputeIntersectionSurface(source, *part, intersector, filter) ? part.release() : nullptr;
}

namespace
{
// Adds the merged polygons to the face set. Points merged within a polygon leave it once; a
// polygon left with fewer than two points, or a line of more, is dropped. The per-polygon and
// per-polygon-point scalars keep step with what was added: the values of dropped polygons and of
// points that left a polygon go with them.
bool BuildFaceSet(const PZIntersectionArrays& out, int scalarMapping, PZPartIFS& ifs)
{
    PZFloatArray* values = out.scalar;
    const bool perPolygon = values && scalarMapping == MAP_ELEMENT;
    const bool perPolygonPoint = values && scalarMapping == MAP_ELEMENT_NODE;
    int written = 0;
    for (int j = 0, offset = 0; j < out.sizes.GetCount(); offset += out.sizes[j++])
    {
        const int n = std::min<int>(out.sizes[j], kMaxSectionPoints);
        const int* polygon = out.connects.GetData() + offset;
        int kept[kMaxSectionPoints], from[kMaxSectionPoints], k = 0;
        for (int m = 0; m < n; ++m)
            if (k == 0 || kept[k - 1] != polygon[m])
                kept[k] = polygon[m], from[k++] = m;
        if (k > 1 && kept[k - 1] == kept[0])
            --k;
        const bool collapsed = k < 2 || (k == 2 && n > 2);
        if (!collapsed && !ifs.AddPolygon(kept, k, out.elements[j]))
            return false;   // the face set was sized for every polygon: it cannot refuse
        if (collapsed)
            continue;
        if (perPolygon)
            (*values)[written++] = (*values)[j];
        else if (perPolygonPoint)
            for (int q = 0; q < k; ++q)
                (*values)[written++] = (*values)[offset + from[q]];
    }
    if (perPolygon || perPolygonPoint)
        values->SetCount(written);
    return true;
}

int SurfaceMapping(int scalarMapping)
{
    return scalarMapping == MAP_ELEMENT        ? MAP_POLYGON
           : scalarMapping == MAP_ELEMENT_NODE ? MAP_POLYGON_NODE
                                               : MAP_NODE;
}

template <class Shown>
bool ShowScalar(PZFloatArray*& values, int mapping, const PZIntPair& key, PZPart& part,
                void (PZPart::*attach)(Shown*))
{
    Held<PZDataPartScalarResult> data;
    Held<Shown> shown;
    if (!data || !shown)
        return false;
    data->SetValuesPtr(values);
    values = nullptr;
    data->SetMapping(mapping);
    data->ComputeRanges();
    shown->SetDataResult(data.Get());
    shown->SetResultID(key.first, key.second);
    (part.*attach)(shown.Get());
    return true;
}

bool ShowVectors(PZVectorArray*& vectors, const PZIntPair& key, PZPart& part)
{
    Held<PZDataPartVectorResult> data;
    Held<PZPartVectorResult> shown;
    if (!data || !shown)
        return false;
    data->SetVectorsPtr(vectors);
    vectors = nullptr;
    data->SetMapping(MAP_NODE);
    data->ComputeRanges();
    shown->SetDataResult(data.Get());
    shown->SetResultID(key.first, key.second);
    return part.AddVectorResult(shown.Get());
}
} // namespace

bool PZComputeIntersectionSurface(const PZDataFEMPart& source, PZPart& part, const PZSurfaceIntersector& intersector,
                                  const PZElementFilter& filter)
{
    PZTraceTimer timer(kSurfaceFunction);
    timer.Restart("starting");
    auto failed = [] { return PZAllocError(kSurfaceFunction, __FILE_NAME__, __LINE__); };
    PZIntersectionArrays out;
    if (!out.CreateValueArrays(intersector.GetFringeValues() != nullptr, intersector.GetVectorValues() != nullptr,
                               intersector.GetContourValues() != nullptr) ||
        !PZComputeIntersection(source, intersector, filter, out))
        return failed();
    timer.PrintLap("find intersects and generate surface", true);
    if (out.GetNumPolygons() == 0)
        return false;   // nothing cut: nothing to show, nothing to report

    Held<PZPartIFS> ifs;
    Held<PZNodes> nodes;
    Held<PZDisplayNodes> displayNodes;
    if (!ifs || !nodes || !displayNodes || !nodes->CopyCoordinates(out.points))
        return failed();
    out.points.Free();
    if (!ifs->Allocate(out.GetNumPolygons(), out.connects.GetCount(), true, 0, false, false, false) ||
        !BuildFaceSet(out, intersector.GetFringeMapping(), *ifs.Get()))
        return failed();
    timer.PrintLap("copy nodes and build IFS", true);

    displayNodes->SetNodes(nodes.Get());
    part.SetDisplayNodes(displayNodes.Get());
    part.SetPartIFS(ifs.Get());
    bool normals;
    if (part.GetPartType() == PZ_PART_CUT_PLANE)
    {
        PZVector normal = intersector.GetNormal();
        normal.Normalize();
        normals = displayNodes->SetUniformNormal(normal, part.GetNumPolygons());
    }
    else
        normals = ifs->ComputeNormals(displayNodes.Get(), false, nullptr, kDefaultCreaseAngle);
    if (!normals)
        return failed();

    if (out.scalar && !ShowScalar(out.scalar, SurfaceMapping(intersector.GetFringeMapping()),
                                  intersector.GetFringeResultKey(), part, &PZPart::SetScalarResult))
        return failed();
    if (out.contour &&
        !ShowScalar(out.contour, MAP_NODE, intersector.GetContourResultKey(), part, &PZPart::SetContourLines))
        return failed();
    if (out.vector && !ShowVectors(out.vector, intersector.GetVectorResultKey(), part))
        return failed();
    timer.PrintMilliseconds("total");
    return true;
}

bool PZComputeIntersection(const PZDataFEMPart& source, const PZSurfaceIntersector& intersector,
                           const PZElementFilter& filter, PZIntersectionArrays& out)
{
    const int count = source.GetNumElements();
    if (count == 0)
        return true;
    // Sized for a surface through a tenth of the elements, growing by as much again.
    const int g = std::max(count / 10, 10);
    bool sized = out.points.Alloc(4 * g, 4 * g) && out.connects.Alloc(4 * g, 4 * g) &&
                 out.sizes.Alloc(g, g) && out.elements.Alloc(g, g);
    for (PZArray* values : {static_cast<PZArray*>(out.scalar), static_cast<PZArray*>(out.vector),
                            static_cast<PZArray*>(out.contour)})
        sized = sized && (!values || values->Alloc(4 * g, 4 * g));
    if (!sized)
        return false;

    PZHash hash;
    if (intersector.GetNumNodes() == 0)
        return true;
    if (!hash.Init(0, intersector.GetNumNodes()))
        return false;
    PZBoundingBox box;
    float tolerance = intersector.GetBoundingBox(box) ? kMergeFactor * box.GetMaxExtent() : 0.0f;
    float squaredTolerance = tolerance * tolerance;
    if (!std::isfinite(squaredTolerance) || squaredTolerance < 0.0f)
        squaredTolerance = 0.0f;

    // The serial path: the library runs no parallel loops.
    const int length = std::min(count, kBatchLength);
    PZIntersectionBatch batch;
    if (!batch.CreateValueArrays(out.scalar != nullptr, out.vector != nullptr, out.contour != nullptr) || !batch.Reserve(length / 2, 2 * length))
        return false;
    for (int t = 0; t < count;)
    {
        const int u = std::min(t + length, count - 1);
        batch.Clear();
        if (!PZIntersectElementRange(source, intersector, t, u, filter, batch) ||
            !batch.MergeInto(hash, squaredTolerance, out, intersector.GetFringeMapping()))
            return false;
        t = u + 1;
    }
    return true;
}

bool PZIntersectElementRange(const PZDataFEMPart& source, const PZSurfaceIntersector& intersector, int first,
                             int last, const PZElementFilter& filter, PZIntersectionBatch& batch)
{
    const int count = source.GetNumElements();
    if (first < 0 || last >= count || last < first)
        return false;
    for (int i = first; i <= last; ++i)
    {
        if (!filter.Passes(i))
            continue;
        int mask = 0;
        const int cut = intersector.ClassifyElement(*source.GetElements(), i, mask);
        if (cut < 2)
            continue;
        const int n = PZIntersectElement(source, intersector, i, cut, mask, batch);
        if (n < 0)
            return false;
        if (n >= 2 && (!batch.sizes.AddGrow(PZubyte(n)) || !batch.elements.AddGrow(i)))
            return false;
    }
    return true;
}

int PZIntersectElement(const PZDataFEMPart& source, const PZSurfaceIntersector& intersector, int element,
                       int numCutEdges, int cutMask, PZIntersectionBatch& batch)
{
    if (numCutEdges < 2 || !source.GetElements())
        return 0;
    const PZElementType type = source.GetElements()->GetElementType(element);
    if (!PZIsValidElementType(type) || cutMask < 0 || cutMask >= PZIntersectionCaseTable::kNumRows)
        return 0;
    const PZElementTypeInfo& info = PZGetElementTypeInfo(type);
    const int* row = PZIntersectionCaseTable::Get().GetRow(cutMask);
    const int start = source.GetElements()->GetElementStarts()[element];
    const int* connects = source.GetElements()->GetConnects().GetData();
    const int fringeMapping = intersector.GetFringeMapping();
    const int contourMapping = intersector.GetContourMapping();
    // Room for the whole polygon first: the points are then written in place, one count each.
    if (!batch.MakeRoom(kMaxSectionPoints))
        return -1;
    const int firstPoint = batch.points.GetCount();
    const int firstConnect = batch.connects.GetCount();
    PZVector* points = batch.points.GetData() + firstPoint;
    int* polygon = batch.connects.GetData() + firstConnect;
    int* nearest = batch.nearest.GetData() + firstPoint;
    float* scalars = batch.scalar ? batch.scalar->GetData() + firstPoint : nullptr;
    PZVector* vectors = batch.vector ? batch.vector->GetData() + firstPoint : nullptr;
    float* contours = batch.contour ? batch.contour->GetData() + firstPoint : nullptr;
    PZVector directions(0.0f, 0.0f, 0.0f);
    int n = 0;
    for (; n < numCutEdges && n < kMaxSectionPoints; ++n)
    {
        const int edge = row[n];
        if (edge < 0 || edge >= info.numEdges)
            break;
        const int a = info.edges[edge].nodes[0], b = info.edges[edge].nodes[1];
        const int nodeA = connects[start + a], nodeB = connects[start + b];
        PZVector direction;
        float t = 0.0f;
        intersector.ComputeEdgePoint(nodeA, nodeB, PZSurfaceIntersector::MapIndex(fringeMapping, nodeA, element, start + a),
                                     PZSurfaceIntersector::MapIndex(fringeMapping, nodeB, element, start + b),
                                     PZSurfaceIntersector::MapIndex(contourMapping, nodeA, element, start + a),
                                     PZSurfaceIntersector::MapIndex(contourMapping, nodeB, element, start + b),
                                     points + n, scalars ? scalars + n : nullptr, vectors ? vectors + n : nullptr,
                                     contours ? contours + n : nullptr, &direction, &t);
        directions += direction;
        polygon[n] = firstPoint + n;
        nearest[n] = t >= 0.5f ? nodeB : nodeA;
    }
    // A row that does not list the cut edges (never for a valid mask) leaves nothing behind.
    if (n < 2)
        return 0;
    for (PZArray* array : {static_cast<PZArray*>(&batch.points), static_cast<PZArray*>(&batch.nearest),
                           static_cast<PZArray*>(batch.scalar), static_cast<PZArray*>(batch.vector),
                           static_cast<PZArray*>(batch.contour)})
        if (array)
            array->SetCount(firstPoint + n);
    batch.connects.SetCount(firstConnect + n);
    if (type == kPyramid5)
        PZOrderPyramidSection(batch.points.GetData(), polygon, n);
    if (intersector.OrientsPolygons() && n >= 3)
    {
        PZVector normal;
        PZComputePolygonNormal(polygon, n, batch.points.GetData(), normal);
        if (normal.Dot(directions) < 0.0f)
            batch.connects.Reverse(firstConnect, firstConnect + n - 1);
    }
    return n;
}
