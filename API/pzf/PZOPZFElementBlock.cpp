#include "API/pzf/PZOPZFElementBlock.h"

#include "API/core/PZOParallel.h"

#include "API/core/PZOSort.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace
{

constexpr int kGroupHeaderSize = 20;

int NodesPerElement(int type) { return PZIsValidElementType(type) ? PZGetElementTypeInfo(type).numNodes : 0; }

int CountWords(const PZString& line)
{
    PZFLineScanner scanner(~line, true);
    PZString word;
    int count = 0;
    while (scanner.Word(word))
        ++count;
    return count;
}

// Appends n values, growing by half again so that many small additions stay linear.
bool AppendValues(PZIntArray& array, const int* values, int n)
{
    if (n <= 0)
        return true;
    const long long needed = (long long)array.GetCount() + n;
    if (needed > INT_MAX)
        return false;
    if (needed > array.GetCapacity())
    {
        const long long grown = std::max(needed, (long long)array.GetCapacity() * 3 / 2);
        if (!array.Resize(int(std::min(grown, (long long)INT_MAX)), -1, false))
            return false;
    }
    array.Add(values, n);
    return true;
}

// The keyword a group is written under: types without a keyword of their own are unknown.
const char* GroupKeyword(int type)
{
    return type >= 0 && type < PZ_ELEMENT_TYPE_UNKNOWN ? PZGetElementTypeInfo(type).keyword : "%UNKNOWN";
}

} // namespace

PZFElementBlock::PZFElementBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    SetClassName("PZFElementBlock");
    m_type = PZF_ELEMENTS;
}

PZFElementBlock::~PZFElementBlock() { DropLookup(); }

void PZFElementBlock::SetColor(const PZVector& color)
{
    m_header.hasColor = true;
    m_header.color = color;
}

// ---------------------------------------------------------------------------------------------
// Parsing

bool PZFElementBlock::ParseBlock()
{
    ClearError();
    return ParseFramed([this](bool ascii) {
        m_header = PZFSurfaceHeader();
        m_header.mapping = PZF_MAP_UNDECLARED;
        m_groupHeaders = false;
        m_crossSections = false;
        m_groups.SetSize(0);
        DropLookup();
        m_read = false;
        m_elementsRead = 0;
        m_scannedNodes = 0;
        if (!(ascii ? ParseASCII() : ParseBinary()))
            return false;
        if (m_header.nodeBlockID < 0)
            return Error("No valid node block is referenced in the header of *ELEMENTS.");
        return true;
    });
}

bool PZFElementBlock::ParseHeaderLines(PZString* firstDataLine)
{
    for (;;)
    {
        const PZString line = m_parser->ReadLine();
        if (line.IsEmpty())
        {
            *firstDataLine = line;
            return m_parser->HasError() ? FileError("Error reading the block's lines") : true;
        }
        if ((~line)[0] == '*')
        {
            m_parser->UngetLine();
            return Error("No data in element block");
        }
        if ((~line)[0] == '%')
        {
            const PZFHeaderLine kind =
                PZFParseSurfaceDirective(*this, line, m_header, "No node block ID specified in %NODES. Missing #");
            if (kind == PZFHeaderLine::kFailed)
                return false;
            if (kind == PZFHeaderLine::kTaken)
                continue;
        }
        *firstDataLine = line;
        return true;
    }
}

bool PZFElementBlock::AppendGroup(int type)
{
    PZFElementGroup* group = new (std::nothrow) PZFElementGroup;
    if (!group)
        return SetAllocationError(PZ_LOCATION);
    group->elementType = type;
    if (m_groups.Add(group) < 0)
    {
        delete group;
        return SetAllocationError(PZ_LOCATION);
    }
    return true;
}

bool PZFElementBlock::ParseASCII()
{
    PZString first;
    if (!ParseHeaderLines(&first) || !AppendGroup(9))
        return false;
    // A block of header lines only, last in the file, holds one empty group.
    if (first.IsEmpty())
        return true;
    if (!ParseDataLine(first, true))
        return false;
    return ReadBlockLines([this](const PZString& line) { return ParseDataLine(line, false); });
}

bool PZFElementBlock::ParseDataLine(const PZString& line, bool first)
{
    PZFElementGroup* group = m_groups[m_groups.GetCount() - 1];
    if ((~line)[0] == '%')
    {
        const PZString word = PZFFirstWord(~line);
        const int type = PZFindElementTypeByKeyword(word);
        if (type != PZ_ELEMENT_TYPE_NULL)
        {
            // The keyword on the first data line names the first group; any later one opens a group.
            if (first)
            {
                group->elementType = type;
                return true;
            }
            return AppendGroup(type);
        }
        if (word == "%CROSSECTIONS" || word == "%DIRECTIONS")
        {
            m_crossSections = true;
            return true;
        }
        m_parser->Warning("Unknown element type identifier found in block.");
        return FileError(PZString::FromFormat("Unknown element type identifier found in block: %s\n%s", ~word,
                                              ~m_parser->GetPositionText()));
    }
    const int k = NodesPerElement(group->elementType);
    // Running sums: the totals of all groups must stay within 32 bits.
    if (m_elementsRead == INT_MAX || m_scannedNodes > INT_MAX - k)
        return FileError("Too many elements in one block");
    ++m_elementsRead;
    m_scannedNodes += k;
    ++group->count;
    if (m_parser->GetFastParse())
        return true;
    const int found = CountWords(line) - (m_header.withIDs ? 1 : 0);
    if (found != k)
        return FileError(PZString::FromFormat("Wrong number of nodes for element: %d found, %d required\n%s", found,
                                              k, ~m_parser->GetPositionText()));
    return true;
}

bool PZFElementBlock::ParseBinary()
{
    int dataSize = 0;
    int count = 0;
    int groupHeaders = 0;
    if (!PZFReadSurfaceHeader(*this, 112, 0, m_header, &dataSize, &count, &groupHeaders))
        return false;
    m_groupHeaders = groupHeaders == 1;
    // Every group takes at least its type and count words: a count the section cannot hold is
    // refused before a record is made.
    const int64_t valueBytes = PeekValueBytes(dataSize);
    const int groupBytes = m_groupHeaders ? kGroupHeaderSize : 8;
    if (count < 0 || valueBytes < 0 || (int64_t)count * groupBytes > valueBytes)
        return FileError(PZString::FromFormat("Illegal element group count %d for a data section of %d bytes. %s",
                                              count, dataSize, ~m_parser->GetPositionText()));
    if (!SkipDataAndCheckEnd(dataSize))
        return false;
    for (int i = 0; i < count; ++i)
        if (!AppendGroup(PZ_ELEMENT_TYPE_NULL))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool PZFElementBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    // A read that failed before (a node block added since, say) starts afresh.
    ClearError();
    if (!m_parser || !RestoreFilePosition())
        return false;
    DropLookup();
    m_elementsRead = 0;
    PZFNodeBlock* nodes = PZFFindNodeBlock(m_parser, m_header.nodeBlockID);
    if (!nodes)
        return Error(PZString::FromFormat("Element block #%d refers to node block #%d. The node block is not found.",
                                          m_id, m_header.nodeBlockID));
    m_keptMapping = PZFResolveMapping(m_header.mapping, nodes);
    if (!(m_parser->IsASCII() ? ReadASCII() : ReadBinary()))
        return false;
    m_read = true;
    return true;
}

bool PZFElementBlock::ReadASCII()
{
    // The header again, into a scratch copy: the fields were taken by the parse.
    PZFSurfaceHeader scratch;
    PZString line;
    for (;;)
    {
        line = m_parser->ReadLine();
        if (line.IsEmpty() || (~line)[0] != '%' ||
            PZFParseSurfaceDirective(*this, line, scratch, "") != PZFHeaderLine::kTaken)
            break;
    }
    if (HasError())
        return false;
    // The groups are stepped through exactly as the parse made them: the keyword on the first
    // data line names group 0, every later keyword moves on by one. Every line is consumed,
    // element lines by the group they belong to.
    int group = 0;
    int lastRead = -1;
    bool first = true;
    const auto take = [&](const PZString& text) {
        if ((~text)[0] == '%')
        {
            const PZString word = PZFFirstWord(~text);
            const bool keyword = PZFindElementTypeByKeyword(word) != PZ_ELEMENT_TYPE_NULL;
            if (keyword && !first)
                ++group;
            first = false;
            if (group >= m_groups.GetCount())
                return Error("The element groups differ from those the file was parsed with");
            if (word == "%CROSSECTIONS")
                m_groups[group]->crossSectionID = GetReferencedID(text);
            else if (word == "%DIRECTIONS")
                m_groups[group]->directionID = GetReferencedID(text);
            else if (!keyword)
                return Error(PZString::FromFormat("Unknown element type identifier found in block: %s", ~word));
            return true;
        }
        first = false;
        if (group == lastRead || m_groups[group]->count == 0)
            return Error(PZString::FromFormat("Element lines outside the parsed groups. %s",
                                              ~m_parser->GetPositionText()));
        m_parser->UngetLine();
        lastRead = group;
        return ReadElements(m_groups[group]);
    };
    if (line.IsEmpty())
        return !m_parser->HasError() || FileError("Error reading the block's lines");
    if ((~line)[0] == '*')
    {
        m_parser->UngetLine();
        return true;
    }
    return take(line) && ReadBlockLines(take);
}

bool PZFElementBlock::ReadBinary()
{
    if (!SkipHeader())
        return FileError("Error skipping header");
    const int count = m_groups.GetCount();
    if (count == 0)
        return true;
    if (m_dataSectionSize <= 0)
        return FileError("Element groups announced without a data section");
    if (!m_parser->StartReadDataBlock(m_dataSectionSize))
        return FileError("Error reading the element data section");
    bool ok = true;
    for (int i = 0; i < count && ok; ++i)
        ok = ReadBinaryGroupHeader(m_groups[i]) && ReadElements(m_groups[i]);
    m_parser->FinishReadDataBlock();
    return ok;
}

bool PZFElementBlock::ReadBinaryGroupHeader(PZFElementGroup* group)
{
    int size = 8;
    if (m_groupHeaders)
    {
        size = m_parser->ReadOneInt(nullptr);
        if (!m_parser->HasError() && (size < kGroupHeaderSize || size > PZF_MAX_HEADER_SIZE))
            return FileError(PZString::FromFormat("Illegal element group header size %d", size));
    }
    const int code = m_parser->ReadOneInt(nullptr);
    const int count = m_parser->ReadOneInt(nullptr);
    if (m_groupHeaders)
    {
        group->crossSectionID = m_parser->ReadOneInt(nullptr);
        group->directionID = m_parser->ReadOneInt(nullptr);
        m_parser->SkipBytes(size - kGroupHeaderSize);
        if (group->crossSectionID >= 0 || group->directionID >= 0)
            m_crossSections = true;
    }
    if (m_parser->HasError())
        return FileError("Error reading an element group header");
    group->elementType = PZFElementTypeFromCode(code);
    if (count < 0)
        return FileError(PZString::FromFormat("Illegal element count %d", count));
    group->count = count;
    return true;
}

bool PZFElementBlock::ReadElements(PZFElementGroup* group)
{
    if (!group || !m_parser)
        return false;
    const int k = NodesPerElement(group->elementType);
    const int count = group->count;
    const bool withIDs = m_header.withIDs;
    const long long values = (long long)count * k;
    if (count < 0 || (long long)m_elementsRead + count > INT_MAX || values > INT_MAX)
        return Error(PZString::FromFormat("Illegal element count %d", count));
    // Binary: the records must lie inside what is left of the data section before anything is sized.
    if (m_parser->IsBinary() &&
        4 * (values + (withIDs ? count : 0)) > (long long)m_parser->GetDataBlockRemaining())
        return Error(PZString::FromFormat("%d elements of %d nodes do not fit in the data section", count, k));
    group->connectivity.Free();
    group->ids.Free();
    // A decompressed section that ends with these records becomes the connectivity itself.
    const bool adopted = m_parser->IsBinary() && !withIDs && AdoptSection(&group->connectivity, int(values));
    if (values > 0 && !adopted && !group->connectivity.AllocLarge(int(values)))
        return Error("Error allocating memory for elements");
    if (withIDs && count > 0 && !group->ids.AllocLarge(count))
        return Error("Error allocating memory for element IDs");
    const int firstElement = m_elementsRead;
    if (m_parser->IsBinary())
    {
        int* nodes = group->connectivity.GetData();
        // Records without IDs are the connectivity itself: one copy, then the byte order.
        if (!withIDs && values > 0 && !adopted)
        {
            if (!m_parser->ReadBytes(nodes, int(4 * values)))
                return FileError("Error reading element data");
            if (m_parser->IsByteSwapped())
                for (long long i = 0; i < values; ++i)
                    nodes[i] = int(__builtin_bswap32(uint32_t(nodes[i])));
        }
        for (int i = 0; i < count && withIDs && !m_parser->HasError(); ++i)
        {
            if (withIDs)
                group->ids[i] = m_parser->ReadOneInt(nullptr);
            for (int j = 0; j < k; ++j)
                nodes[(long long)i * k + j] = m_parser->ReadOneInt(nullptr);
        }
        if (m_parser->HasError())
            return FileError("Error reading element data");
    }
    else if (!ReadElementLines(group, k, firstElement))
    {
        return false;
    }
    if (!ResolveReferences(group, k, firstElement))
        return false;
    m_elementsRead += count;
    return true;
}

bool PZFElementBlock::ReadElementLines(PZFElementGroup* group, int k, int firstElement)
{
    const bool withIDs = m_header.withIDs;
    for (int i = 0; i < group->count; ++i)
    {
        const PZString line = m_parser->ReadLine();
        if (line.IsEmpty() || (~line)[0] == '%' || (~line)[0] == '*')
        {
            if (!line.IsEmpty())
                m_parser->UngetLine();
            if (m_parser->HasError())
                return FileError("Error reading element data");
            return Error(PZString::FromFormat("Fewer element lines than the block announced. %s",
                                              ~m_parser->GetPositionText()));
        }
        PZFLineScanner scanner(~line, true);
        PZFLineScanner::Status status = PZFLineScanner::kOk;
        int id = -1;
        if (withIDs)
            status = scanner.ReadInt(id);
        int* nodes = group->connectivity.GetData() + (long long)i * k;
        for (int j = 0; j < k && status == PZFLineScanner::kOk; ++j)
            status = scanner.ReadInt(nodes[j]);
        if (status != PZFLineScanner::kOk)
            return Error(PZString::FromFormat(
                status == PZFLineScanner::kMissing ? "Element %d: fewer than %d node references. %s"
                                                   : "Element %d: a number out of range (%d node references). %s",
                firstElement + i + 1, k, ~m_parser->GetPositionText()));
        if (withIDs)
            group->ids[i] = id;
    }
    return true;
}

bool PZFElementBlock::ResolveReferences(PZFElementGroup* group, int k, int firstElement)
{
    PZFNodeBlock* nodes = PZFFindNodeBlock(m_parser, m_header.nodeBlockID);
    const int nodeCount = nodes ? PZFGetNodeCount(*nodes) : 0;
    const int bad = PZFMakeNodePositions(group->connectivity.GetData(), group->connectivity.GetCount(),
                                         m_keptMapping, nodeCount);
    if (bad < 0)
        return true;
    const int element = bad / k;
    const PZString name = group->ids.GetCount() > element
                              ? PZString::FromFormat("Element %d (ID %d)", firstElement + element + 1, group->ids[element])
                              : PZString::FromFormat("Element %d", firstElement + element + 1);
    return Error(PZString::FromFormat("%s refers to node %d, outside 1..%d of node block #%d", ~name,
                                      group->connectivity[bad], nodeCount, m_header.nodeBlockID));
}

// ---------------------------------------------------------------------------------------------
// Writing

PZubyte PZFElementBlock::WrittenMapping()
{
    return PZFWrittenMapping(m_header, m_read ? &m_keptMapping : nullptr, m_parser);
}

bool PZFElementBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (m_header.nodeBlockID < 0)
        return Error("No node block defined");
    const bool withIDs = HasElementIDs();
    for (int i = 0; i < m_groups.GetCount(); ++i)
    {
        const PZFElementGroup* group = m_groups[i];
        if (group->connectivity.GetCount() != group->count * NodesPerElement(group->elementType) ||
            (withIDs && group->ids.GetCount() != group->count))
            return Error(PZString::FromFormat("Element group %d does not hold its elements", i + 1));
    }
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    const PZubyte mapping = WrittenMapping();
    return m_parser->IsASCII() ? WriteASCII(mapping) : WriteBinary(mapping);
}

bool PZFElementBlock::WriteASCII(PZubyte mapping)
{
    PZFSurfaceHeader header = m_header;
    header.withIDs = HasElementIDs();
    PZFWriteSurfaceDirectives(*m_parser, header, mapping, false, false);
    // One element's line: each number followed by a blank, printed as %d would.
    const auto put = [](char* at, int value) {
        char* end = std::to_chars(at, at + 12, value).ptr;
        *end = ' ';
        return end + 1;
    };
    for (int g = 0; g < m_groups.GetCount(); ++g)
    {
        const PZFElementGroup* group = m_groups[g];
        m_parser->WriteLine(GroupKeyword(group->elementType));
        if (group->crossSectionID >= 0)
            m_parser->WriteLineF("%%CROSSECTIONS #%d", group->crossSectionID);
        if (group->directionID >= 0)
            m_parser->WriteLineF("%%DIRECTIONS #%d", group->directionID);
        const int k = NodesPerElement(group->elementType);
        std::vector<char> line(size_t(13) * size_t(k + 1));
        for (int i = 0; i < group->count; ++i)
        {
            char* end = line.data();
            if (header.withIDs)
                end = put(end, group->ids[i]);
            for (int j = 0; j < k; ++j)
                end = put(end, PZFWrittenReference(group->connectivity[i * k + j], mapping));
            m_parser->WriteLine(line.data(), int(end - line.data()));
        }
    }
    return WriteBlockEnd() || Error("Error writing data block to file");
}

bool PZFElementBlock::WriteBinary(PZubyte mapping)
{
    const bool withIDs = HasElementIDs();
    long long payload = 0;
    for (int g = 0; g < m_groups.GetCount(); ++g)
    {
        const PZFElementGroup* group = m_groups[g];
        payload += kGroupHeaderSize + 4LL * group->connectivity.GetCount() + (withIDs ? 4LL * group->count : 0);
    }
    if (payload > INT_MAX)
        return Error("Too many elements for one block");
    if (!m_parser->StartWriteDataBlock(int(payload)))
        return SetAllocationError(PZ_LOCATION);
    for (int g = 0; g < m_groups.GetCount(); ++g)
    {
        const PZFElementGroup* group = m_groups[g];
        const int32_t words[5] = {kGroupHeaderSize, PZFElementTypeToCode(group->elementType), group->count,
                                  group->crossSectionID, group->directionID};
        m_parser->Write(words, sizeof(words));
        const int k = NodesPerElement(group->elementType);
        // Records are gathered in a small buffer and handed over a chunk at a time.
        int32_t chunk[1024];
        int used = 0;
        for (int i = 0; i < group->count; ++i)
        {
            if (used + k + 1 > 1024)
            {
                m_parser->Write(chunk, used * 4);
                used = 0;
            }
            if (withIDs)
                chunk[used++] = group->ids[i];
            for (int j = 0; j < k; ++j)
                chunk[used++] = PZFWrittenReference(group->connectivity[i * k + j], mapping);
        }
        m_parser->Write(chunk, used * 4);
    }
    return WriteBinaryFrame([&](int dataSize) {
        PZFSurfaceHeader header = m_header;
        header.withIDs = withIDs;
        PZFWriteSurfaceHeader(*m_parser, header, dataSize, m_groups.GetCount(), 1, mapping);
    });
}

// ---------------------------------------------------------------------------------------------
// The rest of the block interface

bool PZFElementBlock::CheckReferences()
{
    if (!m_parsed)
        return Error("Element Block not parsed");
    if (m_header.nodeBlockID <= 0)
        return Error("No node block is specified in *ELEMENTS block.");
    if (!PZFFindNodeBlock(m_parser, m_header.nodeBlockID))
        return Error(PZString("Node block (*NODES) with id = ") + PZString::FromFormat("%d", m_header.nodeBlockID) +
                     " not found in file");
    if (m_header.descriptionID >= 1 && !m_parser->FindBlock(PZF_DESCRIPTION, m_header.descriptionID))
        return Error(PZString("Description block (*DESCRIPTION) with id = ") +
                     PZString::FromFormat("%d", m_header.descriptionID) + " not found in file");
    return true;
}

PZString PZFElementBlock::GetDumpText()
{
    PZString text = PZFBlock::GetDumpText() +
                    PZString::FromFormat("\nName: %s\nPart ID: %d", ~GetName(), m_header.partID) +
                    PZString::FromFormat("\nNode Block ID: #%d", m_header.nodeBlockID);
    if (m_read)
        text += PZString::FromFormat("\nNum Elements: %d\nNum Element Nodes: %d", GetNumElements(),
                                     GetNumElementNodes());
    return text + PZString::FromFormat("\nNum Element Groups: %d", GetNumElementGroups());
}

void PZFElementBlock::FreeBlock()
{
    for (int g = 0; g < m_groups.GetCount(); ++g)
    {
        m_groups[g]->connectivity.Free();
        m_groups[g]->ids.Free();
    }
    DropLookup();
    m_read = false;
}

void PZFElementBlock::DropLookup()
{
    PZFree(m_lookup);
    m_lookup = nullptr;
    m_lookupCount = 0;
}

int PZFElementBlock::GetNumElements() const
{
    long long n = 0;
    for (int g = 0; g < m_groups.GetCount(); ++g)
        n += m_groups[g]->count;
    return n > INT_MAX ? INT_MAX : int(n);
}

int PZFElementBlock::GetNumElementNodes() const
{
    long long n = 0;
    for (int g = 0; g < m_groups.GetCount(); ++g)
        n += (long long)m_groups[g]->count * NodesPerElement(m_groups[g]->elementType);
    return n > INT_MAX ? INT_MAX : int(n);
}

int PZFElementBlock::GetGroupNumElements(int index) const
{
    return index >= 0 && index < m_groups.GetCount() ? m_groups[index]->count : 0;
}

bool PZFElementBlock::HasElementIDs() const
{
    if (m_parsed)
        return m_header.withIDs;
    for (int g = 0; g < m_groups.GetCount(); ++g)
        if (m_groups[g]->connectivity.GetCount() > 0)
            return m_groups[g]->ids.GetCount() > 0;
    return false;
}

int PZFElementBlock::GetElementID(int index) const
{
    if (index < 0)
        return -1;
    for (int g = 0; g < m_groups.GetCount(); ++g)
    {
        const PZFElementGroup* group = m_groups[g];
        if (index < group->count)
            return index < group->ids.GetCount() ? group->ids[index] : -1;
        index -= group->count;
    }
    return -1;
}

int PZFElementBlock::GetElementIndex(int id)
{
    if (!m_lookup)
    {
        // Sets ask for every item: the (ID, position) pairs are sorted once, so the first
        // position of an ID is found by a binary search.
        const int n = GetNumElements();
        m_lookup = n > 0 ? static_cast<PZint64*>(PZMalloc(sizeof(PZint64) * size_t(n))) : nullptr;
        if (!m_lookup)
            return -1;
        int position = 0;
        for (int g = 0; g < m_groups.GetCount(); ++g)
        {
            const PZFElementGroup* group = m_groups[g];
            for (int i = 0; i < group->ids.GetCount() && i < group->count; ++i)
                m_lookup[m_lookupCount++] = (PZint64(group->ids[i]) << 32) | PZint64(position + i);
            position += group->count;
        }
        PZSort(m_lookup, m_lookupCount);
    }
    const PZint64 key = PZint64(id) << 32;
    PZint64* end = m_lookup + m_lookupCount;
    const PZint64* found = std::lower_bound(m_lookup, end, key);
    return found != end && (*found >> 32) == id ? int(*found & 0x7FFFFFFF) : -1;
}

bool PZFElementBlock::GetCombinedElementIDArray(PZIntArray* ids)
{
    if (!ids)
        return false;
    const long long size = (long long)ids->GetCount() + GetNumElements();
    if (size > INT_MAX || (ids->GetCapacity() < size && !ids->Resize(int(size), -1, false)))
        return SetError(PZ_LOCATION, PZ_ERROR_ALLOCATION, "Out of memory");
    for (int g = 0; g < m_groups.GetCount(); ++g)
        ids->Add(m_groups[g]->ids);
    return true;
}

PZDataFEMElements* PZFElementBlock::GetFEMElements()
{
    if (m_parsed && !m_read && !ReadBlock())
        return nullptr;
    const int n = GetNumElements();
    const int m = GetNumElementNodes();
    const bool withIDs = HasElementIDs();
    for (int g = 0; g < m_groups.GetCount(); ++g)
    {
        const PZFElementGroup* group = m_groups[g];
        if (group->connectivity.GetCount() != group->count * NodesPerElement(group->elementType) ||
            (withIDs && group->ids.GetCount() != group->count))
        {
            Error(PZString::FromFormat("Element group %d does not hold its elements", g + 1));
            return nullptr;
        }
    }
    PZDataFEMElements* elements = new (std::nothrow) PZDataFEMElements();
    const bool severalGroups = m_groups.GetCount() > 1;
    // The references of one group come over uncopied (not copied into fresh pages, nor held
    // twice meanwhile); IDs are copied, since the block's lookups use them.
    const bool handOver = CanHandOverConnectivity();
    if (!elements || !elements->Allocate(n, handOver ? 0 : m, severalGroups, withIDs, false, 0, true))
    {
        PZRefCountClass::Release(elements);
        SetAllocationError(PZ_LOCATION);
        return nullptr;
    }
    if (m_groups.GetCount() == 1)
        elements->SetCommonElementType(m_groups[0]->elementType);
    int j = 0;
    int s = 0;
    for (int g = 0; g < m_groups.GetCount(); ++g)
    {
        const PZFElementGroup* group = m_groups[g];
        const int k = NodesPerElement(group->elementType);
        // One copy of the group's references and IDs; the starts follow from the node count.
        if (handOver)
            TakeConnectivity(elements->GetConnects());
        else if (group->connectivity.GetCount() > 0)
            std::memcpy(elements->GetConnects().GetData() + s, group->connectivity.GetData(),
                        sizeof(int) * size_t(group->connectivity.GetCount()));
        if (withIDs && group->count > 0)
            std::memcpy(elements->GetUserIDs()->GetData() + j, group->ids.GetData(), sizeof(int) * size_t(group->count));
        // One group's starts are its rule (i x k), held as such: no array is written for them.
        if (!severalGroups && elements->SetUniformStarts(k))
            break;
        // The starts and types in fresh pages, whose first touch costs most: the cores share it.
        int* starts = elements->GetElementStarts().GetData();
        const int first = j, firstStart = s;
        const PZElementType type = group->elementType;
        const auto fill = [&](int, int begin, int end) {
            for (int i = begin; i < end; ++i)
            {
                starts[first + i] = firstStart + i * k;
                if (severalGroups)
                    elements->SetElementTypeRaw(first + i, type);
            }
            return true;
        };
        if (!PZParallelChunks(group->count, 1 << 17, fill))
            fill(0, 0, group->count);
        j += group->count;
        s += group->count * k;
    }
    elements->SetNumElements(n);
    return elements;
}

bool PZFElementBlock::CanHandOverConnectivity() const
{
    return m_parsed && m_read && m_groups.GetCount() == 1 && m_groups[0]->connectivity.GetCount() > 0 &&
           !m_groups[0]->connectivity.IsShared();
}

bool PZFElementBlock::TakeConnectivity(PZIntArray& into)
{
    if (!CanHandOverConnectivity())
        return false;
    PZIntArray& connectivity = m_groups[0]->connectivity;
    const int count = connectivity.GetCount();
    into.SetDataPtr(connectivity.DetachDataPtr(), count);
    m_read = false;
    return true;
}

bool PZFElementBlock::AddElements(PZElementType type, const int* nodes, int count, const int* ids,
                                  int crossSectionID, int directionID)
{
    if (type == PZ_ELEMENT_TYPE_UNKNOWN || !PZIsValidElementType(type))
        return SetError(PZ_LOCATION, PZ_ERROR_PZF_ILLEGAL_ELEMENT_TYPE, PZString(""));
    const int k = NodesPerElement(type);
    if (count < 0 || (count > 0 && k > 0 && !nodes) || (long long)GetNumElementNodes() + (long long)count * k > INT_MAX)
        return Error("Illegal element count");
    const int last = m_groups.GetCount() - 1;
    PZFElementGroup* group = last >= 0 ? m_groups[last] : nullptr;
    if (!group || group->elementType != type || group->crossSectionID != crossSectionID ||
        group->directionID != directionID)
    {
        if (!AppendGroup(type))
            return false;
        group = m_groups[last + 1];
        group->crossSectionID = crossSectionID;
        group->directionID = directionID;
        if (crossSectionID >= 0 || directionID >= 0)
            m_crossSections = true;
    }
    // A group holds IDs for all its elements or for none.
    if (group->count > 0 && (ids != nullptr) != (group->ids.GetCount() == group->count))
        return SetError(PZ_LOCATION, PZ_ERROR_PZF_ID_MISMATCH, PZString(""));
    if (!AppendValues(group->connectivity, nodes, count * k) || (ids && !AppendValues(group->ids, ids, count)))
        return SetAllocationError(PZ_LOCATION);
    group->count += count;
    DropLookup();
    return true;
}
