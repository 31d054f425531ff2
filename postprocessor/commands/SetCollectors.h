// The selectors of the set operations, one part at a time: which elements of a data part lie in
// a coordinate box or a partitioner's region, carry a result value in a range, or are shown by
// a frame generator's set display. SetCommands walks the parts of the active view's frame with
// them; they take no application object, so they run alike in commands, tests and benchmarks.
//
// Keys go into the collection by position and are sorted once at the end (ElementCollector),
// never inserted one by one.
// Cost: box and partitioner selectors are one point test per node (box) or one region test per
// element's nodes (partitioner); value selectors one pass over the part's values; the shown
// elements one pass over the visible sets' items of the part. Memory: the collection's keys,
// reserved for every element of the parts walked, plus one flag per node or element of a part.
#pragma once

#include "API/core/PZOValueTypes.h"
#include "API/data/PZODataSets.h"

class PZDataFEMGeometry;
class PZDataFEMPart;
class PZDataPartElementResult;
class PZDataPartScalarResult;
class PZIntArray;
class PZPartitioner;

// Gathers element keys into a set: cleared at construction, filled by position, sorted once.
class ElementCollector
{
public:
    explicit ElementCollector(PZDataSet& set);
    // Room for more keys; false when memory fails.
    bool Reserve(int more);
    // Within the room reserved.
    void Add(const PZPartItemKey& key) { m_set.SetItemAt(m_count++, key); }
    // Trims the set to the keys added and sorts it (repeated keys kept once).
    void Finish();
    int GetCount() const { return m_count; }
    int GetRoom() const { return m_room; }

private:
    PZDataSet& m_set;
    int m_count = 0;
    int m_room = 0;
};

// The key of element 0 of a part (geometry ID, part ID).
PZPartItemKey PartElementKey(int geometryID, int partID);

// The elements of the geometry with the listed user IDs (ascending, each once) under the one key
// of the model's part; IDs no element carries are skipped, an ID carried twice gives its first
// element (parts in order). One merge of the list with the IDs sorted once (in place when they
// are already ascending), never a search per ID.
bool CollectElementsByIds(const PZDataFEMGeometry& geometry, const PZIntArray& sortedIds, const PZPartItemKey& key,
                          ElementCollector& out);

// Elements whose nodes, taken through the matrix (16 floats, or null), lie in the box
// (minimum x, y, z, maximum x, y, z; faces count as inside): all of them, or with touched at
// least one. False without elements or nodes.
bool CollectPartElementsInBox(const PZDataFEMPart& part, const float* matrix, const float box[6], bool touched,
                              const PZPartItemKey& partKey, ElementCollector& out);

// Elements whose nodes, taken through the matrix, the partitioner keeps as a point set.
bool CollectPartElementsInPartitioner(const PZDataFEMPart& part, const float* matrix, const PZPartitioner& region,
                                      const PZPartItemKey& partKey, ElementCollector& out);

// Which values a result-value selection takes: at least min when only min is defined, at most
// max when only max is, PZFloatRange::Contains when both are; undefined values never.
struct ResultValueTest
{
    float min = 3.4028235e38f;
    float max = 3.4028235e38f;
    bool Passes(float value) const;
};

// Elements with a passing value: of the scalar result (per node or per element node: any of
// the element's node values; per element: its value; other mappings nothing), then of the
// first one-dimensional element result (any value along the element). Either may be null.
bool CollectPartElementsByValues(const PZDataFEMPart& part, const PZDataPartScalarResult* scalar,
                                 const PZDataPartElementResult* elementResult, const ResultValueTest& test,
                                 const PZPartItemKey& partKey, ElementCollector& out);

// Elements with an element-node value of the result in the range (undefined values skipped).
bool CollectPartElementsByElementNodeRange(const PZDataFEMPart& part, const PZDataPartScalarResult& values,
                                           const PZFloatRange& range, const PZPartItemKey& partKey,
                                           ElementCollector& out);

// What a frame generator shows of a part of numElements elements: set mode 0 all, 1 those the
// visible sets hold, 2 the others. False when the manager cannot list the part's items.
bool CollectPartShownElements(const PZDataSetManager& sets, const PZIntArray& visibleSetIDs, int setMode,
                              int numElements, const PZPartItemKey& partKey, ElementCollector& out);
