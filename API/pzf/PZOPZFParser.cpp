// PZFParser: the file as a whole (detection, header, block stream), the reading passes, the
// block factory and the dump.
#include "API/pzf/PZOPZFParser.h"

#include "API/core/PZOCNumberScope.h"
#include "API/core/PZOProgress.h"
#include "API/files/PZOInfoHandler.h"
#include "API/files/PZOSafeWrite.h"
#include "API/pzf/PZOPZF2DPlotBlocks.h"
#include "API/pzf/PZOPZFBlock.h"
#include "API/pzf/PZOPZFBlockDB.h"
#include "API/pzf/PZOPZFCrossSectionBlocks.h"
#include "API/pzf/PZOPZFElementBlock.h"
#include "API/pzf/PZOPZFElementPropertiesBlock.h"
#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFPropertiesBlock.h"
#include "API/pzf/PZOPZFResultBlock.h"
#include "API/pzf/PZOPZFPositionResultBlocks.h"
#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "API/pzf/PZOPZFSetBlock.h"
#include "API/pzf/PZOPZFTransformationBlocks.h"
#include "API/pzf/PZOPZFVisibilityBlock.h"
#include "API/pzf/PZOPZFSimpleBlocks.h"
#include "API/pzf/PZOPZFStateInfoBlock.h"
#include "API/pzf/PZOPZFTrovikGeometryBlock.h"
#include "API/pzf/PZOPZFText.h"
#include "API/pzf/PZOPZFTextureStringBlocks.h"
#include "API/pzf/PZOPZFViewpointCommandBlocks.h"
#include "platform/fileio/RegularFile.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{

template <class T>
PZFBlock* Make(PZFParser* parser, int, int id)
{
    return new (std::nothrow) T(parser, id);
}

PZFBlock* MakeUnknown(PZFParser* parser, int type, int id)
{
    // *SETTINGS and *ITEMS blocks carry fixed IDs whatever the file says.
    const int forcedID = type == PZF_SETTINGS ? 1002 : (type == PZF_ITEMS ? 1001 : id);
    return new (std::nothrow) PZFUnknownBlock(parser, forcedID, type);
}

// The block factory: one constructor per type index; null where the type has no block class.
const PZFBlockFactory kFactories[PZF_NUM_BLOCK_TYPES] = {
    Make<PZFNodeBlock>,        // *NODES
    nullptr,                   // *DUMMY1
    Make<PZFColorBlock>,       // *COLORS
    Make<PZFMaterialBlock>,    // *MATERIALS
    Make<PZFDescriptionBlock>, // *DESCRIPTION
    Make<PZFIndexedFaceSetBlock>, // *INDEXEDFACESET
    Make<PZFElementBlock>,     // *ELEMENTS
    Make<PZFTrovikGeometryBlock>, // *TROVIKGEOMETRY
    Make<PZFResultBlock>,      // *RESULTS
    Make<PZFTrovikScalarBlock>, // *TROVIKSCALAR
    Make<PZFTrovikVectorBlock>, // *TROVIKVECTOR
    Make<PZFTrovikVisibilityBlock>, // *TROVIKVISIBILITY
    Make<PZFTransformationBlock>, // *TRANSFORMATIONS
    Make<PZFViewpointBlock>,   // *VIEWPOINTS
    Make<PZFTrovikCommandBlock>, // *TROVIKCOMMANDS
    Make<PZF2DPlotSeriesBlock>, // *2DPLOTSERIES
    MakeUnknown,               // *PARTATTRIBUTES
    MakeUnknown,               // *SETTINGS
    MakeUnknown,               // *ITEMS
    Make<PZFTextureBlock>,     // *TEXTURES
    Make<PZFUserBlock>,        // *USER
    Make<PZFInternalStringBlock>, // *INTERNALSTRING
    Make<PZFPositionResultBlock>, // *POSITIONRESULTS
    Make<PZFTrovikPositionResultBlock>, // *TROVIKPOSITIONRESULT
    nullptr,                   // *DUMMY2
    Make<PZFTransformationResultBlock>, // *TRANSFORMATIONRESULT
    Make<PZFTrovikTransformationBlock>, // *TROVIKTRANSFORMATION
    Make<PZFCrossections>,     // *CROSSECTIONS
    Make<PZFDirections>,       // *DIRECTIONS
    Make<PZFPropertiesBlock>,  // *PROPERTIES
    Make<PZFTrovikStateInfoBlock>, // *TROVIKSTATEINFO
    Make<PZFTrovikDisplacementBlock>, // *TROVIKDISPLACEMENT
    Make<PZFSetBlock>,         // *SET
    Make<PZF2DPlotDataBlock>,  // *2DPLOTDATA
    Make<PZFElementPropertiesBlock>, // *ELEMENTPROPERTIES
    Make<PZFPropertiesBlock>,  // *PROPERTIES_NEW
    nullptr,                   // *UNKNOWN
};

constexpr int kIDCheckLimit = 50;

} // namespace

PZFParser::PZFParser(PZTrovikAPIInstance* instance, const PZString& fileName)
{
    SetClassName("PZFParser");
    m_blockDB = new (std::nothrow) PZFBlockDB();
    Reset();
    m_instance = instance;
    m_fileName = fileName;
}

PZFParser::~PZFParser()
{
    Reset();
    delete m_blockDB;
}

void PZFParser::Reset()
{
    if (m_blockDB)
        m_blockDB->Clear();
    CloseInput();
    // An output file not closed is given up: the target stays as it was.
    FinishOutput(false);
    m_fileName = "";
    m_parsed = false;
    m_unget = false;
    m_binary = false;
    m_byteSwap = false;
    m_compressed = false;
    m_bufferActive = false;
    m_buffer.Free();
    m_lineNumber = 0;
    m_bufferPosition = 0;
    m_fastParse = true;
    m_bufferMode = 255;
    m_currentLine = "";
}

PZFBlockFactory PZFParser::GetBlockFactory(int typeIndex)
{
    return typeIndex >= 0 && typeIndex < PZF_NUM_BLOCK_TYPES ? kFactories[typeIndex] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Input

bool PZFParser::OpenInput()
{
    CloseInput();
    // Text and binary streams are the same here; every line reader accepts LF and CR LF.
    m_input = PZOpenStream(m_fileName, PZ_FILE_READ);
    m_lineNumber = 0;
    m_unget = false;
    m_currentLine = "";
    if (!m_input)
        return false;
    m_inputLength = PZGetStreamLength(m_input);
    m_inputStamp = hesko::fileio::FileStamp::Of(m_input);
    return true;
}

void PZFParser::CloseInput()
{
    if (m_input)
        std::fclose(m_input);
    m_input = nullptr;
    m_inputLength = 0;
    m_inputStamp = {};
}

bool PZFParser::IsInputChanged() const { return m_input && m_inputStamp.IsChangedIn(m_input); }

namespace
{
constexpr size_t kBinaryTestBytes = 1024;  // what tells a binary file from a text one

// A file's first bytes (up to kBinaryTestBytes) are binary data, and not UTF-16 text.
bool IsBinaryStart(const unsigned char* bytes, size_t got)
{
    if (got > 4 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return false;
    return PZIsBinaryData(bytes, got);
}

// The three magic words open a binary file, in either byte order.
bool HasBinaryMagic(const unsigned char* bytes, size_t got)
{
    int32_t words[6];
    if (got < sizeof(words))
        return false;
    std::memcpy(words, bytes, sizeof(words));
    if (words[0] == PZF_MAGIC_1 && words[1] == PZF_MAGIC_2 && words[2] == PZF_MAGIC_3)
        return true;
    PZSwapBytes(words, 4, 6);
    return words[0] == PZF_MAGIC_1 && words[1] == PZF_MAGIC_2 && words[2] == PZF_MAGIC_3;
}
}  // namespace

bool PZFParser::IsBinaryFile(FILE* stream)
{
    if (!stream)
        return false;
    unsigned char bytes[kBinaryTestBytes];
    rewind(stream);
    const size_t got = std::fread(bytes, 1, sizeof(bytes), stream);
    rewind(stream);
    return IsBinaryStart(bytes, got);
}

bool PZFParser::IsPZFFile(const PZString& fileName, bool* lumenFile)
{
    // Every open asks this first, some twice (the kind of a file, then its reader): a binary file
    // is told by its first bytes, read without a stream.
    unsigned char start[kBinaryTestBytes];
    const int64_t got = hesko::fileio::ReadRegularFileStart(~fileName, start, sizeof(start));
    if (got < 0)
        return false;
    if (lumenFile)
        *lumenFile = false;
    if (IsBinaryStart(start, size_t(got)))
        return HasBinaryMagic(start, size_t(got));

    FILE* stream = PZOpenStream(fileName, PZ_FILE_READ);
    if (!stream)
        return false;
    // A text file: its first significant line, as the header check takes it.
    bool result = false;
    char line[kMaxLineLength + 2];
    while (std::fgets(line, sizeof(line), stream))
    {
        if (PZFIsBlankLine(line) || line[0] == '!' || line[0] == '#' || line[0] == ';')
            continue;
        result = std::strstr(line, "*PZF-") != nullptr;
        break;
    }
    std::fclose(stream);
    return result;
}

bool PZFParser::CheckFileHeader()
{
    if (!m_input)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, "No input file");
    m_binary = IsBinaryFile(m_input);
    m_compressed = false;
    int version = 1;
    if (m_binary)
    {
        m_byteSwap = PZNeedsByteSwap(m_input, PZF_MAGIC_1, PZF_MAGIC_1);
        const int32_t a = ReadOneInt(nullptr);
        const int32_t b = ReadOneInt(nullptr);
        const int32_t c = ReadOneInt(nullptr);
        if (HasError() || a != PZF_MAGIC_1 || b != PZF_MAGIC_2 || c != PZF_MAGIC_3)
            return false;
        version = ReadOneInt(nullptr);
        if (HasError())
            return false;
        if (version >= 3)
            return SetError(PZ_LOCATION, PZ_ERROR_PZF_NEWER_VERSION, "Version %d", version);
        m_version = version;
        return ReadHeaderExtension();
    }
    m_byteSwap = false;
    rewind(m_input);
    m_lineNumber = 0;
    m_unget = false;
    const PZString line = ReadLine();
    const int dash = line.Find('-');
    if (dash < 0 || !(line.Left(dash) == "*PZF"))
    {
        if (HasError())
            return false;
        return SetError(PZ_LOCATION, PZ_ERROR_PZF_HEADER, "Error in header. *PZF not found on first line");
    }
    char* end = nullptr;
    double number = strtod_l(~line + dash + 1, &end, PZCLocale());
    if (end == ~line + dash + 1 || std::isnan(number))
        number = 0.0;
    if (number >= 3.0)
        return SetError(PZ_LOCATION, PZ_ERROR_PZF_NEWER_VERSION, "Version %s", ~line.Mid(dash + 1).ToTrimmed());
    m_version = number < -1e9 ? 0 : int(number);
    return true;
}

bool PZFParser::SkipFileHeader()
{
    if (!m_binary)
    {
        ReadLine();
        return !HasError();
    }
    for (int i = 0; i < 4; ++i)
        ReadOneInt(nullptr);
    if (!HasError() && m_version > 1)
    {
        const int32_t length = ReadOneInt(nullptr);
        if (!HasError() && (length < 4 || length > PZF_MAX_HEADER_SIZE))
            return SetError(PZ_LOCATION, PZ_ERROR_PZF_HEADER, "Illegal header extension length %d", length);
        SkipBytes(length);
    }
    return !HasError();
}

bool PZFParser::SkipAppendedFileHeader(int word)
{
    if (word != PZF_MAGIC_1)
        return false;
    for (int i = 0; i < 3; ++i)
        ReadOneInt(nullptr);
    if (!HasError() && m_version > 1)
    {
        const int32_t length = ReadOneInt(nullptr);
        if (!HasError() && (length < 4 || length > PZF_MAX_HEADER_SIZE))
            return SetError(PZ_LOCATION, PZ_ERROR_PZF_HEADER, "Illegal header extension length %d. %s", length,
                            ~GetPositionText());
        SkipBytes(length);
    }
    return !HasError();
}

// ---------------------------------------------------------------------------------------------
// Finding blocks

bool PZFParser::FindNextBlock(int* typeIndex, int* id, bool* endOfFile)
{
    int type = PZF_UNKNOWN;
    int blockID = -1;
    bool end = false;
    const bool ok = m_binary ? FindNextBinaryBlock(&type, &blockID, &end) : FindNextASCIIBlock(&type, &blockID, &end);
    if (typeIndex)
        *typeIndex = type;
    if (id)
        *id = blockID;
    if (endOfFile)
        *endOfFile = end;
    return ok;
}

bool PZFParser::FindNextBinaryBlock(int* typeIndex, int* id, bool* endOfFile)
{
    while (*typeIndex == PZF_UNKNOWN)
    {
        bool end = false;
        int word = ReadOneInt(&end);
        if (!end && !HasError() && IsEndOfBlockMarker(word))
            word = ReadOneInt(&end);
        if (end)
        {
            *endOfFile = true;
            return true;
        }
        if (HasError())
            return false;
        if (SkipAppendedFileHeader(word))
        {
            word = ReadOneInt(&end);
            if (end)
            {
                *endOfFile = true;
                return true;
            }
        }
        if (HasError())
            return false;
        const int type = PZFBlockCodeToType(word);
        if (type == PZF_ILLEGAL_BLOCK)
            return SetError(PZ_LOCATION, PZ_ERROR_PZF_ILLEGAL_BLOCK_TYPE,
                            "Illegal block type found: %d. Legal range: %d - %d\n%s", word, PZF_FIRST_BLOCK_CODE,
                            PZF_LAST_BLOCK_CODE, ~GetPositionText());
        if (type == PZF_UNKNOWN)
        {
            if (!SkipUnknownBinaryBlock(word))
                return false;
            continue;
        }
        *id = ReadOneInt(nullptr);
        if (HasError())
            return false;
        *typeIndex = type;
    }
    return true;
}

bool PZFParser::SkipUnknownBinaryBlock(int code)
{
    const int32_t blockID = ReadOneInt(nullptr);
    const int32_t headerSize = ReadOneInt(nullptr);
    const int32_t dataSize = ReadOneInt(nullptr);
    if (HasError())
        return false;
    if (headerSize < 8 || headerSize > PZF_MAX_HEADER_SIZE || dataSize < 0)
        return SetError(PZ_LOCATION, PZ_ERROR_PZF_MISSING_END_OF_BLOCK,
                        "Unknown block.\nType: %d, ID: %d. Illegal sizes %d and %d. %s", code, blockID, headerSize,
                        dataSize, ~GetPositionText());
    if (!SkipBytes((int64_t)headerSize + dataSize - 8))
        return false;
    const int32_t marker = ReadOneInt(nullptr);
    if (!HasError() && IsEndOfBlockMarker(marker))
    {
        Warning(PZString::FromFormat("An unknown block was found in the file.\nBlock Type: %d, ID: %d.", code, blockID));
        return true;
    }
    ClearError();
    return SetError(PZ_LOCATION, PZ_ERROR_PZF_MISSING_END_OF_BLOCK,
                    "Unknown block.\nType: %d, ID: %d. End marker found: %d. %s", code, blockID, marker,
                    ~GetPositionText());
}

bool PZFParser::FindNextASCIIBlock(int* typeIndex, int* id, bool* endOfFile)
{
    while (*typeIndex == PZF_UNKNOWN)
    {
        PZString line = ReadLine();
        if (line.IsEmpty())
        {
            if (HasError())
                return false;
            if (m_input && std::feof(m_input))
            {
                *endOfFile = true;
                return true;
            }
            return false;
        }
        if ((~line)[0] != '*')
            return SetError(PZ_LOCATION, PZ_ERROR_PZF, "Block Not Found. %s", ~GetPositionText());
        if (line.StartsWith("*PZF-"))
        {
            // The first line of an appended file: its first block follows.
            line = ReadLine();
            if (line.IsEmpty())
            {
                if (HasError())
                    return false;
                *endOfFile = true;
                return true;
            }
        }
        int type = PZF_UNKNOWN;
        if (!GetBlockTypeAndID(line, &type, id))
        {
            if (HasError())
                return false;
            if (type == PZF_ILLEGAL_BLOCK)
                return SetError(PZ_LOCATION, PZ_ERROR_PZF_ILLEGAL_BLOCK_HEADER, "%s", ~GetPositionText());
            Warning(PZString::FromFormat("An unknown block was found in the file.\nLine: %d: %s", m_lineNumber,
                                         ~line));
        }
        if (type == PZF_UNKNOWN)
        {
            // Pass over the unknown block's lines up to the next keyword line.
            for (;;)
            {
                const PZString skipped = ReadLine();
                if (skipped.IsEmpty())
                    break;
                if ((~skipped)[0] == '*')
                {
                    UngetLine();
                    break;
                }
            }
            if (HasError())
                return false;
            continue;
        }
        *typeIndex = type;
    }
    return true;
}

bool PZFParser::GetBlockTypeAndID(const PZString& line, int* typeIndex, int* id)
{
    PZFLineScanner scanner(~line, true);
    PZString keyword("");
    scanner.Word(keyword);
    const int type = PZFGetBlockTypeIndex(~keyword);
    int blockID = 0;
    if (type == PZF_UNKNOWN && !(keyword == "*UNKNOWN"))
    {
        if (typeIndex)
            *typeIndex = keyword.StartsWith("*") ? PZF_UNKNOWN : PZF_ILLEGAL_BLOCK;
        if (id)
            *id = -1;
        return false;
    }
    PZString word;
    if (scanner.Word(word) && PZFParseIntWord(~word, blockID) != PZFLineScanner::kOk)
    {
        if (typeIndex)
            *typeIndex = type;
        return SetError(PZ_LOCATION, PZ_ERROR_PZF, "Illegal block ID \"%s\". %s", ~word, ~GetPositionText());
    }
    if (typeIndex)
        *typeIndex = type;
    if (id)
        *id = blockID;
    return true;
}

// ---------------------------------------------------------------------------------------------
// First pass

bool PZFParser::OpenForReading()
{
    if (m_fileName.IsEmpty())
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_FOUND, "PZF Parser: No file specified.");
    if (!OpenInput())
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "Error opening PZF file : %s", ~m_fileName);
    if (!CheckFileHeader())
        return PushHeaderError();
    return true;
}

bool PZFParser::PushHeaderError()
{
    return PushError(PZ_LOCATION, "PZF File : \"%s\"has an error in the header.", ~m_fileName);
}

bool PZFParser::ParseFile(PZProgress* progress)
{
    m_parsed = false;
    if (m_blockDB)
        m_blockDB->Clear();
    if (!m_blockDB)
        return SetAllocationError(PZ_LOCATION);
    if (!OpenForReading())
        return false;
    m_parsed = ParseBlocks(progress);
    if (!m_parsed)
        return false;
    if (!CheckBlockIDs())
    {
        m_parsed = false;
        return false;
    }
    if (!m_fastParse)
        m_parsed = CheckAllReferences(progress);
    return m_parsed;
}

bool PZFParser::FindFirstBlock(int* typeIndex, int* id, bool* endOfFile)
{
    if (!FindNextBlock(typeIndex, id, endOfFile))
        return false;
    if (*endOfFile)
        return SetError(PZ_LOCATION, PZ_ERROR_PZF_NO_BLOCKS, "No blocks found in PZF file");
    return true;
}

bool PZFParser::ParseBlocks(PZProgress* progress)
{
    int type = PZF_UNKNOWN;
    int id = -1;
    bool end = false;
    if (!FindFirstBlock(&type, &id, &end))
        return false;
    const int64_t size = m_inputLength > 0 ? m_inputLength : 1;
    if (progress)
        progress->ReportMessage("Parsing PZF file...");
    int lastPercent = -1;
    while (!end)
    {
        if (progress)
        {
            PZFilePosition position = 0;
            GetPosition(&position);
            const int percent = int(double(position) / double(size) * 100.0);
            if (percent != lastPercent)
            {
                lastPercent = percent;
                if (PZProgress::ReportAndCheckAbort(progress, percent))
                {
                    m_blockDB->Clear();
                    return SetError(PZ_LOCATION, PZ_ERROR_ABORTED, "Operation aborted by user");
                }
            }
        }
        PZFBlock* block = CreateBlock(type, id);
        if (!block)
            return false;
        if (!block->ParseBlock())
        {
            SetErrorFrom(PZ_LOCATION, block, "Error parsing block %s, ID: %d. %s", PZFGetBlockKeyword(type), id,
                         ~GetPositionText());
            block->Release();
            return false;
        }
        bool replaced = false;
        if (!m_blockDB->AddBlock(block, &replaced))
        {
            block->Release();
            return SetError(PZ_LOCATION, PZ_ERROR_PZF_ILLEGAL_BLOCK_TYPE, "Error adding block to database");
        }
        if (replaced)
            Info(PZString::FromFormat("Duplicate block replaced: Blocktype: %s, ID: %d", PZFGetBlockKeyword(type), id));
        if (!FindNextBlock(&type, &id, &end))
            return false;
    }
    PZProgress::ReportProgress(progress, 100);
    return true;
}

PZFBlock* PZFParser::CreateBlock(int typeIndex, int id)
{
    const PZFBlockFactory factory = GetBlockFactory(typeIndex);
    if (!factory)
    {
        SetError(PZ_LOCATION, PZ_ERROR_PZF_ILLEGAL_BLOCK_TYPE, "No block class for block type %s (%d). %s",
                 PZFGetBlockKeyword(typeIndex), typeIndex, ~GetPositionText());
        return nullptr;
    }
    PZFBlock* block = factory(this, typeIndex, id);
    if (!block)
        SetAllocationError(PZ_LOCATION);
    return block;
}

bool PZFParser::AddBlock(PZFBlock* block)
{
    if (!block || !m_blockDB || m_blockDB->FindBlock(block->GetType(), block->GetID()))
        return false;
    if (!m_blockDB->AddBlock(block))
        return false;
    block->SetParser(this);
    return true;
}

bool PZFParser::CheckBlockIDs()
{
    if (!m_blockDB)
        return false;
    for (int type = 0; type < PZF_NUM_BLOCK_TYPES; ++type)
    {
        const int count = m_blockDB->GetNumBlocks(type);
        if (count <= 0 || count >= kIDCheckLimit)
            continue;
        PZIntArray ids;
        for (int i = 0; i < count; ++i)
            ids.AddGrow(m_blockDB->GetBlockByIndex(type, i)->GetID());
        ids.Sort();
        for (int i = 1; i < count; ++i)
            if (ids[i] == ids[i - 1])
                return SetError(PZ_LOCATION, PZ_ERROR_PZF, "Duplicate block IDs found in %s blocks. ID: %d",
                                PZFGetBlockKeyword(type), ids[i]);
    }
    // A file holds one geometry block; a second one would make the next read fail anyway.
    if (m_blockDB->GetNumBlocks(PZF_TROVIKGEOMETRY) > 1)
        return SetError(PZ_LOCATION, PZ_ERROR_PZF,
                        "More than one *TROVIKGEOMETRY block specified. A PZF file should only contain one "
                        "*TROVIKGEOMETRY block with ID = 1.");
    return true;
}

bool PZFParser::CheckAllReferences(PZProgress* progress)
{
    if (!m_parsed && !ParseFile(progress))
        return false;
    for (int n = 0;; ++n)
    {
        PZFBlock* block = GetBlockAt(n);
        if (!block)
            return true;
        if (!block->CheckReferences())
            return SetErrorFrom(PZ_LOCATION, block, "Block %s, ID: %d refers to a missing block", block->GetTypeName(),
                                block->GetID());
    }
}

// ---------------------------------------------------------------------------------------------
// Second pass

bool PZFParser::ReadFile(PZProgress* progress)
{
    if (!m_parsed && !ParseFile(progress))
        return false;
    if (!OpenInput())
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "Error opening PZF file : %s", ~m_fileName);
    // The first pass checked the header and took its encoding, byte order and version: back at
    // the start, the header is only stepped over, as the parser's kind of file lays it out.
    if (!SkipFileHeader())
        return PushHeaderError();
    return ReadBlocks(progress);
}

bool PZFParser::ReadBlocks(PZProgress*)
{
    int type = PZF_UNKNOWN;
    int id = -1;
    bool end = false;
    if (!FindFirstBlock(&type, &id, &end))
        return false;
    while (!end)
    {
        PZFilePosition start = 0;
        GetPosition(&start);
        const int startLine = m_lineNumber;
        // The first pass stored the block under the type and ID its constructor gave it (fixed
        // IDs, types read as another type): look it up the same way.
        PZFBlock* probe = CreateBlock(type, id);
        if (!probe)
            return false;
        PZFBlock* block = m_blockDB->FindBlock(probe->GetType(), probe->GetID());
        probe->Release();
        if (block && !block->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, block, PZ_ERROR_FILE_READ, "Error reading block. %s", ~GetPositionText());
        // Continue after this block in the file, whatever the block's own reading left behind.
        if (SetPosition(start) != 0)
            return false;
        m_lineNumber = startLine;
        PZFUnknownBlock skipper(this, id, type);
        if (!skipper.ParseBlock())
            return SetErrorFrom(PZ_LOCATION, &skipper, "Error passing over a block. %s", ~GetPositionText());
        if (!FindNextBlock(&type, &id, &end))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Blocks

PZFBlock* PZFParser::FindBlock(int typeIndex, int id) const
{
    return m_blockDB ? m_blockDB->FindBlock(typeIndex, id) : nullptr;
}

PZFBlock* PZFParser::GetBlockByIndex(int typeIndex, int index) const
{
    return m_blockDB ? m_blockDB->GetBlockByIndex(typeIndex, index) : nullptr;
}

int PZFParser::FindBlockIndex(int typeIndex, int id) const
{
    return m_blockDB ? m_blockDB->FindBlockIndex(typeIndex, id) : -1;
}

int PZFParser::GetNumBlocks(int typeIndex) const { return m_blockDB ? m_blockDB->GetNumBlocks(typeIndex) : 0; }
int PZFParser::GetTotalNumBlocks() const { return m_blockDB ? m_blockDB->GetTotalNumBlocks() : 0; }
int PZFParser::GetNextFreeBlockID(int typeIndex) const { return m_blockDB ? m_blockDB->GetNextFreeID(typeIndex) : 0; }
PZFBlock* PZFParser::GetBlockAt(int n) const { return m_blockDB ? m_blockDB->GetBlockAt(n) : nullptr; }

// ---------------------------------------------------------------------------------------------
// Messages

void PZFParser::SendMessage(int kind, const PZString& message, const PZString& caption, const char* defaultCaption)
{
    if (!m_instance)
        return;
    const PZString shown = caption.IsEmpty() ? PZString(defaultCaption) : caption;
    PZInfoHandler::Send(PZInfoHandler::GetLibraryHandler(m_instance), kind, PZString::FromFormat("%s : %s", ~shown, ~message));
}

void PZFParser::Warning(const PZString& message, const PZString& caption)
{
    SendMessage(PZInfoHandler::kWarning, message, caption, "Warning!");
}

void PZFParser::Info(const PZString& message, const PZString& caption)
{
    SendMessage(PZInfoHandler::kInfo, message, caption, "Info");
}

PZString PZFParser::GetPositionText()
{
    if (m_binary)
    {
        PZFilePosition position = 0;
        GetPosition(&position);
        return PZString::FromFormat("Filepos: %lld", (long long)position);
    }
    return PZString::FromFormat("\nLine: %d\nContents: %s", m_lineNumber, ~m_currentLine);
}

// ---------------------------------------------------------------------------------------------
// Dump

namespace
{

// The dump's output: a temporary file beside the dump file, renamed over it when complete.
class DumpFile
{
public:
    explicit DumpFile(const PZString& name) : m_file(name) { m_stream = m_file.Open(); }
    ~DumpFile() { m_file.Commit(); }
    DumpFile(const DumpFile&) = delete;
    DumpFile& operator=(const DumpFile&) = delete;

    bool IsOpen() const { return m_stream != nullptr; }
    void Line(const PZString& text)
    {
        std::fputs(~text, m_stream);
        std::fputc('\n', m_stream);
    }

private:
    PZReplaceFile m_file;
    FILE* m_stream = nullptr;
};

} // namespace

bool PZFParser::DumpContents(bool readData)
{
    DumpFile dump(m_fileName + ".txt");
    if (!dump.IsOpen())
        return false;
    dump.Line(PZString::FromFormat("PZF File Dump\n=============\n\nFile: \"%s\"\n", ~m_fileName));
    if (!OpenForReading())
        return false;
    dump.Line(PZString::FromFormat("File version: %d", m_version));
    dump.Line(PZString::FromFormat("Binary: %d", m_binary ? 1 : 0));
    dump.Line(PZString::FromFormat("Byte swap: %d", m_byteSwap ? 1 : 0));
    dump.Line(PZString::FromFormat("Lumen File: %d", IsLumenFile() ? 1 : 0));
    dump.Line(PZString::FromFormat("Compressed File: %d", m_compressed ? 1 : 0));
    dump.Line("------------------------------------------------------------------");
    dump.Line("");
    int type = PZF_UNKNOWN;
    int id = -1;
    bool end = false;
    if (!FindNextBlock(&type, &id, &end))
        return false;
    if (end)
    {
        dump.Line("### No blocks!");
        return false;
    }
    while (!end)
    {
        const PZString blockLine =
            PZString::FromFormat("\n**** Block: %d: %s, ID: %d\n", type, PZFGetBlockKeyword(type), id);
        PZFBlock* block = CreateBlock(type, id);
        if (!block)
        {
            dump.Line(blockLine + "### Alloc error 1");
            return false;
        }
        bool ok = block->ParseBlock();
        const char* failure = "### Error parsing block";
        if (ok && readData && type != PZF_INDEXEDFACESET)
        {
            // Reading moves the input and the line reader: put both back for the next block.
            PZFilePosition position = 0;
            GetPosition(&position);
            const PZString line = m_currentLine;
            const bool unget = m_unget;
            const int lineNumber = m_lineNumber;
            ok = block->ReadBlock();
            failure = "### Error reading block";
            ok = SetPosition(position) == 0 && ok;
            m_currentLine = line;
            m_unget = unget;
            m_lineNumber = lineNumber;
        }
        if (!ok)
        {
            SetErrorFrom(PZ_LOCATION, block, "Error in block %s, ID: %d", PZFGetBlockKeyword(type), id);
            dump.Line(blockLine + failure);
            block->Release();
            return false;
        }
        dump.Line(block->GetDumpText() + "\n\n");
        block->Release();
        if (!FindNextBlock(&type, &id, &end))
            return false;
    }
    return true;
}
