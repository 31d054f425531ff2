// The user-derived cases of the database manager: the builders of user combinations and scans
// (one case per first-level model under the chosen model, numbered alike), "combine all",
// scaled complex cases, user vectors given per set and the overall velocity of wave responses
// with its normed and tip-vortex cases, each writing what it derives to the MOD store so that
// the cases return when the database is opened again; and the readers of what a stored scan
// gives back (its MISC values and the SCANINDEX texts that name the source of every value).
//
// It holds the combination records, the per-element accumulators of one combination or scan:
// only this work uses them, emptied at the start of a computation and after every source.
// It holds the next user case number: every case it builds takes the next one, and the manager
// sets the first when a database is opened. It is handed the parts of the open database it
// reads (YarroDatabaseParts.h: the model tree, the MOD store, the reader and the display state),
// shared with the opening and the result loading, and the one service of the static geometry
// (YarroStaticGeometry.h) it needs: building a first-level model's elements in the static
// result state before element values are read. The manager makes one store and forwards its
// public user-case members to it.
//
// Its members are defined by what they build: the counter and the frame of combinations and
// scans in YarroUserCaseStore.cpp, combinations in YarroUserCaseStoreCombinations.cpp, scans in
// YarroUserCaseStoreScans.cpp, nodal and vector cases in YarroUserCaseStoreNodal.cpp, with the
// steps they share in YarroUserCaseStoreShared.h. The sources' element values are read by a
// class of their own (YarroSourceElements in YarroUserCombinations.h, its bodies in
// YarroSourceElements.cpp), and so is what a stored scan gives back (YarroScanIndexTexts.h).
//
// Cost: the combination records hold one record per element of one first-level model while a
// combination or scan runs, beside the raw block of one source (YarroUserCombinations.h); the
// nodal builders six floats (or one vector) per node of one model at a time. Time is linear in
// the sources times the elements (nodes) of each first-level model.
#pragma once

#include "postprocessor/database/YarroDatabaseParts.h"
#include "postprocessor/database/YarroResultArguments.h"
#include "API/core/PZOTemplateArray.h"

#include <functional>

class PZFloatArray;
class PZIntArray;
class PZProgress;
class PZString;
class PZVectorArray;
class PZYarroCombinationValues;
class PZYarroModel;
class PZYarroResultCase;

class YarroUserCaseStore
{
public:
    using ResultRead = YarroResultRead;
    using ResultOutput = YarroResultOutput;
    using CombinationRecords = PZAEX<PZYarroCombinationValues*, PZANRC<PZYarroCombinationValues*>>;

    // Out of line: the records are complete only where they are made and freed.
    // Builds the model's elements in the static result state when they are missing; false when
    // they cannot be built.
    using StaticModelBuilder = std::function<bool(int modelId)>;

    YarroUserCaseStore(const YarroDatabaseParts& database, StaticModelBuilder ensureStaticStateModel);
    ~YarroUserCaseStore();
    YarroUserCaseStore(const YarroUserCaseStore&) = delete;
    YarroUserCaseStore& operator=(const YarroUserCaseStore&) = delete;

    // --- the builders (see the manager's members of the same names) ---
    bool CreateUserCombination(int modelId, const PZString& name, int position, int attribute, int component,
                               int evaluationKind, float phase, const PZIntArray& caseIds, const PZFloatArray& factors,
                               bool extendExisting, int combinationType);
    bool CreateUserCombinationForAllResults(int modelId, const PZString& name, float phase, const PZIntArray& caseIds,
                                            const PZFloatArray& factors, int combinationType);
    bool CreateUserScan(int modelId, const PZString& name, int position, int attribute, int component,
                        int evaluationKind, const PZIntArray& caseIds, const PZFloatArray& factors,
                        const PZFloatArray& phases, const PZIntArray& criteria, bool extendExisting);
    bool CreateScaledCase(int modelId, const PZString& name, int caseId, float factor, PZString* why);
    bool CreateUserVector(int modelId, const PZString& name, const PZIntArray& setIds, const PZVectorArray& vectors);
    bool CreateOverallVelocity(int modelId, const PZString& name, int tipVortexCaseId, const PZIntArray& caseIds,
                               const PZIntArray& casesPerBand, const PZFloatArray& bandFactors);
    bool CreateNormedCase(int modelId, const PZString& name, int attribute, const PZIntArray& xCaseIds,
                          const PZIntArray& yCaseIds, const PZIntArray& zCaseIds);
    bool CreateTipVortexSum(int modelId, const PZString& name, int attribute, int normedCaseId, int tipVortexCaseId);

    // --- the computations, for one first-level model and its case ---
    bool ComputeUserCombination(PZYarroModel* model, PZYarroResultCase* resultCase, int position, int attribute,
                                int combinationType, PZProgress* progress);
    bool ComputeUserScan(PZYarroModel* model, PZYarroResultCase* resultCase, int position, int attribute,
                         PZProgress* progress);
    CombinationRecords& GetCombinationRecords() { return m_combinationRecords; }

    // The number the next user case gets. The store numbers every case it builds; the manager
    // sets the first number when a database is opened, above every case the database holds.
    int GetNextUserCaseNumber() const { return m_nextUserCaseNumber; }
    void SetNextUserCaseNumber(int number) { m_nextUserCaseNumber = number; }
    // The next number, taken for one new case (a build that then fails has used it up).
    // The next number, past every case of the pair (another session on these results may have
    // stored cases since the open).
    int TakeNextUserCaseNumber();
    bool EnsureStaticStateModel(int modelId) const { return m_ensureStaticStateModel(modelId); }

private:
    const YarroDatabaseParts& m_database;
    StaticModelBuilder m_ensureStaticStateModel;
    CombinationRecords m_combinationRecords;
    int m_nextUserCaseNumber = 0;
};
