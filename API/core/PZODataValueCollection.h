// Data value collection: the answer of a value query made through a data interface.
//
// A list of entries, each with six integer keys, a one-byte flag and one or more float values (a
// scalar or a vector). The PZF and PZFx data interfaces fill it, one entry per item found; the
// caller then pulls the values out by key with at most one key left open (negative = wildcard),
// optionally sorted by the open key.
// Cost: GetValues is a linear walk over the entries; SortValues an index sort, O(n log n); each
// entry is a separate small allocation. Not thread-safe.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOVector.h"

class PZDataValue
{
public:
    PZDataValue() = default;

    void AddValue(float value) { m_values.AddGrow(value); }
    void SetValues(const PZFloatArray& values) { m_values = values; }
    void SetVector(const PZVector& v);
    float GetValue() const;                     // the first value, FLT_MAX when there is none
    bool GetVector(PZVector& out) const;        // false when fewer than three values
    void GetValues(PZFloatArray& out) const { out = m_values; }
    const PZFloatArray& GetValueArray() const { return m_values; }

    // key[1], key[3], key[4] and key[5] are looked up as keys a, b, c and d; the data interfaces
    // store the item's identifier in key[5] and the query's in key[0]; key[2] is not used.
    int key[6] = {-1, -1, -1, -1, -1, -1};
    PZubyte flag = 255;   // a lookup flag of 255 matches any flag

private:
    PZFloatArray m_values;
};

class PZDataValueCollection : public PZObject, public PZErrorBase
{
public:
    PZDataValueCollection();
    ~PZDataValueCollection() override;
    PZDataValueCollection(const PZDataValueCollection&) = delete;
    PZDataValueCollection& operator=(const PZDataValueCollection&) = delete;

    // Appends a copy; its index, or -1 when memory runs out.
    int AddValue(const PZDataValue& value);
    int GetNumValues() const { return m_entries.GetCount(); }
    const PZDataValue* GetEntry(int index) const { return m_entries[index]; }
    void RemoveAll();

    // Appends the values (and, when keys is given, the open key) of every entry matching keys
    // a, b, c, d and flag; a negative key is a wildcard and at most one may be given. With sort
    // and one wildcard the entries are first sorted by the open key (the order stays).
    bool GetValues(int a, int b, int c, int d, PZubyte flag, PZFloatArray& values, PZIntArray* keys,
                   bool sort);
    // Reorders the entries by key a, b, c or d (selector 0 to 3).
    bool SortValues(int selector, bool ascending);

private:
    static int KeyOf(const PZDataValue& value, int selector);

    PZOArray<PZDataValue*> m_entries;
};
