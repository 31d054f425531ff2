#include "API/data/PZOElementTypes.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZOVector.h"
#include "API/data/PZOIFSGeometry.h"

#include <cstring>

namespace
{
constexpr PZubyte N = PZ_NO_SURFACE;

// ---- display polygons ----
const PZElementPolygonInfo kBeamPolygons[] = {{N, 2, {0, 1}}};
const PZElementPolygonInfo kBeam3Polygons[] = {{N, 2, {0, 1}}, {N, 2, {1, 2}}};
const PZElementPolygonInfo kPointPolygons[] = {{N, 1, {0}}};
const PZElementPolygonInfo kTrianglePolygons[] = {{0, 3, {0, 1, 2}}};
const PZElementPolygonInfo kTriangle6Polygons[] = {
    {0, 3, {0, 3, 5}}, {0, 3, {3, 1, 4}}, {0, 3, {4, 2, 5}}, {0, 3, {3, 4, 5}}};
const PZElementPolygonInfo kQuadPolygons[] = {{0, 4, {0, 1, 2, 3}}};
const PZElementPolygonInfo kQuad8Polygons[] = {
    {0, 3, {0, 4, 7}}, {0, 3, {4, 1, 5}}, {0, 3, {5, 2, 6}},
    {0, 3, {6, 3, 7}}, {0, 3, {4, 5, 7}}, {0, 3, {5, 6, 7}}};
const PZElementPolygonInfo kQuad9Polygons[] = {
    {0, 3, {0, 4, 7}}, {0, 3, {4, 1, 5}}, {0, 3, {5, 2, 6}}, {0, 3, {6, 3, 7}},
    {0, 3, {4, 8, 7}}, {0, 3, {4, 5, 8}}, {0, 3, {5, 6, 8}}, {0, 3, {6, 7, 8}}};
const PZElementPolygonInfo kTetPolygons[] = {
    {0, 3, {0, 2, 1}}, {1, 3, {0, 1, 3}}, {2, 3, {1, 2, 3}}, {3, 3, {0, 3, 2}}};
const PZElementPolygonInfo kTet10Polygons[] = {
    {0, 3, {0, 6, 4}}, {0, 3, {6, 5, 4}}, {0, 3, {6, 2, 5}}, {0, 3, {4, 5, 1}},
    {1, 3, {0, 4, 7}}, {1, 3, {4, 8, 7}}, {1, 3, {4, 1, 8}}, {1, 3, {7, 8, 3}},
    {2, 3, {1, 5, 8}}, {2, 3, {5, 9, 8}}, {2, 3, {5, 2, 9}}, {2, 3, {8, 9, 3}},
    {3, 3, {2, 6, 9}}, {3, 3, {6, 7, 9}}, {3, 3, {6, 0, 7}}, {3, 3, {9, 7, 3}}};
const PZElementPolygonInfo kHexPolygons[] = {
    {0, 4, {0, 3, 2, 1}}, {1, 4, {4, 5, 6, 7}}, {2, 4, {0, 1, 5, 4}},
    {3, 4, {1, 2, 6, 5}}, {4, 4, {2, 3, 7, 6}}, {5, 4, {0, 4, 7, 3}}};
const PZElementPolygonInfo kHex20Polygons[] = {
    {0, 3, {3, 10, 11}}, {0, 3, {10, 9, 11}}, {0, 3, {10, 2, 9}},
    {0, 3, {11, 8, 0}}, {0, 3, {11, 9, 8}}, {0, 3, {8, 9, 1}},
    {1, 3, {4, 12, 15}}, {1, 3, {12, 13, 15}}, {1, 3, {12, 5, 13}},
    {1, 3, {15, 14, 7}}, {1, 3, {15, 13, 14}}, {1, 3, {14, 13, 6}},
    {2, 3, {0, 8, 16}}, {2, 3, {8, 17, 16}}, {2, 3, {8, 1, 17}},
    {2, 3, {16, 12, 4}}, {2, 3, {16, 17, 12}}, {2, 3, {12, 17, 5}},
    {3, 3, {1, 9, 17}}, {3, 3, {9, 18, 17}}, {3, 3, {9, 2, 18}},
    {3, 3, {17, 13, 5}}, {3, 3, {17, 18, 13}}, {3, 3, {13, 18, 6}},
    {4, 3, {2, 10, 18}}, {4, 3, {10, 19, 18}}, {4, 3, {10, 3, 19}},
    {4, 3, {18, 14, 6}}, {4, 3, {18, 19, 14}}, {4, 3, {14, 19, 7}},
    {5, 3, {3, 11, 19}}, {5, 3, {11, 16, 19}}, {5, 3, {11, 0, 16}},
    {5, 3, {19, 15, 7}}, {5, 3, {19, 16, 15}}, {5, 3, {15, 16, 4}}};
const PZElementPolygonInfo kPentaPolygons[] = {
    {0, 3, {0, 2, 1}}, {1, 3, {3, 4, 5}}, {2, 4, {0, 1, 4, 3}},
    {3, 4, {1, 2, 5, 4}}, {4, 4, {0, 3, 5, 2}}};
const PZElementPolygonInfo kPenta15Polygons[] = {
    {0, 3, {0, 8, 6}}, {0, 3, {8, 7, 6}}, {0, 3, {8, 2, 7}}, {0, 3, {6, 7, 1}},
    {1, 3, {5, 11, 10}}, {1, 3, {11, 9, 10}}, {1, 3, {11, 3, 9}}, {1, 3, {10, 9, 4}},
    {2, 3, {0, 6, 12}}, {2, 3, {6, 1, 13}}, {2, 3, {12, 6, 9}},
    {2, 3, {6, 13, 9}}, {2, 3, {12, 9, 3}}, {2, 3, {9, 13, 4}},
    {3, 3, {1, 7, 13}}, {3, 3, {7, 2, 14}}, {3, 3, {13, 7, 10}},
    {3, 3, {7, 14, 10}}, {3, 3, {13, 10, 4}}, {3, 3, {10, 14, 5}},
    {4, 3, {2, 8, 14}}, {4, 3, {8, 0, 12}}, {4, 3, {14, 8, 11}},
    {4, 3, {8, 12, 11}}, {4, 3, {14, 11, 5}}, {4, 3, {11, 12, 3}}};
const PZElementPolygonInfo kPyramidPolygons[] = {
    {0, 4, {0, 3, 2, 1}}, {1, 3, {0, 1, 4}}, {2, 3, {1, 2, 4}},
    {3, 3, {2, 3, 4}}, {4, 3, {0, 4, 3}}};
const PZElementPolygonInfo kPyramid13Polygons[] = {
    {0, 3, {1, 5, 6}}, {0, 3, {5, 8, 6}}, {0, 3, {5, 0, 8}},
    {0, 3, {6, 7, 2}}, {0, 3, {6, 8, 7}}, {0, 3, {7, 8, 3}},
    {1, 3, {0, 5, 9}}, {1, 3, {5, 10, 9}}, {1, 3, {5, 1, 10}}, {1, 3, {9, 10, 4}},
    {2, 3, {1, 6, 10}}, {2, 3, {6, 11, 10}}, {2, 3, {6, 2, 11}}, {2, 3, {10, 11, 4}},
    {3, 3, {2, 7, 11}}, {3, 3, {7, 12, 11}}, {3, 3, {7, 3, 12}}, {3, 3, {11, 12, 4}},
    {4, 3, {3, 8, 12}}, {4, 3, {8, 9, 12}}, {4, 3, {8, 0, 9}}, {4, 3, {12, 9, 4}}};

// ---- surfaces ----
const PZElementSurfaceInfo kTriangleSurfaces[] = {{3, {0, 1, 2}}};
const PZElementSurfaceInfo kTriangle6Surfaces[] = {{6, {0, 3, 1, 4, 2, 5}}};
const PZElementSurfaceInfo kQuadSurfaces[] = {{4, {0, 1, 2, 3}}};
const PZElementSurfaceInfo kQuad8Surfaces[] = {{8, {0, 4, 1, 5, 2, 6, 3, 7}}};
const PZElementSurfaceInfo kTetSurfaces[] = {
    {3, {0, 2, 1}}, {3, {0, 1, 3}}, {3, {1, 2, 3}}, {3, {0, 3, 2}}};
const PZElementSurfaceInfo kTet10Surfaces[] = {
    {6, {0, 6, 2, 5, 1, 4}}, {6, {0, 4, 1, 8, 3, 7}},
    {6, {1, 5, 2, 9, 3, 8}}, {6, {0, 7, 3, 9, 2, 6}}};
const PZElementSurfaceInfo kHexSurfaces[] = {
    {4, {0, 3, 2, 1}}, {4, {4, 5, 6, 7}}, {4, {0, 1, 5, 4}},
    {4, {1, 2, 6, 5}}, {4, {2, 3, 7, 6}}, {4, {0, 4, 7, 3}}};
const PZElementSurfaceInfo kHex20Surfaces[] = {
    {8, {0, 11, 3, 10, 2, 9, 1, 8}}, {8, {4, 12, 5, 13, 6, 14, 7, 15}},
    {8, {0, 8, 1, 17, 5, 12, 4, 16}}, {8, {1, 9, 2, 18, 6, 13, 5, 17}},
    {8, {2, 10, 3, 19, 7, 14, 6, 18}}, {8, {0, 16, 4, 15, 7, 19, 3, 11}}};
const PZElementSurfaceInfo kPentaSurfaces[] = {
    {3, {0, 2, 1}}, {3, {3, 4, 5}}, {4, {0, 1, 4, 3}}, {4, {1, 2, 5, 4}}, {4, {0, 3, 5, 2}}};
const PZElementSurfaceInfo kPenta15Surfaces[] = {
    {6, {0, 8, 2, 7, 1, 6}}, {6, {3, 9, 4, 10, 5, 11}}, {8, {0, 6, 1, 13, 4, 9, 3, 12}},
    {8, {1, 7, 2, 14, 5, 10, 4, 13}}, {8, {0, 12, 3, 11, 5, 14, 2, 8}}};
const PZElementSurfaceInfo kPyramidSurfaces[] = {
    {4, {0, 3, 2, 1}}, {3, {0, 1, 4}}, {3, {1, 2, 4}}, {3, {2, 3, 4}}, {3, {0, 4, 3}}};
const PZElementSurfaceInfo kPyramid13Surfaces[] = {
    {8, {0, 8, 3, 7, 2, 6, 1, 5}}, {6, {0, 5, 1, 10, 4, 9}}, {6, {1, 6, 2, 11, 4, 10}},
    {6, {2, 7, 3, 12, 4, 11}}, {6, {0, 9, 4, 12, 3, 8}}};

// ---- edges ----
const PZElementEdgeInfo kBeamEdges[] = {{{0, 1}}};
const PZElementEdgeInfo kBeam3Edges[] = {{{0, 2}}};
const PZElementEdgeInfo kTriangleEdges[] = {{{0, 1}}, {{1, 2}}, {{2, 0}}};
const PZElementEdgeInfo kQuadEdges[] = {{{0, 1}}, {{1, 2}}, {{2, 3}}, {{3, 0}}};
const PZElementEdgeInfo kTetEdges[] = {{{0, 3}}, {{0, 1}}, {{1, 3}}, {{1, 2}}, {{0, 2}}, {{2, 3}}};
const PZElementEdgeInfo kHexEdges[] = {{{1, 5}}, {{0, 1}}, {{0, 4}}, {{0, 3}}, {{1, 2}}, {{2, 6}},
                                       {{5, 6}}, {{4, 5}}, {{4, 7}}, {{3, 7}}, {{6, 7}}, {{2, 3}}};
const PZElementEdgeInfo kPentaEdges[] = {{{1, 4}}, {{0, 1}}, {{0, 3}}, {{0, 2}}, {{1, 2}},
                                         {{2, 5}}, {{4, 5}}, {{3, 4}}, {{3, 5}}};
const PZElementEdgeInfo kPyramidEdges[] = {{{0, 1}}, {{1, 2}}, {{2, 3}}, {{0, 3}},
                                           {{0, 4}}, {{1, 4}}, {{2, 4}}, {{3, 4}}};

// ---- natural coordinates of the local nodes, one list per group ----
struct NaturalList
{
    const float (*coordinates)[3];
    int count;
};
const float kBeamNatural[][3] = {{-1, 0, 0}, {1, 0, 0}};
const float kBeam3Natural[][3] = {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
const float kTriangleNatural[][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0},
                                     {0, -1, 0},  {1, 0, 0},  {-1, 0, 0}};
const float kQuadNatural[][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 0},
                                 {1, 0, 0},   {0, 1, 0},  {-1, 0, 0}, {0, 0, 0}};
const float kTetNatural[][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1},  {0, -1, -1},
                                {1, 0, -1},   {-1, 0, -1}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}};
const float kHexNatural[][3] = {
    {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},
    {-1, 1, 1},   {0, -1, -1}, {1, 0, -1}, {0, 1, -1},  {-1, 0, -1}, {0, -1, 1}, {1, 0, 1},
    {0, 1, 1},    {-1, 0, 1},  {-1, -1, 0}, {1, -1, 0}, {1, 1, 0},   {-1, 1, 0}};
const float kPentaNatural[][3] = {
    {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},  {0, -1, -1}, {1, 0, -1},
    {-1, 0, -1},  {0, -1, 1},  {1, 0, 1},  {-1, 0, 1},  {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}};

#define PZ_LIST(a) {a, int(sizeof(a) / sizeof(a[0]))}
const NaturalList kNaturalByType[PZ_NUM_ELEMENT_TYPES] = {
    PZ_LIST(kBeamNatural),     PZ_LIST(kBeam3Natural),    PZ_LIST(kTriangleNatural),
    PZ_LIST(kTriangleNatural), PZ_LIST(kQuadNatural),     PZ_LIST(kQuadNatural),
    PZ_LIST(kQuadNatural),     PZ_LIST(kTetNatural),      PZ_LIST(kTetNatural),
    PZ_LIST(kHexNatural),      PZ_LIST(kHexNatural),      PZ_LIST(kPentaNatural),
    PZ_LIST(kPentaNatural),    PZ_LIST(kHexNatural),      PZ_LIST(kHexNatural),
    PZ_LIST(kQuadNatural),     PZ_LIST(kQuadNatural),     {nullptr, 0},
    {nullptr, 0},              {nullptr, 0},              {nullptr, 0},
    {nullptr, 0}};
#undef PZ_LIST
} // namespace

const PZElementTypeInfo PZElementTypeTable[PZ_NUM_ELEMENT_TYPES] = {
    {0, 2, 2, 1, 2, 0, 1, 0, "Beam", "%BEAMS", kBeamPolygons, nullptr, nullptr, kBeamEdges},
    {1, 3, 2, 2, 4, 0, 1, 0, "Beam_3", "%BEAMS_3", kBeam3Polygons, nullptr, nullptr, kBeam3Edges},
    {2, 3, 3, 1, 3, 1, 3, 0, "Triangle", "%TRIANGLES", kTrianglePolygons, kTriangleSurfaces,
     kTriangleSurfaces, kTriangleEdges},
    {3, 6, 3, 4, 12, 1, 3, 0, "Triangle_6", "%TRIANGLES_6", kTriangle6Polygons, kTriangle6Surfaces,
     kTriangleSurfaces, kTriangleEdges},
    {4, 4, 4, 1, 4, 1, 4, 0, "Quad", "%QUADS", kQuadPolygons, kQuadSurfaces, kQuadSurfaces, kQuadEdges},
    {5, 8, 4, 6, 18, 1, 4, 0, "Quad_8", "%QUADS_8", kQuad8Polygons, kQuad8Surfaces, kQuadSurfaces,
     kQuadEdges},
    {6, 9, 4, 8, 24, 1, 4, 0, "Quad_9", "%QUADS_9", kQuad9Polygons, kQuad8Surfaces, kQuadSurfaces,
     kQuadEdges},
    {7, 4, 4, 4, 12, 4, 6, 1, "Tetrahedron", "%TETRAHEDRONS", kTetPolygons, kTetSurfaces,
     kTetSurfaces, kTetEdges},
    {8, 10, 4, 16, 24, 4, 6, 1, "Tetrahedron_10", "%TETRAHEDRONS_10", kTet10Polygons,
     kTet10Surfaces, kTetSurfaces, kTetEdges},
    {9, 8, 8, 6, 24, 6, 12, 1, "Hexahedron", "%HEXAHEDRONS", kHexPolygons, kHexSurfaces,
     kHexSurfaces, kHexEdges},
    {10, 20, 8, 36, 48, 6, 12, 1, "Hexahedron_20", "%HEXAHEDRONS_20", kHex20Polygons,
     kHex20Surfaces, kHexSurfaces, kHexEdges},
    {11, 6, 6, 5, 18, 5, 9, 1, "Pentahedron", "%PENTAHEDRONS", kPentaPolygons, kPentaSurfaces,
     kPentaSurfaces, kPentaEdges},
    {12, 15, 6, 26, 36, 5, 9, 1, "Pentahedron_15", "%PENTAHEDRONS_15", kPenta15Polygons,
     kPenta15Surfaces, kPentaSurfaces, kPentaEdges},
    {13, 8, 8, 6, 24, 6, 12, 1, "Brick", "%BRICK", kHexPolygons, kHexSurfaces, kHexSurfaces, kHexEdges},
    {14, 8, 8, 6, 24, 6, 12, 1, "Thick shell", "%THICKSHELL", kHexPolygons, kHexSurfaces,
     kHexSurfaces, kHexEdges},
    {15, 4, 4, 1, 4, 1, 4, 0, "Shell", "%SHELL", kQuadPolygons, kQuadSurfaces, kQuadSurfaces, kQuadEdges},
    {16, 4, 4, 1, 4, 1, 4, 0, "Rigid Shell", "%RIGIDSHELL", kQuadPolygons, kQuadSurfaces,
     kQuadSurfaces, kQuadEdges},
    {17, 1, 1, 1, 1, 0, 0, 0, "Point", "%POINTS", kPointPolygons, nullptr, nullptr, nullptr},
    {18, 5, 5, 5, 16, 5, 8, 1, "Pyramid", "%PYRAMIDS", kPyramidPolygons, kPyramidSurfaces,
     kPyramidSurfaces, kPyramidEdges},
    {19, 13, 5, 22, 32, 5, 8, 1, "Pyramid_13", "%PYRAMIDS_13", kPyramid13Polygons,
     kPyramid13Surfaces, kPyramidSurfaces, kPyramidEdges},
    {20, 0, 0, 0, 0, 0, 0, 0, "Unknown", "%UNKNOWN", nullptr, nullptr, nullptr, nullptr},
    {21, 0, 0, 0, 0, 0, 0, 0, "NULL", "NULL", nullptr, nullptr, nullptr, nullptr},
};

PZString PZGetElementTypeName(PZElementType type)
{
    return PZIsValidElementType(type) ? PZString(PZElementTypeTable[type].name) : PZString();
}

PZString PZGetElementTypeKeyword(PZElementType type)
{
    return PZIsValidElementType(type) ? PZString(PZElementTypeTable[type].keyword) : PZString();
}

namespace
{
// First row whose text field equals the text; an empty text matches nothing.
PZElementType FindRow(const PZString& text, const char* PZElementTypeInfo::*field, PZElementType none)
{
    const char* value = ~text;
    if (!value || !*value)
        return none;
    for (const PZElementTypeInfo& row : PZElementTypeTable)
        if (std::strcmp(row.*field, value) == 0)
            return row.type;
    return none;
}
} // namespace

PZElementType PZFindElementTypeByName(const PZString& text)
{
    return FindRow(text, &PZElementTypeInfo::name, PZ_ELEMENT_TYPE_UNKNOWN);
}

PZElementType PZFindElementTypeByKeyword(const PZString& text)
{
    return FindRow(text, &PZElementTypeInfo::keyword, PZ_ELEMENT_TYPE_NULL);
}

int PZGetMaxNumElementNodes()
{
    int largest = 0;
    for (const PZElementTypeInfo& row : PZElementTypeTable)
        if (row.numNodes > largest)
            largest = row.numNodes;
    return largest;
}

int PZGetElementTypeNumSurfaceNodes(PZElementType type)
{
    if (!PZIsValidElementType(type))
        return 0;
    const PZElementTypeInfo& info = PZElementTypeTable[type];
    int sum = 0;
    for (int s = 0; s < info.numSurfaces; ++s)
        sum += info.surfaces[s].numNodes;
    return sum;
}

int PZGetElementSurfaceNumNodes(PZElementType type, int surface)
{
    if (!PZIsValidElementType(type) || surface < 0 || surface >= PZElementTypeTable[type].numSurfaces)
        return 0;
    return PZElementTypeTable[type].surfaces[surface].numNodes;
}

void PZGetElementSurfacePolygonCounts(PZElementType type, int surface, int& numPolygons,
                                      int& numPolygonNodes, bool corner)
{
    numPolygons = numPolygonNodes = 0;
    if (!PZIsValidElementType(type))
        return;
    const PZElementTypeInfo& info = PZElementTypeTable[type];
    if (corner)
    {
        if (surface >= 0 && surface < info.numSurfaces)
        {
            numPolygons = 1;
            numPolygonNodes = info.cornerSurfaces[surface].numNodes;
        }
        return;
    }
    for (int p = 0; p < info.numPolygons; ++p)
    {
        if (surface == -1 || info.polygons[p].surface == surface)
        {
            ++numPolygons;
            numPolygonNodes += info.polygons[p].numNodes;
        }
    }
}

bool PZComputeElementTypeSurfaceStarts(PZElementType type, PZIntArray& starts)
{
    if (!PZIsValidElementType(type) || PZElementTypeTable[type].numSurfaces == 0)
        return false;
    const PZElementTypeInfo& info = PZElementTypeTable[type];
    if (!starts.Alloc(info.numSurfaces, -1, true))
    {
        PZSetAllocationFailed(true);
        return false;
    }
    int start = 0;
    for (int s = 0; s < info.numSurfaces; ++s)
    {
        starts[s] = start;
        start += info.surfaces[s].numNodes;
    }
    return true;
}

bool PZAddElementPolygons(PZElementType type, const int* elementNodes, PZPartIFS* partIFS,
                          int elementIndex, int surface, bool corner)
{
    if (!partIFS)
        return false;
    return PZForEachElementPolygon(type, surface, corner, [&](const PZubyte* local, int count, int face) {
        return partIFS->AddElementFacePolygon(elementNodes, local, count, elementIndex, face);
    });
}

void PZGetNodeNaturalCoordinates(PZElementType type, int localNode, PZVector& out)
{
    out.Set(0.0f, 0.0f, 0.0f);
    if (!PZIsValidElementType(type))
        return;
    const NaturalList& list = kNaturalByType[type];
    if (localNode < 0 || localNode >= list.count)
        return;
    out.Set(list.coordinates[localNode][0], list.coordinates[localNode][1],
            list.coordinates[localNode][2]);
}
