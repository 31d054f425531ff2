// The results access over a PZF file: the element blocks of the geometry's first step become the
// first-level models (the parts, model IDs 2, 3, ...; model 1 is the top level), the steps of
// the vector and scalar blocks become result cases (one per step and per vector of the part), a
// case's own vector is its displacement and every other vector and scalar is a component of the
// generic attribute, and the transformation results give each case its matrix. The producing
// program (read from the file's producer text) fixes the cases' analysis type.
//
// The file is parsed once in Open, which also builds the catalogue (parts, steps, step values,
// sorted result-block ID lists per part); the geometry, element and node blocks stay loaded,
// result and transformation blocks are read for one request and freed again. References
// between blocks come from the file and are checked here before use: a part whose element or
// node block is missing refuses the file, a result block shorter than its part is refused with
// a message, an element node the node block lacks fails the element read.
// Cost: the parser's blocks plus per part the node and element numbers (4 bytes each).
#pragma once

#include "postprocessor/access/HYPZFAccessValues.h"
#include "postprocessor/access/PZYarroDBAccess.h"
#include "API/core/PZOArray.h"

#include <memory>
#include <unordered_map>

class PZFElementBlock;
class PZFNodeBlock;
class PZFParser;
class PZFResultBlock;
class PZFResultStepBlock;
class PZFTransformationResultBlock;
class PZFTrovikGeometryBlock;
class PZFTrovikTransformationBlock;

// The producing programs that the access recognises.
enum HYPZFProducer
{
    kPZFProducerUnknown = 0,
    kPZFProducerTovel = 1,
    kPZFProducerSandhovrik = 2,
    kPZFProducerPelvik = 3,
    kPZFProducerDornak = 4,
};

// The value of step k from its time and name and the two values before it (FLT_MAX where
// there is none): the time, else a number in the name, else a continuation; values rise.
float ComputeStepValue(float time, const PZString& name, int stepIndex, float previous1, float previous2);

class HYPZFAccess : public PZYarroDBAccess
{
public:
    // Model IDs from here on belong to a companion scratch access: answered as part 0.
    static constexpr int kFirstForeignModelID = 5000;

    HYPZFAccess();
    ~HYPZFAccess() override;

    // ---- results access I: open, catalogue, producer, models, cases ----
    bool Open(const PZStringArray& files) override;
    int GetNumModels() override { return GetNumParts() + 1; }
    bool ReadModel(PZYarroModel& model) override;
    int GetNumResultCases(int modelID) override;
    PZYarroResultCase* ReadResultCase(int modelID, int caseNumber) override;

    // ---- results access II: geometry, expansions, availability, names, values ----
    bool ReadNodes(int modelID, int nodeCount, PZIntArray& numbers, PZIntArray& indices) override;
    // The indices are always in order; the numbers too where the file gives no node IDs.
    bool ReadNodesByRule(int modelID, int nodeCount, PZIntArray& numbers, PZIntArray& indices, bool& numbersInOrder,
                         bool& indicesInOrder) override;
    bool ReadCoordinates(int modelID, int nodeCount, PZVectorArray& coordinates) override;
    bool ReadElements(int modelID, int elementCount, PZIntArray* nodeIndices, PZIntArray* firstNode,
                      PZIntArray* numbers, PZIntArray* familyTypes, PZIntArray* materials, PZFloatArray* thicknesses,
                      PZYarroBeamSectionTable** beamSections, PZElementExpansionManager** expansions,
                      PZStringArray* sectionNames, PZIntArray* sectionIndices) override;
    // Numbers in order without element IDs of the file, the family type of a model of one type,
    // and the material (the file has none: 1) come by their rule.
    bool ReadElementsByRule(int modelID, int elementCount, PZIntArray* nodeIndices, PZIntArray* firstNode,
                            PZIntArray* numbers, PZIntArray* familyTypes, PZIntArray* materials,
                            PZFloatArray* thicknesses, PZYarroBeamSectionTable** beamSections,
                            PZElementExpansionManager** expansions, PZStringArray* sectionNames,
                            PZIntArray* sectionIndices, ElementRules& rules) override;
    // Each reference is checked against the part's node count on the way into its array.
    bool ChecksElementNodeIndices() const override { return true; }
    // The parser's input file no longer as it was opened; its results are then not read again.
    bool IsFileChanged() const override;
    bool GetAvailableResults(PZYarroModel& model, PZYarroResultCase& resultCase) override;
    bool ReadGeneralResults(int position, int attribute, int component, PZYarroModelList* manager,
                            PZYarroResultCase* resultCase, float scale, PZFloatArray& values) override;
    bool ReadNodalResults(int attribute, PZYarroModelList* manager, PZYarroResultCase* resultCase,
                          float scale, PZFloatArray& values, const PZMatrix4* transformation,
                          const PZIntArray* nodeFilter) override;
    PZString GetAttributeName(int attribute) override;
    PZString GetComponentName(int attribute, int component) override;
    int GetResultClass(int position, int attribute, int component) override;
    bool GetResultFlag(int position, int attribute, int component) override;

    void Close();
    bool OpenFile(const PZString& fileName);
    int DetectProducer();
    int GetProducer() const { return m_producer; }
    int GetAnalysisType() const;

    int GetNumParts() const { return m_numParts; }
    static int GetPartIndex(int modelID) { return modelID >= kFirstForeignModelID ? 0 : modelID - 2; }
    static int GetModelID(int part) { return part + 2; }
    PZFElementBlock* GetPartElementBlock(int part) const;
    PZFNodeBlock* GetPartNodeBlock(int part) const;
    int FindPartByNodeBlock(int blockID) const;
    int FindPartByElementBlock(int blockID) const;

    int GetNumSteps() const { return m_numSteps; }
    int GetStepIndex(int caseNumber) const;
    float GetStepValue(int caseNumber) const;
    int GetCaseVectorID(int modelID, int caseNumber) const;
    bool GetCaseName(int modelID, int caseNumber, int* caseID, PZString* name) const;
    PZString GetVectorName(int vectorID) const;
    // The transformation result of a part (or of the whole model) at a step; read, not freed.
    PZFTransformationResultBlock* FindPartTransformation(int stepIndex, int part);
    PZFTransformationResultBlock* FindModelTransformation(int stepIndex);

    // The file-wide generic component numbering.
    const HYPZFComponents& GetComponents() const { return m_components; }
    PZFParser* GetParser() const { return m_parser.get(); }

    // The results blocks of one result, step and part; read, not freed; null when none.
    PZFResultBlock* FindVectorResults(int vectorID, int stepIndex, int part);
    PZFResultBlock* FindNodeScalarResults(int scalarID, int stepIndex, int part);
    PZFResultBlock* FindElementScalarResults(int scalarID, int stepIndex, int part);
    PZFResultBlock* FindElementNodeScalarResults(int scalarID, int stepIndex, int part);

private:
    // ReadElements, with the lists that follow their rule left empty when rules is given.
    bool ReadElementLists(int modelID, int elementCount, PZIntArray* nodeIndices, PZIntArray* firstNode,
                          PZIntArray* numbers, PZIntArray* familyTypes, PZIntArray* materials,
                          PZElementExpansionManager** expansions, ElementRules* rules);
    // What the catalogue keeps per part.
    struct Part
    {
        PZFElementBlock* elements = nullptr;
        PZFNodeBlock* nodes = nullptr;
        int nodeCount = 0;   // the block's; it is freed once the model holds its nodes
        int transformationMark = -1;
        // The numbers the file gives its nodes and elements, once asked for; left empty when
        // the file gives none, since item i's number is then i + 1 (see NumberAt).
        PZIntArray nodeNumbers;
        PZIntArray elementNumbers;
        bool nodeNumbersKnown = false;
        bool elementNumbersKnown = false;
        PZIntArray vectorIDs;
        PZIntArray nodeScalarIDs;
        PZIntArray elementScalarIDs;
        PZIntArray elementNodeScalarIDs;
    };

    bool ReportFile(const char* format);
    bool CataloguePart(int part, int elementBlockID);
    bool AllocatePartLists(int count);
    bool TakeStepCount(PZFResultStepBlock* block);
    // Every result-step block of the type whose steps match the file's: each result block of
    // its first step enters the block's ID in the part's and the file's lists that
    // listsOf(results) gives back (none: the block is not catalogued there). False when a block
    // is missing or cannot be read.
    template <class ListsOf> bool CatalogueResultSteps(int blockType, ListsOf listsOf);
    bool CatalogueVectors();
    bool CatalogueScalars();
    bool CatalogueTransformations();
    void ReportUnofferedResults();
    int DetectProducerFromText();
    bool IsPart(int part) const { return part >= 0 && part < GetNumParts(); }
    PZString GetStepBlockName(int type, int id, const char* fallback) const;

    // Steps shared by the result readers: the database case to read and the factor.
    PZYarroResultCase* ResolveCase(PZYarroModelList* manager, PZYarroResultCase* resultCase, float* factor);
    bool EnsureNodeNumbers(int part);
    bool EnsureElementNumbers(int part);
    // The results block of a step block's step that matches, or null (reportMissing: a missing
    // referenced block is an inconsistent file, reported).
    PZFResultBlock* FindResults(int stepType, int resultID, int stepIndex, int mapping, int dimension,
                                int mapToBlockID, bool reportMissing);
    // Copies count values (one axis of a vector, or the scalar) in part order into values.
    bool CopyResults(PZFResultBlock* block, const PZIntArray* numbers, int partCount, int axis, float factor,
                     int stride, PZFloatArray& values, const char* what);
    // The expansion manager of the block's beam sections and directions; none (and true) when
    // no group references either. False when memory fails.
    bool CreateBeamExpansions(PZFElementBlock* block, std::unique_ptr<PZElementExpansionManager>* manager);

    std::unique_ptr<PZFParser> m_parser;
    int m_producer = kPZFProducerUnknown;
    PZFTrovikGeometryBlock* m_geometry = nullptr;
    PZFTrovikTransformationBlock* m_transformation = nullptr;
    std::unique_ptr<Part[]> m_parts;
    int m_numParts = 0;
    // Part of each node and element block ID (the first part when blocks are shared), so that
    // cataloguing thousands of result blocks does not search the parts for each.
    std::unordered_map<int, int> m_partByNodeBlock;
    std::unordered_map<int, int> m_partByElementBlock;
    PZFloatArray m_stepValues;
    int m_numSteps = 0;
    PZIntArray m_vectorIDs;
    PZIntArray m_nodeScalarIDs;
    PZIntArray m_elementScalarIDs;
    PZIntArray m_elementNodeScalarIDs;
    HYPZFComponents m_components;
    bool m_changeReported = false;
};
