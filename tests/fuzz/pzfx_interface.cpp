// PZFx databases of any content through the PZFx data interface. The input is a list of entries
// (a byte for the name's length, the name, two bytes little-endian for the data's length, the
// data), stored uncompressed in a memory archive, so that mutations reach the XML and data files
// instead of failing the zip checks. Open, the metadata, every state's geometry, every result,
// set, transformation, a fixed table of queries, the properties of every case (with the images
// they name) and every precomputed item of every item block end in success or an error recorded
// on the interface, never a crash, hang or huge allocation. Then a small fixed case is appended
// to the archive: what the exporter reads of it (folder numbers, databases, a database to reuse)
// ends in a new case or a recorded error, and a new case reads back.
#include "tests/fuzz/fuzz_archive.h"
#include "tests/fuzz/fuzz_input.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/algorithms/PZOCutPlaneGrid.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/display/PZODisplayCutSurface.h"
#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/display/PZODisplayIsoSurface.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZODataValueCollection.h"
#include "API/data/PZODataImageManager.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataSets.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/files/PZOAPIProperties.h"
#include "API/interfaces/PZODataInterfacePZFx.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxPrecomputedItemBlock.h"
#include "API/pzfx/PZOZipArchive.h"
#include "API/view/PZODisplayManager.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataState.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/interfaces/PZOPZFxExport.h"
#include "API/view/PZOView.h"
#include "tests/support/own_instance.h"

namespace
{

// The properties of every case; the images they load go to the instance's image manager.
bool PassCases(PZDataPZFxInterface& reader)
{
    bool sound = true;
    for (int c = 0; c < reader.GetNumCases() && c < 8; ++c)
    {
        PZFxCaseEntry entry;
        if (!reader.GetCase(c, &entry))
            continue;
        auto* group = new PZPropertyGroupAPI;
        group->AddRef();
        sound = sound && (reader.GetCaseProperties(*group, entry.ID) || reader.HasError());
        group->Release();
    }
    return sound;
}

// Every item of every item block, for each of its states and for a state it does not name.
bool PassItems(PZDataPZFxInterface& reader)
{
    PZFxDatabase* database = reader.GetActiveDatabase();
    bool sound = true;
    auto check = [&](bool ok) { sound = sound && (ok || reader.HasError()); };
    auto* frameSet = new PZFrameSet;
    frameSet->AddRef();
    PZFrame frameOfCase;
    PZFrame* frame = &frameOfCase;
    frame->SetFrameSet(frameSet);
    for (int b = 0; database && b < database->GetNumBlocks(PZFX_BLOCK_PRECOMPUTED_ITEM) && b < 16; ++b)
    {
        auto* block = static_cast<PZFxPrecomputedItemBlock*>(database->GetBlock(PZFX_BLOCK_PRECOMPUTED_ITEM, b));
        if (!block->ReadBlock())
            continue;
        frameSet->SetID(block->GetCaseID());
        PZIntArray stateIDs;
        for (int s = 0; s < block->GetNumStates() && s < 8; ++s)
            stateIDs.AddGrow(block->GetState(s)->ID);
        stateIDs.AddGrow(123456);
        for (int s = 0; s < stateIDs.GetCount(); ++s)
        {
            const int stateID = stateIDs[s];
            PZCutPlaneSettings plane;
            plane.SetID(block->GetItemID());
            PZDisplayCutPlane cutPlane(nullptr);
            check(reader.GetCutPlane(frame, plane, stateID, 0, cutPlane, nullptr));
            PZIsoSurfaceSettings iso;
            iso.SetID(block->GetItemID());
            PZDisplayIsoSurface isoSurface;
            check(reader.GetIsoSurface(frame, iso, stateID, 0, isoSurface, nullptr));
            PZCutSurfaceSettings surface;
            surface.SetID(block->GetItemID());
            PZDisplayCutSurface cutSurface;
            check(reader.GetCutSurface(frame, surface, stateID, 0, cutSurface, nullptr));
            PZParticleTraceSettings traceSettings;
            traceSettings.SetID(block->GetItemID());
            PZDisplayParticleTrace trace;
            check(reader.GetParticleTrace(frame, traceSettings, stateID, trace, nullptr));
        }
    }
    frame->SetFrameSet(nullptr);
    frameSet->Release();
    return sound;
}

PZTrovikAPIInstance& Instance()
{
    static PZTrovikAPIInstance* instance = [] {
        auto* made = new PZTrovikAPIInstance(91);
        made->SetDataManager(new PZDataManager(made));
        return made;
    }();
    return *instance;
}

// False when an operation failed without leaving an error behind.
bool Pass(PZZipMemFile& memory)
{
    PZDataPZFxInterface reader(&Instance());
    if (!reader.Open(&memory, -1, nullptr))
        return reader.HasError();
    PZDatabaseMetaData meta;
    if (!reader.GetMetaData(meta, nullptr))
        return reader.HasError();
    bool sound = true;
    auto check = [&](bool ok) { sound = sound && (ok || reader.HasError()); };
    for (int s = 0; s < meta.m_apStateInfo.GetCount() && s < 20; ++s)
    {
        const PZDataStateInfo& state = *meta.m_apStateInfo[s];
        auto* geometry = new PZDataFEMGeometry;
        geometry->AddRef();
        PZFEMGeometrySpec spec;
        spec.m_stateID = state.m_iID;
        spec.m_geometryID = state.m_aiGeometryIDs.GetCount() > 0 ? state.m_aiGeometryIDs[0] : -1;
        const bool loaded = reader.GetGeometry(spec, *geometry, nullptr);
        check(loaded);
        if (loaded)
        {
            auto load = [&](auto* result, const PZDataResultInfo& info, auto get) {
                PZIntArray sections = info.m_aiSectionIDs;
                if (sections.GetCount() == 0)
                    sections.AddGrow(-1);
                result->AddRef();
                for (int k = 0; k < sections.GetCount(); ++k)
                {
                    PZFEMResultSpec resultSpec;
                    resultSpec.m_stateID = state.m_iID;
                    resultSpec.m_resultID = info.m_iID;
                    resultSpec.m_sectionID = sections[k];
                    resultSpec.SetGeometry(geometry);
                    check((reader.*get)(resultSpec, *result, nullptr));
                }
                result->Release();
            };
            for (int i = 0; i < meta.m_apScalarInfo.GetCount(); ++i)
                load(new PZDataScalarResult, *meta.m_apScalarInfo[i], &PZDataPZFxInterface::GetScalar);
            for (int i = 0; i < meta.m_apVectorInfo.GetCount(); ++i)
                load(new PZDataVectorResult, *meta.m_apVectorInfo[i], &PZDataPZFxInterface::GetVector);
            for (int i = 0; i < meta.m_apDisplacementInfo.GetCount(); ++i)
                load(new PZDataDisplacements, *meta.m_apDisplacementInfo[i], &PZDataPZFxInterface::GetDisplacement);
            for (int i = 0; i < meta.m_apElementResultInfo.GetCount(); ++i)
                load(new PZDataElementResult, *meta.m_apElementResultInfo[i], &PZDataPZFxInterface::GetElementResult);
            for (int i = 0; i < meta.m_apTransformationInfo.GetCount(); ++i)
            {
                auto* matrices = new PZDataTransformations;
                matrices->AddRef();
                PZFEMResultSpec resultSpec;
                resultSpec.m_stateID = state.m_iID;
                resultSpec.m_resultID = meta.m_apTransformationInfo[i]->m_iID;
                resultSpec.SetGeometry(geometry);
                check(reader.GetTransformations(resultSpec, *matrices, nullptr));
                matrices->Release();
            }
            PZOArray<PZDataFEMGeometry*> geometries;
            geometries.Add(geometry);
            PZFEMSetSpec setSpec;
            if (setSpec.SetGeometries(geometries))
                for (int i = 0; i < meta.m_apSetInfo.GetCount(); ++i)
                {
                    setSpec.m_setID = meta.m_apSetInfo[i]->m_iID;
                    PZDataSet set;
                    check(reader.GetSet(setSpec, set, nullptr));
                }
            // A fixed query table: every mapping, items by ID and by index, over every result.
            PZOArray<PZFEMQueryItem> items;
            const int table[][4] = {{1, 1, -1, 255}, {1, -1, 0, 0}, {2, 5, -1, 1}, {1, 1000000, -1, 7}};
            for (const auto& row : table)
            {
                PZFEMQueryItem item;
                item.part.id = row[0];
                item.item.id = row[1];
                item.item.index = row[2];
                item.subItem = PZubyte(row[3]);
                items.Add(item);
            }
            for (int dimension : {1, 3})
            {
                const auto& infos = dimension == 1 ? meta.m_apScalarInfo : meta.m_apVectorInfo;
                for (int i = 0; i < infos.GetCount() && i < 8; ++i)
                    for (int mapping : {1, 2, 3})
                    {
                        PZFEMQuerySpec query;
                        query.m_femModelID = 1;
                        query.m_mapping = mapping;
                        query.m_dimension = dimension;
                        query.m_stateIDs.AddGrow(state.m_iID);
                        query.m_resultIDs.AddGrow(infos[i]->m_iID);
                        query.SetGeometry(geometry);
                        PZDataValueCollection values;
                        check(query.SetQueryItems(items) && reader.Query(query, values, nullptr));
                    }
            }
        }
        geometry->Release();
    }
    for (int plot = -1; plot <= reader.GetNum2DPlots(); ++plot)
    {
        reader.Get2DPlotName(plot);
        PZFloatArray x, y;
        check(reader.GetPlotValues(plot, 0, 1, x, y));
    }
    return sound && PassCases(reader) && PassItems(reader);
}

// One beam over three nodes in one state of the database "fuzz.pzf", shown by a view; built once.
PZView& FixedCaseView()
{
    static PZView* view = [] {
        PZTrovikAPIInstance* instance = MakeOwnInstance();
        auto* database = new PZDatabase;
        database->SetName(PZString("Fuzz"));
        database->SetFileName(PZString("fuzz.pzf"));
        AddDatabaseWithID(*instance, database, 1);
        auto* info = new PZDataStateInfo;
        info->m_iID = 1;
        info->m_sName = PZString("State 1");
        database->GetMetaData()->m_apStateInfo.Add(info);
        auto* geometry = new PZDataFEMGeometry;
        geometry->AddRef();
        geometry->SetID(1);
        auto* part = new PZDataFEMPart;
        part->SetID(1);
        auto* nodes = new PZNodes;
        for (int n = 0; n < 3; ++n)
            nodes->AddNode(PZVector(float(n), 0, 0));
        part->SetNodes(nodes);
        auto* elements = new PZDataFEMElements;
        for (int n = 0; n < 2; ++n)
        {
            PZElement beam;
            const int ends[2] = {n, n + 1};
            beam.Set(0, ends, 2);
            elements->AddElement(beam);
        }
        part->SetElements(elements);
        geometry->AddPart(part);
        auto* state = new PZDataState;
        state->AddRef();
        state->SetID(1);
        auto* model = new PZDataFEMModel;
        model->SetID(0);
        model->SetGeometry(geometry);
        state->AddFEMModel(model);
        auto* frameSet = new PZFrameSet;
        frameSet->SetID(1);
        frameSet->GetFrameGenerator()->SetDatabaseID(1);
        instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);
        PZIntArray models;
        models.AddGrow(0);
        frameSet->GetFrameGenerator()->SetFEMModelIDs(models);
        frameSet->SetNumFrames(1);
        frameSet->SetNumPartAttributes(1);
        frameSet->SetPartAttributesBool(PZ_PB_PA_VISIBLE, true, 0, 0);
        auto* frame = new PZFrame;
        frame->SetStateID(1);
        frame->SetDataState(state);
        frameSet->SetFrame(0, frame);
        frame->SetNumParts(1);
        auto* shown = new PZPart;
        shown->SetDataPart(part);
        shown->SetAttributeIndex(0);
        shown->SetPartKey(PZDisplayPartKey{1, 1, 1, 0});
        frame->SetPart(0, shown);
        auto* made = new PZView(1);
        made->AddFrameSet(frameSet);
        return made;
    }();
    return *view;
}

// False when the append failed without leaving an error behind.
bool PassAppend(PZZipMemFile& memory)
{
    PZFxExport exporter;
    // The FEM model of all parts: any database of the same source is reused unchecked.
    exporter.GetOptions().PolygonModel = false;
    exporter.GetOptions().VisiblePartsOnly = false;
    if (!exporter.OpenForAppend(&memory))
        return exporter.HasError();
    const int caseID = exporter.AddCase(&FixedCaseView(), nullptr, 0);
    const bool sound = caseID > 0 || exporter.HasError();
    if (!exporter.Close())
        return exporter.HasError() && sound;
    if (caseID <= 0)
        return sound;
    int databaseID = -1;
    {
        PZFxAccess archive;
        PZFxCaseEntry entry;
        if (!archive.Open(&memory, 1) || !archive.GetCaseByID(caseID, &entry))
            return false;   // the case just written must be listed
        databaseID = entry.DatabaseID;
    }
    PZDataPZFxInterface reader(&Instance());
    if (!reader.Open(&memory, databaseID, nullptr))
        return reader.HasError();
    PZDatabaseMetaData meta;
    return reader.GetMetaData(meta, nullptr) || reader.HasError();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PZSetErrorReporting(false);   // errors are expected; writing each out would slow the run
    auto* memory = new PZZipMemFile;
    memory->AddRef();
    if (WriteFuzzEntries(data, size, memory))
    {
        FUZZ_CHECK(Pass(*memory));
        FUZZ_CHECK(PassAppend(*memory));
    }
    Instance().GetDataManager()->GetImageManager()->RemoveAllImages();
    memory->Release();
    return 0;
}
