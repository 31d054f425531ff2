// The cases and databases of the PZFx exporter: AddCase with the database it writes or reuses,
// the case folder, the snapshot and the rewriting of a case already in the archive.
//
// Order matters for readers: a case becomes visible only with its "Case.xml" and its listing in
// the main document, so everything else of the case is written first and any failure before
// leaves no visible case. What an appended archive holds is untrusted: folder and block numbers
// that would pass the int range are errors, and a database that cannot be parsed is not reused.
#include "API/interfaces/PZOPZFxExport.h"

#include "API/core/PZOProgress.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/drawing/PZOPlot.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/files/PZOPZFxProperties.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxGeometryBlock.h"
#include "API/pzfx/PZOPZFxStateInfoBlock.h"
#include "API/image/PZOImage.h"
#include "API/view/PZOImageExport.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZOView.h"

#include <climits>
#include <memory>
#include <new>

namespace
{
constexpr int kDrawStyleOutline = 3;

PZString SourceName(const PZDatabase* database)
{
    if (!database || database->GetFileNames().GetCount() == 0)
        return PZString();
    return database->GetFileNames()[0];
}

std::vector<PZPlot*> PlotsOf(const PZView* view)
{
    std::vector<PZPlot*> plots;
    for (int i = 0; view && i < view->GetNumPlots(); ++i)
        if (view->GetPlot(i))
            plots.push_back(view->GetPlot(i));
    return plots;
}

const PZFrameSet* FrameSetOf(const PZView* view, int index)
{
    if (!view)
        return nullptr;
    return index == -1 ? view->GetCurrentFrameSet() : view->GetFrameSet(index);
}
}   // namespace

int PZFxExport::AddCase(PZView* view, PZProgress* progress, int frameSetIndex)
{
    const PZFrameSet* frameSet = FrameSetOf(view, frameSetIndex);
    if (!m_archive || !frameSet)
        return -1;
    const int caseID = m_archive->GetNextFolderNumber(PZString(""), PZString("Case"));
    if (caseID <= 0 || caseID == INT_MAX)
        return SetError(PZ_LOCATION, 1007, "No case number left in the archive"), -1;
    int databaseID = FindReusableDatabase(frameSet);

    PZProgress::ReportProgress(progress, 0);
    PZIntArray apiGeometryIDs;
    PZIntArray pzfxGeometryIDs;
    PZPropertyGroupAPI collection;
    if (!const_cast<PZFrameSet*>(frameSet)->CreateAllPropertyGroups(collection))
        return SetError(PZ_LOCATION, 1007, "Error getting properties from frame set"), -1;
    if (!view->GetAllPropertyGroups(collection))
        return SetError(PZ_LOCATION, 1007, "Error getting properties from view"), -1;

    int firstPlotBlockID = -1;
    if (!WriteDatabase(frameSet, databaseID, collection, caseID, apiGeometryIDs, pzfxGeometryIDs, firstPlotBlockID,
                       PlotsOf(view), progress))
        return -1;
    PZProgress::ReportProgress(progress, 50);
    if (!WriteCase(view, frameSet, collection, caseID, databaseID, apiGeometryIDs, pzfxGeometryIDs, firstPlotBlockID))
        return -1;
    PZProgress::ReportProgress(progress, 100);
    return caseID;
}

bool PZFxExport::WriteCase(PZView* view, const PZFrameSet* frameSet, PZPropertyGroupAPI& collection, int caseID,
                           int databaseID, const PZIntArray& apiGeometryIDs, const PZIntArray& pzfxGeometryIDs,
                           int firstPlotBlockID)
{
    const PZString folder = PZString::FromFormat("Case%.3d", caseID);
    PZFxXmlDocument document(true);
    PZXmlElement* root = document.CreateRootElement("Case", caseID, PZString(PZ_PZFX_XML_NAMESPACE));
    if (!root)
        return SetAllocationError(PZ_LOCATION);
    root->SetAttributeString("Name", m_options.CaseName.IsEmpty() ? PZString::FromFormat("Case %d", caseID)
                                                                   : m_options.CaseName);
    root->SetAttributeInt("DatabaseID", databaseID);
    root->SetAttributeString("Folder", folder);
    root->SetAttributeString("Properties", PZString("Properties.xml"));

    if (!ModifyProperiesForExport(collection, view, frameSet, root, folder, apiGeometryIDs, pzfxGeometryIDs,
                                  firstPlotBlockID))
        return false;
    // A case without its settings would open as something else than was exported.
    if (!m_archive->WriteDataProperties(folder + "\\Properties.xml", &collection, false))
        return SetErrorFrom(PZ_LOCATION, m_archive, 1209, "Error writing the case properties to the PZFx file.");
    if (m_options.IncludeSnapshot)
    {
        if (!WriteSnapshot(view, folder + "\\Snapshot.jpeg"))
            return false;
        if (PZXmlElement* snapshot = root->AddElement("Snapshot"))
            snapshot->SetText("Snapshot.jpeg");
        else
            return SetAllocationError(PZ_LOCATION);
    }
    if (!m_options.CaseDescription.IsEmpty())
    {
        PZXmlElement* description = root->AddElement("Description");
        if (!description)
            return SetAllocationError(PZ_LOCATION);
        description->SetText("Description.html");
        if (!m_archive->WriteDataString(folder + "\\Description.html", m_options.CaseDescription))
            return SetErrorFrom(PZ_LOCATION, m_archive, 1209, "Error writing the case description to the PZFx file.");
    }
    if (!m_archive->AddCase(&document, false))
        return SetErrorFrom(PZ_LOCATION, m_archive, 1209, "Error adding the case to the PZFx file.");
    return ExportPartTextures(view, folder);
}

bool PZFxExport::OpenExistingDatabase(PZFxDatabase& database, int databaseID, PZFxGeometryBlock** geometry,
                                      PZProgress* progress)
{
    PZFxDatabaseEntry entry;
    if (!m_archive->GetDatabaseByID(databaseID, &entry))
        return SetErrorFrom(PZ_LOCATION, m_archive, 1007, "Cannot read database info");
    if (!database.Parse(entry.XmlPath, progress))
        return SetErrorFrom(PZ_LOCATION, &database, 1007, "Error parsing the database");
    if (geometry)
    {
        *geometry = dynamic_cast<PZFxGeometryBlock*>(database.GetBlockByID(PZFX_BLOCK_GEOMETRY, 1));
        if (!*geometry || !(*geometry)->ReadBlock())
            return *geometry ? SetErrorFrom(PZ_LOCATION, *geometry, 1007, "Cannot read geometry block")
                             : SetError(PZ_LOCATION, 1007, "Cannot read geometry block");
    }
    // New blocks follow the largest IDs present; an ID at the end of the int range leaves none.
    int* counters[] = {&m_nextNodeBlockID, &m_nextResultBlockID, &m_nextResultValuesBlockID,
                       &m_nextPrecomputedItemBlockID};
    const int types[] = {PZFX_BLOCK_NODES, PZFX_BLOCK_RESULTS, PZFX_BLOCK_RESULT_VALUES, PZFX_BLOCK_PRECOMPUTED_ITEM};
    for (int k = 0; k < 4; ++k)
    {
        const int count = database.GetNumBlocks(types[k]);
        const PZFxBlock* last = count > 0 ? database.GetBlock(types[k], count - 1) : nullptr;
        if (last && last->GetID() == INT_MAX)
            return SetError(PZ_LOCATION, 1007, "No block ID left after block ID %d of the database", INT_MAX);
        *counters[k] = database.GetNextFreeBlockID(types[k]);
    }
    // Node blocks share their numbers with element and face-set blocks.
    for (int type : {int(PZFX_BLOCK_ELEMENTS), int(PZFX_BLOCK_INDEXED_FACE_SET)})
    {
        const int count = database.GetNumBlocks(type);
        const PZFxBlock* last = count > 0 ? database.GetBlock(type, count - 1) : nullptr;
        if (last && last->GetID() == INT_MAX)
            return SetError(PZ_LOCATION, 1007, "No block ID left after block ID %d of the database", INT_MAX);
        if (last && last->GetID() >= m_nextNodeBlockID)
            m_nextNodeBlockID = last->GetID() + 1;
    }
    return true;
}

bool PZFxExport::WriteDatabase(const PZFrameSet* frameSet, int& databaseID, PZPropertyGroupAPI& collection, int caseID,
                               PZIntArray& apiGeometryIDs, PZIntArray& pzfxGeometryIDs, int& firstPlotBlockID,
                               const std::vector<PZPlot*>& plots, PZProgress* progress)
{
    const PZDatabase* source = frameSet->GetDatabase();
    if (!source)
    {
        if (m_options.Export2DPlots && !plots.empty())
            return WritePlotDatabase(databaseID, caseID, firstPlotBlockID, plots, progress);
        return SetError(PZ_LOCATION, 1007, "No database associated with the frameset");
    }
    PZProgress::ReportProgress(progress, 0);
    PZFxDatabase database(m_archive);
    database.SetASCIIDataFiles(m_options.WriteASCIIData);

    PZFxGeometryBlock* geometry = nullptr;
    std::unique_ptr<PZFxGeometryBlock> created;
    if (databaseID >= 0)
    {
        if (!OpenExistingDatabase(database, databaseID, &geometry, progress))
            return false;
    }
    else
    {
        databaseID = m_archive->GetNextFolderNumber(PZString(""), PZString("Database"));
        if (databaseID <= 0 || databaseID == INT_MAX)
            return SetError(PZ_LOCATION, 1007, "No database number left in the archive");
        if (!database.Create(source->GetName(), databaseID, SourceName(source)))
            return SetErrorFrom(PZ_LOCATION, &database, "Cannot create the database");
        m_nextNodeBlockID = m_nextResultBlockID = m_nextResultValuesBlockID = m_nextPrecomputedItemBlockID = 1;
        created.reset(new (std::nothrow) PZFxGeometryBlock(&database, 1));
        if (!created)
            return SetAllocationError(PZ_LOCATION);
        created->SetName(source->GetName());
        geometry = created.get();
    }

    PZProgress::ReportProgress(progress, 20);
    if (!ExportGeometry(&database, geometry, frameSet, &apiGeometryIDs, &pzfxGeometryIDs))
        return false;
    PZProgress::ReportProgress(progress, 50);
    if (!ExportResults(&database, geometry, frameSet))
        return false;
    PZProgress::ReportProgress(progress, 65);
    if (!m_options.PolygonModel && !ExportSets(&database, geometry, frameSet))
        return false;
    PZProgress::ReportProgress(progress, 80);
    if (!geometry->WriteBlock())
        return SetErrorFrom(PZ_LOCATION, geometry, 1106, "Error writing the geometry block");
    PZProgress::ReportProgress(progress, 90);
    if (m_options.PolygonModel &&
        !ExportPrecomputedItems(&database, const_cast<PZFrameSet*>(frameSet), caseID, progress))
        return false;
    if (!ExportStateInfo(&database, frameSet))
        return false;
    if (m_options.Export2DPlots && !plots.empty() && !Export2DPlotData(&database, firstPlotBlockID, plots))
        return false;
    if (!ExportCutSurfaceBlocks(&database, collection))
        return false;
    if (!database.WriteTOC())
        return SetErrorFrom(PZ_LOCATION, &database, 1106, "Error writing the database table of contents");
    PZProgress::ReportProgress(progress, 100);
    return true;
}

bool PZFxExport::WritePlotDatabase(int& databaseID, int caseID, int& firstPlotBlockID,
                                   const std::vector<PZPlot*>& plots, PZProgress* progress)
{
    PZFxDatabase database(m_archive);
    database.SetASCIIDataFiles(m_options.WriteASCIIData);
    if (databaseID >= 0)
    {
        if (!OpenExistingDatabase(database, databaseID, nullptr, progress))
            return false;
    }
    else
    {
        databaseID = m_archive->GetNextFolderNumber(PZString(""), PZString("Database"));
        if (databaseID <= 0 || databaseID == INT_MAX)
            return SetError(PZ_LOCATION, 1007, "No database number left in the archive");
        if (!database.Create(PZString::FromFormat("PlotDB%d", caseID), databaseID, PZString()))
            return SetErrorFrom(PZ_LOCATION, &database, "Cannot create the database");
        m_nextNodeBlockID = m_nextResultBlockID = m_nextResultValuesBlockID = m_nextPrecomputedItemBlockID = 1;
    }
    PZProgress::ReportProgress(progress, 20);
    if (!Export2DPlotData(&database, firstPlotBlockID, plots))
        return false;
    if (!database.WriteTOC())
        return SetErrorFrom(PZ_LOCATION, &database, 1106, "Error writing the database table of contents");
    PZProgress::ReportProgress(progress, 100);
    return true;
}

bool PZFxExport::ExportCutSurfaceBlocks(PZFxDatabase* database, PZPropertyGroupAPI& collection)
{
    for (int g = 0; g < collection.GetNumGroups(); ++g)
    {
        PZPropertyGroup* group = static_cast<PZPropertyGroup&>(collection).GetGroup(g);
        if (!group || group->GetClassType() != PZ_CT_CUT_SURFACE)
            continue;
        PZPropertyValue* faces = group->FindProperty(PZ_PP_CU_PART_IFS_PTR);
        PZPropertyValue* nodes = group->FindProperty(PZ_PN_CU_NODES_PTR);
        PZRefCountClass* faceObject = faces ? faces->GetPointer() : nullptr;
        const PZIFS* faceSet = dynamic_cast<const PZIFS*>(faceObject);
        if (const auto* partIFS = dynamic_cast<const PZPartIFS*>(faceObject))
            faceSet = partIFS->GetIFS();
        const auto* nodeSet = dynamic_cast<const PZNodes*>(nodes ? nodes->GetPointer() : nullptr);
        const int blockID = TakeNodeBlockID();
        if (!WriteIndexedFaceSet(database, faceSet, blockID))
            return PushError(PZ_LOCATION, 1209, "Error writing IFS for cut surface");
        if (!WriteNodes(database, nodeSet ? &nodeSet->GetCoordinates() : nullptr, nullptr, blockID, nullptr))
            return PushError(PZ_LOCATION, 1209, "Error writing Nodes for cut surface");
        if (!group->SetInt(PZ_PP_CU_PART_IFS_PTR, blockID) || !group->SetInt(PZ_PN_CU_NODES_PTR, blockID))
            return SetAllocationError(PZ_LOCATION);
    }
    return true;
}

bool PZFxExport::SplitSharedGeometryRecord(PZFxDatabase* database, PZFxGeometryBlock* block)
{
    // Only a reused database with exactly one record can hold states that share it.
    if (!database || !block || block->GetNumStates() != 1 || !block->GetState(0))
        return true;
    auto* states = dynamic_cast<PZFxStateInfoBlock*>(database->GetStateInfoBlock());
    if (!states)
        return true;
    states->FreeBlock();
    if (!states->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, states, 1105, "Cannot read the state information block");
    const PZFxGeometryState& shared = *block->GetState(0);
    std::vector<std::unique_ptr<PZFxGeometryState>> records;
    for (int s = 0; s < states->GetNumStates(); ++s)
    {
        const PZFxStateDefinition* state = states->GetState(s);
        if (!state || state->ID == shared.stateID)
            continue;
        auto record = std::unique_ptr<PZFxGeometryState>(new (std::nothrow) PZFxGeometryState);
        if (!record || !record->apiGeometryIDs.SetValues(shared.apiGeometryIDs))
            return SetAllocationError(PZ_LOCATION);
        record->stateID = state->ID;
        for (const auto& part : shared.parts)
        {
            auto copy = std::unique_ptr<PZFxGeometryPart>(new (std::nothrow) PZFxGeometryPart(*part));
            if (!copy)
                return SetAllocationError(PZ_LOCATION);
            record->parts.push_back(std::move(copy));
        }
        records.push_back(std::move(record));
    }
    states->FreeBlock();
    for (auto& record : records)
    {
        record->geometryID = block->GetNextGeometryID();
        if (!block->AddState(record.get()))
            return SetErrorFrom(PZ_LOCATION, block, "Cannot add the geometry record");
        record.release();
    }
    return true;
}

int PZFxExport::FindReusableDatabase(const PZFrameSet* frameSet)
{
    const PZDatabase* source = frameSet ? frameSet->GetDatabase() : nullptr;
    if (!source || !m_archive)
        return -1;
    const PZString name = SourceName(source);
    const int count = m_archive->GetNumDatabases();
    for (int i = 0; i < count; ++i)
    {
        PZFxDatabaseEntry entry;
        if (!m_archive->GetDatabase(i, &entry))
            return -1;
        PZFxDatabase database(m_archive);
        if (!database.Parse(entry.XmlPath))
            return -1;
        if (database.GetSourceName().Compare(name) != 0)
            continue;
        const bool checked = m_options.PolygonModel || m_options.VisiblePartsOnly || m_options.FirstOrderNodesOnly;
        if (!checked || IsDatabaseReusable(&database, frameSet))
            return database.GetID() == entry.ID ? entry.ID : -1;
    }
    m_archive->ClearError();
    return -1;
}

bool PZFxExport::IsDatabaseReusable(PZFxDatabase* database, const PZFrameSet* frameSet)
{
    auto* block = database ? dynamic_cast<PZFxStateInfoBlock*>(database->GetStateInfoBlock()) : nullptr;
    if (!block || !frameSet)
        return false;
    block->FreeBlock();
    if (!block->ReadBlock())
        return false;
    if (IsFilteredFringe(frameSet))
        return false;
    const PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    PZIntArray noSets;
    const PZIntArray& visibleSets = generator ? generator->GetVisibleSetIDs() : noSets;
    for (int i = 0; i < frameSet->GetNumFrames(); ++i)
    {
        const PZFrame* frame = GetFrame(frameSet, i);
        if (!frame)
            continue;
        if (frame->GetStateID() < 0)
            return false;
        const PZFxStateDefinition* state = block->FindState(frame->GetStateID());
        if (!state)
            continue;
        if (state->PolygonModel != m_options.PolygonModel || state->VisiblePartsOnly != m_options.VisiblePartsOnly ||
            state->FirstOrderNodesOnly != m_options.FirstOrderNodesOnly || !(state->VisibleSetIDs == visibleSets) ||
            state->PartFlags.GetCount() != frameSet->GetNumPartAttributes())
            return false;
        for (int j = 0; j < frameSet->GetNumPartAttributes(); ++j)
        {
            const PZFrameSetPartAttributes* attributes = frameSet->GetPartAttributes(j);
            PZPropertyValue visible(PZ_PB_PA_VISIBLE);
            PZPropertyValue style(PZ_PI_PA_DRAW_STYLE);
            const bool shown = attributes && attributes->GetProperty(PZ_PB_PA_VISIBLE, visible) && visible.GetBool();
            const bool outline = attributes && attributes->GetProperty(PZ_PI_PA_DRAW_STYLE, style) &&
                                 style.GetInt() == kDrawStyleOutline;
            const int flags = state->PartFlags[j];
            if (m_options.VisiblePartsOnly && ((flags & 1) != 0) != shown)
                return false;
            if (((flags & 2) != 0) != outline)
                return false;
        }
    }
    return true;
}

bool PZFxExport::WriteSnapshot(PZView* view, const PZString& entryName)
{
    if (!view)
        return SetError(PZ_LOCATION, 1006, PZString(""));
    PZImageExporter exporter;
    exporter.SetUsePBuffer(true);
    if (!exporter.SetImageSize(m_options.SnapshotWidth, m_options.SnapshotHeight))
        return SetErrorFrom(PZ_LOCATION, &exporter, 1209, "Error rendering snapshot image");
    PZNavigationCube* cube = view->GetNavigationCube();
    PZInfoBox& infoBox = view->GetViewSettings().GetInfoBox();
    const bool cubeWasEnabled = cube && cube->IsEnabled();
    const bool infoBoxWasShown = infoBox.GetShow();
    if (m_options.SnapshotRenderOption)
    {
        if (cube)
            cube->SetEnabled(false);
        infoBox.SetShow(false);
    }
    PZRGBImage* image = new (std::nothrow) PZRGBImage;
    if (image)
        image->AddRef();
    const bool rendered = image && exporter.AttachView(view) && exporter.Render(image);
    exporter.DetachView();
    if (cube)
        cube->SetEnabled(cubeWasEnabled);
    infoBox.SetShow(infoBoxWasShown);
    bool ok = true;
    if (!rendered)
        ok = image ? SetErrorFrom(PZ_LOCATION, &exporter, 1209, "Error rendering snapshot image")
                   : SetAllocationError(PZ_LOCATION);
    else if (!m_archive || !m_archive->WriteImage(entryName, image))
        ok = SetErrorFrom(PZ_LOCATION, m_archive, 1209, "Error writing the snapshot image to the PZFx file.");
    if (image)
        PZRefCountClass::Release(image);
    return ok;
}

bool PZFxExport::UpdateCaseProperties(int caseID, PZView* view, int frameSetIndex)
{
    PZFxCaseEntry entry;
    if (!m_archive || !m_archive->GetCaseByID(caseID, &entry))
        return SetError(PZ_LOCATION, 1007, "Case with the given ID not found");
    const PZFrameSet* frameSet = FrameSetOf(view, frameSetIndex);
    if (!frameSet)
        return SetError(PZ_LOCATION, 1007, "No frameset to export");
    PZPropertyGroupAPI collection;
    if (!const_cast<PZFrameSet*>(frameSet)->CreateAllPropertyGroups(collection))
        return SetError(PZ_LOCATION, 1007, "Error getting properties from frame set");
    if (!view->GetAllPropertyGroups(collection))
        return SetError(PZ_LOCATION, 1007, "Error getting properties from view");

    // The geometry map from the case's database: each library geometry ID with the first
    // record that lists it.
    PZIntArray apiGeometryIDs;
    PZIntArray pzfxGeometryIDs;
    {
        PZFxDatabaseEntry databaseEntry;
        if (!m_archive->GetDatabaseByID(entry.DatabaseID, &databaseEntry))
            return SetErrorFrom(PZ_LOCATION, m_archive, 1007, "Cannot read database info");
        PZFxDatabase database(m_archive);
        if (!database.Parse(databaseEntry.XmlPath))
            return SetErrorFrom(PZ_LOCATION, &database, 1007, "Error parsing the database");
        auto* geometry = dynamic_cast<PZFxGeometryBlock*>(database.GetBlockByID(PZFX_BLOCK_GEOMETRY, 1));
        if (!geometry)
            return SetError(PZ_LOCATION, 1007, "Could not find geometry info");
        if (!geometry->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, geometry, 1105, "Error reading geometry block");
        for (int r = 0; r < geometry->GetNumStates(); ++r)
        {
            const PZFxGeometryState* record = geometry->GetState(r);
            for (int k = 0; record && k < record->apiGeometryIDs.GetCount(); ++k)
                if (apiGeometryIDs.Find(record->apiGeometryIDs[k]) < 0 &&
                    !(apiGeometryIDs.AddGrow(record->apiGeometryIDs[k]) && pzfxGeometryIDs.AddGrow(record->geometryID)))
                    return SetAllocationError(PZ_LOCATION);
        }
    }

    const PZString folder = PZString::FromFormat("Case%.3d", caseID);
    PZFxXmlDocument document(true);
    if (!m_archive->ReadXmlFile(folder + "\\Case.xml", &document))
        return SetErrorFrom(PZ_LOCATION, m_archive, 1251, "(C ID %d)", caseID);
    PZXmlElement* root = document.GetRootElement(PZString("Case"));
    if (!root)
        return SetError(PZ_LOCATION, 1251, "Invalid Case.xml file (C ID %d)", caseID);
    // A logo element of the earlier rewriting is replaced by the one written now.
    while (PZXmlElement* logo = root->FirstChildElement("Logo"))
        root->RemoveChild(logo);
    if (!ModifyProperiesForExport(collection, view, frameSet, root, folder, apiGeometryIDs, pzfxGeometryIDs, -1))
        return false;
    if (!m_archive->WriteDataProperties(folder + "\\Properties.xml", &collection, true))
        return SetErrorFrom(PZ_LOCATION, m_archive, 1209, "Error writing the case properties to the PZFx file.");
    if (m_options.IncludeSnapshot)
    {
        if (!WriteSnapshot(view, folder + "\\Snapshot.jpeg"))
            return false;
        if (!root->FirstChildElement("Snapshot"))
        {
            PZXmlElement* snapshot = root->AddElement("Snapshot");
            if (!snapshot)
                return SetAllocationError(PZ_LOCATION);
            snapshot->SetText("Snapshot.jpeg");
        }
    }
    if (!m_archive->WriteXmlFile(folder + "\\Case.xml", &document, true))
        return SetErrorFrom(PZ_LOCATION, m_archive, 1209, "Error writing Case.xml to the PZFx file.");
    return ExportPartTextures(view, folder);
}
