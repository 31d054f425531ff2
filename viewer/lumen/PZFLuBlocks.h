// The three block types only Lumen PZF files fill: *PARTATTRIBUTES (the display attributes of
// every part), *SETTINGS (view, legend, animation, navigation, mirroring and trace settings) and
// *ITEMS (the cut planes, iso surfaces and particle traces shown). Binary only; records are read
// field by field, each starting with its own size, and every count and size from the file is
// checked against the block's data before anything is allocated, skipped or indexed. The parser
// frames these blocks as unknown ones; a reader makes one of these classes, points it at the
// unknown block's position, parses it and reads it. Writing is not supported.
// Cost: the records of one block in memory; at most a few kilobytes of fixed-size records per
// part, scalar or item.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOString.h"
#include "API/pzf/PZOPZFBlock.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

// A value the file does not give.
constexpr float PZF_LUMEN_UNDEFINED = FLT_MAX;

// One part's display attributes; record i belongs to the part with ID i + 1.
struct PZFPartAttributes
{
    static constexpr int kSize = 220;
    int32_t drawStyle = 0;
    bool visible = false;
    bool smooth = false;
    bool displacements = false;
    bool drawFringeColors = false;
    bool drawVectors = false;
    bool mesh = false;
    bool outlineMesh = false;
    bool outlineMeshPartColor = false;
    bool drawNormals = false;
    float ambient[3] = {0, 0, 0};
    float diffuse[3] = {0, 0, 0};
    float specular[3] = {0, 0, 0};
    float emissive[3] = {0, 0, 0};
    float shininess = 0;
    bool transparent = false;
    float alpha = 1;
    PZString textureImageName;
    int32_t texturePlane = 0;
    bool textureDecal = false;
    bool textureTile = false;
    bool environmentMapping = false;
    bool textureMapping = false;
};

// The settings struct: at least 948 bytes; later fields keep these defaults unless the struct
// reaches them.
struct PZFSettings
{
    static constexpr int kMinimumSize = 948;
    static constexpr int kFullSize = 1224;
    bool showInfoBox = false;
    bool showStateInfo = false;
    bool showAxisCross = false;
    bool showBoundingBox = false;
    bool showUndeformedModel = false;
    bool showAllNodes = false;
    bool showRotationPoint = false;
    bool fastTransparency = false;
    int32_t moveAsMode = 0;
    int32_t backgroundType = 0;
    float backgroundColors[4][3] = {};
    float textColor[3] = {};
    float meshColor[3] = {};
    float undeformedColor[3] = {};
    bool showLegend = false;
    int32_t fringeType = 0;
    float aboveColor[3] = {};
    float belowColor[3] = {};
    float undefinedColor[3] = {};
    int32_t tickMarks = 0;
    PZString legendDescription;
    bool zBuffer = false;
    bool dithering = false;
    bool lighting = false;
    bool texturedFringes = false;
    int32_t lineWidth = 0;
    bool smoothLines = false;
    int32_t pointSize = 0;
    bool smoothPoints = false;
    bool walkNavigation = false;
    bool autoClip = false;
    bool fog = false;
    float fogStart = 0;
    float fogEnd = 0;
    float frontClip = 0;
    float backClip = 0;
    float cameraPoints[3][3] = {};
    float rotationPoint[3] = {};
    PZString overlayText;
    float overlayTextX = 0;
    float overlayTextY = 0;
    bool animationRunning = false;
    PZString overlayImageName;
    int32_t overlayImageCorner = 0;
    float overlayImageWidthFactor = 0;
    float overlayImageHeightFactor = 0;
    bool animationCycles = false;
    int32_t framesPerSecond = 0;
    float firstFrameDelay = 0;
    float lastFrameDelay = 0;
    bool mirroring = false;
    int32_t mirrorPasses = 0;
    bool reflectiveSymmetry = false;
    bool showMirrorPlane1 = false;
    bool showMirrorPlane2 = false;
    float mirrorPlane1[4] = {};
    float mirrorPlane2[4] = {};
    bool particleAnimation = false;
    bool showTraces = false;
    bool incrementalTraces = false;
    bool traceTailStyle2 = false;
    bool showTraceTail = false;
    bool showTraceStart = false;
    int32_t traceTailLineWidth = 0;
    int32_t traceTailPointSize = 0;
    int32_t traceDirection = 0;
    int32_t maxTracePoints = 0;
    // From offset 948 on.
    float meshFactor = PZF_LUMEN_UNDEFINED;
    int32_t interstateFrames = -1;
    int32_t modeShapeFramesA = -1;
    int32_t modeShapeFramesB = -1;
    int32_t modeShapeInterpolation = -1;
    int32_t contourLevels = -1;
    int32_t contourColoredByScalar = -1;
    float contourColor[3] = {-1, -1, -1};
    int32_t contourLineWidth = -1;
    float legendColors[16][3];   // 0 to 255 each; undefined unless given
    int32_t clippingCutPlanes[6] = {-1, -1, -1, -1, -1, -1};

    PZFSettings();
};

struct PZFScalarSettings
{
    static constexpr int kMinimumSize = 24;
    static constexpr int kSize = 28;
    float rangeMin = 0;
    float rangeMax = 0;
    bool filter = false;
    float visibleMin = 0;
    float visibleMax = PZF_LUMEN_UNDEFINED;
};

struct PZFVectorSettings
{
    static constexpr int kSize = 72;
    float displacementScale = 0;
    bool arrowHeads = false;
    float arrowSize = 0;
    float color[3] = {};
    int32_t colorMode = 0;
    bool referencedNodesOnly = false;
    bool autoScale = false;
    float maxVectorModelRatio = 0;
    float clampMin = 0;
    float clampMax = 0;
    bool clamp = false;
    float visibleMin = 0;
    float visibleMax = 0;
    bool filter = false;
};

struct PZFCutPlaneItem
{
    static constexpr int kSize = 44;
    float position[3] = {};
    float normal[3] = {};
    bool visible = false;
    bool gridComputed = false;
    int32_t gridPoints[2] = {};
};

struct PZFIsoSurfaceItem
{
    static constexpr int kSize = 8;
    float isoValue = 0;
};

struct PZFParticleTraceItem
{
    static constexpr int kSize = 44;
    int32_t startPoints[3] = {};
    float boxMin[3] = {};
    float boxMax[3] = {};
};

// Trace and node-plot records: two words each that no reader interprets, kept as they stand.
struct PZFTraceItem
{
    static constexpr int kSize = 12;
    int32_t words[2] = {};
};

struct PZFNodePlotItem
{
    static constexpr int kSize = 12;
    int32_t words[2] = {};
};

// The framing the three share: header pass, data pass and refusals of ASCII files and writing.
class PZFLumenBlock : public PZFBlock
{
public:
    PZFLumenBlock(PZFParser* parser, int id, int type, const char* className, const char* asciiMessage,
                  const char* writeMessage, int minimumHeaderSize, int numCounts);

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    void FreeBlock() override;

    int GetHeaderSize() const { return m_headerSize; }
    // The counts of the header in their order.
    const std::vector<int32_t>& GetCounts() const { return m_counts; }

protected:
    // The least number of data bytes the counts need; -1 when a count is negative.
    virtual int64_t GetMinimumDataBytes() const = 0;
    virtual bool AllocateRecords() = 0;
    // Reads the records from the open data section.
    virtual bool ReadRecords() = 0;
    virtual void FreeRecords() = 0;

    // --- helpers of the record readers ---
    // Reads a record's size word and checks it against the minimum (or the exact size) and the
    // bytes left in the data; false with the message (or a size error) when it does not fit.
    bool ReadRecordSize(int minimum, bool exact, const char* wrongSizeMessage, int32_t* size);
    // A size error naming the block type, ID and byte offset.
    bool SizeError(const char* what, int64_t value);
    bool ParserFailed();

    std::vector<int32_t> m_counts;

private:
    const char* m_asciiMessage;
    const char* m_writeMessage;
    int m_minimumHeaderSize;
    int m_numCounts;
    int32_t m_headerSize = 0;
};

class PZFPartAttributesBlock : public PZFLumenBlock
{
public:
    PZFPartAttributesBlock(PZFParser* parser, int id);
    ~PZFPartAttributesBlock() override;

    int GetNumItems() override { return m_counts.empty() ? 0 : m_counts[0]; }
    const std::vector<PZFPartAttributes>& GetPartAttributes() const { return m_records; }

protected:
    int64_t GetMinimumDataBytes() const override;
    bool AllocateRecords() override;
    bool ReadRecords() override;
    void FreeRecords() override;

private:
    std::vector<PZFPartAttributes> m_records;
};

class PZFSettingsBlock : public PZFLumenBlock
{
public:
    PZFSettingsBlock(PZFParser* parser, int id);
    ~PZFSettingsBlock() override;

    // The scalar and vector records, and 1 for the settings struct; the extra record not.
    int GetNumItems() override;
    // Only the low byte of the header word counts.
    bool HasSettings() const { return !m_counts.empty() && (m_counts[0] & 0xff) != 0; }
    const PZFSettings& GetSettings() const { return m_settings; }
    const std::vector<PZFScalarSettings>& GetScalarSettings() const { return m_scalars; }
    const std::vector<PZFVectorSettings>& GetVectorSettings() const { return m_vectors; }

protected:
    int64_t GetMinimumDataBytes() const override;
    bool AllocateRecords() override;
    bool ReadRecords() override;
    void FreeRecords() override;

private:
    bool ReadSettings();
    bool ReadScalarSettings(PZFScalarSettings& record);
    bool ReadVectorSettings(PZFVectorSettings& record);
    bool ReadExtraRecord();

    PZFSettings m_settings;
    std::vector<PZFScalarSettings> m_scalars;
    std::vector<PZFVectorSettings> m_vectors;
};

class PZFUnknownBlock;

class PZFItemsBlock : public PZFLumenBlock
{
public:
    PZFItemsBlock(PZFParser* parser, int id);
    ~PZFItemsBlock() override;

    // Cut planes, iso surfaces, traces and node plots; particle traces are not counted.
    int GetNumItems() override;
    const std::vector<PZFCutPlaneItem>& GetCutPlanes() const { return m_cutPlanes; }
    const std::vector<PZFIsoSurfaceItem>& GetIsoSurfaces() const { return m_isoSurfaces; }
    const std::vector<PZFParticleTraceItem>& GetParticleTraces() const { return m_particleTraces; }
    const std::vector<PZFTraceItem>& GetTraces() const { return m_traces; }
    const std::vector<PZFNodePlotItem>& GetNodePlots() const { return m_nodePlots; }
    int GetNumTraces() const { return int(m_traces.size()); }
    int GetNumNodePlots() const { return int(m_nodePlots.size()); }

protected:
    int64_t GetMinimumDataBytes() const override;
    bool AllocateRecords() override;
    bool ReadRecords() override;
    void FreeRecords() override;

private:
    std::vector<PZFCutPlaneItem> m_cutPlanes;
    std::vector<PZFIsoSurfaceItem> m_isoSurfaces;
    std::vector<PZFParticleTraceItem> m_particleTraces;
    std::vector<PZFTraceItem> m_traces;
    std::vector<PZFNodePlotItem> m_nodePlots;
};

// The Lumen block that a block the parser framed as unknown stands for, parsed at its position
// (check IsParsed and the block's error); null for an unknown block of another type. The block
// takes blockID, or the framed block's ID when it is negative.
std::unique_ptr<PZFLumenBlock> PZFOpenLumenBlock(PZFParser* parser, const PZFUnknownBlock& framed, int blockID = -1);
