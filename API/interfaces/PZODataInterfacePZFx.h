// The PZFx data interface: brings one database of a PZFx archive (zip container of XML block
// descriptions and data files) into the data model. It is the reader of type 2 and its own
// factory; the viewer registers it, a database asks a working instance to Open the archive
// ("file|ID" picks a database by ID), for its metadata, and finally to Close.
//
// The archive is untrusted: the container checks entries, XML and data file sizes; here the
// references and counts between blocks are checked before the data model sees them. The password
// lives in this object and the archive only: it never reaches an error text, trace or progress
// message, and is overwritten when replaced and on destruction.
//
// Metadata checks find duplicate state, geometry and result IDs through hash maps, so a database
// of many states is checked in linear time.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZODateTime.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataMetaData.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/display/PZODisplayCutSurface.h"
#include "API/display/PZODisplayIsoSurface.h"
#include "API/display/PZODisplayedPartsItem.h"

#include <vector>

class PZDataFEMPart;
class PZDataFEMElements;
class PZFx2DPlotDataBlock;
class PZFxAccess;
class PZFxPositionResultValuesBlock;
struct PZFxViewportConfiguration;
class PZFxElementBlock;
class PZFxIndexedFaceSetBlock;
class PZFxNodeBlock;
class PZFxPrecomputedItemBlock;
class PZFxResultValuesBlock;
class PZNodes;
class PZFxDatabase;
struct PZFxDatabaseEntry;
struct PZFxCaseEntry;
class PZZipMemFile;
class PZRGBImage;
class PZDataImageManager;
class PZDisplayedPartsItem;
class PZFxBlock;
struct PZFxPrecomputedItemState;
class PZPartIFS;
class PZPropertyGroupAPI;
class PZPropertyValue;
class PZXmlElement;
struct PZPrecomputedPartStyle;

class PZDataPZFxInterface : public PZDataInterface
{
public:
    explicit PZDataPZFxInterface(PZTrovikAPIInstance* owner);
    ~PZDataPZFxInterface() override;
    PZDataPZFxInterface(const PZDataPZFxInterface&) = delete;
    PZDataPZFxInterface& operator=(const PZDataPZFxInterface&) = delete;

    // ---- factory side, opening and closing ----
    PZDataFileTypeInfo GetFileTypeInfo() const override;
    bool CanReadFile(const PZStringArray& fileNames) override;
    PZDataInterface* CreateInterface(PZTrovikAPIInstance* owner) override;
    bool Open(const PZStringArray& fileNames, PZProgress* progress) override;
    // An archive held in memory; a negative database ID selects the first database.
    bool Open(PZZipMemFile* memory, int databaseID, PZProgress* progress);
    bool SetActiveDatabase(int databaseID, bool* changed);
    bool Close() override;
    bool Reopen();
    // The password for encrypted archives (empty: none); the former one is overwritten.
    void SetPassword(const PZString& password);

    // ---- databases, cases and file information ----
    int GetNumDatabases();
    bool GetDatabase(int index, PZFxDatabaseEntry* entry);
    bool GetDatabaseByID(int id, PZFxDatabaseEntry* entry);
    int GetNumCases();
    bool GetCase(int index, PZFxCaseEntry* entry);
    bool GetCaseByID(int id, PZFxCaseEntry* entry);
    bool GetCaseDescription(int caseID, PZString& text);
    bool GetCaseSnapshot(int caseID, PZRGBImage* image);
    static bool HasMultipleCases(const PZString& fileName, const PZString& password);
    void SetCaseIDMapping(int fileCaseID, int caseID);
    int MapCaseID(int caseID) const;
    bool GetVendorAppName(PZString& name);
    bool GetExportDate(PZDateTime* dateTime);

    // ---- metadata ----
    bool GetMetaData(PZDatabaseMetaData& out, PZProgress* progress) override;
    bool GetGeometryInfo(PZDataFEMGeometryInfoINPArray& infos);
    bool GetResultInfo(PZDatabaseMetaData& metaData);
    bool GetTransformationInfo(PZDataTransformationInfoINPArray& infos);
    bool GetStateInfo(PZDataStateInfoINPArray& infos);
    bool GetResultSectionInfo(PZDataResultSectionInfoINPArray& sections, const PZDataResultInfoINPArray& scalars,
                              const PZDataResultInfoINPArray& vectors);
    bool GetSetInfo(PZDataSetInfoINPArray& infos);
    bool HasPrecomputedItems() const;
    bool HasGeometryBlock() const;

    // ---- geometry and results ----
    bool GetGeometry(const PZFEMGeometrySpec& spec, PZDataFEMGeometry& geometry, PZProgress* progress) override;
    // A new part (the caller's reference) or null with the error set.
    PZDataFEMPart* CreateFEMPart(PZFxElementBlock& block, int partID);
    PZDataFEMPart* CreateFEMPart(PZFxIndexedFaceSetBlock& block, int partID);
    bool GetScalar(const PZFEMResultSpec& spec, PZDataScalarResult& result, PZProgress* progress) override;
    bool GetVector(const PZFEMResultSpec& spec, PZDataVectorResult& result, PZProgress* progress) override;
    bool GetDisplacement(const PZFEMResultSpec& spec, PZDataDisplacements& result, PZProgress* progress) override;
    // Each copies one values block's values of part slot p; false with the error set.
    bool ApplyScalarValues(const PZDataFEMPart& part, int p, PZFxResultValuesBlock& block, int mapping,
                           PZDataScalarResult& result);
    bool ApplyVectorValues(const PZDataFEMPart& part, int p, PZFxResultValuesBlock& block, int mapping,
                           PZDataVectorResult& result);
    bool ApplyDisplacementValues(const PZDataFEMPart& part, int p, PZFxResultValuesBlock& block, int mapping,
                                 PZDataDisplacements& result);
    bool GetElementResult(const PZFEMResultSpec& spec, PZDataElementResult& result, PZProgress* progress) override;
    bool ApplyElementResultBlock(const PZDataFEMGeometry& geometry, PZFxPositionResultValuesBlock& block,
                                 PZDataElementResult& result);
    // Beam cross-sections, directions and eccentricities of an element block's groups.
    bool CreateFEMElementExpansions(PZDataFEMElements& elements, PZFxElementBlock& block);

    // ---- sets and transformations ----
    bool GetSet(const PZFEMSetSpec& spec, PZDataSet& set, PZProgress* progress) override;
    bool GetTransformations(const PZFEMResultSpec& spec, PZDataTransformations& result, PZProgress* progress) override;

    // ---- queries ----
    bool Query(const PZFEMQuerySpec& spec, PZDataValueCollection& values, PZProgress* progress) override;
    // The geometry ID of the state: the only one when there is one, else the one at its position.
    int GetGeometryIDForState(int stateID) const;
    // The block a values block must map to for that part and mapping (node block for mapping 1);
    // -1 when none. Cached per geometry.
    int GetMapResultBlockID(int partIndex, int mapping, int stateID);
    // Part and item indices of items given by ID; nodeByID marks items now holding a node-block
    // position rather than a part node index.
    bool ComputeIndices(PZFEMQuerySpec& spec, std::vector<bool>& nodeByID);
    bool QueryValues(const PZFEMQuerySpec& spec, const std::vector<bool>& nodeByID, PZDataValueCollection& values,
                     PZFxResultValuesBlock& block, int stateID, int resultID);

    // ---- case properties and their images ----
    // The settings of the file's first case.
    bool GetProperties(PZPropertyGroup& group) override;
    // Reads the case's property document into group (emptied first) and converts what refers to
    // the file: texture and navigation-cube images into the image manager, cut-surface block IDs
    // into a face set and nodes, the case's logo into the view settings (a group is made when
    // none is there).
    bool GetCaseProperties(PZPropertyGroupAPI& group, int caseID);
    // A navigation-cube face: a String entry name becomes a pointer to the image (named
    // "<case ID>_<file name>"); an empty or non-String value becomes a null pointer. Null: nothing.
    bool ImportRGBImageProperty(int caseID, PZPropertyValue* property);
    // Textures named by part-attribute sub-groups; a different image already holding a name makes
    // the new one take a unique name, which the property then holds.
    bool LoadTexturesIntoImageManager(PZPropertyGroup& group);

    // ---- precomputed items (built on the CPU from the item blocks; failure: the frame computes) ----
    bool GetCutPlane(PZFrame* frame, const PZCutPlaneSettings& settings, int stateID, int index,
                     PZDisplayCutPlane& item, PZProgress* progress) override;
    bool GetCutSurface(PZFrame* frame, const PZCutSurfaceSettings& settings, int stateID, int index,
                       PZDisplayCutSurface& item, PZProgress* progress) override;
    bool GetIsoSurface(PZFrame* frame, const PZIsoSurfaceSettings& settings, int stateID, int index,
                       PZDisplayIsoSurface& item, PZProgress* progress) override;
    bool GetParticleTrace(PZFrame* frame, const PZParticleTraceSettings& settings, int stateID,
                          PZDisplayParticleTrace& item, PZProgress* progress) override;

    // ---- 2D plots ----
    int GetNum2DPlots() override;
    PZString Get2DPlotName(int plot) override;
    // The plot index of the plot block with that block ID; -1 when none.
    int Get2DPlotID(int plotID) override;
    int GetNum2DPlotXVariables(int plot) override;
    int GetNum2DPlotYVariables(int plot) override;
    PZStringArray Get2DPlotXVariableNames(int plot) override;
    PZStringArray Get2DPlotYVariableNames(int plot) override;
    bool GetPlotValues(int plot, int xVariable, int yVariable, PZFloatArray& x, PZFloatArray& y) override;
    PZFx2DPlotDataBlock* Get2DPlotDataBlock(int plot);

    // ---- file handle and file-level queries ----
    bool OpenFile() override;
    bool CloseFile() override;
    static bool IsFileEncrypted(const PZString& fileName);
    PZString GetFileName() const;
    bool GetViewportConfiguration(PZFxViewportConfiguration* configuration);
    bool GetCustomConfigurationItemNames(PZStringArray* names);
    PZString GetCustomConfigurationItem(const PZString& name);

    // The precomputed item block of that type and item ID for the caller's case ID; null when none
    // (with an error only when a block cannot be read).
    PZFxPrecomputedItemBlock* GetPrecomputedItemBlock(int itemType, int itemID, int caseID);

    PZFxAccess* GetArchive() const { return m_archive; }
    PZFxDatabase* GetActiveDatabase() const { return m_database; }
    const PZIntArray& GetStateIDs() const { return m_stateIDs; }
    const PZIntArray& GetGeometryIDs() const { return m_geometryIDs; }

private:
    // Steps shared by both forms of Open once the archive is open: password, database entry,
    // parse. requestedID < 0 takes the first database.
    bool OpenDatabase(int requestedID, bool byID, PZProgress* progress, const PZString& location);
    void ClearMappings();
    PZFxNodeBlock* FindNodeBlockOf(const char* kind, int blockID, int nodeBlockID);
    // The part's nodes from the references (node IDs when byID), rewritten to the part's numbering.
    PZNodes* CompactNodes(const char* kind, int blockID, PZFxNodeBlock& nodeBlock, PZIntArray& refs, bool byID);
    template <class Result, class Apply>
    bool LoadResults(int type, const PZFEMResultSpec& spec, Result& result, PZProgress* progress, const char* message,
                     Apply apply);
    void WipePassword();
    PZDataImageManager* ImageManager() const;
    // The image of that name in the image manager, else read from the entry and added; null with
    // the error set. The image manager holds the image.
    PZRGBImage* LoadNamedImage(const PZString& imageName, const PZString& entryName, const PZString& location);
    // The case document's logo into the view settings (made when there are none); caseEntry
    // names the document in errors.
    bool SetLogo(const PZXmlElement& logo, PZPropertyGroupAPI& group, PZPropertyGroupAPI* viewSettings,
                 const PZString& caseEntry, const PZString& location);
    bool MakeCutSurfaceObjects(PZPropertyGroupAPI& group, int caseID);
    // The face set of a precomputed object with its references as positions in its node block
    // (node IDs mapped) and checked against it; the caller's reference, or null with the error on
    // the face-set block (it could not be built) or here.
    PZPartIFS* MakeItemFaces(PZFxIndexedFaceSetBlock& faces, PZFxNodeBlock& nodes, const PZString& owner);
    // The state entry of the frame's case's item; null with the error set.
    PZFxPrecomputedItemState* FindItemState(int itemType, int itemID, PZFrame* frame, int stateID,
                                            const PZString& location);
    // The block of that type and ID, loaded; null with the error set (missing: 1210 with the text).
    PZFxBlock* LoadItemBlock(int type, int id, const PZString& missing, const PZString& location);
    bool AddItemParts(const PZFxPrecomputedItemState& state, int itemType, int itemID,
                      const PZPrecomputedPartStyle& style, PZFrame* frame, int index, PZDisplayedPartsItem& item,
                      const PZString& location);
    bool SetItemGrid(const PZFxPrecomputedItemState& state, int itemID, PZDisplayCutPlane& item,
                     const PZString& location);
    int DatabaseID() const;

    PZFxAccess* m_archive = nullptr;     // owned, never null after construction
    PZZipMemFile* m_memory = nullptr;    // counted reference while opened from memory
    PZFxDatabase* m_database = nullptr;  // owned
    PZIntArray m_stateIDs;
    PZIntArray m_geometryIDs;
    PZIntArray m_caseIDKeys;
    PZIntArray m_caseIDValues;
    int m_cachedGeometryID = -1;
    PZIntArray m_partBlockIDs;
    PZIntArray m_partNodeBlockIDs;
    PZString m_password;
};
