// Results of a FEM model, each stored per part (entry i belongs to part i of the geometry, null
// where the part has none): scalar and vector results at any item kind (nodes, elements, element
// nodes, element surfaces, surface nodes, polygons, polygon nodes) with node averages and ranges,
// displaced node positions at a scale factor, one transformation matrix per part, one visibility
// byte per element, and six-component tensors with principal values, directions and matrices.
//
// Undefined values (above 2.99e38) never count: ranges, node averages and element means skip
// them, and an entry missing from an array (a short array read by index) counts as undefined.
// Cost at scale: storage is the value arrays (4 bytes a scalar, 12 a vector) plus node averages
// (one value per node); ComputeNodeAverage is one pass over the connectivity with a transient
// counter of 4 bytes a node; ranges one pass over the values; CreateParts one pass over the
// model-wide array (element-node and surface mappings add 8 bytes per model element for the
// global-to-local map).
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOValueTypes.h"

#include <cstdint>

struct PZBoundingBox;
class PZDataFEMElements;
class PZDataFEMGeometry;
class PZDataFEMPart;
class PZNodes;

enum PZResultMapping : int
{
    MAP_NODE = 1,
    MAP_ELEMENT = 2,
    MAP_ELEMENT_NODE = 3,
    MAP_SURFACE = 4,
    MAP_SURFACE_NODE = 5,
    MAP_POLYGON = 6,
    MAP_POLYGON_NODE = 7,
    MAP_UNDEFINED = 99
};

constexpr PZVector PZ_UNDEFINED_VECTOR(PZ_UNDEFINED_FLOAT, PZ_UNDEFINED_FLOAT, PZ_UNDEFINED_FLOAT);
inline bool PZIsUndefinedVector(const PZVector& v)
{
    return PZIsUndefined(v.x) || PZIsUndefined(v.y) || PZIsUndefined(v.z);
}

// The per-part list of a model result: each non-null entry holds one reference.
template <class T>
class PZPartResultList
{
public:
    PZPartResultList() = default;
    ~PZPartResultList() { SetCount(0); }
    PZPartResultList(const PZPartResultList&) = delete;
    PZPartResultList& operator=(const PZPartResultList&) = delete;

    int GetCount() const { return m_items.GetCount(); }
    T* Get(int i) const { return i >= 0 && i < m_items.GetCount() ? m_items[i] : nullptr; }
    bool Set(int i, T* item)
    {
        if (i < 0 || (i >= m_items.GetCount() && !SetCount(i + 1)))
            return false;
        if (m_items[i] == item)
            return true;
        PZRefCountClass::Release(m_items[i]);
        m_items[i] = item;
        PZRefCountClass::AddRef(item);
        return true;
    }
    int Add(T* item)
    {
        const int i = m_items.Add(item);
        if (i >= 0)
            PZRefCountClass::AddRef(item);
        return i;
    }
    bool SetCount(int n)
    {
        for (int i = n < 0 ? 0 : n; i < m_items.GetCount(); ++i)
            PZRefCountClass::Release(m_items[i]);
        return m_items.SetSize(n < 0 ? 0 : n);
    }

private:
    PZOArray<T*> m_items;
};

class PZDataPartScalarResult : public PZRefCountClass
{
public:
    PZDataPartScalarResult();
    ~PZDataPartScalarResult() override;
    PZDataPartScalarResult(const PZDataPartScalarResult&) = delete;
    PZDataPartScalarResult& operator=(const PZDataPartScalarResult&) = delete;

    bool Copy(const PZDataPartScalarResult& other);
    int GetMapping() const { return m_mapping; }
    void SetMapping(int mapping) { m_mapping = mapping; }

    PZFloatArray* GetValues() const { return m_values; }
    void SetValuesPtr(PZFloatArray* values);
    bool CopyValues(const PZFloatArray& values) { *m_values = values; return m_values->GetCount() == values.GetCount(); }
    int GetNumResults() const { return m_values->GetCount(); }
    virtual bool SetNumResults(int n, bool setUndefined);
    float GetResult(int i) const;
    void SetResult(int i, float value);
    void SetAllResults(float value);
    bool AddResult(float value);
    bool AddResults(const float* values, int n);

    PZFloatArray* GetNodeAverages() const { return m_nodeAverages; }
    void SetNodeAveragesPtr(PZFloatArray* averages);
    bool CopyNodeAverageResults(const PZFloatArray& averages);
    bool SetNumNodeAverageResults(int n, bool setUndefined);
    bool AddNodeAverageValue(float value);
    bool AddNodeAverageValues(const float* values, int n);
    int GetNumNodeAverageResults() const { return m_nodeAverages ? m_nodeAverages->GetCount() : 0; }
    float GetNodeAverageResult(int i) const;
    void SetNodeAverageResult(int i, float value) { (*m_nodeAverages)[i] = value; }
    void ClearNodeAverages();

    PZFloatArray* GetValueArray(int mapping) const;
    PZMinMax GetRange(int mapping) const;
    const PZMinMax& GetValueRange() const { return m_range; }
    const PZMinMax& GetNodeAverageRange() const { return m_nodeRange; }
    void SetRanges(const PZMinMax& valueRange, const PZMinMax& nodeAverageRange);
    void UnfreezeRanges();
    void ComputeRanges();

    float GetNodeValue(int i, bool* derived) const;
    float GetElementValue(int e, const PZDataFEMElements& elements, bool* derived) const;
    float GetElementNodeValue(int e, int k, const PZDataFEMElements& elements, bool* derived) const;

    bool ComputeNodeAverage(const PZDataFEMPart& part);
    bool CreateInterpolatedResult(const PZDataPartScalarResult& a, const PZDataPartScalarResult& b, float t);
    bool RemoveItems(bool nodes, const PZIntArray& sortedIndices, const PZDataFEMPart& part);
    bool InsertItems(bool nodes, int first, int count, const PZDataFEMPart& part);

private:
    PZFloatArray* m_values;
    PZMinMax m_range;
    int m_mapping = MAP_UNDEFINED;
    bool m_frozen = false;
    PZFloatArray* m_nodeAverages = nullptr;
    PZMinMax m_nodeRange;
};

class PZDataPartVectorResult : public PZRefCountClass
{
public:
    PZDataPartVectorResult();
    ~PZDataPartVectorResult() override;
    PZDataPartVectorResult(const PZDataPartVectorResult&) = delete;
    PZDataPartVectorResult& operator=(const PZDataPartVectorResult&) = delete;

    bool Copy(const PZDataPartVectorResult& other);
    int GetMapping() const { return m_mapping; }
    void SetMapping(int mapping) { m_mapping = mapping; }

    PZVectorArray* GetVectors() const { return m_vectors; }
    int GetNumVectors() const { return m_vectors ? m_vectors->GetCount() : 0; }
    virtual bool SetNumVectors(int n, bool setUndefined);
    virtual bool Realloc(int n, bool setNewUndefined);
    void SetVectorsPtr(PZVectorArray* vectors);
    bool CopyVectors(const PZVectorArray& vectors);
    PZVector GetVector(int i) const;
    void SetVector(int i, const PZVector& v) { (*m_vectors)[i] = v; }
    bool AddVector(const PZVector& v);
    bool SetVectorByID(int nodeID, const PZVector& v, const PZDataFEMPart& part);
    PZVector GetVectorByElementID(int elementID, const PZDataFEMPart& part) const;
    bool CopyResultData(const PZDataPartVectorResult& source, int sourceStart, int destStart, int count);

    PZVectorArray* GetNodeAverages() const { return m_nodeAverages; }
    void SetNodeAveragesPtr(PZVectorArray* averages);
    PZVectorArray* GetValueArray(int mapping) const;
    PZMinMax GetRange(int mapping) const;
    const PZMinMax& GetLengthRange() const { return m_range; }
    const PZMinMax& GetNodeAverageRange() const { return m_nodeRange; }
    void SetRanges(const PZMinMax& lengthRange, const PZMinMax& nodeAverageRange);
    void UnfreezeRanges();
    void ComputeRanges();

    bool ComputeNodeAverage(const PZDataFEMPart& part);
    bool CreateInterpolatedResult(const PZDataPartVectorResult& a, const PZDataPartVectorResult& b, float t);
    bool RemoveItems(bool nodes, const PZIntArray& sortedIndices);
    bool InsertItems(bool nodes, int first, int count);

private:
    PZVectorArray* m_vectors = nullptr;
    PZMinMax m_range;
    int m_mapping = MAP_NODE;
    bool m_frozen = false;
    PZVectorArray* m_nodeAverages = nullptr;
    PZMinMax m_nodeRange;
};

class PZDataScalarResult : public PZRefCountClass
{
public:
    PZDataScalarResult();
    PZIntPair GetKey() const { return m_key; }
    void SetKey(int resultID, int sectionID) { m_key = PZIntPair(resultID, sectionID); }
    int GetMapping() const;
    int GetNumParts() const { return m_parts.GetCount(); }
    PZDataPartScalarResult* GetPartResult(int i) const { return m_parts.Get(i); }
    bool SetPartResult(int i, PZDataPartScalarResult* part) { return m_parts.Set(i, part); }
    int AddPartResult(PZDataPartScalarResult* part) { return m_parts.Add(part); }
    PZFloatArray* GetPartValues(int i) const;
    PZFloatArray* GetPartNodeAverages(int i) const;
    bool ComputeNodeAverage(const PZDataFEMGeometry& geometry);
    void ComputeRanges();
    const PZMinMax& GetValueRange() const { return m_range; }
    const PZMinMax& GetNodeAverageRange() const { return m_nodeRange; }
    PZMinMax GetRange(int mapping) const;
    bool CreateParts(int mapping, const PZFloatArray& values, const PZDataFEMGeometry& geometry);

private:
    PZIntPair m_key;
    PZMinMax m_range;
    PZMinMax m_nodeRange;
    PZPartResultList<PZDataPartScalarResult> m_parts;
};

class PZDataVectorResult : public PZRefCountClass
{
public:
    PZDataVectorResult();
    PZIntPair GetKey() const { return m_key; }
    void SetKey(int resultID, int sectionID) { m_key = PZIntPair(resultID, sectionID); }
    int GetMapping() const;
    int GetNumParts() const { return m_parts.GetCount(); }
    PZDataPartVectorResult* GetPartResult(int i) const { return m_parts.Get(i); }
    bool SetPartResult(int i, PZDataPartVectorResult* part) { return m_parts.Set(i, part); }
    int AddPartResult(PZDataPartVectorResult* part) { return m_parts.Add(part); }
    PZVectorArray* GetPartVectors(int i) const;
    PZVectorArray* GetPartNodeAverages(int i) const;
    bool ComputeNodeAverage(const PZDataFEMGeometry& geometry);
    void ComputeRanges();
    const PZMinMax& GetLengthRange() const { return m_range; }
    bool CreateParts(const PZVectorArray& vectors, const PZDataFEMGeometry& geometry);

private:
    PZIntPair m_key;
    PZMinMax m_range;
    PZMinMax m_nodeRange;
    PZPartResultList<PZDataPartVectorResult> m_parts;
};

// ---- displacements ----

class PZDataPartDisplacements : public PZRefCountClass
{
public:
    PZDataPartDisplacements();
    ~PZDataPartDisplacements() override;
    PZDataPartDisplacements(const PZDataPartDisplacements&) = delete;
    PZDataPartDisplacements& operator=(const PZDataPartDisplacements&) = delete;

    float GetScaleFactor() const { return m_scale; }
    void SetScaleFactor(float s) { m_scale = s; }
    PZNodes* GetDisplacedNodes() const { return m_nodes; }
    static PZNodes* GetDisplacedNodes(const PZDataPartDisplacements* d) { return d ? d->m_nodes : nullptr; }
    void SetDisplacedNodes(PZNodes* nodes);
    bool Copy(const PZDataPartDisplacements& other);
    const PZMinMax& GetRange() const { return m_range; }
    void ComputeRange(const PZNodes* positions);
    void ApplyScaleFactor(float s, const PZNodes* positions, const PZDataPartVectorResult* vectors);
    // The displacement per node at factor 1 as the file stores it (undefined where a node has
    // none), or null when the reader kept none: a displaced position less its node keeps only
    // the digits the coordinate leaves it. Set after the displaced nodes, which drop it.
    const PZVectorArray* GetStoredDisplacements() const { return m_stored; }
    void SetStoredDisplacements(PZVectorArray* displacements);

private:
    float m_scale = 1.0f;
    PZNodes* m_nodes = nullptr;
    PZMinMax m_range;
    PZVectorArray* m_stored = nullptr;
    // The displacements at factor 1, kept while the factor is 0 (the positions then carry none).
    PZVectorArray* m_unscaled = nullptr;
};

class PZDataDisplacements : public PZRefCountClass
{
public:
    PZDataDisplacements();
    static int GetID(const PZDataDisplacements* d) { return d ? d->m_id : -1; }
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int GetNumParts() const { return m_parts.GetCount(); }
    PZDataPartDisplacements* GetPart(int i) const { return m_parts.Get(i); }
    bool SetPart(int i, PZDataPartDisplacements* part) { return m_parts.Set(i, part); }
    int AddPart(PZDataPartDisplacements* part) { return m_parts.Add(part); }
    bool SetNumParts(int n) { return m_parts.SetCount(n); }
    const PZMinMax& GetRange() const { return m_range; }
    void ComputeRange(const PZDataFEMGeometry& geometry, bool recomputeParts);
    bool GetBoundingBox(PZBoundingBox& out) const;
    void ApplyScaleFactor(float s, const PZDataFEMGeometry& geometry, const PZDataVectorResult* vectors);
    bool CreateParts(const PZNodes& positions, const PZDataFEMGeometry& geometry);

private:
    int m_id = -1;
    PZPartResultList<PZDataPartDisplacements> m_parts;
    PZMinMax m_range;
};

// ---- transformations and visibility ----

// Most transformation results hold one matrix (one per model of a tree, millions with thousands
// of superelements): it is kept in the object itself, several in one separate block. The kind
// and the ID sit in the tail padding of the base, so one matrix costs the object 104 bytes, a
// heap chunk of 112.
class PZDataTransformations : public PZRefCountClass
{
public:
    PZDataTransformations();
    ~PZDataTransformations() override;
    PZDataTransformations(const PZDataTransformations&) = delete;
    PZDataTransformations& operator=(const PZDataTransformations&) = delete;
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int GetNumMatrices() const;
    // A changed count leaves every matrix zero; the same count keeps them.
    bool SetNumMatrices(int n);
    // Null for an index outside the matrices.
    const PZMatrix4* GetMatrix(int i) const;
    bool SetMatrix(int i, const float* values);

private:
    struct SeveralMatrices;
    enum : uint8_t
    {
        kNone,
        kOne,
        kSeveral
    };
    PZMatrix4* At(int i);

    uint8_t m_kind = kNone;
    int m_id = -1;
    union
    {
        PZMatrix4 m_one = PZMatrix4();
        SeveralMatrices* m_several;
    };
};

class PZDataPartVisibilityResult : public PZRefCountClass
{
public:
    PZDataPartVisibilityResult();
    ~PZDataPartVisibilityResult() override;
    PZDataPartVisibilityResult(const PZDataPartVisibilityResult&) = delete;
    PZDataPartVisibilityResult& operator=(const PZDataPartVisibilityResult&) = delete;

    PZUbyteArray* GetVisibility() const { return m_flags; }
    static PZUbyteArray* GetVisibility(const PZDataPartVisibilityResult* r) { return r ? r->m_flags : nullptr; }
    void SetVisibilityPtr(PZUbyteArray* flags);
    // Flag of element i; elements past the flags count as visible (1).
    PZubyte GetFlag(int i) const { return i >= 0 && i < m_flags->GetCount() ? (*m_flags)[i] : PZubyte(1); }

private:
    PZUbyteArray* m_flags;
};

class PZDataVisibilityResult : public PZRefCountClass
{
public:
    PZDataVisibilityResult();
    static int GetID(const PZDataVisibilityResult* r) { return r ? r->m_id : -1; }
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int GetNumParts() const { return m_parts.GetCount(); }
    PZDataPartVisibilityResult* GetPartResult(int i) const { return m_parts.Get(i); }
    bool SetPartResult(int i, PZDataPartVisibilityResult* part) { return m_parts.Set(i, part); }
    int AddPartResult(PZDataPartVisibilityResult* part) { return m_parts.Add(part); }
    bool SetNumParts(int n) { return m_parts.SetCount(n); }

private:
    int m_id = -1;
    PZPartResultList<PZDataPartVisibilityResult> m_parts;
};

// ---- tensors ----

class PZDataPartTensorResult : public PZRefCountClass
{
public:
    PZDataPartTensorResult();
    ~PZDataPartTensorResult() override;
    PZDataPartTensorResult(const PZDataPartTensorResult&) = delete;
    PZDataPartTensorResult& operator=(const PZDataPartTensorResult&) = delete;

    int GetMapping() const { return m_mapping; }
    void SetMapping(int mapping) { m_mapping = mapping; }
    PZFloatArray* GetValues() const { return m_components; }
    void SetValuesPtr(PZFloatArray* components);
    int GetNumItems() const { return m_components->GetCount() / 6; }
    PZMinMax GetComponentRange(int k) const { return m_componentRanges[k]; }
    PZMinMax GetPrincipalRange(int k) const { return m_principalRanges[k]; }
    const PZVectorArray& GetPrincipalValues() const { return m_principalValues; }
    const PZVectorArray& GetPrincipalDirections(int k) const { return m_directions[k]; }
    const PZMatrix4Array& GetPrincipalMatrices() const { return m_matrices; }

    void ComputeComponentRanges();
    void ComputePrincipalRanges();
    bool ComputePrincipalValues();
    bool ComputePrincipalMatrices();

private:
    PZFloatArray* m_components;
    PZMinMax m_componentRanges[6];
    int m_mapping = MAP_UNDEFINED;
    PZVectorArray m_principalValues;
    PZVectorArray m_directions[3];
    PZMatrix4Array m_matrices;
    PZMinMax m_principalRanges[3];
};

class PZDataTensorResult : public PZRefCountClass
{
public:
    PZDataTensorResult();
    PZIntPair GetKey() const { return m_key; }
    void SetKey(int resultID, int sectionID) { m_key = PZIntPair(resultID, sectionID); }
    int GetMapping() const;
    int GetNumParts() const { return m_parts.GetCount(); }
    PZDataPartTensorResult* GetPartResult(int i) const { return m_parts.Get(i); }
    bool SetPartResult(int i, PZDataPartTensorResult* part) { return m_parts.Set(i, part); }
    int AddPartResult(PZDataPartTensorResult* part) { return m_parts.Add(part); }
    PZMinMax GetComponentRange(int k) const { return m_componentRanges[k]; }
    PZMinMax GetPrincipalRange(int k) const { return m_principalRanges[k]; }
    void ComputeComponentRanges();
    void ComputePrincipalRanges();
    bool ComputePrincipalValues();
    bool ComputePrincipalMatrices();

private:
    PZIntPair m_key;
    PZMinMax m_componentRanges[6];
    PZMinMax m_principalRanges[3];
    PZPartResultList<PZDataPartTensorResult> m_parts;
};
