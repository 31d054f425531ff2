#include "API/core/PZOSort.h"

#include "API/core/PZOObject.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace
{

// Ranges of this many elements or fewer are insertion-sorted; larger ones are partitioned.
constexpr int kInsertionLimit = 32;

// NaN sorts before every number and equal to another NaN. Used only when the data holds a NaN:
// the plain comparisons are not an ordering then, and a NaN pivot would let the partition scan
// run past the end of the range.
template <class T>
class NaNFirstSorter final : public PZSorterTemplate<T>
{
public:
    using PZSorterTemplate<T>::PZSorterTemplate;
    bool IsGreater(const T& a, const T& b) const override
    {
        return a > b || (std::isnan(b) && !std::isnan(a));
    }
    bool IsLess(const T& a, const T& b) const override
    {
        return a < b || (std::isnan(a) && !std::isnan(b));
    }
};

// Partitions allowed before a range is finished by heap sort: twice the depth of a balanced
// split. Data that defeats the pivot choice (organ pipes, sawtooth patterns) would otherwise
// make the quicksort quadratic; ranges of 33 or more elements are not sorted stably either way.
int DepthLimit(int count)
{
    int depth = 0;
    for (unsigned n = unsigned(count); n > 1; n >>= 1)
        ++depth;
    return 2 * depth;
}

template <class S, class T>
void SiftDown(const S& s, T* a, int root, int n)
{
    T value = std::move(a[root]);
    for (int child = 2 * root + 1; child < n; child = 2 * root + 1)
    {
        if (child + 1 < n && s.IsLess(a[child], a[child + 1]))
            ++child;
        if (!s.IsLess(value, a[child]))
            break;
        a[root] = std::move(a[child]);
        root = child;
    }
    a[root] = std::move(value);
}

template <class S, class T>
void HeapSortRange(const S& s, T* base, int lo, int hi)
{
    T* a = base + lo;
    const int n = hi - lo + 1;
    for (int i = n / 2 - 1; i >= 0; --i)
        SiftDown(s, a, i, n);
    for (int end = n - 1; end > 0; --end)
    {
        std::swap(a[0], a[end]);
        SiftDown(s, a, 0, end);
    }
}

template <class S, class T>
void SiftDownIndex(const S& s, const T* v, int* a, int root, int n)
{
    const int value = a[root];
    for (int child = 2 * root + 1; child < n; child = 2 * root + 1)
    {
        if (child + 1 < n && s.IsLess(v[a[child]], v[a[child + 1]]))
            ++child;
        if (!s.IsLess(v[value], v[a[child]]))
            break;
        a[root] = a[child];
        root = child;
    }
    a[root] = value;
}

template <class S, class T>
void HeapSortIndexRange(const S& s, const T* v, int* idx, int lo, int hi)
{
    int* a = idx + lo;
    const int n = hi - lo + 1;
    for (int i = n / 2 - 1; i >= 0; --i)
        SiftDownIndex(s, v, a, i, n);
    for (int end = n - 1; end > 0; --end)
    {
        std::swap(a[0], a[end]);
        SiftDownIndex(s, v, a, 0, end);
    }
}

// The engine. S is a final sorter class, so its comparisons are called directly and inlined.
// In-place forms act on data; index forms read values[indices[k]] and move the indices.

template <class S, class T>
void InsertionSortRange(const S& s, T* a, int lo, int hi)
{
    for (int k = lo + 1; k <= hi; ++k)
    {
        if (!s.IsGreater(a[k - 1], a[k]))
            continue;
        T key = std::move(a[k]);
        int m = k - 1;
        while (m >= lo && s.IsGreater(a[m], key))
        {
            a[m + 1] = std::move(a[m]);
            --m;
        }
        a[m + 1] = std::move(key);
    }
}

template <class S, class T>
int PartitionRange(const S& s, T* a, int lo, int hi)
{
    const T pivot = a[lo + (hi - lo) / 2];
    int i = lo - 1;
    int j = hi + 1;
    for (;;)
    {
        do
            --j;
        while (s.IsGreater(a[j], pivot));
        do
            ++i;
        while (s.IsLess(a[i], pivot));
        if (i >= j)
            return j;
        std::swap(a[i], a[j]);
    }
}

// Partitions repeat on both parts until they are small. Only the smaller part recurses and the
// larger continues in the loop, which bounds the stack depth; the parts are independent, so the
// result does not depend on which is done first.
template <class S, class T>
void QuickSortRange(const S& s, T* a, int lo, int hi, int depth)
{
    while (hi - lo >= kInsertionLimit)
    {
        if (depth-- == 0)
        {
            HeapSortRange(s, a, lo, hi);
            return;
        }
        const int j = PartitionRange(s, a, lo, hi);
        if (j - lo < hi - j)
        {
            if (lo < j)
                QuickSortRange(s, a, lo, j, depth);
            lo = j + 1;
        }
        else
        {
            if (j + 1 < hi)
                QuickSortRange(s, a, j + 1, hi, depth);
            hi = j;
        }
    }
    InsertionSortRange(s, a, lo, hi);
}

template <class S, class T>
void QuickSortAll(const S& s, T* a, int count)
{
    QuickSortRange(s, a, 0, count - 1, DepthLimit(count));
}

template <class S, class T>
void InsertionSortIndexRange(const S& s, const T* v, int* idx, int lo, int hi)
{
    for (int k = lo + 1; k <= hi; ++k)
    {
        const int keyIndex = idx[k];
        const T& key = v[keyIndex];
        int m = k - 1;
        while (m >= lo && s.IsGreater(v[idx[m]], key))
        {
            idx[m + 1] = idx[m];
            --m;
        }
        idx[m + 1] = keyIndex;
    }
}

template <class S, class T>
int PartitionIndexRange(const S& s, const T* v, int* idx, int lo, int hi)
{
    const T pivot = v[idx[lo + (hi - lo) / 2]];
    int i = lo - 1;
    int j = hi + 1;
    for (;;)
    {
        do
            --j;
        while (s.IsGreater(v[idx[j]], pivot));
        do
            ++i;
        while (s.IsLess(v[idx[i]], pivot));
        if (i >= j)
            return j;
        std::swap(idx[i], idx[j]);
    }
}

template <class S, class T>
void QuickSortIndexRange(const S& s, const T* v, int* idx, int lo, int hi, int depth)
{
    while (hi - lo >= kInsertionLimit)
    {
        if (depth-- == 0)
        {
            HeapSortIndexRange(s, v, idx, lo, hi);
            return;
        }
        const int j = PartitionIndexRange(s, v, idx, lo, hi);
        if (j - lo < hi - j)
        {
            if (lo < j)
                QuickSortIndexRange(s, v, idx, lo, j, depth);
            lo = j + 1;
        }
        else
        {
            if (j + 1 < hi)
                QuickSortIndexRange(s, v, idx, j + 1, hi, depth);
            hi = j;
        }
    }
    InsertionSortIndexRange(s, v, idx, lo, hi);
}

template <class S, class T>
void SortIndicesWith(const T* values, int* indices, int count, S sorter)
{
    PZFillIdentity(indices, count);
    QuickSortIndexRange(sorter, values, indices, 0, count - 1, DepthLimit(count));
}

template <class T>
bool HasNaN(const T* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (values[i] != values[i])
            return true;
    return false;
}

template <class S, class T>
void BubbleSortWith(const S& s, T* a, int count)
{
    for (int end = count - 1; end > 0; --end)
    {
        bool swapped = false;
        for (int k = 0; k < end; ++k)
        {
            if (s.IsGreater(a[k], a[k + 1]))
            {
                std::swap(a[k], a[k + 1]);
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
}

// The int sort: same structure, pivot is the median of the first, middle and last values.
int PartitionIntMedian(int* a, int lo, int hi)
{
    const int x = a[lo], y = a[lo + (hi - lo) / 2], z = a[hi];
    const int pivot = x < y ? (y < z ? y : (x < z ? z : x)) : (x < z ? x : (y < z ? z : y));
    int i = lo - 1;
    int j = hi + 1;
    for (;;)
    {
        do
            --j;
        while (a[j] > pivot);
        do
            ++i;
        while (a[i] < pivot);
        if (i >= j)
            return j;
        std::swap(a[i], a[j]);
    }
}

void QuickSortInt(int* a, int lo, int hi, int depth)
{
    const PZSorterInt sorter(a, nullptr, nullptr);
    while (hi - lo >= kInsertionLimit)
    {
        if (depth-- == 0)
        {
            HeapSortRange(sorter, a, lo, hi);
            return;
        }
        const int j = PartitionIntMedian(a, lo, hi);
        if (j - lo < hi - j)
        {
            if (lo < j)
                QuickSortInt(a, lo, j, depth);
            lo = j + 1;
        }
        else
        {
            if (j + 1 < hi)
                QuickSortInt(a, j + 1, hi, depth);
            hi = j;
        }
    }
    InsertionSortRange(sorter, a, lo, hi);
}

// The search loop over a sorted sequence read through at(i), for plain and indexed searches.
// insertPos receives where value would go when it is absent.
template <class T, class At>
int BinarySearchWith(At at, T value, int first, int last, int* insertPos)
{
    while (first <= last)
    {
        if (first == last)
        {
            const T e = at(first);
            if (!(value < e) && !(value > e))
            {
                if (insertPos)
                    *insertPos = first;
                return first;
            }
            if (insertPos)
                *insertPos = value > e ? first + 1 : first;
            return -1;
        }
        const int mid = first + (last - first) / 2;
        const T e = at(mid);
        if (value < e)
            last = mid - 1;
        else if (value > e)
            first = mid + 1;
        else
        {
            if (insertPos)
                *insertPos = mid;
            return mid;
        }
    }
    if (insertPos)
        *insertPos = first;
    return -1;
}

template <class T>
int BinarySearchT(const T* values, T value, int first, int last, int* insertPos)
{
    if (!values)
    {
        if (insertPos)
            *insertPos = 0;
        return -1;
    }
    return BinarySearchWith([values](int i) { return values[i]; }, value, first, last, insertPos);
}

} // namespace

int* PZSortIndices(const int* values, int* indices, int count)
{
    if (count > 0)
        SortIndicesWith(values, indices, count, PZSorterInt(nullptr, values, indices));
    return indices;
}

void PZSortIndices(const float* values, int* indices, int count)
{
    if (count <= 0)
        return;
    // The library never runs this sort in parallel (PZAPIUsesTBB is always false here).
    if (HasNaN(values, count))
        SortIndicesWith(values, indices, count, NaNFirstSorter<float>(nullptr, values, indices));
    else
        SortIndicesWith(values, indices, count, PZSorterFloat(nullptr, values, indices));
}

void PZSortIndices(const double* values, int* indices, int count)
{
    if (count <= 0)
        return;
    if (HasNaN(values, count))
        SortIndicesWith(values, indices, count, NaNFirstSorter<double>(nullptr, values, indices));
    else
        SortIndicesWith(values, indices, count, PZSorterDouble(nullptr, values, indices));
}

void PZSortIndices(const PZString* values, int* indices, int count)
{
    if (count > 0)
        SortIndicesWith(values, indices, count, PZSorterString(nullptr, values, indices));
}

void PZSortIndices(const PZIntPair* values, int* indices, int count, bool firstFirst)
{
    if (count <= 0)
        return;
    PZSorterIntPair sorter(nullptr, values, indices);
    sorter.m_order[0] = firstFirst ? 0 : 1;
    sorter.m_order[1] = firstFirst ? 1 : 0;
    SortIndicesWith(values, indices, count, sorter);
}

void PZSortIndices(const PZVector* values, int* indices, int count, const int* order)
{
    if (count <= 0)
        return;
    PZSorterVector sorter(nullptr, values, indices);
    if (order)
        for (int k = 0; k < 3; ++k)
            sorter.m_order[k] = order[k];
    SortIndicesWith(values, indices, count, sorter);
}

void PZSort(int* data, int count)
{
    if (count > 1)
        QuickSortInt(data, 0, count - 1, DepthLimit(count));
}

void PZSort(PZint64* data, int count)
{
    if (count > 1)
        QuickSortAll(PZSorterInt64(data, nullptr, nullptr), data, count);
}

void PZSort(float* data, int count)
{
    if (count <= 1)
        return;
    if (HasNaN(data, count))
        QuickSortAll(NaNFirstSorter<float>(data, nullptr, nullptr), data, count);
    else
        QuickSortAll(PZSorterFloat(data, nullptr, nullptr), data, count);
}

void PZSort(double* data, int count)
{
    if (count <= 1)
        return;
    if (HasNaN(data, count))
        QuickSortAll(NaNFirstSorter<double>(data, nullptr, nullptr), data, count);
    else
        QuickSortAll(PZSorterDouble(data, nullptr, nullptr), data, count);
}

void PZSort(PZString* data, int count)
{
    if (count > 1)
        QuickSortAll(PZSorterString(data, nullptr, nullptr), data, count);
}

void PZInsertionSort(int* data, int count)
{
    if (count > 1)
        InsertionSortRange(PZSorterInt(data, nullptr, nullptr), data, 0, count - 1);
}

void PZInsertionSort(float* data, int count)
{
    if (count > 1)
        InsertionSortRange(PZSorterFloat(data, nullptr, nullptr), data, 0, count - 1);
}

void PZBubbleSort(int* data, int count)
{
    BubbleSortWith(PZSorterInt(data, nullptr, nullptr), data, count);
}

void PZBubbleSort(float* data, int count)
{
    BubbleSortWith(PZSorterFloat(data, nullptr, nullptr), data, count);
}

int PZBinarySearch(const int* values, int value, int first, int last, int* insertPos)
{
    return BinarySearchT(values, value, first, last, insertPos);
}

int PZBinarySearch(const float* values, float value, int first, int last, int* insertPos)
{
    return BinarySearchT(values, value, first, last, insertPos);
}

int PZBinarySearch(const double* values, double value, int first, int last, int* insertPos)
{
    return BinarySearchT(values, value, first, last, insertPos);
}

int PZBinarySearchIndexed(const int* values, const int* indices, int value, int first, int last,
                          int* insertPos)
{
    if (!values || !indices)
    {
        if (insertPos)
            *insertPos = 0;
        return -1;
    }
    return BinarySearchWith([values, indices](int i) { return values[indices[i]]; }, value, first,
                            last, insertPos);
}

bool PZInsertSorted(int* buffer, int value, int count, int capacity, bool unique)
{
    if (count >= capacity || count < 0)
        return false;
    int pos = 0;
    if (count > 0 && PZBinarySearch(buffer, value, 0, count - 1, &pos) >= 0 && unique)
        return false;
    std::memmove(buffer + pos + 1, buffer + pos, size_t(count - pos) * sizeof(int));
    buffer[pos] = value;
    return true;
}

bool PZIsSorted(const int* values, int count, int* descents)
{
    if (descents)
        *descents = 0;
    bool sorted = true;
    for (int i = 1; i < count; ++i)
    {
        if (values[i] < values[i - 1])
        {
            sorted = false;
            if (!descents)
                break;
            ++*descents;
        }
    }
    return sorted;
}

bool PZIsSortedIndexed(const int* values, const int* indices, int count, int* descents)
{
    if (descents)
        *descents = 0;
    bool sorted = true;
    for (int i = 1; i < count; ++i)
    {
        if (values[indices[i]] < values[indices[i - 1]])
        {
            sorted = false;
            if (!descents)
                break;
            ++*descents;
        }
    }
    return sorted;
}

int PZUniqueSorted(const int* values, int count, int* out)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        if (i == 0 || values[i] != values[i - 1])
        {
            if (out)
                out[n] = values[i];
            ++n;
        }
    }
    return n;
}

int PZUniqueSortedIndexed(const int* values, const int* indices, int count, int* out)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        const int v = values[indices[i]];
        if (i == 0 || v != values[indices[i - 1]])
        {
            if (out)
                out[n] = v;
            ++n;
        }
    }
    return n;
}

// Sorting a copy and dropping repeats gives the same values as collecting them one by one into a
// sorted buffer, in O(n log n) rather than O(n * distinct).
int PZGetSortedUnique(const int* values, int count, int* out)
{
    if (count <= 0)
        return 0;
    int* work = static_cast<int*>(PZMalloc(size_t(count) * sizeof(int)));
    if (!work)
        return -1;
    std::memcpy(work, values, size_t(count) * sizeof(int));
    PZSort(work, count);
    const int n = PZUniqueSorted(work, count, out);
    PZFree(work);
    return n;
}

int PZGetValueRuns(const int* values, const int* indices, int count, int* runs)
{
    if (count <= 0)
        return 0;
    auto at = [&](int i) { return indices ? values[indices[i]] : values[i]; };
    int n = 0;
    int current = at(0);
    runs[0] = current;
    runs[1] = 0;
    for (int i = 1; i < count; ++i)
    {
        const int v = at(i);
        if (v != current)
        {
            runs[3 * n + 2] = i - 1;
            ++n;
            current = v;
            runs[3 * n] = v;
            runs[3 * n + 1] = i;
        }
    }
    runs[3 * n + 2] = count - 1;
    return n + 1;
}

int PZFillIdentity(int* buffer, int count)
{
    for (int i = 0; i < count; ++i)
        buffer[i] = i;
    return count;
}

int PZFindPolygonEdge(int a, int b, const int* list, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const int p = list[i];
        const int q = list[i + 1 < count ? i + 1 : 0];
        if ((p == a && q == b) || (p == b && q == a))
            return i;
    }
    return -1;
}

int PZFindNthValue(const int* values, int count, int value, int n)
{
    int seen = 0;
    for (int i = 0; i < count; ++i)
        if (values[i] == value && ++seen == n)
            return i;
    return -1;
}

int PZFindNthByte(const PZubyte* bytes, int length, PZubyte value, int n)
{
    int seen = 0;
    for (int i = 0; i < length; ++i)
        if (bytes[i] == value && ++seen == n)
            return i;
    return -1;
}
