// The result value readers and loaders over a damaged user-data file pair: a small model (the
// readers' test double) with the pair of the input, holding a scan, a combination and user
// vectors; the pair is scanned and every loader and single-value reader runs for each stored
// case and each result it offers. Nothing may crash, hang or allocate beyond what the pair holds.
//
// Input: the script of mod_pair_script.h.
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/mod_pair_script.h"
#include "tests/support/results_reader_access.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOError.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "API/view/PZOView.h"

#include <memory>
#include <string>

namespace
{

// Every loader the case's results pick, then the single values of the key.
void LoadEveryResult(PZYarroDatabaseManager& manager, PZYarroResultCase& rc)
{
    PZYarroEvaluationSettings settings;
    PZYarroDatabaseManager::ResultLoad load;
    load.viewModelId = 2;
    load.modelId = 2;
    load.settings = &settings;
    load.factor = 0.5f;
    for (int position = 0; position < kYarroPositionCount; ++position)
        for (int attribute = 0; attribute < kYarroAttributeCount; ++attribute)
        {
            const int component = rc.GetDefaultComponent(position, attribute) >= 0
                                      ? rc.GetDefaultComponent(position, attribute)
                                      : GetFirstComponentOfAttribute(attribute);
            if (!rc.HasComponent(position, attribute, component))
                continue;
            load.resultKey = PackResultKey(rc.GetID(), position, attribute, component);
            if (const auto loader = manager.GetResultLoader(attribute, position, rc.GetID(), 2))
                (manager.*loader)(load);
            manager.GetNodeValue(2, 2, 2, load.resultKey, settings, true);
            manager.GetElementValue(1, 2, 2, load.resultKey, settings);
            PZFloatArray forces;
            manager.ReadBeamForceValues(1, 2, load.resultKey, settings, forces);
        }
    manager.LoadDisplacementVectors(load, rc.GetID());
    manager.LoadCaseTransformation(load, rc.GetID());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static PZTrovikAPIInstance* instance = [] {
        PZSetErrorReporting(false);
        PZTrovikAPIInstance* made = PZAPIInitTrovikAPI();
        FUZZ_CHECK(made != nullptr);
        made->GetDisplayManager()->GetViewManager()->AddView(new PZView(1));
        made->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
        return made;
    }();
    (void)instance;
    std::string mod, index;
    DecodeModPairScript(data, size, mod, index);
    WriteInputFile("Yarro1.mod", reinterpret_cast<const uint8_t*>(mod.data()), mod.size());
    WriteInputFile("Yarro1.idx", reinterpret_cast<const uint8_t*>(index.data()), index.size());

    auto manager = std::make_unique<PZYarroDatabaseManager>();
    manager->SetAccessFactory([](int, int) -> PZYarroDBAccess* { return new ReaderAccess; });
    PZStringArray files;
    files.AddGrow((std::string(FuzzFolder()) + "/R1.HIN").c_str());
    FUZZ_CHECK(manager->Open(files, 0));
    FUZZ_CHECK(manager->SelectModel(2));
    manager->ScanModFile();
    PZYarroModel* model = manager->GetModel(2);
    for (int i = 0; model && i < model->GetResultCaseCount() && i < 8; ++i)
    {
        PZYarroResultCase* rc = model->GetResultCase(i);
        if (rc && rc->IsDerived())
            LoadEveryResult(*manager, *rc);
    }
    return 0;
}
