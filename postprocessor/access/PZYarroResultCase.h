// One result case of one model: a case read from the results database, a combination stored
// there, or a case the user derived (scale, scan, combination, SRSS combination, user-defined
// values). It carries the case's identity and reference levels, its analysis kind, whether it
// is complex and at which frequency, how it was derived and from which sources, its optional
// transformation and load combination, and which results it can deliver.
//
// Created with new by the results access or a user-case builder, owned by its model. Memory:
// about 8 kB, most of it the availability table of 5 x 16 x 93 bytes, plus the reference levels
// and source terms.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOString.h"
#include "postprocessor/access/YarroComponentRanges.h"

#include <memory>

class PZYarroLoadCombination;
class PZYarroModel;

class PZYarroResultCase
{
public:
    // How a case came about.
    enum Derivation
    {
        kFromDatabase = 0,
        kUserScale = 1,
        kUserScan = 2,
        kUserCombination = 3,
        kUserDefinedValues = 4,
        kUserSRSSCombination = 5,
    };

    PZYarroResultCase();
    PZYarroResultCase(const PZYarroResultCase&) = delete;
    PZYarroResultCase& operator=(const PZYarroResultCase&) = delete;
    ~PZYarroResultCase();

    // Identity. The ID is the database's case ID (a user case's number for a derived case).
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int GetModelId() const { return m_modelId; }
    void SetModelId(int id) { m_modelId = id; }
    int GetCaseNumber() const { return m_caseNumber; }
    void SetCaseNumber(int number) { m_caseNumber = number; }
    // 9999 marks a user-derived case.
    int GetRunNumber() const { return m_runNumber; }
    void SetRunNumber(int number) { m_runNumber = number; }
    // Analysis kind 0..15; 100..115 the same for a combination.
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    bool IsComplex() const { return m_complex; }
    void SetComplex(bool complex) { m_complex = complex; }
    int GetDerivationKind() const { return m_derivationKind; }
    void SetDerivationKind(int kind) { m_derivationKind = kind; }
    const PZString& GetUserText() const { return m_userText; }
    void SetUserText(const PZString& text) { m_userText = text; }
    // A case name read from the database; it names the case before anything else.
    const PZString& GetLabel() const { return m_label; }
    void SetLabel(const PZString& label) { m_label = label; }
    bool IsDeleted() const { return m_deleted; }
    void SetDeleted(bool deleted) { m_deleted = deleted; }
    bool IsExtendable() const { return m_extendable; }
    void SetExtendable(bool extendable) { m_extendable = extendable; }

    // The label; else, for a case named by text, the user text; else the case number.
    PZString GetName() const;
    // A derived case, or an analysis kind of 10 or 110.
    bool IsNamedByText() const;
    // "User" for a user-derived case (run 9999), else the run number.
    PZString GetRunName() const;
    // "1" for a derived case, else the reference text.
    PZString GetOccurrenceName() const;
    // The level IDs from the last level to the first joined by "_", then ": " and the level
    // texts in the same order joined by ", "; "<noname>" without levels.
    PZString GetReferenceText() const;
    // The text of one level ("Time 1.5 s", "Wave dir. 45 deg" ...); "Unknown ref type" for an
    // unknown kind or a level outside the levels.
    PZString GetReferenceLevelText(int level) const;
    // The title of the analysis kind; with derivation, how a derived or imported combination
    // came about ("User scale", "Imported combination of Load case" ...).
    PZString GetKindText(bool withDerivation) const;

    bool IsDerived() const { return m_derivationKind != kFromDatabase; }
    bool IsFromDatabase() const { return m_derivationKind == kFromDatabase; }
    bool IsUserScale() const { return m_derivationKind == kUserScale; }
    bool IsUserScan() const { return m_derivationKind == kUserScan; }
    bool IsUserCombination() const
    {
        return m_derivationKind == kUserCombination || m_derivationKind == kUserSRSSCombination;
    }
    bool IsUserDefinedValues() const { return m_derivationKind == kUserDefinedValues; }
    // Scans, combinations and user-defined values keep their values in the MOD file; a user
    // scale is applied to its source when loaded.
    bool HasStoredValues() const { return IsUserScan() || IsUserCombination() || IsUserDefinedValues(); }

    // A deleted derived case keeps its place in the model with every identity field -9999, no
    // frequency, not complex and the user text "!"; a database case is not deleted.
    void MarkDeleted();

    // Reference levels of the occurrence path: (kind 1..10, ID, value) each. False when memory
    // fails (nothing is added then). Readers give -1, -1 and 0 outside the levels.
    bool AddReferenceLevel(int kind, int id, float value);
    int GetReferenceLevelCount() const { return m_levelKinds.GetCount(); }
    int GetReferenceLevelKind(int i) const;
    int GetReferenceLevelId(int i) const;
    float GetReferenceLevelValue(int i) const;

    // The circular frequency of a complex case; it exists when the case is complex and the
    // frequency is defined (at most 2.99e38).
    bool HasReferenceValue() const;
    float GetReferenceValue() const { return m_frequency; }
    void SetReferenceValue(float value) { m_frequency = value; }
    // A reference value of a harmonic or periodic frequency analysis (kinds 2, 7, 102, 107).
    bool HasHarmonicFrequency() const;
    // Some reference level is a time (kind 2); its value, undefined when there is none.
    bool HasTimeReference() const;
    float GetTimeValue() const;

    // 16 floats, row by row; the matrix is allocated on first use (false when that fails).
    bool SetTransformation(const float* values);
    const PZMatrix4* GetTransformation() const { return m_transformation.get(); }

    // Takes the combination and frees the one held before (null frees it only).
    void SetLoadCombination(PZYarroLoadCombination* combination);
    const PZYarroLoadCombination* GetLoadCombination() const { return m_loadCombination.get(); }

    // Source terms of a combination or scan: case ID, factor, phase (radians) and criterion flag
    // (0: a complex source at its phase; else by the scan's criterion). SetSourceCount creates
    // the four lists, empties them for n < 1 and otherwise makes room for n terms; AddSource
    // appends one term into that room and is false when there is none left.
    bool SetSourceCount(int n);
    bool AddSource(int caseId, float factor, float phase, int criterion);
    int GetSourceCount() const;
    int GetSourceCase(int i) const;           // -1 outside
    float GetSourceFactor(int i) const;       // 0 outside
    float GetSourcePhase(int i) const;        // 0 outside
    int GetSourceCriterion(int i) const;      // -1 outside

    // Per (position 0..4, attribute 0..15): the evaluation kind a combined or scanned attribute
    // was evaluated with (5 initially) and the component combined or scanned (-1 initially).
    // Getters give -1 outside the ranges; setters ignore such arguments, and a default
    // component must belong to the attribute.
    int GetEvaluationKind(int position, int attribute) const;
    void SetEvaluationKind(int position, int attribute, int kind);
    int GetDefaultComponent(int position, int attribute) const;
    void SetDefaultComponent(int position, int attribute, int component);
    // Back to no component chosen (-1), as when a combination of the pair fails.
    void ClearDefaultComponent(int position, int attribute);

    // Availability of (position, attribute, component); no effect or false outside the ranges.
    bool HasComponent(int position, int attribute, int component) const;
    void SetAvailable(int position, int attribute, int component, bool available);
    // Every component of the attribute's range.
    void SetAttributeAvailable(int position, int attribute, bool available);
    // Some component of the attribute's range is available.
    bool HasAttribute(int position, int attribute) const;
    // Append the attributes with any available component (the components available) at the
    // position; false for a position or attribute out of range or without a list.
    bool GetAvailableAttributes(int position, PZIntArray* attributes) const;
    bool GetAvailableComponents(int position, int attribute, PZIntArray* components) const;
    // Every available result but the scan index is a nodal one (displacements and the like).
    bool HasOnlyNodalResults() const;
    // Clears what the model's elements cannot deliver, and gives a complex case with a frequency
    // the velocities and accelerations its displacements have.
    void RestrictAvailabilityToModel(const PZYarroModel& model);

private:
    void ClearComponent(int position, int attribute, int component);
    void ClearAttribute(int position, int attribute);

    struct SourceTerms
    {
        PZIntArray cases;
        PZFloatArray factors;
        PZFloatArray phases;
        PZIntArray criteria;
    };

    bool IsValidTerm(int i) const;

    int m_id = -1;
    int m_modelId = -1;
    int m_caseNumber = -1;
    int m_runNumber = -1;
    PZIntArray m_levelKinds;
    PZIntArray m_levelIds;
    PZFloatArray m_levelValues;
    int m_kind = -1;
    float m_frequency;
    bool m_complex = false;
    int m_derivationKind = kFromDatabase;
    PZString m_userText;
    bool m_deleted = false;
    bool m_extendable = true;
    PZString m_label;
    std::unique_ptr<PZMatrix4> m_transformation;
    std::unique_ptr<PZYarroLoadCombination> m_loadCombination;
    std::unique_ptr<SourceTerms> m_sources;
    int m_evaluationKinds[kYarroPositionCount][kYarroAttributeCount];
    int m_defaultComponents[kYarroPositionCount][kYarroAttributeCount];
    unsigned char m_available[kYarroPositionCount][kYarroAttributeCount][kYarroComponentCount];
};

// Sorts case pointers by run number, then case number, then ID, ascending; a sorted list is left
// untouched. Hoare quicksort: O(n log n) expected.
void SortResultCases(PZYarroResultCase** cases, int count);
