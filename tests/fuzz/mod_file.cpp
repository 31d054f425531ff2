// User-data file pairs (".mod" data file and ".idx" index) of any bytes: the store scans,
// lists and reads every case and value block of a damaged pair without harm and without
// allocating more than the pair holds, and a writer given a pair whose header it refuses
// leaves both files as they were.
//
// Input: a small script that builds the two files (mod_pair_script.h).
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/mod_pair_script.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "API/core/PZOError.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

class FuzzServices : public PZYarroApplicationServices
{
public:
    PZDatabase* GetFirstDatabase() override { return database.get(); }
    std::unique_ptr<PZDatabase> database;
};

// Every reader on one case: what comes back stays within what the pair holds.
void ReadCase(PZYarroModFile& store, const PZYarroResultCase& rc, int64_t pairSize)
{
    const int model = rc.GetModelId();
    PZFloatArray values;
    PZIntArray integers, filter;
    PZVectorArray vectors;
    PZYarroElementValues all;
    PZYarroCombinationValues one;
    filter.AddGrow(1);
    for (int position = 0; position < 5; ++position)
        for (int attribute = 0; attribute < 16; ++attribute)
        {
            // Only the results the case offers: the others find nothing anyway.
            if (!rc.HasComponent(position, attribute, GetFirstComponentOfAttribute(attribute)))
                continue;
            if (store.ReadNodalValues(attribute, model, &rc, 2.0f, values, &filter, 3) == 1)
                FUZZ_CHECK(int64_t(values.GetCount()) * 4 <= pairSize);
            if (store.ReadElementSlots(position, attribute, &rc, model, -1, 1.0f, all, nullptr) == 1)
                FUZZ_CHECK(int64_t(all.Values().GetCount()) * 4 <= pairSize);
            store.ReadElementSlots(position, attribute, &rc, model, 1, 1.0f, all, &filter);
            if (store.ReadElementSlotRange(position, attribute, &rc, model, 1, 3, 1.0f, all) == 1)
                FUZZ_CHECK(all.GetElementCount() <= 3 && int64_t(all.Values().GetCount()) * 4 <= pairSize);
            if (store.ReadElementSlot(position, attribute, model, &rc, 0, 1.0f, one) == 1)
                FUZZ_CHECK(int64_t(one.GetValueCount()) * 4 <= pairSize);
            if (store.BeginReadElementSlots(position, attribute, model, &rc, 4) == 1)
            {
                for (int slot = 0; slot < 4; ++slot)
                {
                    store.ReadStreamedElementSlot(slot, 1.0f, one);
                    store.ReadStreamedElementSlot(slot, 1.0f, all);
                }
                store.EndReadElementSlots();
            }
            store.ReadRecordValues(position, attribute, 6, 1, model, &rc, 1.0f, values);
        }
    int attribute = -1;
    for (int position = 0; position < 5; ++position)
        if (store.ReadScanIndex(position, &attribute, model, &rc, integers, values) == 1)
            FUZZ_CHECK(int64_t(integers.GetCount()) * 4 <= pairSize);
    if (store.ReadUserVectors(model, &rc, vectors, 1.0f, nullptr, 3) == 1)
        FUZZ_CHECK(vectors.GetCount() == 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool once = [] {
        PZSetErrorReporting(false);
        return true;
    }();
    (void)once;
    std::string mod, index;
    DecodeModPairScript(data, size, mod, index);
    const std::string modPath = WriteInputFile("Yarro1.mod", reinterpret_cast<const uint8_t*>(mod.data()), mod.size());
    const std::string indexPath =
        WriteInputFile("Yarro1.idx", reinterpret_cast<const uint8_t*>(index.data()), index.size());
    const int64_t pairSize = int64_t(mod.size() + index.size());

    FuzzServices services;
    services.database = std::make_unique<PZDatabase>();
    PZYarroApplicationServices* previous = InstallApplicationServices(&services);
    PZYarroDatabaseManager manager;
    auto* model = new PZYarroModel();
    model->SetID(1);
    model->SetLevel(1);
    manager.AddModel(model);
    manager.RebuildModelIndex();
    manager.SetDatabaseName((std::string(FuzzFolder()) + "/R1.HIN").c_str());

    PZYarroModFile store;
    const int scanned = store.Open(&manager);
    FUZZ_CHECK(scanned <= 1 && scanned >= -9);
    PZIntArray models, numbers;
    PZTypedArray<int64_t> offsets;
    PZYarroModIndexEntries entries;
    if (store.ListUserCases(models, numbers, offsets, entries, nullptr) == 1)
    {
        FUZZ_CHECK(offsets.GetCount() <= entries.GetCount());
        for (int i = 0; i < offsets.GetCount() && i < 8; ++i)
        {
            std::unique_ptr<PZYarroResultCase> rc(store.ReadUserCase(offsets[i], entries));
            if (rc)
                ReadCase(store, *rc, pairSize);
        }
    }

    // A pair whose header or index the open found untrustworthy is never written either.
    const bool distrusted = !store.GetDistrust().IsEmpty();
    // A pair whose header is refused is never written.
    PZYarroModFile checker;
    checker.SetPaths(modPath.c_str(), indexPath.c_str());
    const bool refused = checker.OpenForRead() != 1 || checker.CheckHeader() != 1;
    checker.Close();
    PZYarroResultCase fresh;
    fresh.SetCaseNumber(7);
    fresh.SetDerivationKind(PZYarroResultCase::kUserCombination);
    PZFloatArray values;
    values.AddGrow(1.0f);
    store.WriteNodalValues(0, 1, &fresh, values);
    store.SaveSetDefinitions();
    store.DeleteUserCase(1, 7);
    if (refused || distrusted)
    {
        FUZZ_CHECK(ReadWholeFile(modPath) == mod);
        FUZZ_CHECK(ReadWholeFile(indexPath) == index);
    }
    InstallApplicationServices(previous);
    return 0;
}
