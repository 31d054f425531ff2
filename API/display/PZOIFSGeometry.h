// Indexed face sets: the polygon meshes display parts are drawn from. PZIFS keeps the polygons'
// node indices back to back in one connectivity array, with optional per-polygon offsets and
// node counts (general layout) or none of them when every polygon has the same 1..4 nodes
// (uniform layout), a polygon-to-element map with element-face numbers, and one flag byte per
// source element. PZPartIFS is the face set as a display part holds it: a shared PZIFS plus
// node and edge classifications and a serial number.
//
// Every polygon has an entry in the element map and in the element-face map when these exist
// (-1 and 255 when the polygon has none), so polygon i's entries never drift. A polygon holds at
// most 255 nodes: longer ones are refused, never wrapped into the byte count.
// Cost at scale: 4 bytes per connectivity entry, 9 bytes per polygon in general layout with maps
// (4 offset, 1 count, 4 element) plus 1 face byte, and 1 byte per source element. The
// single-polygon appenders never reallocate: builders count first and reserve with Allocate;
// an append past the reserved room is refused. Editing one polygon record moves every later
// connectivity entry (linear).
#pragma once

#include "core/PZOArray.h"
#include "core/PZOObject.h"

class PZPolygon;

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
    int GetPolygonElementFace(int i) const { return m_elementFaces ? (*m_elementFaces)[i] : 255; }
    int GetNumElementFlags() const { return m_elementFlags ? m_elementFlags->GetCount() : 0; }
    PZubyte* GetElementFlags() { return m_elementFlags ? m_elementFlags->GetData() : nullptr; }
    const PZubyte* GetElementFlags() const { return m_elementFlags ? m_elementFlags->GetData() : nullptr; }
    PZubyte GetElementFlag(int i) const { return (*m_elementFlags)[i]; }
    // Adopts n bytes (PZMalloc'd) as the element flags; false when no flag array was allocated.
    bool SetElementFlags(PZubyte* buffer, int n);
    int GetUniformNodeCount() const { return m_uniformNodeCount; }
    void SetUniformNodeCount(int code) { m_uniformNodeCount = code; }

    // ---- building and editing ----
    bool Allocate(int numPolygons, int numConnects, bool withElementMap, int numElementFlags,
                  bool withElementFaces, bool uniform, bool setCount);
    bool ReallocGrow(int numPolygons);
    bool AddPolygon(const int* nodes, int count, int elementIndex);
    bool AddPolygonChecked(bool removeRepeated, bool allowLines, const int* nodes, int count,
                           int elementIndex);
    bool AddElementFacePolygon(const int* elementNodes, const PZubyte* localNodes, int count,
                               int elementIndex, int face);
    bool AddPolygons(const PZPolygon* records, int n);
    bool AddPolygons(const PZPolygon& record) { return AddPolygons(&record, 1); }
    bool Copy(const PZIFS& other);
    bool GetPolygonRecord(int i, PZPolygon& record) const;
    bool SetPolygonRecord(int i, const PZPolygon& record);
    bool RemovePolygon(int i);
    void Clear();

    // ---- derived structure ----
    bool ComputeUniformNodeCount();
    bool UpdateUniformNodeCount();
    bool ComputeNodeCounts();
    bool ComputePolygonOffsets();

private:
    bool HasRoomFor(int count) const;
    void AppendPolygonEntries(int count, int elementIndex, int face);
    bool EnsureGeneralLayout();
    void FreeArrays();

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

    bool AreTypesOutOfDate() const { return m_typesOutOfDate; }
    void SetTypesOutOfDate(bool outOfDate) { m_typesOutOfDate = outOfDate; }
    const PZubyte* GetNodeTypes() const { return m_nodeTypes ? m_nodeTypes->GetData() : nullptr; }
    const PZubyte* GetEdgeTypes() const { return m_edgeTypes ? m_edgeTypes->GetData() : nullptr; }

    // ---- forwarders to the face set ----
    int GetNumPolygons() const { return m_ifs->GetNumPolygons(); }
    void SetNumPolygons(int n) { m_ifs->SetNumPolygons(n); }
    int GetNumConnects() const { return m_ifs->GetNumConnects(); }
    PZIntArray& GetConnects() { return m_ifs->GetConnects(); }
    const PZIntArray& GetConnects() const { return m_ifs->GetConnects(); }
    bool SetConnects(const PZIntArray& connects) { return m_ifs->SetConnects(connects); }
    const int* GetPolygon(int i) const { return m_ifs->GetPolygon(i); }
    PZIntArray* GetPolygonOffsets() { return m_ifs->GetPolygonOffsets(); }
    int GetPolygonOffset(int i) const { return m_ifs->GetPolygonOffset(i); }
    void SetPolygonOffsets(PZIntArray* offsets) { m_ifs->SetPolygonOffsets(offsets); }
    const PZubyte* GetNodeCounts() const { return m_ifs->GetNodeCounts(); }
    const PZIntArray* GetPolygonElementMap() const { return m_ifs->GetPolygonElementMap(); }
    int GetPolygonElementIndex(int i) const { return m_ifs->GetPolygonElementIndex(i); }
    const PZubyte* GetElementFaces() const { return m_ifs->GetElementFaces(); }
    int GetPolygonElementFace(int i) const { return m_ifs->GetPolygonElementFace(i); }
    int GetNumElementFlags() const { return m_ifs->GetNumElementFlags(); }
    PZubyte* GetElementFlags() { return m_ifs->GetElementFlags(); }
    PZubyte GetElementFlag(int i) const { return m_ifs->GetElementFlag(i); }
    bool SetElementFlags(PZubyte* buffer, int n) { return m_ifs->SetElementFlags(buffer, n); }
    int GetUniformNodeCount() const { return m_ifs->GetUniformNodeCount(); }
    void SetUniformNodeCount(int code) { m_ifs->SetUniformNodeCount(code); }
    bool ComputeUniformNodeCount() { return m_ifs->ComputeUniformNodeCount(); }
    bool ComputeNodeCounts() { return m_ifs->ComputeNodeCounts(); }
    bool ComputePolygonOffsets() { return m_ifs->ComputePolygonOffsets(); }
    bool AddPolygon(const int* nodes, int count, int elementIndex)
    {
        return m_ifs->AddPolygon(nodes, count, elementIndex);
    }
    bool AddElementFacePolygon(const int* elementNodes, const PZubyte* localNodes, int count,
                               int elementIndex, int face)
    {
        return m_ifs->AddElementFacePolygon(elementNodes, localNodes, count, elementIndex, face);
    }
    bool GetPolygonRecord(int i, PZPolygon& record) const { return m_ifs->GetPolygonRecord(i, record); }

    // ---- operations that also keep the node and edge types in step ----
    bool Allocate(int numPolygons, int numConnects, bool withElementMap, int numElementFlags,
                  bool withElementFaces, bool uniform, bool setCount);
    void Clear();
    bool AddPolygons(const PZPolygon* records, int n);
    bool AddPolygons(const PZPolygon& record) { return AddPolygons(&record, 1); }
    bool SetPolygonRecord(int i, const PZPolygon& record);
    bool RemovePolygon(int i);

private:
    void DeleteTypes();
    void DropEdgeTypes();

    PZIFS* m_ifs;
    bool m_typesOutOfDate = true;
    PZUbyteArray* m_nodeTypes = nullptr;
    PZUbyteArray* m_edgeTypes = nullptr;
    int m_serialNumber;
};
