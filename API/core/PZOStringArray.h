// The string member of the typed-array family: names, text lines and tokens.
//
// Same storage rules as the numeric typed arrays (count, capacity, grow step, shared flag, growth
// by one eighth of the capacity within 4..1024), on a counted block: a 32-bit word with the
// number of strings stands before the first element, and every element of the block up to the
// capacity is a constructed string. Blocks handed to SetDataPtr come from NewBlock.
//
// Cost at scale: growing builds a new block and moves the strings over (no text is copied);
// Insert and Remove shift the tail by moves; Find is linear, FindSorted a binary search; Join
// sizes its result once. Copying copies every string. Not thread-safe.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOString.h"

class PZStringArray : public PZArray
{
public:
    PZStringArray() = default;
    // Copies capacity, count and strings; the grow step stays this array's own.
    PZStringArray(const PZStringArray& other);
    PZStringArray(PZStringArray&& other) noexcept;
    PZStringArray& operator=(const PZStringArray& other);
    PZStringArray& operator=(PZStringArray&& other) noexcept;
    ~PZStringArray() override;

    // Byte-wise; a null string equals only a null string.
    bool operator==(const PZStringArray& other) const;
    bool operator!=(const PZStringArray& other) const { return !(*this == other); }

    PZString& operator[](int index) { return m_data[index]; }
    const PZString& operator[](int index) const { return m_data[index]; }
    PZString* GetData() { return m_data; }
    const PZString* GetData() const { return m_data; }

    // A counted block of n empty strings (null when it cannot be allocated or n <= 0), and its
    // release: the strings are destroyed and the memory freed.
    static PZString* NewBlock(int n);
    static void DeleteBlock(PZString* block);

    bool Alloc(int size, int growStep = -1, bool setCount = false) override;
    bool Resize(int size, int growStep = -1, bool setCount = false) override;
    void Free() override;
    void SetDataPtr(PZString* block, int n);
    void SetSharedDataPtr(PZString* block, int n);
    PZString* DetachDataPtr();

    bool SetGrow(int index, const PZString& value);
    bool AddGrow(const PZString& value) { return SetGrow(m_count, value); }
    bool AddGrow(const PZStringArray& other);
    bool Insert(int index, const PZString& value);
    bool Insert(int index, const PZStringArray& other);
    int Remove(int start, int n = -1);
    void Fill(const PZString& value);
    void ShiftIn(const PZString& value);
    // Copies n strings to index..index+n-1, growing to exactly n + index when needed.
    bool SetValues(const PZString* strings, int n, int index = 0);

    void Sort(bool checkFirst = true);
    bool IsSorted() const;
    // A new PZMalloc buffer sized by the capacity holding the ascending order of the strings;
    // null for an empty array. The caller releases it with PZFree.
    int* GetSortedIndices(bool identityIfSorted = true) const;

    int Find(const PZString& value, int start = 0, bool caseSensitive = true) const;
    // The first string from start containing sub; offset receives where it starts.
    int FindContaining(const PZString& sub, int start = 0, bool caseSensitive = true,
                       int* offset = nullptr) const;
    // Among the strings containing sub (any case), the first with the smallest offset; number
    // receives how many strings share that offset.
    int FindEarliest(const PZString& sub, int* number = nullptr) const;
    // Binary search in sorted strings comparing at most n characters (n -1: whole texts).
    int FindSorted(const PZString& key, int n = -1, int first = 0, int last = -1) const;
    // The first position of the run of strings around the hit that compare equal the same way.
    int FindSortedRange(const PZString& key, int n, int first, int last, int* number) const;

    // Splits text at the separator string and appends the tokens (trimmed when asked; empty
    // ones only with keepEmpty).
    bool AddTokens(const PZString& text, const PZString& separator, bool trim, bool keepEmpty);
    // The same with '"' quotes protecting separators; the enclosing quotes are removed.
    bool AddQuotedTokens(const PZString& text, char separator, bool trim, bool keepEmpty);
    PZString Join(const PZString& separator) const;
    // Pads string i to widths[i] (when given and above 0) with PZString::Pad before joining.
    PZString JoinPadded(const PZIntArray& widths, const PZString& separator, char fill = ' ',
                        bool atEnd = true, bool truncate = false) const;

    // Sorts (unless isSorted) and keeps one of each string; false for an empty array.
    bool RemoveDuplicates(bool isSorted = false);
    void Dump(const char* separator = " ") const;

private:
    bool GrowTo(int size);
    void CopyFrom(const PZStringArray& other);
    void Release();

    PZString* m_data = nullptr;
};
