// An optional per-item int array (node numbers, element numbers, element properties) that is
// held as the rule its values follow while they all do: value = first + step x index, that is a
// numbering when step is 1 and one value throughout when step is 0. Most models number their
// items in order and give them one type and one material, and the arrays would otherwise be a
// sizeable share of a large model's memory (4 bytes an item each).
//
// Readers of single values (At) answer from the rule; a reader or writer of the whole array
// (Expanded, WriteOut) has the array written out first, and it stays the array from then on.
// Writing a value the rule already gives (Set) keeps the rule. Expanded may be called from
// several threads at once (one writes the array out, the others wait for it); everything else
// is the owner's single-threaded business, as it is for a plain array.
#pragma once

#include "API/core/PZOArray.h"

#include <atomic>
#include <mutex>

class PZRuledIntArray
{
public:
    PZRuledIntArray() = default;
    ~PZRuledIntArray() { delete m_array; }
    PZRuledIntArray(const PZRuledIntArray&) = delete;
    PZRuledIntArray& operator=(const PZRuledIntArray&) = delete;

    // Whether there is an array, in either form.
    bool IsPresent() const { return IsRuled() || m_array != nullptr; }
    bool IsRuled() const { return m_ruled.load(std::memory_order_acquire); }
    // Held as the rule that gives every index itself (0, 1, 2, ...): a reader may take the index.
    bool IsIdentity() const { return IsRuled() && m_first == 0 && (m_step == 1 || m_count <= 1); }
    // The entries, in either form.
    int GetCount() const { return IsRuled() ? m_count : m_array ? m_array->GetCount() : 0; }
    // The value at index (inside the count), in either form; `absent` without an array.
    int At(int index, int absent = -1) const
    {
        return IsRuled() ? m_first + m_step * index : m_array ? (*m_array)[index] : absent;
    }
    // Index of the first entry equal to value, -1 for none.
    int Find(int value) const;

    // The array, written out first when held as its rule (null when absent, or when memory
    // for writing it out fails: the failure is reported and the rule kept).
    const PZIntArray* Expanded() const;
    PZIntArray* Expanded() { return const_cast<PZIntArray*>(static_cast<const PZRuledIntArray*>(this)->Expanded()); }
    // Writes the array out when held as its rule; false when memory for that fails (the
    // failure reported, the rule kept). For an owner about to change the whole array.
    bool WriteOut() const { return !IsRuled() || Expanded() != nullptr; }
    // The owner's pointer to the held array (null for none), to change, replace or delete;
    // only once written out.
    PZIntArray*& Array() { return m_array; }
    const PZIntArray* Array() const { return m_array; }
    // Writes one value: a value the rule gives keeps it, any other writes the array out first.
    // False when memory for that fails.
    bool Set(int index, int value);

    // Replaces the array by its rule when its values follow one (any count; an empty array
    // stays as it is). True when the array is now held as its rule.
    bool Compact();
    // Holds count values first + step x index (step 0 or 1) as their rule, written out with
    // room for capacity values.
    void SetRule(int count, int capacity, int first, int step);
    // Makes this an exact copy of other, in its form. False when memory fails (this left absent).
    bool CopyFrom(const PZRuledIntArray& other);
    // Drops either form; the array, when given, becomes the held one.
    void Reset(PZIntArray* array = nullptr);

private:
    mutable PZIntArray* m_array = nullptr;
    int m_count = 0;
    int m_capacity = 0;  // the room the array had when compacted, given again when written out
    int m_first = 0;
    int m_step = 0;
    mutable std::atomic<bool> m_ruled{false};
    mutable std::mutex m_expandMutex;
};
