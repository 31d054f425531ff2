// PZFxExport: writes what a view shows into a PZFx archive, one case per exported frame set.
// This file holds the exporter object, its options, the archive operations and the small
// queries every writer of the exporter shares; the writers of geometry, results and cases live
// in their own files and act on the same object, options, block counters and error record.
//
// A file being replaced stays whole when a write fails: the container builds a written archive
// beside the target and renames it only after a successful close. The password option reaches
// only the container; it never appears in an error text or trace line.
#pragma once

#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOValueTypes.h"
#include "API/data/PZOElementTypes.h"
#include "API/display/PZODisplayedPartsItem.h"

#include <functional>
#include <vector>

class PZColorLegend;
class PZDataPartDisplacements;
class PZDataPartScalarResult;
class PZDataPartVectorResult;
class PZFrame;
class PZFrameSet;
class PZPart;
class PZPartElementResult;
class PZNodes;
class PZProgress;
class PZRGBImage;
class PZFxAccess;
class PZDataFEMElements;
class PZElementExpansionManager;
class PZFxDatabase;
class PZFxGeometryBlock;
class PZFxResultBlock;
struct PZFxGeometryPart;
class PZIFS;
class PZIntArray;
class PZVectorArray;
struct PZFxGeometryState;
struct PZFxViewportConfiguration;
class PZZipMemFile;
class PZView;
class PZPlot;
class PZPropertyGroupAPI;
class PZPropertyValue;
class PZXmlElement;
class PZFxStateInfoBlock;
class PZItemManagerBase;
class PZItemSettings;
class PZDisplayedPartsItem;
class PZCutPlaneGrid;
struct PZFxPrecomputedItemState;

struct PZFxExportSettings
{
    bool PolygonModel = true;          // the display model (polygon surfaces) instead of the FEM model
    bool VisiblePartsOnly = true;
    bool StartAnimation = true;
    bool FirstOrderNodesOnly = false;  // with PolygonModel: parts as first-order polygons
    bool ExportAllSets = false;        // without PolygonModel: every set, not only the visible ones
    bool AllowOutlineModel = true;
    bool Export2DPlots = true;
    bool ExportElementExpansions = false;
    bool ExportElementProperties = false;
    bool ApplyDisplacementScale = false;
    bool IncludeSnapshot = false;
    int SnapshotWidth = 640;
    int SnapshotHeight = 400;
    bool SnapshotRenderOption = true;
    bool RawTextureImages = true;
    int CompressionLevel = 6;
    bool UsePassword = false;
    PZString Password;                 // user input: handed to the container only
    bool CreateDigitalSignature = false;
    bool NormalizeResultValues = false;
    bool WriteASCIIData = false;
    PZString ExportApplication;
    PZString CaseName;                 // empty: "Case %d" with the case ID
    PZString CaseDescription;          // HTML; empty: none
    // Both callers set these to true; an exporter whose caller does not set them does the same.
    bool LocalElementResults = true;
    bool LocalElementResultPositions = true;
};

class PZFxExport : public PZObject, public PZErrorBase
{
public:
    PZFxExport();
    ~PZFxExport() override;
    PZFxExport(const PZFxExport&) = delete;
    PZFxExport& operator=(const PZFxExport&) = delete;

    PZFxExportSettings& GetOptions() { return m_options; }
    const PZFxExportSettings& GetOptions() const { return m_options; }

    // A new archive holding only the main document "PZF.xml"; an archive still open is closed
    // first. False, with the container's error as cause, when the archive, its password or its
    // main document cannot be written.
    bool Create(const PZString& fileName);
    bool Create(PZZipMemFile* memory);
    // An existing archive opened for adding cases; no main document is written.
    bool OpenForAppend(const PZString& fileName);
    bool OpenForAppend(PZZipMemFile* memory);
    // The container's close result; true without an archive (nothing to close).
    bool Close();
    bool CanReadMainDocument();
    bool SetViewportConfiguration(const PZFxViewportConfiguration& configuration);
    bool SetCustomConfigurationItem(const PZString& name, const PZString& value);

    PZFxAccess* GetArchive() const { return m_archive; }

    // --- cases and databases (PZOPZFxExportCase.cpp) ---
    // Adds one frame set of the view (-1: its current one) as a case: its database written or
    // an existing one of the same source extended, then "Properties.xml", the snapshot, the
    // description and last "Case.xml" with the case's listing, so a failed case stays invisible.
    // The new case ID, or -1 (no error recorded without archive or frame set).
    int AddCase(PZView* view, PZProgress* progress = nullptr, int frameSetIndex = -1);
    // Rewrites "Properties.xml" (and the snapshot and "Case.xml") of a case already written.
    bool UpdateCaseProperties(int caseID, PZView* view, int frameSetIndex = -1);
    // Renders the view off screen and stores the picture as the entry; the navigation cube
    // and information box are back as they were afterwards.
    virtual bool WriteSnapshot(PZView* view, const PZString& entryName);
    // The database of the archive written from the frame set's source with compatible
    // options, or -1 (also when a database of the archive cannot be read).
    int FindReusableDatabase(const PZFrameSet* frameSet);
    bool IsDatabaseReusable(PZFxDatabase* database, const PZFrameSet* frameSet);

    // --- sets and 2D plots (PZOPZFxExportSets.cpp) ---
    // The element sets of the frame set's database (all, or the visible ones) as set blocks,
    // numbered after the largest set-block ID the database holds.
    bool ExportSets(PZFxDatabase* database, const PZFxGeometryBlock* block, const PZFrameSet* frameSet,
                    PZProgress* progress = nullptr);
    // One block per curve of the shown plots, from the database's next free plot-data ID.
    bool Export2DPlotData(PZFxDatabase* database, int& firstBlockID, const std::vector<PZPlot*>& plots);

    // --- precomputed items (PZOPZFxExportPrecomputed.cpp) ---
    // Cut planes, cut surfaces and iso surfaces of every frame, one item block each; the node
    // and value counters advance only when a whole kind is written.
    bool ExportPrecomputedItems(PZFxDatabase* database, PZFrameSet* frameSet, int caseID,
                                PZProgress* progress = nullptr);

    // --- case properties (PZOPZFxExportProperties.cpp) ---
    // Images to archive entries, references to exported IDs, automatic settings frozen, groups
    // the reader cannot use dropped. False when an image cannot be written.
    bool ModifyProperiesForExport(PZPropertyGroupAPI& collection, PZView* view, const PZFrameSet* frameSet,
                                  PZXmlElement* caseRoot, const PZString& caseFolder, const PZIntArray& apiGeometryIDs,
                                  const PZIntArray& pzfxGeometryIDs, int firstPlotBlockID);
    bool ExportRGBImageProperty(PZPropertyValue& property, const PZString& caseFolder, const char* fileName);
    // Steps of ModifyProperiesForExport: a part's texture named by its archive entry (false
    // without memory); the view logo written as the case's "Logo" element (false with the error
    // set); groups a reader cannot use dropped.
    bool NameTextureEntry(PZPropertyGroupAPI& group, const PZFrameSet* frameSet, const PZString& caseFolder);
    bool ExportViewLogo(PZPropertyGroupAPI& group, PZXmlElement* caseRoot, const PZString& caseFolder);
    void DropUnexportedGroups(PZPropertyGroupAPI& collection) const;
    // Every texture image the part attributes of the view's frame sets use, once, as the entry
    // GetTextureEntryName names; images the image manager does not hold are passed over.
    bool ExportPartTextures(PZView* view, const PZString& caseFolder);
    // "<case folder>\Textures\IMG_<image ID>_<file name without folder, quotes and extension>"
    // with ".raw" (RawTextureImages) or ".jpg".
    PZString GetTextureEntryName(const PZRGBImage& image, const PZString& caseFolder) const;

    // --- queries shared by the writers ---
    // 1 while the frame generator animates a mode shape, else the frame set's frame count.
    int GetNumExportFrames(const PZFrameSet* frameSet) const;
    PZFrame* GetFrame(const PZFrameSet* frameSet, int index) const;
    // The block's first geometry state whose geometry-ID list equals that of the frame's data
    // state (FEM models of the frame generator only); null when none or no data state.
    PZFxGeometryState* FindGeometryState(const PZFxGeometryBlock* block, const PZFrame* frame) const;
    // True when every part of the frame set is drawn as outline (and none draws vectors while
    // the generator has vector results); only with PolygonModel and AllowOutlineModel.
    bool IsOutlineModel(const PZFrameSet* frameSet) const;
    // The element type polygons of that node count are written as; Unknown for other counts.
    static PZElementType GetElementTypeForPolygon(int nodeCount);

    // The state ID a frame is exported under: its state's ID, plus its position for a step of a
    // mode-shape animation.
    int GetExportStateID(const PZFrameSet* frameSet, int index) const;
    // A state record for every exported state the database's state-info block does not hold
    // yet (names and reference values from the frame set's database), then the block written.
    bool ExportStateInfo(PZFxDatabase* database, const PZFrameSet* frameSet, PZProgress* progress = nullptr);

    // Geometry records and part blocks of the exported frames: the display parts' polygon
    // surfaces with PolygonModel, else the FEM model behind them. One geometry gives one record
    // shared by every state; when the states do not all share one geometry (or a filtered
    // fringe makes the surface differ per state) every state gets a record, a state whose
    // geometry an earlier record holds listing that record's blocks again.
    // geometryMap: library geometry ID to GeometryID.
    bool ExportGeometry(PZFxDatabase* database, PZFxGeometryBlock* block, const PZFrameSet* frameSet,
                        PZIntArray* apiGeometryIDs, PZIntArray* pzfxGeometryIDs, PZProgress* progress = nullptr);
    // The geometry record exported frame i uses: the record of its state when the block holds
    // one per state, else the record of its geometry; null when none.
    PZFxGeometryState* GetGeometryStateForFrame(const PZFxGeometryBlock* block, const PZFrameSet* frameSet,
                                                int index) const;
    // With PolygonModel: the frame generator shows a fringe result whose settings filter
    // values, so the shown surface may differ from state to state.
    bool IsFilteredFringe(const PZFrameSet* frameSet) const;

    // --- first-order polygons (PZOPZFxExportFirstOrder.cpp) ---
    // The visible faces of the part's FEM elements reduced to their corner nodes (and the
    // face-less elements the set selection keeps) as an element block over a node block of
    // only the nodes they use. A part without FEM elements writes nothing; one without any
    // visible face an empty node and element block.
    bool ExportFirstOrderPolys(PZFxDatabase* database, const PZFrameSet* frameSet, const PZPart& part, int blockID);
    // The indices at which node (1), element (2) or element-node (3) values are taken so that
    // they follow the polygons ExportFirstOrderPolys writes, the same set selection applied to
    // face-less elements. False without FEM elements (no error recorded).
    bool GetFirstOrderResultMapping(const PZFrameSet* frameSet, const PZPart& part, int mappingType,
                                    PZIntArray& indices);

    // --- results (PZOPZFxExportResults.cpp) ---
    // Scalar, vector, displacement, the first transformation and element results of every
    // exported frame and part; the result-block counters advance only on success.
    bool ExportResults(PZFxDatabase* database, const PZFxGeometryBlock* block, const PZFrameSet* frameSet,
                       PZProgress* progress = nullptr);
    // One scalar values block: the values of the mapping (99: the result's own) through the
    // index map when given, normalised to the legend range with NormalizeResultValues.
    bool Write1DResults(PZFxDatabase* database, const PZDataPartScalarResult& result, int blockID, int mapToBlockID,
                        const PZFloatRange& legendRange, const PZIntArray* indexMap, int mapping);
    bool Write3DResults(PZFxDatabase* database, const PZDataPartVectorResult& result, int blockID, int mapToBlockID,
                        float largestLength, const PZIntArray* indexMap, int mapping);
    // The displacement of every node at factor 1, or as shown with ApplyDisplacementScale: what
    // the PZFx reader adds to its nodes. At factor 1 the displacement vectors the positions were
    // made from are written when given and they agree with the positions (a position less its
    // node has lost digits to the coordinate); else the position less the node, unscaled.
    bool WriteDisplacementResults(PZFxDatabase* database, const PZDataPartDisplacements& displacements, int blockID,
                                  int mapToBlockID, const PZNodes* undisplaced, const PZIntArray* indexMap,
                                  const PZDataPartVectorResult* vectors = nullptr);
    bool WriteElementResults(PZFxDatabase* database, const PZPartElementResult& result, int blockID,
                             int mapToBlockID, const PZPart& part);

    // --- block writers (PZOPZFxExportGeometry.cpp) ---
    // A node block of the coordinates (and user IDs when given). With a mapping only nodes whose
    // entry is 0 or more are written, in node order. With a matrix the nodes are written moved by
    // it (as points). No coordinates: an empty node block.
    bool WriteNodes(PZFxDatabase* database, const PZVectorArray* coordinates, const PZIntArray* ids,
                    int blockID, const PZIntArray* mapping, const float* matrix = nullptr);
    // The elements of a FEM part as an element block naming the node block of the same ID: one
    // group per run of elements of one type, with user IDs when present and, with
    // ExportElementProperties, every property array holding values. With ExportElementExpansions
    // a group carries expansion indices, directions and eccentricities when any of its elements
    // has an expansion, and the cross sections go to a block of the same ID. No elements: 1006.
    // Memory: the groups' node references once (a packed node list is decoded into them and
    // stays packed in the elements).
    bool WriteElements(PZFxDatabase* database, const PZDataFEMElements* elements, int blockID);
    // One record per expansion slot, an empty slot as type -999 without parameters.
    bool WriteCrossSections(PZFxDatabase* database, const PZElementExpansionManager& manager, int blockID);
    // A face-set block naming the node block of the same ID; nothing written without a face set.
    bool WriteIndexedFaceSet(PZFxDatabase* database, const PZIFS* faceSet, int blockID);
    // The polygons of a face set written as an element block. A polygon whose flag shares a bit
    // with hiddenMask is left out (only when flags are given); node indices go through the
    // mapping when given. Outline: every corner edge whose edge flag (one per connectivity
    // entry) has bit 1 becomes a beam. Else runs of polygons of one node count become groups,
    // 6- and 8-node polygons reordered corners first.
    bool WritePolygonsAsElements(PZFxDatabase* database, const PZIFS& faceSet, const PZubyte* polygonFlags,
                                 int hiddenMask, const PZubyte* edgeFlags, int blockID,
                                 const PZIntArray* mapping, bool outline);

    // The items of one polygon (nodes, connect positions) appended in the order its element is
    // written: 6- and 8-node polygons corners first, then the midside items. False after an
    // allocation failure.
    static bool AppendInElementOrder(PZIntArray& out, const int* items, int count);

    // --- block-ID counters: the next ID of each kind of block ---
    int TakeNodeBlockID() { return m_nextNodeBlockID++; }
    int TakeResultBlockID() { return m_nextResultBlockID++; }
    int TakeResultValuesBlockID() { return m_nextResultValuesBlockID++; }
    int TakePrecomputedItemBlockID() { return m_nextPrecomputedItemBlockID++; }

private:
    bool WriteCase(PZView* view, const PZFrameSet* frameSet, PZPropertyGroupAPI& collection, int caseID,
                   int databaseID, const PZIntArray& apiGeometryIDs, const PZIntArray& pzfxGeometryIDs,
                   int firstPlotBlockID);
    bool WriteDatabase(const PZFrameSet* frameSet, int& databaseID, PZPropertyGroupAPI& collection, int caseID,
                       PZIntArray& apiGeometryIDs, PZIntArray& pzfxGeometryIDs, int& firstPlotBlockID,
                       const std::vector<PZPlot*>& plots, PZProgress* progress);
    bool WritePlotDatabase(int& databaseID, int caseID, int& firstPlotBlockID, const std::vector<PZPlot*>& plots,
                           PZProgress* progress);
    // Opens an existing database of the archive: parsed, its geometry block read, the block
    // counters set after the largest IDs it holds.
    bool OpenExistingDatabase(PZFxDatabase& database, int databaseID, PZFxGeometryBlock** geometry,
                              PZProgress* progress);
    bool ExportSurfaceItems(PZFxDatabase* database, PZFrameSet& frameSet, int itemType, const char* message,
                            const PZItemManagerBase& manager,
                            const std::function<const PZDisplayedPartsItem*(PZFrame&, int)>& itemOf, int caseID,
                            PZProgress* progress);
    bool ExportParticleTraces(PZFxDatabase* database, PZFrameSet& frameSet, int caseID, PZProgress* progress);
    // A part of a displayed item; with transformed its nodes are written where the part draws them
    // (cut planes and iso surfaces: a reader shows the item without the part's matrix).
    bool ExportItemPart(PZFxDatabase* database, const PZFrameSet& frameSet, const PZPart& part,
                        const PZItemSettings* settings, bool transformed, PZFxPrecomputedItemState& entry);
    bool ExportCutPlaneGrid(PZFxDatabase* database, const PZCutPlaneGrid& grid, PZFxPrecomputedItemState& entry);
    bool ExportCutSurfaceBlocks(PZFxDatabase* database, PZPropertyGroupAPI& collection);
    // Earlier states of a database that shared one geometry record get records of their own
    // before the first state with another geometry is added.
    bool SplitSharedGeometryRecord(PZFxDatabase* database, PZFxGeometryBlock* block);
    bool ExportFEMParts(PZFxDatabase* database, const PZFrame& frame, PZFxGeometryState& record);
    bool ExportDisplayParts(PZFxDatabase* database, const PZFrameSet& frameSet, const PZFrame& frame,
                            PZFxGeometryState& record, bool outline);
    bool IsExportedPart(const PZPart* part) const;

    // Results (PZOPZFxExportResults.cpp): the working data of one ExportResults call, a result
    // block found or created, the state entries of a result or transformation block, and the
    // writer of one part's values (valueID stays -1 when the part has none).
    struct ResultRun;
    struct ResultBlockHandle;
    struct ResultStates;
    using PartWriter = std::function<bool(const PZFrame&, const PZPart&, const PZFxGeometryPart&, int& valueID)>;
    bool IsExportedResultPart(const PZPart* part) const;
    const PZIntArray* GetIndexMap(ResultRun& run, const PZPart& part, int kind);
    const PZIntArray* GetValueIndexMap(ResultRun& run, const PZPart& part, int dataMapping, bool perNode,
                                       bool& unsupported);
    bool OpenResultBlock(ResultRun& run, int resultType, const PZIntPair& ids, const PZString& name, int mapping,
                         ResultBlockHandle& handle, const char* readError);
    bool FinishResultBlock(ResultBlockHandle& handle);
    bool ExportResultStates(ResultRun& run, ResultStates& states, int progressStage, const PartWriter& writePart);
    bool ExportScalarResult(ResultRun& run, const PZIntPair& id);
    bool ExportVectorResult(ResultRun& run, const PZIntPair& id, int index, bool itemResult);
    bool ExportDisplacementResult(ResultRun& run, int id);
    bool ExportTransformationResult(ResultRun& run, int id);
    bool ExportElementResult(ResultRun& run, const PZIntPair& id, int index);
    bool OpenArchive(const PZString* fileName, PZZipMemFile* memory, bool append);

    PZFxAccess* m_archive = nullptr;
    PZFxExportSettings m_options;
    int m_nextNodeBlockID = 1;
    int m_nextResultBlockID = 1;
    int m_nextResultValuesBlockID = 1;
    int m_nextPrecomputedItemBlockID = 1;
};
