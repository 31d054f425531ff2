// One pass of the PZF data interface over a file, as the data model would make it: Open, the
// metadata, then for every state (up to a bound) its geometry, every result of every kind, the
// transformations and the sets.
// Shared by the damaged-file test and the interface's fuzz target: whatever the file holds, each
// operation ends in success or an error recorded on the interface.
#pragma once

#include "data/PZODataElementResults.h"
#include "data/PZODataFEMGeometry.h"
#include "data/PZODataMetaData.h"
#include "data/PZODataResults.h"
#include "data/PZODataSets.h"
#include "interfaces/PZODataInterfacePZF.h"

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
        }
        geometry->Release();
    }
    return sound;
}
