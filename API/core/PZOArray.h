// Typed arrays: the growable value containers that hold the library's bulk data (indices and
// identifiers, values, coordinates, flags).
//
// One abstract base, PZArray (count, capacity, grow step, shared flag), one storage template for
// plain element types and one class per element type. Growth: an operation that needs more room
// grows the buffer to the room needed plus GetGrowStep() (one eighth of the capacity, 4 to 1024
// elements, unless a fixed step is set) and never shrinks it on its own. Buffers come from
// PZMalloc and grow with PZRealloc, so a large block usually grows in place or by remapping pages
// rather than by copying; a buffer handed over with SetDataPtr must come from PZMalloc too.
//
// Cost at scale: appends are amortised O(1) with at most one reallocation per 1024 elements once
// the array is large; Insert and Remove shift the tail (O(n)); sorts and sorted indices are
// O(n log n) (core/PZOSort.h). Index and size arguments are not validated: callers keep indices
// within 0..count-1 (Insert: 0..count) and guarantee room for the no-growth appends.
// Not thread-safe; no reference counting.
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOTypes.h"

#include <climits>
#include <cstring>
#include <type_traits>
#include <utility>

class PZFloatArray;
class PZDoubleArray;
struct PZMinMax;

// Names the element classes use in their allocation reports, their element equality, and whether
// a copy takes the source's grow step (the numeric members do, the geometric ones keep their own).
template <class T>
struct PZArrayTraits;

template <>
struct PZArrayTraits<int>
{
    static constexpr const char* kName = "PZIntArray";
    static constexpr bool kCopiesGrowStep = true;
    static bool Equal(int a, int b) { return a == b; }
};
template <>
struct PZArrayTraits<PZushort>
{
    static constexpr const char* kName = "PZUshortArray";
    static constexpr bool kCopiesGrowStep = true;
    static bool Equal(PZushort a, PZushort b) { return a == b; }
};
template <>
struct PZArrayTraits<PZuint>
{
    static constexpr const char* kName = "PZUintArray";
    static constexpr bool kCopiesGrowStep = true;
    static bool Equal(PZuint a, PZuint b) { return a == b; }
};
template <>
struct PZArrayTraits<PZubyte>
{
    static constexpr const char* kName = "PZUbyteArray";
    static constexpr bool kCopiesGrowStep = true;
    static bool Equal(PZubyte a, PZubyte b) { return a == b; }
};
template <>
struct PZArrayTraits<float>
{
    static constexpr const char* kName = "PZFloatArray";
    static constexpr bool kCopiesGrowStep = true;
    static bool Equal(float a, float b);   // PZFloatEqual
};
template <>
struct PZArrayTraits<double>
{
    static constexpr const char* kName = "PZDoubleArray";
    static constexpr bool kCopiesGrowStep = true;
    static bool Equal(double a, double b);   // PZDoubleEqual
};

// Reports a failed allocation of a growing array method as "<class>::<method>()".
bool PZArrayAllocError(const char* className, const char* method, const char* file, int line);
#define PZ_ARRAY_ALLOC_ERROR(className, method) PZArrayAllocError(className, method, __FILE_NAME__, __LINE__)
// Marks a failed copy in the process-wide allocation-failed flag (copies have no result).
void PZArrayCopyFailed();

class PZArray
{
public:
    PZArray() = default;
    virtual ~PZArray() = default;

    // Replaces the buffer by one of size elements without keeping the values (the buffer stays
    // when size equals the capacity). False when no buffer results (size <= 0 included, unless
    // the capacity already is that size); the array is then empty.
    virtual bool Alloc(int size, int growStep = -1, bool setCount = false) = 0;
    // Changes the capacity keeping the values that fit; a negative size means the count.
    virtual bool Resize(int size, int growStep = -1, bool setCount = false) = 0;
    // Releases the buffer (unless shared); capacity and count 0.
    virtual void Free() = 0;

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }
    bool IsShared() const { return m_shared; }
    // No growth: the caller keeps n within the capacity.
    void SetCount(int n) { m_count = n; }
    // The stored step when it is 0 or more, else capacity / 8 clamped to 4..1024.
    int GetGrowStep() const
    {
        if (m_growStep >= 0)
            return m_growStep;
        const int step = m_capacity / 8;
        return step < 4 ? 4 : (step > 1024 ? 1024 : step);
    }

protected:
    PZArray(const PZArray&) = default;
    PZArray& operator=(const PZArray&) = default;

    // The room a growing operation adds: a stored step of 0 would add none and let the write
    // land past the end, so growth adds at least one element.
    int GrowthStep() const
    {
        const int step = GetGrowStep();
        return step > 0 ? step : 1;
    }
    // needed + extra, or -1 when that does not fit in an int.
    static int GrowthSize(long long needed, long long extra)
    {
        const long long size = needed + extra;
        return size > INT_MAX ? -1 : int(size);
    }

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    int32_t m_growStep = -1;
    bool m_shared = false;
};

// Storage and the operations every member shares, for element types that can be moved byte by
// byte. The element classes below derive from it.
template <class T>
class PZTypedArray : public PZArray
{
    static_assert(std::is_trivially_copyable_v<T>, "plain element types only");
    using Traits = PZArrayTraits<T>;

public:
    using ValueType = T;

    PZTypedArray() = default;
    PZTypedArray(const PZTypedArray& other) : PZArray() { CopyFrom(other); }
    PZTypedArray(PZTypedArray&& other) noexcept : PZArray(other), m_data(other.m_data)
    {
        if (!Traits::kCopiesGrowStep)
            m_growStep = -1;
        other.m_data = nullptr;
        other.m_count = other.m_capacity = 0;
        other.m_shared = false;
    }
    PZTypedArray& operator=(const PZTypedArray& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    PZTypedArray& operator=(PZTypedArray&& other) noexcept
    {
        if (this != &other)
        {
            Free();
            const int growStep = m_growStep;
            PZArray::operator=(other);
            if (!Traits::kCopiesGrowStep)
                m_growStep = growStep;
            m_data = other.m_data;
            other.m_data = nullptr;
            other.m_count = other.m_capacity = 0;
            other.m_shared = false;
        }
        return *this;
    }
    ~PZTypedArray() override { ReleaseStorage(); }

    bool operator==(const PZTypedArray& other) const
    {
        if (m_count != other.m_count)
            return false;
        for (int i = 0; i < m_count; ++i)
            if (!Traits::Equal(m_data[i], other.m_data[i]))
                return false;
        return true;
    }
    bool operator!=(const PZTypedArray& other) const { return !(*this == other); }

    T& operator[](int index) { return m_data[index]; }
    const T& operator[](int index) const { return m_data[index]; }
    T* GetData() { return m_data; }
    const T* GetData() const { return m_data; }
    T* GetPtr(int index) { return m_data + index; }

    bool Alloc(int size, int growStep = -1, bool setCount = false) override
    {
        return AllocStorage(size, growStep, setCount);
    }
    bool Resize(int size, int growStep = -1, bool setCount = false) override
    {
        return ResizeStorage(size, growStep, setCount);
    }
    // Alloc for a large array that is filled right after: 2 MB and more come in transparent
    // huge pages (PZMallocLarge), since touching fresh memory 4 KB page by page costs more
    // than filling it. The buffer is released like any other.
    bool AllocLarge(int size, bool setCount = true) { return AllocStorage(size, -1, setCount, true); }
    void Free() override { ReleaseStorage(); }

    // Adopts a PZMalloc buffer of n elements (capacity = count = n); the array owns it.
    void SetDataPtr(T* buffer, int n)
    {
        Free();
        m_data = buffer;
        m_capacity = m_count = buffer ? n : 0;
    }
    // The same, but the buffer stays the giver's: it is never released, and growth copies it.
    void SetSharedDataPtr(T* buffer, int n)
    {
        SetDataPtr(buffer, n);
        m_shared = buffer != nullptr;
    }
    // Hands the buffer to the caller (release it with PZFree unless it was shared); empty after.
    T* DetachDataPtr()
    {
        T* buffer = m_data;
        m_data = nullptr;
        m_count = m_capacity = 0;
        m_shared = false;
        return buffer;
    }

    // Writes value at index, growing to index + GetGrowStep() when index reaches the capacity;
    // false only when growing fails.
    bool SetGrow(int index, T value)
    {
        if (index >= m_capacity && !GrowFor(index))
            return false;
        if (index >= m_count)
            m_count = index + 1;
        m_data[index] = value;
        return true;
    }
    bool AddGrow(T value) { return SetGrow(m_count, value); }
    bool AddGrow(const PZTypedArray& other)
    {
        if (m_capacity < m_count + other.m_count)
        {
            const int size = GrowthSize((long long)m_count + other.m_count, GetGrowStep());
            if (size < 0 || !Resize(size, m_growStep, false))
                return PZ_ARRAY_ALLOC_ERROR(Traits::kName, "AddGrow");
        }
        Add(other);
        return true;
    }
    bool Insert(int index, T value)
    {
        if (index == m_count)
            return AddGrow(value);
        if (m_count == m_capacity)
        {
            const int size = GrowthSize(m_count, GrowthStep());
            if (size < 0 || !Resize(size, m_growStep, false))
                return PZ_ARRAY_ALLOC_ERROR(Traits::kName, "Insert");
        }
        std::memmove(m_data + index + 1, m_data + index, Bytes(m_count - index));
        m_data[index] = value;
        ++m_count;
        return true;
    }
    bool Insert(int index, const PZTypedArray& other)
    {
        if (index == m_count)
            return AddGrow(other);
        if (&other == this)
        {
            const PZTypedArray copy(other);
            return copy.m_count == m_count && Insert(index, copy);
        }
        const int n = other.m_count;
        if (m_count + n >= m_capacity)
        {
            const int size = GrowthSize((long long)m_count + n, GetGrowStep());
            if (size < 0 || !Resize(size, m_growStep, false))
                return PZ_ARRAY_ALLOC_ERROR(Traits::kName, "Insert");
        }
        std::memmove(m_data + index + n, m_data + index, Bytes(m_count - index));
        if (n > 0)
            std::memcpy(m_data + index, other.m_data, Bytes(n));
        m_count += n;
        return true;
    }
    // Appends without growing: the caller guarantees capacity >= count + n.
    void Add(const PZTypedArray& other) { Add(other.m_data, other.m_count); }
    void Add(const T* values, int n)
    {
        if (n > 0)
        {
            std::memmove(m_data + m_count, values, Bytes(n));
            m_count += n;
        }
    }

    // Copies n values to index..index+n-1, growing to exactly n + index when needed.
    bool SetValues(const T* values, int n, int index = 0)
    {
        if (n <= 0)
            return true;
        const int needed = GrowthSize((long long)index + n, 0);
        if (needed < 0)
            return false;
        if (m_capacity < needed && !Resize(needed, m_growStep, false))
            return false;
        std::memmove(m_data + index, values, Bytes(n));
        if (m_count < needed)
            m_count = needed;
        return true;
    }
    // n = -1 takes the rest of the source from srcIndex.
    bool SetValues(const PZTypedArray& other, int n = -1, int destIndex = 0, int srcIndex = 0)
    {
        if (n < 0)
            n = other.m_count - srcIndex;
        if (&other == this && n > 0 && m_capacity < destIndex + n)
        {
            const PZTypedArray copy(other);
            return SetValues(copy.m_data + srcIndex, n, destIndex);
        }
        return SetValues(other.m_data + srcIndex, n, destIndex);
    }

    // Removes n elements from start (n = -1: to the end); returns the new count.
    int Remove(int start, int n = -1)
    {
        if (n < 0)
            n = m_count - start;
        if (n > 0)
        {
            std::memmove(m_data + start, m_data + start + n, Bytes(m_count - start - n));
            m_count -= n;
        }
        return m_count;
    }
    // Every allocated element, up to the capacity.
    void Fill(T value)
    {
        for (int i = 0; i < m_capacity; ++i)
            m_data[i] = value;
    }
    void Zero()
    {
        if (m_data)
            std::memset(static_cast<void*>(m_data), 0, Bytes(m_capacity));
    }
    // Moves every element down one place and writes value at count-1.
    void ShiftIn(T value)
    {
        std::memmove(m_data, m_data + 1, Bytes(m_count - 1));
        m_data[m_count - 1] = value;
    }
    void Reverse() { Reverse(0, -1); }
    void Reverse(int first, int last)
    {
        if (last < 0)
            last = m_count - 1;
        while (first < last)
            std::swap(m_data[first++], m_data[last--]);
    }
    void Swap(int i, int j)
    {
        if (i != j)
            std::swap(m_data[i], m_data[j]);
    }

protected:
    static size_t Bytes(int n) { return n > 0 ? size_t(n) * sizeof(T) : 0; }

    // SetValues from an array of another element type, each value converted to T.
    template <class U>
    bool SetConvertedValues(const PZTypedArray<U>& other, int n, int destIndex, int srcIndex)
    {
        if (n < 0)
            n = other.GetCount() - srcIndex;
        if (n <= 0)
            return true;
        const int needed = GrowthSize((long long)destIndex + n, 0);
        if (needed < 0 || (m_capacity < needed && !Resize(needed, m_growStep, false)))
            return false;
        for (int i = 0; i < n; ++i)
            m_data[destIndex + i] = T(other[srcIndex + i]);
        if (m_count < needed)
            m_count = needed;
        return true;
    }

    bool GrowFor(int index)
    {
        const int size = GrowthSize(index, GrowthStep());
        return size >= 0 && Resize(size, m_growStep, false);
    }

    bool AllocStorage(int size, int growStep, bool setCount, bool large = false)
    {
        if (size != m_capacity)
        {
            ReleaseStorage();
            if (size > 0)
                m_data = static_cast<T*>(large ? PZMallocLarge(Bytes(size)) : PZMalloc(Bytes(size)));
            if (!m_data)
                return false;
            m_capacity = size;
        }
        m_growStep = growStep;
        m_count = setCount ? size : 0;
        return true;
    }

    bool ResizeStorage(int size, int growStep, bool setCount)
    {
        m_growStep = growStep;
        if (size < 0)
            size = m_count;
        if (size == m_capacity)
        {
            if (setCount)
                m_count = m_capacity;
            return true;
        }
        if (size == 0)
        {
            Free();
            return true;
        }
        T* buffer;
        if (m_data && !m_shared)
        {
            buffer = static_cast<T*>(PZRealloc(m_data, Bytes(size)));
        }
        else
        {
            buffer = static_cast<T*>(PZMalloc(Bytes(size)));
            if (buffer && m_data)
                std::memcpy(static_cast<void*>(buffer), m_data, Bytes(m_capacity < size ? m_capacity : size));
        }
        if (!buffer)
            return false;
        m_data = buffer;
        m_shared = false;
        m_capacity = size;
        if (m_count > size)
            m_count = size;
        if (setCount)
            m_count = size;
        return true;
    }

    void ReleaseStorage()
    {
        if (!m_shared)
            PZFree(m_data);
        m_shared = false;
        m_data = nullptr;
        m_capacity = m_count = 0;
    }

    // Capacity, count, grow step and every allocated element of other. A failed allocation
    // leaves this array as it was and sets the allocation-failed flag.
    void CopyFrom(const PZTypedArray& other)
    {
        if (other.m_capacity <= 0)
        {
            Free();
            if (Traits::kCopiesGrowStep)
                m_growStep = other.m_growStep;
            return;
        }
        if (m_capacity != other.m_capacity || m_shared || !m_data)
        {
            T* buffer = static_cast<T*>(PZMalloc(Bytes(other.m_capacity)));
            if (!buffer)
            {
                PZArrayCopyFailed();
                return;
            }
            Free();
            m_data = buffer;
            m_capacity = other.m_capacity;
        }
        std::memcpy(static_cast<void*>(m_data), other.m_data, Bytes(other.m_capacity));
        m_count = other.m_count;
        if (Traits::kCopiesGrowStep)
            m_growStep = other.m_growStep;
    }
    T* m_data = nullptr;
};

class PZIntArray : public PZTypedArray<int>
{
public:
    PZIntArray() = default;

    // Linear search from start (-1: the last element) towards the end, or towards 0; -1 if absent.
    int Find(int value, int start = 0, bool forward = true) const;
    // Binary search in the sorted range [first, last] (last -1: count-1).
    int FindSorted(int value, int first = 0, int last = -1, int* insertPos = nullptr) const;
    bool IsSorted() const;
    void Sort(bool checkFirst = true);
    // A new PZMalloc buffer of count entries: the ascending order of the values; null for an empty
    // array or a failed allocation. The caller releases it with PZFree.
    int* GetSortedIndices(bool identityIfSorted = true) const;
    // The distinct values ascending, trimmed to their count.
    bool GetSortedUnique(PZIntArray& out) const;

    // No-growth forms: the caller guarantees room.
    void AddUnique(int value, bool* added = nullptr);
    void AddUnique(const PZIntArray& values, bool* added = nullptr);
    bool AddUniqueGrow(int value, bool* added = nullptr);
    bool AddUniqueGrow(const PZIntArray& values, bool* added = nullptr);
    bool Union(const PZIntArray& other);
    bool Subtract(const PZIntArray& other);
    bool Intersect(const PZIntArray& other);
    bool InsertSorted(int value);
    bool InsertSorted(const PZIntArray& values);
    bool InsertSortedUnique(int value, bool* inserted = nullptr, int* index = nullptr);
    bool InsertSortedUnique(const PZIntArray& values, bool* inserted = nullptr);

    // Sorts (unless isSorted) and keeps one of each value; false for an empty array.
    bool RemoveDuplicates(bool isSorted = false);
    // Renumbers the values onto 0..k-1 keeping their order; map receives the old-to-new table
    // (-1 for values that do not occur) and newMax k-1. maxValue -1: the largest value. A value
    // outside 0..maxValue is an error (debug report), and the array is left unchanged.
    bool CompactIndices(int maxValue, PZIntArray& map, int* newMax = nullptr);
    // The first value at or above value that a new entry can take past a run of used values.
    int GetNextFreeValue(int value, bool isSorted) const;

    bool SetConsecutive(int n, int start = 0);
    void SetRange(int start, int n, int value);
    void AddToAll(int value);
    bool RemoveValue(int value);
    bool RemoveValues(const PZIntArray& values);
    void GetRange(PZIntArray& out, int start, int n = -1) const;

    // n < 0 or a range past the count: to the count. Either output may be null.
    bool GetMinMax(int* min, int* max, int start = 0, int n = -1) const;
    int Sum(int start = 0, int n = -1) const;
    // Sum / number of values summed; 0 for an empty range.
    double Mean(int start = 0, int n = -1) const;

    void Dump(const char* separator = " ") const;

protected:
    // The range start..start+n clipped to the count; false when it is empty.
    bool ClipRange(int& start, int& n) const;
};

// An int array with a sorted index (element positions in ascending order of value), built on
// demand and released by Alloc, Resize and Free. After other changes the owner calls BuildIndex.
class PZIntIndexArray : public PZIntArray
{
public:
    PZIntIndexArray() = default;
    PZIntIndexArray(const PZIntIndexArray& other);
    PZIntIndexArray& operator=(const PZIntIndexArray& other);
    ~PZIntIndexArray() override;

    bool Alloc(int size, int growStep = -1, bool setCount = false) override;
    bool Resize(int size, int growStep = -1, bool setCount = false) override;
    void Free() override;

    bool BuildIndex();
    // Position in the array of an element equal to value, or -1; builds the index when missing.
    int FindIndex(int value);
    // The same without building: -1 when there is no index.
    int FindIndexNoBuild(int value) const;

private:
    void ReleaseIndex();

    int* m_index = nullptr;
    int m_indexCount = 0;   // entries of the index (the count when it was built)
};

// A sorted-index search over an int array that it does not change. The array must outlive it.
class PZIntArrayLookup
{
public:
    explicit PZIntArrayLookup(const PZIntArray& array);
    // Searches an outside buffer, which is never released.
    PZIntArrayLookup(const int* values, int count);
    ~PZIntArrayLookup();
    PZIntArrayLookup(const PZIntArrayLookup&) = delete;
    PZIntArrayLookup& operator=(const PZIntArrayLookup&) = delete;

    bool Build();
    int Find(int value);   // position in the array, or -1

private:
    const PZIntArray* m_array;
    int* m_index = nullptr;
    int m_indexCount = 0;
    PZIntArray* m_wrapped = nullptr;
};

// An int array of the given values; arguments left at INT_MAX are not given.
PZIntArray PZMakeIntArray(int v0, int v1 = INT_MAX, int v2 = INT_MAX, int v3 = INT_MAX,
                          int v4 = INT_MAX, int v5 = INT_MAX, int v6 = INT_MAX, int v7 = INT_MAX);

class PZFloatArray : public PZTypedArray<float>
{
public:
    PZFloatArray() = default;

    // First position, from 0, equal by PZFloatEqual; -1 if absent.
    int Find(float value) const;
    // Binary search in the sorted range (last -1: count-1); when nothing matches exactly and
    // exactOnly is false, the neighbours of the insertion position are compared by PZFloatEqual.
    int FindSorted(float value, bool exactOnly = false, int first = 0, int last = -1,
                   int* insertPos = nullptr) const;
    // Locates value between neighbours of a sorted array: lower, upper and the fraction t.
    bool GetBracket(float value, int* lower, int* upper, float* t) const;

    // Undefined elements (above 2.99e38) are skipped; false when no element is defined.
    bool GetMinMax(float* min, float* max, int start = 0, int n = -1) const;
    PZMinMax GetMinMax() const;
    float Sum(int start = 0, int n = -1) const;
    // Sum / number of defined values summed; 0 when there is none.
    float Mean(int start = 0, int n = -1) const;
    // Defined elements only.
    void AddToAll(float value);
    void Scale(float factor);
    void ScaleAndOffset(float a, float b);   // v = b + a * v
    // Resized to a's count; element i = a[i] + t (b[i] - a[i]), undefined when either is.
    bool Interpolate(const PZFloatArray& a, const PZFloatArray& b, float t);

    using PZTypedArray<float>::SetValues;
    bool SetValues(const PZDoubleArray& other, int n = -1, int destIndex = 0, int srcIndex = 0);

    void Sort(bool checkFirst = true);
    bool IsSorted() const;
    // A new PZMalloc buffer sized by the capacity holding the ascending order of the count values.
    int* GetSortedIndices(bool identityIfSorted = true) const;
    // The order into out (grown to the count); an empty array frees out and returns true.
    bool GetSortedIndices(PZIntArray& out, bool identityIfSorted = true) const;

    void Dump(const char* separator = " ", const char* format = "%g") const;

private:
    bool ClipRange(int& start, int& n) const;
};

class PZDoubleArray : public PZTypedArray<double>
{
public:
    PZDoubleArray() = default;

    // First position whose absolute difference from value is below 1e-12; -1 if absent.
    int Find(double value) const;
    // Tolerant sorted search (neighbours within 1e-14).
    int FindSorted(double value, bool exactOnly = false, int first = 0, int last = -1,
                   int* insertPos = nullptr) const;
    bool GetBracket(double value, int* lower, int* upper, double* t) const;

    // Smallest and largest element (undefined ones included) and the first position holding it;
    // an empty array gives position -1 and 3.4028235e38.
    double GetMin(int* index = nullptr) const;
    double GetMax(int* index = nullptr) const;
    // Elements above 1e308 are skipped; false when none is defined.
    bool GetMinMax(double* min, double* max, int start = 0, int n = -1) const;
    double Sum(int start = 0, int n = -1) const;
    void Scale(double factor);

    using PZTypedArray<double>::SetValues;
    bool SetValues(const PZFloatArray& other, int n = -1, int destIndex = 0, int srcIndex = 0);

    void Sort(bool checkFirst = true);
    bool IsSorted() const;
    int* GetSortedIndices(bool identityIfSorted = true) const;

private:
    bool ClipRange(int& start, int& n) const;
};

class PZUshortArray : public PZTypedArray<PZushort>
{
public:
    PZUshortArray() = default;
    // Resized to a's count; element i = a[i] + trunc(t * (b[i] - a[i]) + 0.5).
    bool Interpolate(const PZUshortArray& a, const PZUshortArray& b, float t);
};

class PZUintArray : public PZTypedArray<PZuint>
{
public:
    PZUintArray() = default;
    bool Interpolate(const PZUintArray& a, const PZUintArray& b, float t);
};

// Bytes, also used as flag arrays.
class PZUbyteArray : public PZTypedArray<PZubyte>
{
public:
    PZUbyteArray() = default;
    // n < 0: to the count; nothing for an empty array.
    void SetBits(PZubyte mask, int start = 0, int n = -1);
    void ClearBits(PZubyte mask, int start = 0, int n = -1);
    PZubyte OrRange(int start = 0, int n = -1) const;
    // Only when apply is set and skip clear: grows to n when needed and raises the count to n.
    bool ExtendCount(int n, bool apply, bool skip);

private:
    bool ClipRange(int& start, int& n) const;
};
