#include "postprocessor/access/PZYarroResultCase.h"

#include "API/core/PZOCNumberScope.h"
#include "API/core/PZOTypes.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroLoadCombination.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/YarroResultNames.h"

#include <cstring>
#include <new>
#include <utility>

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

constexpr int kUserRun = 9999;
constexpr int kDeletedId = -9999;
constexpr int kScanIndexComponent = 60;

// Titles of the analysis kinds 0..15 (and of their combination twins 100..115).
constexpr const char* kAnalysisTitles[] = {
    "Static linear analysis",
    "Free harmonic response analysis (eigenvalues)",
    "Forced linear harmonic response analysis, frequency domain",
    "Forced linear arbitrary response analysis, time domain",
    "Static non-linear analysis",
    "Forced non-linear arbitrary response analysis, time domain",
    "Quasi-static linear analysis",
    "Forced linear frequency response analysis, periodic non-harmonic loads",
    "Axisymmetric analysis with non-axisymmetrix loads",
    "Linear buckling analysis",
    "Tovel analysis, time domain",
    "Sandhovrik analysis, time domain",
    "Wave loading with rigid body motion",
    "Load case",
    "Pelvik analysis",
    "Dornak analysis",
};
constexpr int kAnalysisKindCount = 16;

const char* AnalysisTitle(int kind)
{
    if (kind >= kCombinationKindOffset)
        kind -= kCombinationKindOffset;
    return kind >= 0 && kind < kAnalysisKindCount ? kAnalysisTitles[kind] : "Unknown analysis type";
}

// The order of SortResultCases: run number, case number, ID.
bool IsBefore(const PZYarroResultCase* a, const PZYarroResultCase* b)
{
    if (a->GetRunNumber() != b->GetRunNumber())
        return a->GetRunNumber() < b->GetRunNumber();
    if (a->GetCaseNumber() != b->GetCaseNumber())
        return a->GetCaseNumber() < b->GetCaseNumber();
    return a->GetID() < b->GetID();
}

int Partition(PZYarroResultCase** cases, int first, int last)
{
    const PZYarroResultCase* pivot = cases[(first + last) / 2];
    int left = first - 1;
    int right = last + 1;
    for (;;)
    {
        do
            --right;
        while (IsBefore(pivot, cases[right]));
        do
            ++left;
        while (IsBefore(cases[left], pivot));
        if (left >= right)
            return right;
        std::swap(cases[left], cases[right]);
    }
}

void QuickSort(PZYarroResultCase** cases, int first, int last)
{
    while (first < last)
    {
        const int split = Partition(cases, first, last);
        QuickSort(cases, first, split);
        first = split + 1;
    }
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

PZString PZYarroResultCase::GetRunName() const
{
    return m_runNumber == kUserRun ? PZString("User") : PZString::FromFormat("%d", m_runNumber);
}

PZString PZYarroResultCase::GetOccurrenceName() const
{
    return IsDerived() ? PZString("1") : GetReferenceText();
}

PZString PZYarroResultCase::GetReferenceText() const
{
    const int levels = GetReferenceLevelCount();
    if (levels == 0)
        return PZString("<noname>");
    PZString text;
    for (int i = levels - 1; i >= 0; --i)
    {
        if (i != levels - 1)
            text += "_";
        text += PZString::FromFormat("%d", GetReferenceLevelId(i));
    }
    text += ": ";
    for (int i = levels - 1; i >= 0; --i)
    {
        if (i != levels - 1)
            text += ", ";
        text += GetReferenceLevelText(i);
    }
    return text;
}

PZString PZYarroResultCase::GetReferenceLevelText(int level) const
{
    if (level < 0 || level >= m_levelKinds.GetCount() || level >= m_levelIds.GetCount() ||
        level >= m_levelValues.GetCount())
        return PZString("Unknown ref type");
    const float v = m_levelValues[level];
    const float twoPi = 2.0f * kYarroPi;
    PZCNumberScope cNumbers;
    switch (m_levelKinds[level])
    {
    case 1: return PZString::FromFormat("Resp. freq. %g Hz", double(v / twoPi));
    case 2: return PZString::FromFormat("Time %g s", double(v));
    case 3: return PZString::FromFormat("Angle %g deg", double(v * 180.0f / kYarroPi));
    case 4: return PZString::FromFormat("Load param. %g", double(v));
    case 5: return PZString::FromFormat("Wave dir. %g deg", double(v * 180.0f / kYarroPi));
    case 6: return PZString::FromFormat("Wave height %g", double(v));
    case 7: return PZString::FromFormat("Excit. freq. %g Hz", double(v / twoPi));
    case 8: return PZString::FromFormat("Water depth %g", double(v));
    case 9: return PZString::FromFormat("Crit.load level %g", double(v));
    case 10: return PZString::FromFormat("Case %d", m_levelIds[level]);
    default: return PZString("Unknown ref type");
    }
}

PZString PZYarroResultCase::GetKindText(bool withDerivation) const
{
    if (withDerivation && GetSourceCount() > 0)
    {
        switch (m_derivationKind)
        {
        case kFromDatabase: return PZString::FromFormat("Imported combination of %s", AnalysisTitle(m_kind));
        case kUserScale: return PZString("User scale");
        case kUserScan: return PZString("User scan");
        case kUserCombination: return PZString("User combination");
        case kUserSRSSCombination: return PZString("User combination of type SRSS");
        default: break;
        }
    }
    if (withDerivation && m_derivationKind == kUserDefinedValues)
        return PZString("User defined values");
    return PZString(AnalysisTitle(m_kind));
}

void PZYarroResultCase::MarkDeleted()
{
    m_deleted = IsDerived();
    if (!m_deleted)
        return;
    m_id = m_modelId = m_caseNumber = m_runNumber = m_kind = kDeletedId;
    m_frequency = PZ_UNDEFINED_FLOAT;
    m_complex = false;
    m_userText = "!";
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

bool PZYarroResultCase::HasHarmonicFrequency() const
{
    return HasReferenceValue() && (m_kind == 2 || m_kind == 7 || m_kind == 102 || m_kind == 107);
}

bool PZYarroResultCase::HasTimeReference() const
{
    for (int i = 0; i < m_levelKinds.GetCount(); ++i)
        if (m_levelKinds[i] == 2)
            return true;
    return false;
}

float PZYarroResultCase::GetTimeValue() const
{
    for (int i = 0; i < m_levelKinds.GetCount(); ++i)
        if (m_levelKinds[i] == 2)
            return GetReferenceLevelValue(i);
    return PZ_UNDEFINED_FLOAT;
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

void PZYarroResultCase::ClearDefaultComponent(int position, int attribute)
{
    if (position >= 0 && position < kYarroPositionCount && attribute >= 0 && attribute < kYarroAttributeCount)
        m_defaultComponents[position][attribute] = -1;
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

bool PZYarroResultCase::HasAttribute(int position, int attribute) const
{
    if (!IsPositionAttribute(position, attribute))
        return false;
    for (int c = GetFirstComponentOfAttribute(attribute); c <= GetLastComponentOfAttribute(attribute); ++c)
        if (m_available[position][attribute][c])
            return true;
    return false;
}

bool PZYarroResultCase::GetAvailableAttributes(int position, PZIntArray* attributes) const
{
    if (position < 0 || position >= kYarroPositionCount || !attributes)
        return false;
    for (int a = 0; a < kYarroAttributeCount; ++a)
        for (int c = 0; c < kYarroComponentCount; ++c)
            if (m_available[position][a][c])
            {
                if (!attributes->AddGrow(a))
                    return false;
                break;
            }
    return true;
}

bool PZYarroResultCase::GetAvailableComponents(int position, int attribute, PZIntArray* components) const
{
    if (!IsPositionAttribute(position, attribute) || !components)
        return false;
    for (int c = 0; c < kYarroComponentCount; ++c)
        if (m_available[position][attribute][c] && !components->AddGrow(c))
            return false;
    return true;
}

bool PZYarroResultCase::HasOnlyNodalResults() const
{
    for (int p = 0; p < kYarroPositionCount; ++p)
        for (int a = 0; a < kYarroAttributeCount; ++a)
        {
            if (IsNodalAttribute(p, a))
                continue;
            for (int c = 0; c < kYarroComponentCount; ++c)
                if (m_available[p][a][c] && c != kScanIndexComponent)
                    return false;
        }
    return true;
}

void PZYarroResultCase::ClearComponent(int position, int attribute, int component)
{
    m_available[position][attribute][component] = 0;
}

void PZYarroResultCase::ClearAttribute(int position, int attribute)
{
    SetAttributeAvailable(position, attribute, false);
}

void PZYarroResultCase::RestrictAvailabilityToModel(const PZYarroModel& model)
{
    // Component numbers of the address space.
    enum
    {
        kEPSZZ = 2, kGAMXZ = 4, kGAMYZ = 5, kSIGYY = 7, kSIGZZ = 8, kTAUXY = 9, kTAUXZ = 10, kTAUYZ = 11,
        kVONMISES = 12, kP3 = 15, kTAUBXZ = 28, kTAUBYZ = 29, kNXZ = 33, kNYZ = 35, kMXY = 36, kMXX = 37,
        kMYY = 38, kDisplacementAll = 39, kVelocityAll = 46, kAccelerationAll = 53,
    };
    constexpr int kNodes = 3;
    constexpr int kSurfaceResultpoints = 1;
    constexpr int kResultpoints = 0;
    const PZYarroElementContent& has = model.GetElementContent();
    for (int p = 0; p < kYarroPositionCount; ++p)
    {
        if (!has.beams)
        {
            ClearAttribute(p, kYarroGForce);
            ClearAttribute(p, kYarroBStress);
        }
        if (!has.shells)
        {
            ClearAttribute(p, kYarroDStress);
            for (int c : {kMXY, kMXX, kMYY})
                ClearComponent(p, kYarroRStress, c);
            if (!has.membranes)
                ClearAttribute(p, kYarroRStress);
        }
        if (!has.secondOrderShells)
        {
            for (int c : {kTAUBXZ, kTAUBYZ})
                ClearComponent(p, kYarroDStress, c);
            for (int c : {kNXZ, kNYZ})
                ClearComponent(p, kYarroRStress, c);
            if (!has.solids)
            {
                for (int c : {kGAMXZ, kGAMYZ})
                    ClearComponent(p, kYarroGStrain, c);
                for (int c : {kTAUXZ, kTAUYZ})
                    ClearComponent(p, kYarroGStress, c);
                ClearComponent(p, kYarroPStress, kP3);
            }
        }
        if (!has.solids)
        {
            ClearComponent(p, kYarroGStrain, kEPSZZ);
            ClearComponent(p, kYarroGStress, kSIGZZ);
        }
        if (!has.shells && !has.solids && !has.membranes)
            for (int c : {kSIGYY, kSIGZZ, kTAUXY, kTAUXZ, kTAUYZ, kVONMISES})
                ClearComponent(p, kYarroGStress, c);
    }
    if (!has.curvedSetShells)
        std::memset(m_available[kSurfaceResultpoints], 0, sizeof(m_available[kSurfaceResultpoints]));
    else if (!has.shellsOutsideCurvedSet)
        ClearAttribute(kResultpoints, kYarroDStress);
    if (HasReferenceValue())
        for (int k = 0; k < 7; ++k)
        {
            const unsigned char available = m_available[kNodes][kYarroDisplacement][kDisplacementAll + k];
            m_available[kNodes][kYarroVelocity][kVelocityAll + k] = available;
            m_available[kNodes][kYarroAcceleration][kAccelerationAll + k] = available;
        }
}

void SortResultCases(PZYarroResultCase** cases, int count)
{
    if (!cases || count < 2)
        return;
    bool sorted = true;
    for (int i = 1; i < count && sorted; ++i)
        sorted = !IsBefore(cases[i], cases[i - 1]);
    if (!sorted)
        QuickSort(cases, 0, count - 1);
}
