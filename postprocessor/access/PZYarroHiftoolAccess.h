// The family's results interface files, read through the interface-file library (platform/hif).
// This pair is the postprocessor's side of every conversation with that library: the library
// version and the gates that later reading depends on, its one-time initialisation, the message
// files of the numeric routines, opening and closing files on units, selecting a model
// (superelement), the record readers every other reading operation goes through, the readers of
// the family's text records, the result-point wrappers of the numeric routines, and the life of
// an access object (construction, Open, GetDateText, destruction). Models and result cases are
// read in PZYarroHiftoolAccessModels.cpp, sets and materials in PZYarroHiftoolAccessSets.cpp.
//
// Records are arrays of 32-bit floats, word 1 their own length, integers stored as floats and
// read by truncation; a record buffer holds 1024 words. Every count a record gives is checked
// against the words the record holds before it is used (HiftoolRecord), so a damaged file can
// only make an operation fail, never read outside a record or allocate on a file's say-so.
//
// Process-wide state (the version, the initialisation) lives for the program; each object holds
// one results file open from Open to its destruction and caches the model selected last, so
// consecutive reads of one model select it once. The library's units are process-wide too: one
// family access is open at a time (units 1 and 20; the scratch access adds 2 and 3).
// Cost: a record read copies at most 1024 words; nothing grows with the model here.
#pragma once

#include "postprocessor/access/PZYarroDBAccess.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOString.h"

#include <set>
#include <string>

class HiftoolNotANumbers;
class PZStringArray;
class PZYarroLoadCombination;

// One record as the library returned it: the words read and checked access by word number.
struct HiftoolRecord
{
    static constexpr int kCapacity = 1024;

    float words[kCapacity];
    int count = 0;   // words read, 0 to kCapacity

    // Whether word n (from 1) was read.
    bool Holds(long long n) const { return n >= 1 && n <= count; }
    // Word n (from 1); 0 for a word the record does not hold.
    float Word(int n) const { return Holds(n) ? words[n - 1] : 0.0f; }
    // Word n truncated to an int (clamped to int's range; NaN reads as 0).
    int IntWord(int n) const;
    // Whether `entries` groups of `size` words from word `first` on all lie in the record;
    // false for a negative number of entries.
    bool HoldsEntries(int first, int entries, int size) const
    {
        return entries >= 0 && (entries == 0 || Holds((long long)first + (long long)entries * size - 1));
    }
};

class PZYarroHiftoolAccess : public PZYarroDBAccess
{
public:
    // The version below which the library is old (warning at the version check).
    static constexpr int kRequiredMajor = 8, kRequiredMinor = 1, kRequiredPatch = 1;
    // The unit of the message file and, for libraries below 6.7-03, of the listing file.
    static constexpr int kMessageFileUnit = 20;
    static constexpr int kListingUnit = 6;

    PZYarroHiftoolAccess();
    ~PZYarroHiftoolAccess() override;

    // --- the life of the object ---
    // Version check, message files, library initialisation, then the results file on the
    // results unit; the first entry of the list is the file.
    bool Open(const PZStringArray& files) override;
    // The second word of the first "DATE:" line of the top level's date record.
    PZString GetDateText() override;

    // --- models, result cases and load combinations (PZYarroHiftoolAccessModels.cpp) ---
    int GetNumModels() override;
    bool ReadModel(PZYarroModel& model) override;
    int GetNumResultCases(int modelID) override;
    PZYarroResultCase* ReadResultCase(int modelID, int caseNumber) override;
    // The load combination behind case n of a model, a new record, or null.
    virtual PZYarroLoadCombination* ReadLoadCombination(int modelID, int caseNumber);

    // --- sets and materials (PZYarroHiftoolAccessSets.cpp) ---
    int GetNumSets(int modelID) override;
    PZYarroSet* ReadSet(int modelID, int setNumber, int setKind) override;
    bool ReadMaterials(int modelID, PZIDNameArray& materials) override;

    // --- nodes, coordinates, elements and beam sections (PZYarroHiftoolAccessGeometry.cpp) ---
    bool ReadNodes(int modelID, int nodeCount, PZIntArray& numbers, PZIntArray& indices) override;
    bool ReadCoordinates(int modelID, int nodeCount, PZVectorArray& coordinates) override;
    // Also fails for a node number outside 1 to the model's node count.
    bool ReadElements(int modelID, int elementCount, PZIntArray* nodeIndices, PZIntArray* firstNode,
                      PZIntArray* numbers, PZIntArray* familyTypes, PZIntArray* materials, PZFloatArray* thicknesses,
                      PZYarroBeamSectionTable** beamSections, PZElementExpansionManager** expansions,
                      PZStringArray* sectionNames, PZIntArray* sectionIndices) override;

    // --- available results, nodal results and surface loads (PZYarroHiftoolAccessResults.cpp) ---
    bool GetAvailableResults(PZYarroModel& model, PZYarroResultCase& resultCase) override;
    // The words of a case's nodal record (attributes 7, 8, 9, 13) of node index + 1, or of its
    // element record (attributes 0, 1, 4, 6) when the attribute applies to the type; true when
    // a non-empty record was read. Combination cases read the record combined over their terms.
    bool ProbeNodalRecord(int attribute, const PZYarroResultCase& resultCase, int nodeIndex, PZFloatArray& values);
    bool ProbeElementRecord(int attribute, const PZYarroResultCase& resultCase, int elementIndex, int elementType,
                            PZFloatArray& values);
    // Adds the codes of a description record of the attribute to the list, each once (forces
    // and resultants renumbered onto the attribute's components); false for an attribute
    // without description records or a record that cannot be read.
    bool ReadComponentCodes(int descriptionRef, int attribute, PZIntArray& codes);
    bool ReadNodalResults(int attribute, PZYarroModelList* manager, PZYarroResultCase* resultCase, float scale,
                          PZFloatArray& values, const PZMatrix4* transformation,
                          const PZIntArray* nodeFilter) override;
    bool ReadSurfaceLoads(int attribute, int component, PZYarroModelList* manager,
                          PZYarroResultCase* resultCase, int elementIndex, int familyType, float scale, float* values,
                          int nodeCount) override;
    // The "BEUSLO" record of (load case, element) of a kind (1 pressure, 2 traction); the values
    // of the further records with the same keys and layout are added into it (not for kind 3).
    bool ReadSurfaceLoad(int loadCase, int element, int kind, HiftoolRecord& record);
    // Marks the surface loads a shell type's elements carry, from its first element on.
    void MarkSurfaceLoads(PZYarroResultCase& resultCase, int firstElement, int elementType);

    // --- element results (PZYarroHiftoolAccessElementResults.cpp) ---
    bool ReadElementResults(int position, int attribute, PZYarroModelList* manager,
                            PZYarroResultCase* resultCase, const PZIntArray& familyTypes, float scale,
                            PZYarroElementValues& results, bool flag, const PZIntArray* elementFilter) override;
    bool ReadElementRange(int position, int attribute, PZYarroModelList* manager, PZYarroResultCase* resultCase,
                          const PZIntArray& familyTypes, int first, int count, float scale,
                          PZYarroElementValues& results, bool flag) override;
    bool ReadElementValues(int position, int attribute, PZYarroModelList* manager, PZYarroResultCase* resultCase,
                           int elementIndex, int familyType, float scale, PZYarroCombinationValues& values,
                           bool flag) override;
    bool ReadElementResult(int position, int attribute, PZYarroModelList* manager, PZYarroResultCase* resultCase,
                           int elementIndex, int familyType, float scale, PZYarroElementValues& results,
                           bool flag) override;

    // --- numeric services for the database manager and the scratch access ---
    // The rotation of the Rodrigues parameters (flipped about a half-turn axis above 0) applied
    // to the vector; false without a vector or when the parameters give no rotation.
    static bool RotateByRotationVector(float x, float y, float z, int halfTurnAxis, float* vector);
    // Nodal translations of a scratch case's rigid-body motion (6 or 12 values a node).
    static bool RigidBodyMotionToNodes(int scratchCase, bool complex, int nodeCount, const float* coordinates,
                                       float* output, int* status);

    // --- version (process-wide) ---
    // Reads the library version once per process (later calls return at once) and shows the
    // application's warning when it is below 8.1-01.
    static void CheckHiftoolVersion();
    // "%d.%d-%02d" of the version read, "<unknown>" before; the required one in that form.
    static PZString GetHiftoolVersionText();
    static PZString GetRequiredHiftoolVersionText();
    static bool IsVersionBelow(int major, int minor, int patch, int major2, int minor2, int patch2);
    // The gates, on the version read: below 8.1-01; below 6.7-03 (listing file and the
    // extrapolation fix); exactly 7.5-02 (the own layered split in place of the library's).
    static bool IsOldLibrary();
    static bool UsesListingFile();
    static bool UsesExtrapolationFix();
    static bool UsesOwnLayeredSplit();
    // Forgets the version and the initialisation, for tests and tools that reset the library.
    static void ResetProcessState();

    // --- fixed-length texts ---
    // At most `length` characters of the text, blank filled to `length`, terminated at
    // `length`; false (nothing written) for a null pointer or a negative length.
    static bool PadBlank(char* buffer, const char* text, int length);
    // The text (its first `length` characters, or up to its terminator for -1) without trailing
    // blanks and zero characters, terminated; false for a null pointer.
    static bool TrimBlank(char* buffer, const char* text, int length = -1);

    // --- message files ---
    // The message file (results file's folder, program name, ".mnt") on unit 20, and below
    // 6.7-03 the listing file (".lis") on unit 6; the message unit, or -1 (failure, when given,
    // then says why a message file could not be opened).
    static int OpenMessageFiles(const PZString& resultsFile, PZString* failure = nullptr);
    static void CloseMessageFiles(int unit);
    // The message file's name for a results file.
    static PZString GetMessageFileName(const PZString& resultsFile);

    // --- library calls: true on success; status is the library's status word ---
    static bool InitHiftool(int unit1, int unit2, int value1, int value2, int value3, const int* codes,
                            int& status);
    static bool OpenResultsFile(int unit, const PZString& fileName, PZString& answer);
    static bool OpenScratchFile(int unit, PZString& answer);
    static bool OpenSequentialFile(int unit, const PZString& fileName, const char* format, int& status);
    static bool CloseFile(int unit, int& status);
    static bool CloseSequentialFile(int unit, int& status);
    static bool SelectResults(int value1, const char* text1, int value2, const char* text2, int& status);
    static bool MarkResults(int value, int& status);
    static bool PickSelection(int value, int& status);
    static bool ResetSelection(int& status);
    // Selects a model of the open file unless it is the one selected last; a failed selection
    // forgets the selection, so the next call asks the library again.
    bool SelectModel(int modelID);
    int GetSelectedModel() const { return m_selectedModel; }
    // Selects a model and sets its node and element counts from the file; false when it holds
    // no node or no element.
    bool ReadModelSize(PZYarroModel& model, int modelID);

    // --- record readers (the selected model of the current file) ---
    // Records of the name matching the keys; 0 when the status is not 0.
    static int CountRecords(const char* name, const int* keys, int keyCount, int& status);
    static bool ReadRecord(const char* name, const int* keys, int keyCount, HiftoolRecord& record, int& status);
    static bool ReadCombinedRecord(const char* name, int key, const float* triples, int tripleCount,
                                   int complexFlag, HiftoolRecord& record, int& status);
    static bool ReadNextRecord(const char* name, HiftoolRecord& record, int& status);
    // The superelements under a model, children before parents (freed and true when the
    // library lists none).
    static bool GetSuperelementList(int index, PZIntArray& list, int& status);
    // The route from the top down to a model: model ids and superelement types.
    static bool GetSuperelementRoute(int model, PZIntArray& ids, PZIntArray& types, int& status);

    // --- text records ---
    // The trimmed lines of the top level's "DATE" record, appended.
    static bool ReadTextLines(PZStringArray& lines, int& status);
    // A set's name ("SET_%d" without one) and its trimmed description lines, appended.
    static bool ReadSetName(int setNumber, PZString& name, PZStringArray& descriptions, int& status);
    static bool ReadLoadName(int caseReference, PZString& name, int& status);       // "LC_%d"
    static bool ReadMaterialName(int materialNumber, PZString& name, int& status);  // "Material %d"

    // --- result-point wrappers of the numeric routines; true when IERR is 0 ---
    static bool GetResultPointData(int element, int elementType, int alternative, int points, int& coordinateRef,
                                   int& halfTurnAxis, int& layers, int& noi, int& noj, int& nok, int& integrationCount,
                                   int& transformations, int* integrationPoints, int* pointNumbers, float* rodrigues,
                                   int& status);
    static bool ExtrapolateToNodes(int coordinateRef, int elementType, int dimension, int nodeCount, int noi, int noj,
                                   int nok, int points, int& surfaceFlag, float* alpha, float* beta, float* gamma,
                                   float* pairReals, int* pairInts, int& pairCount, int& cornerCount, int& surfaces,
                                   float* tex, int& status);
    // PELLAY(-1, -1), then the layered split (the library's, or the own one for 7.5-02); a
    // layer count of 1 or less goes in as 0, one below 1 comes back as 1.
    static bool DecomposeStrains(const float* record, int nok, int noj, int noi, int components, int complexFlag,
                                 int elementType, const int* codes, int coordinateRef, int element, int inPlanePoints,
                                 float* coordinates, float* values, int& surfaces, int& layers, int maxSurfaces,
                                 int& status);
    // EXTRAP, then the node-order fix below 6.7-03.
    static bool Extrapolate(int elementType, int dimension, int nodeCount, int cornerCount, const float* tex, int noi,
                            int noj, int nok, const int* pointNumbers, int surfaces, int pointsPerSurface,
                            int valuesPerPoint, const float* valuesIn, float* valuesOut, int& status);

    // Shows the tally's information line unless this kind of records (coordinates of a model,
    // a result record of a case) has been reported before: a model or result read again, as
    // every selection and animation frame does, says it only once.
    void ReportNotANumbers(const HiftoolNotANumbers& found, int modelID, const std::string& kind);

protected:
    // Fails an Open with the reason the user reads: the interface library's finding on the file
    // when it reported one, otherwise the text given.
    bool FailOpen(const char* otherwise);
    int m_messageUnit = 6;
    int m_libraryValues[3] = {10, 10, 3};
    int m_resultsUnit = 1;
    int m_furtherUnits[2] = {2, 3};
    int m_libraryCodes[3] = {-12, -13, -14};
    int m_selectedModel = -1;
    int m_status = 0;
    PZString m_fileKind;

private:
    // The element loop of ReadElementResults and ReadElementRange: the elements of the filter
    // (all when none) in first .. end - 1, element e stored at entry e - first.
    bool ReadElementSpan(int position, int attribute, const PZYarroResultCase& rc, const PZIntArray& familyTypes,
                         int first, int end, float scale, PZYarroElementValues& results, bool flag,
                         const PZIntArray* elementFilter);
    // The one-element reads' common part (ReadElementResult, ReadElementValues), defined beside them.
    template <class StoreOutput> bool ReadOneElement(int position, int attribute, PZYarroModelList* manager,
                                                     PZYarroResultCase* resultCase, int elementIndex, int elementCount,
                                                     int familyType, float scale, bool flag, StoreOutput store);
    // Only what this object opened is closed at its end: units are process-wide, and an
    // object that never opened must not close another one's files.
    bool m_messageFilesOpen = false;
    bool m_resultsFileOpen = false;
    std::set<std::string> m_notANumbersReported;
};
