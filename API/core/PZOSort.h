// Sorting and searching of plain buffers.
//
// Ascending sorts in place and index sorts (the values stay where they are, an index array is
// permuted so that values[indices[0]], values[indices[1]], ... ascend), binary searches that also
// give the insertion position, sorted insertion, duplicate removal, sortedness tests and a few
// linear searches. One engine, PZSorterTemplate, sorts every element type; an element type only
// supplies IsGreater and IsLess.
//
// Cost: sorts are quicksorts with insertion sort below 33 elements, O(n log n) on ordinary data,
// no allocation (sorter, pivot and key live on the stack), recursion depth O(log n). Ranges of
// fewer than 33 elements are sorted stably, larger ones are not. Floats and doubles holding a
// not-a-number are sorted with the NaN values first. Searches are O(log n) or linear as named.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOTypes.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOVector.h"

// The engine's element comparisons. A sorter is a short-lived object on the stack of one sorting
// routine; data is set for an in-place sort, values and indices for an index sort. order gives
// the priority of components for element types that have several (0, 1, 2 by default).
template <class T>
class PZSorterTemplate
{
public:
    PZSorterTemplate(T* data, const T* values, int* indices)
        : m_data(data), m_values(values), m_indices(indices), m_order{0, 1, 2} {}

    virtual bool IsGreater(const T& a, const T& b) const = 0;   // a sorts after b
    virtual bool IsLess(const T& a, const T& b) const = 0;      // a sorts before b

    T* m_data;
    const T* m_values;
    int* m_indices;
    int m_order[3];

protected:
    ~PZSorterTemplate() = default;
    PZSorterTemplate(const PZSorterTemplate&) = default;
};

class PZSorterInt final : public PZSorterTemplate<int>
{
public:
    using PZSorterTemplate<int>::PZSorterTemplate;
    bool IsGreater(const int& a, const int& b) const override { return a > b; }
    bool IsLess(const int& a, const int& b) const override { return a < b; }
};

class PZSorterInt64 final : public PZSorterTemplate<PZint64>
{
public:
    using PZSorterTemplate<PZint64>::PZSorterTemplate;
    bool IsGreater(const PZint64& a, const PZint64& b) const override { return a > b; }
    bool IsLess(const PZint64& a, const PZint64& b) const override { return a < b; }
};

// IsGreater is false for unordered values; IsLess is not (a >= b), so a NaN compares as less.
class PZSorterFloat final : public PZSorterTemplate<float>
{
public:
    using PZSorterTemplate<float>::PZSorterTemplate;
    bool IsGreater(const float& a, const float& b) const override { return a > b; }
    bool IsLess(const float& a, const float& b) const override { return !(a >= b); }
};

class PZSorterDouble final : public PZSorterTemplate<double>
{
public:
    using PZSorterTemplate<double>::PZSorterTemplate;
    bool IsGreater(const double& a, const double& b) const override { return a > b; }
    bool IsLess(const double& a, const double& b) const override { return !(a >= b); }
};

// Byte-wise; an empty string sorts before a non-empty one.
class PZSorterString final : public PZSorterTemplate<PZString>
{
public:
    using PZSorterTemplate<PZString>::PZSorterTemplate;
    bool IsGreater(const PZString& a, const PZString& b) const override { return a > b; }
    bool IsLess(const PZString& a, const PZString& b) const override { return a < b; }
};

// Compares the first int, then the second, when m_order[0] is 0; the second, then the first,
// otherwise.
class PZSorterIntPair final : public PZSorterTemplate<PZIntPair>
{
public:
    using PZSorterTemplate<PZIntPair>::PZSorterTemplate;
    bool IsGreater(const PZIntPair& a, const PZIntPair& b) const override { return Compare(a, b) > 0; }
    bool IsLess(const PZIntPair& a, const PZIntPair& b) const override { return Compare(a, b) < 0; }

private:
    int Compare(const PZIntPair& a, const PZIntPair& b) const
    {
        const bool firstFirst = m_order[0] == 0;
        const int a0 = firstFirst ? a.first : a.second, b0 = firstFirst ? b.first : b.second;
        if (a0 != b0)
            return a0 > b0 ? 1 : -1;
        const int a1 = firstFirst ? a.second : a.first, b1 = firstFirst ? b.second : b.first;
        return a1 > b1 ? 1 : (a1 < b1 ? -1 : 0);
    }
};

// Compares component m_order[0], then m_order[1], then m_order[2]; the first component in which
// the two differ decides. A component where either holds a NaN counts as equal.
class PZSorterVector final : public PZSorterTemplate<PZVector>
{
public:
    using PZSorterTemplate<PZVector>::PZSorterTemplate;
    bool IsGreater(const PZVector& a, const PZVector& b) const override { return Compare(a, b) > 0; }
    bool IsLess(const PZVector& a, const PZVector& b) const override { return Compare(a, b) < 0; }

private:
    static float Component(const PZVector& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
    int Compare(const PZVector& a, const PZVector& b) const
    {
        for (int k = 0; k < 3; ++k)
        {
            const float x = Component(a, m_order[k]), y = Component(b, m_order[k]);
            if (x > y)
                return 1;
            if (x < y)
                return -1;
        }
        return 0;
    }
};

// ---- index sorts (fill indices with 0..count-1, then order them by value) ----
int* PZSortIndices(const int* values, int* indices, int count);
void PZSortIndices(const float* values, int* indices, int count);
void PZSortIndices(const double* values, int* indices, int count);
void PZSortIndices(const PZString* values, int* indices, int count);
// firstFirst: compare the first int, then the second; otherwise the second, then the first.
void PZSortIndices(const PZIntPair* values, int* indices, int count, bool firstFirst);
// order: component priority, such as {2, 0, 1} for z, then x, then y; null means 0, 1, 2.
void PZSortIndices(const PZVector* values, int* indices, int count, const int* order);

// ---- in-place sorts ----
void PZSort(int* data, int count);
void PZSort(PZint64* data, int count);
void PZSort(float* data, int count);
void PZSort(double* data, int count);
void PZSort(PZString* data, int count);
void PZInsertionSort(int* data, int count);
void PZInsertionSort(float* data, int count);
void PZBubbleSort(int* data, int count);
void PZBubbleSort(float* data, int count);

// ---- binary searches over [first, last] of ascending values ----
// Index of a matching element or -1; insertPos (optional) receives where value would go.
int PZBinarySearch(const int* values, int value, int first, int last, int* insertPos = nullptr);
int PZBinarySearch(const float* values, float value, int first, int last, int* insertPos = nullptr);
int PZBinarySearch(const double* values, double value, int first, int last, int* insertPos = nullptr);
// The same through an index array sorted by value; positions are positions in the index array.
int PZBinarySearchIndexed(const int* values, const int* indices, int value, int first, int last,
                          int* insertPos = nullptr);

// Inserts value into a sorted buffer holding count of capacity ints; false when full, or when
// unique is set and the value is present.
bool PZInsertSorted(int* buffer, int value, int count, int capacity, bool unique);

// True when ascending (equal neighbours allowed). With a counter the walk goes on to the end and
// counts the descents; without one it stops at the first.
bool PZIsSorted(const int* values, int count, int* descents = nullptr);
bool PZIsSortedIndexed(const int* values, const int* indices, int count, int* descents = nullptr);

// Number of distinct values of sorted data; written in order to out when given.
int PZUniqueSorted(const int* values, int count, int* out = nullptr);
int PZUniqueSortedIndexed(const int* values, const int* indices, int count, int* out = nullptr);
// The distinct values of unsorted data, ascending, into out (room for count); -1 without memory.
int PZGetSortedUnique(const int* values, int count, int* out);

// Runs of equal neighbours as triples (value, first position, last position); runs needs room for
// 3 * count ints. indices (optional) reads the values through a sorted index array.
int PZGetValueRuns(const int* values, const int* indices, int count, int* runs);

int PZFillIdentity(int* buffer, int count);
// i such that (list[i], list[i+1]) joins a and b in either direction, the last edge closing the
// polygon back to list[0]; -1 when there is none.
int PZFindPolygonEdge(int a, int b, const int* list, int count);
// Index of the n-th occurrence (from 1), or -1.
int PZFindNthValue(const int* values, int count, int value, int n);
int PZFindNthByte(const PZubyte* bytes, int length, PZubyte value, int n);
