#include "postprocessor/access/PZYarroLoadCombination.h"

#include <utility>

PZYarroLoadCombination::PZYarroLoadCombination(const PZYarroLoadCombination& other)
    : m_flag(other.m_flag), m_caseIds(other.m_caseIds), m_factors(other.m_factors), m_phases(other.m_phases)
{
}

PZYarroLoadCombination& PZYarroLoadCombination::operator=(const PZYarroLoadCombination& other)
{
    if (this != &other)
    {
        m_flag = other.m_flag;
        m_caseIds = other.m_caseIds;
        m_factors = other.m_factors;
        m_phases = other.m_phases;
    }
    return *this;
}

bool PZYarroLoadCombination::Add(int loadCaseId, float factor, float phase)
{
    // Grow all three first so that a failure leaves the arrays of equal count.
    const int n = GetCount();
    if (m_caseIds.GetCapacity() <= n && !m_caseIds.Resize(n + m_caseIds.GetGrowStep() + 1))
        return false;
    if (m_factors.GetCapacity() <= n && !m_factors.Resize(n + m_factors.GetGrowStep() + 1))
        return false;
    if (m_phases.GetCapacity() <= n && !m_phases.Resize(n + m_phases.GetGrowStep() + 1))
        return false;
    m_caseIds.AddGrow(loadCaseId);
    m_factors.AddGrow(factor);
    m_phases.AddGrow(phase);
    return true;
}

bool PZYarroLoadCombination::Compose(const PZYarroLoadCombination* const* lower, int lowerCount)
{
    const int n = GetCount();
    if (n > 0 && (!lower || lowerCount < n))
        return false;
    PZYarroLoadCombination result;
    result.m_flag = m_flag;
    for (int i = 0; i < n; ++i)
    {
        const PZYarroLoadCombination* term = lower[i];
        if (!term)
            return false;
        for (int j = 0; j < term->GetCount(); ++j)
            if (!result.Add(term->GetCaseId(j), term->GetFactor(j) * GetFactor(i), 0.0f))
                return false;
    }
    // Moved, not copied: a copy could fail half-way and leave the arrays of different counts.
    m_caseIds = std::move(result.m_caseIds);
    m_factors = std::move(result.m_factors);
    m_phases = std::move(result.m_phases);
    return true;
}
