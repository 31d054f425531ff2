#include "API/data/PZODataElementResults.h"

#include "API/core/PZOError.h"

// ---- scalar element result ----

PZDataElementResult1D::PZDataElementResult1D() { SetClassName("PZDataElementResult1D"); }

bool PZDataElementResult1D::Copy(const PZDataElementResult1D& other)
{
    if (&other == this)
        return true;
    m_positions = other.m_positions;
    m_values = other.m_values;
    m_flag = other.m_flag;
    return m_positions.GetCount() == other.m_positions.GetCount() && m_values.GetCount() == other.m_values.GetCount();
}

bool PZDataElementResult1D::SetNumValues(int n)
{
    if (n <= 0)
    {
        m_values.Free();
        m_positions.Free();
        return true;
    }
    return m_values.Alloc(n, -1, true) && m_positions.Alloc(n, -1, true);
}

bool PZDataElementResult1D::AddValue(const PZVector& position, float value)
{
    if (!m_positions.AddGrow(position))
        return false;
    if (m_values.AddGrow(value))
        return true;
    m_positions.SetCount(m_positions.GetCount() - 1);   // both lists keep one length
    return false;
}

// ---- vector element result ----

PZDataElementResult3D::PZDataElementResult3D() { SetClassName("PZDataElementResult3D"); }

bool PZDataElementResult3D::Copy(const PZDataElementResult3D& other)
{
    if (&other == this)
        return true;
    m_positions = other.m_positions;
    m_vectors = other.m_vectors;
    m_styles = other.m_styles;
    m_flag = other.m_flag;
    m_secondFlag = other.m_secondFlag;
    m_rangeFilter = other.m_rangeFilter;
    return m_positions.GetCount() == other.m_positions.GetCount() &&
           m_vectors.GetCount() == other.m_vectors.GetCount() && m_styles.GetCount() == other.m_styles.GetCount();
}

bool PZDataElementResult3D::SetNumValues(int n)
{
    if (n <= 0)
    {
        m_vectors.Free();
        m_positions.Free();
        m_styles.Free();
        return true;
    }
    if (!m_vectors.Alloc(n, -1, true) || !m_positions.Alloc(n, -1, true) || !m_styles.Alloc(n, -1, true))
        return false;
    m_styles.SetRange(0, n, 1);
    return true;
}

bool PZDataElementResult3D::AddValue(const PZVector& position, const PZVector& vector, int style)
{
    const int n = m_vectors.GetCount();
    if (m_positions.AddGrow(position) && m_vectors.AddGrow(vector) && m_styles.AddGrow(style))
        return true;
    m_positions.SetCount(n);
    m_vectors.SetCount(n);
    m_styles.SetCount(n);
    return false;
}

// ---- part element result ----

PZDataPartElementResult::PZDataPartElementResult() { SetClassName("PZDataPartElementResult"); }

namespace
{
template <class LIST>
bool CopyList(LIST& target, const LIST& source)
{
    target.SetSize(0);
    if (!target.SetSize(source.GetCount()))
        return false;
    for (int i = 0; i < source.GetCount(); ++i)
    {
        if (!source[i])
            continue;
        auto* copy = new (std::nothrow) std::remove_pointer_t<std::remove_cvref_t<decltype(source[i])>>;
        if (!copy)
            return PZ_ALLOC_ERROR();
        target[i] = copy;
        if (!copy->Copy(*source[i]))
            return PZ_ALLOC_ERROR();
    }
    return true;
}

template <class LIST>
bool InsertNulls(LIST& list, int first, int n)
{
    if (list.GetCount() == 0 || n <= 0 || first < 0)
        return true;
    if (first >= list.GetCount())
        return list.SetSize(first + 1);   // a slot past the end: the list reaches it once
    return list.InsertAt(first, nullptr, n);
}

template <class LIST>
void RemoveListed(LIST& list, const PZIntArray& sortedIndices)
{
    if (list.GetCount() == 0)
        return;
    for (int k = sortedIndices.GetCount() - 1; k >= 0; --k)
    {
        const int i = sortedIndices[k];
        if (i >= 0 && i < list.GetCount())
            list.RemoveAt(i, 1, true);
    }
}
} // namespace

bool PZDataPartElementResult::Copy(const PZDataPartElementResult& other)
{
    if (&other == this)
        return true;
    return CopyList(m_results1D, other.m_results1D) && CopyList(m_results3D, other.m_results3D);
}

int PZDataPartElementResult::GetTotalNum1DValues() const
{
    int total = 0;
    for (int i = 0; i < m_results1D.GetCount(); ++i)
        if (m_results1D[i])
            total += m_results1D[i]->GetNumValues();
    return total;
}

int PZDataPartElementResult::GetTotalNum3DValues() const
{
    int total = 0;
    for (int i = 0; i < m_results3D.GetCount(); ++i)
        if (m_results3D[i])
            total += m_results3D[i]->GetNumValues();
    return total;
}

PZDataElementResult1D* PZDataPartElementResult::Get1DResult(int i) const
{
    return i >= 0 && i < m_results1D.GetCount() ? m_results1D[i] : nullptr;
}

PZDataElementResult3D* PZDataPartElementResult::Get3DResult(int i) const
{
    return i >= 0 && i < m_results3D.GetCount() ? m_results3D[i] : nullptr;
}

bool PZDataPartElementResult::Set1DResult(int i, PZDataElementResult1D* result)
{
    if (i < 0 || i >= m_results1D.GetCount())
        return false;
    if (m_results1D[i] != result)
    {
        delete m_results1D[i];
        m_results1D[i] = result;
    }
    return true;
}

bool PZDataPartElementResult::Set3DResult(int i, PZDataElementResult3D* result)
{
    if (i < 0 || i >= m_results3D.GetCount())
        return false;
    if (m_results3D[i] != result)
    {
        delete m_results3D[i];
        m_results3D[i] = result;
    }
    return true;
}

bool PZDataPartElementResult::InsertElements(int first, int n)
{
    return InsertNulls(m_results1D, first, n) && InsertNulls(m_results3D, first, n);
}

bool PZDataPartElementResult::RemoveElements(const PZIntArray& sortedIndices)
{
    RemoveListed(m_results1D, sortedIndices);
    RemoveListed(m_results3D, sortedIndices);
    return true;
}

bool PZDataPartElementResult::Get1DRange(PZFloatRange& range) const
{
    for (int i = 0; i < m_results1D.GetCount(); ++i)
        if (const PZDataElementResult1D* result = m_results1D[i])
            for (int k = 0; k < result->GetNumValues(); ++k)
                range.Include(result->GetValue(k));
    return range.IsValid();
}

bool PZDataPartElementResult::Get3DRange(PZFloatRange& range) const
{
    for (int i = 0; i < m_results3D.GetCount(); ++i)
        if (const PZDataElementResult3D* result = m_results3D[i])
            for (int k = 0; k < result->GetNumValues(); ++k)
                if (!result->GetValue(k).IsUndefined())
                    range.Include(result->GetValue(k).GetLength());
    return range.IsValid();
}

void PZDataPartElementResult::GetColor(PZubyte* rgb) const
{
    for (int c = 0; c < 3; ++c)
        rgb[c] = m_color[c];
}

void PZDataPartElementResult::SetColor(const PZubyte* rgb)
{
    for (int c = 0; c < 3; ++c)
        m_color[c] = rgb[c];
}

// ---- model element result ----

PZDataElementResult::PZDataElementResult() { SetClassName("PZDataElementResult"); }

void PZDataElementResult::SetPart(int i, PZDataPartElementResult* part)
{
    if (m_parts[i] == part)
        return;
    PZRefCountClass::AddRef(part);
    PZRefCountClass::Release(m_parts[i]);
    m_parts[i] = part;
}
