// The *ELEMENTS block: the finite elements of one part as groups of one element type each, with
// optional element IDs, node references into one node block and optional cross-section and
// direction blocks per group. GetFEMElements turns it into the data model's element arrays.
//
// ASCII: header directives, then per group an element keyword line ("%QUADS"), optional
// "%CROSSECTIONS #n" / "%DIRECTIONS #n", and one line per element ([ID] node references).
// Binary: a 124-byte header, then per group a 20-byte group header and the element records.
// Node references are kept as node IDs or as 0-based positions (checked against the node block);
// references by ID are mapped by whoever builds the part.
// Cost: 4 bytes per node reference plus 4 per element with IDs; ParseBlock only counts. The
// element-ID lookup (GetElementIndex) is built once per read: 8 bytes per element, O(n log n),
// then O(log n) per question.
#pragma once

#include "API/pzf/PZOPZFSurfaceHeader.h"

#include "API/core/PZOTemplateArray.h"
#include "API/data/PZOElementTypes.h"

class PZDataFEMElements;

struct PZFElementGroup
{
    int32_t elementType = PZ_ELEMENT_TYPE_NULL;
    int32_t count = 0;
    PZIntArray connectivity;
    PZIntArray ids;
    int32_t crossSectionID = -1;
    int32_t directionID = -1;
};

class PZFElementBlock : public PZFBlock
{
public:
    PZFElementBlock(PZFParser* parser, int id);
    ~PZFElementBlock() override;

    PZString GetDumpText() override;
    bool CheckReferences() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return GetNumElements(); }
    void FreeBlock() override;

    bool ReadElements(PZFElementGroup* group);
    int GetNumElements() const;
    int GetNumElementNodes() const;
    int GetNumElementGroups() const { return m_groups.GetCount(); }
    PZFElementGroup* GetElementGroup(int index) { return m_groups[index]; }
    int GetGroupNumElements(int index) const;

    PZString GetName() const { return m_header.GetName(); }
    void SetName(const PZString& name) { m_header.name = name; }
    const PZString& GetDescription() const { return m_header.description; }
    int GetDescriptionBlockID() const { return m_header.descriptionID; }
    int GetNodeBlockID() const { return m_header.nodeBlockID; }
    void SetNodeBlockID(int id) { m_header.nodeBlockID = id; }
    int GetPartID() const { return m_header.partID; }
    void SetPartID(int id) { m_header.partID = id; }
    PZubyte GetMapNodeIDs() const { return m_header.mapping; }
    // Once read: whether the kept node references are node IDs (else 0-based node positions).
    bool ReferencesAreNodeIDs() const { return m_keptMapping == PZF_MAP_NODE_IDS; }
    void SetMapNodeIDs(PZubyte mapping) { m_header.mapping = mapping; }
    const PZVector* GetColor() const { return m_header.hasColor ? &m_header.color : nullptr; }
    void SetColor(const PZVector& color);
    bool HasCrossSections() const { return m_crossSections; }

    bool HasElementIDs() const;
    int GetElementID(int index) const;
    int GetElementIndex(int id);
    bool GetCombinedElementIDArray(PZIntArray* ids);
    PZDataFEMElements* GetFEMElements();
    // The node references of a block of one group read from a file, handed over instead of
    // copied (the largest array of a model): the block reads them again when asked, as after
    // FreeBlock; its counts and IDs stay. False, with `into` untouched, for any other block.
    bool TakeConnectivity(PZIntArray& into);
    bool AddElements(PZElementType type, const int* nodes, int count, const int* ids, int crossSectionID,
                     int directionID);

private:
    bool CanHandOverConnectivity() const;
    bool ParseASCII();
    bool ParseBinary();
    bool ParseHeaderLines(PZString* firstDataLine);
    bool ParseDataLine(const PZString& line, bool first);
    bool ReadASCII();
    bool ReadBinary();
    bool ReadBinaryGroupHeader(PZFElementGroup* group);
    bool ReadElementLines(PZFElementGroup* group, int k, int firstElement);
    bool ResolveReferences(PZFElementGroup* group, int k, int firstElement);
    bool AppendGroup(int type);
    bool WriteASCII(PZubyte mapping);
    bool WriteBinary(PZubyte mapping);
    PZubyte WrittenMapping();
    void DropLookup();

    PZFSurfaceHeader m_header;
    bool m_groupHeaders = false;
    bool m_crossSections = false;
    // Mapping the connectivity is kept under once read (an undeclared one resolved).
    PZubyte m_keptMapping = PZF_MAP_NODE_INDICES;
    PZAEX<PZFElementGroup*, PZANRC<PZFElementGroup*>> m_groups;
    // Elements counted (parse) or read (read) so far: names an element in errors and keeps the
    // totals within 32 bits; the parse also sums the node references.
    int m_elementsRead = 0;
    int m_scannedNodes = 0;
    // ID -> first position: (ID << 32 | position) sorted; built on the first GetElementIndex.
    PZint64* m_lookup = nullptr;
    int m_lookupCount = 0;
};
