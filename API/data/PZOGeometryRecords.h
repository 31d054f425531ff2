// Single pieces of geometry exchanged between the data model, the file readers and the display
// model: the node record PZNode, the polygon record PZPolygon, the element record PZElement, the
// reference-counted node set PZNodes (the node storage of every FEM part) and the packed normals
// PZNormals (three signed bytes per normal).
//
// Polygons and elements carry their nodes either as an index list (node indices, or node IDs
// before ConvertIDsToIndices) or as node records, never both: each setter of one releases the
// other. A polygon holds at most 255 nodes; longer lists are refused, never cut.
// Cost at scale: a node set costs 12 bytes per node plus 4 per optional ID or source index
// (none for IDs or source indices numbered in order once compacted, nor for the source indices
// of a part read from the whole of its node block: PZORuledIntArray.h);
// FindIndexOfID and ID conversion search linearly (O(nodes) per ID), so converting a whole part
// this way is quadratic: readers that convert many IDs build a lookup themselves.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOVector.h"
#include "API/data/PZOElementTypes.h"
#include "API/data/PZORuledIntArray.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

class PZNodes;

struct PZNode
{
    int id = -1;
    float x;
    float y;
    float z;
    int sourceIndex = -1;

    PZNode() = default;
    void Set(float xValue, float yValue, float zValue, int idValue = -1, int source = -1)
    {
        x = xValue;
        y = yValue;
        z = zValue;
        id = idValue;
        sourceIndex = source;
    }
    void Set(const PZVector& position, int idValue = -1, int source = -1)
    {
        Set(position.x, position.y, position.z, idValue, source);
    }
    void AddToPosition(const PZVector& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
    }
    PZVector GetPosition() const { return PZVector(x, y, z); }
};

class PZPolygon : public PZObject
{
public:
    PZPolygon();
    PZPolygon(const PZPolygon& other);
    PZPolygon& operator=(const PZPolygon& other);
    ~PZPolygon() override;

    PZubyte GetNumNodes() const;
    // The node list (null when the polygon holds node records or nothing).
    const PZIntArray* GetNodeList() const { return m_nodeList; }
    const int* GetNodeIndices() const { return m_nodeList ? m_nodeList->GetData() : nullptr; }
    const PZNode* GetNodes() const { return m_nodes; }
    int GetElementIndex() const { return m_elementIndex; }
    void SetElementIndex(int index) { m_elementIndex = index; }

    // Each copies the values as the node list and releases the node records; more than 255
    // nodes or a failed allocation: false and no node list.
    bool Set(const PZIntArray& nodes);
    bool Set(const int* nodes, int count);
    // The first number, then each of the other five that is >= 0.
    bool Set(int n0, int n1, int n2, int n3, int n4, int n5);
    // Adopts (or copies) node records; releases the node list.
    bool SetNodesPtr(PZNode* nodes, int count);
    bool CopyNodes(const PZNode* nodes, int count);
    // Node IDs to node indices; on failure the IDs stay.
    bool ConvertIDsToIndices(const PZNodes& nodes);

private:
    void ReleaseNodeList();
    void ReleaseNodes();

    PZIntArray* m_nodeList = nullptr;
    PZNode* m_nodes = nullptr;
    PZubyte m_numNodeRecords = 0;
    int m_elementIndex = -1;
};

class PZElement : public PZObject
{
public:
    PZElement();
    PZElement(const PZElement& other);
    PZElement& operator=(const PZElement& other);
    ~PZElement() override;

    PZElementType GetType() const { return m_type; }
    void SetType(PZElementType type) { m_type = type; }
    int GetUserID() const { return m_userID; }
    void SetUserID(int id) { m_userID = id; }
    int GetSourceIndex() const { return m_sourceIndex; }
    void SetSourceIndex(int index) { m_sourceIndex = index; }
    int GetUserProperty(int k) const { return m_properties[k]; }
    void SetUserProperty(int k, int value) { m_properties[k] = value; }
    // The node count of the element's type.
    int GetNumNodes() const;
    const PZIntArray* GetNodeList() const { return m_nodeList; }
    const PZNode* GetNodes() const { return m_nodes; }

    // False without change when the array's count differs from the type's node count.
    bool Set(PZElementType type, const PZIntArray& nodes, int userID = -1, int sourceIndex = -1);
    // The node list becomes exactly these values (count not checked against the type).
    bool Set(PZElementType type, const int* nodes, int count, int userID = -1, int sourceIndex = -1);
    // Copies as many node records as the type has nodes.
    bool Set(PZElementType type, const PZNode* nodes, int userID = -1, int sourceIndex = -1);
    bool SetConnects(const PZIntArray& nodes);
    // Adopts a record array of the type's node count.
    void SetNodesPtr(PZNode* nodes);
    bool ConvertIDsToIndices(const PZNodes& nodes);

private:
    void ReleaseNodeList();
    void ReleaseNodes();
    bool CopyNodeList(const int* nodes, int count);

    PZElementType m_type = PZ_ELEMENT_TYPE_NULL;
    int m_userID = -1;
    int m_sourceIndex = -1;
    int m_properties[3] = {-1, -1, -1};
    PZIntArray* m_nodeList = nullptr;
    PZNode* m_nodes = nullptr;
};

class PZNodes : public PZRefCountClass
{
public:
    PZNodes(bool withIDs = false, bool withSourceIndices = false);
    // Adopts the arrays (the last two may be null).
    PZNodes(PZVectorArray* coordinates, PZIntArray* ids, PZIntArray* sourceIndices);
    // Adopts raw buffers of count entries (ids and sources may be null).
    PZNodes(int count, PZVector* coordinates, int* ids, int* sourceIndices);
    ~PZNodes() override;
    PZNodes(const PZNodes&) = delete;
    PZNodes& operator=(const PZNodes&) = delete;

    void Dump() override { Dump(0, -1); }
    void Dump(int start, int count) const;
    virtual bool SetNumNodes(int n);

    bool Copy(const PZNodes& other);
    int GetNumNodes() const { return m_coordinates->GetCount(); }
    bool IsValidIndex(int i) const { return i >= 0 && i < GetNumNodes(); }

    const PZVectorArray& GetCoordinates() const { return *m_coordinates; }
    // For writing the positions in place: marks the box out of date, so that the next
    // GetBoundingBox computes it again. A writer that asks for the box between taking the array
    // and writing to it marks it again when done (SetBoundingBoxOutOfDate).
    PZVectorArray& EditCoordinates()
    {
        m_boxOutOfDate = true;
        return *m_coordinates;
    }
    // The whole arrays (null for none), written out first when held as their rule.
    const PZIntArray* GetIDs() const { return m_ids.Expanded(); }
    const PZIntArray* GetSourceIndices() const { return m_sourceIndices.Expanded(); }
    // Single values, from either form (-1 for none); the arrays stay as they are held.
    bool HasIDs() const { return m_ids.IsPresent(); }
    int GetID(int i) const { return m_ids.At(i); }
    bool HasSourceIndices() const { return m_sourceIndices.IsPresent(); }
    int GetSourceIndex(int i) const { return m_sourceIndices.At(i); }
    int GetNumSourceIndices() const { return m_sourceIndices.GetCount(); }
    // Whether each node's source index is held as its own index (a part of a whole node block in
    // order): a per-node mapping may then take node i's value at i without the array.
    bool HasIdentitySourceIndices() const { return m_sourceIndices.IsIdentity(); }
    // The source indices 0 .. count - 1, held as their rule (no array written).
    void SetIdentitySourceIndices(int count) { m_sourceIndices.SetRule(count, count, 0, 1); }
    // Holds the IDs and source indices as their rule where they follow one (numbered in order,
    // or one value throughout): PZORuledIntArray.h. Values read stay the same.
    void CompactDefaultArrays();
    // The IDs of every node numbered first, first + 1, ... in node order, held as that rule (in
    // place of any array of them).
    void SetIDsInOrder(int first) { m_ids.SetRule(GetNumNodes(), GetNumNodes(), first, 1); }
    const PZVector& GetPosition(int i) const { return (*m_coordinates)[i]; }

    int AddNode(const PZVector& position, int id = -1, int sourceIndex = -1);
    bool AddNodes(const PZNode* nodes, int count);
    bool InsertNode(int index, const PZVector& position, int id = -1, int sourceIndex = -1);
    bool InsertNode(int index, const PZNode& node);
    void RemoveNode(int index, int count = 1);
    void SetNode(int index, const PZNode& node);
    void GetNode(int index, PZNode& out) const;

    void SetCoordinatesPtr(int count, PZVector* buffer, bool shared = false);
    void SetCoordinates(PZVectorArray* coordinates);
    bool CopyCoordinates(const PZVectorArray& coordinates);
    void SetIDsPtr(int count, int* buffer);
    bool CopyIDArray(const PZIntArray& ids);
    void SetSourceIndicesPtr(int count, int* buffer);
    bool CopySourceIndexArray(const PZIntArray& sourceIndices);

    int FindIndexOfID(int id) const;

    // Recomputes first when out of date (from the calling thread: not to be asked from several
    // threads of one node set at once); null when there are no nodes.
    const PZBoundingBox* GetBoundingBox(PZBoundingBox* out = nullptr) const;
    const PZBoundingBox* GetCachedBoundingBox() const { return GetNumNodes() > 0 ? &m_box : nullptr; }
    void SetBoundingBox(const PZBoundingBox& box);
    void ComputeBoundingBox() const;
    bool IsBoundingBoxOutOfDate() const { return m_boxOutOfDate; }
    void SetBoundingBoxOutOfDate() { m_boxOutOfDate = true; }

    void Translate(const PZVector& v);
    void Scale(float factor);
    void ScaleComponents(float sx, float sy, float sz);

    bool CreateInterpolatedNodes(const PZNodes& a, const PZNodes& b, float t, bool withIDs);

private:
    // Both optional arrays written out (when held as their rule) for a change of the whole
    // node set; the pointers to them, null for one not held. False when memory fails.
    bool WriteOut(PZIntArray**& ids, PZIntArray**& sources, const char* function);

    PZVectorArray* m_coordinates;
    PZRuledIntArray m_ids;
    PZRuledIntArray m_sourceIndices;
    // The box is kept with the positions and made when first asked for after they changed.
    mutable PZBoundingBox m_box;
    mutable bool m_boxOutOfDate = true;
};

// A reader's view of a node set's source indices in either form they are held: the array, or
// the identity (read as such, never written out for the reader). Absent when the nodes have none.
class PZSourceIndexView
{
public:
    explicit PZSourceIndexView(const PZNodes* nodes)
    {
        if (nodes && nodes->HasIdentitySourceIndices())
            m_identityCount = nodes->GetNumSourceIndices();
        else if (nodes)
            m_array = nodes->GetSourceIndices();
    }
    bool IsPresent() const { return m_array || m_identityCount >= 0; }
    bool IsIdentity() const { return m_identityCount >= 0; }
    int GetCount() const { return m_array ? m_array->GetCount() : std::max(m_identityCount, 0); }
    // The source index of item i (i >= 0), -1 past the held ones or without any.
    int operator[](int i) const
    {
        if (m_array)
            return i < m_array->GetCount() ? (*m_array)[i] : -1;
        return i < m_identityCount ? i : -1;
    }

private:
    const PZIntArray* m_array = nullptr;
    int m_identityCount = -1;
};

class PZNormals : public PZObject
{
public:
    PZNormals();
    ~PZNormals() override;
    PZNormals(const PZNormals&) = delete;
    PZNormals& operator=(const PZNormals&) = delete;

    bool SetNumNormals(int n);
    int GetNumNormals() const { return m_count; }
    void SetAll(const PZVector& v);
    void Set(int i, const PZVector& v);
    void Get(int i, PZVector& out) const;
    void SetUndefined(int i);
    bool IsUndefined(int i) const;
    const PZbyte* GetData() const { return m_data; }
    PZbyte* GetData() { return m_data; }

private:
    PZbyte* m_data = nullptr;
    int m_count = 0;
};

// Inline: the normal loops over whole meshes pack once per polygon and node.
inline void PZPackNormal(const PZVector& v, PZbyte out[3])
{
    // v x 127 + 0.5 from +0 up, v x 128 - 0.5 below, truncated toward zero. Chosen by the sign
    // bit without a branch (the signs of a curved mesh's normals change unpredictably); -0 comes
    // out as it would from the comparison. A component that is NaN, infinite or beyond int (from
    // degenerate or damaged geometry in a file) packs to 0, the byte the processor's own
    // conversion of such a value leaves, without converting it.
    static constexpr float kScale[2] = {127.0f, 128.0f};
    static constexpr float kOffset[2] = {0.5f, -0.5f};
    const float c[3] = {v.x, v.y, v.z};
    for (int k = 0; k < 3; ++k)
    {
        const unsigned negative = std::bit_cast<std::uint32_t>(c[k]) >> 31;
        const float scaled = c[k] * kScale[negative] + kOffset[negative];
        out[k] = std::fabs(scaled) < 2147483648.0f ? PZbyte(int(scaled)) : PZbyte(0);
    }
}

void PZUnpackNormal(const PZbyte bytes[3], PZVector& out);

// Includes every point in the box, in chunks on the library's threads joined in order: the box
// a single PZBoundingBox::Include over the array gives, bit for bit.
void PZIncludePoints(PZBoundingBox& box, const PZVectorArray& points);
