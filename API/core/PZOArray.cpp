#include "API/core/PZOArray.h"

#include "API/core/PZOError.h"
#include "API/core/PZONumeric.h"
#include "API/core/PZOSort.h"
#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

bool PZArrayAllocError(const char* className, const char* method, const char* file, int line)
{
    return PZAllocError(PZString::FromFormat("%s::%s()", className, method), file, line);
}

bool PZArrayTraits<float>::Equal(float a, float b)
{
    return PZFloatEqual(a, b);
}

bool PZArrayTraits<double>::Equal(double a, double b)
{
    return PZDoubleEqual(a, b);
}

// Writes the values through the trace: each formatted, separated, then a line feed.
template <class T>
static void DumpValues(const T* data, int count, const char* separator, const char* format)
{
    if (count <= 0)
    {
        PZTraceText(PZString("<empty>\n"), false);
        return;
    }
    PZString text;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += separator ? separator : "";
        text += PZString::FromFormat(format, data[i]);
    }
    text += "\n";
    PZTraceText(text, false);
}

void PZArrayCopyFailed()
{
    PZSetAllocationFailed(true);
}

// ---------------------------------------------------------------- PZIntArray

bool PZIntArray::ClipRange(int& start, int& n) const
{
    if (start < 0)
        start = 0;
    if (n < 0 || (long long)start + n > m_count)
        n = m_count - start;
    return n > 0 && m_data;
}

int PZIntArray::Find(int value, int start, bool forward) const
{
    if (!m_data)
        return -1;
    if (start < 0)
        start = m_count - 1;
    if (forward)
    {
        for (int i = start; i < m_count; ++i)
            if (m_data[i] == value)
                return i;
    }
    else
    {
        for (int i = std::min(start, m_count - 1); i >= 0; --i)
            if (m_data[i] == value)
                return i;
    }
    return -1;
}

int PZIntArray::FindSorted(int value, int first, int last, int* insertPos) const
{
    if (m_count == 0)
    {
        if (insertPos)
            *insertPos = 0;
        return -1;
    }
    if (last < 0)
        last = m_count - 1;
    return PZBinarySearch(m_data, value, first, last, insertPos);
}

bool PZIntArray::IsSorted() const
{
    return PZIsSorted(m_data, m_count);
}

void PZIntArray::Sort(bool checkFirst)
{
    if (m_count == 0 || (checkFirst && IsSorted()))
        return;
    PZSort(m_data, m_count);
}

int* PZIntArray::GetSortedIndices(bool identityIfSorted) const
{
    if (m_count <= 0)
        return nullptr;
    int* order = static_cast<int*>(PZMalloc(Bytes(m_count)));
    if (!order)
        return nullptr;
    if (identityIfSorted && IsSorted())
        PZFillIdentity(order, m_count);
    else
        PZSortIndices(m_data, order, m_count);
    return order;
}

bool PZIntArray::GetSortedUnique(PZIntArray& out) const
{
    if (m_count == 0)
    {
        out.Free();
        return true;
    }
    if (!out.Alloc(m_count, -1, false))
        return false;
    const int n = PZGetSortedUnique(m_data, m_count, out.m_data);
    if (n < 0)
    {
        out.Free();
        return false;
    }
    out.m_count = n;
    return out.Resize(n, -1, true);
}

void PZIntArray::AddUnique(int value, bool* added)
{
    const bool add = Find(value) < 0;
    if (add)
        m_data[m_count++] = value;
    if (added)
        *added = add;
}

void PZIntArray::AddUnique(const PZIntArray& values, bool* added)
{
    bool any = false;
    for (int i = 0; i < values.m_count; ++i)
    {
        bool one = false;
        AddUnique(values.m_data[i], &one);
        any = any || one;
    }
    if (added)
        *added = any;
}

bool PZIntArray::AddUniqueGrow(int value, bool* added)
{
    if (added)
        *added = false;
    if (Find(value) >= 0)
        return true;
    if (!AddGrow(value))
        return false;
    if (added)
        *added = true;
    return true;
}

bool PZIntArray::AddUniqueGrow(const PZIntArray& values, bool* added)
{
    bool any = false;
    bool ok = true;
    for (int i = 0; i < values.m_count && ok; ++i)
    {
        bool one = false;
        ok = AddUniqueGrow(values.m_data[i], &one);
        any = any || one;
    }
    if (added)
        *added = any;
    return ok;
}

bool PZIntArray::Union(const PZIntArray& other)
{
    return other.m_count == 0 || AddUniqueGrow(other);
}

bool PZIntArray::Subtract(const PZIntArray& other)
{
    if (other.m_count > 0)
        RemoveValues(other);
    return true;
}

bool PZIntArray::Intersect(const PZIntArray& other)
{
    if (other.m_count == 0)
    {
        Free();
        return true;
    }
    PZIntArrayLookup lookup(other);
    if (!lookup.Build())
        return false;
    int kept = 0;
    for (int i = 0; i < m_count; ++i)
        if (lookup.Find(m_data[i]) >= 0)
            m_data[kept++] = m_data[i];
    m_count = kept;
    return true;
}

bool PZIntArray::InsertSorted(int value)
{
    int pos = 0;
    FindSorted(value, 0, -1, &pos);
    return Insert(pos, value);
}

bool PZIntArray::InsertSorted(const PZIntArray& values)
{
    const PZIntArray copy = &values == this ? values : PZIntArray();
    const PZIntArray& source = &values == this ? copy : values;
    for (int i = 0; i < source.m_count; ++i)
        if (!InsertSorted(source.m_data[i]))
            return false;
    return true;
}

bool PZIntArray::InsertSortedUnique(int value, bool* inserted, int* index)
{
    if (inserted)
        *inserted = false;
    int pos = 0;
    if (FindSorted(value, 0, -1, &pos) >= 0)
        return true;
    if (!Insert(pos, value))
        return false;
    if (inserted)
        *inserted = true;
    if (index)
        *index = pos;
    return true;
}

bool PZIntArray::InsertSortedUnique(const PZIntArray& values, bool* inserted)
{
    bool any = false;
    for (int i = 0; i < values.m_count; ++i)
    {
        bool one = false;
        if (!InsertSortedUnique(values.m_data[i], &one))
        {
            if (inserted)
                *inserted = any;
            return false;
        }
        any = any || one;
    }
    if (inserted)
        *inserted = any;
    return true;
}

bool PZIntArray::RemoveDuplicates(bool isSorted)
{
    if (m_count == 0)
        return false;
    if (!isSorted)
        Sort(true);
    PZIntArray unique;
    if (!unique.Alloc(m_count, -1, false))
        return PZ_ARRAY_ALLOC_ERROR("PZIntArray", "RemoveDuplicates");
    unique.m_data[0] = m_data[0];
    int n = 1;
    for (int i = 1; i < m_count; ++i)
        if (m_data[i] != m_data[i - 1])
            unique.m_data[n++] = m_data[i];
    unique.m_count = n;
    if (n < m_count)
        *this = std::move(unique);
    return true;
}

bool PZIntArray::CompactIndices(int maxValue, PZIntArray& map, int* newMax)
{
    if (m_count == 0)
        return false;
    int minValue = 0;
    if (maxValue == -1 && !GetMinMax(&minValue, &maxValue))
        return false;
    if (maxValue < 0 || maxValue == INT_MAX)
        return PZDebugError("PZIntArray::CompactIndices()", __FILE_NAME__, __LINE__,
                            "Largest value %d is outside 0..%d", maxValue, INT_MAX - 1);
    // Every value must index the map: check them all before anything is written.
    for (int i = 0; i < m_count; ++i)
    {
        if (m_data[i] < 0 || m_data[i] > maxValue)
            return PZDebugError("PZIntArray::CompactIndices()", __FILE_NAME__, __LINE__,
                                "Value %d at position %d is outside 0..%d", m_data[i], i, maxValue);
    }
    if (!map.Alloc(maxValue + 1, -1, true))
        return PZ_ARRAY_ALLOC_ERROR("PZIntArray", "CompactIndices");
    map.Fill(-1);
    for (int i = 0; i < m_count; ++i)
        map.m_data[m_data[i]] = 1;
    int next = 0;
    for (int v = 0; v <= maxValue; ++v)
        if (map.m_data[v] == 1)
            map.m_data[v] = next++;
    for (int i = 0; i < m_count; ++i)
        m_data[i] = map.m_data[m_data[i]];
    if (newMax)
        *newMax = next - 1;
    return true;
}

int PZIntArray::GetNextFreeValue(int value, bool isSorted) const
{
    if (!m_data || m_count == 0)
        return value;
    int* order = nullptr;
    int pos;
    if (isSorted)
    {
        pos = PZBinarySearch(m_data, value, 0, m_count - 1);
    }
    else
    {
        order = GetSortedIndices(true);
        if (!order)
            return value;
        pos = PZBinarySearchIndexed(m_data, order, value, 0, m_count - 1);
    }
    int candidate = value;
    if (pos >= 0)
    {
        candidate = value + 1;
        for (int k = pos + 1; k < m_count; ++k)
        {
            const int entry = order ? m_data[order[k]] : m_data[k];
            if (entry > candidate || entry == INT_MAX)
                break;
            candidate = entry + 1;
        }
    }
    PZFree(order);
    return candidate;
}

bool PZIntArray::SetConsecutive(int n, int start)
{
    if (n > m_capacity && !Resize(n, m_growStep, false))
        return false;
    for (int i = 0; i < n; ++i)
        m_data[i] = start + i;
    if (m_count < n)
        m_count = n;
    return true;
}

void PZIntArray::SetRange(int start, int n, int value)
{
    if (n < 0)
        n = m_count - start;
    for (int i = 0; i < n; ++i)
        m_data[start + i] = value;
}

void PZIntArray::AddToAll(int value)
{
    if (value == 0)
        return;
    for (int i = 0; i < m_count; ++i)
        m_data[i] += value;
}

bool PZIntArray::RemoveValue(int value)
{
    if (m_count == 0)
        return false;
    int kept = 0;
    for (int i = 0; i < m_count; ++i)
        if (m_data[i] != value)
            m_data[kept++] = m_data[i];
    const bool removed = kept < m_count;
    m_count = kept;
    return removed;
}

bool PZIntArray::RemoveValues(const PZIntArray& values)
{
    bool removed = false;
    for (int i = 0; i < values.m_count; ++i)
        removed = RemoveValue(values.m_data[i]) || removed;
    return removed;
}

void PZIntArray::GetRange(PZIntArray& out, int start, int n) const
{
    if (n < 0)
        n = m_count - start;
    if (out.Alloc(n, -1, true) && n > 0)
        std::memcpy(out.m_data, m_data + start, Bytes(n));
}

bool PZIntArray::GetMinMax(int* min, int* max, int start, int n) const
{
    if (!ClipRange(start, n))
        return false;
    int lo = m_data[start], hi = lo;
    for (int i = start + 1; i < start + n; ++i)
    {
        lo = std::min(lo, m_data[i]);
        hi = std::max(hi, m_data[i]);
    }
    if (min)
        *min = lo;
    if (max)
        *max = hi;
    return true;
}

// Summed in 64 bits: a large array of large values must not overflow on the way.
static long long SumInts(const int* data, int start, int n)
{
    long long sum = 0;
    for (int i = start; i < start + n; ++i)
        sum += data[i];
    return sum;
}

int PZIntArray::Sum(int start, int n) const
{
    if (!ClipRange(start, n))
        return 0;
    return int(uint32_t(SumInts(m_data, start, n)));
}

double PZIntArray::Mean(int start, int n) const
{
    if (!ClipRange(start, n))
        return 0.0;
    return double(SumInts(m_data, start, n)) / n;
}

void PZIntArray::Dump(const char* separator) const
{
    DumpValues(m_data, m_count, separator, "%d");
}

// ---------------------------------------------------------------- PZIntIndexArray

PZIntIndexArray::PZIntIndexArray(const PZIntIndexArray& other) : PZIntArray(other)
{
    if (other.m_index && other.m_indexCount > 0)
    {
        m_index = static_cast<int*>(PZMalloc(Bytes(other.m_indexCount)));
        if (m_index)
        {
            std::memcpy(m_index, other.m_index, Bytes(other.m_indexCount));
            m_indexCount = other.m_indexCount;
        }
    }
}

PZIntIndexArray& PZIntIndexArray::operator=(const PZIntIndexArray& other)
{
    if (this != &other)
    {
        PZIntIndexArray copy(other);
        ReleaseIndex();
        PZIntArray::operator=(std::move(copy));
        m_index = copy.m_index;
        m_indexCount = copy.m_indexCount;
        copy.m_index = nullptr;
        copy.m_indexCount = 0;
    }
    return *this;
}

PZIntIndexArray::~PZIntIndexArray()
{
    ReleaseIndex();
}

void PZIntIndexArray::ReleaseIndex()
{
    PZFree(m_index);
    m_index = nullptr;
    m_indexCount = 0;
}

bool PZIntIndexArray::Alloc(int size, int growStep, bool setCount)
{
    ReleaseIndex();
    return PZIntArray::Alloc(size, growStep, setCount);
}

bool PZIntIndexArray::Resize(int size, int growStep, bool setCount)
{
    ReleaseIndex();
    return PZIntArray::Resize(size, growStep, setCount);
}

void PZIntIndexArray::Free()
{
    ReleaseIndex();
    PZIntArray::Free();
}

bool PZIntIndexArray::BuildIndex()
{
    ReleaseIndex();
    m_index = GetSortedIndices(true);
    if (!m_index)
        return false;
    m_indexCount = m_count;
    return true;
}

int PZIntIndexArray::FindIndex(int value)
{
    if (!m_index && !BuildIndex())
        return -1;
    return FindIndexNoBuild(value);
}

int PZIntIndexArray::FindIndexNoBuild(int value) const
{
    if (!m_index)
        return -1;
    const int pos = PZBinarySearchIndexed(m_data, m_index, value, 0, m_indexCount - 1);
    return pos >= 0 ? m_index[pos] : -1;
}

// ---------------------------------------------------------------- PZIntArrayLookup

PZIntArrayLookup::PZIntArrayLookup(const PZIntArray& array) : m_array(&array)
{
}

PZIntArrayLookup::PZIntArrayLookup(const int* values, int count) : m_array(nullptr)
{
    m_wrapped = new (std::nothrow) PZIntArray;
    if (m_wrapped)
        m_wrapped->SetSharedDataPtr(const_cast<int*>(values), count);
    m_array = m_wrapped;
}

PZIntArrayLookup::~PZIntArrayLookup()
{
    PZFree(m_index);
    delete m_wrapped;
}

bool PZIntArrayLookup::Build()
{
    PZFree(m_index);
    m_index = nullptr;
    m_indexCount = 0;
    if (!m_array || m_array->GetCapacity() <= 0)
        return false;
    m_index = static_cast<int*>(PZMalloc(size_t(m_array->GetCapacity()) * sizeof(int)));
    if (!m_index)
        return false;
    const int count = m_array->GetCount();
    if (PZIsSorted(m_array->GetData(), count))
        PZFillIdentity(m_index, count);
    else
        PZSortIndices(m_array->GetData(), m_index, count);
    m_indexCount = count;
    return true;
}

int PZIntArrayLookup::Find(int value)
{
    if (!m_index && !Build())
        return -1;
    const int pos = PZBinarySearchIndexed(m_array->GetData(), m_index, value, 0, m_indexCount - 1);
    return pos >= 0 ? m_index[pos] : -1;
}

PZIntArray PZMakeIntArray(int v0, int v1, int v2, int v3, int v4, int v5, int v6, int v7)
{
    PZIntArray array;
    if (!array.Alloc(1, 9, true))
        return array;
    array[0] = v0;
    for (int v : {v1, v2, v3, v4, v5, v6, v7})
        if (v != INT_MAX)
            array.AddGrow(v);
    return array;
}

// ---------------------------------------------------------------- unsigned members

template <class A>
static bool InterpolateUnsigned(A& self, const A& a, const A& b, float t)
{
    const int n = a.GetCount();
    if (n == 0)
    {
        self.Free();
        return true;
    }
    if (b.GetCount() < n)
        return false;
    if (!self.Resize(n, -1, true))
        return false;
    for (int i = 0; i < n; ++i)
    {
        const double step = double(t) * (double(b[i]) - double(a[i])) + 0.5;
        self[i] = static_cast<typename A::ValueType>((long long)(a[i]) + (long long)(step));
    }
    return true;
}

bool PZUshortArray::Interpolate(const PZUshortArray& a, const PZUshortArray& b, float t)
{
    return InterpolateUnsigned(*this, a, b, t);
}

bool PZUintArray::Interpolate(const PZUintArray& a, const PZUintArray& b, float t)
{
    return InterpolateUnsigned(*this, a, b, t);
}

bool PZUbyteArray::ClipRange(int& start, int& n) const
{
    if (start < 0)
        start = 0;
    if (n < 0 || (long long)start + n > m_count)
        n = m_count - start;
    return n > 0 && m_data;
}

void PZUbyteArray::SetBits(PZubyte mask, int start, int n)
{
    if (ClipRange(start, n))
        for (int i = start; i < start + n; ++i)
            m_data[i] |= mask;
}

void PZUbyteArray::ClearBits(PZubyte mask, int start, int n)
{
    if (ClipRange(start, n))
        for (int i = start; i < start + n; ++i)
            m_data[i] &= PZubyte(~mask);
}

PZubyte PZUbyteArray::OrRange(int start, int n) const
{
    PZubyte bits = 0;
    if (ClipRange(start, n))
        for (int i = start; i < start + n; ++i)
            bits |= m_data[i];
    return bits;
}

bool PZUbyteArray::ExtendCount(int n, bool apply, bool skip)
{
    if (!apply || skip)
        return true;
    if (m_capacity < n && !Resize(n, m_growStep, false))
        return false;
    if (m_count < n)
        m_count = n;
    return true;
}

// ---------------------------------------------------------------- float and double members

namespace
{

template <class A>
bool ClipArrayRange(const A& array, int& start, int& n)
{
    if (start < 0)
        start = 0;
    if (n < 0 || (long long)start + n > array.GetCount())
        n = array.GetCount() - start;
    return n > 0 && array.GetData();
}

// The tolerant sorted search shared by the float and double members.
template <class T, class Equal>
int FindSortedTolerant(const T* data, int count, T value, bool exactOnly, int first, int last,
                       int* insertPos, Equal equal)
{
    int pos = 0;
    if (count == 0)
    {
        if (insertPos)
            *insertPos = 0;
        return -1;
    }
    if (last < 0)
        last = count - 1;
    int found = PZBinarySearch(data, value, first, last, &pos);
    if (found < 0 && !exactOnly)
    {
        for (int k = pos - 1; k <= pos + 1; ++k)
        {
            const int i = k < 0 ? 0 : (k >= count ? count - 1 : k);
            if (equal(data[i], value))
            {
                found = pos = i;
                break;
            }
        }
    }
    if (insertPos)
        *insertPos = pos;
    return found;
}

template <class T>
bool GetBracketT(const T* data, int count, T value, int* lower, int* upper, T* t)
{
    int lo = -1, hi = -1;
    T fraction = 0;
    bool ok = false;
    if (count > 0 && !(value < data[0]) && !(value > data[count - 1]))
    {
        ok = true;
        int pos = 0;
        if (value == data[0])
            lo = hi = 0;
        else if (value == data[count - 1])
            lo = hi = count - 1;
        else if ((lo = PZBinarySearch(data, value, 0, count - 1, &pos)) >= 0)
            hi = lo;
        else
        {
            lo = pos - 1;
            hi = pos;
            const T span = data[hi] - data[lo];
            fraction = span > 0 ? (value - data[lo]) / span : T(0);
        }
    }
    if (lower)
        *lower = lo;
    if (upper)
        *upper = hi;
    if (t)
        *t = fraction;
    return ok;
}

template <class T>
bool IsSortedT(const T* data, int count)
{
    for (int i = 1; i < count; ++i)
        if (data[i] < data[i - 1])
            return false;
    return true;
}

// A new PZMalloc buffer of capacity entries, the first count holding the ascending order.
template <class T>
int* SortedIndicesT(const T* data, int count, int capacity, bool identityIfSorted)
{
    if (count <= 0)
        return nullptr;
    int* order = static_cast<int*>(PZMalloc(size_t(capacity) * sizeof(int)));
    if (!order)
        return nullptr;
    if (identityIfSorted && IsSortedT(data, count))
        PZFillIdentity(order, count);
    else
        PZSortIndices(data, order, count);
    return order;
}

// Range of the defined values in start..start+n-1 (already clipped); lo/hi start at the values a
// caller sees when nothing is defined.
template <class T>
bool MinMaxDefined(const T* data, int start, int n, T* min, T* max)
{
    T lo = T(1e30), hi = T(-1e30);
    bool any = false;
    for (int i = start; i < start + n; ++i)
    {
        const T v = data[i];
        if (PZIsUndefined(v))
            continue;
        any = true;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (min)
        *min = lo;
    if (max)
        *max = hi;
    return any;
}

// Summed in double, so long arrays do not lose the small values on the way.
template <class T>
double SumDefined(const T* data, int start, int n, int* summed = nullptr)
{
    double sum = 0.0;
    int k = 0;
    for (int i = start; i < start + n; ++i)
    {
        if (!PZIsUndefined(data[i]))
        {
            sum += data[i];
            ++k;
        }
    }
    if (summed)
        *summed = k;
    return sum;
}

} // namespace

bool PZFloatArray::ClipRange(int& start, int& n) const
{
    return ClipArrayRange(*this, start, n);
}

int PZFloatArray::Find(float value) const
{
    for (int i = 0; i < m_count; ++i)
        if (PZFloatEqual(m_data[i], value))
            return i;
    return -1;
}

int PZFloatArray::FindSorted(float value, bool exactOnly, int first, int last, int* insertPos) const
{
    return FindSortedTolerant(m_data, m_count, value, exactOnly, first, last, insertPos,
                              [](float a, float b) { return PZFloatEqual(a, b); });
}

bool PZFloatArray::GetBracket(float value, int* lower, int* upper, float* t) const
{
    return GetBracketT(m_data, m_count, value, lower, upper, t);
}

bool PZFloatArray::GetMinMax(float* min, float* max, int start, int n) const
{
    if (!ClipRange(start, n))
        n = 0;
    return MinMaxDefined(m_data, start, n, min, max);
}

PZMinMax PZFloatArray::GetMinMax() const
{
    PZMinMax range;
    for (int i = 0; i < m_count; ++i)
        range.Include(m_data[i], i);
    return range;
}

float PZFloatArray::Sum(int start, int n) const
{
    int summed = 0;
    return ClipRange(start, n) ? float(SumDefined(m_data, start, n, &summed)) : 0.0f;
}

float PZFloatArray::Mean(int start, int n) const
{
    int summed = 0;
    if (!ClipRange(start, n))
        return 0.0f;
    const double sum = SumDefined(m_data, start, n, &summed);
    return summed > 0 ? float(sum / summed) : 0.0f;
}

void PZFloatArray::AddToAll(float value)
{
    if (value == 0.0f)
        return;
    for (int i = 0; i < m_count; ++i)
        if (!PZIsUndefined(m_data[i]))
            m_data[i] += value;
}

void PZFloatArray::Scale(float factor)
{
    if (factor == 1.0f)
        return;
    for (int i = 0; i < m_count; ++i)
        if (!PZIsUndefined(m_data[i]))
            m_data[i] *= factor;
}

void PZFloatArray::ScaleAndOffset(float a, float b)
{
    if (a == 1.0f && b == 0.0f)
        return;
    for (int i = 0; i < m_count; ++i)
        if (!PZIsUndefined(m_data[i]))
            m_data[i] = b + a * m_data[i];
}

bool PZFloatArray::Interpolate(const PZFloatArray& a, const PZFloatArray& b, float t)
{
    const int n = a.m_count;
    if (n == 0)
    {
        Free();
        return true;
    }
    if (b.m_count < n || !Resize(n, -1, true))
        return false;
    for (int i = 0; i < n; ++i)
    {
        const float x = a.m_data[i], y = b.m_data[i];
        m_data[i] = PZIsUndefined(x) || PZIsUndefined(y) ? PZ_UNDEFINED_FLOAT : x + t * (y - x);
    }
    return true;
}

bool PZFloatArray::SetValues(const PZDoubleArray& other, int n, int destIndex, int srcIndex)
{
    return SetConvertedValues(other, n, destIndex, srcIndex);
}

void PZFloatArray::Sort(bool checkFirst)
{
    if (m_count == 0 || (checkFirst && IsSorted()))
        return;
    PZSort(m_data, m_count);
}

bool PZFloatArray::IsSorted() const
{
    return IsSortedT(m_data, m_count);
}

int* PZFloatArray::GetSortedIndices(bool identityIfSorted) const
{
    return SortedIndicesT(m_data, m_count, m_capacity, identityIfSorted);
}

bool PZFloatArray::GetSortedIndices(PZIntArray& out, bool identityIfSorted) const
{
    if (m_count == 0)
    {
        out.Free();
        return true;
    }
    if (out.GetCapacity() < m_count && !out.Resize(m_count, -1, false))
        return false;
    out.SetCount(m_count);
    if (identityIfSorted && IsSorted())
        PZFillIdentity(out.GetData(), m_count);
    else
        PZSortIndices(m_data, out.GetData(), m_count);
    return true;
}

void PZFloatArray::Dump(const char* separator, const char* format) const
{
    if (m_count <= 0)
    {
        PZTraceText(PZString("<empty>\n"), false);
        return;
    }
    PZString text;
    for (int i = 0; i < m_count; ++i)
    {
        if (i > 0)
            text += separator ? separator : "";
        // The caller's format is printed with one double argument, as printf promotes a float.
        text += PZString::FromFormat(format ? format : "%g", double(m_data[i]));
    }
    text += "\n";
    PZTraceText(text, false);
}

bool PZDoubleArray::ClipRange(int& start, int& n) const
{
    return ClipArrayRange(*this, start, n);
}

int PZDoubleArray::Find(double value) const
{
    for (int i = 0; i < m_count; ++i)
        if (std::fabs(m_data[i] - value) < 1e-12)
            return i;
    return -1;
}

int PZDoubleArray::FindSorted(double value, bool exactOnly, int first, int last, int* insertPos) const
{
    return FindSortedTolerant(m_data, m_count, value, exactOnly, first, last, insertPos,
                              [](double a, double b) { return std::fabs(a - b) <= 1e-14; });
}

bool PZDoubleArray::GetBracket(double value, int* lower, int* upper, double* t) const
{
    return GetBracketT(m_data, m_count, value, lower, upper, t);
}

double PZDoubleArray::GetMin(int* index) const
{
    int at = -1;
    double best = PZ_UNDEFINED_FLOAT;
    for (int i = 0; i < m_count; ++i)
        if (at < 0 || m_data[i] < best)
            best = m_data[at = i];
    if (index)
        *index = at;
    return best;
}

double PZDoubleArray::GetMax(int* index) const
{
    int at = -1;
    double best = PZ_UNDEFINED_FLOAT;
    for (int i = 0; i < m_count; ++i)
        if (at < 0 || m_data[i] > best)
            best = m_data[at = i];
    if (index)
        *index = at;
    return best;
}

bool PZDoubleArray::GetMinMax(double* min, double* max, int start, int n) const
{
    if (!ClipRange(start, n))
        n = 0;
    return MinMaxDefined(m_data, start, n, min, max);
}

double PZDoubleArray::Sum(int start, int n) const
{
    return ClipRange(start, n) ? SumDefined(m_data, start, n) : 0.0;
}

void PZDoubleArray::Scale(double factor)
{
    if (factor == 1.0)
        return;
    for (int i = 0; i < m_count; ++i)
        if (!PZIsUndefined(m_data[i]))
            m_data[i] *= factor;
}

bool PZDoubleArray::SetValues(const PZFloatArray& other, int n, int destIndex, int srcIndex)
{
    return SetConvertedValues(other, n, destIndex, srcIndex);
}

void PZDoubleArray::Sort(bool checkFirst)
{
    if (m_count == 0 || (checkFirst && IsSorted()))
        return;
    PZSort(m_data, m_count);
}

bool PZDoubleArray::IsSorted() const
{
    return IsSortedT(m_data, m_count);
}

int* PZDoubleArray::GetSortedIndices(bool identityIfSorted) const
{
    return SortedIndicesT(m_data, m_count, m_capacity, identityIfSorted);
}
