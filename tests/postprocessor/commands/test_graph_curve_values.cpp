// The values of node and beam graphs, read through a results database: the readers' double
// (shell nodes 100 to 107, beam element 2 on nodes 108 and 109, displacement X of node n equal to
// n - 100 in case 1) opened and its first-level model selected in off-screen viewports.
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/GraphCommands.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "API/drawing/PZOPlot.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "tests/support/results_reader_access.h"
#include "API/view/PZOView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

class CurveValueLink : public YarroHeadlessLink
{
public:
    PZPlot* GetViewportPlot(int position) override { return position == 0 ? plot : nullptr; }
    PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID) override
    {
        return PZYarroApplicationServices::GetDatabaseStateObject(stateID, modelID);
    }
    PZPlot* plot = nullptr;
};

class GraphCurveValues : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        link.emplace();
        if (!link->CreateViews(64, 48))
            GTEST_SKIP() << "no off-screen OpenGL context";
        PZViewManager* views = instance->GetDisplayManager()->GetViewManager();
        views->SetActiveViewByID(1, false);
        view = views->GetViewByID(1);
        access = new ReaderAccess;
        manager = std::make_unique<PZYarroDatabaseManager>();
        manager->SetAccessFactory([this](int, int) -> PZYarroDBAccess* {
            PZYarroDBAccess* made = access;
            access = nullptr;
            return made;
        });
        PZStringArray files;
        files.AddGrow((env.Root() + "/R1.HIN").c_str());
        ASSERT_TRUE(manager->Open(files, 0));
        ASSERT_TRUE(manager->SelectModel(2));
        ASSERT_TRUE(manager->GetDisplayState().FillResultCaseList());
        record = manager->GetDisplayState().GetActiveRecord();
        ASSERT_NE(record, nullptr);
        session.Bind();
        link->session = &session;
        link->manager = manager.get();
        session.SetDatabaseManager(manager.get());
        link->messageWindow = true;
        plot = new PZPlot();
        plot->AddRef();
        ASSERT_GE(view->AddPlot(plot), 0);
        link->plot = plot;
    }
    void TearDown() override
    {
        if (plot)
            plot->Release();
        manager.reset();
        delete access;
        link.reset();
        PZAPIExitTrovikAPI();
    }
    // Runs the line and answers the curves' points as (x, y) pairs, one list per curve.
    std::vector<std::vector<std::pair<float, float>>> Curves(const char* line)
    {
        link->errors.clear();
        EXPECT_EQ(session.ExecuteCommandLine(line), 0)
            << line << ": " << (link->errors.empty() ? std::string() : link->errors.front());
        std::vector<std::vector<std::pair<float, float>>> curves;
        for (int c = 0; c < plot->GetNumCurves(); ++c)
        {
            const PZPlotCurve* curve = plot->GetCurve(c);
            curves.emplace_back();
            for (int i = 0; i < curve->GetNumPoints(); ++i)
                curves.back().emplace_back(curve->GetXValues()[i], curve->GetYValues()[i]);
        }
        return curves;
    }

    TempEnvironment env;
    PZTrovikAPIInstance* instance = nullptr;
    std::optional<CurveValueLink> link;
    PZView* view = nullptr;
    ReaderAccess* access = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZYarroViewAttributes* record = nullptr;
    CommandSession session;
    PZPlot* plot = nullptr;
};

TEST_F(GraphCurveValues, NodeGraphShowsEachNodesValue)
{
    // Nodes 100 (0, 0), 101 (2, 0) and 102 (2, 2) of the shell's corners.
    for (int node : {100, 101, 102})
        record->AddGraphItem(node, 2, 1);
    const auto curves = Curves("graph nodes Path 1 1 1 node disp x");
    ASSERT_EQ(curves.size(), 1u);
    const std::vector<std::pair<float, float>> expected = {{0.0f, 0.0f}, {2.0f, 1.0f}, {4.0f, 2.0f}};
    EXPECT_EQ(curves[0], expected);
}

TEST_F(GraphCurveValues, BeamGraphShowsTheValuesAtTheBeamsNodes)
{
    record->AddGraphItem(2, 2, 4);
    const auto curves = Curves("graph beams Along 1 1 1 element force nx");
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_EQ(curves[0].size(), 2u);
    EXPECT_EQ(curves[0][0].first, 0.0f);
    EXPECT_EQ(curves[0][1].first, 1.0f);
    EXPECT_EQ(curves[0][0].second, Raw(1, 0, 0));
    EXPECT_EQ(curves[0][1].second, Raw(1, 1, 0));
}

}  // namespace
