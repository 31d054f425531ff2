// The vector drawer: draws the vectors of one vector result one at a time, as a line with flat
// arrow heads (line mode) or as a lit glyph (glyph mode): a cylinder shaft with cone heads built
// once as a unit-length shape along +Z, then per vector turned onto its direction, scaled by its
// drawn length and moved to its position with one matrix. Before drawing, each vector is
// offset, filtered, clamped and scaled, and null vectors are sorted out (ComputeDrawVector).
// The glyph is drawn in immediate mode (method 1), from vertex arrays (2) or from buffer objects
// (3, chosen when the render context has them; a failed upload falls back to 2). It lives in a
// draw context's list of context objects (type code 101) and keeps the glyph's arrays and, in
// buffer mode, three buffer objects of that context. Every OpenGL call goes through the drawing
// seam, except the buffer uploads, which the buffer objects make.
// Cost: the glyph (20 segments, about 200 to 400 triangles) is tessellated once per parameter
// change; drawing allocates nothing per vector: a line is four seam calls, a glyph one matrix
// product and one draw call (method 1: one call per index).
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOVector.h"
#include "API/render/PZOContextObjects.h"

class PZDisplayNodes;
class PZDrawContext;
class PZIFS;
class PZVectorSettings;

// The glyph's shape, relative to a glyph of length 1; compared as a whole (floats exactly).
struct PZGlyphParams
{
    float shaftRadius = 0.05f;
    int arrowType = 1;
    float headRadius = 0.1f;
    float headLength = 0.2f;

    bool operator==(const PZGlyphParams& o) const
    {
        return shaftRadius == o.shaftRadius && arrowType == o.arrowType && headRadius == o.headRadius &&
               headLength == o.headLength;
    }
    bool operator!=(const PZGlyphParams& o) const { return !(*this == o); }
};

// Arrow types with a glyph: 0 plain, 1 normal, 2 reverse, 3 double head, 101-103 the centred
// forms of 1-3, 104 a centred cylinder, 105 a centred cylinder between two discs.
bool PZIsGlyphArrowType(int type);

// The glyph of the parameters (20 segments, outward, caps as the type asks) into a fresh node
// set of the display nodes and the face set, with node normals averaged over every polygon at a
// node. False for a type without a glyph or when memory fails.
bool PZCreateVectorGlyph(const PZGlyphParams& params, PZDisplayNodes* displayNodes, PZIFS* faces);

class PZVectorDrawer : public PZContextObject
{
public:
    static constexpr int kTypeCode = 101;
    static constexpr int kMaxGlyphNodes = 65535;   // indices are 16-bit

    PZVectorDrawer(int id, const PZString& name);
    ~PZVectorDrawer() override;

    void ReleaseResources(PZRenderContext* context) override;
    int GetType() const override { return kTypeCode; }

    // --- configuration; the first four do nothing while drawing ---
    void SetUseGlyphs(bool on);
    void SetLineParams(int lineWidth, int arrowType, float arrowSize);
    // A type without a glyph becomes 0; a negative radius or length becomes 0.
    void SetGlyphParams(float shaftRadius, int arrowType, float headRadius, float headLength);
    void UpdateGlyphFromLineParams();
    void SetFilter(bool on) { m_filter = on; }
    // Refused (false) unless 0 <= min <= max. Lengths are in result units: after the offset,
    // before the scale.
    bool SetVisibleRange(float min, float max);
    void SetClamp(bool on) { m_clamp = on; }
    bool SetClampRange(float min, float max);
    bool SetScale(float scale);   // refused when negative
    void SetOffset(const PZVector& offset);
    void SetNullThreshold(float threshold);   // drawn lengths up to it are null vectors
    void SetNullPoints(bool on, int pointSize);

    bool GetUseGlyphs() const { return m_useGlyphs; }
    const PZGlyphParams& GetGlyphParams() const { return m_glyph; }
    int GetLineWidth() const { return m_lineWidth; }
    int GetLineArrowType() const { return m_lineArrowType; }
    float GetArrowSize() const { return m_arrowSize; }
    float GetScale() const { return m_scale; }
    bool IsDrawing() const { return m_drawing; }
    int GetDrawMethod() const { return m_method; }
    const PZVectorArray& GetGlyphVertices() const { return m_vertices; }
    const PZVectorArray& GetGlyphNormals() const { return m_normals; }
    const PZUshortArray& GetGlyphIndices() const { return m_indices; }

    // --- drawing ---
    // method: 1 immediate mode, 2 vertex arrays, 3 buffer objects, 0 (or anything else) the best
    // the render context offers. False when already drawing or the glyph cannot be built.
    bool BeginDraw(PZDrawContext* context, int method = 0);
    // The vector to draw for a result vector (in and out may be the same); false when it is not
    // drawn: undefined, filtered out, or a null vector while null points are off.
    bool ComputeDrawVector(const PZVector& in, PZVector& out) const;
    void DrawVector(PZDrawContext* context, const PZVector& position, const PZVector& drawn);
    void EndDraw(PZDrawContext* context);

    // A face set's triangles and quadrilaterals (split into two triangles) as 16-bit indexed
    // triangles with the display nodes' coordinates and unpacked node normals; other polygons are
    // dropped. False (arrays empty) without node normals, with 65535 nodes or more or with a
    // normal count other than the node count; an empty face set gives empty arrays and true.
    static bool BuildTriangleArrays(const PZDisplayNodes& displayNodes, const PZIFS& faces, PZVectorArray& vertices,
                                    PZVectorArray& normals, PZUshortArray& indices);

private:
    bool BuildGlyph();
    void ClearGlyphArrays();
    bool UploadBuffers(PZRenderContext* context);
    void DrawLine(const PZVector& p, const PZVector& w) const;
    void DrawGlyph(PZDrawContext* context, const PZVector& p, const PZVector& w);

    bool m_useGlyphs = true;
    PZGlyphParams m_glyph;
    int m_lineWidth = 1;
    int m_lineArrowType = 1;
    float m_arrowSize = 1.0f;
    PZVectorArray m_vertices;
    PZVectorArray m_normals;
    PZUshortArray m_indices;
    // The parameters of the arrays held; the default never matches, so the first glyph draw builds.
    PZGlyphParams m_built = PZGlyphParams{-1.0f, 999, -1.0f, -1.0f};
    bool m_filter = false;
    float m_visibleMin2 = 0.0f, m_visibleMax2 = 0.0f;
    bool m_clamp = false;
    float m_clampMin = 0.0f, m_clampMax = 0.0f;
    float m_clampMin2 = 0.0f, m_clampMax2 = 0.0f;
    float m_scale = 1.0f;
    PZVector m_offset = PZVector(0, 0, 0);
    bool m_hasOffset = false;
    float m_nullThreshold2 = 1e-30f;
    bool m_nullPoints = false;
    int m_pointSize = 1;
    int m_method = 0;
    bool m_drawing = false;
    PZRenderContext* m_renderContext = nullptr;
    bool m_savedTwoSided = false, m_savedNormalize = false;
    PZVertexBufferObject m_vertexBuffer{1};
    PZVertexBufferObject m_normalBuffer{1};
    PZVertexBufferObject m_indexBuffer{0};
};

// Sets mode and line parameters from the settings (arrow type 0 without heads) and the lighting
// that goes with them: glyphs lit in white plastic with colour material, lines unlit.
void PZConfigureVectorDrawer(const PZVectorSettings& settings, bool arrowHeads, PZDrawContext* context,
                             PZVectorDrawer* drawer);
