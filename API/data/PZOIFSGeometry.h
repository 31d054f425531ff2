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

#include "API/core/PZOArray.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOVector.h"

struct PZBoundingBox;
class PZDataFEMElements;
class PZHash;
class PZDisplayNodes;
class PZNodes;
class PZNormals;
class PZPolygon;
class PZString;
class PZVectorArray;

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
