// A result case that the analysis computed as a combination of load cases: its terms (load case,
// factor, phase) in the order they were read, and the composition that, over a superelement
// hierarchy, replaces each term by the combination of the level below that it stands for.
//
// A value type: three parallel arrays, copied array by array. Compose is linear in the number of
// resulting terms; the same load case may occur more than once and nothing is merged.
#pragma once

#include "API/core/PZOArray.h"

class PZYarroLoadCombination
{
public:
    PZYarroLoadCombination() = default;
    PZYarroLoadCombination(const PZYarroLoadCombination& other);
    PZYarroLoadCombination& operator=(const PZYarroLoadCombination& other);

    // The combination record's own flag (set when the database marks it so).
    void SetFlag(bool flag) { m_flag = flag; }
    bool GetFlag() const { return m_flag; }

    // Appends one term; false when the arrays cannot grow (nothing is appended then).
    bool Add(int loadCaseId, float factor, float phase);
    int GetCount() const { return m_caseIds.GetCount(); }
    // Term i; outside 0 .. GetCount() - 1 the load case is -1, factor and phase 0.
    int GetCaseId(int i) const { return IsTerm(i) ? m_caseIds[i] : -1; }
    float GetFactor(int i) const { return IsTerm(i) ? m_factors[i] : 0.0f; }
    float GetPhase(int i) const { return IsTerm(i) ? m_phases[i] : 0.0f; }

    // lower holds one combination per term, in term order: the combination the term's load case
    // stands for one level down. Every term becomes that combination's terms, their factors
    // multiplied by the term's factor and their phases 0. False (this combination unchanged)
    // when lower has fewer entries than there are terms, an entry is null, or memory fails.
    bool Compose(const PZYarroLoadCombination* const* lower, int lowerCount);

private:
    bool IsTerm(int i) const { return i >= 0 && i < GetCount(); }

    bool m_flag = false;
    PZIntArray m_caseIds;
    PZFloatArray m_factors;
    PZFloatArray m_phases;
};
