// A file's results loaded onto its geometry, as a program shows a state: the database opens the
// file through its interface and adds each state (up to a bound) with every scalar, vector,
// element, displacement, transformation and visibility result the metadata lists, so that the
// interfaces' result appliers meet the parts the same file made (empty parts, parts of unknown
// element types, counts that disagree). The first byte picks the format, the rest is the file:
// 0 PZF, 1 Lumen PZF, 2 PZFx as a list of entries (as the PZFx interface target reads them: a
// byte for the name's length, the name, two bytes little-endian for the data's length, the data,
// stored uncompressed). Every load ends in success or an error recorded on the database, never a
// crash, a hang or a huge allocation.
#include "tests/fuzz/fuzz_archive.h"
#include "tests/fuzz/fuzz_input.h"

#include "viewer/lumen/PZAUInterfacePZFTrovik6.h"

#include "API/core/PZOCompositeArrays.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/interfaces/PZODataInterfacePZF.h"
#include "API/interfaces/PZODataInterfacePZFx.h"
#include "API/pzfx/PZOZipArchive.h"

#include <algorithm>

namespace
{

// Every result of the kind, each section the metadata names (or none).
void AddKeys(const PZDataResultInfoINPArray& infos, PZIntPairArray& keys)
{
    for (int i = 0; i < infos.GetCount() && i < 16; ++i)
    {
        const PZIntArray& sections = infos[i]->m_aiSectionIDs;
        if (sections.GetCount() == 0)
            keys.AddGrow(PZIntPair(infos[i]->m_iID, -1));
        for (int k = 0; k < sections.GetCount() && k < 4; ++k)
            keys.AddGrow(PZIntPair(infos[i]->m_iID, sections[k]));
    }
}

template <class Infos> void AddIDs(const Infos& infos, PZIntArray& ids)
{
    for (int i = 0; i < infos.GetCount() && i < 16; ++i)
        ids.AddGrow(infos[i]->m_iID);
}

// False when a load failed without leaving an error behind.
bool LoadEveryState(PZDataInterface* reader, const std::string& path)
{
    PZDatabase database;
    database.SetInterface(reader);
    database.SetFileName(PZString(path.c_str()));
    if (!database.Open(nullptr))
        return database.HasError();
    const PZDatabaseMetaData& meta = *database.GetMetaData();
    PZIntPairArray scalars, vectors, elements;
    PZIntArray displacements, transformations, visibilities;
    AddKeys(meta.m_apScalarInfo, scalars);
    AddKeys(meta.m_apVectorInfo, vectors);
    AddKeys(meta.m_apElementResultInfo, elements);
    AddIDs(meta.m_apDisplacementInfo, displacements);
    AddIDs(meta.m_apTransformationInfo, transformations);
    AddIDs(meta.m_apVisibilityResultInfo, visibilities);
    PZDataStateRequest request;
    request.scalarKeys = &scalars;
    request.vectorKeys = &vectors;
    request.elementKeys = &elements;
    request.displacementIDs = &displacements;
    request.transformationIDs = &transformations;
    request.visibilityIDs = &visibilities;
    bool sound = true;
    for (int s = 0; s < meta.m_apStateInfo.GetCount() && s < 8; ++s)
    {
        database.ClearError();
        sound =
            sound && (database.AddState(meta.m_apStateInfo[s]->GetID(), request, true, nullptr) || database.HasError());
    }
    database.RemoveAllStates();
    return sound;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PZSetErrorReporting(false);  // errors are expected; writing each out would slow the run
    if (size < 1)
        return 0;
    // A few bytes can name a step number in the millions: keep the derived state table small.
    PZDataPZFInterface::SetMaxDerivedStates(10000);
    PZAUInterfacePZFTrovik6::SetMaxTraceStartPoints(1000);
    switch (data[0])
    {
        case 0:
            FUZZ_CHECK(
                LoadEveryState(new PZDataPZFInterface(nullptr), WriteInputFile("input.pzf", data + 1, size - 1)));
            break;
        case 1:
            FUZZ_CHECK(
                LoadEveryState(new PZAUInterfacePZFTrovik6(nullptr), WriteInputFile("input.pzf", data + 1, size - 1)));
            break;
        case 2:
        {
            const std::string path = std::string(FuzzFolder()) + "/input.pzfx";
            if (WriteFuzzEntries(data + 1, size - 1, PZString(path.c_str())))
                FUZZ_CHECK(LoadEveryState(new PZDataPZFxInterface(nullptr), path));
            break;
        }
        default: break;
    }
    return 0;
}
