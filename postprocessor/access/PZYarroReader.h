// The one object through which the database manager reads an opened results database. It picks
// and owns the access objects by file kind (0 family interface file, 1 scratch files, 2 PZF file,
// 3 PZF file with a scratch file as second access), reads the model tree with its result cases,
// sets and materials into the manager's model records, and forwards every later request to the
// right access. Models of the second access carry ids raised by 5000: nodes, coordinates and
// elements of a model above 4999 go to the second access under the id minus 5000; everything else
// goes to the first access.
//
// On the way it applies the user's unit conversion: coordinates, translations, thicknesses, beam
// sections, expansions and eccentricities by the length factor, result values by the factors of
// their attribute (each factor twice in a row for a complex case). Undefined values (above
// 2.99e38) are never converted.
//
// The tree comes from files and may repeat or loop: a model met a second time in the walk is not
// read again and the walk stops kMaxTreeDepth levels down, so a damaged child list neither
// recurses without end nor duplicates ids.
// Cost: two pointers and a name; the conversions are one pass over what the access filled; the
// tree walk keeps one id per model read.
#pragma once

#include "API/core/PZOString.h"
#include "postprocessor/access/PZYarroDBAccess.h"
#include "platform/fileio/FilesInUse.h"

#include <functional>
#include <memory>

class PZElementExpansionManager;
class PZFloatArray;
class PZIntArray;
struct PZMatrix4;
class PZStringArray;
class PZVectorArray;
class PZYarroBeamSectionTable;
class PZYarroCombinationValues;
class PZYarroModelList;
class PZYarroDBAccess;
class PZYarroElementValues;
class PZYarroModel;
class PZYarroResultCase;

// The scratch access for kind 1 and for the second place of kind 3; null when it cannot be made.
PZYarroDBAccess* CreateScratchAccess();

// Makes the access of one place (0 first, 1 second) for a file kind; null when the kind has none
// there. The reader's own table is used unless one is given (tests give doubles).
using PZYarroAccessFactory = std::function<PZYarroDBAccess*(int kind, int place)>;
// The reader's own table: kind 0 the family access, 1 the scratch access, 2 the PZF access, 3 the
// PZF access and (place 1) the scratch access.
PZYarroDBAccess* CreateReaderAccess(int kind, int place);

class PZYarroReader
{
public:
    enum : int
    {
        kKindHiftool = 0,
        kKindScratch = 1,
        kKindPZF = 2,
        kKindPZFWithScratch = 3,
    };
    // Models of the second access: their ids are raised by this offset.
    static constexpr int kSecondModelOffset = 5000;
    // The deepest level of the model tree that is read (the top model is level 1).
    static constexpr int kMaxTreeDepth = 64;

    explicit PZYarroReader(PZYarroAccessFactory factory = nullptr);
    virtual ~PZYarroReader();
    PZYarroReader(const PZYarroReader&) = delete;
    PZYarroReader& operator=(const PZYarroReader&) = delete;

    // Creates the access(es) of the kind and opens them: the first with the list, the second
    // (kind 3) with the list's second entry only. False for an unknown kind, an empty list, an
    // access that cannot be made or opened, and kind 3 without a second entry.
    bool Open(const PZStringArray& files, int kind);
    const PZString& GetFileName() const { return m_fileName; }
    // The file kind of the last open; -1 before one.
    int GetKind() const { return m_kind; }
    PZYarroDBAccess* GetFirstAccess() const { return m_first.get(); }
    PZYarroDBAccess* GetSecondAccess() const { return m_second.get(); }

    PZString GetDateText();

    // Appends the first access's tree (top model first, depth first) and then the second's with
    // ids raised by 5000, prefix "EXTRA" and its top model under the first model. A first tree
    // whose top model cannot be read is empty and succeeds; a failed second tree, and a missing
    // unit-conversion setting, fail.
    bool ReadHierarchy(PZYarroModelList& models);
    // Result cases of every first-level model, sets of every model (element sets registered
    // with the library afterwards), materials of every model; what cannot be read is skipped.
    bool ReadResultCases(PZYarroModelList& models);
    bool ReadSets(PZYarroModelList& models);
    bool ReadMaterials(PZYarroModelList& models);

    // Nodes and coordinates of the model (all three lists must be given); coordinates times the
    // length factor. With the two flags given, a list that follows its rule may come back empty
    // with its flag set (PZYarroDBAccess::ReadNodesByRule).
    bool ReadNodesAndCoordinates(PZYarroModel* model, PZVectorArray* coordinates, PZIntArray* numbers,
                                 PZIntArray* indices, bool* numbersInOrder = nullptr, bool* indicesInOrder = nullptr);
    // The elements of the model with the access's arguments (the first five lists must be
    // given); thicknesses, beam sections, expansions and eccentricities converted when the
    // conversion is on. Fails without a unit-conversion setting.
    // With rules given, lists that follow their rule may come back empty, the rule set in rules
    // (PZYarroDBAccess::ReadElementsByRule).
    bool ReadElements(PZYarroModel* model, PZIntArray* nodeIndices, PZIntArray* firstNode, PZIntArray* numbers,
                      PZIntArray* familyTypes, PZIntArray* materials, PZFloatArray* thicknesses,
                      PZYarroBeamSectionTable** beamSections, PZElementExpansionManager** expansions,
                      PZStringArray* sectionNames, PZIntArray* sectionIndices,
                      PZYarroDBAccess::ElementRules* rules = nullptr);
    // Whether the model's access range-checks the node indices of the elements it reads
    // (PZYarroDBAccess::ChecksElementNodeIndices).
    bool ChecksElementNodeIndices(const PZYarroModel* model) const;
    bool GetAvailableResults(PZYarroModel* model, PZYarroResultCase* resultCase);
    // The name of an open results file that another program changed since it was opened
    // (PZYarroDBAccess::IsFileChanged); empty when none was.
    PZString GetChangedFile() const;

    // The result forwarders: the first access's reader, then the values it filled converted by
    // the factors of the attribute.
    bool ReadGeneralResults(int position, int attribute, int component, PZYarroModelList* manager,
                            PZYarroResultCase* resultCase, float scale, PZFloatArray& values);
    bool ReadDisplacements(PZYarroModelList* manager, PZYarroResultCase* resultCase, float scale,
                           PZFloatArray& values, const PZMatrix4* transformation, const PZIntArray* nodeFilter);
    bool ReadNodalResults(int attribute, PZYarroModelList* manager, PZYarroResultCase* resultCase,
                          float scale, PZFloatArray& values, const PZMatrix4* transformation,
                          const PZIntArray* nodeFilter);
    bool ReadElementResults(int position, int attribute, PZYarroModelList* manager,
                            PZYarroResultCase* resultCase, const PZIntArray& familyTypes, float scale,
                            PZYarroElementValues& results, bool flag, const PZIntArray* elementFilter);
    bool ReadElementRange(int position, int attribute, PZYarroModelList* manager, PZYarroResultCase* resultCase,
                          const PZIntArray& familyTypes, int first, int count, float scale,
                          PZYarroElementValues& results, bool flag);
    bool ReadElementValues(int position, int attribute, PZYarroModelList* manager,
                           PZYarroResultCase* resultCase, int elementIndex, int familyType, float scale,
                           PZYarroCombinationValues& values, bool flag);
    bool ReadElementResult(int position, int attribute, PZYarroModelList* manager,
                           PZYarroResultCase* resultCase, int elementIndex, int familyType, float scale,
                           PZYarroElementValues& results, bool flag);
    bool ReadSurfaceLoads(int attribute, int component, PZYarroModelList* manager,
                          PZYarroResultCase* resultCase, int elementIndex, int familyType, float scale,
                          float* values, int nodeCount);

    PZString GetAttributeName(int attribute);
    PZString GetComponentName(int attribute, int component);
    int GetResultClass(int position, int attribute, int component);
    bool GetResultFlag(int position, int attribute, int component);

private:
    // The access that holds the model's geometry and the id it knows the model by.
    PZYarroDBAccess* Route(int modelID, int* accessID) const;
    PZYarroAccessFactory m_factory;
    PZString m_fileName;
    int m_kind = -1;
    std::unique_ptr<PZYarroDBAccess> m_first;
    std::unique_ptr<PZYarroDBAccess> m_second;
    hesko::fileio::FilesInUse m_inUse;  // the files opened
};
