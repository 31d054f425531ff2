// Pointer arrays: the lists in which library objects keep other library objects.
//
// Three layers:
//  - PZOArray<TYPE, ARG_TYPE>: policy-free growable storage of plain elements (pointers, or small
//    records that can be moved byte by byte). New slots are zero-filled, then default-constructed,
//    so new pointer slots are null. Elements are never destroyed by the storage.
//  - PZAEX<T*, RC, P*, PP>: an array of object pointers that owns its objects. The reference
//    policy RC says how an object is let go (PZANRC deletes it, PZARC releases one reference);
//    the parent policy PP says whether an added object gets the array's parent (PZAP) or not
//    (PZANP, with the placeholder parent type PZADP).
//  - PZAIP adds finding by integer identifier, PZAINP finding by name.
// What the element class must offer: a virtual destructor (PZANRC), AddRef and Release of
// PZRefCountClass (PZARC), SetParent(P*) and GetParent() (PZAP), GetID() returning int (PZAIP), GetName()
// returning a PZString (PZAINP). Null elements are allowed and skipped by policies and searches.
//
// Cost at scale: one contiguous buffer grown with PZRealloc by count / 8 (4..1024) elements;
// searches by identifier and name are linear, which suits the short lists the library keeps.
// Positions are not validated; callers keep them within the count. Not thread-safe.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"

#include <climits>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Reports a failed growth of a PZOArray as "PZOArray::SetSize()".
bool PZOArraySetSizeError(const char* file, int line);

template <class TYPE, class ARG_TYPE = TYPE>
class PZOArray
{
    static_assert(std::is_trivially_copyable_v<TYPE>, "elements are moved byte by byte");

public:
    PZOArray() = default;
    PZOArray(const PZOArray&) = delete;
    PZOArray& operator=(const PZOArray&) = delete;
    // Releases the buffer; the elements are not touched.
    ~PZOArray() { PZFree(m_data); }

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    int GetGrowBy() const { return m_growBy; }
    TYPE GetAt(int index) const { return m_data[index]; }
    TYPE& operator[](int index) { return m_data[index]; }
    const TYPE& operator[](int index) const { return m_data[index]; }
    TYPE* GetData() { return m_data; }
    const TYPE* GetData() const { return m_data; }

    // growBy -1 keeps the stored step (0: automatic, count / 8 clamped to 4..1024). Growing keeps
    // the elements, zero-fills and constructs the new slots; a failure is reported and leaves the
    // array unchanged.
    bool SetSize(int newSize, int growBy = -1)
    {
        if (growBy != -1)
            m_growBy = growBy;
        if (newSize <= 0)
        {
            PZFree(m_data);
            m_data = nullptr;
            m_count = m_capacity = 0;
            return true;
        }
        if (!m_data)
        {
            m_data = static_cast<TYPE*>(PZMalloc(Bytes(newSize)));
            if (!m_data)
                return PZOArraySetSizeError(__FILE_NAME__, __LINE__);
            m_capacity = newSize;
            Construct(0, newSize);
            m_count = newSize;
            return true;
        }
        if (newSize <= m_capacity)
        {
            if (newSize > m_count)
                Construct(m_count, newSize);
            m_count = newSize;
            return true;
        }
        int step = m_growBy;
        if (step <= 0)
            step = m_count / 8 < 4 ? 4 : (m_count / 8 > 1024 ? 1024 : m_count / 8);
        long long capacity = (long long)m_capacity + step;
        if (capacity < newSize)
            capacity = newSize;
        if (capacity > INT_MAX)
            capacity = INT_MAX;
        TYPE* buffer = static_cast<TYPE*>(PZRealloc(m_data, Bytes(int(capacity))));
        if (!buffer)
            return PZOArraySetSizeError(__FILE_NAME__, __LINE__);
        m_data = buffer;
        m_capacity = int(capacity);
        Construct(m_count, newSize);
        m_count = newSize;
        return true;
    }

    // Stores element at index, growing the count to index + 1 when needed.
    bool SetAtGrow(int index, ARG_TYPE element)
    {
        const TYPE value = element;   // element may refer into the buffer that growth moves
        if (index >= m_count && !SetSize(index + 1))
            return false;
        m_data[index] = value;
        return true;
    }
    // The new position, or -1 when growing failed.
    int Add(ARG_TYPE element)
    {
        const int index = m_count;
        return SetAtGrow(index, element) ? index : -1;
    }
    // Writes n copies of element from index; the elements from index move up by n.
    bool InsertAt(int index, ARG_TYPE element, int n = 1)
    {
        if (n <= 0)
            return true;
        const TYPE value = element;
        if (index < m_count)
        {
            const int oldCount = m_count;
            if (!SetSize(m_count + n))
                return false;
            std::memmove(static_cast<void*>(m_data + index + n), m_data + index, Bytes(oldCount - index));
            std::memset(static_cast<void*>(m_data + index), 0, Bytes(n));
        }
        else if (!SetSize(index + n))
        {
            return false;
        }
        for (int i = 0; i < n; ++i)
            m_data[index + i] = value;
        return true;
    }
    // Exchanges the contents (buffers, counts and steps) of two arrays without copying.
    void Swap(PZOArray& other)
    {
        std::swap(m_data, other.m_data);
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_growBy, other.m_growBy);
    }
    // Moves the elements after index + n down by n; neither lets elements go nor shrinks.
    void RemoveAt(int index, int n = 1)
    {
        if (n <= 0)
            return;
        std::memmove(static_cast<void*>(m_data + index), m_data + index + n, Bytes(m_count - index - n));
        m_count -= n;
    }

protected:
    static size_t Bytes(int n) { return n > 0 ? size_t(n) * sizeof(TYPE) : 0; }

    void Construct(int from, int to)
    {
        std::memset(static_cast<void*>(m_data + from), 0, Bytes(to - from));
        for (int i = from; i < to; ++i)
            ::new (static_cast<void*>(m_data + i)) TYPE();
    }

    TYPE* m_data = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    int32_t m_growBy = 0;
};

// ---- policies ----

// Reference counted: an added object gets a reference; letting go releases it.
template <class TP>
struct PZARC
{
    static void Insert(TP element) { PZRefCountClass::AddRef(element); }
    static void LetGo(TP element) { PZRefCountClass::Release(element); }
};

// Not reference counted: letting go deletes the object.
template <class TP>
struct PZANRC
{
    static void Insert(TP) {}
    static void LetGo(TP element) { delete element; }
};

// Parent: an added object's parent becomes the array's parent. An object that leaves the array
// forgets it (unless another list has taken it since): a reference-counted object can outlive the
// list, and its parent with it.
template <class TP, class PP>
struct PZAP
{
    static void Insert(TP element, PP parent)
    {
        if (element)
            element->SetParent(parent);
    }
    static void Remove(TP element, PP parent)
    {
        if (element && element->GetParent() == parent)
            element->SetParent(nullptr);
    }
};

// Placeholder parent class of arrays without a parent.
class PZADP
{
};

template <class TP, class PP = PZADP*>
struct PZANP
{
    static void Insert(TP, PP) {}
    static void Remove(TP, PP) {}
};

// ---- owning pointer arrays ----

template <class TP, class RC, class PP = PZADP*, class PPOL = PZANP<TP, PP>>
class PZAEX : public PZOArray<TP, TP>
{
    using Storage = PZOArray<TP, TP>;

public:
    PZAEX() = default;
    // Lets go of every element, then releases the buffer.
    virtual ~PZAEX() { SetSize(0, -1); }

    void SetParent(PP parent) { m_parent = parent; }
    PP GetParent() const { return m_parent; }

    // The elements at newSize..count-1 are let go (in ascending order) before the storage changes.
    bool SetSize(int newSize, int growBy = -1)
    {
        LetGoRange(newSize < 0 ? 0 : newSize, this->m_count);
        return Storage::SetSize(newSize, growBy);
    }
    // letGo false hands the objects back to the caller alive (without the array's parent).
    void RemoveAt(int index, int n, bool letGo)
    {
        if (letGo)
            LetGoRange(index, index + n);
        else
            for (int i = index; i < index + n; ++i)
                PPOL::Remove(this->m_data[i], m_parent);
        Storage::RemoveAt(index, n);
    }
    // Takes the object: a reference for PZARC, the parent for PZAP. Room is made first, so a
    // failed Add (-1) takes nothing and the object stays with the caller untouched.
    int Add(TP element)
    {
        const int index = this->m_count;
        if (!Storage::SetSize(index + 1))
            return -1;
        RC::Insert(element);
        PPOL::Insert(element, m_parent);
        this->m_data[index] = element;
        return index;
    }

protected:
    void LetGoRange(int from, int to)
    {
        for (int i = from; i < to; ++i)
        {
            TP element = this->m_data[i];
            this->m_data[i] = nullptr;
            if (!element)
                continue;
            PPOL::Remove(element, m_parent);
            RC::LetGo(element);
        }
    }

    PP m_parent = nullptr;
};

// Finding by integer identifier (element->GetID()).
template <class TP, class RC, class PP = PZADP*, class PPOL = PZANP<TP, PP>>
class PZAIP : public PZAEX<TP, RC, PP, PPOL>
{
public:
    PZAIP() = default;
    ~PZAIP() override = default;

    // The first position (or first listed position of subset) holding an element with id.
    int FindByID(int id, const PZIntArray* subset = nullptr) const
    {
        if (subset)
        {
            for (int k = 0; k < subset->GetCount(); ++k)
            {
                const int i = (*subset)[k];
                if (this->m_data[i] && this->m_data[i]->GetID() == id)
                    return i;
            }
            return -1;
        }
        for (int i = 0; i < this->m_count; ++i)
            if (this->m_data[i] && this->m_data[i]->GetID() == id)
                return i;
        return -1;
    }
    TP GetByID(int id, const PZIntArray* subset = nullptr) const
    {
        const int i = FindByID(id, subset);
        return i >= 0 ? this->m_data[i] : nullptr;
    }
    bool RemoveByID(int id)
    {
        const int i = FindByID(id);
        if (i < 0)
            return false;
        this->RemoveAt(i, 1, true);
        return true;
    }
    // The smallest identifier from 0 that no element has (at most the count).
    int GetFreeID() const
    {
        const int n = this->m_count;
        PZubyte* used = static_cast<PZubyte*>(PZCalloc(size_t(n) + 1, 1));
        if (!used)
        {
            for (int id = 0; id < n; ++id)
                if (FindByID(id) < 0)
                    return id;
            return n;
        }
        for (int i = 0; i < n; ++i)
        {
            const TP element = this->m_data[i];
            if (element && element->GetID() >= 0 && element->GetID() <= n)
                used[element->GetID()] = 1;
        }
        int id = 0;
        while (id < n && used[id])
            ++id;
        PZFree(used);
        return id;
    }
};

// Finding by name (element->GetName(), compared byte-wise).
template <class TP, class RC, class PP = PZADP*, class PPOL = PZANP<TP, PP>>
class PZAINP : public PZAIP<TP, RC, PP, PPOL>
{
public:
    PZAINP() = default;
    ~PZAINP() override = default;

    int FindByName(const PZString& name, const PZIntArray* subset = nullptr) const
    {
        if (subset)
        {
            for (int k = 0; k < subset->GetCount(); ++k)
            {
                const int i = (*subset)[k];
                if (HasName(this->m_data[i], name))
                    return i;
            }
            return -1;
        }
        for (int i = 0; i < this->m_count; ++i)
            if (HasName(this->m_data[i], name))
                return i;
        return -1;
    }

    // A name that no element has: baseName itself, or baseName with the first free number from 1
    // ("%s (%d)" when parenthesised, else "%s %d"); numberFirst starts with the number.
    PZString GetUniqueName(const PZString& baseName, bool numberFirst, bool parenthesised) const
    {
        const char* pattern = parenthesised ? "%s (%d)" : "%s %d";
        int number = 1;
        PZString candidate = numberFirst ? PZString::FromFormat(pattern, ~baseName, number) : baseName;
        for (int i = 0; i < this->m_count; ++i)
        {
            if (HasName(this->m_data[i], candidate))
            {
                ++number;
                candidate = PZString::FromFormat(pattern, ~baseName, number);
                i = -1;
            }
        }
        return candidate;
    }

private:
    static bool HasName(const TP element, const PZString& name)
    {
        return element && element->GetName().Compare(name) == 0;
    }
};

// Shorthands: lists without a parent.
template <class TP, class RC>
using PZTemplateIPArray_NP = PZAIP<TP, RC, PZADP*, PZANP<TP, PZADP*>>;
template <class TP>
using PZTemplateIPArray_NRP = PZAIP<TP, PZANRC<TP>, PZADP*, PZANP<TP, PZADP*>>;
template <class TP>
using PZTemplateINPArray_NRP = PZAINP<TP, PZANRC<TP>, PZADP*, PZANP<TP, PZADP*>>;
