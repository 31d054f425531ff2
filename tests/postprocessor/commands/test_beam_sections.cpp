// Beam cross-sections over several superelements: every model's beams are numbered into one list
// of section names, so a section chosen by its position selects its beams in every model.
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZODataManager.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "platform/hif/HifStore.h"
#include "postprocessor/shell/HYView.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "API/view/PZOView.h"

#include "tests/postprocessor/commands/hif_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class SectionsLink : public YarroHeadlessLink
{
public:
    bool DisplaySets(int, const PZIntArray& setIds) override
    {
        manager->GetDisplayState().GetActiveRecord()->setIndex = setIds.GetCount() == 1 ? setIds[0] : -1;
        return true;
    }
    void RefreshSetList() override { manager->GetDisplayState().FillElementSetList(); }
    PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID) override
    {
        return PZYarroApplicationServices::GetDatabaseStateObject(stateID, modelID);
    }
};

// A top model over two superelements of two-node beams along x. Superelement 2: beams 1 and 2 of
// section "PIPE A", beam 3 of "PIPE B"; superelement 3 (its own geometry numbers): beams 1 and 2
// of "PIPE B", beam 3 of "PIPE A".
bool WriteBeams(const std::string& path, std::string* error)
{
    using namespace hesko::hif;
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(0, "HIERARCH", {1}, {0, 100, 0, 2, 0, 0, 2, 2, 3});
    w.Add(0, "HIERARCH", {2}, {0, 21, 1, 1, 0, 1, 0});
    w.Add(0, "HIERARCH", {3}, {0, 22, 2, 1, 0, 1, 0});
    const struct
    {
        int model;
        std::vector<int> geometries;   // per beam
        std::vector<std::pair<int, const char*>> names;
    } models[] = {{2, {11, 11, 12}, {{11, "PIPE A"}, {12, "PIPE B"}}}, {3, {5, 5, 6}, {{5, "PIPE B"}, {6, "PIPE A"}}}};
    for (const auto& m : models)
    {
        const int beams = int(m.geometries.size());
        for (int n = 1; n <= beams + 1; ++n)
        {
            w.Add(m.model, "GNODE", {n}, {float(n), float(n)});
            w.Add(m.model, "GCOORD", {n}, {float(n), float(n + 10 * m.model), 0, 0});
        }
        for (int e = 1; e <= beams; ++e)
        {
            // Type 15: a two-node beam; references material, geometry, fixation, eccentricity,
            // transformation.
            w.Add(m.model, "GELMNT1", {e}, {float(e), float(e), 15, 0, float(e), float(e + 1)});
            w.Add(m.model, "GELREF1", {e}, {0, 1, 0, 0, 0, 0, 0, 0, float(m.geometries[size_t(e - 1)]), 0, 0, 0});
        }
        for (const auto& [geometry, name] : m.names)
        {
            w.Add(m.model, "GBEAMG", {geometry}, {0, 0, 1.0f, 0, 0, 2, 3, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f});
            std::vector<float> words{0, 108, 0, 0};
            const std::vector<float> text = hif_database::Text(name, 8);
            words.insert(words.end(), text.begin(), text.end());
            w.Add(m.model, "TDSECT", {geometry}, words);
        }
    }
    return w.Write(path, error);
}

TEST(BeamSections, OnePositionPerSectionAcrossTheModels)
{
    TempEnvironment env;
    const std::string path = env.Root() + "/beams.hin";
    std::string error;
    ASSERT_TRUE(WriteBeams(path, &error)) << error;
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    ASSERT_NE(instance, nullptr);
    {
        PZViewManager* views = instance->GetDisplayManager()->GetViewManager();
        ASSERT_GE(views->AddView(new HYView(1)), 0);
        views->SetActiveViewByID(1, false);
        PZView* view = views->GetViewByID(1);
        auto manager = std::make_unique<PZYarroDatabaseManager>();
        PZStringArray files;
        files.AddGrow(path.c_str());
        ASSERT_TRUE(manager->Open(files, 0));
        ASSERT_TRUE(manager->SelectModel(1));
        PZYarroDisplayState& state = manager->GetDisplayState();
        ASSERT_TRUE(state.ResetForModel(true));
        ASSERT_NE(view->GetCurrentFrameSet(), nullptr);

        // Both models read: each name once, in the order first met.
        const PZStringArray& names = manager->GetBeamSectionNames();
        EXPECT_EQ(manager->GetNumBeamSections(), 2);
        if (manager->GetNumBeamSections() == 2)
        {
            EXPECT_STREQ(~names[0], "PIPE A");
            EXPECT_STREQ(~names[1], "PIPE B");
        }

        CommandSession session;
        session.Bind();
        SectionsLink link;
        link.session = &session;
        link.manager = manager.get();
        session.SetDatabaseManager(manager.get());
        link.view = view;
        link.mainWindow = true;
        link.messageWindow = true;
        ASSERT_EQ(session.ExecuteCommandLine("set new Sections"), 0) << (link.errors.empty() ? "" : link.errors[0]);
        // "PIPE B": beam 3 of superelement 2 and beams 1 and 2 of superelement 3.
        ASSERT_EQ(session.ExecuteCommandLine("set addbybeamcrosssections 1"), 0)
            << (link.errors.empty() ? "" : link.errors[0]);
        const int setId = state.GetActiveRecord()->setIndex;
        const PZDataSet* set = instance->GetDataManager()->GetDatabase(0)->GetSetManager()->GetSetByID(setId);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetNumItems(), 3);
        manager.reset();
    }
    PZAPIExitTrovikAPI();
}

}  // namespace
