// Immediate-mode drawing of indexed face sets: plain and fringe polygons, textured polygons and
// classified edges. The display layer's, because it draws through the draw context with the view
// settings and colour legends; the face sets themselves are the data model's
// (data/PZOIFSGeometry.h).
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOVector.h"

class PZColorLegend;
class PZDisplayNodes;
class PZDrawContext;
class PZIFS;
class PZPartIFS;
class PZVectorArray;
class PZViewSettings;

// One immediate-mode walk over a face set: where coordinates and packed normals come from, how
// normals reach OpenGL (signed bytes, or b x (1/127) as floats), which polygons are left out
// (flag byte sharing a bit with the mask), and, with a legend, how 16-bit colour indices become
// colours or fringe-texture coordinates. The face-set drawing and the part painters share it so
// that every polygon is sent the same way. Cost: no memory; one call per vertex and normal.
struct PZIFSDrawWalk
{
    PZDrawContext* context = nullptr;
    const PZVectorArray* coordinates = nullptr;
    const PZbyte* nodeNormals = nullptr;
    int numNodeNormals = 0;
    const PZbyte* polygonNormals = nullptr;
    int numPolygonNormals = 0;
    bool byteNormals = true;
    bool smooth = false;
    bool sendNormals = true;
    bool generateTexCoords = false;
    const PZubyte* flags = nullptr;
    PZubyte mask = 0x0D;
    // Fringes: mode 1 one index per polygon, 2 per node, 3 per connectivity entry; no legend or
    // no indices draws plain.
    const PZColorLegend* legend = nullptr;
    const PZushort* indices = nullptr;
    int fringeMode = 0;
    PZubyte alpha = 255;
    bool textured = false;

    // Coordinates and normals of the display nodes, the normal handover of the view settings
    // (bytes when there are none). False without coordinates.
    bool SetNodes(PZDrawContext* drawContext, const PZViewSettings* settings, const PZDisplayNodes* nodes);
    void SetFringes(const PZColorLegend* fringeLegend, const PZushort* colorIndices, int mode, PZubyte alphaByte);
    bool IsShown(int polygon) const { return !flags || (flags[polygon] & mask) == 0; }
    // Colour, normals, texture coordinates and vertices of one polygon, inside an open glBegin.
    void SendPolygon(const PZIFS& ifs, int polygon) const;
    void SendColorIndex(int index) const;
    void SendPolygonNormal(int polygon) const;
    void SendNodeNormal(int node, int polygon) const;
    // Asks the processor for what SendPolygon will read of the polygon's nodes (coordinates,
    // normals, colour indices), a few polygons before it is sent: a big model's surface nodes
    // lie far apart in its arrays. Changes nothing that is drawn.
    void Prefetch(const PZIFS& ifs, int polygon) const;
    // The walk of the part painters: polygons first..first+count-1 (or list[0..count-1]) in
    // order, shown ones only; triangles and quadrilaterals share an open batch until the kind
    // changes, a larger polygon closes it and gets its own GL_POLYGON. One- and two-node
    // polygons are only collected (when the arrays are given) for the caller's point and line
    // passes.
    void DrawBatched(const PZIFS& ifs, const int* list, int first, int count, PZIntArray* singles,
                     PZIntArray* pairs) const;
    // The vertices of the given one- or two-node polygons as one GL_POINTS or GL_LINES batch.
    void DrawCollected(const PZIFS& ifs, const PZIntArray& polygons, unsigned int mode) const;
};

// Plain polygons (mask 13) and fringe polygons (mask 15) through the draw context's cached
// switches; lighting and texturing come back as they were found.
void PZDrawIFSPolygons(const PZIFS& ifs, PZDrawContext* context, const PZViewSettings* settings,
                       const PZDisplayNodes* nodes, bool skipLines, bool smooth, bool generateTexCoords,
                       const PZubyte* flags);
void PZDrawIFSFringePolygons(const PZIFS& ifs, PZDrawContext* context, const PZViewSettings* settings,
                             const PZColorLegend* legend, const PZDisplayNodes* nodes, const PZushort* indices,
                             int fringeMode, PZubyte alpha, bool skipLines, bool smooth, const PZubyte* flags);
// The range worker: polygons first..last, all with nodeCount (1 to 4) nodes.
void PZDrawIFSPolygonRange(const PZIFS& ifs, const PZIFSDrawWalk& walk, int first, int last, int nodeCount);
// Lit polygons with (s, t) pairs of signed shorts per polygon or per node (none: no
// coordinates) and byte normals; no flags.
void PZDrawIFSTexturedPolygons(const PZIFS& ifs, PZDrawContext* context, const PZDisplayNodes* nodes,
                               const short* texCoords, bool perNode);
// The edges whose edge type has bit 2 (feature lines) or 1, lifted toward the eye; two-node
// polygons always. Leaves lighting off and the depth function GL_LEQUAL.
void PZDrawPartIFSEdges(const PZPartIFS& partIFS, PZDrawContext* context, const PZDisplayNodes* nodes,
                        bool featureLines);
