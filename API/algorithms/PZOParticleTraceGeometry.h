// The tessellated 3D form of a displayed particle trace: a cross-section (an ellipse of 12
// vertices for cylinders, a flat rectangle of 8 for ribbons) at every trace point in the plane
// that bisects the incoming and outgoing directions, consecutive sections joined by quads, the
// two ends of a drawn range closed by caps. The quads of any leading part of the trace form one
// contiguous index range, so an incremental display draws a prefix with one indexed call and
// rebuilds nothing.
//
// Choices made here: the cap at a range end that has no cross-section of its own closes the
// nearest existing ring with that ring's normal. A radius (or ribbon width or thickness) that
// is not finite and positive, as a feature size read from a file can make it, builds no
// geometry: Create answers false and the trace draws as lines.
// Cost: about 24 x 12 bytes of vertices and normals, 8 bytes of ring bookkeeping and 48 x 4 bytes
// of quad indices per point for cylinders (about half for ribbons), plus 8 bytes per vertex of
// texture coordinates when the trace is coloured by fringes; building and drawing are linear in
// the points.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOColor.h"
#include "API/core/PZOValueTypes.h"

#include <cfloat>
#include <cstdint>

class PZColorLegend;
class PZDrawContext;
struct PZParticleTraceAttributes;

class PZDisplayParticleTraceGeometry
{
public:
    PZDisplayParticleTraceGeometry() = default;
    ~PZDisplayParticleTraceGeometry();
    PZDisplayParticleTraceGeometry(const PZDisplayParticleTraceGeometry&) = delete;
    PZDisplayParticleTraceGeometry& operator=(const PZDisplayParticleTraceGeometry&) = delete;

    // Empties every array and deletes the texture coordinates.
    void Free();
    // Builds the tube of the points. orientations (per point, undefined entries allowed),
    // legend, colorIndices and startOrientation may be null. False after an allocation failure
    // (reported) or for a radius that is not finite and positive (geometry empty).
    bool Create(const PZParticleTraceAttributes& attributes, float radius, const PZVectorArray& points,
                const PZVectorArray* orientations, const PZColorLegend* legend, const PZUshortArray* colorIndices,
                const PZVector* startOrientation);
    // Draws the tube from trace point from to trace point to with its caps, lit; with texture
    // coordinates and useFringes the legend's fringe texture colours it, else the colour does.
    void DrawRange(PZDrawContext* context, int from, int to, const PZColorByte& color, bool useFringes,
                   const PZColorLegend* legend) const;
    // The two end caps of that range.
    void DrawCaps(int from, int to) const;

    int GetStyle() const { return m_style; }
    float GetRadius() const { return m_radius; }
    int GetNumQuads() const { return m_quadIndices.GetCount() / 4; }
    int64_t GetMemorySize() const;

    // --- reading (tests, the shader-free draw) ---
    int GetRingSize() const { return m_ringSize; }
    int GetQuadsPerSegment() const { return m_quadsPerSegment; }
    const PZVectorArray& GetVertices() const { return m_vertices; }
    const PZVectorArray& GetNormals() const { return m_normals; }
    const PZIntArray& GetQuadIndices() const { return m_quadIndices; }
    const PZIntArray& GetIndexEnds() const { return m_indexEnds; }
    const PZIntArray& GetRingStarts() const { return m_ringStarts; }
    const PZFloatArray* GetTextureCoordinates() const { return m_texCoords; }

private:
    struct Builder;
    // The ring that closes the end of a range at point index (its own, else the nearest one
    // that exists towards the other end), -1 when the range holds none.
    int CapRing(int index, int other) const;
    void Cap(int ring, int neighbour, bool reversed) const;

    int32_t m_ringSize = 0;
    int32_t m_quadsPerSegment = 0;
    PZVectorArray m_vertices;
    PZVectorArray m_normals;
    PZIntArray m_indexEnds;
    PZIntArray m_ringStarts;
    PZFloatArray* m_texCoords = nullptr;
    PZIntArray m_quadIndices;
    int32_t m_style = 1;
    float m_radius = FLT_MAX;
};
