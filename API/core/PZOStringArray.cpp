#include "API/core/PZOStringArray.h"

#include "API/core/PZOError.h"
#include "API/core/PZOSort.h"
#include "API/core/PZOTrace.h"

#include <new>
#include <utility>

namespace
{

// The counted block: the count word sits in a header as wide as a string's alignment, so the
// strings after it stay aligned.
constexpr size_t kHeader = alignof(PZString) > sizeof(int32_t) ? alignof(PZString) : sizeof(int32_t);

int32_t& BlockCount(PZString* block)
{
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(block) - kHeader);
}

} // namespace

PZString* PZStringArray::NewBlock(int n)
{
    if (n <= 0)
        return nullptr;
    char* memory = static_cast<char*>(PZMalloc(kHeader + size_t(n) * sizeof(PZString)));
    if (!memory)
        return nullptr;
    PZString* block = reinterpret_cast<PZString*>(memory + kHeader);
    for (int i = 0; i < n; ++i)
        ::new (static_cast<void*>(block + i)) PZString();
    BlockCount(block) = n;
    return block;
}

void PZStringArray::DeleteBlock(PZString* block)
{
    if (!block)
        return;
    const int n = BlockCount(block);
    for (int i = 0; i < n; ++i)
        block[i].~PZString();
    PZFree(reinterpret_cast<char*>(block) - kHeader);
}

PZStringArray::PZStringArray(const PZStringArray& other) : PZArray()
{
    CopyFrom(other);
}

PZStringArray::PZStringArray(PZStringArray&& other) noexcept : PZArray(other), m_data(other.m_data)
{
    other.m_data = nullptr;
    other.m_count = other.m_capacity = 0;
    other.m_shared = false;
}

PZStringArray& PZStringArray::operator=(const PZStringArray& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

PZStringArray& PZStringArray::operator=(PZStringArray&& other) noexcept
{
    if (this != &other)
    {
        Release();
        const int growStep = m_growStep;
        PZArray::operator=(other);
        m_growStep = growStep;
        m_data = other.m_data;
        other.m_data = nullptr;
        other.m_count = other.m_capacity = 0;
        other.m_shared = false;
    }
    return *this;
}

PZStringArray::~PZStringArray()
{
    Release();
}

void PZStringArray::CopyFrom(const PZStringArray& other)
{
    if (other.m_capacity <= 0)
    {
        Free();
        return;
    }
    if (m_capacity != other.m_capacity || m_shared || !m_data)
    {
        PZString* block = NewBlock(other.m_capacity);
        if (!block)
        {
            PZArrayCopyFailed();
            return;
        }
        Release();
        m_data = block;
        m_capacity = other.m_capacity;
    }
    for (int i = 0; i < m_capacity; ++i)
        m_data[i] = other.m_data[i];
    m_count = other.m_count;
}

void PZStringArray::Release()
{
    if (!m_shared)
        DeleteBlock(m_data);
    m_data = nullptr;
    m_shared = false;
    m_count = m_capacity = 0;
}

bool PZStringArray::operator==(const PZStringArray& other) const
{
    if (m_count != other.m_count)
        return false;
    for (int i = 0; i < m_count; ++i)
        if (m_data[i].Compare(other.m_data[i]) != 0)
            return false;
    return true;
}

bool PZStringArray::Alloc(int size, int growStep, bool setCount)
{
    if (size != m_capacity)
    {
        Release();
        m_data = NewBlock(size);
        if (!m_data)
            return false;
        m_capacity = size;
    }
    m_growStep = growStep;
    m_count = setCount ? size : 0;
    return true;
}

bool PZStringArray::Resize(int size, int growStep, bool setCount)
{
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
    PZString* block = NewBlock(size);
    if (!block)
        return false;
    const int keep = m_capacity < size ? m_capacity : size;
    const int count = m_count;
    for (int i = 0; i < keep; ++i)
    {
        if (m_shared)
            block[i] = m_data[i];   // the giver's strings stay as they are
        else
            block[i] = std::move(m_data[i]);
    }
    Release();
    m_data = block;
    m_capacity = size;
    m_growStep = growStep;
    m_count = setCount ? size : (count < size ? count : size);
    return true;
}

void PZStringArray::Free()
{
    Release();
}

void PZStringArray::SetDataPtr(PZString* block, int n)
{
    Free();
    m_data = block;
    m_capacity = m_count = block ? n : 0;
}

void PZStringArray::SetSharedDataPtr(PZString* block, int n)
{
    SetDataPtr(block, n);
    m_shared = block != nullptr;
}

PZString* PZStringArray::DetachDataPtr()
{
    PZString* block = m_data;
    m_data = nullptr;
    m_count = m_capacity = 0;
    m_shared = false;
    return block;
}

bool PZStringArray::GrowTo(int size)
{
    return size >= 0 && Resize(size, m_growStep, false);
}

bool PZStringArray::SetGrow(int index, const PZString& value)
{
    if (index >= m_capacity)
    {
        PZString copy(value);   // value may be one of the strings that growth moves
        if (!GrowTo(GrowthSize(index, GrowthStep())))
            return false;
        m_data[index] = std::move(copy);
    }
    else
    {
        m_data[index] = value;
    }
    if (index >= m_count)
        m_count = index + 1;
    return true;
}

bool PZStringArray::AddGrow(const PZStringArray& other)
{
    const int n = other.m_count;
    if (m_capacity < m_count + n && !GrowTo(GrowthSize((long long)m_count + n, GetGrowStep())))
        return PZ_ARRAY_ALLOC_ERROR("PZStringArray", "AddGrow");
    for (int i = 0; i < n; ++i)
        m_data[m_count + i] = other.m_data[i];
    m_count += n;
    return true;
}

bool PZStringArray::Insert(int index, const PZString& value)
{
    if (index == m_count)
        return AddGrow(value);
    PZString copy(value);
    if (m_count == m_capacity && !GrowTo(GrowthSize(m_count, GrowthStep())))
        return PZ_ARRAY_ALLOC_ERROR("PZStringArray", "Insert");
    for (int i = m_count; i > index; --i)
        m_data[i] = std::move(m_data[i - 1]);
    m_data[index] = std::move(copy);
    ++m_count;
    return true;
}

bool PZStringArray::Insert(int index, const PZStringArray& other)
{
    if (index == m_count)
        return AddGrow(other);
    if (&other == this)
    {
        const PZStringArray copy(other);
        return copy.m_count == m_count && Insert(index, copy);
    }
    const int n = other.m_count;
    if (m_count + n >= m_capacity && !GrowTo(GrowthSize((long long)m_count + n, GetGrowStep())))
        return PZ_ARRAY_ALLOC_ERROR("PZStringArray", "Insert");
    for (int i = m_count - 1; i >= index; --i)
        m_data[i + n] = std::move(m_data[i]);
    for (int i = 0; i < n; ++i)
        m_data[index + i] = other.m_data[i];
    m_count += n;
    return true;
}

int PZStringArray::Remove(int start, int n)
{
    if (n < 0)
        n = m_count - start;
    if (n <= 0)
        return m_count;
    for (int i = start; i + n < m_count; ++i)
        m_data[i] = std::move(m_data[i + n]);
    for (int i = m_count - n; i < m_count; ++i)
        m_data[i] = PZString();
    m_count -= n;
    return m_count;
}

void PZStringArray::Fill(const PZString& value)
{
    const PZString copy(value);
    for (int i = 0; i < m_capacity; ++i)
        m_data[i] = copy;
}

void PZStringArray::ShiftIn(const PZString& value)
{
    PZString copy(value);
    for (int i = 0; i + 1 < m_count; ++i)
        m_data[i] = std::move(m_data[i + 1]);
    m_data[m_count - 1] = std::move(copy);
}

bool PZStringArray::SetValues(const PZString* strings, int n, int index)
{
    if (n <= 0)
        return true;
    const int needed = GrowthSize((long long)index + n, 0);
    if (needed < 0 || (m_capacity < needed && !GrowTo(needed)))
        return false;
    for (int i = 0; i < n; ++i)
        m_data[index + i] = strings[i];
    if (m_count < needed)
        m_count = needed;
    return true;
}

void PZStringArray::Sort(bool checkFirst)
{
    if (m_count == 0 || (checkFirst && IsSorted()))
        return;
    PZSort(m_data, m_count);
}

bool PZStringArray::IsSorted() const
{
    for (int i = 1; i < m_count; ++i)
        if (m_data[i - 1] > m_data[i])
            return false;
    return true;
}

int* PZStringArray::GetSortedIndices(bool identityIfSorted) const
{
    if (m_count <= 0)
        return nullptr;
    int* order = static_cast<int*>(PZMalloc(size_t(m_capacity) * sizeof(int)));
    if (!order)
        return nullptr;
    if (identityIfSorted && IsSorted())
        PZFillIdentity(order, m_count);
    else
        PZSortIndices(m_data, order, m_count);
    return order;
}

int PZStringArray::Find(const PZString& value, int start, bool caseSensitive) const
{
    for (int i = start < 0 ? 0 : start; i < m_count; ++i)
    {
        const int c = caseSensitive ? m_data[i].Compare(value) : m_data[i].CompareNoCase(value);
        if (c == 0)
            return i;
    }
    return -1;
}

int PZStringArray::FindContaining(const PZString& sub, int start, bool caseSensitive, int* offset) const
{
    for (int i = start < 0 ? 0 : start; i < m_count; ++i)
    {
        const int at = m_data[i].Find(sub, 0, true, caseSensitive);
        if (at >= 0)
        {
            if (offset)
                *offset = at;
            return i;
        }
    }
    return -1;
}

int PZStringArray::FindEarliest(const PZString& sub, int* number) const
{
    int best = -1, bestOffset = -1, shared = 0;
    for (int i = 0; i < m_count; ++i)
    {
        const int at = m_data[i].Find(sub, 0, true, false);
        if (at < 0)
            continue;
        if (best < 0 || at < bestOffset)
        {
            best = i;
            bestOffset = at;
            shared = 1;
        }
        else if (at == bestOffset)
        {
            ++shared;
        }
    }
    if (number)
        *number = shared;
    return best;
}

int PZStringArray::FindSorted(const PZString& key, int n, int first, int last) const
{
    if (m_count == 0)
        return -1;
    if (last < 0)
        last = m_count - 1;
    while (first <= last)
    {
        const int mid = first + (last - first) / 2;
        const int c = m_data[mid].Compare(key, n);
        if (c == 0)
            return mid;
        if (c < 0)
            first = mid + 1;
        else
            last = mid - 1;
    }
    return -1;
}

int PZStringArray::FindSortedRange(const PZString& key, int n, int first, int last, int* number) const
{
    if (last < 0)
        last = m_count - 1;
    const int hit = FindSorted(key, n, first, last);
    if (hit < 0)
    {
        if (number)
            *number = 0;
        return -1;
    }
    int lo = hit, hi = hit;
    while (lo > first && m_data[lo - 1].Compare(key, n) == 0)
        --lo;
    while (hi < last && m_data[hi + 1].Compare(key, n) == 0)
        ++hi;
    if (number)
        *number = hi - lo + 1;
    return lo;
}

bool PZStringArray::AddTokens(const PZString& text, const PZString& separator, bool trim, bool keepEmpty)
{
    PZString work(text);
    bool found = false;
    PZString token = work.GetFirstToken(separator, &found);
    for (;;)
    {
        if (trim)
            token.Trim();
        if ((keepEmpty || !token.IsEmpty()) && !AddGrow(token))
            return false;
        token = work.GetNextToken(separator, &found);
        if (token.IsEmpty() && !found)
            return true;
    }
}

bool PZStringArray::AddQuotedTokens(const PZString& text, char separator, bool trim, bool keepEmpty)
{
    PZString work(text);
    bool found = false;
    PZString token = work.GetFirstQuotedToken(separator, '"', '"', &found);
    for (;;)
    {
        token.StripEnclosing('"', false);
        if (trim)
            token.Trim();
        if ((keepEmpty || !token.IsEmpty()) && !AddGrow(token))
            return false;
        token = work.GetNextQuotedToken(separator, '"', '"', &found);
        if (token.IsEmpty() && !found)
            return true;
    }
}

PZString PZStringArray::Join(const PZString& separator) const
{
    PZString result("");
    if (m_count == 0)
        return result;
    long long length = (long long)(m_count - 1) * separator.GetLength();
    for (int i = 0; i < m_count; ++i)
        length += m_data[i].GetLength();
    if (length + 1 < INT_MAX)
        result.SetBufferSize(int(length + 1));
    for (int i = 0; i < m_count; ++i)
    {
        if (i > 0)
            result += separator;
        result += m_data[i];
    }
    return result;
}

PZString PZStringArray::JoinPadded(const PZIntArray& widths, const PZString& separator, char fill,
                                   bool atEnd, bool truncate) const
{
    PZString result("");
    for (int i = 0; i < m_count; ++i)
    {
        PZString item(m_data[i]);
        if (i < widths.GetCount() && widths[i] > 0)
            item.Pad(widths[i], fill, atEnd, truncate);
        result += item;
        if (i + 1 < m_count)
            result += separator;
    }
    return result;
}

bool PZStringArray::RemoveDuplicates(bool isSorted)
{
    if (m_count == 0)
        return false;
    if (!isSorted)
        Sort(true);
    PZStringArray unique;
    if (!unique.Alloc(m_count, -1, false))
        return PZ_ARRAY_ALLOC_ERROR("PZStringArray", "RemoveDuplicates");
    int n = 0;
    for (int i = 0; i < m_count; ++i)
        if (i == 0 || m_data[i].Compare(m_data[i - 1]) != 0)
            unique.m_data[n++] = m_data[i];
    unique.m_count = n;
    if (n < m_count)
    {
        *this = std::move(unique);
        m_growStep = -1;
    }
    return true;
}

void PZStringArray::Dump(const char* separator) const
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
        text += m_data[i];
    }
    text += "\n";
    PZTraceText(text, false);
}
