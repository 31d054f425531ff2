// One model (superelement) of a results database's tree: its identity and place in the tree,
// the parts of its displayed name, its transformation, node, element and layer counts, the
// family element types present with the first element of each, its materials, its beam
// cross-section table, its result cases and its element and node sets. The results reader creates and fills the records;
// the database manager owns them.
//
// Memory: about 1 kB of fixed fields (the per-type table of 184 ints) plus the child ids,
// materials, beam table, cases and sets, which the model owns. Lookups by case ID and set
// number are linear.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"

#include <memory>

class PZDataFEMModel;
class PZYarroBeamSectionTable;
class PZYarroReader;
class PZYarroResultCase;
class PZYarroSet;

// Family element types are numbered 1..183; row 0 exists and holds nothing.
constexpr int kYarroElementTypeRows = 184;

// Which kinds of elements a model holds; the result cases' availability is restricted by them.
// Beams are one-dimensional elements other than trusses, shells two-dimensional elements other
// than membranes, second order with 6 or 8 nodes; the curved set is family types 26 to 29, 34
// and 35, the layered shells 27, 29, 34 and 35.
struct PZYarroElementContent
{
    bool beams = false;
    bool truss = false;
    bool membranes = false;
    bool secondOrderMembranes = false;
    bool shells = false;
    bool secondOrderShells = false;
    bool shellsOutsideCurvedSet = false;
    bool curvedSetShells = false;
    bool layeredShells = false;
    bool solids = false;
};

class PZYarroModel
{
public:
    PZYarroModel();
    PZYarroModel(const PZYarroModel&) = delete;
    PZYarroModel& operator=(const PZYarroModel&) = delete;
    ~PZYarroModel();

    // Model id, unique in the database; the top model is 1.
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    // Superelement number (its type) and the index of its use.
    int GetNumber() const { return m_number; }
    void SetNumber(int number) { m_number = number; }
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    // 1 = first level: the models that carry nodes, elements and results.
    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    bool IsFirstLevel() const { return m_level == 1; }
    int GetTransformationNumber() const { return m_transformationNumber; }
    void SetTransformationNumber(int number) { m_transformationNumber = number; }
    // 0 = none (top of the tree).
    int GetParentId() const { return m_parentId; }
    void SetParentId(int id) { m_parentId = id; }

    // Child ids: the list is created on the first append (false when that fails).
    bool AddChild(int id);
    int GetChildCount() const;
    int GetChild(int i) const;   // -1 outside
    bool HasChildren() const { return GetChildCount() > 0; }
    // Frees the child list; the model then has no children.
    void FreeChildren();

    // Adds the offset to the id, to a parent id above 0 and to every child id; the models of a
    // second file are raised by 5000 with it.
    void ShiftIds(int offset);

    // Identity at creation; translation in row 3.
    const PZMatrix4& GetTransformation() const { return m_transformation; }
    void SetTransformation(const PZMatrix4& matrix) { m_transformation = matrix; }
    void SetTransformation(const float* values);   // 16 floats

    int GetNodeCount() const { return m_nodeCount; }
    void SetNodeCount(int n) { m_nodeCount = n; }
    int GetElementCount() const { return m_elementCount; }
    void SetElementCount(int n) { m_elementCount = n; }
    int GetLayerCount() const { return m_layerCount; }
    void SetLayerCount(int n) { m_layerCount = n; }
    // Whether the database holds results for the model; the access asks before it reports a
    // case's available results.
    bool GetResultFlag() const { return m_resultFlag; }
    void SetResultFlag(bool flag) { m_resultFlag = flag; }

    // Registers one element of a family element type: the type joins the sorted list of types
    // and the element becomes the first of its type when there is none yet. False for a type
    // outside 0..183 or when the list cannot grow.
    bool RegisterElementType(int type, int element);
    const PZIntArray& GetElementTypes() const { return m_elementTypes; }
    // Index of the model's first element of the type, -1 when none or outside 0..183.
    int GetFirstElementOfType(int type) const;
    // Set once every element's type was registered.
    bool AreElementTypesRegistered() const { return m_elementTypesRegistered; }
    void SetElementTypesRegistered(bool registered) { m_elementTypesRegistered = registered; }

    // The kinds of elements present; known once taken from the model's elements.
    const PZYarroElementContent& GetElementContent() const { return m_elementContent; }
    void SetElementContent(const PZYarroElementContent& content) { m_elementContent = content; }
    bool AreElementKindsKnown() const { return m_elementKindsKnown; }
    void SetElementKindsKnown(bool known) { m_elementKindsKnown = known; }

    PZIDNameArray& GetMaterials() { return m_materials; }
    const PZIDNameArray& GetMaterials() const { return m_materials; }

    // "R" at creation, "EXTRA" for the models of a second file.
    const PZString& GetNamePrefix() const { return m_namePrefix; }
    void SetNamePrefix(const PZString& prefix) { m_namePrefix = prefix; }
    const PZString& GetStoredName() const { return m_storedName; }
    void SetStoredName(const PZString& name) { m_storedName = name; }
    // The stored name unless blank; else prefix and number for a model without parent, prefix,
    // number, "H" and index for one with children, "SEL<number>.IND<index>" otherwise.
    PZString GetName() const;

    // Takes the table and frees the one held before (null frees it only).
    void SetBeamProperties(PZYarroBeamSectionTable* table);
    PZYarroBeamSectionTable* GetBeamProperties() const { return m_beamProperties.get(); }

    // Takes the case (false when the list cannot grow: the case stays the caller's).
    bool AddResultCase(PZYarroResultCase* resultCase);
    int GetResultCaseCount() const { return m_resultCases.GetCount(); }
    // The case at position i; null outside or when it is deleted (it keeps its place).
    PZYarroResultCase* GetResultCase(int i) const;
    // Position of the first case that is not deleted and has the ID, -1 when none.
    int FindResultCaseIndex(int caseId) const;
    PZYarroResultCase* FindResultCase(int caseId) const;

    // Sets read from the database: element sets (kind 2) and node sets (kind 1). Adding takes
    // the record (false when the list cannot grow: the record stays the caller's).
    bool AddElementSet(PZYarroSet* set);
    bool AddNodeSet(PZYarroSet* set);
    int GetElementSetCount() const { return m_elementSets.GetCount(); }
    int GetNodeSetCount() const { return m_nodeSets.GetCount(); }
    PZYarroSet* GetElementSetAt(int i) const;   // null outside
    PZYarroSet* GetNodeSetAt(int i) const;      // null outside
    // The first set with the number, null when none; FindSet looks at the element sets first.
    PZYarroSet* FindElementSet(int setId) const;
    PZYarroSet* FindNodeSet(int setId) const;
    PZYarroSet* FindSet(int setId) const;
    // Makes every element set a library set of the first database under its packed ID (model,
    // set), with a set information record of that ID, so that library set operations see it.
    // Nothing without a database.
    void RegisterElementSets() const;

    // The first case in order read from the database that can give element forces (position 2,
    // G-FORCE, component 16) or stresses (position 2, G-STRESS, component 6); null if none.
    PZYarroResultCase* FindCaseWithElementForces() const;
    PZYarroResultCase* FindCaseWithElementStresses() const;

    // Takes element types and kinds from part 0 of the model's FEM model (user property 0 is
    // the family type), then refines every database case's availability through the reader
    // and restricts every case to what those elements can give. Nothing without elements.
    void AttachFEMModel(PZDataFEMModel* femModel, PZYarroReader* reader);
    // The elements at a node of the static-state FEM model as (element index, local node)
    // pairs: *count pairs from the returned pointer (null and 0 without FEM model, elements or
    // for a node outside). Built on the first call in one pass over the connectivity (surface
    // and volume elements only) and kept.
    const int* GetNodeElements(int node, int* count);
    // Whether the table is built (GetNodeElements then only reads it).
    bool HasNodeElementTable() const { return m_nodeElementStarts.GetCount() > 0; }
    // Builds the table from the elements of a FEM model's part 0; false without elements or
    // memory. GetNodeElements calls it with the static-state model.
    bool BuildNodeElementTable(const PZDataFEMModel* femModel);
    void FreeNodeElementTable();

private:
    int m_id = -1;
    int m_number = -1;
    int m_index = -1;
    int m_level = -1;
    int m_transformationNumber = -1;
    int m_parentId = -1;
    std::unique_ptr<PZIntArray> m_childIds;
    PZMatrix4 m_transformation;
    int m_nodeCount = 0;
    int m_elementCount = 0;
    int m_layerCount = 0;
    bool m_resultFlag = false;
    PZIntArray m_elementTypes;
    int m_firstElementOfType[kYarroElementTypeRows];
    PZIDNameArray m_materials;
    bool m_elementTypesRegistered = false;
    PZYarroElementContent m_elementContent;
    bool m_elementKindsKnown = false;
    PZString m_namePrefix;
    PZString m_storedName;
    std::unique_ptr<PZYarroBeamSectionTable> m_beamProperties;
    // Node-to-element table: pairs of node n at m_nodeElementPairs[2 * m_nodeElementStarts[n]]
    // up to that of n + 1. Empty until built.
    PZIntArray m_nodeElementStarts;
    PZIntArray m_nodeElementPairs;
    PZAEX<PZYarroResultCase*, PZANRC<PZYarroResultCase*>> m_resultCases;
    PZTemplateIPArray_NRP<PZYarroSet*> m_elementSets;
    PZTemplateIPArray_NRP<PZYarroSet*> m_nodeSets;
};
