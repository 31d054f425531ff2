// Part results: what a display part holds besides its geometry. PZPartScalarResult turns a
// per-part scalar result into 16-bit legend colour indices (one per node, polygon or
// connectivity entry, by the result's mapping); PZPartVectorResult, PZPartElementResult and
// PZPartDisplacements hold vectors, element results and displaced nodes with their scales;
// PZPartContourLines holds the iso-value segments of a scalar result over the part's polygons,
// from node values and from element-node values.
//
// Every colour index comes from PZColorLegend::ComputeColorIndices; mappings that need a gather
// (element, element node, face, face node) build the value positions in a small stack buffer
// and hand them over chunk by chunk, so an update allocates only its 2-byte indices. Positions
// that do not exist (no element, an element index outside the element set, a face without
// numbering, a node not in its element) give index 0 (undefined).
// Contours: one pass over the fan triangles; each triangle visits only the levels between its
// smallest and largest value, so the cost does not grow with levels it does not cross. Work
// memory: one float per connectivity entry plus the segments (two points and one value each).
// Triangles with an undefined corner (above 2.99e38) draw no segment.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOTypes.h"
#include "API/core/PZOValueTypes.h"

class PZColorLegend;
class PZDatabase;
class PZPart;
class PZDataFEMElements;
class PZDataPartDisplacements;
class PZDataPartElementResult;
class PZDataPartScalarResult;
class PZDataPartVectorResult;
class PZDisplayNodes;
class PZPartIFS;
class PZScalarSettings;

// What every part result holds: the (result, section) ID it shows and the counted data result
// it was made from (held with a reference, released on replacement and at the end).
template <class Data>
class PZPartResultOf : public PZRefCountClass
{
public:
    PZPartResultOf(const PZPartResultOf&) = delete;
    PZPartResultOf& operator=(const PZPartResultOf&) = delete;

    PZIntPair GetResultID() const { return m_resultID; }
    void SetResultID(int resultID, int sectionID) { m_resultID = PZIntPair(resultID, sectionID); }
    void SetDataResult(Data* result);
    Data* GetDataResult() const { return m_dataResult; }
    static Data* GetDataResult(const PZPartResultOf* r) { return r ? r->m_dataResult : nullptr; }
    // The data result's mapping, 99 without one (results whose data has a mapping).
    int GetMapping() const;

protected:
    PZPartResultOf() = default;
    ~PZPartResultOf() override;

    PZIntPair m_resultID = PZIntPair(-1, -1);
    Data* m_dataResult = nullptr;
};

class PZPartScalarResult : public PZPartResultOf<PZDataPartScalarResult>
{
public:
    PZPartScalarResult();
    ~PZPartScalarResult() override;

    int GetIFSSerialNumber() const { return m_ifsSerialNumber; }
    void SetIFSSerialNumber(int serial) { m_ifsSerialNumber = serial; }

    const PZushort* GetColorIndices() const { return m_colorIndices; }
    static const PZushort* GetColorIndices(const PZPartScalarResult* r) { return r ? r->m_colorIndices : nullptr; }
    int GetNumColorIndices() const { return m_numColorIndices; }
    int GetNumNodeAverageColorIndices() const { return m_numNodeAverageIndices; }
    // The node-average indices, else the colour indices of a per-node result, else null.
    const PZushort* GetNodeColorIndices() const;
    const PZushort* GetColorIndicesForMapping(int mapping) const;
    static const PZushort* GetColorIndicesForMapping(const PZPartScalarResult* r, int mapping)
    {
        return r ? r->GetColorIndicesForMapping(mapping) : nullptr;
    }
    void FreeColorIndices();
    void FreeNodeAverageColorIndices();

    // The indices the result's mapping asks for, from the part's face set, the elements of its
    // FEM part (may be null) and its node count. False (indices freed) without data or without
    // what the mapping needs.
    bool UpdateFringeColors(const PZColorLegend& legend, const PZPartIFS* partIFS, const PZDataFEMElements* elements,
                            int numNodes);
    bool UpdateNodeAverageResultColors(const PZColorLegend& legend, int numNodes);
    bool UpdateNodeFringeColors(const PZColorLegend& legend, int numNodes);
    bool UpdateElementFringeColors(const PZColorLegend& legend, const PZPartIFS& partIFS,
                                   const PZDataFEMElements* elements);
    bool UpdateElementNodeFringeColors(const PZColorLegend& legend, const PZPartIFS& partIFS,
                                       const PZDataFEMElements& elements);
    bool UpdateElementSurfaceFringeColors(const PZColorLegend& legend, const PZPartIFS& partIFS,
                                          const PZDataFEMElements& elements);
    bool UpdateElementSurfaceNodeFringeColors(const PZColorLegend& legend, const PZPartIFS& partIFS,
                                              const PZDataFEMElements& elements);
    bool UpdatePolygonFringeColors(const PZColorLegend& legend, int numPolygons);
    bool UpdatePolygonNodeFringeColors(const PZColorLegend& legend, int numConnects);

    // Mode-shape and interpolated frames: a's result ID, data interpolated between a and b at t
    // when both have data (else none). a or b may be this holder.
    bool CreateInterpolatedResult(const PZPartScalarResult& a, const PZPartScalarResult& b, float t);
    // The source's values times t.
    bool CreateScaledResult(const PZPartScalarResult& source, float t);

    bool SetNumResultColorIndices(int n, bool zero);
    bool SetNumNodeAverageResultColorIndices(int n, bool zero);
    void SetColorIndex(int i, PZushort value) { m_colorIndices[i] = value; }
    void SetNodeAverageColorIndex(int i, PZushort value) { m_nodeAverageIndices[i] = value; }

private:
    // The face set and element set an element-node position map was built from: the objects,
    // their arrays and counts, and the face set's serial number and edit count.
    struct ElementNodeSource
    {
        const void* partIFS = nullptr;
        const void* ifs = nullptr;
        int serialNumber = 0;
        unsigned int editCount = 0;
        const void* connects = nullptr;
        int numConnects = 0;
        int numPolygons = 0;
        const void* offsets = nullptr;
        const void* nodeCounts = nullptr;
        int uniformNodeCount = 0;
        const void* elementMap = nullptr;
        const void* elementFaces = nullptr;
        const void* elements = nullptr;
        int numElements = 0;
        const void* elementConnects = nullptr;
        int numElementConnects = 0;
        const void* elementStarts = nullptr;
        const void* elementTypes = nullptr;
        bool operator==(const ElementNodeSource&) const = default;
    };
    static ElementNodeSource SourceOf(const PZPartIFS& partIFS, const PZDataFEMElements& elements);
    bool BuildElementNodePositions(const PZPartIFS& partIFS, const PZDataFEMElements& elements);
    void FreeElementNodePositions();

    bool FailFree(bool result);
    bool Size(int n, const char* function);
    bool MapValues(const PZColorLegend& legend, int n, const char* function);
    template <class Fill>
    bool MapGathered(const PZColorLegend& legend, int n, int numValues, int numPolygons, const char* function,
                     Fill fill);

    int m_numColorIndices = 0;
    PZushort* m_colorIndices = nullptr;
    int m_numNodeAverageIndices = 0;
    PZushort* m_nodeAverageIndices = nullptr;
    int m_ifsSerialNumber = -1;
    // Element-node results: where each connectivity entry's value lies among the element-node
    // values (-1 for none), found by searching the element's nodes. Kept while the geometry is
    // the one it was built from, so a new legend or new values (the next state, an animation
    // frame) cost a gather instead of the search; freed when a result of another mapping is
    // coloured. Four bytes per connectivity entry.
    int* m_elementNodePositions = nullptr;
    int m_numElementNodePositions = 0;
    ElementNodeSource m_elementNodeSource;
};

class PZPartVectorResult : public PZPartResultOf<PZDataPartVectorResult>
{
public:
    PZPartVectorResult();

    void SetScale(float scale) { m_scale = scale; }
    float GetScale() const { return m_scale; }
    PZVectorArray* GetVectorsForMapping(int mapping) const;
    PZVectorArray* GetVectors() const;
    PZVectorArray* GetNodeAverageVectors() const;
    bool CreateInterpolatedResult(const PZPartVectorResult& a, const PZPartVectorResult& b, float t);

private:
    float m_scale = 1.0f;
};

class PZPartElementResult : public PZPartResultOf<PZDataPartElementResult>
{
public:
    PZPartElementResult();

    void SetScale(float scale) { m_scale = scale; }
    float GetScale() const { return m_scale; }
    // Widen the range by every 3D vector's length / every scalar value (undefined ignored);
    // false without data, else whether the range is valid afterwards.
    bool Extend3DResultRange(PZFloatRange& range) const;
    bool ExtendScalarResultRange(PZFloatRange& range) const;

private:
    float m_scale = 1.0f;
};

class PZPartDisplacements : public PZRefCountClass
{
public:
    PZPartDisplacements();
    ~PZPartDisplacements() override;
    PZPartDisplacements(const PZPartDisplacements&) = delete;
    PZPartDisplacements& operator=(const PZPartDisplacements&) = delete;

    int GetResultID() const { return m_resultID; }
    void SetResultID(int id) { m_resultID = id; }
    void SetDisplacedNodes(PZDisplayNodes* nodes);
    PZDisplayNodes* GetDisplacedNodes() const { return m_displacedNodes; }
    void SetDataDisplacements(PZDataPartDisplacements* displacements);
    PZDataPartDisplacements* GetDataDisplacements() const { return m_dataDisplacements; }
    bool CreateInterpolated(const PZPartDisplacements& a, const PZPartDisplacements& b, float t);
    bool CreateInterpolatedDisplacements(const PZDisplayNodes* a, const PZDisplayNodes* b, float t, float scale);

private:
    int m_resultID = -1;
    PZDisplayNodes* m_displacedNodes = nullptr;
    PZDataPartDisplacements* m_dataDisplacements = nullptr;
};

// Colours by item in place of a fringe: a 16-bit legend colour index per polygon and per
// element (0 no colour, 3 + i legend level i), taken from set membership (mode 0) or an
// element user property (mode 1); mode 2 colours nothing. The indices are computed with the
// item colour legend by the frame generator.
class PZPartItemColors : public PZRefCountClass
{
public:
    PZPartItemColors() { SetClassName("PZPartItemColors"); }
    PZPartItemColors(const PZPartItemColors&) = delete;
    PZPartItemColors& operator=(const PZPartItemColors&) = delete;

    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    int GetPropertyIndex() const { return m_propertyIndex; }
    void SetPropertyIndex(int index) { m_propertyIndex = index; }
    // Null while absent; null-safe on a null record.
    static const PZushort* GetPolygonColorIndices(const PZPartItemColors* c)
    {
        return c && !c->m_polygonIndices.IsEmpty() ? c->m_polygonIndices.GetData() : nullptr;
    }
    static const PZushort* GetElementColorIndices(const PZPartItemColors* c)
    {
        return c && !c->m_elementIndices.IsEmpty() ? c->m_elementIndices.GetData() : nullptr;
    }
    int GetNumPolygonColorIndices() const { return m_polygonIndices.GetCount(); }
    int GetNumElementColorIndices() const { return m_elementIndices.GetCount(); }
    void FreePolygonColorIndices() { m_polygonIndices.Free(); }

    // Fills the indices from the part's face set and FEM part with the item colour legend
    // (level IDs are set IDs or property values). Set items come from files: one naming an
    // element at or beyond the element count is skipped. False after an allocation failure.
    bool ComputeItemColorIndices(const PZPart& part, const PZColorLegend& legend, const PZDatabase& database);
    // The same for a part whose FEM part has no element set: element indices of the face set
    // map to colours through pages of 8192 entries made where used.
    bool ComputeItemColorIndicesIFS(const PZPart& part, const PZColorLegend& legend, const PZDatabase& database);

private:
    int m_mode = 2;
    int m_propertyIndex = -1;
    PZUshortArray m_polygonIndices;
    PZUshortArray m_elementIndices;
};

class PZPartContourLines : public PZPartResultOf<PZDataPartScalarResult>
{
public:
    PZPartContourLines();

    // Null when memory runs out.
    PZPartContourLines* Clone() const;

    int GetIFSSerialNumber() const { return m_ifsSerialNumber; }
    void SetIFSSerialNumber(int serial) { m_ifsSerialNumber = serial; }

    PZVectorArray& GetNodeContourPoints() { return m_nodePoints; }
    const PZVectorArray& GetNodeContourPoints() const { return m_nodePoints; }
    PZFloatArray& GetNodeContourValues() { return m_nodeValues; }
    const PZFloatArray& GetNodeContourValues() const { return m_nodeValues; }
    PZVectorArray& GetElementNodeContourPoints() { return m_elementNodePoints; }
    const PZVectorArray& GetElementNodeContourPoints() const { return m_elementNodePoints; }
    PZFloatArray& GetElementNodeContourValues() { return m_elementNodeValues; }
    const PZFloatArray& GetElementNodeContourValues() const { return m_elementNodeValues; }
    int GetNumNodeContourSegments() const { return m_nodePoints.GetCount() / 2; }
    int GetNumElementNodeContourSegments() const { return m_elementNodePoints.GetCount() / 2; }

    // Recomputes both sets (flags: one byte per polygon or null; a polygon sharing a bit with
    // flagMask is hidden). A set whose values the result does not have is emptied.
    bool UpdateContourLines(const PZScalarSettings& settings, const PZColorLegend& legend, const PZPartIFS& partIFS,
                            const PZVectorArray& nodes, const PZDataFEMElements* elements, const PZubyte* flags,
                            PZubyte flagMask);

private:
    PZVectorArray m_nodePoints;
    PZFloatArray m_nodeValues;
    PZVectorArray m_elementNodePoints;
    PZFloatArray m_elementNodeValues;
    int m_ifsSerialNumber = -1;
};

// The contour segments of one value per connectivity entry over the part's visible polygons.
bool PZComputeContourLines(const PZScalarSettings& settings, const PZColorLegend& legend, const PZPartIFS& partIFS,
                           const PZVectorArray& nodes, const float* values, PZVectorArray& points,
                           PZFloatArray& segmentValues, const PZubyte* flags, PZubyte flagMask);
