#include "API/core/PZOGeometricArrays.h"

#include "API/core/PZOGeometryMath.h"
#include "API/core/PZONumeric.h"
#include "API/core/PZOSort.h"

#include <cmath>

namespace
{

// Writes n converted elements from a source array, growing to exactly destIndex + n.
// grow(size) resizes dest to size keeping its stored grow step.
template <class Dest, class Src, class Grow, class Convert>
bool SetConverted(Dest& dest, Grow grow, const Src& source, int n, int destIndex, int srcIndex, Convert convert)
{
    if (n < 0)
        n = source.GetCount() - srcIndex;
    if (n <= 0)
        return true;
    const long long needed = (long long)destIndex + n;
    if (needed > INT_MAX || (dest.GetCapacity() < needed && !grow(int(needed))))
        return false;
    for (int i = 0; i < n; ++i)
        dest[destIndex + i] = convert(source[srcIndex + i]);
    if (dest.GetCount() < needed)
        dest.SetCount(int(needed));
    return true;
}

template <class Dest, class Grow, class T>
bool SetTriples(Dest& dest, Grow grow, const T* xyz, int n, int index)
{
    if (n <= 0)
        return true;
    const long long needed = (long long)index + n;
    if (needed > INT_MAX || (dest.GetCapacity() < needed && !grow(int(needed))))
        return false;
    for (int i = 0; i < n; ++i)
        dest[index + i].Set(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
    if (dest.GetCount() < needed)
        dest.SetCount(int(needed));
    return true;
}

// The range start..start+n (n <= 0: to the end) clipped to the count.
template <class A>
bool TransformRange(const A& array, int& start, int& n)
{
    if (start < 0)
        start = 0;
    if (n <= 0 || (long long)start + n > array.GetCount())
        n = array.GetCount() - start;
    return n > 0;
}

} // namespace

// ---------------------------------------------------------------- PZVectorArray

bool PZVectorArray::ClipRange(int& start, int& n) const
{
    if (start < 0)
        start = 0;
    if (n < 0 || (long long)start + n > m_count)
        n = m_count - start;
    return n > 0;
}

bool PZVectorArray::SetValues(const PZVectorDArray& other, int n, int destIndex, int srcIndex)
{
    return SetConverted(*this, Grower(), other, n, destIndex, srcIndex, [](const PZVectorD& v) { return PZVector(v); });
}

bool PZVectorArray::SetValues(const float* xyz, int n, int index)
{
    return SetTriples(*this, Grower(), xyz, n, index);
}

bool PZVectorArray::SetValues(const double* xyz, int n, int index)
{
    return SetTriples(*this, Grower(), xyz, n, index);
}

void PZVectorArray::SetComponent(int axis, const PZFloatArray& floats, int n, int destIndex, int srcIndex)
{
    if (n < 0)
        n = floats.GetCount() - srcIndex;
    if (destIndex + n > m_count)
        n = m_count - destIndex;
    for (int i = 0; i < n; ++i)
    {
        PZVector& v = m_data[destIndex + i];
        const float value = floats[srcIndex + i];
        (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = value;
    }
}

int PZVectorArray::Find(const PZVector& v, bool exact, int start) const
{
    for (int i = start < 0 ? 0 : start; i < m_count; ++i)
        if (exact ? m_data[i] == v : PZFloatEqual(m_data[i], v))
            return i;
    return -1;
}

int PZVectorArray::FindUndefined(int start) const
{
    for (int i = start < 0 ? 0 : start; i < m_count; ++i)
        if (m_data[i].IsUndefined())
            return i;
    return -1;
}

int* PZVectorArray::GetSortedIndices(const int* axisOrder) const
{
    if (m_count <= 0)
        return nullptr;
    int* order = static_cast<int*>(PZMalloc(size_t(m_capacity) * sizeof(int)));
    if (order)
        PZSortIndices(m_data, order, m_count, axisOrder);
    return order;
}

bool PZVectorArray::AddGrow(const PZVector* vectors, int n)
{
    if (n <= 0)
        return true;
    if (m_capacity < m_count + n)
    {
        const int size = GrowthSize((long long)m_count + n, GetGrowStep());
        if (size < 0 || !Resize(size, m_growStep, false))
            return PZ_ARRAY_ALLOC_ERROR("PZVectorArray", "AddGrow");
    }
    Add(vectors, n);
    return true;
}

void PZVectorArray::Translate(float dx, float dy, float dz)
{
    for (int i = 0; i < m_count; ++i)
        if (!m_data[i].IsUndefined())
            m_data[i] += PZVector(dx, dy, dz);
}

void PZVectorArray::Scale(float sx, float sy, float sz)
{
    for (int i = 0; i < m_count; ++i)
    {
        PZVector& v = m_data[i];
        if (!v.IsUndefined())
            v.Set(v.x * sx, v.y * sy, v.z * sz);
    }
}

void PZVectorArray::Scale(float factor)
{
    Scale(factor, factor, factor);
}

void PZVectorArray::TransformPoints(const PZMatrix4& m, int start, int n)
{
    if (TransformRange(*this, start, n))
        for (int i = start; i < start + n; ++i)
            m_data[i].TransformPoint(m);
}

void PZVectorArray::TransformDirections(const PZMatrix4& m, int start, int n)
{
    if (TransformRange(*this, start, n))
        for (int i = start; i < start + n; ++i)
            m_data[i].TransformDirection(m);
}

namespace
{

// Sum of the defined vectors, formed in double; summed receives how many there were.
PZVectorD SumDefined(const PZVector* data, int start, int n, int* summed)
{
    PZVectorD sum(0.0, 0.0, 0.0);
    int k = 0;
    for (int i = start; i < start + n; ++i)
    {
        if (data[i].IsUndefined())
            continue;
        sum += PZVectorD(data[i].x, data[i].y, data[i].z);
        ++k;
    }
    *summed = k;
    return sum;
}

} // namespace

PZVector PZVectorArray::GetSum(int start, int n) const
{
    int summed = 0;
    return ClipRange(start, n) ? PZVector(SumDefined(m_data, start, n, &summed)) : PZVector();
}

PZVector PZVectorArray::GetAverage(int start, int n) const
{
    int summed = 0;
    if (!ClipRange(start, n))
        return PZVector();
    PZVectorD sum = SumDefined(m_data, start, n, &summed);
    if (summed == 0)
        return PZVector();
    sum /= double(summed);
    return PZVector(sum);
}

// With evenSpacing every source point is kept, and a segment of length L at least step gets the
// k - 1 inner points of k = floor(L / step) spans of exactly step, centred in the segment.
// Without it, points are placed at straight-line distance step from the last placed point,
// walking segment by segment; the source points after the first are not kept.
bool PZVectorArray::Resample(const PZVectorArray& source, float step, bool evenSpacing)
{
    const int count = source.m_count;
    if (count == 0)
    {
        Free();
        return true;
    }
    const PZVectorArray copy = &source == this ? source : PZVectorArray();
    const PZVector* points = &source == this ? copy.m_data : source.m_data;
    if (!Alloc(count, m_growStep, false) || !AddGrow(points[0]))
        return false;
    if (count == 1)
        return true;
    if (evenSpacing)
    {
        for (int i = 1; i < count; ++i)
        {
            const PZVector a = points[i - 1];
            const PZVector d = points[i] - a;
            const double length = d.GetLength();
            if (step > 0.0f && length >= step)
            {
                const long long spans = (long long)(length / step);
                const double offset = (length - double(spans) * step) * 0.5;
                for (long long k = 1; k < spans; ++k)
                {
                    const float t = float((offset + double(k) * step) / length);
                    if (!AddGrow(PZVector(a.x + t * d.x, a.y + t * d.y, a.z + t * d.z)))
                        return false;
                }
            }
            if (!AddGrow(points[i]))
                return false;
        }
        return true;
    }
    PZVector centre = points[0];
    for (int i = 1; i < count; ++i)
    {
        PZVector from = points[i - 1];
        PZVector hit;
        while (PZIntersectSegmentSphere(from, points[i], centre, step, &hit))
        {
            // A step below the float resolution of the coordinates would not move on.
            if (hit == centre)
                break;
            if (!AddGrow(hit))
                return false;
            from = centre = hit;
        }
    }
    return true;
}

bool PZVectorArray::Interpolate(const PZVectorArray& a, const PZVectorArray& b, float t)
{
    const int n = a.m_count;
    if (n == 0)
    {
        Free();
        return true;
    }
    if (b.m_count < n || !Resize(n, m_growStep, true))
        return false;
    for (int i = 0; i < n; ++i)
    {
        const PZVector& p = a.m_data[i];
        const PZVector& q = b.m_data[i];
        if (p.IsUndefined() || q.IsUndefined())
            m_data[i].SetUndefined();
        else
            m_data[i].Set(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z));
    }
    return true;
}

PZVectorArray PZMakeVectorArray(const PZVector& v)
{
    PZVectorArray array;
    array.AddGrow(v);
    return array;
}

// ---------------------------------------------------------------- PZVectorDArray

bool PZVectorDArray::SetValues(const double* xyz, int n, int index)
{
    return SetTriples(*this, Grower(), xyz, n, index);
}

bool PZVectorDArray::SetValues(const PZVectorArray& other, int n, int destIndex, int srcIndex)
{
    return SetConverted(*this, Grower(), other, n, destIndex, srcIndex,
                        [](const PZVector& v) { return PZVectorD(v.x, v.y, v.z); });
}

void PZVectorDArray::Translate(double dx, double dy, double dz)
{
    for (int i = 0; i < m_count; ++i)
        if (!m_data[i].IsUndefined())
            m_data[i] += PZVectorD(dx, dy, dz);
}

void PZVectorDArray::TransformPoints(const PZMatrix4& m, int start, int n)
{
    if (TransformRange(*this, start, n))
        for (int i = start; i < start + n; ++i)
            m_data[i].TransformPoint(m);
}

void PZVectorDArray::TransformDirections(const PZMatrix4& m, int start, int n)
{
    if (TransformRange(*this, start, n))
        for (int i = start; i < start + n; ++i)
            m_data[i].TransformDirection(m);
}

void PZVectorDArray::TransformPoints(const PZMatrix4D& m, int start, int n)
{
    if (TransformRange(*this, start, n))
        for (int i = start; i < start + n; ++i)
            m_data[i].TransformPoint(m);
}

void PZVectorDArray::TransformDirections(const PZMatrix4D& m, int start, int n)
{
    if (TransformRange(*this, start, n))
        for (int i = start; i < start + n; ++i)
            m_data[i].TransformDirection(m);
}

PZVectorDArray PZMakeVectorDArray(const PZVectorD& v)
{
    PZVectorDArray array;
    array.AddGrow(v);
    return array;
}

// ---------------------------------------------------------------- PZMatrix4Array

void PZMatrix4Array::SetIdentity()
{
    PZMatrix4 identity;
    identity.SetIdentity();
    Fill(identity);
}

bool PZMatrix4Array::SetValues(const float* values, int n, int index)
{
    if (n <= 0)
        return true;
    const long long needed = (long long)index + n;
    if (needed > INT_MAX || (m_capacity < needed && !Resize(int(needed), m_growStep, false)))
        return false;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 16; ++k)
            m_data[index + i].m[k] = values[16 * i + k];
    if (m_count < needed)
        m_count = int(needed);
    return true;
}

int PZMatrix4Array::Find(const PZMatrix4& m) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_data[i] == m)
            return i;
    return -1;
}
