// The element type table: the 22 element types of the library (codes 0..21) with their node
// counts, display names, PZF keywords and the local node numbers of their surfaces, corner
// surfaces, display polygons and edges. Every area that handles elements reads this table
// instead of switching on the type; it also fixes the local node numbering of the file formats.
//
// Code 20 ("Unknown") is what an unknown display name maps to; code 21 ("NULL") means no type:
// an unknown PZF keyword, or the common type of an element array of mixed types.
// Surfaces and corner surfaces of volume types are ordered so that (second - first) x
// (third - first) points out of the element.
// Cost: one constant table in read-only memory; every lookup is constant time except the
// name/keyword searches (22 string compares). Nothing allocates except the start-array fill.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOTypes.h"

class PZIntArray;
class PZPartIFS;
struct PZVector;

using PZElementType = int;

constexpr int PZ_NUM_ELEMENT_TYPES = 22;
constexpr PZElementType PZ_ELEMENT_TYPE_UNKNOWN = 20;
constexpr PZElementType PZ_ELEMENT_TYPE_NULL = 21;
constexpr PZubyte PZ_NO_SURFACE = 255;

// One display polygon: its surface (255: none), node count and local node numbers.
struct PZElementPolygonInfo
{
    PZubyte surface;
    PZubyte numNodes;
    PZubyte nodes[8];
};

// One surface (or corner surface): node count and local node numbers.
struct PZElementSurfaceInfo
{
    PZubyte numNodes;
    PZubyte nodes[8];
};

struct PZElementEdgeInfo
{
    PZubyte nodes[2];
};

struct PZElementTypeInfo
{
    PZint type;
    PZubyte numNodes;
    PZubyte numCornerNodes;
    PZubyte numPolygons;
    PZubyte numPolygonNodes;   // sizing value for surface-node arrays
    PZubyte numSurfaces;
    PZubyte numEdges;
    PZubyte isVolume;
    const char* name;
    const char* keyword;
    const PZElementPolygonInfo* polygons;        // null when none
    const PZElementSurfaceInfo* surfaces;        // null when none
    const PZElementSurfaceInfo* cornerSurfaces;  // null when none
    const PZElementEdgeInfo* edges;              // null when none
};

extern const PZElementTypeInfo PZElementTypeTable[PZ_NUM_ELEMENT_TYPES];

inline bool PZIsValidElementType(int type) { return type >= 0 && type < PZ_NUM_ELEMENT_TYPES; }
// The row of a type; the caller passes 0..21.
inline const PZElementTypeInfo& PZGetElementTypeInfo(PZElementType type) { return PZElementTypeTable[type]; }

PZString PZGetElementTypeName(PZElementType type);
PZString PZGetElementTypeKeyword(PZElementType type);
// First row whose name matches exactly (case-sensitive), else 20.
PZElementType PZFindElementTypeByName(const PZString& text);
// First row whose PZF keyword matches exactly, else 21.
PZElementType PZFindElementTypeByKeyword(const PZString& text);
int PZGetMaxNumElementNodes();
// Sum of the node counts of the type's surfaces (0 without surfaces).
int PZGetElementTypeNumSurfaceNodes(PZElementType type);
int PZGetElementSurfaceNumNodes(PZElementType type, int surface);
// Polygons and polygon nodes one surface (-1: all) is drawn with; corner mode: one polygon of
// the corner surface's nodes.
void PZGetElementSurfacePolygonCounts(PZElementType type, int surface, int& numPolygons,
                                      int& numPolygonNodes, bool corner);
// Start of each surface in the concatenated surface node lists; false without surfaces.
bool PZComputeElementTypeSurfaceStarts(PZElementType type, PZIntArray& starts);
// Calls add(localNodes, count, face) for each display polygon of one element of the type, in
// the order the element's face set polygons are made: every polygon of the surface (-1: all);
// in corner mode the corner surface's one polygon, or for surface -1 the first polygon (the end
// nodes of a three-node beam). False for an invalid type, a corner surface the type lacks, or
// as soon as add answers false.
template <class Add>
bool PZForEachElementPolygon(PZElementType type, int surface, bool corner, Add&& add)
{
    static const PZubyte kBeam3Segment[2] = {0, 2};
    if (!PZIsValidElementType(type))
        return false;
    if (type == PZ_ELEMENT_TYPE_UNKNOWN)
        return true;
    const PZElementTypeInfo& info = PZElementTypeTable[type];
    if (corner && surface >= 0)
    {
        if (surface >= info.numSurfaces)
            return false;
        const PZElementSurfaceInfo& face = info.cornerSurfaces[surface];
        return add(face.nodes, int(face.numNodes), surface);
    }
    if (corner)
    {
        if (type == 1)
            return add(kBeam3Segment, 2, int(PZ_NO_SURFACE));
        if (info.numPolygons == 0)
            return true;
        return add(info.polygons[0].nodes, int(info.polygons[0].numNodes), int(info.polygons[0].surface));
    }
    for (int p = 0; p < info.numPolygons; ++p)
    {
        const PZElementPolygonInfo& polygon = info.polygons[p];
        if ((surface == -1 || polygon.surface == surface) &&
            !add(polygon.nodes, int(polygon.numNodes), int(polygon.surface)))
            return false;
    }
    return true;
}

// Adds the display polygons of one element (local nodes mapped through elementNodes) to a part
// face set sized beforehand; false as soon as one addition fails.
bool PZAddElementPolygons(PZElementType type, const int* elementNodes, PZPartIFS* partIFS,
                          int elementIndex, int surface, bool corner);
// Natural coordinates (r, s, t) of a local node; (0,0,0) beyond the type's list.
void PZGetNodeNaturalCoordinates(PZElementType type, int localNode, PZVector& out);
