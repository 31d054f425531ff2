// One FEM model of one state: an ID, a geometry (shared between states) and six lists of results
// over it: displacements, scalar, vector, visibility, element and transformation results, each
// holding one part result per geometry part. The model finds results by key (first match in
// list order), merges ranges and bounding boxes over them, derives displacements from vectors
// and vectors from displacements, and fills sets from result values.
//
// Cost at scale: the lists are short (lookups walk them); deriving results costs one pass over
// the nodes of every part (12 bytes a node for the new positions or vectors); filling a set
// from values is one pass over the part's elements or nodes plus the set's own insertion.
#pragma once

#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOValueTypes.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataResults.h"

struct PZBoundingBox;
class PZDataFEMGeometry;
class PZDataSet;

// The key a model finds a result by.
inline PZIntPair PZResultKey(const PZDataScalarResult& r) { return r.GetKey(); }
inline PZIntPair PZResultKey(const PZDataVectorResult& r) { return r.GetKey(); }
inline PZIntPair PZResultKey(const PZDataElementResult& r) { return r.m_id; }
inline int PZResultKey(const PZDataDisplacements& r) { return r.GetID(); }
inline int PZResultKey(const PZDataVisibilityResult& r) { return r.GetID(); }
inline int PZResultKey(const PZDataTransformations& r) { return r.GetID(); }

// A model's list of one result kind: counted references, null slots allowed, first match wins.
template <class T, class KEY>
class PZDataModelResultList
{
public:
    int GetCount() const { return m_list.GetCount(); }
    bool SetCount(int n) { return m_list.SetSize(n < 0 ? 0 : n); }
    T* Get(int i) const { return m_list[i]; }
    int Find(const KEY& key) const
    {
        for (int i = 0; i < m_list.GetCount(); ++i)
            if (m_list[i] && PZResultKey(*m_list[i]) == key)
                return i;
        return -1;
    }
    T* GetByKey(const KEY& key) const
    {
        const int i = Find(key);
        return i >= 0 ? m_list[i] : nullptr;
    }
    void Set(int i, T* result)
    {
        if (m_list[i] == result)
            return;
        PZRefCountClass::AddRef(result);
        PZRefCountClass::Release(m_list[i]);
        m_list[i] = result;
    }
    int Add(T* result) { return m_list.Add(result); }
    bool Remove(int i)
    {
        if (i < 0 || i >= m_list.GetCount() || !m_list[i])
            return false;
        m_list.RemoveAt(i, 1, true);
        return true;
    }
    bool RemoveByKey(const KEY& key) { return Remove(Find(key)); }
    void RemoveAll() { m_list.SetSize(0); }

private:
    PZAEX<T*, PZARC<T*>> m_list;
};

class PZDataFEMModel : public PZRefCountClass
{
public:
    PZDataFEMModel();
    ~PZDataFEMModel() override;
    PZDataFEMModel(const PZDataFEMModel&) = delete;
    PZDataFEMModel& operator=(const PZDataFEMModel&) = delete;

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    PZDataFEMGeometry* GetGeometry() const { return m_geometry; }
    void SetGeometry(PZDataFEMGeometry* geometry);
    int FindPartIndex(int partID) const;

// The family of operations of one list (the removal of several keys is declared per list).
#define PZ_MODEL_RESULT_LIST(Type, Key, Name, Plural, member)                                                     \
    int GetNum##Plural() const { return member.GetCount(); }                                                   \
    bool SetNum##Plural(int n) { return member.SetCount(n); }                                                  \
    Type* Get##Name(int i) const { return member.Get(i); }                                                     \
    int Find##Name##Index(const Key& key) const { return member.Find(key); }                                   \
    Type* Get##Name##ByID(const Key& key) const { return member.GetByKey(key); }                               \
    void Set##Name(int i, Type* result) { member.Set(i, result); }                                             \
    int Add##Name(Type* result) { return member.Add(result); }                                                 \
    bool Remove##Name(int i) { return member.Remove(i); }                                                      \
    bool Remove##Name##ByID(const Key& key) { return member.RemoveByKey(key); }

    PZ_MODEL_RESULT_LIST(PZDataDisplacements, int, Displacements, Displacements, m_displacements)
    PZ_MODEL_RESULT_LIST(PZDataScalarResult, PZIntPair, ScalarResult, ScalarResults, m_scalars)
    PZ_MODEL_RESULT_LIST(PZDataVectorResult, PZIntPair, VectorResult, VectorResults, m_vectors)
    PZ_MODEL_RESULT_LIST(PZDataVisibilityResult, int, VisibilityResult, VisibilityResults, m_visibilities)
    PZ_MODEL_RESULT_LIST(PZDataElementResult, PZIntPair, ElementResult, ElementResults, m_elementResults)
    PZ_MODEL_RESULT_LIST(PZDataTransformations, int, Transformations, Transformations, m_transformations)
#undef PZ_MODEL_RESULT_LIST

    // The first result of each listed key is removed (keys not present are skipped); a null
    // list of IDs removes every result and frees the list.
    bool RemoveDisplacementsList(const PZIntArray* ids) { return RemoveIDs(m_displacements, ids); }
    bool RemoveScalarResults(const PZIntPairArray& keys) { return RemoveKeys(m_scalars, keys); }
    bool RemoveVectorResults(const PZIntPairArray& keys) { return RemoveKeys(m_vectors, keys); }
    bool RemoveVisibilityResults(const PZIntArray* ids) { return RemoveIDs(m_visibilities, ids); }
    bool RemoveElementResults(const PZIntPairArray& keys) { return RemoveKeys(m_elementResults, keys); }
    bool RemoveTransformationsList(const PZIntArray* ids) { return RemoveIDs(m_transformations, ids); }

    // Ranges over the matching results (result ID -1: all); the range is reset first.
    bool GetScalarRange(const PZIntPair& key, PZMinMax& range, int mapping) const;
    bool GetVectorRange(const PZIntPair& key, PZMinMax& range) const;
    bool GetDisplacementRange(int id, PZMinMax& range) const;
    bool GetBoundingBox(PZBoundingBox& box, int displacementID, int transformationID) const;
    bool ApplyDisplacementScaleFactor(float factor, int displacementID, const PZIntPair& vectorKey);

    // Derived results; with replace, a listed result is recomputed in place (listed once).
    bool CreateDisplacements(const PZIntPair& vectorKey, bool keepVectors, bool replace);
    bool CreateVectorResult(int displacementID, bool keepDisplacements, bool replace);
    int RemoveUnusedResults(const PZIntPairArray& scalarKeys, const PZIntPairArray& vectorKeys);

    bool SelectByScalarRange(PZDataSet& set, const PZIntPair& key, int partID, const PZFloatRange& range) const;
    bool SelectByElementProperty(PZDataSet& set, int property, int partID, const PZIntArray& values) const;

private:
    template <class LIST>
    static bool RemoveKeys(LIST& list, const PZIntPairArray& keys)
    {
        for (int k = 0; k < keys.GetCount(); ++k)
            list.RemoveByKey(keys.Get(k));
        return true;
    }
    template <class LIST>
    static bool RemoveIDs(LIST& list, const PZIntArray* ids)
    {
        if (!ids)
        {
            list.RemoveAll();
            return true;
        }
        for (int k = 0; k < ids->GetCount(); ++k)
            list.RemoveByKey((*ids)[k]);
        return true;
    }

    int m_id = -1;
    PZDataFEMGeometry* m_geometry = nullptr;
    PZDataModelResultList<PZDataDisplacements, int> m_displacements;
    PZDataModelResultList<PZDataScalarResult, PZIntPair> m_scalars;
    PZDataModelResultList<PZDataVectorResult, PZIntPair> m_vectors;
    PZDataModelResultList<PZDataVisibilityResult, int> m_visibilities;
    PZDataModelResultList<PZDataElementResult, PZIntPair> m_elementResults;
    PZDataModelResultList<PZDataTransformations, int> m_transformations;
};
