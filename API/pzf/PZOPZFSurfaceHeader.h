// What the element and indexed face set blocks share: their header fields (name, description,
// node block, colour, part ID, ID flag, node mapping), the ASCII header directives, the 124-byte
// binary header, and turning the node references of a file into what the blocks keep: node IDs,
// or 0-based node positions checked against the referenced node block.
// Cost: the header is a few fields; resolving references is one pass over them.
#pragma once

#include "API/core/PZOVector.h"
#include "API/pzf/PZOPZFBlock.h"

class PZFNodeBlock;

// Node mappings: references are 1-based node positions, node IDs, or not declared (resolved by
// whether the node block has IDs).
constexpr PZubyte PZF_MAP_NODE_INDICES = 0;
constexpr PZubyte PZF_MAP_NODE_IDS = 1;
constexpr PZubyte PZF_MAP_UNDECLARED = 255;

// Binary header: the written size, and the longest text written into its 80-byte field.
constexpr int PZF_SURFACE_HEADER_SIZE = 124;

struct PZFSurfaceHeader
{
    PZString name;
    PZString description;
    int32_t descriptionID = 0;
    int32_t nodeBlockID = -1;
    bool hasColor = false;
    PZVector color;
    bool withIDs = false;
    int32_t partID = -1;
    PZubyte mapping = PZF_MAP_NODE_INDICES;

    // The name, or the description text when the name is empty.
    PZString GetName() const { return name.IsEmpty() ? description : name; }
};

enum class PZFHeaderLine
{
    kNotDirective,   // the line starts the data section
    kTaken,
    kFailed,         // the block's error is set
};

// One ASCII header line. missingHash: the text for "%NODES" without '#'.
PZFHeaderLine PZFParseSurfaceDirective(PZFBlock& block, const PZString& line, PZFSurfaceHeader& header,
                                       const char* missingHash);

// The binary header after the block frame. Fills header, the data-section size, the count word
// at offset 108 and the word at 112 (word112Default when the header ends at 112).
bool PZFReadSurfaceHeader(PZFBlock& block, int minimumSize, int word112Default, PZFSurfaceHeader& header,
                          int* dataSize, int* count, int* word112);
// Writes the 124-byte header; mapping is the one the references were written under.
bool PZFWriteSurfaceHeader(PZFParser& parser, const PZFSurfaceHeader& header, int dataSize, int count,
                           int word112, PZubyte mapping);
// ASCII: "%NODES", "%NAME" (always, or only when not blank), "%DESCRIPTION" (when asked and not
// blank), the ID flag, the mapping, "%PART_ID" and "%COLORS" when there is a colour.
void PZFWriteSurfaceDirectives(PZFParser& parser, const PZFSurfaceHeader& header, PZubyte mapping,
                               bool alwaysName, bool withDescription);

// The node block the references point into, or null.
PZFNodeBlock* PZFFindNodeBlock(PZFParser* parser, int nodeBlockID);
// The nodes the block holds or, parsed and not read yet, will hold.
int PZFGetNodeCount(PZFNodeBlock& nodes);
// The mapping references are kept under: 1 for IDs, 0 for positions (undeclared: by the node block).
PZubyte PZFResolveMapping(PZubyte mapping, PZFNodeBlock* nodes);
// The mapping references are written under: the declared one, else the one they are kept as
// (keptMapping, once read), else resolved by the node block.
PZubyte PZFWrittenMapping(const PZFSurfaceHeader& header, const PZubyte* keptMapping, PZFParser* parser);
// Makes file references 0-based positions when mapping (resolved) is 0; every one must then lie
// in 0 .. nodeCount - 1. Returns the index of the first reference outside (its file value left
// in place), or -1 when all fit.
int PZFMakeNodePositions(int* values, int count, PZubyte mapping, int nodeCount);
// The value written for a kept reference under a resolved mapping.
inline int PZFWrittenReference(int value, PZubyte mapping)
{
    return mapping == PZF_MAP_NODE_INDICES ? value + 1 : value;
}
