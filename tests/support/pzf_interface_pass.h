// One pass of the PZF data interface over a file, as the data model would make it: Open, the
// metadata, then for every state (up to a bound) its geometry, every result of every kind, the
// transformations, the sets and a fixed table of queries; every plot index, the bounding box and
// the stored property groups; the four precomputed items of every directive the file holds, for
// every state.
// Shared by the damaged-file test and the interface's fuzz target: whatever the file holds, each
// operation ends in success or an error recorded on the interface.
#pragma once

#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataSets.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZODataValueCollection.h"
#include "API/files/PZOProperties.h"
#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/display/PZODisplayCutSurface.h"
#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/display/PZODisplayIsoSurface.h"
#include "API/interfaces/PZODataInterfacePZF.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFTextureStringBlocks.h"

#include <string>

// False when an operation failed without leaving an error behind.
inline bool PZFInterfacePass(PZTrovikAPIInstance* instance, const std::string& path, int maxStates = 20)
{
    PZDataPZFInterface reader(instance);
    PZStringArray names;
    names.AddGrow(PZString(path.c_str()));
    if (!reader.Open(names, nullptr))
        return reader.HasError();
    PZDatabaseMetaData meta;
    if (!reader.GetMetaData(meta, nullptr))
        return reader.HasError();
    bool sound = true;
    auto check = [&](bool ok) { sound = sound && (ok || reader.HasError()); };
    for (int s = 0; s < meta.m_apStateInfo.GetCount() && s < maxStates; ++s)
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
            auto load = [&](auto* result, int id, int section, auto get) {
                result->AddRef();
                PZFEMResultSpec resultSpec;
                resultSpec.m_stateID = state.m_iID;
                resultSpec.m_resultID = id;
                resultSpec.m_sectionID = section;
                resultSpec.SetGeometry(geometry);
                check((reader.*get)(resultSpec, *result, nullptr));
                result->Release();
            };
            for (int i = 0; i < meta.m_apScalarInfo.GetCount(); ++i)
                load(new PZDataScalarResult, meta.m_apScalarInfo[i]->m_iID, -1, &PZDataPZFInterface::GetScalar);
            for (int i = 0; i < meta.m_apVectorInfo.GetCount(); ++i)
                load(new PZDataVectorResult, meta.m_apVectorInfo[i]->m_iID, -1, &PZDataPZFInterface::GetVector);
            for (int i = 0; i < meta.m_apDisplacementInfo.GetCount(); ++i)
                load(new PZDataDisplacements, meta.m_apDisplacementInfo[i]->m_iID, -1,
                     &PZDataPZFInterface::GetDisplacement);
            for (int i = 0; i < meta.m_apVisibilityResultInfo.GetCount(); ++i)
                load(new PZDataVisibilityResult, meta.m_apVisibilityResultInfo[i]->m_iID, -1,
                     &PZDataPZFInterface::GetVisibility);
            for (int i = 0; i < meta.m_apElementResultInfo.GetCount(); ++i)
                load(new PZDataElementResult, meta.m_apElementResultInfo[i]->m_iID, -1,
                     &PZDataPZFInterface::GetElementResult);
            for (int i = 0; i < meta.m_apTransformationInfo.GetCount(); ++i)
                load(new PZDataTransformations, meta.m_apTransformationInfo[i]->m_iID, -1,
                     &PZDataPZFInterface::GetTransformations);
            PZOArray<PZDataFEMGeometry*> geometries;
            geometries.Add(geometry);
            for (int i = 0; i < meta.m_apSetInfo.GetCount(); ++i)
            {
                PZFEMSetSpec setSpec;
                setSpec.m_setID = meta.m_apSetInfo[i]->m_iID;
                setSpec.SetGeometries(geometries);
                PZDataSet set;
                check(reader.GetSet(setSpec, set, nullptr));
            }
            // A fixed table of queries: every mapping, both dimensions, items by ID and by index.
            for (int mapping = 1; mapping <= 6; ++mapping)
                for (int dimension : {1, 3})
                {
                    const PZDataResultInfoINPArray& infos = dimension == 1 ? meta.m_apScalarInfo : meta.m_apVectorInfo;
                    if (infos.GetCount() == 0)
                        continue;
                    {
                        PZFEMQuerySpec query;
                        query.m_femModelID = 1;
                        query.m_mapping = mapping;
                        query.m_dimension = dimension;
                        query.m_stateIDs.AddGrow(state.m_iID);
                        query.m_resultIDs.AddGrow(infos[0]->m_iID);
                        query.SetGeometry(geometry);
                        PZOArray<PZFEMQueryItem> items;
                        for (int k = 0; k < 3; ++k)
                        {
                            PZFEMQueryItem item;
                            item.part.id = k + 1;
                            item.item.id = k == 2 ? 2147483647 : k + 1;
                            item.subItem = PZubyte(k);
                            items.Add(item);
                        }
                        query.SetQueryItems(items);
                        PZDataValueCollection values;
                        check(reader.Query(query, values, nullptr));
                    }
                }
        }
        geometry->Release();
    }
    // Every directive's item, asked for every state (and one state no file has); false comes with
    // or without an error, so only the run itself is checked.
    for (int b = 0; b < reader.GetParser()->GetNumBlocks(PZF_INTERNALSTRING); ++b)
    {
        auto* block = static_cast<PZFInternalStringBlock*>(reader.GetParser()->GetBlockByIndex(PZF_INTERNALSTRING, b));
        if (!block->ReadBlock())
            continue;
        PZString text = block->GetText();
        text.TruncateAt('\n');
        const PZString keyword = text.GetFirstWord();
        const int itemID = text.GetNextWord().ToInt();
        for (int s = -1; s < meta.m_apStateInfo.GetCount() && s < maxStates; ++s)
        {
            const int stateID = s < 0 ? -12345 : meta.m_apStateInfo[s]->m_iID;
            if (keyword == "%CUTPLANE")
            {
                PZCutPlaneSettings settings;
                settings.SetID(itemID);
                PZDisplayCutPlane item(nullptr);
                reader.GetCutPlane(nullptr, settings, stateID, 0, item, nullptr);
            }
            else if (keyword == "%CUTSURFACE")
            {
                PZCutSurfaceSettings settings;
                settings.SetID(itemID);
                PZDisplayCutSurface item;
                reader.GetCutSurface(nullptr, settings, stateID, 0, item, nullptr);
            }
            else if (keyword == "%ISOSURFACE")
            {
                PZIsoSurfaceSettings settings;
                settings.SetID(itemID);
                PZDisplayIsoSurface item;
                reader.GetIsoSurface(nullptr, settings, stateID, 0, item, nullptr);
            }
            else if (keyword == "%PARTICLETRACE")
            {
                PZParticleTraceSettings settings;
                settings.SetID(itemID);
                PZDisplayParticleTrace item;
                reader.GetParticleTrace(nullptr, settings, stateID, item, nullptr);
            }
        }
    }
    PZFloatArray x, y;
    for (int plot = -1; plot <= reader.GetNum2DPlots(); ++plot)
    {
        reader.Get2DPlotName(plot);
        reader.Get2DPlotXVariableNames(plot);
        reader.Get2DPlotYVariableUnits(plot);
        const int xs = reader.GetNum2DPlotXVariables(plot), ys = reader.GetNum2DPlotYVariables(plot);
        for (int b = -1; b <= xs && b < 4; ++b)
            for (int c = -1; c <= ys && c < 4; ++c)
                check(reader.GetPlotValues(plot, b, c, x, y));
    }
    PZBoundingBox box;
    check(reader.GetGeometryBoundingBox(-1, box));
    // No property block is a false without an error: only the run itself is checked here.
    PZPropertyGroup root;
    reader.GetProperties(root);
    return sound;
}
