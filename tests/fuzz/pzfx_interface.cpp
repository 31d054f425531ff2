// PZFx databases of any content through the PZFx data interface. The input is a list of entries
// (a byte for the name's length, the name, two bytes little-endian for the data's length, the
// data), stored uncompressed in a memory archive, so that mutations reach the XML and data files
// instead of failing the zip checks. Open, the metadata, every state's geometry, every result,
// set, transformation and a fixed table of queries end in success or an error recorded on the interface, never a crash,
// hang or huge allocation.
#include "fuzz_input.h"

#include "core/PZODataValueCollection.h"
#include "data/PZODataElementResults.h"
#include "data/PZODataFEMGeometry.h"
#include "data/PZODataMetaData.h"
#include "data/PZODataResults.h"
#include "data/PZODataSets.h"
#include "interfaces/PZODataInterfacePZFx.h"
#include "pzfx/PZOZipArchive.h"

namespace
{

// The archive the entries make; false when none of them could be stored.
bool BuildArchive(const uint8_t* data, size_t size, PZZipMemFile& memory)
{
    PZZipArchive archive;
    if (!archive.Open(&memory, 2))
        return false;
    archive.SetCompressionSettings(0, 0, 0, 0);
    size_t at = 0;
    int stored = 0;
    while (at < size)
    {
        const size_t nameLength = data[at++];
        if (at + nameLength + 2 > size)
            break;
        const PZString name(std::string(reinterpret_cast<const char*>(data + at), nameLength).c_str());
        at += nameLength;
        const size_t length = std::min<size_t>(size_t(data[at]) | size_t(data[at + 1]) << 8, size - at - 2);
        at += 2;
        if (PZZipArchive::IsSafeEntryName(name) && archive.WriteDataRaw(name, data + at, int(length), true))
            ++stored;
        at += length;
    }
    return archive.Close() && stored > 0;
}

// False when an operation failed without leaving an error behind.
bool Pass(PZZipMemFile& memory)
{
    PZDataPZFxInterface reader(nullptr);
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
    return sound;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PZSetErrorReporting(false);   // errors are expected; writing each out would slow the run
    auto* memory = new PZZipMemFile;
    memory->AddRef();
    if (BuildArchive(data, size, *memory))
        FUZZ_CHECK(Pass(*memory));
    memory->Release();
    return 0;
}
