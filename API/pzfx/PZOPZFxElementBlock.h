// The element block of a PZFx database (type 2, "Elements"): the elements of one part, grouped
// by element type, with node references into one node block, optional element IDs, optional
// beam cross-section data (mapping, directions, eccentricities) and optional integer property
// arrays; GetFEMElements turns it into the data model's element arrays.
//
// Files: per group g the connectivity B-g (1-based node indices, or node IDs unchanged under
// MapToNodeIDs: those are mapped by the reader of the database), B-g-IDs, and with a cross
// sections block B-g-ExpansionMapping, -Directions and -Eccentricities; per property array p
// B-p-Properties. A group with a mapping but without directions or eccentricities reads with
// those arrays empty (their users check counts).
// Untrusted input: a group's nodes-per-element times "NumItems" is formed in 64 bits and must fit
// the connectivity file before anything is sized by it; an unknown type name reads as type 20
// with 0 nodes. Node references are checked before they leave the block: GetFEMElements checks
// types, starts and node indices against the node block's count and fails with 1251 naming block,
// group and element.
// Cost: GetFEMElements copies each group's connectivity once into arrays sized once, except
// that the connectivity of a block of one group read from its file is handed over uncopied (a
// later GetFEMElements or WriteBlock reads the block again); WriteBlock adds the one to each node
// index as the binary file is written, in pieces, without a shifted copy of the groups;
// GetElementIndex sorts the (ID, position) pairs once (8 bytes per element, O(n log n)) and
// answers each ID in O(log n), the first position of a repeated ID as the group-by-group search.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/pzfx/PZOPZFxBlocks.h"

#include <memory>
#include <vector>

class PZDataFEMElements;

struct PZFxElementGroup
{
    int elementType = 21;   // "none" until set
    int elementCount = 0;
    PZIntArray connects;
    PZIntArray elementIDs;
    PZIntArray crossSectionMapping;
    PZVectorArray directions;
    PZVectorArray eccentricities;
};

class PZFxElementBlock : public PZFxBlock
{
public:
    PZFxElementBlock(PZFxDatabase* database, int id);
    ~PZFxElementBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    void FreeBlock() override;

    // Takes the group on success; refuses (1001) one that disagrees with the first on IDs.
    bool AddElementGroup(PZFxElementGroup* group);
    int GetNumElementGroups() const { return int(m_groups.size()); }
    PZFxElementGroup* GetElementGroup(int index) const;
    // Loaded or filled: the sum of the groups' counts; else read from the block XML.
    int GetNumElements();
    int GetNumConnects() const;

    int GetNodeBlockID() const { return m_nodeBlockID; }
    void SetNodeBlockID(int id) { m_nodeBlockID = id; }
    // Loaded: the member; else the block XML's "NodeBlock" (-1 when it cannot be read).
    int ReadNodeBlockID();
    int GetCrossSectionsID() const { return m_crossSectionsID; }
    void SetCrossSectionsID(int id) { m_crossSectionsID = id; }
    int GetNumEccPerElement() const { return m_eccPerElement; }
    void SetNumEccPerElement(int n) { m_eccPerElement = n; }
    bool GetWithID() const { return m_withID; }
    bool GetMapToNodeIDs() const { return m_mapToNodeIDs; }
    void SetMapToNodeIDs(bool map) { m_mapToNodeIDs = map; }

    // The position (over all groups) of the element with that ID; -1 when none.
    int GetElementIndex(int elementID);
    bool GetCombinedElementIDArray(PZIntArray& ids);
    bool AddPropertyArray(const PZIntArray& values);
    int GetNumPropertyArrays() const { return int(m_properties.size()); }
    PZIntArray* GetPropertyArray(int index) const;

    // A new element object (the caller owns it) whose node indices are checked against the node
    // block (not under MapToNodeIDs); null with the error set.
    PZDataFEMElements* GetFEMElements();

private:
    bool ReadGroup(const PZXmlElement* element);
    void DropLookup();
    bool CanHandOverConnectivity() const;
    // Reads the block again when its connectivity was handed over; false with the error set.
    bool RestoreConnectivity();

    int m_nodeBlockID = -1;
    int m_crossSectionsID = -1;
    int m_eccPerElement = -1;
    bool m_withID = false;
    bool m_mapToNodeIDs = false;
    std::vector<std::unique_ptr<PZFxElementGroup>> m_groups;
    std::vector<std::unique_ptr<PZIntArray>> m_properties;
    // (ID << 32 | position) sorted; built on the first GetElementIndex.
    std::vector<PZint64> m_lookup;
    bool m_lookupBuilt = false;
    bool m_connectivityHandedOver = false;
};
