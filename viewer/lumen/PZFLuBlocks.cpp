#include "viewer/lumen/PZFLuBlocks.h"

#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFSimpleBlocks.h"

#include <algorithm>
#include <new>

namespace
{

// Reads the fields of one record in the file's byte order and counts the bytes taken, so a
// record is left at its own end whatever its size says.
class FieldReader
{
public:
    explicit FieldReader(PZFParser& parser, int64_t alreadyRead = 0) : m_parser(parser), m_read(alreadyRead) {}

    int32_t Int()
    {
        m_read += 4;
        return m_parser.ReadOneInt(nullptr);
    }
    // Boolean fields are integers of which only the low byte counts.
    bool Bool() { return (Int() & 0xff) != 0; }
    float Float()
    {
        m_read += 4;
        return m_parser.ReadOneFloat(nullptr);
    }
    void Floats(float* values, int n)
    {
        for (int i = 0; i < n; ++i)
            values[i] = Float();
    }
    PZString Text()
    {
        m_read += 80;
        return m_parser.ReadC80AsString(nullptr);
    }
    void Skip(int64_t bytes)
    {
        if (bytes <= 0)
            return;
        m_read += bytes;
        m_parser.SkipBytes(bytes);
    }
    // Moves to the end of a record of that many bytes (nothing when already there or past it).
    void SkipTo(int64_t size) { Skip(size - m_read); }
    int64_t Read() const { return m_read; }
    bool Failed() const { return m_parser.HasError(); }

private:
    PZFParser& m_parser;
    int64_t m_read;
};

// Allocates with the counts checked beforehand; false when memory is short.
template <class T>
bool Resize(std::vector<T>& records, int count)
{
    try
    {
        records.assign(size_t(std::max(count, 0)), T());
        return true;
    }
    catch (const std::bad_alloc&)
    {
        records.clear();
        return false;
    }
}

} // namespace

// =============================================================================================
// Common framing

PZFLumenBlock::PZFLumenBlock(PZFParser* parser, int id, int type, const char* className, const char* asciiMessage,
                             const char* writeMessage, int minimumHeaderSize, int numCounts)
    : PZFBlock(parser, id), m_asciiMessage(asciiMessage), m_writeMessage(writeMessage),
      m_minimumHeaderSize(minimumHeaderSize), m_numCounts(numCounts)
{
    SetClassName(className);
    m_type = type;
}

bool PZFLumenBlock::ParserFailed()
{
    return FileError("Error reading data block from file");
}

bool PZFLumenBlock::SizeError(const char* what, int64_t value)
{
    PZFilePosition position = 0;
    if (m_parser)
        m_parser->GetPosition(&position);
    return Error(PZString::FromFormat("Illegal %s %lld at byte offset %lld", what, (long long)value,
                                      (long long)position));
}

bool PZFLumenBlock::ParseBlock()
{
    if (!m_parser || !SaveFilePosition())
        return false;
    m_parsed = false;
    if (m_parser->IsASCII())
        return Error(m_asciiMessage);
    int32_t headerSize = 0, dataSize = 0;
    if (!ReadHeaderStart(m_minimumHeaderSize, &headerSize, &dataSize))
        return false;
    std::vector<int32_t> counts(size_t(m_numCounts), 0);
    for (int32_t& count : counts)
        count = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return ParserFailed();
    if (dataSize < 0)
        return SizeError("data size", dataSize);
    if (!m_parser->SkipBytes(int64_t(headerSize) - 8 - 4 * int64_t(m_numCounts)))
        return FileError("Error skipping header");
    m_counts = std::move(counts);
    // The counts must fit in the data the section holds (decompressed, in compressed files)
    // before anything of their size is made.
    const int64_t needed = GetMinimumDataBytes();
    const int64_t valueBytes = PeekValueBytes(dataSize);
    if (needed < 0 || valueBytes < 0 || needed > valueBytes)
    {
        m_counts.assign(size_t(m_numCounts), 0);
        return SizeError(needed < 0 ? "record count" : "record counts for the data size", needed < 0 ? -1 : dataSize);
    }
    if (!SkipDataAndCheckEnd(dataSize))
        return false;
    m_headerSize = headerSize;
    m_parsed = true;
    return true;
}

bool PZFLumenBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (!RestoreFilePosition())
        return false;
    if (!AllocateRecords())
        return Error("Out of memory.");
    if (m_parser->IsASCII())
        return Error(m_asciiMessage);
    if (!SkipHeader())
        return FileError("Error skipping header");
    if (!m_parser->StartReadDataBlock(m_dataSectionSize))
        return FileError("Error reading data block from file");
    const bool ok = ReadRecords();
    m_parser->FinishReadDataBlock();
    if (!ok)
        return false;
    m_read = true;
    return true;
}

bool PZFLumenBlock::WriteBlock()
{
    return Error(m_writeMessage);
}

void PZFLumenBlock::FreeBlock()
{
    FreeRecords();
    m_read = false;
}

bool PZFLumenBlock::ReadRecordSize(int minimum, bool exact, const char* wrongSizeMessage, int32_t* size)
{
    *size = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return ParserFailed();
    if (exact ? *size != minimum : *size < minimum)
        return Error(wrongSizeMessage);
    // The size word has been read: the rest of the record must lie in the data.
    if (int64_t(*size) - 4 > m_parser->GetDataBlockRemaining())
        return SizeError("record size", *size);
    return true;
}

// =============================================================================================
// *PARTATTRIBUTES

PZFPartAttributesBlock::PZFPartAttributesBlock(PZFParser* parser, int id)
    : PZFLumenBlock(parser, id, PZF_PARTATTRIBUTES, "PZFPartAttributesBlock",
                    "ASCII version of Part Attributes Block is not implemented yet.",
                    "PZFPartAttributesBlock::WriteBlock, not implemented yet", 12, 1)
{
}

PZFPartAttributesBlock::~PZFPartAttributesBlock() = default;

int64_t PZFPartAttributesBlock::GetMinimumDataBytes() const
{
    return m_counts[0] < 0 ? -1 : int64_t(m_counts[0]) * PZFPartAttributes::kSize;
}

bool PZFPartAttributesBlock::AllocateRecords()
{
    return Resize(m_records, m_counts[0]);
}

void PZFPartAttributesBlock::FreeRecords()
{
    m_records.clear();
    m_records.shrink_to_fit();
}

bool PZFPartAttributesBlock::ReadRecords()
{
    for (PZFPartAttributes& record : m_records)
    {
        int32_t size = 0;
        if (!ReadRecordSize(PZFPartAttributes::kSize, true, "Wrong size of Part Attributes struct", &size))
            return false;
        FieldReader field(*m_parser, 4);
        record.drawStyle = field.Int();
        record.visible = field.Bool();
        record.smooth = field.Bool();
        record.displacements = field.Bool();
        record.drawFringeColors = field.Bool();
        record.drawVectors = field.Bool();
        record.mesh = field.Bool();
        record.outlineMesh = field.Bool();
        record.outlineMeshPartColor = field.Bool();
        record.drawNormals = field.Bool();
        field.Skip(4);
        field.Floats(record.ambient, 3);
        field.Floats(record.diffuse, 3);
        field.Floats(record.specular, 3);
        field.Floats(record.emissive, 3);
        record.shininess = field.Float();
        record.transparent = field.Bool();
        record.alpha = field.Float();
        field.Skip(12);
        record.textureImageName = field.Text();
        record.texturePlane = field.Int();
        record.textureDecal = field.Bool();
        record.textureTile = field.Bool();
        record.environmentMapping = field.Bool();
        record.textureMapping = field.Bool();
        if (field.Failed())
            return ParserFailed();
    }
    return true;
}

// =============================================================================================
// *SETTINGS

PZFSettings::PZFSettings()
{
    for (auto& color : legendColors)
        std::fill(color, color + 3, PZF_LUMEN_UNDEFINED);
}

namespace
{
// The header's counts.
enum SettingsCount
{
    kSettingsFlag,
    kNumScalarSettings,
    kNumVectorSettings,
    kExtraRecord,
};
constexpr int kExtraRecordSize = 428;
} // namespace

PZFSettingsBlock::PZFSettingsBlock(PZFParser* parser, int id)
    : PZFLumenBlock(parser, id, PZF_SETTINGS, "PZFSettingsBlock",
                    "ASCII version of Trovik Settings Block is not implemented yet.",
                    "PZFSettingsBlock::WriteBlock, not implemented yet.", 24, 4)
{
}

PZFSettingsBlock::~PZFSettingsBlock() = default;

int PZFSettingsBlock::GetNumItems()
{
    if (m_counts.empty())
        return 0;
    return std::max(m_counts[kNumScalarSettings], 0) + std::max(m_counts[kNumVectorSettings], 0) + (HasSettings() ? 1 : 0);
}

int64_t PZFSettingsBlock::GetMinimumDataBytes() const
{
    if (m_counts[kNumScalarSettings] < 0 || m_counts[kNumVectorSettings] < 0)
        return -1;
    return (HasSettings() ? PZFSettings::kMinimumSize : 0) +
           int64_t(m_counts[kNumScalarSettings]) * PZFScalarSettings::kMinimumSize +
           int64_t(m_counts[kNumVectorSettings]) * PZFVectorSettings::kSize + (m_counts[kExtraRecord] > 0 ? 4 : 0);
}

bool PZFSettingsBlock::AllocateRecords()
{
    m_settings = PZFSettings();
    return Resize(m_scalars, m_counts[kNumScalarSettings]) && Resize(m_vectors, m_counts[kNumVectorSettings]);
}

void PZFSettingsBlock::FreeRecords()
{
    m_settings = PZFSettings();
    m_scalars.clear();
    m_scalars.shrink_to_fit();
    m_vectors.clear();
    m_vectors.shrink_to_fit();
}

bool PZFSettingsBlock::ReadRecords()
{
    if (HasSettings() && !ReadSettings())
        return false;
    for (PZFScalarSettings& record : m_scalars)
        if (!ReadScalarSettings(record))
            return false;
    for (PZFVectorSettings& record : m_vectors)
        if (!ReadVectorSettings(record))
            return false;
    if (m_counts[kExtraRecord] > 0 && !ReadExtraRecord())
        return false;
    return true;
}

bool PZFSettingsBlock::ReadSettings()
{
    int32_t size = 0;
    if (!ReadRecordSize(PZFSettings::kMinimumSize, false, "Wrong size of Trovik Settings struct.", &size))
        return false;
    PZFSettings& s = m_settings;
    FieldReader field(*m_parser, 4);
    s.showInfoBox = field.Bool();
    s.showStateInfo = field.Bool();
    s.showAxisCross = field.Bool();
    field.Skip(4);
    s.showBoundingBox = field.Bool();
    s.showUndeformedModel = field.Bool();
    s.showAllNodes = field.Bool();
    s.showRotationPoint = field.Bool();
    field.Skip(4);
    s.fastTransparency = field.Bool();
    s.moveAsMode = field.Int();
    s.backgroundType = field.Int();
    for (auto& color : s.backgroundColors)
        field.Floats(color, 3);
    field.Floats(s.textColor, 3);
    field.Floats(s.meshColor, 3);
    field.Floats(s.undeformedColor, 3);
    s.showLegend = field.Bool();
    field.Skip(4);
    s.fringeType = field.Int();
    field.Floats(s.aboveColor, 3);
    field.Floats(s.belowColor, 3);
    field.Floats(s.undefinedColor, 3);
    s.tickMarks = field.Int();
    field.Skip(4);
    s.legendDescription = field.Text();
    s.zBuffer = field.Bool();
    s.dithering = field.Bool();
    s.lighting = field.Bool();
    s.texturedFringes = field.Bool();
    s.lineWidth = field.Int();
    s.smoothLines = field.Bool();
    s.pointSize = field.Int();
    s.smoothPoints = field.Bool();
    s.walkNavigation = field.Bool();
    s.autoClip = field.Bool();
    field.Skip(8);
    s.fog = field.Bool();
    s.fogStart = field.Float();
    s.fogEnd = field.Float();
    s.frontClip = field.Float();
    s.backClip = field.Float();
    field.Skip(40 + 12);
    for (auto& point : s.cameraPoints)
        field.Floats(point, 3);
    field.Floats(s.rotationPoint, 3);
    s.overlayText = field.Text();
    s.overlayTextX = field.Float();
    s.overlayTextY = field.Float();
    field.Skip(80);
    s.animationRunning = field.Bool();
    s.overlayImageName = field.Text();
    s.overlayImageCorner = field.Int();
    s.overlayImageWidthFactor = field.Float();
    s.overlayImageHeightFactor = field.Float();
    field.Skip(80);
    s.animationCycles = field.Bool();
    s.framesPerSecond = field.Int();
    s.firstFrameDelay = field.Float();
    s.lastFrameDelay = field.Float();
    field.Skip(4);
    s.mirroring = field.Bool();
    s.mirrorPasses = field.Int();
    s.reflectiveSymmetry = field.Bool();
    s.showMirrorPlane1 = field.Bool();
    s.showMirrorPlane2 = field.Bool();
    field.Floats(s.mirrorPlane1, 4);
    field.Floats(s.mirrorPlane2, 4);
    field.Skip(8);
    s.particleAnimation = field.Bool();
    s.showTraces = field.Bool();
    s.incrementalTraces = field.Bool();
    field.Skip(4);
    s.traceTailStyle2 = field.Bool();
    s.showTraceTail = field.Bool();
    field.Skip(8);
    s.showTraceStart = field.Bool();
    field.Skip(8);
    s.traceTailLineWidth = field.Int();
    s.traceTailPointSize = field.Int();
    field.Skip(4 + 4 + 8);
    s.traceDirection = field.Int();
    field.Skip(4);
    s.maxTracePoints = field.Int();
    field.Skip(4);
    if (field.Failed())
        return ParserFailed();

    // From offset 948 on a field is read only when the struct holds all of it; a shorter struct
    // leaves the defaults, a longer one is passed over to its end.
    const int64_t end = std::min<int64_t>(size, PZFSettings::kFullSize);
    auto fits = [&](int bytes) { return field.Read() + bytes <= end; };
    auto readInt = [&](int32_t& value) {
        if (fits(4))
            value = field.Int();
    };
    auto readFloat = [&](float& value) {
        if (fits(4))
            value = field.Float();
    };
    auto skip = [&](int bytes) {
        if (fits(bytes))
            field.Skip(bytes);
    };
    readFloat(s.meshFactor);
    readInt(s.interstateFrames);
    readInt(s.modeShapeFramesA);
    readInt(s.modeShapeFramesB);
    skip(4);
    readInt(s.modeShapeInterpolation);
    skip(4);
    readInt(s.contourLevels);
    skip(8);
    readInt(s.contourColoredByScalar);
    for (float& component : s.contourColor)
        readFloat(component);
    readInt(s.contourLineWidth);
    for (auto& color : s.legendColors)
        for (float& component : color)
            readFloat(component);
    for (int32_t& index : s.clippingCutPlanes)
        readInt(index);
    field.SkipTo(size);
    return field.Failed() ? ParserFailed() : true;
}

bool PZFSettingsBlock::ReadScalarSettings(PZFScalarSettings& record)
{
    int32_t size = 0;
    if (!ReadRecordSize(PZFScalarSettings::kMinimumSize, false, "Wrong size of Scalar Settings struct.", &size))
        return false;
    FieldReader field(*m_parser, 4);
    record.rangeMin = field.Float();
    record.rangeMax = field.Float();
    record.filter = field.Bool();
    field.Skip(4);
    record.visibleMin = field.Float();
    // A record of 24 to 27 bytes ends before the visible-range maximum, which stays undefined.
    if (size >= PZFScalarSettings::kSize)
        record.visibleMax = field.Float();
    field.SkipTo(size);
    return field.Failed() ? ParserFailed() : true;
}

bool PZFSettingsBlock::ReadVectorSettings(PZFVectorSettings& record)
{
    int32_t size = 0;
    if (!ReadRecordSize(PZFVectorSettings::kSize, false, "Wrong size of Vector Settings struct.", &size))
        return false;
    FieldReader field(*m_parser, 4);
    record.displacementScale = field.Float();
    record.arrowHeads = field.Bool();
    record.arrowSize = field.Float();
    field.Floats(record.color, 3);
    record.colorMode = field.Int();
    record.referencedNodesOnly = field.Bool();
    record.autoScale = field.Bool();
    record.maxVectorModelRatio = field.Float();
    record.clampMin = field.Float();
    record.clampMax = field.Float();
    record.clamp = field.Bool();
    record.visibleMin = field.Float();
    record.visibleMax = field.Float();
    record.filter = field.Bool();
    field.Skip(4);
    field.SkipTo(size);
    return field.Failed() ? ParserFailed() : true;
}

bool PZFSettingsBlock::ReadExtraRecord()
{
    // Nothing of it is interpreted: a record of the full size is passed over to its end, a
    // shorter one is left unread (it is the last of the block).
    const int32_t size = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return ParserFailed();
    if (size < kExtraRecordSize)
        return true;
    if (int64_t(size) - 4 > m_parser->GetDataBlockRemaining())
        return SizeError("record size", size);
    return m_parser->SkipBytes(int64_t(size) - 4) || ParserFailed();
}

// =============================================================================================
// *ITEMS

namespace
{
enum ItemsCount
{
    kNumCutPlanes,
    kNumIsoSurfaces,
    kNumParticleTraces,
    kNumTraces,
    kNumNodePlots,
};
} // namespace

PZFItemsBlock::PZFItemsBlock(PZFParser* parser, int id)
    : PZFLumenBlock(parser, id, PZF_ITEMS, "PZFItemsBlock", "ASCII version of Items Block is not implemented yet.",
                    "PZFItemsBlock::WriteBlock, not implemented yet.", 28, 5)
{
}

PZFItemsBlock::~PZFItemsBlock() = default;

int PZFItemsBlock::GetNumItems()
{
    if (m_counts.empty())
        return 0;
    int64_t total = 0;
    for (int kind : {kNumCutPlanes, kNumIsoSurfaces, kNumTraces, kNumNodePlots})
        total += std::max(m_counts[size_t(kind)], 0);
    return int(std::min<int64_t>(total, INT32_MAX));
}

int64_t PZFItemsBlock::GetMinimumDataBytes() const
{
    static constexpr int kSizes[] = {PZFCutPlaneItem::kSize, PZFIsoSurfaceItem::kSize, PZFParticleTraceItem::kSize,
                                     PZFTraceItem::kSize, PZFNodePlotItem::kSize};
    int64_t bytes = 0;
    for (size_t i = 0; i < m_counts.size(); ++i)
    {
        if (m_counts[i] < 0)
            return -1;
        bytes += int64_t(m_counts[i]) * kSizes[i];
    }
    return bytes;
}

bool PZFItemsBlock::AllocateRecords()
{
    return Resize(m_cutPlanes, m_counts[kNumCutPlanes]) && Resize(m_isoSurfaces, m_counts[kNumIsoSurfaces]) &&
           Resize(m_particleTraces, m_counts[kNumParticleTraces]) && Resize(m_traces, m_counts[kNumTraces]) &&
           Resize(m_nodePlots, m_counts[kNumNodePlots]);
}

void PZFItemsBlock::FreeRecords()
{
    m_cutPlanes.clear();
    m_cutPlanes.shrink_to_fit();
    m_isoSurfaces.clear();
    m_isoSurfaces.shrink_to_fit();
    m_particleTraces.clear();
    m_particleTraces.shrink_to_fit();
    m_traces.clear();
    m_traces.shrink_to_fit();
    m_nodePlots.clear();
    m_nodePlots.shrink_to_fit();
}

bool PZFItemsBlock::ReadRecords()
{
    int32_t size = 0;
    for (PZFCutPlaneItem& item : m_cutPlanes)
    {
        if (!ReadRecordSize(PZFCutPlaneItem::kSize, true, "Wrong size of Cutplane struct.", &size))
            return false;
        FieldReader field(*m_parser, 4);
        field.Floats(item.position, 3);
        field.Floats(item.normal, 3);
        item.visible = field.Bool();
        item.gridComputed = field.Bool();
        item.gridPoints[0] = field.Int();
        item.gridPoints[1] = field.Int();
        if (field.Failed())
            return ParserFailed();
    }
    for (PZFIsoSurfaceItem& item : m_isoSurfaces)
    {
        if (!ReadRecordSize(PZFIsoSurfaceItem::kSize, true, "Wrong size of Iso Surface struct.", &size))
            return false;
        item.isoValue = m_parser->ReadOneFloat(nullptr);
        if (m_parser->HasError())
            return ParserFailed();
    }
    for (PZFParticleTraceItem& item : m_particleTraces)
    {
        if (!ReadRecordSize(PZFParticleTraceItem::kSize, true, "Wrong size of Particle Traces struct.", &size))
            return false;
        FieldReader field(*m_parser, 4);
        field.Skip(4);
        for (int32_t& count : item.startPoints)
            count = field.Int();
        field.Floats(item.boxMin, 3);
        field.Floats(item.boxMax, 3);
        if (field.Failed())
            return ParserFailed();
    }
    // Trace and node-plot records: their two words as they stand.
    const auto readWords = [&](int32_t* words, int recordSize, const char* message) {
        if (!ReadRecordSize(recordSize, true, message, &size))
            return false;
        words[0] = m_parser->ReadOneInt(nullptr);
        words[1] = m_parser->ReadOneInt(nullptr);
        return !m_parser->HasError() || ParserFailed();
    };
    for (PZFTraceItem& item : m_traces)
        if (!readWords(item.words, PZFTraceItem::kSize, "Wrong size of Trace struct."))
            return false;
    for (PZFNodePlotItem& item : m_nodePlots)
        if (!readWords(item.words, PZFNodePlotItem::kSize, "Wrong size of Node Plot struct."))
            return false;
    return true;
}

// =============================================================================================

std::unique_ptr<PZFLumenBlock> PZFOpenLumenBlock(PZFParser* parser, const PZFUnknownBlock& framed, int blockID)
{
    const int id = blockID < 0 ? framed.GetID() : blockID;
    std::unique_ptr<PZFLumenBlock> block;
    switch (framed.GetCreatedType())
    {
    case PZF_PARTATTRIBUTES:
        block.reset(new (std::nothrow) PZFPartAttributesBlock(parser, id));
        break;
    case PZF_SETTINGS:
        block.reset(new (std::nothrow) PZFSettingsBlock(parser, id));
        break;
    case PZF_ITEMS:
        block.reset(new (std::nothrow) PZFItemsBlock(parser, id));
        break;
    default:
        return nullptr;
    }
    if (block)
    {
        block->SetFilePosition(framed.GetFilePosition());
        if (block->RestoreFilePosition())
            block->ParseBlock();
    }
    return block;
}
