#include "API/data/PZORuledIntArray.h"

#include "API/core/PZOError.h"
#include "API/core/PZOParallel.h"

#include <algorithm>
#include <climits>
#include <new>

int PZRuledIntArray::Find(int value) const
{
    if (!IsRuled())
        return m_array ? m_array->Find(value) : -1;
    if (m_count <= 0)
        return -1;
    if (m_step == 0)
        return value == m_first ? 0 : -1;
    // step is 1 (the only other rule Compact makes).
    const long long index = (long long)value - m_first;
    return index >= 0 && index < m_count ? int(index) : -1;
}

namespace
{
// first + step x i into values[0, count): fresh pages cost most at their first touch, so the
// cores share it. Isolated, since a reader inside another parallel loop may be the one that
// writes the values out.
void FillRule(int* values, int count, int first, int step)
{
    const auto fill = [values, first, step](int, int begin, int end) {
        for (int i = begin; i < end; ++i)
            values[i] = first + step * i;
        return true;
    };
    if (!PZParallelChunksIsolated(count, 1 << 17, fill))
        fill(0, 0, count);
}
}  // namespace

const PZIntArray* PZRuledIntArray::Expanded() const
{
    if (!IsRuled())
        return m_array;
    std::lock_guard<std::mutex> lock(m_expandMutex);
    if (!m_ruled.load(std::memory_order_relaxed))
        return m_array;  // written by the call that held the lock before
    if (m_overRoom)
    {
        // The room is there already: the whole of it takes the rule's values.
        FillRule(m_array->GetData(), m_array->GetCapacity(), m_first, m_step);
        m_ruled.store(false, std::memory_order_release);
        return m_array;
    }
    PZIntArray* array = new (std::nothrow) PZIntArray();
    // With the room the array had: an owner may keep its arrays at one capacity.
    if (!array || !array->Alloc(std::max(m_capacity, m_count), -1, false))
    {
        delete array;
        PZAllocError("PZRuledIntArray::Expanded()", __FILE_NAME__, __LINE__);
        return nullptr;
    }
    array->SetCount(m_count);
    FillRule(array->GetData(), m_count, m_first, m_step);
    delete m_array;
    m_array = array;
    m_ruled.store(false, std::memory_order_release);
    return m_array;
}

bool PZRuledIntArray::Set(int index, int value)
{
    if (IsRuled() && At(index) == value)
        return true;
    PZIntArray* array = Expanded();
    if (!array)
        return false;
    (*array)[index] = value;
    return true;
}

bool PZRuledIntArray::Compact()
{
    if (IsRuled())
        return true;
    const int count = m_array ? m_array->GetCount() : 0;
    if (count == 0)
        return false;
    const int* data = m_array->GetData();
    // One value throughout, or a numbering that counts up by one (and stays inside int).
    const int first = data[0];
    const int step = count > 1 && (long long)data[1] - first == 1 ? 1 : 0;
    if ((long long)first + (long long)step * (count - 1) > INT_MAX)
        return false;
    // Chunk by chunk on the library's threads, block by block without a branch inside (the
    // compiler vectorises it): this runs over every number of a large model while it is
    // selected. A chunk that meets a differing value stops the others at their next block.
    const unsigned start = unsigned(first), increment = unsigned(step);
    std::atomic<bool> differs{false};
    PZParallelChunks(count, 1 << 16, [&](int, int begin, int end) {
        constexpr int kBlock = 4096;
        for (int from = begin; from < end && !differs.load(std::memory_order_relaxed); from += kBlock)
        {
            const int to = std::min(end, from + kBlock);
            unsigned bits = 0;
            for (int i = from; i < to; ++i)
                bits |= unsigned(data[i]) ^ (start + increment * unsigned(i));
            if (bits != 0)
                differs.store(true, std::memory_order_relaxed);
        }
        return true;
    });
    if (differs.load())
        return false;
    m_count = count;
    m_capacity = m_array->GetCapacity();
    m_first = first;
    m_step = step;
    if (!m_overRoom)
    {
        delete m_array;
        m_array = nullptr;
    }
    m_ruled.store(true, std::memory_order_release);
    return true;
}

bool PZRuledIntArray::CopyFrom(const PZRuledIntArray& other)
{
    if (this == &other)
        return true;
    if (m_overRoom)
    {
        // The room takes the other's count and room; a rule stays a rule, its pages untouched.
        Reset();
        const int count = other.GetCount();
        if (other.GetCapacity() > 0 && !m_array->Alloc(other.GetCapacity()))
            return false;
        if (other.IsRuled())
        {
            m_array->SetCount(count);
            RuleRoom(other.m_first, other.m_step);
            return true;
        }
        return !other.m_array || m_array->SetValues(*other.m_array);
    }
    Reset();
    if (other.IsRuled())
    {
        m_count = other.m_count;
        m_capacity = other.m_capacity;
        m_first = other.m_first;
        m_step = other.m_step;
        m_ruled.store(true, std::memory_order_release);
        return true;
    }
    if (!other.m_array)
        return true;
    PZIntArray* copy = new (std::nothrow) PZIntArray(*other.m_array);
    if (!copy || copy->GetCount() != other.m_array->GetCount())
    {
        delete copy;
        return false;
    }
    m_array = copy;
    return true;
}

void PZRuledIntArray::SetRule(int count, int capacity, int first, int step)
{
    Reset();
    m_count = std::max(count, 0);
    m_capacity = std::max(capacity, m_count);
    m_first = first;
    m_step = step == 1 ? 1 : 0;
    m_ruled.store(true, std::memory_order_release);
}

void PZRuledIntArray::RuleRoom(int first, int step)
{
    m_first = first;
    m_step = step;
    m_ruled.store(true, std::memory_order_release);
}

void PZRuledIntArray::Reset(PZIntArray* array)
{
    m_ruled.store(false, std::memory_order_release);
    m_count = m_capacity = m_first = m_step = 0;
    if (m_overRoom)
    {
        m_array->Free();
        return;
    }
    if (array != m_array)
        delete m_array;
    m_array = array;
}
