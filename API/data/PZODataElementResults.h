// Element results: values at arbitrary points inside elements (integration or section points).
// A scalar element result is a list of positions with one float each, a vector element result a
// list of positions with one vector and one drawing style code each. A part element result holds
// one of each per element of its part (entries may be null); a model's element result holds one
// part element result per part of the geometry under a (result ID, section ID) key.
//
// Cost at scale: 12 bytes a position plus 4 (scalar) or 16 (vector and style) bytes a value, and
// one pointer per element in each per-element list; inserting or removing elements moves the
// later pointers of the lists (O(elements)), ranges are one pass over all values.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOValueTypes.h"

class PZDataElementResult1D : public PZObject
{
public:
    PZDataElementResult1D();
    // Positions, values and the flag (not the range filter).
    bool Copy(const PZDataElementResult1D& other);
    int GetNumValues() const { return m_values.GetCount(); }
    float GetValue(int i) const { return m_values[i]; }
    void SetValue(int i, float value) { m_values[i] = value; }
    const PZVector& GetPosition(int i) const { return m_positions[i]; }
    void SetPosition(int i, const PZVector& position) { m_positions[i] = position; }
    PZubyte GetFlag() const { return m_flag; }
    void SetFlag(PZubyte flag) { m_flag = flag; }
    // Sizes both lists to n (contents not kept); n <= 0 frees them.
    bool SetNumValues(int n);
    bool AddValue(const PZVector& position, float value);
    void ScaleValues(float factor) { m_values.Scale(factor); }

    PZubyte m_rangeFilter = 0;

private:
    PZVectorArray m_positions;
    PZFloatArray m_values;
    PZubyte m_flag = 1;   // 1: natural coordinates inside the element; 0: model coordinates
};

class PZDataElementResult3D : public PZObject
{
public:
    PZDataElementResult3D();
    // Positions, vectors, the three flag bytes and the style codes.
    bool Copy(const PZDataElementResult3D& other);
    int GetNumValues() const { return m_vectors.GetCount(); }
    const PZVector& GetValue(int i) const { return m_vectors[i]; }
    void SetValue(int i, const PZVector& vector) { m_vectors[i] = vector; }
    const PZVector& GetPosition(int i) const { return m_positions[i]; }
    void SetPosition(int i, const PZVector& position) { m_positions[i] = position; }
    PZubyte GetFlag() const { return m_flag; }
    void SetFlag(PZubyte flag) { m_flag = flag; }
    PZubyte GetSecondFlag() const { return m_secondFlag; }
    void SetSecondFlag(PZubyte flag) { m_secondFlag = flag; }
    int GetStyle(int i) const { return m_styles[i]; }
    void SetStyle(int i, int style) { m_styles[i] = style; }
    // Sizes the three lists to n, every style code 1; n <= 0 frees them.
    bool SetNumValues(int n);
    bool AddValue(const PZVector& position, const PZVector& vector, int style = 1);
    void ScaleValues(float factor) { m_vectors.Scale(factor); }

    PZubyte m_rangeFilter = 0;

private:
    PZVectorArray m_positions;
    PZVectorArray m_vectors;
    PZIntArray m_styles;
    PZubyte m_flag = 1;
    PZubyte m_secondFlag = 0;   // 1: vectors in natural coordinates, mapped like positions
};

class PZDataPartElementResult : public PZRefCountClass
{
public:
    PZDataPartElementResult();
    PZDataPartElementResult(const PZDataPartElementResult&) = delete;
    PZDataPartElementResult& operator=(const PZDataPartElementResult&) = delete;

    // Deep copy of both lists (null entries stay null); flag, ranges, colour and factor stay.
    bool Copy(const PZDataPartElementResult& other);
    int GetNum1DResults() const { return m_results1D.GetCount(); }
    int GetNum3DResults() const { return m_results3D.GetCount(); }
    int GetTotalNum1DValues() const;
    int GetTotalNum3DValues() const;
    bool SetNum1DResults(int n) { return m_results1D.SetSize(n < 0 ? 0 : n); }
    bool SetNum3DResults(int n) { return m_results3D.SetSize(n < 0 ? 0 : n); }
    // Null outside the list.
    PZDataElementResult1D* Get1DResult(int i) const;
    PZDataElementResult3D* Get3DResult(int i) const;
    // Take ownership; false for an index outside the list.
    bool Set1DResult(int i, PZDataElementResult1D* result);
    bool Set3DResult(int i, PZDataElementResult3D* result);
    bool Add1DResult(PZDataElementResult1D* result) { return m_results1D.Add(result) >= 0; }
    bool Add3DResult(PZDataElementResult3D* result) { return m_results3D.Add(result) >= 0; }

    // Keep the lists in step with the part's elements: n empty entries at first; or the
    // entries of the ascending element indices removed (indices past a list's end skipped).
    bool InsertElements(int first, int n);
    bool RemoveElements(const PZIntArray& sortedIndices);

    bool Get1DRange(PZFloatRange& range) const;
    bool Get3DRange(PZFloatRange& range) const;   // of the vector lengths
    void GetColor(PZubyte* rgb) const;
    void SetColor(const PZubyte* rgb);

    PZubyte m_flag = 1;
    PZFloatRange m_ranges[3] = {{-1e30f, 1e30f}, {-1e30f, 1e30f}, {-1e30f, 1e30f}};
    float m_factor = 1.0f;

private:
    PZTemplateIPArray_NRP<PZDataElementResult1D*> m_results1D;
    PZTemplateIPArray_NRP<PZDataElementResult3D*> m_results3D;
    PZubyte m_color[3] = {255, 255, 255};
};

class PZDataElementResult : public PZRefCountClass
{
public:
    PZDataElementResult();
    PZDataElementResult(const PZDataElementResult&) = delete;
    PZDataElementResult& operator=(const PZDataElementResult&) = delete;

    int GetNumParts() const { return m_parts.GetCount(); }
    bool SetNumParts(int n) { return m_parts.SetSize(n < 0 ? 0 : n); }
    PZDataPartElementResult* GetPart(int i) const { return m_parts[i]; }
    void SetPart(int i, PZDataPartElementResult* part);
    bool AddPart(PZDataPartElementResult* part) { return m_parts.Add(part) >= 0; }

    PZIntPair m_id{-1, -1};   // (result ID, section ID)
    PZMinMax m_range;

private:
    PZAEX<PZDataPartElementResult*, PZARC<PZDataPartElementResult*>> m_parts;
};
