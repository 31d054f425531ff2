// What the element-based readers share: the first-level model's elements in a state with their
// family types, the model transformation, the complex stride, the principal-vector length and
// the shell thicknesses; the raw element reads (whole model in one pass, or element by element)
// from the reader or the MOD store; and the undefined fill of an element's output.
//
// The element loops of the result loader's readers are here too (YarroResultLoader.h names
// the readers; the scan readers and the node value reader use the helpers as well).
// Memory: one raw block of the elements read (the whole model in one pass, one slice of elements
// or one element at a time otherwise) beside the output; nine ints per element of the block of
// bookkeeping.
#pragma once

#include "postprocessor/database/YarroDatabaseParts.h"
#include "postprocessor/database/YarroResultArguments.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "API/core/PZOMatrix.h"

#include <vector>

class PZDataElementResult3D;
class PZDataFEMElements;
class PZDataFEMModel;
class PZYarroBeamSectionTable;

// The elements a read works on and the values derived from the model and case.
struct YarroElementContext
{
    PZYarroModel* model = nullptr;
    PZDataFEMModel* femModel = nullptr;
    const PZDataFEMElements* elements = nullptr;
    const int* familyTypes = nullptr;   // one per element (user property 0)
    int elementCount = 0;
    int connectCount = 0;
    PZMatrix4 transform;
    bool hasTransform = false;
    int parts = 1;                 // 2 for a complex case
    float vectorLength = 1.0f;     // principal vectors are multiplied by it
    const float* thickness = nullptr;   // one per connectivity entry, or null
    const PZYarroBeamSectionTable* beams = nullptr;

    const PZMatrix4* Transform() const { return hasTransform ? &transform : nullptr; }
    // The family type of the element, 0 outside 1..183.
    int TypeOf(int element) const;
    // First connectivity entry and entry count of the element; false when outside the output.
    bool SlotsOf(int element, int outputCount, int* first, int* count) const;
    // The element's rotation angles (result 2000010) when the settings rotate element axes.
    int RotationAnglesOf(int element, const PZYarroEvaluationSettings& settings, std::vector<float>& angles) const;
};

// Fills the context for the read; false when the case, model, FEM model in the state, its part
// 0 elements or their family types are missing.
bool PrepareElementContext(const YarroDatabaseParts& database, const YarroResultRead& read,
                           YarroElementContext& context);

// The attribute the MOD store is asked for: the source attribute, unless the loaded attribute
// differs and the case stores that one itself.
int GetStoredReadAttribute(const PZYarroResultCase& resultCase, int position, int attribute);

// Whether the case's stored values of (position, attribute; 60 its scan index) hold the
// surfaces of layered shells from the top down: stored before the pair's version 5 from a
// database the interface-file access reads, whose layered split handed them over so in those
// builds, at a position other than the result points (where no split is made).
bool HoldsEarlierLayerOrder(const YarroDatabaseParts& database, const PZYarroResultCase& resultCase, int modelId,
                            int position, int attribute);
// Whether the interface-file access hands the element type's values of the attribute over
// through the layered split (at positions other than the result points, as combinations and
// scans read their sources).
bool IsReadThroughLayeredSplit(int familyType, int attribute);
// Turns the through-thickness points (values and point coordinates) of the block's layered
// shells end for end, from the earlier order to the bottom-up one every reader expects, where
// the split gave them (values of the stored attribute); entry e of the block is element
// first + e of the familyTypes (typeCount of them).
void TurnLayeredShellSurfaces(PZYarroElementValues& block, int attribute, int first, const int* familyTypes,
                              int typeCount);

// Whether item i (an element or a node) is in the scope; the cursor walks the ascending list in
// step with i.
bool IsInScope(const PZIntArray* scope, int element, int* cursor);

// Raw element values of one position: either the whole model in one pass (the scope's elements
// only), in slices of consecutive elements, or one element at a time into a block that keeps
// only that element.
class YarroRawElementReader
{
public:
    YarroRawElementReader(const YarroDatabaseParts& database, const YarroResultRead& read,
                          const YarroElementContext& context, int position, bool batch);
    // Opens the read (the whole-model pass when batched or when the MOD store is read); false when
    // the MOD store refuses it.
    bool Open();
    // Opens a read in slices of sliceElements consecutive elements, each read when an element of
    // it is first asked for (ReadAt), so that one slice of the source is held at a time. False,
    // nothing read, when the read has a scope or the access reads no element ranges: the caller
    // then opens the read with Open. A slice the MOD store refuses fails the read (Failed).
    bool OpenSlices(int sliceElements);
    // Whether a sliced read of the MOD store failed: the source cannot be read.
    bool Failed() const { return m_failed; }
    // The block holding element e's values after the read, null when the element has none.
    const PZYarroElementValues* Read(int element, int familyType);
    // Read for any of the reads: the block and the entry of element e in it (e itself unless
    // the block is a slice).
    const PZYarroElementValues* ReadAt(int element, int familyType, int* entry);
    // Whether the block is a slice whose first element's values are the first of the source: the
    // block whose layout a whole-model read would have been found from.
    bool IsFirstValuedSlice(const PZYarroElementValues* block) const;
    bool IsSliced(const PZYarroElementValues* block) const { return block == &m_slice; }
    // The whole-model block after a one-pass read (null when the read went element by element).
    PZYarroElementValues* WholeBlock() { return m_stored || m_batch ? &m_block : nullptr; }

private:
    static void Forget(PZYarroElementValues& block, int element);
    bool ReadSlice(int first);
    // Sets m_types for a database read; false when memory for a copy fails.
    bool TakeFamilyTypes();

    const YarroDatabaseParts& m_database;
    const YarroResultRead& m_read;
    const YarroElementContext& m_context;
    int m_position;
    bool m_batch;
    bool m_stored;
    int m_attribute = 0;
    PZIntArray m_familyTypes;  // a copy only when the elements' own array does not fit
    PZYarroElementValues m_block;
    PZYarroElementValues m_single;   // per-element reads and layered R-STRESS
    int m_lastElement = -1;
    int m_lastSingle = -1;
    const PZIntArray* m_types = nullptr;  // the family types a database read is given
    int m_sliceElements = 0;              // 0 unless the read goes in slices
    int m_sliceFirst = -1;                // the first element of the slice held, -1 for none
    int m_firstValuedSlice = -1;          // the first slice read that held values
    bool m_failed = false;
    bool m_earlierLayers = false;  // the stored values hold the earlier layer order
    PZYarroElementValues m_slice;
};

// The shell-thickness values (one per element node) of the FEM model's part 0; null if none.
const float* GetShellThicknessValues(PZDataFEMModel* femModel);

// The four element layouts of the element loop.
enum class YarroElementLoop
{
    kElementNodes,
    kElementAverage,
    kAveragedNodes,
    kResultPoints,
};

// The element loop: per element node, per element or per result point (kind), all elements in
// one pass when batch (else element by element). Elements out of scope, of a type without the
// result or whose read fails are undefined with empty vectors; false when the case, model, FEM
// model, elements or output is missing, the MOD store refuses the read, or R-STRESS has no
// thicknesses.
bool RunElementLoop(const YarroDatabaseParts& database, const YarroResultRead& read, const YarroResultOutput& out,
                    YarroElementLoop kind, bool batch);
// The element average of the values a case holds at the read's position (Resultpoints, Surface
// resultpoints, Elements or Nodes): their mean over the element's points, per through-thickness
// point, evaluated as an element average is (the same evaluator, thickness, beam section and
// axes). For the combinations and scans, which keep their values at one position, and for the
// result points of a database case. 3.4028235e38 when the element has no values there or its
// type does not give the result.
float EvaluatePositionAverage(const YarroDatabaseParts& database, const YarroResultRead& read, int element);
// Whether the read is of an SRSS combination's shell stress part sums, which the MOD store keeps
// per (ply, component) over the element-node entries; ReadShellStressPartSums reads them per
// element node, or as element averages.
bool IsShellStressPartSums(const YarroResultRead& read);
bool ReadShellStressPartSums(const YarroDatabaseParts& database, const YarroResultRead& read,
                             const YarroResultOutput& out, bool averages);
// Surface loads per element node (database cases only).
bool ReadSurfaceLoadValues(const YarroDatabaseParts& database, const YarroResultRead& read,
                           const YarroResultOutput& out);

// Undefined values for the element's slots and empty principal vectors.
void SetElementUndefined(float* values, int count, PZDataPartElementResult* const principal[3], int element);
