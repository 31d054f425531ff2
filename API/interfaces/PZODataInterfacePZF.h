// The PZF data interface: brings a PZF file (ASCII or binary) into the data model. It is the
// reader of type 1 and its own factory; a database asks a working instance to Open the file, for
// its metadata, then for the geometry and results of single states, and finally to Close.
//
// Open parses the whole file into the owned parser's block database and builds the state table
// (one entry per state); every loader turns a state ID into a state index through the table and
// takes the step of each step block that is in effect for that index (PZFFindRangeIndex: the
// last step whose number is the state's step number or less). Loaders read the bulk data of the
// blocks they need and free it again.
//
// The file is untrusted: the parser checks each block; here the references between blocks are
// checked (node references against the node block, element arrays and face sets before the data
// model sees them, value positions and IDs against the part's items), and a derived state table
// above a settable limit is refused. Every operation that fails leaves one error on the interface.
// Loaders never destroy the object they were handed: its creator keeps and frees it.
//
// Every operation a subclass may replace is virtual (the viewer's variant installs its own parser
// and replaces some of them). Cost at scale: state ID to entry through a hash map; per geometry
// the parts are indexed by source block, so a value block visits only its own parts; node
// compaction is linear in references plus nodes, and a part using every node of its block in
// order takes over the block's arrays instead of copying them.
#pragma once

#include "API/core/PZOArray.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataMetaData.h"
#include "API/interfaces/PZOPrecomputedDirectives.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/display/PZODisplayCutSurface.h"
#include "API/display/PZODisplayIsoSurface.h"
#include "API/display/PZODisplayedPartsItem.h"

#include <cfloat>
#include <unordered_map>
#include <vector>

class PZDataFEMElements;
class PZDataFEMPart;
class PZDataPartScalarResult;
class PZDataResultInfo;
class PZDataFEMGeometryInfo;
class PZDataStateInfo;
class PZDataTransformationInfo;
class PZDataResultSectionInfo;
class PZDataSetInfo;
class PZFBlock;
class PZFElementBlock;
class PZFIndexedFaceSetBlock;
class PZFNodeBlock;
class PZFParser;
class PZFPositionResultBlock;
class PZFResultBlock;
class PZFResultStepBlock;
class PZFTrovikPositionResultBlock;
class PZFStepBlockBase;
class PZPropertyGroupAPI;
class PZDisplayedPartsItem;
struct PZPrecomputedPartStyle;
class PZF2DPlotDataBlock;
class PZF2DPlotSeriesBlock;
struct PZBoundingBox;
class PZFTransformationBlock;

// One state of the file.
struct PZFStateEntry
{
    int32_t stateID = -1;
    int32_t stepNumber = -1;   // 1-based; the state's index is stepNumber - 1
    PZString name;
    float referenceValue = FLT_MAX;
    int32_t referenceType = 0;
    bool group = false;
    int32_t parentID = -1;
};

// The parts of one geometry that each source block made, so that a value block finds its own
// parts directly. Kind: 0 element block, 1 face-set block, 2 node block (the slots of a part's
// source-block record).
class PZFPartIndex
{
public:
    explicit PZFPartIndex(const PZDataFEMGeometry& geometry);
    // Part slots whose source block of that kind has that ID (empty when none).
    const std::vector<int>& Find(int kind, int blockID) const;

private:
    std::unordered_map<int64_t, std::vector<int>> m_parts;
    std::vector<int> m_none;
};

class PZDataPZFInterface : public PZDataInterface
{
public:
    // The most states a table derived from step numbers may hold (a library setting).
    static int GetMaxDerivedStates();
    static void SetMaxDerivedStates(int limit);

    explicit PZDataPZFInterface(PZTrovikAPIInstance* owner);
    ~PZDataPZFInterface() override;
    PZDataPZFInterface(const PZDataPZFInterface&) = delete;
    PZDataPZFInterface& operator=(const PZDataPZFInterface&) = delete;

    // ---- factory side, opening and closing ----
    PZDataFileTypeInfo GetFileTypeInfo() const override;
    bool CanReadFile(const PZStringArray& fileNames) override;
    PZDataInterface* CreateInterface(PZTrovikAPIInstance* owner) override;
    bool Open(const PZStringArray& fileNames, PZProgress* progress) override;
    bool Close() override;
    bool Reopen();
    bool IsCompressed() const;

    // ---- metadata ----
    bool GetMetaData(PZDatabaseMetaData& out, PZProgress* progress) override;
    virtual bool GetGeometryInfo(PZDataFEMGeometryInfoINPArray& infos);
    virtual bool GetScalarResultInfo(PZDataResultInfoINPArray& infos);
    virtual bool GetVectorResultInfo(PZDatabaseMetaData& metaData);
    virtual bool GetDisplacementInfo(PZDataResultInfoINPArray& infos);
    virtual bool GetVisibilityResultInfo(PZDataResultInfoINPArray& infos);
    virtual bool GetElementResultInfo(PZDataResultInfoINPArray& infos);
    virtual bool GetTransformationInfo(PZDataTransformationInfoINPArray& infos);
    virtual bool GetStateInfo(PZDataStateInfoINPArray& infos);
    virtual bool GetResultSectionInfo(PZDataResultSectionInfoINPArray& sections,
                                      const PZDataResultInfoINPArray& scalars,
                                      const PZDataResultInfoINPArray& vectors);
    virtual bool GetSetInfo(PZDataSetInfoINPArray& infos);

    // ---- geometry and results ----
    bool GetGeometry(const PZFEMGeometrySpec& spec, PZDataFEMGeometry& geometry, PZProgress* progress) override;
    bool GetScalar(const PZFEMResultSpec& spec, PZDataScalarResult& result, PZProgress* progress) override;
    bool GetVector(const PZFEMResultSpec& spec, PZDataVectorResult& result, PZProgress* progress) override;
    bool GetDisplacement(const PZFEMResultSpec& spec, PZDataDisplacements& result, PZProgress* progress) override;
    bool GetVisibility(const PZFEMResultSpec& spec, PZDataVisibilityResult& result, PZProgress* progress) override;
    bool GetElementResult(const PZFEMResultSpec& spec, PZDataElementResult& result, PZProgress* progress) override;

    // ---- sets and transformations ----
    bool GetSet(const PZFEMSetSpec& spec, PZDataSet& set, PZProgress* progress) override;
    bool GetTransformations(const PZFEMResultSpec& spec, PZDataTransformations& result, PZProgress* progress) override;
    bool GetOldTransformations(PZFTransformationBlock& block, int stateID, int resultID,
                               const PZDataFEMGeometry* geometry, PZDataTransformations& result);
    bool GetTrovikTransformations(PZFResultStepBlock& block, int stateID, int resultID,
                                  const PZDataFEMGeometry* geometry, PZDataTransformations& result);

    // A new part (the caller's reference) or null with the error set.
    PZDataFEMPart* CreateFEMPart(PZFIndexedFaceSetBlock& block, int partID);
    PZDataFEMPart* CreateFEMPart(PZFElementBlock& block, int partID);
    bool CreateFEMElementExpansions(PZDataFEMElements& elements, PZFElementBlock& block);
    bool ReadElementProperties(PZDataFEMElements& elements, int elementBlockID);

    // Each applies one value block to the parts the index finds for it.
    bool ApplyScalarResultBlock(const PZDataFEMGeometry& geometry, const PZFPartIndex& index,
                                PZFResultBlock& block, PZDataScalarResult& result);
    bool ApplyVectorResultBlock(const PZDataFEMGeometry& geometry, const PZFPartIndex& index,
                                PZFResultBlock& block, PZDataVectorResult& result);
    bool ApplyDisplacementResultBlock(const PZDataFEMGeometry& geometry, const PZFPartIndex& index,
                                      PZFResultBlock& block, PZDataDisplacements& result, bool relative);
    bool ApplyElementResultBlock(const PZDataFEMGeometry& geometry, const PZFPartIndex& index,
                                 PZFPositionResultBlock& block, PZDataElementResult& result);
    bool CreateDisplacementFromVector(const PZFEMResultSpec& spec, PZDataDisplacements& result, PZProgress* progress);

    // ---- stored property groups ----
    // The file's property groups under the root (ID 1, class type 100); false without any.
    bool GetProperties(PZPropertyGroup& root) override;

    // ---- precomputed items ----
    // The item the file's directive names for the settings' item ID and the state: parts added
    // to the display item (a cut plane's grid and a trace's data set). False without an error
    // when the file has no directive or no line for them, so that the frame computes the item.
    bool GetCutPlane(PZFrame* frame, const PZCutPlaneSettings& settings, int stateID, int index,
                     PZDisplayCutPlane& item, PZProgress* progress) override;
    bool GetCutSurface(PZFrame* frame, const PZCutSurfaceSettings& settings, int stateID, int index,
                       PZDisplayCutSurface& item, PZProgress* progress) override;
    bool GetIsoSurface(PZFrame* frame, const PZIsoSurfaceSettings& settings, int stateID, int index,
                       PZDisplayIsoSurface& item, PZProgress* progress) override;
    bool GetParticleTrace(PZFrame* frame, const PZParticleTraceSettings& settings, int stateID,
                          PZDisplayParticleTrace& item, PZProgress* progress) override;

    // ---- queries ----
    bool Query(const PZFEMQuerySpec& spec, PZDataValueCollection& values, PZProgress* progress) override;
    // Part and item indices of items given by ID, found in the file's blocks; resolvedByID tells
    // the items whose index is a node-block position (node mapping).
    bool ComputeIndices(PZFEMQuerySpec& spec, std::vector<bool>& resolvedByID);
    bool QueryValues(const PZFEMQuerySpec& spec, const std::vector<bool>& resolvedByID, PZDataValueCollection& values,
                     PZFResultBlock& block, int stateID, int resultID);
    // The block a part slot of the state's geometry was made from (its node block for mapping 1);
    // -1 when none. Kept for the geometry of the last call.
    int GetPartSourceBlockID(int partIndex, int mapping, int stateID);

    // ---- textures, bounding box and 2D plots ----
    // The file's textures into the data manager's image manager, once per opening.
    bool LoadTexturesIntoImageManager();
    // State -1: the first state. False with an error for a state not in the table.
    bool GetGeometryBoundingBox(int stateID, PZBoundingBox& box);
    bool GetNodeBlockBoundingBox(int blockID, PZBoundingBox& box);
    int GetNum2DPlots() override;
    PZString Get2DPlotName(int plot) override;
    // The plot index of the plot whose block has that ID; -1 when none.
    int Get2DPlotID(int plotID) override;
    int GetNum2DPlotXVariables(int plot) override;
    int GetNum2DPlotYVariables(int plot) override;
    PZStringArray Get2DPlotXVariableNames(int plot) override;
    PZStringArray Get2DPlotYVariableNames(int plot) override;
    PZStringArray Get2DPlotXVariableUnits(int plot) override;
    PZStringArray Get2DPlotYVariableUnits(int plot) override;
    bool GetPlotValues(int plot, int xVariable, int yVariable, PZFloatArray& x, PZFloatArray& y) override;
    PZF2DPlotDataBlock* Get2DPlotDataBlock(int plot);
    PZF2DPlotSeriesBlock* Get2DPlotSeriesBlock(int plot);

    // ---- state table and lookups ----
    const PZFStateEntry* FindStateEntry(int stateID) const;
    int GetStateIndex(int stateID) const;
    int GetNumStates() const;
    int GetNumStateEntries() const { return int(m_states.size()); }
    const PZFStateEntry& GetStateEntry(int i) const { return m_states[size_t(i)]; }
    int GetGeometryIDOfState(int stateIndex) const;
    int NewScalarResultID();
    int NewVectorResultID();

    // ---- block lookups and mapping codes ----
    bool HasPrecomputedItems();
    PZFResultStepBlock* FindScalarBlock(int resultID, int section);
    PZFResultStepBlock* FindVectorBlock(int resultID, int section);
    PZFTrovikPositionResultBlock* FindPositionResultBlock(int resultID);
    bool FindElementPropertyBlocks(int elementBlockID, PZIntArray& positions);
    static int ToDataResultMapping(int pzfMapping);
    static int ToPZFResultMapping(int dataMapping);

    PZFParser* GetParser() const { return m_parser; }

protected:
    // Replaces the owned parser (a file variant installs its own); the interface owns it.
    void SetParser(PZFParser* parser);
    bool ComputeStepInfo();
    bool ReadStateInfoBlocks();

private:
    bool AddStateEntry(const PZFStateEntry& entry);
    void RebuildStateMap();
    void GiveUnknownStatesIDs();
    PZFResultStepBlock* FindResultStepBlock(int type, int resultID, int section);
    bool ResultInfoFromStepBlocks(int type, int resultType, PZDataResultInfoINPArray& infos, PZIntArray& ids,
                                  const PZString& location);
    // Bit 1 << code for each *RESULTS mapping the steps of the block refer to.
    unsigned GetResultMappings(PZFResultStepBlock& block);
    // A cut surface's face set and nodes from the blocks its group names, in place of their IDs.
    bool MakeCutSurfaceObjects(PZPropertyGroupAPI& group);
    // The read block of a plot index (one of the two is set); false with an error naming the
    // plot when there is no such plot or its block cannot be read.
    bool GetPlotBlocks(int plot, PZF2DPlotDataBlock*& data, PZF2DPlotSeriesBlock*& series);
    // The node block a part's element or face-set block refers to; null with an error naming the
    // block (kind: "Element", "IFS") when it names none or one that does not exist.
    PZFNodeBlock* FindReferencedNodeBlock(const char* kind, int blockID, int nodeBlockID);
    // The directive table, filled on first use after opening.
    const PZPrecomputedStateLine* FindPrecomputedStateLine(PZPrecomputedKind kind, int itemID, int stateID);
    // The parts of a surface item's state line added to the item; rest receives what follows
    // the part specifications.
    bool AddPrecomputedParts(const PZPrecomputedStateLine& line, const char* noun, bool withMapping,
                             const PZPrecomputedPartStyle& style, PZFrame* frame, int index,
                             PZDisplayedPartsItem& item, PZString& rest, const PZString& location);
    bool SetPrecomputedGrid(const PZPrecomputedStateLine& line, const PZString& rest, PZDisplayCutPlane& item,
                            const PZString& location);
    // The read block of that type and ID: missing gives 1210 with the message, a failed read
    // 1105 with the block's error as the cause.
    PZFBlock* ReadItemBlock(int type, int id, const char* missing, const PZString& location);
    // The value block of that type and ID that a state of a step block names, read; missing
    // gives 1200 "Could not find <typeName> block with ID #<id>. Referenced by <ownerName> block
    // with ID #<ownerID>", a failed read the block's own error. Null once the error is set.
    PZFBlock* ReadStateValueBlock(int type, const char* typeName, int id, const char* ownerName, int ownerID,
                                  const PZString& location);
    // The scalar and vector loaders: value blocks of the step in effect applied in turn.
    template <class Result, class Apply>
    bool LoadStepResults(int type, const PZFEMResultSpec& spec, Result& result, PZProgress* progress,
                         const char* message, const char* kind, Apply apply);

    PZFParser* m_parser = nullptr;
    std::vector<PZFStateEntry> m_states;
    std::unordered_map<int, int> m_stateByID;   // state ID -> first entry with it
    PZIntArray m_geometryStepNumbers;
    PZIntArray m_geometryStepIDs;
    int m_cachedGeometryID = -1;
    PZIntArray m_partBlockIDs;
    PZIntArray m_partNodeBlockIDs;
    PZIntArray m_scalarResultIDs;
    bool m_texturesLoaded = false;
    PZIntArray m_vectorResultIDs;
    // Element block ID -> positions of its *ELEMENTPROPERTIES blocks, built on first use.
    std::unordered_map<int, std::vector<int>> m_propertyBlocks;
    bool m_propertyBlocksIndexed = false;
    PZPrecomputedDirectiveTable m_directives;
};

// The PZF interface as the directory's built-in prototype of kind 1.
PZDataInterface* PZCreatePZFInterfacePrototype(PZTrovikAPIInstance* owner);
