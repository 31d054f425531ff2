// Geometric members of the typed-array family: points and directions (PZVectorArray), double
// points (PZVectorDArray) and transformations (PZMatrix4Array).
//
// Same storage rules as the numeric typed arrays (PZOArray.h): contiguous elements that go
// straight to OpenGL, growth by one eighth of the capacity within 4..1024 elements, buffers on
// PZMalloc/PZRealloc. Copies keep their own grow step. A vector is undefined when a component is
// above 2.99e38 (float) or 1e308 (double); the arithmetic operations leave undefined vectors as
// they are and sums and averages skip them.
// Cost at scale: transforms, sums and finds are linear; sorted indices O(n log n); Resample is
// linear in the number of points it produces.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOVector.h"

template <>
struct PZArrayTraits<PZVector>
{
    static constexpr const char* kName = "PZVectorArray";
    static constexpr bool kCopiesGrowStep = false;
    static bool Equal(const PZVector& a, const PZVector& b) { return a == b; }
};
template <>
struct PZArrayTraits<PZVectorD>
{
    static constexpr const char* kName = "PZVectorDArray";
    static constexpr bool kCopiesGrowStep = false;
    static bool Equal(const PZVectorD& a, const PZVectorD& b) { return a == b; }
};
template <>
struct PZArrayTraits<PZMatrix4>
{
    static constexpr const char* kName = "PZMatrix4Array";
    static constexpr bool kCopiesGrowStep = false;
    static bool Equal(const PZMatrix4& a, const PZMatrix4& b) { return a == b; }
};

class PZVectorDArray;

class PZVectorArray : public PZTypedArray<PZVector>
{
public:
    PZVectorArray() = default;

    void SetAt(int index, float x, float y, float z) { m_data[index].Set(x, y, z); }

    using PZTypedArray<PZVector>::SetValues;
    bool SetValues(const PZVectorDArray& other, int n = -1, int destIndex = 0, int srcIndex = 0);
    bool SetValues(const float* xyz, int n, int index = 0);    // n triples
    bool SetValues(const double* xyz, int n, int index = 0);
    // Component axis (0 x, 1 y, 2 z) of n vectors from destIndex, taken from floats from srcIndex
    // (n -1: the rest of the source); n is clipped to the count, nothing grows.
    void SetComponent(int axis, const PZFloatArray& floats, int n = -1, int destIndex = 0, int srcIndex = 0);

    // exact: equal components; otherwise component-wise PZFloatEqual.
    int Find(const PZVector& v, bool exact = true, int start = 0) const;
    int FindUndefined(int start = 0) const;
    // A new PZMalloc buffer sized by the capacity: the order by the components in the priority of
    // axisOrder (three axes; null: x, y, z). Null for an empty array.
    int* GetSortedIndices(const int* axisOrder = nullptr) const;

    bool AddGrow(const PZVector& v) { return PZTypedArray<PZVector>::AddGrow(v); }
    bool AddGrow(const PZTypedArray<PZVector>& other) { return PZTypedArray<PZVector>::AddGrow(other); }
    bool AddGrow(const PZVector* vectors, int n);

    // Defined vectors only.
    void Translate(float dx, float dy, float dz);
    void Scale(float sx, float sy, float sz);
    void Scale(float factor);
    // n <= 0: to the end.
    void TransformPoints(const PZMatrix4& m, int start = 0, int n = -1);
    void TransformDirections(const PZMatrix4& m, int start = 0, int n = -1);

    // Sum of the defined vectors of the range (n < 0: to the end); the zero vector when empty.
    PZVector GetSum(int start = 0, int n = -1) const;
    // That sum divided by the number of defined vectors summed; the zero vector when none.
    PZVector GetAverage(int start = 0, int n = -1) const;
    // Points along the polyline source at the distance step (step > 0); see the .cpp.
    bool Resample(const PZVectorArray& source, float step, bool evenSpacing);
    // Resized to a's count; a[i] + t (b[i] - a[i]), undefined when either is.
    bool Interpolate(const PZVectorArray& a, const PZVectorArray& b, float t);

private:
    bool ClipRange(int& start, int& n) const;
    auto Grower() { return [this](int size) { return Resize(size, m_growStep, false); }; }
};

class PZVectorDArray : public PZTypedArray<PZVectorD>
{
public:
    PZVectorDArray() = default;

    using PZTypedArray<PZVectorD>::SetValues;
    bool SetValues(const double* xyz, int n, int index = 0);
    bool SetValues(const PZVectorArray& other, int n = -1, int destIndex = 0, int srcIndex = 0);

    void Translate(double dx, double dy, double dz);   // defined vectors only
    void TransformPoints(const PZMatrix4& m, int start = 0, int n = -1);
    void TransformDirections(const PZMatrix4& m, int start = 0, int n = -1);
    void TransformPoints(const PZMatrix4D& m, int start = 0, int n = -1);
    void TransformDirections(const PZMatrix4D& m, int start = 0, int n = -1);

private:
    auto Grower() { return [this](int size) { return Resize(size, m_growStep, false); }; }
};

// Transformations; no Insert, no Remove, no AddGrow of an array, and growth failures are
// answered with false only.
class PZMatrix4Array : public PZTypedArray<PZMatrix4>
{
public:
    PZMatrix4Array() = default;

    bool Insert(int, const PZMatrix4&) = delete;
    int Remove(int, int) = delete;
    bool AddGrow(const PZMatrix4& m) { return PZTypedArray<PZMatrix4>::AddGrow(m); }
    bool AddGrow(const PZTypedArray<PZMatrix4>&) = delete;

    void Fill(const PZMatrix4& m) { PZTypedArray<PZMatrix4>::Fill(m); }
    void SetIdentity();   // every allocated matrix
    using PZTypedArray<PZMatrix4>::SetValues;
    bool SetValues(const float* values, int n, int index = 0);   // 16 floats per matrix
    int Find(const PZMatrix4& m) const;
};

PZVectorArray PZMakeVectorArray(const PZVector& v);
PZVectorDArray PZMakeVectorDArray(const PZVectorD& v);
