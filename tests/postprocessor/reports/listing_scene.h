// The result listing's scene without any window: a top model TOP (ID 1) with the first-level
// model SHELLS (ID 2, shell elements) holding a real case LC1 (ID 1) and a complex case WAVE
// (ID 3); SHELLS has nodes 103, 101, 102, 104, 106 (by index), a quad 0-1-2-3 numbered 20 and a
// beam 3-4 numbered 10, so number order differs from index order both ways. The part is shown
// in view 1, whose frame set shows TOP and where items are selected. Values come from a
// stand-in source in place of the readers.
#pragma once

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/model/HYDataFEMModel.h"
#include "postprocessor/model/HYStaticStateObjects.h"
#include "postprocessor/reports/ResultListing.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"
#include "tests/support/display_nodes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

constexpr float kListingUndefined = 3.4028235e38f;

// Values by component as the readers would give them for the viewport's evaluation; a real-part
// load gives them as they are, an imaginary-part or quarter-turn load their negatives, so each
// split line can be told apart.
class StandInSource : public HYListingValueSource
{
public:
    std::map<int, std::vector<float>> nodeValues, elementNodeValues, elementValues;
    // Per component, per element: the point values (an empty list: no record).
    std::map<int, std::vector<std::vector<float>>> pointValues;
    std::map<int, std::vector<float>> averages;  // per component, per node
    std::vector<bool> averagePossible;
    std::vector<bool> filterGiven;

    static float Line(float v, const Load& load)
    {
        if (v > 2.99e38f)
            return v;
        const bool negative =
            load.settings->linearKind == 3 || (load.settings->linearKind == 0 && load.settings->phase > 1.5f);
        return negative ? -v : v;
    }
    bool Fill(const std::map<int, std::vector<float>>& table, const Load& load, PZFloatArray& values)
    {
        filterGiven.push_back(load.filter != nullptr);
        auto found = table.find(load.component);
        if (found == table.end())
            return false;
        const std::vector<float>& given = found->second;
        if (!values.Resize(int(given.size()), -1, true))
            return false;
        for (size_t i = 0; i < given.size(); ++i)
            values[int(i)] = Line(given[i], load);
        return true;
    }
    bool LoadNodeValues(const Load& load, PZFloatArray& values) override { return Fill(nodeValues, load, values); }
    bool LoadElementNodeValues(const Load& load, PZFloatArray& values) override
    {
        return Fill(elementNodeValues, load, values);
    }
    bool LoadElementAverageValues(const Load& load, PZFloatArray& values) override
    {
        return Fill(elementValues, load, values);
    }
    bool LoadResultPointValues(const Load& load, PZDataPartElementResult& points) override
    {
        filterGiven.push_back(load.filter != nullptr);
        auto found = pointValues.find(load.component);
        if (found == pointValues.end())
            return false;
        for (size_t e = 0; e < found->second.size(); ++e)
        {
            if (found->second[e].empty())
                continue;
            auto* record = new PZDataElementResult1D;
            for (size_t k = 0; k < found->second[e].size(); ++k)
                record->AddValue(PZVector(float(k) - 0.5f, -1.0f, 0.0f), Line(found->second[e][k], load));
            points.Set1DResult(int(e), record);
        }
        return true;
    }
    float GetNodeAverage(int node, const Load& load) override { return averages[load.component][size_t(node)]; }
    bool CanAverageAtNode(int node, const Load&) override { return averagePossible[size_t(node)]; }
};

// SHELLS' part as the static state's FEM model 2, shown in the frame set's first frame; the
// model is entered in the (state, model) answers the application services give. Null on failure.
inline HYDataFEMModel* AddListingShellsPart(PZYarroDatabaseManager& manager, PZFrameSet& frameSet,
                                            std::map<std::pair<int, int>, PZDataFEMModel*>& stateObjects)
{
    PZDataState* state = manager.GetResultState(kYarroStaticStateId);
    auto* fem = state ? dynamic_cast<HYDataFEMModel*>(CreateStaticStateFEMModel()) : nullptr;
    if (!fem)
        return nullptr;
    fem->SetID(2);
    auto* geometry = new PZDataFEMGeometry;
    auto* part = new PZDataFEMPart;
    part->SetID(2);
    auto* nodes = new PZNodes;
    PZIntArray ids;
    const int numbers[] = {103, 101, 102, 104, 106};
    for (int n = 0; n < 5; ++n)
    {
        nodes->AddNode(PZVector(float(n), 0.5f * float(n), -1.0f));
        ids.AddGrow(numbers[n]);
    }
    nodes->CopyIDArray(ids);
    part->SetNodes(nodes);
    auto* elements = new PZDataFEMElements;
    PZElement quad, beam;
    const int quadNodes[] = {0, 1, 2, 3}, beamNodes[] = {3, 4};
    quad.Set(4, quadNodes, 4, 20);
    beam.Set(0, beamNodes, 2, 10);
    elements->AddElement(quad);
    elements->AddElement(beam);
    part->SetElements(elements);
    geometry->AddPart(part);
    fem->SetGeometry(geometry);
    if (state->AddFEMModel(fem) < 0)
        return nullptr;
    stateObjects[{kYarroStaticStateId, 2}] = fem;
    auto* shownFrame = new PZFrame;
    frameSet.SetFrame(0, shownFrame);
    if (!shownFrame->SetNumParts(1))
        return nullptr;
    auto* shown = new PZPart;
    shown->SetDataPart(part);
    shown->SetDisplayNodes(NewDisplayNodes(std::vector<PZVector>(5)));
    shownFrame->SetPart(0, shown);
    return fem;
}

// The services the listing reads through: the FEM models of the scene's states.
class ListingServices : public PZYarroApplicationServices
{
public:
    PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID) override
    {
        const auto found = stateObjects.find({stateID, modelID});
        return found != stateObjects.end() ? found->second : nullptr;
    }
    std::map<std::pair<int, int>, PZDataFEMModel*> stateObjects;
};

// The boxes a listing asks for, and its busy spans.
class RecordingListingHost : public ResultListingHost
{
public:
    void SetBusy(bool on) override { busy.push_back(on); }
    void ShowErrorBox(const PZString& text, const PZString& caption) override { boxes.emplace_back(~caption, ~text); }
    std::vector<bool> busy;
    std::vector<std::pair<std::string, std::string>> boxes;  // caption, text
};

// The scene in the manager and the view (which must be the library's view 1 and have no frame
// set yet): the database, the frame set, the models, the cases, the active record showing TOP and
// SHELLS' part. Fatal failures end it early.
struct ListingSceneParts
{
    PZFrameSet* frameSet = nullptr;
    PZYarroViewAttributes* record = nullptr;
    HYDataFEMModel* fem = nullptr;
};

inline void BuildListingScene(PZTrovikAPIInstance& instance, PZView& view, PZYarroDatabaseManager& manager,
                              std::map<std::pair<int, int>, PZDataFEMModel*>& stateObjects, ListingSceneParts& out)
{
    ASSERT_GE(instance.GetDataManager()->AddDatabase(new PZDatabase), 0);
    PZFrameSet* frameSet = new PZFrameSet;
    frameSet->SetID(1);
    frameSet->SetNumFrames(1);
    ASSERT_GE(view.AddFrameSet(frameSet), 0);
    ASSERT_EQ(view.GetCurrentFrameSet(), frameSet);
    const char* names[] = {"TOP", "SHELLS"};
    for (int id : {1, 2})
    {
        auto* model = new PZYarroModel();
        model->SetID(id);
        model->SetParentId(id == 1 ? 0 : 1);
        model->SetLevel(id == 1 ? 2 : 1);
        model->SetStoredName(names[id - 1]);
        ASSERT_TRUE(manager.AddModel(model));
    }
    ASSERT_TRUE(manager.RebuildModelIndex());
    PZYarroElementContent content;
    content.shells = true;
    PZYarroModel* shells = manager.GetModel(2);
    shells->SetElementContent(content);
    shells->SetElementKindsKnown(true);
    shells->SetLayerCount(0);
    for (int id : {1, 3})
    {
        auto* resultCase = new PZYarroResultCase();
        resultCase->SetID(id);
        resultCase->SetCaseNumber(id);
        resultCase->SetRunNumber(1);
        resultCase->SetLabel(id == 1 ? "LC1" : "WAVE");
        resultCase->SetComplex(id == 3);
        if (id == 3)
            resultCase->SetKind(2);
        shells->AddResultCase(resultCase);
    }
    ASSERT_TRUE(manager.GetDisplayState().GetResultCaseList().Fill(&manager, 1));
    PZYarroViewAttributes* record = manager.GetDisplayState().GetActiveRecord();
    ASSERT_NE(record, nullptr);
    record->modelId = 1;
    frameSet->SetID(manager.GetKeyTable(PZYarroDatabaseManager::kViewCases).FindOrAdd(1, 0));
    ASSERT_EQ(manager.GetViewCaseModelId(frameSet->GetID()), 1);
    HYDataFEMModel* fem = AddListingShellsPart(manager, *frameSet, stateObjects);
    ASSERT_NE(fem, nullptr);
    ASSERT_EQ(manager.GetResultFEMModel(2), fem);
    out = {frameSet, record, fem};
}

// The viewport shows the result; the case has data for the listed components.
inline void ShowListedResult(PZYarroDatabaseManager& manager, int caseId, int position, int attribute, int component,
                             std::initializer_list<int> available = {})
{
    PZYarroViewAttributes* record = manager.GetDisplayState().GetActiveRecord();
    record->resultKey = PackResultKey(caseId, position, attribute, component);
    record->showResults = true;
    PZYarroResultCase* resultCase = manager.GetModel(2)->FindResultCase(caseId);
    resultCase->SetAvailable(position, attribute, component, true);
    for (int c : available)
        resultCase->SetAvailable(position, attribute, c, true);
}

class ListingScene : public testing::Test
{
protected:
    static constexpr int kRealCase = 1;
    static constexpr int kComplexCase = 3;
    static constexpr int kSigX = 6, kSigY = 7, kDispX = 40, kDispY = 41;

    void SetUp() override
    {
        previousServices = InstallApplicationServices(&services);
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        PZViewManager* views = instance->GetDisplayManager()->GetViewManager();
        view = new PZView(1);
        ASSERT_GE(views->AddView(view), 0);
        views->SetActiveViewByID(1, false);
        manager = std::make_unique<PZYarroDatabaseManager>();
        ListingSceneParts parts;
        ASSERT_NO_FATAL_FAILURE(BuildListingScene(*instance, *view, *manager, services.stateObjects, parts));
        frameSet = parts.frameSet;
        record = parts.record;
        fem = parts.fem;
        previousSource = SetListingValueSource(&source);
    }
    void TearDown() override
    {
        SetListingValueSource(previousSource);
        ListingBufferLimit() = 100000000;
        manager.reset();
        PZAPIExitTrovikAPI();
        InstallApplicationServices(previousServices);
    }

    void ShowAt(int caseId, int position, int attribute, int component, std::initializer_list<int> available = {})
    {
        ShowListedResult(*manager, caseId, position, attribute, component, available);
    }
    // The listing's text, or "FAILED:" and the text as it was left.
    std::string List(bool coordinates, bool components, bool cases, std::string* keyword = nullptr)
    {
        PZString text("unchanged"), word;
        const bool listed = BuildResultListing(
            view, manager.get(), ResultListingOptions{coordinates, components, cases}, &text, &word, &host);
        if (keyword)
            *keyword = ~word;
        return listed ? std::string(~text) : "FAILED:" + std::string(~text);
    }
    void SetTexts(std::initializer_list<const char*> texts)
    {
        fem->GetResultTexts().Free();
        for (const char* text : texts)
            fem->GetResultTexts().AddGrow(PZString(text));
    }

    ListingServices services;
    PZYarroApplicationServices* previousServices = nullptr;
    PZTrovikAPIInstance* instance = nullptr;
    PZView* view = nullptr;
    PZFrameSet* frameSet = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZYarroViewAttributes* record = nullptr;
    HYDataFEMModel* fem = nullptr;
    StandInSource source;
    HYListingValueSource* previousSource = nullptr;
    RecordingListingHost host;
};
