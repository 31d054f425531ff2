// Indexed face sets: the polygon meshes display parts are drawn from. PZIFS keeps the polygons'
// node indices back to back in one connectivity array, with optional per-polygon offsets and
// node counts (general layout) or none of them when every polygon has the same 1..4 nodes
// (uniform layout), a polygon-to-element map with element-face numbers, and one flag byte per
// source element. PZPartIFS is the face set as a display part holds it: a shared PZIFS plus
// node and edge classifications and a serial number. PZDisplayNodes is the node side of a part:
// a shared node set with packed node and polygon normals (ComputeNormals fills them).
//
// Every polygon has an entry in the element map and in the element-face map when these exist
// (-1 and 255 when the polygon has none), so polygon i's entries never drift. A polygon holds at
// most 255 nodes: longer ones are refused, never wrapped into the byte count. Node-count groups
// describe the polygon order they were made for: every edit that moves polygons empties them.
// A face set read from a file is checked once with CheckIndices before anything else uses it;
// the operations that index node, normal or element arrays check their indices themselves and
// fail with nothing written when one is outside.
// Cost at scale: 4 bytes per connectivity entry, 9 bytes per polygon in general layout with maps
// (4 offset, 1 count, 4 element) plus 1 face byte, and 1 byte per source element. The
// single-polygon appenders never reallocate: builders count first and reserve with Allocate;
// an append past the reserved room is refused. Editing one polygon record moves every later
// connectivity entry (linear). Normals cost 3 bytes per node and per polygon plus a transient
// 16 bytes per used node (room for the lesser of connects and nodes; 4 more per node past
// 16 million used nodes); beyond clearing the node normals they work only over the polygons and
// the nodes these use. Edge classification keeps 1 byte per connectivity entry and needs a
// transient 19 more (16-byte entries laid out by bucket, and the bucket table); the detailed
// classification about 45 (records, hash chains, buckets). RemoveInteriorPolygons needs a
// transient copy of the connectivity.
#pragma once

#include "core/PZOArray.h"
#include "core/PZOObject.h"
#include "core/PZOVector.h"

struct PZBoundingBox;
class PZDataFEMElements;
class PZHash;
class PZDisplayNodes;
class PZNodes;
class PZNormals;
class PZPickResult;
class PZPolygon;
struct PZRaySpecification;
class PZString;
class PZTrovikAPIInstance;
class PZVectorArray;

// --- face-set picking ---
// A pick ray as the face set tests it: the ray (origin, direction, spread radius per unit ray
// length) copied from the PZRaySpecification, three flag bytes of which the third is the mask a
// polygon's flag byte must not share a bit with, the sphere and tube tolerances of 1- and
// 2-node polygons (0: those polygons are not picked) and the near and far ray parameters the
// hits must lie between (above 2.99e38: no limit).
struct PZIFSPickRay
{
    PZIFSPickRay() = default;
    explicit PZIFSPickRay(const PZRaySpecification& ray);

    PZVector rayPoint;
    PZVector rayVect;
    float radius = 0.0f;
    PZubyte flags[3] = {0, 0, 0};
    float pointTolerance = 0.0f;
    float lineTolerance = 0.0f;
    float nearLimit = 3.4028235e38f;
    float farLimit = 3.4028235e38f;

    PZubyte GetPolygonMask() const { return flags[2]; }
    void SetPolygonMask(PZubyte mask) { flags[2] = mask; }
    // Whether a hit at ray parameter t lies between the limits that are set.
    bool IsWithinLimits(float t) const;
};

// --- face-set drawing ---
class PZColorLegend;
class PZDrawContext;
class PZIFS;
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

class PZIFS : public PZRefCountClass
{
public:
    PZIFS();
    PZIFS(const PZIFS& other);
    PZIFS& operator=(const PZIFS&) = delete;
    ~PZIFS() override;

    // The uniform node count code (0 for an empty face set).
    int Hook() override;

    // ---- accessors ----
    int GetNumPolygons() const { return m_numPolygons; }
    void SetNumPolygons(int n) { m_numPolygons = n; }
    int GetNumConnects() const { return m_connects.GetCount(); }
    int GetConnectivityLength() const { return GetNumConnects(); }
    PZIntArray& GetConnects() { return m_connects; }
    const PZIntArray& GetConnects() const { return m_connects; }
    bool SetConnects(const PZIntArray& connects);
    int GetPolygonOffset(int i) const;
    const int* GetPolygon(int i) const { return m_connects.GetData() + GetPolygonOffset(i); }
    int GetNodeCount(int i) const;
    PZIntArray* GetPolygonOffsets() { return m_offsets; }
    const PZIntArray* GetPolygonOffsets() const { return m_offsets; }
    // Adopts the array; the polygon count becomes its count (0 for null).
    void SetPolygonOffsets(PZIntArray* offsets);
    const PZubyte* GetNodeCounts() const { return m_nodeCounts ? m_nodeCounts->GetData() : nullptr; }
    const PZUbyteArray* GetNodeCountArray() const { return m_nodeCounts; }
    const PZIntArray* GetPolygonElementMap() const { return m_elementMap; }
    int GetPolygonElementIndex(int i) const { return m_elementMap ? (*m_elementMap)[i] : -1; }
    const PZubyte* GetElementFaces() const { return m_elementFaces ? m_elementFaces->GetData() : nullptr; }
    const PZUbyteArray* GetElementFaceArray() const { return m_elementFaces; }
    int GetPolygonElementFace(int i) const { return m_elementFaces ? (*m_elementFaces)[i] : 255; }
    int GetNumElementFlags() const { return m_elementFlags ? m_elementFlags->GetCount() : 0; }
    PZubyte* GetElementFlags() { return m_elementFlags ? m_elementFlags->GetData() : nullptr; }
    const PZubyte* GetElementFlags() const { return m_elementFlags ? m_elementFlags->GetData() : nullptr; }
    const PZUbyteArray* GetElementFlagArray() const { return m_elementFlags; }
    PZubyte GetElementFlag(int i) const { return (*m_elementFlags)[i]; }
    // Adopts n bytes (PZMalloc'd) as the element flags; false when no flag array was allocated.
    bool SetElementFlags(PZubyte* buffer, int n);
    int GetUniformNodeCount() const { return m_uniformNodeCount; }
    void SetUniformNodeCount(int code) { m_uniformNodeCount = code; }

    // The one check for a face set from outside, run before anything else uses it: the layout
    // (offsets, node counts and maps agree with the polygon count and the connectivity), node
    // indices in 0..numNodes-1, element indices -1 or below the element count, face bytes 255 or
    // below that element's face count (without an element set every element index must be -1
    // and every face byte 255). False names the first polygon that does not fit in badPolygon
    // (-1 when the arrays themselves disagree) and says what was wrong in reason.
    bool CheckIndices(int numNodes, const PZDataFEMElements* elements, int* badPolygon = nullptr,
                      PZString* reason = nullptr) const;

    // --- writing a face set as a PZF file ---
    // A node block, a face set block and a geometry block of one step (all ID 1). The file
    // is written beside its target and renamed over it at the end: a failed write leaves
    // whatever was there before and no partial file.
    bool WritePZFFile(PZTrovikAPIInstance* instance, const PZString& fileName, const PZVectorArray& nodes,
                      bool binary) const;

    // ---- building and editing ----
    bool Allocate(int numPolygons, int numConnects, bool withElementMap, int numElementFlags,
                  bool withElementFaces, bool uniform, bool setCount);
    bool ReallocGrow(int numPolygons);
    bool AddPolygon(const int* nodes, int count, int elementIndex);
    bool AddPolygonChecked(bool removeRepeated, bool allowLines, const int* nodes, int count,
                           int elementIndex);
    bool AddPolygon(bool removeRepeated, bool allowLines, const int* nodes, int count, int elementIndex)
    {
        return AddPolygonChecked(removeRepeated, allowLines, nodes, count, elementIndex);
    }
    bool AddElementFacePolygon(const int* elementNodes, const PZubyte* localNodes, int count,
                               int elementIndex, int face);
    // Writers that know where each polygon goes (several threads, each its own range) first
    // extend the face set by numPolygons polygons of numConnects nodes in all, within the room
    // Allocate reserved and in the general layout, then write every polygon of the new range
    // once with PlaceElementFacePolygon (position i, its nodes from connect position offset),
    // and end with FinishPlacedPolygons. False, with nothing changed, when room or layout lack.
    bool ExtendForPlacedPolygons(int numPolygons, int numConnects);
    void PlaceElementFacePolygon(int i, int offset, const int* elementNodes, const PZubyte* localNodes, int count,
                                 int elementIndex, int face)
    {
        (*m_offsets)[i] = offset;
        (*m_nodeCounts)[i] = PZubyte(count);
        if (m_elementMap)
            (*m_elementMap)[i] = elementIndex < 0 ? -1 : elementIndex;
        if (m_elementFaces)
            (*m_elementFaces)[i] = PZubyte(face);
        int* out = m_connects.GetData() + offset;
        for (int j = 0; j < count; ++j)
            out[j] = elementNodes[localNodes[j]];
    }
    void FinishPlacedPolygons(int first);
    // The growing counterpart of AddPolygon.
    bool AddGrowPolygon(const int* nodes, int count, int elementIndex);
    bool AddPolygons(const PZPolygon* records, int n);
    bool AddPolygons(const PZPolygon& record) { return AddPolygons(&record, 1); }
    bool AddPolygonRecord(const PZPolygon& record) { return AddPolygons(&record, 1); }
    bool AppendIFS(const PZIFS& other, int nodeOffset);
    // Face set k with node offset k; null entries are skipped.
    bool AppendIFSArray(const PZIFS* const* faceSets, int count, const PZIntArray& nodeOffsets);
    bool Copy(const PZIFS& other);
    bool GetPolygonRecord(int i, PZPolygon& record) const;
    bool SetPolygonRecord(int i, const PZPolygon& record);
    bool RemovePolygon(int i);
    bool RemovePolygons(int first, int count);
    bool RemoveDegeneratePolygons(bool removeRepeated);
    // Polygons that occur twice (same nodes, any order) go with all their copies.
    bool RemoveInteriorPolygons();
    // Renumbers the connectivity to the used nodes only and fills out with them (out may be in).
    bool RemoveUnusedNodes(PZNodes* in, PZNodes* out);
    void Clear();

    // ---- derived structure ----
    bool ComputeUniformNodeCount();
    bool UpdateUniformNodeCount();
    bool ComputeNodeCounts();
    bool ComputePolygonOffsets();
    bool SortPolygonsByNodeCount(bool reorder);
    bool IsSortedByNodeCount() const;
    // Node count 1, 2, 3, 4 or 255 (more than 4).
    bool GetNodeCountGroup(int nodeCount, int& start, int& count) const;
    void ClearNodeCountGroups();
    bool ReorderPolygons(const PZIntArray& order);
    bool ReorderPolygonsByNodeCount();
    // Entry k: the number of polygons with k nodes. Returns the polygon count.
    int GetNodeCountHistogram(PZIntArray& histogram) const;
    int GetPolygonOfConnect(int position) const;
    bool ComputeBoundingBox(const PZNodes& nodes, PZBoundingBox& box) const;
    bool AddPolygonToBox(int i, const PZNodes& nodes, PZBoundingBox& box) const;

    // Node and polygon normals into displayNodes; nodes where faces meet at more than the
    // crease angle (radians; above 2.99e38: 60 degrees) get undefined normals. With
    // averagePerFace and elements, polygons of one element face share one normal.
    bool ComputeNormals(PZDisplayNodes* displayNodes, bool averagePerFace,
                        const PZDataFEMElements* elements, float creaseAngle) const;

    // --- face-set picking ---
    // Empties the result, then hands every hit polygon (not masked by its flag byte) to it as
    // a pick item, keeping only the nearest depth; true when an item was added. False without
    // connectivity or node set. Linear in the connectivity; nothing is allocated per polygon.
    bool Pick(const PZIFSPickRay& ray, const PZDisplayNodes* displayNodes, const PZubyte* flags,
              PZPickResult& result) const;

    // --- face-set drawing ---
    // Plain polygons (mask 13) and fringe polygons (mask 15) through the draw context's cached
    // switches; lighting and texturing come back as they were found.
    void DrawPolygons(PZDrawContext* context, const PZViewSettings* settings, const PZDisplayNodes* nodes,
                      bool skipLines, bool smooth, bool generateTexCoords, const PZubyte* flags) const;
    void DrawFringePolygons(PZDrawContext* context, const PZViewSettings* settings, const PZColorLegend* legend,
                            const PZDisplayNodes* nodes, const PZushort* indices, int fringeMode, PZubyte alpha,
                            bool skipLines, bool smooth, const PZubyte* flags) const;
    // Range workers: polygons first..last, all with nodeCount (1 to 4) nodes.
    void DrawPolygonRange(const PZIFSDrawWalk& walk, int first, int last, int nodeCount) const;
    void DrawFringePolygonRange(const PZIFSDrawWalk& walk, int first, int last, int nodeCount) const
    {
        DrawPolygonRange(walk, first, last, nodeCount);
    }
    // Mixed node counts: one primitive per polygon of 3 or more nodes, then one GL_POINTS and one
    // GL_LINES pass (lines unless skipLines) with lighting (and for plain drawing texturing) off.
    void DrawGeneralPolygons(const PZIFSDrawWalk& walk, int first, int last, bool skipLines) const;
    void DrawGeneralFringePolygons(const PZIFSDrawWalk& walk, int first, int last, bool skipLines) const
    {
        DrawGeneralPolygons(walk, first, last, skipLines);
    }
    // Lit polygons with (s, t) pairs of signed shorts per polygon or per node (none: no
    // coordinates) and byte normals; no flags.
    void DrawTexturedPolygons(PZDrawContext* context, const PZDisplayNodes* nodes, const short* texCoords,
                              bool perNode) const;

private:
    void DrawWalk(const PZIFSDrawWalk& walk, bool skipLines) const;
    void DrawPointsAndLinesRange(const PZIFSDrawWalk& walk, int first, int last, int nodeCount) const;

public:

private:
    bool HasRoomFor(int count) const;
    bool FitsLayout(int count) const;
    void NoteAppended(int count);
    void AppendPolygonEntries(int count, int elementIndex, int face);
    bool EnsureGeneralLayout();
    void FreeArrays();
    bool CheckLayout(int* badPolygon, PZString* reason) const;
    bool CheckNodeIndices(int numNodes, int* badPolygon, PZString* reason) const;
    bool CheckElementIndices(const PZDataFEMElements* elements, int* badPolygon, PZString* reason) const;
    bool AppendOne(const PZIFS& other, int nodeOffset, int& position);
    bool ReorderInternal(const PZIntArray& order);
    bool FindNodeCountRun(int group, int& start, int& count) const;
    bool HaveSameNodes(int p, int q) const;
    bool AverageNormalsPerFace(PZNormals& polygonNormals, const PZDataFEMElements& elements) const;

    int m_numPolygons = 0;
    PZIntArray m_connects;
    int m_uniformNodeCount = 0;
    PZIntArray* m_offsets = nullptr;
    PZUbyteArray* m_nodeCounts = nullptr;
    PZIntArray* m_groupStarts = nullptr;
    PZIntArray* m_groupCounts = nullptr;
    PZIntArray* m_elementMap = nullptr;
    PZUbyteArray* m_elementFaces = nullptr;
    PZUbyteArray* m_elementFlags = nullptr;
};

// One connectivity entry of a visible polygon during edge classification.
struct PZEdgeRecord
{
    int polygon;
    int element;
    PZubyte face;
    PZubyte direction;
    int smaller;
    int larger;
};

class PZPartIFS : public PZRefCountClass
{
public:
    PZPartIFS();
    PZPartIFS(const PZPartIFS& other);
    PZPartIFS& operator=(const PZPartIFS&) = delete;
    ~PZPartIFS() override;

    int Hook() override { return m_ifs->Hook(); }

    bool InitFrom(PZPartIFS* other, bool share);
    void SetIFS(PZIFS* ifs);
    PZIFS* GetIFS() { return m_ifs; }
    const PZIFS* GetIFS() const { return m_ifs; }
    int GetSerialNumber() const { return m_serialNumber; }
    void IncrementSerialNumber();
    // Grows with every edit made through this object's own operations (not through the face set
    // or arrays its accessors hand out: whoever edits those in place announces it with
    // IncrementSerialNumber). What is derived from the polygons is kept while the pair of edit
    // count and serial number is the one it was derived from.
    unsigned int GetEditCount() const { return m_editCount; }
    bool AppendPartIFS(const PZPartIFS& other, int nodeOffset);

    bool AreTypesOutOfDate() const { return m_typesOutOfDate; }
    void SetTypesOutOfDate(bool outOfDate) { m_typesOutOfDate = outOfDate; }
    const PZubyte* GetNodeTypes() const { return m_nodeTypes ? m_nodeTypes->GetData() : nullptr; }
    int GetNumNodeTypes() const { return m_nodeTypes ? m_nodeTypes->GetCount() : 0; }
    const PZubyte* GetEdgeTypes() const { return m_edgeTypes ? m_edgeTypes->GetData() : nullptr; }
    int GetNumEdgeTypes() const { return m_edgeTypes ? m_edgeTypes->GetCount() : 0; }

    // ---- node and edge classification ----
    // Polygons whose flag byte (one per polygon) shares a bit with flagMask count as absent.
    // Types that are out of date are computed again only when what they are computed from
    // differs from the last update: the face set's polygons, the node count, the polygon
    // normals, the feature angle or the set of absent polygons. A filter pass that leaves the
    // same polygons shown costs a fingerprint of those inputs, not a classification.
    bool UpdateTypes(const PZDisplayNodes* displayNodes, float featureAngle, const PZubyte* flags,
                     PZubyte flagMask);
    bool ComputeNodeTypes(const PZDisplayNodes* displayNodes);
    bool ComputeEdgeTypes(const PZNormals* polygonNormals, float featureAngle, const PZubyte* flags,
                          PZubyte flagMask);
    // The classification with free-edge (4), multiple-edge (8) and orientation-conflict (16) bits.
    bool NEW_ComputeEdgeTypes(const PZNormals* polygonNormals, float featureAngle, const PZubyte* flags,
                              PZubyte flagMask);
    // The node pairs of the edges whose type shares a bit with typeMask.
    bool GetEdges(PZIntArray& out, PZubyte typeMask) const;

    // ---- forwarders to the face set ----
    int GetNumPolygons() const { return m_ifs->GetNumPolygons(); }
    void SetNumPolygons(int n)
    {
        ++m_editCount;
        m_ifs->SetNumPolygons(n);
    }
    int GetNumConnects() const { return m_ifs->GetNumConnects(); }
    int GetConnectivityLength() const { return m_ifs->GetNumConnects(); }
    PZIntArray& GetConnects() { return m_ifs->GetConnects(); }
    const PZIntArray& GetConnects() const { return m_ifs->GetConnects(); }
    bool SetConnects(const PZIntArray& connects)
    {
        ++m_editCount;
        return m_ifs->SetConnects(connects);
    }
    const int* GetPolygon(int i) const { return m_ifs->GetPolygon(i); }
    PZIntArray* GetPolygonOffsets() { return m_ifs->GetPolygonOffsets(); }
    int GetPolygonOffset(int i) const { return m_ifs->GetPolygonOffset(i); }
    void SetPolygonOffsets(PZIntArray* offsets)
    {
        ++m_editCount;
        m_ifs->SetPolygonOffsets(offsets);
    }
    const PZubyte* GetNodeCounts() const { return m_ifs->GetNodeCounts(); }
    const PZIntArray* GetPolygonElementMap() const { return m_ifs->GetPolygonElementMap(); }
    int GetPolygonElementIndex(int i) const { return m_ifs->GetPolygonElementIndex(i); }
    const PZubyte* GetElementFaces() const { return m_ifs->GetElementFaces(); }
    int GetPolygonElementFace(int i) const { return m_ifs->GetPolygonElementFace(i); }
    int GetNumElementFlags() const { return m_ifs->GetNumElementFlags(); }
    PZubyte* GetElementFlags() { return m_ifs->GetElementFlags(); }
    const PZUbyteArray* GetElementFlagArray() const { return m_ifs->GetElementFlagArray(); }
    PZubyte GetElementFlag(int i) const { return m_ifs->GetElementFlag(i); }
    bool SetElementFlags(PZubyte* buffer, int n) { return m_ifs->SetElementFlags(buffer, n); }
    int GetUniformNodeCount() const { return m_ifs->GetUniformNodeCount(); }
    void SetUniformNodeCount(int code)
    {
        ++m_editCount;
        m_ifs->SetUniformNodeCount(code);
    }
    bool ComputeUniformNodeCount()
    {
        ++m_editCount;
        return m_ifs->ComputeUniformNodeCount();
    }
    bool ComputeNodeCounts()
    {
        ++m_editCount;
        return m_ifs->ComputeNodeCounts();
    }
    bool ComputePolygonOffsets()
    {
        ++m_editCount;
        return m_ifs->ComputePolygonOffsets();
    }
    bool ComputeNormals(PZDisplayNodes* displayNodes, bool averagePerFace, const PZDataFEMElements* elements,
                        float creaseAngle) const
    {
        return m_ifs->ComputeNormals(displayNodes, averagePerFace, elements, creaseAngle);
    }
    bool ComputeBoundingBox(const PZNodes& nodes, PZBoundingBox& box) const
    {
        return m_ifs->ComputeBoundingBox(nodes, box);
    }
    int GetPolygonOfConnect(int position) const { return m_ifs->GetPolygonOfConnect(position); }
    bool RemoveUnusedNodes(PZNodes* in, PZNodes* out)
    {
        ++m_editCount;
        return m_ifs->RemoveUnusedNodes(in, out);
    }
    int GetNodeCountHistogram(PZIntArray& histogram) const { return m_ifs->GetNodeCountHistogram(histogram); }
    bool AddPolygon(const int* nodes, int count, int elementIndex)
    {
        ++m_editCount;
        return m_ifs->AddPolygon(nodes, count, elementIndex);
    }
    bool AddGrowPolygon(const int* nodes, int count, int elementIndex)
    {
        ++m_editCount;
        return m_ifs->AddGrowPolygon(nodes, count, elementIndex);
    }
    bool AddElementFacePolygon(const int* elementNodes, const PZubyte* localNodes, int count,
                               int elementIndex, int face)
    {
        ++m_editCount;
        return m_ifs->AddElementFacePolygon(elementNodes, localNodes, count, elementIndex, face);
    }
    bool AddPolygon(const int* elementNodes, const PZubyte* localNodes, int count, int elementIndex, int face)
    {
        return AddElementFacePolygon(elementNodes, localNodes, count, elementIndex, face);
    }
    bool GetPolygonRecord(int i, PZPolygon& record) const { return m_ifs->GetPolygonRecord(i, record); }
    // --- face-set picking ---
    bool Pick(const PZIFSPickRay& ray, const PZDisplayNodes* displayNodes, const PZubyte* flags,
              PZPickResult& result) const
    {
        return m_ifs->Pick(ray, displayNodes, flags, result);
    }

    // ---- operations that also keep the node and edge types in step ----
    bool Allocate(int numPolygons, int numConnects, bool withElementMap, int numElementFlags,
                  bool withElementFaces, bool uniform, bool setCount);
    void Clear();
    bool AddPolygons(const PZPolygon* records, int n);
    bool AddPolygons(const PZPolygon& record) { return AddPolygons(&record, 1); }
    bool AddPolygonRecord(const PZPolygon& record) { return AddPolygons(&record, 1); }
    bool SetPolygonRecord(int i, const PZPolygon& record);
    bool RemovePolygon(int i);
    bool RemovePolygons(int first, int count);

    // --- face-set drawing ---
    void DrawTexturedPolygons(PZDrawContext* context, const PZDisplayNodes* nodes, const short* texCoords,
                              bool perNode) const
    {
        m_ifs->DrawTexturedPolygons(context, nodes, texCoords, perNode);
    }
    // The edges whose edge type has bit 2 (feature lines) or 1, lifted toward the eye; two-node
    // polygons always. Leaves lighting off and the depth function GL_LEQUAL.
    void DrawEdges(PZDrawContext* context, const PZDisplayNodes* nodes, bool featureLines) const;

private:
    void DeleteTypes();
    void DropEdgeTypes();
    // Visible connectivity entries numbered consecutively; false when a polygon normal is missing.
    int CountVisibleEntries(const PZubyte* flags, PZubyte flagMask) const;
    bool FillEdgeRecords(PZEdgeRecord* records, PZubyte* types, PZHash& hash, int buckets,
                         const PZubyte* flags, PZubyte flagMask, PZubyte lineType) const;
    void SpreadToConnectivity(const PZubyte* flags, PZubyte flagMask);
    void ClassifyEdgeChain(const PZIntArray& chain, PZEdgeRecord* records, PZubyte* types,
                           const PZNormals* normals, float featureAngle);
    void ClassifyEdgePair(int r1, int r2, const PZEdgeRecord* records, PZubyte* types,
                          const PZNormals* normals, float featureAngle);
    void ClassifyEdgeGroup(const int* group, int h, const PZEdgeRecord* records, PZubyte* types,
                           const PZNormals* normals, float featureAngle);

    uint64_t TypesInputsFingerprint(const PZDisplayNodes* displayNodes, float featureAngle, const PZubyte* flags,
                                    PZubyte flagMask) const;
    void ForgetTypesInputs() { m_typesInputsKnown = false; }

    PZIFS* m_ifs;
    bool m_typesOutOfDate = true;
    PZUbyteArray* m_nodeTypes = nullptr;
    PZUbyteArray* m_edgeTypes = nullptr;
    // The fingerprint of the inputs of the types held, and the answer UpdateTypes gave for them.
    uint64_t m_typesInputs = 0;
    bool m_typesInputsKnown = false;
    bool m_typesUpdateResult = true;
    unsigned int m_editCount = 0;
    int m_serialNumber;
};

class PZDisplayNodes : public PZRefCountClass
{
public:
    PZDisplayNodes();
    ~PZDisplayNodes() override;
    PZDisplayNodes(const PZDisplayNodes&) = delete;
    PZDisplayNodes& operator=(const PZDisplayNodes&) = delete;

    void SetNodes(PZNodes* nodes);
    PZNodes* GetNodes() const { return m_nodes; }
    const PZVectorArray* GetNodeCoordinateArray() const;
    const PZVector* GetNodeCoordinates() const;
    int GetNumNodes() const;

    PZNormals* GetNodeNormals() const { return m_nodeNormals; }
    PZNormals* GetPolygonNormals() const { return m_polygonNormals; }
    int GetNumNodeNormals() const;
    int GetNumPolygonNormals() const;
    bool AllocNodeNormals(int n);
    bool AllocPolygonNormals(int n);
    // Every node and polygon the same normal; without nodes or polygons, no normals.
    bool SetConstantNormals(const PZVector& normal, int numPolygons);
    bool SetUniformNormal(const PZVector& normal, int numPolygons)
    {
        return SetConstantNormals(normal, numPolygons);
    }
    void DeleteNormals();
    // Take ownership of the given arrays (null allowed); the counts are not checked.
    void SetNodeNormals(PZNormals* normals);
    void SetPolygonNormals(PZNormals* normals);

private:
    PZNodes* m_nodes = nullptr;
    PZNormals* m_nodeNormals = nullptr;
    PZNormals* m_polygonNormals = nullptr;
};

// The display node set of a part, null-safe.
inline PZNodes* PZGetNodes(const PZDisplayNodes* displayNodes)
{
    return displayNodes ? displayNodes->GetNodes() : nullptr;
}
