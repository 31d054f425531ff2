// A key table of the database manager: pairs of ints, each naming something loaded into the
// visualisation library (a result of a case in a viewport, a view case of a model, a frame
// state); the position of a pair is the library identifier it hands out, offset by 1000000 in
// the tables whose identifiers must not meet the others.
//
// Finding a pair goes through a hash index kept beside the two arrays (first position of each
// pair), so a table of a million pairs answers in constant time with the answers of a linear
// search from the front. Cost: two ints per pair in the arrays plus one hash entry.
#pragma once

#include "API/core/PZOArray.h"

#include <cstdint>
#include <unordered_map>

class PZYarroKeyTable
{
public:
    static constexpr int kMaxPairs = 1000000;
    static constexpr int kOffset = 1000000;

    explicit PZYarroKeyTable(bool offset = false) : m_offset(offset) {}

    // The key of (a, b), appended when absent; -1 when a is -1, b is negative, the table is
    // full or memory runs out.
    int FindOrAdd(int a, int b);
    // The key of (a, b), -1 when absent or for the same refused inputs.
    int Find(int a, int b) const;
    // The first or second value of the pair with the key; -1 outside the table.
    int GetFirst(int key) const;
    int GetSecond(int key) const;
    int GetCount() const { return m_first.GetCount(); }
    bool HasOffset() const { return m_offset; }
    void RemoveAll();

private:
    bool Refused(int a, int b) const;
    int KeyOf(int position) const { return m_offset ? position + kOffset : position; }
    int PositionOf(int key) const { return m_offset ? key - kOffset : key; }
    static uint64_t Pack(int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); }

    PZIntArray m_first;
    PZIntArray m_second;
    std::unordered_map<uint64_t, int> m_index;
    bool m_offset;
};
