// An optional per-item int array (node numbers, element numbers, element properties) that is
// held as the rule its values follow while they all do: value = first + step x index, that is a
// numbering when step is 1 and one value throughout when step is 0. Most models number their
// items in order and give them one type and one material, and the arrays would otherwise be a
// sizeable share of a large model's memory (4 bytes an item each).
//
// Readers of single values (At) answer from the rule; a reader or writer of the whole array
// (Expanded, WriteOut) has the array written out first, on the library's threads, and it stays
// the array from then on. Writing a value the rule already gives (Set) keeps the rule. Expanded
// may be called from several threads at once (one writes the array out, the others wait for it);
// everything else is the owner's single-threaded business, as it is for a plain array.
//
// Made over a room (the element starts), the array is the owner's and always there: its count
// and room stay while the values are held as their rule, its fresh pages untouched, and writing
// it out fills that room in place, so that it needs no memory and cannot fail.
#pragma once

#include "API/core/PZOArray.h"

#include <algorithm>
#include <atomic>
#include <mutex>

class PZRuledIntArray
{
public:
    PZRuledIntArray() = default;
    // Over the owner's room, which outlives this: never replaced or deleted here (Reset frees
    // its storage); the count is always the room's.
    explicit PZRuledIntArray(PZIntArray& room) : m_array(&room), m_overRoom(true) {}
    ~PZRuledIntArray()
    {
        if (!m_overRoom)
            delete m_array;
    }
    PZRuledIntArray(const PZRuledIntArray&) = delete;
    PZRuledIntArray& operator=(const PZRuledIntArray&) = delete;

    // Whether there is an array, in either form.
    bool IsPresent() const { return m_overRoom || IsRuled() || m_array != nullptr; }
    bool IsRuled() const { return m_ruled.load(std::memory_order_acquire); }
    // Held as the rule that gives every index itself (0, 1, 2, ...): a reader may take the index.
    bool IsIdentity() const { return IsRuled() && m_first == 0 && (m_step == 1 || m_count <= 1); }
    // The entries, in either form.
    int GetCount() const { return m_overRoom || !IsRuled() ? (m_array ? m_array->GetCount() : 0) : m_count; }
    // The room written out values get: the array's, or the room it had when compacted.
    int GetCapacity() const
    {
        return m_overRoom || !IsRuled() ? (m_array ? m_array->GetCapacity() : 0) : std::max(m_capacity, m_count);
    }
    // The rule (meaningful while IsRuled): value = First() + Step() x index.
    int First() const { return m_first; }
    int Step() const { return m_step; }
    // The value at index (inside the count), in either form; `absent` without an array.
    int At(int index, int absent = -1) const
    {
        return IsRuled() ? m_first + m_step * index : m_array ? (*m_array)[index] : absent;
    }
    // Index of the first entry equal to value, -1 for none.
    int Find(int value) const;

    // The array, written out first when held as its rule (null when absent, or when memory
    // for writing it out fails: the failure is reported and the rule kept; over a room, never
    // null and never failing). The const form writes the values out too: the array is this
    // object's own state, in either form, and no answer changes.
    const PZIntArray* Expanded() const;
    PZIntArray* Expanded() { return const_cast<PZIntArray*>(static_cast<const PZRuledIntArray*>(this)->Expanded()); }
    // Writes the array out when held as its rule; false when memory for that fails (the
    // failure reported, the rule kept). For an owner about to change the whole array.
    bool WriteOut() const { return !IsRuled() || Expanded() != nullptr; }
    // The owner's pointer to the held array (null for none), to change, replace or delete;
    // only once written out, and never over a room.
    PZIntArray*& Array() { return m_array; }
    const PZIntArray* Array() const { return m_array; }
    // Writes one value: a value the rule gives keeps it, any other writes the array out first.
    // False when memory for that fails.
    bool Set(int index, int value);

    // Replaces the array by its rule when its values follow one (any count; an empty array
    // stays as it is). True when the array is now held as its rule.
    bool Compact();
    // Holds count values first + step x index (step 0 or 1) as their rule, written out with
    // room for capacity values. Not over a room (RuleRoom).
    void SetRule(int count, int capacity, int first, int step);
    // Over a room: its values are first + step x index over its whole room from now on (any
    // step), the room's count and storage kept, nothing written.
    void RuleRoom(int first, int step);
    // Makes this an exact copy of other, in its form. False when memory fails (this left absent).
    bool CopyFrom(const PZRuledIntArray& other);
    // Drops either form; the array, when given, becomes the held one. Over a room, the room's
    // storage is freed instead (no array may be given).
    void Reset(PZIntArray* array = nullptr);

private:
    mutable PZIntArray* m_array = nullptr;
    int m_count = 0;
    int m_capacity = 0;  // the room the array had when compacted, given again when written out
    int m_first = 0;
    int m_step = 0;
    mutable std::atomic<bool> m_ruled{false};
    mutable std::mutex m_expandMutex;
    const bool m_overRoom = false;
};
