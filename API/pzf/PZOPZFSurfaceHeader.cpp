#include "API/pzf/PZOPZFSurfaceHeader.h"

#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"

#include "API/core/PZOParallel.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <new>

namespace
{

bool ReadColor(const PZString& line, PZVector& color)
{
    PZFLineScanner scanner(~line, true);
    PZString word;
    scanner.Word(word);
    float rgb[3] = {};
    for (float& c : rgb)
        if (scanner.ReadFloat(c) != PZFLineScanner::kOk)
            return false;
    color.Set(rgb[0], rgb[1], rgb[2]);
    return true;
}

} // namespace

PZFHeaderLine PZFParseSurfaceDirective(PZFBlock& block, const PZString& line, PZFSurfaceHeader& header,
                                       const char* missingHash)
{
    const PZString word = PZFFirstWord(~line);
    PZFParser* parser = block.GetParser();
    const auto fail = [&](const char* what) {
        block.FileError(PZString::FromFormat("%s\n%s", what, parser ? ~parser->GetPositionText() : ""));
        return PZFHeaderLine::kFailed;
    };
    if (word == "%NO_ID")
        header.withIDs = false;
    else if (word == "%WITH_ID")
        header.withIDs = true;
    else if (word == "%NAME")
        header.name = PZFBlock::GetQuotedText(line);
    else if (word == "%DESCRIPTION")
    {
        if (line.Find('#') >= 0)
            header.descriptionID = PZFBlock::GetReferencedID(line);
        else
            header.description = PZFBlock::GetQuotedText(line);
    }
    else if (word == "%NODES")
    {
        if (line.Find('#') < 0)
            return fail(missingHash);
        header.nodeBlockID = PZFBlock::GetReferencedID(line);
    }
    else if (word == "%COLORS")
    {
        if (!ReadColor(line, header.color))
            return fail("%COLORS needs three numbers");
        header.hasColor = true;
    }
    else if (word == "%PART_ID")
    {
        if (!PZFIntAfterWord(~line, header.partID))
            return fail("%PART_ID needs a number");
    }
    else if (word == "%MAP_NODE_IDS")
        header.mapping = PZF_MAP_NODE_IDS;
    else if (word == "%MAP_NODE_INDICES")
        header.mapping = PZF_MAP_NODE_INDICES;
    else
        return PZFHeaderLine::kNotDirective;
    return PZFHeaderLine::kTaken;
}

bool PZFReadSurfaceHeader(PZFBlock& block, int minimumSize, int word112Default, PZFSurfaceHeader& header,
                          int* dataSize, int* count, int* word112)
{
    PZFParser* parser = block.GetParser();
    const int headerSize = parser->ReadOneInt(nullptr);
    if (parser->HasError())
        return block.FileError("Error reading the header");
    if (!block.CheckHeaderSize(headerSize, minimumSize))
        return false;
    *dataSize = parser->ReadOneInt(nullptr);
    header.nodeBlockID = parser->ReadOneInt(nullptr);
    header.description = parser->ReadC80AsString(nullptr);
    float rgb[3];
    for (float& c : rgb)
        c = parser->ReadOneFloat(nullptr);
    header.withIDs = parser->ReadOneInt(nullptr) == 1;
    *count = parser->ReadOneInt(nullptr);
    int consumed = 112;
    *word112 = word112Default;
    header.partID = -1;
    header.mapping = PZF_MAP_UNDECLARED;
    if (headerSize > 112)
    {
        *word112 = parser->ReadOneInt(nullptr);
        consumed = 116;
    }
    if (headerSize > 116)
    {
        header.partID = parser->ReadOneInt(nullptr);
        consumed = 120;
    }
    if (headerSize > 120)
    {
        header.mapping = PZubyte(parser->ReadOneInt(nullptr) & 0xFF);
        consumed = 124;
    }
    if (parser->HasError() || !parser->SkipBytes(headerSize - consumed))
        return block.FileError("Error reading the header");
    if (header.mapping != PZF_MAP_NODE_INDICES && header.mapping != PZF_MAP_NODE_IDS &&
        header.mapping != PZF_MAP_UNDECLARED)
        return block.FileError(PZString::FromFormat("Illegal node mapping %d. %s", header.mapping,
                                                    ~parser->GetPositionText()));
    header.hasColor = rgb[0] >= 0.0f;
    if (header.hasColor)
        header.color.Set(rgb[0], rgb[1], rgb[2]);
    return true;
}

bool PZFWriteSurfaceHeader(PZFParser& parser, const PZFSurfaceHeader& header, int dataSize, int count,
                           int word112, PZubyte mapping)
{
    const int32_t start[3] = {PZF_SURFACE_HEADER_SIZE, dataSize, header.nodeBlockID};
    parser.Write(start, sizeof(start));
    parser.WriteC80(header.GetName().Left(79));
    const PZVector color = header.hasColor ? header.color : PZVector(-1.0f, -1.0f, -1.0f);
    parser.Write(color);
    const int32_t rest[5] = {header.withIDs ? 1 : 0, count, word112, header.partID, int32_t(mapping)};
    return parser.Write(rest, sizeof(rest));
}

void PZFWriteSurfaceDirectives(PZFParser& parser, const PZFSurfaceHeader& header, PZubyte mapping,
                               bool alwaysName, bool withDescription)
{
    parser.WriteLineF("%%NODES #%d", header.nodeBlockID);
    // The name a binary file gave (its text field) is written as the name again.
    const PZString name = header.GetName();
    if (alwaysName || !name.IsBlank())
        parser.WriteLineF("%%NAME \"%s\"", ~name);
    if (withDescription && !header.name.IsEmpty() && !header.description.IsBlank())
        parser.WriteLineF("%%DESCRIPTION \"%s\"", ~header.description);
    parser.WriteLine(header.withIDs ? "%WITH_ID" : "%NO_ID");
    parser.WriteLine(mapping == PZF_MAP_NODE_IDS ? "%MAP_NODE_IDS" : "%MAP_NODE_INDICES");
    if (header.partID >= 0)
        parser.WriteLineF("%%PART_ID %d", header.partID);
    if (header.hasColor)
        parser.WriteLineF("%%COLORS %g %g %g", double(header.color.x), double(header.color.y),
                          double(header.color.z));
}

PZFNodeBlock* PZFFindNodeBlock(PZFParser* parser, int nodeBlockID)
{
    return parser ? static_cast<PZFNodeBlock*>(parser->FindBlock(PZF_NODES, nodeBlockID)) : nullptr;
}

int PZFGetNodeCount(PZFNodeBlock& nodes)
{
    return nodes.IsParsed() && !nodes.IsRead() ? nodes.GetScannedNodeCount() : nodes.GetNumItems();
}

PZubyte PZFResolveMapping(PZubyte mapping, PZFNodeBlock* nodes)
{
    if (mapping == PZF_MAP_UNDECLARED)
        return nodes && nodes->HasIDs() ? PZF_MAP_NODE_IDS : PZF_MAP_NODE_INDICES;
    return mapping == PZF_MAP_NODE_IDS ? PZF_MAP_NODE_IDS : PZF_MAP_NODE_INDICES;
}

PZubyte PZFWrittenMapping(const PZFSurfaceHeader& header, const PZubyte* keptMapping, PZFParser* parser)
{
    // An undeclared mapping is written as what the references are kept as, so that the file
    // reads back to the same connectivity.
    if (header.mapping != PZF_MAP_UNDECLARED)
        return PZFResolveMapping(header.mapping, nullptr);
    if (keptMapping)
        return *keptMapping;
    return PZFResolveMapping(header.mapping, PZFFindNodeBlock(parser, header.nodeBlockID));
}

// The first pass is vector code: g++ at -O2 leaves loops with a remainder scalar unless asked
// (clang has no such attribute; its loop vectoriser is on at the levels the build uses).
#if defined(__clang__)
#define PZF_VECTORISED
#else
#define PZF_VECTORISED __attribute__((optimize("tree-vectorize", "vect-cost-model=dynamic")))
#endif

namespace
{
// count 1-based references made 0-based; nonzero when one lay outside 1 .. limit.
PZF_VECTORISED unsigned ShiftToPositions(int* values, int count, unsigned limit)
{
    unsigned outside = 0;
    for (int i = 0; i < count; ++i)
    {
        const unsigned position = unsigned(values[i]) - 1u;
        outside |= unsigned(position >= limit);
        values[i] = int(position);
    }
    return outside;
}
}  // namespace

int PZFMakeNodePositions(int* values, int count, PZubyte mapping, int nodeCount)
{
    if (mapping != PZF_MAP_NODE_INDICES)
        return -1;
    // File values are 1-based: 1 .. nodeCount. One pass without a branch per reference, in
    // chunks on the library's threads, noting whether any lies outside.
    const unsigned limit = unsigned(std::max(nodeCount, 0));
    std::atomic<unsigned> anyOutside{0};
    const auto shift = [&](int, int begin, int end) {
        if (ShiftToPositions(values + begin, end - begin, limit))
            anyOutside.store(1, std::memory_order_relaxed);
        return true;
    };
    // The shift works in place, so every chunk runs exactly once: a chunk the tasks left undone
    // (no memory to start them) runs here afterwards.
    constexpr int kGrain = 1 << 17;
    const int chunks = PZChunkCount(count, kGrain);
    std::unique_ptr<std::atomic<bool>[]> done(new (std::nothrow) std::atomic<bool>[size_t(std::max(chunks, 1))]);
    if (!done)
        shift(0, 0, count);
    else
    {
        for (int c = 0; c < chunks; ++c)
            done[size_t(c)].store(false, std::memory_order_relaxed);
        const bool ran = PZParallelChunks(count, kGrain, [&](int c, int begin, int end) {
            shift(c, begin, end);
            done[size_t(c)].store(true, std::memory_order_relaxed);
            return true;
        });
        // The chunks' bounds as the loop cuts them.
        const long long grain = std::clamp(kGrain, 1, PZGetParallelGrainLimit());
        for (int c = 0; !ran && c < chunks; ++c)
            if (!done[size_t(c)].load())
                shift(c, int(c * grain), int(std::min<long long>((c + 1) * grain, count)));
    }
    if (!anyOutside.load())
        return -1;
    // A reference outside: the file values back, and the first one outside found as a pass that
    // stops there leaves the references.
    for (int i = 0; i < count; ++i)
        values[i] = int(unsigned(values[i]) + 1u);
    for (int i = 0; i < count; ++i)
    {
        if (values[i] < 1 || values[i] > nodeCount)
            return i;
        values[i] -= 1;
    }
    return -1;
}
