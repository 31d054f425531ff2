#include "API/interfaces/PZOPrecomputedItems.h"

#include "API/algorithms/PZOCutPlaneGrid.h"
#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/algorithms/PZOItemManager.h"
#include "API/core/PZOError.h"
#include "API/core/PZOMatrix.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

namespace
{

// How many values a per-part result of that mapping needs; -1 when the face set alone does not
// say (element mappings: nothing of a precomputed part reads them without elements).
int ExpectedCount(int mapping, int numNodes, const PZPartIFS& faces)
{
    switch (mapping)
    {
    case MAP_NODE: return numNodes;
    case MAP_POLYGON: return faces.GetNumPolygons();
    case MAP_POLYGON_NODE: return faces.GetNumConnects();
    default: return -1;
    }
}

template <class Array>
bool Fits(const PZPrecomputedArray<Array>& array, int expected, const char* what, PZErrorBase& errors,
          const PZString& location)
{
    if (!array.wanted || !array.values || expected < 0 || array.values->GetCount() == expected)
        return true;
    return errors.SetError(location, 1007, "%s holds %d %s values where the part needs %d", ~array.source,
                           array.values->GetCount(), what, expected);
}

// A reference-counted object held until handed over (the holder's setter takes its own).
template <class T>
struct Made
{
    T* object = new (std::nothrow) T;
    Made() { if (object) object->AddRef(); }
    ~Made() { PZRefCountClass::Release(object); }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
};

// The flag a file's value stands for: truncated toward zero, kept as a byte; NaN and values
// beyond the integers are brought into range first.
PZubyte FlagOf(float value)
{
    if (std::isnan(value))
        return 0;
    const int whole = value >= 2147483520.0f ? INT_MAX : value <= -2147483648.0f ? INT_MIN : int(value);
    return PZubyte(whole);
}

template <class Array>
bool GridFits(const Array* values, int64_t expected, const PZString& source, PZErrorBase& errors,
              const PZString& location)
{
    if (!values || values->GetCount() == expected)
        return true;
    return errors.SetError(location, 1007, "%s holds %d entries where the grid has %lld points", ~source,
                           values->GetCount(), static_cast<long long>(expected));
}

} // namespace

PZPrecomputedPartStyle PZPrecomputedStyleOf(const PZItemSettings& settings, int partType)
{
    PZPrecomputedPartStyle style;
    style.partType = partType;
    style.fringeID = settings.GetMapScalarResultID();
    style.contourID = settings.GetContourResultID();
    style.vectorID = settings.GetMapVectorResultID();
    return style;
}

PZPart* PZBuildPrecomputedPart(const PZPrecomputedPartSource& source, const PZPrecomputedPartStyle& style,
                               PZFrame* frame, int attributeIndex, PZErrorBase& errors, const PZString& location)
{
    if (!source.faces || !source.faces->GetIFS() || !source.nodes)
        return errors.SetError(location, 1210, "%s has no face set or nodes", ~source.geometrySource), nullptr;
    // The face set and values reach drawing, which indexes nodes and values by them.
    const int numNodes = source.nodes->GetCount();
    int bad = -1;
    PZString reason;
    if (!source.faces->GetIFS()->CheckIndices(numNodes, nullptr, &bad, &reason))
        return errors.SetError(location, 1200, "The face set of %s does not fit its %d nodes: %s",
                               ~source.geometrySource, numNodes, ~reason),
               nullptr;
    if (!Fits(source.fringe, ExpectedCount(source.fringeMapping, numNodes, *source.faces), "fringe", errors,
              location) ||
        !Fits(source.contour, numNodes, "contour", errors, location) ||
        !Fits(source.vectors, numNodes, "vector", errors, location))
        return nullptr;

    auto fail = [&] { return errors.SetError(location, 1002, PZString("")), nullptr; };
    std::unique_ptr<PZPart> part(new (std::nothrow) PZPart(style.partType));
    Made<PZDisplayNodes> displayNodes;
    Made<PZNodes> nodes;
    if (!part || !displayNodes.object || !nodes.object)
        return fail();
    part->SetPartIFS(source.faces);
    displayNodes.object->SetNodes(nodes.object);
    if (!nodes.object->CopyCoordinates(*source.nodes))
        return fail();
    const int numPolygons = source.faces->GetNumPolygons();
    const bool normals =
        style.planeNormal ? (numNodes == 0 || displayNodes.object->SetConstantNormals(*style.planeNormal, numPolygons))
                          : source.faces->ComputeNormals(displayNodes.object, false, nullptr, FLT_MAX);
    if (!normals && numNodes > 0 && numPolygons > 0)
        return fail();
    part->SetDisplayNodes(displayNodes.object);
    part->SetAttributeIndex(attributeIndex);
    part->SetFrame(frame);
    source.faces->SetFlag(false);
    part->PrepareForDrawing();
    if (style.matrix && !style.matrix->IsIdentity() && !part->SetTransformationMatrix(style.matrix->m))
        return fail();
    part->UpdateBoundingBoxes(true, true, true);

    if (source.fringe.wanted)
    {
        Made<PZPartScalarResult> result;
        Made<PZDataPartScalarResult> data;
        if (!result.object || !data.object)
            return fail();
        data.object->SetMapping(source.fringeMapping);
        if (source.fringe.values && !data.object->CopyValues(*source.fringe.values))
            return fail();
        result.object->SetDataResult(data.object);
        result.object->SetResultID(style.fringeID.first, style.fringeID.second);
        part->SetScalarResult(result.object);
        part->UpdateFringeColors(false);
    }
    if (source.contour.wanted)
    {
        Made<PZPartContourLines> lines;
        Made<PZDataPartScalarResult> data;
        if (!lines.object || !data.object)
            return fail();
        data.object->SetMapping(MAP_NODE);
        if (source.contour.values && !data.object->CopyValues(*source.contour.values))
            return fail();
        if (style.computeRanges)
            data.object->ComputeRanges();
        lines.object->SetDataResult(data.object);
        lines.object->SetResultID(style.contourID.first, style.contourID.second);
        part->SetContourLines(lines.object);
        part->UpdateContourLines();
    }
    if (source.vectors.wanted)
    {
        Made<PZPartVectorResult> result;
        Made<PZDataPartVectorResult> data;
        if (!result.object || !data.object)
            return fail();
        if (source.vectors.values && !data.object->CopyVectors(*source.vectors.values))
            return fail();
        if (style.computeRanges)
            data.object->ComputeRanges();
        result.object->SetDataResult(data.object);
        result.object->SetResultID(style.vectorID.first, style.vectorID.second);
        if (!part->AddVectorResult(result.object))
            return fail();
    }
    return part.release();
}

PZCutPlaneGrid* PZBuildPrecomputedGrid(const PZPrecomputedGridSource& source, PZErrorBase& errors,
                                       const PZString& location)
{
    const int64_t points = int64_t(source.numI) * int64_t(source.numJ);
    if (source.numI <= 0 || source.numJ <= 0 || points > PZGetCutPlaneGridPointLimit() || points > INT_MAX)
        return errors.SetError(location, 1007, "%s has %d x %d points (at most %lld allowed)", ~source.gridSource,
                               source.numI, source.numJ, static_cast<long long>(PZGetCutPlaneGridPointLimit())),
               nullptr;
    const PZFloatArray* scalars = source.scalars.wanted ? source.scalars.values : nullptr;
    const PZVectorArray* vectors = source.vectors.wanted ? source.vectors.values : nullptr;
    if (!GridFits(source.points, points, source.pointsSource, errors, location) ||
        !GridFits(source.flags, points, source.flagsSource, errors, location) ||
        !GridFits(scalars, points, source.scalars.source, errors, location) ||
        !GridFits(vectors, points, source.vectors.source, errors, location))
        return nullptr;

    std::unique_ptr<PZCutPlaneGrid> grid(new (std::nothrow) PZCutPlaneGrid);
    if (!grid || !grid->Create(source.numI, source.numJ, source.scalars.wanted, source.vectors.wanted))
        return errors.SetError(location, 1002, PZString("")), nullptr;
    const int n = int(points);
    if (source.points)
        for (int i = 0; i < n; ++i)
            grid->GetPoints()[i] = (*source.points)[i];
    if (source.flags)
        for (int i = 0; i < n; ++i)
            grid->GetValid()[i] = FlagOf((*source.flags)[i]);
    if (scalars)
        for (int i = 0; i < n; ++i)
            (*grid->GetScalars())[i] = (*scalars)[i];
    if (vectors)
        for (int i = 0; i < n; ++i)
            (*grid->GetVectors())[i] = (*vectors)[i];
    return grid.release();
}

bool PZSetPrecomputedTrace(PZDisplayParticleTrace& trace, const PZVectorArray& positions, const PZFloatArray* times,
                           const PZFloatArray* scalars, const PZVectorArray* vectors, PZErrorBase& errors,
                           const PZString& location)
{
    return trace.Set(positions, times, scalars, vectors) || errors.SetError(location, 1002, PZString(""));
}
