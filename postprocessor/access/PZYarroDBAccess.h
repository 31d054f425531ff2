// The one interface through which the postprocessor reads an opened results database: the
// family's interface files, scratch results files and PZF files each implement it, and the
// results reader forwards the database manager's requests to it. Operations every format must
// answer are pure; the others default to "the database holds nothing of that kind", so a
// format without sets, materials or a kind of result simply does not override them.
//
// Results are addressed by position (0 result points, 1 surface result points, 2 elements,
// 3 nodes, 4 element average), attribute (0..15) and component (0..92). Values are floats,
// above 2.99e38 undefined, two per value (real, imaginary) for a complex case, multiplied by the
// scale each reader takes. Records an operation creates pass to the caller; arrays handed in
// stay the caller's and are sized and filled by the callee. No operation reports a message of
// its own or throws.
// Cost: the interface itself holds a file name and a flag; the formats' costs are their own.
#pragma once

#include "API/core/PZOString.h"

class PZElementExpansionManager;
class PZFloatArray;
class PZIDNameArray;
class PZIntArray;
struct PZMatrix4;
class PZStringArray;
class PZVectorArray;
class PZYarroBeamSectionTable;
class PZYarroCombinationValues;
class PZYarroModelList;
class PZYarroElementValues;
class PZYarroModel;
class PZYarroResultCase;
class PZYarroSet;

class PZYarroDBAccess
{
public:
    // Result positions and the attributes this interface names by number.
    enum : int
    {
        kPositionResultPoints = 0,
        kPositionSurfaceResultPoints = 1,
        kPositionElements = 2,
        kPositionNodes = 3,
        kPositionElementAverage = 4,
        kAttributeDisplacement = 7,
        kAttributeSurfaceLoads = 12,
        kAttributeGeneric = 15,
    };
    // GetResultClass answers: how the database manager stores a result.
    enum : int
    {
        kResultClassNone = -1,
        kResultClassPerNode = 0,
        kResultClassPerElement = 1,
        kResultClassPerElementNode = 3,
    };
    // The index a section-name list gives an element without a section.
    static constexpr int kNoSectionName = 2147483647;

    PZYarroDBAccess() = default;
    virtual ~PZYarroDBAccess() = default;
    PZYarroDBAccess(const PZYarroDBAccess&) = delete;
    PZYarroDBAccess& operator=(const PZYarroDBAccess&) = delete;

    // Opens the database named by the first entry (a further entry is the second file of a
    // pair) and keeps that entry as the file name; only after true may the rest be called.
    virtual bool Open(const PZStringArray& files) = 0;
    // Why the last Open failed, for the user ("" when the format could not tell): what was
    // wrong and where in the file; never a name of the program's own functions or sources.
    const PZString& GetOpenFailure() const { return m_openFailure; }
    // The analysis date the database records; "<unknown>" without one.
    virtual PZString GetDateText();

    // Models of the superelement hierarchy (0 when they cannot be counted). ReadModel fills
    // the record whose ID the caller set; a first-level model without nodes or elements fails.
    virtual int GetNumModels() = 0;
    virtual bool ReadModel(PZYarroModel& model) = 0;

    // Result case n (from 1) of a model, a new record for the caller, or null.
    virtual int GetNumResultCases(int modelID) = 0;
    virtual PZYarroResultCase* ReadResultCase(int modelID, int caseNumber) = 0;

    // Set n (from 1) of a model when it is of the kind asked for (1 nodes, 2 elements).
    virtual int GetNumSets(int modelID);
    virtual PZYarroSet* ReadSet(int modelID, int setNumber, int setKind);
    // Adds one (number, name) pair per distinct material of the model's elements.
    virtual bool ReadMaterials(int modelID, PZIDNameArray& materials);

    // Node numbers and indices, and coordinates in node-index order; both fail when the
    // database's node count differs from the one given.
    virtual bool ReadNodes(int modelID, int nodeCount, PZIntArray& numbers, PZIntArray& indices) = 0;
    // ReadNodes for a caller that takes a list by its rule: a list that follows it is left empty
    // and its flag set (numbersInOrder: the numbers are 1 .. nodeCount; indicesInOrder: the
    // indices are 0 .. nodeCount - 1). The default reads both lists whole.
    virtual bool ReadNodesByRule(int modelID, int nodeCount, PZIntArray& numbers, PZIntArray& indices,
                                 bool& numbersInOrder, bool& indicesInOrder)
    {
        numbersInOrder = indicesInOrder = false;
        return ReadNodes(modelID, nodeCount, numbers, indices);
    }
    virtual bool ReadCoordinates(int modelID, int nodeCount, PZVectorArray& coordinates) = 0;

    // The elements of a first-level model in database order: node indices of all elements one
    // after another (from 0, library node order), each element's first entry in that list, its
    // number, family element type, material, the shell thickness at each element node (null:
    // not read), a new beam-section table and a new expansion manager handed out through the
    // two out arguments (null: not built), the section-name list (names appended) and each
    // element's index in it (kNoSectionName without one). The other lists must be given.
    virtual bool ReadElements(int modelID, int elementCount, PZIntArray* nodeIndices, PZIntArray* firstNode,
                              PZIntArray* numbers, PZIntArray* familyTypes, PZIntArray* materials,
                              PZFloatArray* thicknesses, PZYarroBeamSectionTable** beamSections,
                              PZElementExpansionManager** expansions, PZStringArray* sectionNames,
                              PZIntArray* sectionIndices) = 0;
    // Per-element lists ReadElementsByRule gives by their rule, left empty: the numbers 1 .. n in
    // order, one family type or one material for every element.
    struct ElementRules
    {
        bool numbersInOrder = false;
        bool oneFamilyType = false;
        int familyType = 0;
        bool oneMaterial = false;
        int material = 0;
    };
    // ReadElements for a caller that takes those lists by their rule where they follow one. The
    // default reads every list whole.
    virtual bool ReadElementsByRule(int modelID, int elementCount, PZIntArray* nodeIndices, PZIntArray* firstNode,
                                    PZIntArray* numbers, PZIntArray* familyTypes, PZIntArray* materials,
                                    PZFloatArray* thicknesses, PZYarroBeamSectionTable** beamSections,
                                    PZElementExpansionManager** expansions, PZStringArray* sectionNames,
                                    PZIntArray* sectionIndices, ElementRules& rules)
    {
        rules = ElementRules();
        return ReadElements(modelID, elementCount, nodeIndices, firstNode, numbers, familyTypes, materials, thicknesses,
                            beamSections, expansions, sectionNames, sectionIndices);
    }
    // Whether ReadElements refuses every node index outside 0 .. nodeCount - 1 of the model's
    // nodes (ReadNodes' count): the elements it hands out then need no second range check.
    virtual bool ChecksElementNodeIndices() const { return false; }
    // Whether another program wrote to the open results file, cut or emptied it since it was
    // opened, so that what it would read now is not what the session read and shows.
    virtual bool IsFileChanged() const { return false; }

    // Marks in the case's availability every result it can deliver for the model.
    virtual bool GetAvailableResults(PZYarroModel& model, PZYarroResultCase& resultCase) = 0;

    // The result readers: values of one case, attribute and position into the caller's
    // storage, times the scale. False when the request cannot be delivered (storage may then
    // be partly filled). The transformation is read only by the scratch access.
    // Results without a family attribute (attribute 15) at positions 2 and 3.
    virtual bool ReadGeneralResults(int position, int attribute, int component, PZYarroModelList* manager,
                                    PZYarroResultCase* resultCase, float scale, PZFloatArray& values);
    // ReadNodalResults with the displacement attribute.
    virtual bool ReadDisplacements(PZYarroModelList* manager, PZYarroResultCase* resultCase, float scale,
                                   PZFloatArray& values, const PZMatrix4* transformation,
                                   const PZIntArray* nodeFilter);
    // Six values a node (twelve when complex) in node-index order; nodes outside a given
    // filter get 3.4028235e38.
    virtual bool ReadNodalResults(int attribute, PZYarroModelList* manager, PZYarroResultCase* resultCase,
                                  float scale, PZFloatArray& values, const PZMatrix4* transformation,
                                  const PZIntArray* nodeFilter);
    // All elements of the model (or those of the filter) at a position.
    virtual bool ReadElementResults(int position, int attribute, PZYarroModelList* manager,
                                    PZYarroResultCase* resultCase, const PZIntArray& familyTypes, float scale,
                                    PZYarroElementValues& results, bool flag, const PZIntArray* elementFilter);
    // The elements first .. first + count - 1 of the model at a position into a block of count
    // elements, element first + i at entry i (the values of ReadElementResults, in slices of the
    // model). False when the access reads no ranges; the caller then reads the whole model.
    virtual bool ReadElementRange(int position, int attribute, PZYarroModelList* manager, PZYarroResultCase* resultCase,
                                  const PZIntArray& familyTypes, int first, int count, float scale,
                                  PZYarroElementValues& results, bool flag);
    // One element into a one-element record.
    virtual bool ReadElementValues(int position, int attribute, PZYarroModelList* manager,
                                   PZYarroResultCase* resultCase, int elementIndex, int familyType, float scale,
                                   PZYarroCombinationValues& values, bool flag);
    // One element appended to a many-element block.
    virtual bool ReadElementResult(int position, int attribute, PZYarroModelList* manager,
                                   PZYarroResultCase* resultCase, int elementIndex, int familyType, float scale,
                                   PZYarroElementValues& results, bool flag);
    // The surface load of one element (attribute 12, components 75..78), a value per node.
    virtual bool ReadSurfaceLoads(int attribute, int component, PZYarroModelList* manager,
                                  PZYarroResultCase* resultCase, int elementIndex, int familyType, float scale,
                                  float* values, int nodeCount);

    // The database's own names of generic results; empty when it has none.
    virtual PZString GetAttributeName(int attribute);
    virtual PZString GetComponentName(int attribute, int component);
    // kResultClass...: position 2 per element node, position 3 per node, else none.
    virtual int GetResultClass(int position, int attribute, int component);
    // Consulted for per-element results only: true result type 1, false 2.
    virtual bool GetResultFlag(int position, int attribute, int component);

    const PZString& GetFileName() const { return m_fileName; }
    bool IsOpen() const { return m_open; }
    // The model list the reader fills; a case read while it holds one model only is named by
    // its load (null: no list, no load names).
    void SetModelList(const PZYarroModelList* models) { m_models = models; }

protected:
    const PZYarroModelList* m_models = nullptr;
    PZString m_fileName;
    PZString m_openFailure;
    bool m_open = false;
};
