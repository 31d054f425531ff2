// The *INDEXEDFACESET block: a surface of polygons over the nodes of one node block, with
// optional polygon IDs, a name, a part ID and a colour. GetIFS turns it into a display face set.
//
// ASCII: header directives, then one line per polygon ([ID] node references, the last one
// negated: "1 2 -3" is a triangle). Binary: a 124-byte header with the polygon and reference
// counts, then per polygon [ID] and its references, the last one negated.
// References are kept as node IDs or as 0-based positions checked against the node block; a
// polygon has 1 to 255 nodes (the display face set keeps node counts in a byte).
// Cost: 4 bytes per reference, 4 per polygon for its offset and 4 more with IDs; ParseBlock only
// counts; GetIFS copies references and offsets once into the face set it returns.
#pragma once

#include "API/pzf/PZOPZFSurfaceHeader.h"

class PZPartIFS;

class PZFIndexedFaceSetBlock : public PZFBlock
{
public:
    // The most nodes one polygon may have.
    static constexpr int kMaxPolygonNodes = 255;

    PZFIndexedFaceSetBlock(PZFParser* parser, int id);

    PZString GetDumpText() override;
    bool CheckReferences() override { return true; }
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_offsets.GetCount(); }
    void FreeBlock() override;

    PZPartIFS* GetIFS();

    bool Allocate(int numPolygons, int numConnects, bool withIDs);
    bool AddPolygon(const int* nodes, int count, int id);
    bool SetPolygons(const int* connectivity, int numConnects, const int* offsets, int numPolygons);
    void SetConnectivity(const PZIntArray& connectivity) { m_connectivity = connectivity; }
    void SetPolygonOffsets(const PZIntArray& offsets) { m_offsets = offsets; }
    void SetPolygonIDs(const PZIntArray& ids) { m_ids = ids; }
    const PZIntArray& GetConnectivity() const { return m_connectivity; }
    const PZIntArray& GetPolygonOffsets() const { return m_offsets; }
    const PZIntArray& GetPolygonIDs() const { return m_ids; }
    int GetNumPolygons() const { return m_offsets.GetCount(); }
    int GetNumConnects() const { return m_connectivity.GetCount(); }

    PZString GetName() const { return m_header.GetName(); }
    void SetName(const PZString& name) { m_header.name = name; }
    const PZString& GetDescription() const { return m_header.description; }
    int GetPartID() const { return m_header.partID; }
    void SetPartID(int id) { m_header.partID = id; }
    int GetNodeBlockID() const { return m_header.nodeBlockID; }
    void SetNodeBlockID(int id) { m_header.nodeBlockID = id; }
    PZubyte GetMapNodeIDs() const { return m_header.mapping; }
    // Once read: whether the kept node references are node IDs (else 0-based node positions).
    bool ReferencesAreNodeIDs() const { return m_keptMapping == PZF_MAP_NODE_IDS; }
    void SetMapNodeIDs(PZubyte mapping) { m_header.mapping = mapping; }
    const PZVector* GetColor() const { return m_header.hasColor ? &m_header.color : nullptr; }
    void SetColor(const PZVector& color);

private:
    bool ParseASCII();
    bool ParseBinary();
    bool ParsePolygonLine(const PZString& line);
    bool ReadASCIIPolygon(const PZString& line, int& polygon, int& position);
    bool ReadBinaryPolygons();
    bool ResolveReferences();
    // Offsets ascending from 0, every polygon 1 to 255 references, IDs for all or none.
    bool CheckPolygons(const char* what);
    int PolygonOfReference(int position) const;
    PZubyte WrittenMapping();

    PZFSurfaceHeader m_header;
    PZIntArray m_connectivity;
    PZIntArray m_offsets;
    PZIntArray m_ids;
    int32_t m_scannedPolygons = 0;
    int32_t m_scannedConnects = 0;
    PZubyte m_keptMapping = PZF_MAP_NODE_INDICES;
};
