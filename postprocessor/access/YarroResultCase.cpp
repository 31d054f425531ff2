#include "access/YarroResultCase.h"

#include "core/PZOTypes.h"
#include "access/YarroLoadCombination.h"

#include <cstring>
#include <new>

namespace
{
constexpr int kDefaultEvaluationKind = 5;
// Analysis kinds whose cases are named by their text (10 and its combination twin 110).
constexpr int kTextNamedKind = 10;
constexpr int kCombinationKindOffset = 100;

bool IsPositionAttribute(int position, int attribute)
{
    return position >= 0 && position < kYarroPositionCount && attribute >= 0 && attribute < kYarroAttributeCount;
}

bool IsResultTriple(int position, int attribute, int component)
{
    return IsPositionAttribute(position, attribute) && component >= 0 && component < kYarroComponentCount;
}

// Grows an array for one more entry; no entry is added.
template <class Array>
bool MakeRoom(Array& array)
{
    const int n = array.GetCount();
    return array.GetCapacity() > n || array.Resize(n + array.GetGrowStep() + 1);
}
}

PZYarroResultCase::PZYarroResultCase() : m_frequency(PZ_UNDEFINED_FLOAT)
{
    for (auto& row : m_evaluationKinds)
        for (int& kind : row)
            kind = kDefaultEvaluationKind;
    for (auto& row : m_defaultComponents)
        for (int& component : row)
            component = -1;
    std::memset(m_available, 0, sizeof(m_available));
}

PZYarroResultCase::~PZYarroResultCase() = default;

PZString PZYarroResultCase::GetName() const
{
    if (!m_label.IsEmpty())
        return m_label;
    if (IsNamedByText())
        return m_userText;
    return PZString::FromFormat("%d", m_caseNumber);
}

bool PZYarroResultCase::IsNamedByText() const
{
    return IsDerived() || m_kind == kTextNamedKind || m_kind == kTextNamedKind + kCombinationKindOffset;
}

bool PZYarroResultCase::AddReferenceLevel(int kind, int id, float value)
{
    if (!MakeRoom(m_levelKinds) || !MakeRoom(m_levelIds) || !MakeRoom(m_levelValues))
        return false;
    m_levelKinds.AddGrow(kind);
    m_levelIds.AddGrow(id);
    m_levelValues.AddGrow(value);
    return true;
}

int PZYarroResultCase::GetReferenceLevelKind(int i) const
{
    return i >= 0 && i < m_levelKinds.GetCount() ? m_levelKinds[i] : -1;
}

int PZYarroResultCase::GetReferenceLevelId(int i) const
{
    return i >= 0 && i < m_levelIds.GetCount() ? m_levelIds[i] : -1;
}

float PZYarroResultCase::GetReferenceLevelValue(int i) const
{
    return i >= 0 && i < m_levelValues.GetCount() ? m_levelValues[i] : 0.0f;
}

bool PZYarroResultCase::HasReferenceValue() const
{
    return m_complex && !PZIsUndefined(m_frequency);
}

bool PZYarroResultCase::SetTransformation(const float* values)
{
    if (!values)
        return false;
    if (!m_transformation)
    {
        m_transformation.reset(new (std::nothrow) PZMatrix4());
        if (!m_transformation)
            return false;
    }
    std::memcpy(m_transformation->m, values, sizeof(m_transformation->m));
    return true;
}

void PZYarroResultCase::SetLoadCombination(PZYarroLoadCombination* combination)
{
    m_loadCombination.reset(combination);
}

bool PZYarroResultCase::SetSourceCount(int n)
{
    if (!m_sources)
    {
        m_sources.reset(new (std::nothrow) SourceTerms());
        if (!m_sources)
            return false;
    }
    SourceTerms& s = *m_sources;
    if (n < 1)
    {
        s.cases.Free();
        s.factors.Free();
        s.phases.Free();
        s.criteria.Free();
        return true;
    }
    return s.cases.Resize(n) && s.factors.Resize(n) && s.phases.Resize(n) && s.criteria.Resize(n);
}

bool PZYarroResultCase::AddSource(int caseId, float factor, float phase, int criterion)
{
    // Only into the room reserved by SetSourceCount: the lists keep equal counts.
    if (!m_sources)
        return false;
    SourceTerms& s = *m_sources;
    const int n = s.cases.GetCount();
    if (n >= s.cases.GetCapacity() || n >= s.factors.GetCapacity() || n >= s.phases.GetCapacity() ||
        n >= s.criteria.GetCapacity())
        return false;
    s.cases.AddGrow(caseId);
    s.factors.AddGrow(factor);
    s.phases.AddGrow(phase);
    s.criteria.AddGrow(criterion);
    return true;
}

int PZYarroResultCase::GetSourceCount() const
{
    return m_sources ? m_sources->cases.GetCount() : 0;
}

bool PZYarroResultCase::IsValidTerm(int i) const
{
    return m_sources && i >= 0 && i < m_sources->cases.GetCount();
}

int PZYarroResultCase::GetSourceCase(int i) const
{
    return IsValidTerm(i) ? m_sources->cases[i] : -1;
}

float PZYarroResultCase::GetSourceFactor(int i) const
{
    return IsValidTerm(i) ? m_sources->factors[i] : 0.0f;
}

float PZYarroResultCase::GetSourcePhase(int i) const
{
    return IsValidTerm(i) ? m_sources->phases[i] : 0.0f;
}

int PZYarroResultCase::GetSourceCriterion(int i) const
{
    return IsValidTerm(i) ? m_sources->criteria[i] : -1;
}

int PZYarroResultCase::GetEvaluationKind(int position, int attribute) const
{
    return IsPositionAttribute(position, attribute) ? m_evaluationKinds[position][attribute] : -1;
}

void PZYarroResultCase::SetEvaluationKind(int position, int attribute, int kind)
{
    if (IsPositionAttribute(position, attribute))
        m_evaluationKinds[position][attribute] = kind;
}

int PZYarroResultCase::GetDefaultComponent(int position, int attribute) const
{
    return IsPositionAttribute(position, attribute) ? m_defaultComponents[position][attribute] : -1;
}

void PZYarroResultCase::SetDefaultComponent(int position, int attribute, int component)
{
    if (IsResultTriple(position, attribute, component) && IsComponentOfAttribute(attribute, component))
        m_defaultComponents[position][attribute] = component;
}

bool PZYarroResultCase::HasComponent(int position, int attribute, int component) const
{
    return IsResultTriple(position, attribute, component) && m_available[position][attribute][component] != 0;
}

void PZYarroResultCase::SetAvailable(int position, int attribute, int component, bool available)
{
    if (IsResultTriple(position, attribute, component))
        m_available[position][attribute][component] = available ? 1 : 0;
}

void PZYarroResultCase::SetAttributeAvailable(int position, int attribute, bool available)
{
    if (!IsPositionAttribute(position, attribute))
        return;
    for (int c = GetFirstComponentOfAttribute(attribute); c <= GetLastComponentOfAttribute(attribute); ++c)
        m_available[position][attribute][c] = available ? 1 : 0;
}
