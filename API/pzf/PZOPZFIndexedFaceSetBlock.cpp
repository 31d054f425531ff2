#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"

#include "API/data/PZOIFSGeometry.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

PZFIndexedFaceSetBlock::PZFIndexedFaceSetBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    SetClassName("PZFIndexedFaceSetBlock");
    m_type = PZF_INDEXEDFACESET;
    m_header.nodeBlockID = 0;
}

void PZFIndexedFaceSetBlock::SetColor(const PZVector& color)
{
    m_header.hasColor = true;
    m_header.color = color;
}

PZString PZFIndexedFaceSetBlock::GetDumpText()
{
    return PZFBlock::GetDumpText() + PZString::FromFormat("\nName: %s\nPart ID: %d", ~GetName(), m_header.partID);
}

void PZFIndexedFaceSetBlock::FreeBlock()
{
    m_connectivity.Free();
    m_offsets.Free();
    m_ids.Free();
    m_read = false;
}

// ---------------------------------------------------------------------------------------------
// Parsing

bool PZFIndexedFaceSetBlock::ParseBlock()
{
    ClearError();
    return ParseFramed([this](bool ascii) {
        m_header = PZFSurfaceHeader();
        m_header.nodeBlockID = 0;
        m_header.mapping = PZF_MAP_UNDECLARED;
        m_scannedPolygons = 0;
        m_scannedConnects = 0;
        m_read = false;
        if (!(ascii ? ParseASCII() : ParseBinary()))
            return false;
        if (m_header.nodeBlockID < 0)
            return Error("No valid node block is referenced in the header of *INDEXEDFACESET.");
        return true;
    });
}

bool PZFIndexedFaceSetBlock::ParseASCII()
{
    bool inHeader = true;
    const bool ok = ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] == '%')
        {
            if (!inHeader)
            {
                return FileError(PZString::FromFormat("A directive (%s) was found in the data section.\n%s",
                                                      ~PZFFirstWord(~line), ~m_parser->GetPositionText()));
            }
            const PZFHeaderLine kind =
                PZFParseSurfaceDirective(*this, line, m_header, "No node block ID specified in %NODES. Missing #ID.");
            if (kind == PZFHeaderLine::kNotDirective)
                return FileError(PZString::FromFormat("Illegal token found\n%s", ~m_parser->GetPositionText()));
            return kind == PZFHeaderLine::kTaken;
        }
        inHeader = false;
        return ParsePolygonLine(line);
    });
    if (!ok)
        return false;
    // The next block straight after the header: this one holds no data. The end of the file
    // there ends a block without polygons.
    const PZString& last = m_parser->GetCurrentLine();
    if (inHeader && !last.IsEmpty() && (~last)[0] == '*')
        return Error("No data in indexed face set block.");
    return true;
}

bool PZFIndexedFaceSetBlock::ParsePolygonLine(const PZString& line)
{
    PZFLineScanner scanner(~line, true);
    PZString word;
    int words = 0;
    while (scanner.Word(word))
        ++words;
    const int references = words - (m_header.withIDs ? 1 : 0);
    const int polygon = m_scannedPolygons + 1;
    if (references < 1)
        return FileError(PZString::FromFormat("Polygon %d holds no node references.\n%s", polygon,
                                              ~m_parser->GetPositionText()));
    if (references > kMaxPolygonNodes)
        return FileError(PZString::FromFormat("Polygon %d has %d nodes, more than %d.\n%s", polygon, references,
                                              kMaxPolygonNodes, ~m_parser->GetPositionText()));
    if (m_scannedPolygons == INT_MAX || (long long)m_scannedConnects + references > INT_MAX)
        return FileError("Too many polygons in one block");
    ++m_scannedPolygons;
    m_scannedConnects += references;
    return true;
}

bool PZFIndexedFaceSetBlock::ParseBinary()
{
    int dataSize = 0;
    int polygons = 0;
    int connects = 0;
    if (!PZFReadSurfaceHeader(*this, 116, 0, m_header, &dataSize, &polygons, &connects))
        return false;
    // Every polygon has at least one reference, and all values lie in the data section.
    const int64_t valueBytes = PeekValueBytes(dataSize);
    const int64_t needed = 4 * ((int64_t)connects + (m_header.withIDs ? polygons : 0));
    if (polygons < 0 || connects < polygons || (polygons == 0 && connects != 0) || valueBytes < 0 ||
        needed > valueBytes)
        return FileError(PZString::FromFormat("%d polygons of %d references do not fit in a data section of %d "
                                              "bytes. %s",
                                              polygons, connects, dataSize, ~m_parser->GetPositionText()));
    if (!SkipDataAndCheckEnd(dataSize))
        return false;
    m_scannedPolygons = polygons;
    m_scannedConnects = connects;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool PZFIndexedFaceSetBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    ClearError();
    if (!m_parser || !RestoreFilePosition())
        return false;
    if (!SkipHeader())
        return FileError("Error skipping header");
    const bool binary = m_parser->IsBinary();
    // Binary: the section is read (and checked) before the arrays are sized.
    if (binary && m_scannedPolygons > 0 && !m_parser->StartReadDataBlock(m_dataSectionSize))
        return FileError("Error reading the polygon data section");
    const bool withIDs = m_header.withIDs;
    if (binary && 4 * ((int64_t)m_scannedConnects + (withIDs ? m_scannedPolygons : 0)) >
                      m_parser->GetDataBlockRemaining())
    {
        m_parser->FinishReadDataBlock();
        return Error("The polygons do not fit in the data section");
    }
    FreeBlock();
    if (!m_connectivity.Alloc(m_scannedConnects, -1, true) || !m_offsets.Alloc(m_scannedPolygons, -1, true) ||
        (withIDs && !m_ids.Alloc(m_scannedPolygons, -1, true)))
    {
        m_parser->FinishReadDataBlock();
        FreeBlock();
        return Error("Out of memory.");
    }
    bool ok = true;
    if (binary)
    {
        ok = m_scannedPolygons == 0 || ReadBinaryPolygons();
        m_parser->FinishReadDataBlock();
    }
    else
    {
        int polygon = 0;
        int position = 0;
        ok = ReadBlockLines([&](const PZString& line) {
            return (~line)[0] == '%' || ReadASCIIPolygon(line, polygon, position);
        });
        if (ok && polygon != m_scannedPolygons)
            ok = Error("Internal error. Wrong number of polygons.");
        if (ok && position != m_scannedConnects)
            ok = Error("Internal error. Wrong number of connectivities.");
    }
    if (!ok || !ResolveReferences())
    {
        FreeBlock();
        return false;
    }
    m_read = true;
    return true;
}

bool PZFIndexedFaceSetBlock::ReadASCIIPolygon(const PZString& line, int& polygon, int& position)
{
    if (polygon >= m_scannedPolygons)
        return Error("Internal error. Wrong number of polygons.");
    PZFLineScanner scanner(~line, true);
    if (m_header.withIDs && scanner.ReadInt(m_ids[polygon]) != PZFLineScanner::kOk)
        return Error(PZString::FromFormat("Polygon %d: the ID is no number. %s", polygon + 1,
                                          ~m_parser->GetPositionText()));
    m_offsets[polygon] = position;
    int value = 0;
    PZFLineScanner::Status status;
    while ((status = scanner.ReadInt(value)) == PZFLineScanner::kOk)
    {
        if (position >= m_scannedConnects)
            return Error("Internal error. Wrong number of connectivities.");
        m_connectivity[position++] = value;
    }
    if (!scanner.AtEnd())
        return Error(PZString::FromFormat("Polygon %d: a node reference is no number. %s", polygon + 1,
                                          ~m_parser->GetPositionText()));
    // References are positive, the last one negated to end the polygon.
    const int first = m_offsets[polygon];
    for (int i = first; i < position; ++i)
    {
        const bool last = i == position - 1;
        if (last ? m_connectivity[i] >= 0 || m_connectivity[i] == INT_MIN : m_connectivity[i] <= 0)
            return Error(PZString::FromFormat("Polygon %d: node references must be positive, the last one "
                                              "negated. %s",
                                              polygon + 1, ~m_parser->GetPositionText()));
    }
    if (position == first)
        return Error(PZString::FromFormat("Polygon %d holds no node references", polygon + 1));
    m_connectivity[position - 1] = -m_connectivity[position - 1];
    ++polygon;
    return true;
}

bool PZFIndexedFaceSetBlock::ReadBinaryPolygons()
{
    int position = 0;
    for (int p = 0; p < m_scannedPolygons; ++p)
    {
        if (m_header.withIDs)
            m_ids[p] = m_parser->ReadOneInt(nullptr);
        m_offsets[p] = position;
        for (;;)
        {
            const int value = m_parser->ReadOneInt(nullptr);
            if (m_parser->HasError())
                return FileError("Error reading polygon data");
            if (position >= m_scannedConnects)
                return Error(PZString::FromFormat("Polygon %d runs past the %d references the header announced",
                                                  p + 1, m_scannedConnects));
            if (position - m_offsets[p] >= kMaxPolygonNodes)
                return Error(PZString::FromFormat("Polygon %d has more than %d nodes", p + 1, kMaxPolygonNodes));
            if (value > 0)
            {
                m_connectivity[position++] = value;
                continue;
            }
            if (value == 0 || value == INT_MIN)
                return Error(PZString::FromFormat("Polygon %d is ended by %d", p + 1, value));
            m_connectivity[position++] = -value;
            break;
        }
    }
    if (position != m_scannedConnects)
        return Error("Internal error. Wrong number of connectivities.");
    return true;
}

int PZFIndexedFaceSetBlock::PolygonOfReference(int position) const
{
    const int* begin = m_offsets.GetData();
    const int* end = begin + m_offsets.GetCount();
    return int(std::upper_bound(begin, end, position) - begin) - 1;
}

bool PZFIndexedFaceSetBlock::ResolveReferences()
{
    PZFNodeBlock* nodes = PZFFindNodeBlock(m_parser, m_header.nodeBlockID);
    if (!nodes)
        return Error(PZString::FromFormat("IFS block #%d refers to node block #%d. The node block is not found.",
                                          m_id, m_header.nodeBlockID));
    m_keptMapping = PZFResolveMapping(m_header.mapping, nodes);
    const int nodeCount = PZFGetNodeCount(*nodes);
    const int bad = PZFMakeNodePositions(m_connectivity.GetData(), m_connectivity.GetCount(), m_keptMapping, nodeCount);
    if (bad < 0)
        return true;
    const int polygon = PolygonOfReference(bad);
    const PZString name = polygon < m_ids.GetCount()
                              ? PZString::FromFormat("Polygon %d (ID %d)", polygon + 1, m_ids[polygon])
                              : PZString::FromFormat("Polygon %d", polygon + 1);
    return Error(PZString::FromFormat("%s refers to node %d, outside 1..%d of node block #%d", ~name,
                                      m_connectivity[bad], nodeCount, m_header.nodeBlockID));
}

// ---------------------------------------------------------------------------------------------
// Writing

PZubyte PZFIndexedFaceSetBlock::WrittenMapping()
{
    return PZFWrittenMapping(m_header, m_read ? &m_keptMapping : nullptr, m_parser);
}

bool PZFIndexedFaceSetBlock::CheckPolygons(const char* what)
{
    const int polygons = m_offsets.GetCount();
    const int connects = m_connectivity.GetCount();
    if (!m_ids.IsEmpty() && m_ids.GetCount() != polygons)
        return Error("Num IDs differs from num. polygons");
    if (polygons == 0 ? connects != 0 : m_offsets[0] != 0)
        return Error(PZString::FromFormat("%s: the polygons do not start at the first reference", what));
    for (int p = 0; p < polygons; ++p)
    {
        const int end = p + 1 < polygons ? m_offsets[p + 1] : connects;
        if (end <= m_offsets[p] || end > connects || end - m_offsets[p] > kMaxPolygonNodes)
            return Error(PZString::FromFormat("%s: polygon %d does not hold 1 to %d references", what, p + 1,
                                              kMaxPolygonNodes));
    }
    return true;
}

bool PZFIndexedFaceSetBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (!CheckPolygons("Cannot write the block"))
        return false;
    const PZubyte mapping = WrittenMapping();
    // The sign of a written reference ends its polygon: every one must be positive.
    for (int i = 0; i < m_connectivity.GetCount(); ++i)
        if (PZFWrittenReference(m_connectivity[i], mapping) <= 0 || m_connectivity[i] == INT_MAX)
            return Error(PZString::FromFormat("Node reference %d of polygon %d cannot be written", m_connectivity[i],
                                              PolygonOfReference(i) + 1));
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    const int polygons = m_offsets.GetCount();
    const int connects = m_connectivity.GetCount();
    const bool withIDs = !m_ids.IsEmpty();
    PZFSurfaceHeader header = m_header;
    header.withIDs = withIDs;
    const auto reference = [&](int p, int i) {
        const int end = p + 1 < polygons ? m_offsets[p + 1] : connects;
        const int value = PZFWrittenReference(m_connectivity[i], mapping);
        return i == end - 1 ? -value : value;
    };
    if (m_parser->IsASCII())
    {
        PZFWriteSurfaceDirectives(*m_parser, header, mapping, true, true);
        char text[32];
        PZString line;
        for (int p = 0; p < polygons; ++p)
        {
            line = "";
            if (withIDs)
            {
                std::snprintf(text, sizeof(text), "%d ", m_ids[p]);
                line += text;
            }
            const int end = p + 1 < polygons ? m_offsets[p + 1] : connects;
            for (int i = m_offsets[p]; i < end; ++i)
            {
                std::snprintf(text, sizeof(text), "%d ", reference(p, i));
                line += text;
            }
            m_parser->WriteLine(line);
        }
        return WriteBlockEnd() || Error("Error writing data block to file");
    }
    const long long payload = 4LL * connects + (withIDs ? 4LL * polygons : 0);
    if (payload > INT_MAX)
        return Error("Too many polygons for one block");
    if (!m_parser->StartWriteDataBlock(int(payload)))
        return SetAllocationError(PZ_LOCATION);
    for (int p = 0; p < polygons; ++p)
    {
        if (withIDs)
            m_parser->Write(m_ids[p]);
        const int end = p + 1 < polygons ? m_offsets[p + 1] : connects;
        for (int i = m_offsets[p]; i < end; ++i)
            m_parser->Write(reference(p, i));
    }
    return WriteBinaryFrame([&](int dataSize) {
        PZFWriteSurfaceHeader(*m_parser, header, dataSize, polygons, connects, mapping);
    });
}

// ---------------------------------------------------------------------------------------------
// Building and converting

PZPartIFS* PZFIndexedFaceSetBlock::GetIFS()
{
    if (m_parsed && !ReadBlock())
        return nullptr;
    if (!CheckPolygons("Cannot make a face set"))
        return nullptr;
    PZPartIFS* part = new (std::nothrow) PZPartIFS();
    PZIntArray* offsets = new (std::nothrow) PZIntArray(m_offsets);
    if (!part || !offsets || offsets->GetCount() != m_offsets.GetCount() ||
        !part->SetConnects(m_connectivity))
    {
        delete offsets;
        PZRefCountClass::Release(part);
        SetAllocationError(PZ_LOCATION);
        return nullptr;
    }
    part->SetPolygonOffsets(offsets);
    if (!part->ComputeNodeCounts())
    {
        PZRefCountClass::Release(part);
        SetAllocationError(PZ_LOCATION);
        return nullptr;
    }
    return part;
}

bool PZFIndexedFaceSetBlock::Allocate(int numPolygons, int numConnects, bool withIDs)
{
    if (numPolygons < 0 || numConnects < 0)
        return false;
    FreeBlock();
    if ((numPolygons > 0 && !m_offsets.Alloc(numPolygons, -1, false)) ||
        (numConnects > 0 && !m_connectivity.Alloc(numConnects, -1, false)) ||
        (withIDs && numPolygons > 0 && !m_ids.Alloc(numPolygons, -1, false)))
        return SetAllocationError(PZ_LOCATION);
    return true;
}

bool PZFIndexedFaceSetBlock::AddPolygon(const int* nodes, int count, int id)
{
    if (!nodes || count < 1 || count > kMaxPolygonNodes)
        return false;
    if (m_offsets.GetCount() >= m_offsets.GetCapacity() ||
        (long long)m_connectivity.GetCount() + count > m_connectivity.GetCapacity())
        return false;
    const bool idRoom = m_ids.GetCapacity() > 0;
    if (id < 0 ? idRoom : !idRoom)
        return false;
    const int offset = m_connectivity.GetCount();
    m_offsets.Add(&offset, 1);
    if (id >= 0)
        m_ids.Add(&id, 1);
    m_connectivity.Add(nodes, count);
    return true;
}

bool PZFIndexedFaceSetBlock::SetPolygons(const int* connectivity, int numConnects, const int* offsets,
                                         int numPolygons)
{
    if (numConnects < 0 || numPolygons < 0 || (numConnects > 0 && !connectivity) || (numPolygons > 0 && !offsets))
        return false;
    m_connectivity.Free();
    m_offsets.Free();
    m_ids.Free();
    if (!m_connectivity.SetValues(connectivity, numConnects, 0) || !m_offsets.SetValues(offsets, numPolygons, 0))
        return SetAllocationError(PZ_LOCATION);
    return true;
}
