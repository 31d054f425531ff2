// The database manager: opening through the reader over a test double of the access (progress,
// a failure at each step, sparse and hostile ids, counts, names, the single-file flag), the key
// tables, the queries over a tree, the MOD scan and user-case deletion on a real MOD store, and
// the node-to-element table against a brute-force list.
#include "postprocessor/access/PZYarroReader.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/PZYarroDBAccess.h"
#include "tests/postprocessor/database/mod_test_support.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOCompositeArrays.h"
#include "postprocessor/access/HYProgress.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataSets.h"
#include "postprocessor/results/PZYarroKeyTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct FakeModel
{
    int parent = 0;
    std::vector<int> children;
    int level = 1;
    int nodes = 0;
    int elements = 0;
    std::string name;
    std::vector<int> cases;
};

// An access whose tree the test sets; `failAt` names the step that fails.
class FakeAccess : public PZYarroDBAccess
{
public:
    std::map<int, FakeModel> models;
    std::string failAt;

    bool Open(const PZStringArray&) override { return failAt != "open"; }
    int GetNumModels() override { return int(models.size()); }
    bool ReadModel(PZYarroModel& model) override
    {
        auto it = models.find(model.GetID());
        if (it == models.end() || failAt == "hierarchy")
            return false;
        for (int c : it->second.children)
            model.AddChild(c);
        model.SetLevel(it->second.level);
        model.SetParentId(it->second.parent);
        model.SetNodeCount(it->second.nodes);
        model.SetElementCount(it->second.elements);
        model.SetNumber(model.GetID());
        model.SetIndex(1);
        model.SetStoredName(it->second.name.c_str());
        return true;
    }
    int GetNumResultCases(int id) override
    {
        return failAt == "cases" ? -1 : int(models.count(id) ? models[id].cases.size() : 0);
    }
    PZYarroResultCase* ReadResultCase(int id, int number) override
    {
        auto* rc = new PZYarroResultCase();
        rc->SetID(models[id].cases[size_t(number - 1)]);
        rc->SetCaseNumber(rc->GetID());
        rc->SetRunNumber(1);
        return rc;
    }
    bool ReadMaterials(int, PZIDNameArray& materials) override
    {
        materials.AddGrow(1, "STEEL");
        return true;
    }
    bool ReadNodes(int, int, PZIntArray&, PZIntArray&) override { return false; }
    bool ReadCoordinates(int, int, PZVectorArray&) override { return false; }
    bool ReadElements(int, int, PZIntArray*, PZIntArray*, PZIntArray*, PZIntArray*, PZIntArray*, PZFloatArray*,
                      PZYarroBeamSectionTable**, PZElementExpansionManager**, PZStringArray*, PZIntArray*) override
    {
        return false;
    }
    bool GetAvailableResults(PZYarroModel&, PZYarroResultCase&) override { return true; }
};

class RecordingDisplay : public HYProgressDisplay
{
public:
    void ShowProgress() override {}
    void HideProgress() override {}
    void SetPercent(int percent) override { steps.emplace_back("", percent); }
    void SetStatusText(const PZString& text) override { steps.emplace_back(~text, -1); }
    std::vector<std::pair<std::string, int>> steps;
};

// Top 1 > assembly 2 > first-level 3 (shells) and 4; first-level 7 directly under 1.
std::map<int, FakeModel> FamilyTree()
{
    std::map<int, FakeModel> tree;
    tree[1] = {0, {2, 7}, 3, 0, 0, "", {}};
    tree[2] = {1, {3, 4}, 2, 0, 0, "", {}};
    tree[3] = {2, {}, 1, 10, 4, "", {1, 2}};
    tree[4] = {2, {}, 1, 20, 6, "DECK", {1, 3}};
    tree[7] = {1, {}, 1, 5, 1, "", {2}};
    return tree;
}

class ManagerOpen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        access = new FakeAccess;
        access->models = FamilyTree();
        manager = std::make_unique<PZYarroDatabaseManager>();
        manager->SetAccessFactory([this](int, int place) -> PZYarroDBAccess* {
            if (place != 0 || !access)
                return nullptr;
            PZYarroDBAccess* made = access;
            access = nullptr;
            return made;
        });
        files.AddGrow("/nowhere/R1.HIN");
    }
    void TearDown() override
    {
        manager.reset();
        delete access;
        PZAPIExitTrovikAPI();
    }
    // A fresh double for the next Open.
    FakeAccess& Fresh()
    {
        delete access;
        access = new FakeAccess;
        access->models = FamilyTree();
        return *access;
    }

    PZTrovikAPIInstance* instance = nullptr;
    FakeAccess* access = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZStringArray files;
};

TEST_F(ManagerOpen, ShowsItsStepsAndRollsUpCounts)
{
    RecordingDisplay display;
    HYProgress::SetDisplay(&display);
    const bool opened = manager->Open(files, 0);
    HYProgress::SetDisplay(nullptr);
    ASSERT_TRUE(opened);
    std::vector<std::pair<std::string, int>> texts;
    std::string last;
    for (auto& [text, percent] : display.steps)
        if (!text.empty() && text != last)
            texts.emplace_back(last = text, -1);
    const std::vector<std::string> expected = {"Open file - Initializing HIFTOOL...", "Open file - Getting model hierarchy...",
                                               "Open file - Getting result cases from HIFTOOL...",
                                               "Open file - Getting sets from HIFTOOL...",
                                               "Open file - Getting materials from HIFTOOL..."};
    ASSERT_EQ(texts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(texts[i].first, expected[i]);
    std::vector<int> percents;
    for (auto& [text, percent] : display.steps)
        if (text.empty() && (percents.empty() || percents.back() != percent))
            percents.push_back(percent);
    EXPECT_EQ(percents, (std::vector<int>{0, 15, 75, 90, 95}));

    EXPECT_STREQ(~manager->GetDatabaseName(), "/nowhere/R1.HIN");
    EXPECT_EQ(manager->GetModelCount(), 5);
    EXPECT_EQ(manager->GetModel(2)->GetNodeCount(), 30);
    EXPECT_EQ(manager->GetModel(1)->GetNodeCount(), 35);
    EXPECT_EQ(manager->GetModel(1)->GetElementCount(), 11);
    EXPECT_STREQ(~manager->GetModel(4)->GetName(), "DECK");
    EXPECT_STREQ(~manager->GetModel(1)->GetName(), "R1");
    EXPECT_EQ(manager->GetModel(3)->GetResultCaseCount(), 2);
    EXPECT_EQ(manager->GetModel(7)->GetMaterials().GetCount(), 1);
    EXPECT_TRUE(manager->GetDisplayState().IsSingleFile());
    ASSERT_EQ(instance->GetDataManager()->GetNumDatabases(), 1);
    EXPECT_EQ(instance->GetDataManager()->GetDatabase(0)->GetID(), 1);
}

TEST_F(ManagerOpen, AFailedStepGivesFalseAndTheNextOpenSucceeds)
{
    for (const char* step : {"open", "hierarchy"})
    {
        Fresh().failAt = step;
        EXPECT_FALSE(manager->Open(files, 0)) << step;
        Fresh();
        EXPECT_TRUE(manager->Open(files, 0)) << step;
        EXPECT_EQ(manager->GetModelCount(), 5) << step;
        EXPECT_EQ(instance->GetDataManager()->GetNumDatabases(), 1) << step;
    }
    Fresh().models.clear();
    EXPECT_FALSE(manager->Open(files, 0));   // no model at all
}

TEST_F(ManagerOpen, SingleFileFlagFollowsTheKind)
{
    struct Case
    {
        int kind;
        int files;
        bool before;
        bool after;
    };
    for (const Case& c : {Case{0, 1, false, true}, Case{1, 2, true, false}, Case{2, 1, true, false},
                          Case{3, 1, true, true}, Case{3, 1, false, false}})
    {
        PZYarroDisplayState& state = manager->GetDisplayState();
        state.SetSingleFile(c.before);
        PZStringArray list;
        for (int i = 0; i < c.files; ++i)
            list.AddGrow(PZString::FromFormat("/nowhere/R%d.HIN", i + 1));
        Fresh();
        manager->Open(list, c.kind);
        EXPECT_EQ(state.IsSingleFile(), c.after) << c.kind << " " << c.files;
    }
}

// A second database in one document: the first one's user sets reach its MOD store before its
// library database goes, so reopening it brings them back.
TEST_F(ManagerOpen, UserSetsSurviveOpeningAnotherDatabase)
{
    std::string folder = (std::filesystem::temp_directory_path() / "hesko-open-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    PZStringArray a, b;
    a.AddGrow((folder + "/R1.HIN").c_str());
    b.AddGrow((folder + "/R2.HIN").c_str());
    ASSERT_TRUE(manager->Open(a, 0));
    ASSERT_TRUE(manager->ScanModFile());
    auto* set = new PZDataSet;
    set->SetID(PackSetID(3, 120));
    PZPartItemKey item;
    item.SetPart(3, 3);  // model 3's part, as the set commands name it
    item.itemIndex = 2;
    set->Add(item);
    ASSERT_GE(GetDatabaseSets()->AddSet(set), 0);
    Fresh();
    ASSERT_TRUE(manager->Open(b, 0));
    ASSERT_TRUE(manager->ScanModFile());
    EXPECT_EQ(GetDatabaseSets()->GetSetByID(PackSetID(3, 120)), nullptr);
    Fresh();
    ASSERT_TRUE(manager->Open(a, 0));
    ASSERT_TRUE(manager->ScanModFile());
    const PZDataSet* back = GetDatabaseSets()->GetSetByID(PackSetID(3, 120));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetNumItems(), 1);
    manager.reset();
    std::filesystem::remove_all(folder);
}

TEST(DatabaseManagerIndex, HostileIdsAndParentLoops)
{
    PZYarroDatabaseManager manager;
    auto add = [&](int id, int parent, int level, int nodes = 0) {
        auto* m = new PZYarroModel();
        m->SetID(id);
        m->SetParentId(parent);
        m->SetLevel(level);
        m->SetNodeCount(nodes);
        ASSERT_TRUE(manager.AddModel(m));
    };
    add(1, 0, 3);
    add(INT_MAX, 1, 2);
    add(-5, INT_MAX, 1, INT_MAX);
    add(6, INT_MAX, 1, INT_MAX);
    add(8, 9, 2);   // 8 and 9 name each other
    add(9, 8, 2);
    add(10, 9, 1, 1);
    ASSERT_TRUE(manager.RebuildModelIndex());
    EXPECT_EQ(manager.GetModelIndex(INT_MAX), 1);
    EXPECT_EQ(manager.GetModelIndex(-5), 2);
    EXPECT_EQ(manager.GetModelIndex(7), -1);
    EXPECT_EQ(manager.GetModelIndex(INT_MIN), -1);
    manager.RollUpCounts();
    EXPECT_EQ(manager.GetModel(INT_MAX)->GetNodeCount(), INT_MAX);   // clamped sum
    EXPECT_EQ(manager.GetModel(1)->GetNodeCount(), INT_MAX);
    EXPECT_EQ(manager.GetModel(8)->GetNodeCount(), 1);
    EXPECT_FALSE(manager.IsAncestor(10, 1));
    PZIntArray below;
    EXPECT_TRUE(manager.GetFirstLevelModels(INT_MAX, &below));
    EXPECT_EQ(below.GetCount(), 2);
}

TEST(DatabaseManagerKeyTables, OneTable)
{
    PZYarroDatabaseManager manager;
    PZYarroKeyTable& displacements = manager.GetKeyTable(PZYarroDatabaseManager::kDisplacements);
    EXPECT_EQ(displacements.FindOrAdd(7, 2), 1000000);
    EXPECT_EQ(displacements.FindOrAdd(8, 2), 1000001);
    EXPECT_EQ(displacements.FindOrAdd(7, 2), 1000000);
    EXPECT_EQ(displacements.GetFirst(1000000), 7);
    EXPECT_EQ(displacements.GetFirst(5), -1);
    EXPECT_EQ(manager.FindDisplacementResultId(8, 2), 1000001);
    PZYarroKeyTable& views = manager.GetKeyTable(PZYarroDatabaseManager::kViewCases);
    EXPECT_EQ(views.FindOrAdd(4, 1), 0);
    EXPECT_EQ(manager.GetViewCaseModelId(0), 4);
    EXPECT_EQ(manager.GetViewCaseModelId(-1), -1);
    for (auto [a, b] : {std::pair{-1, 1}, std::pair{3, -1}})
    {
        EXPECT_EQ(views.FindOrAdd(a, b), -1);
        EXPECT_EQ(views.Find(a, b), -1);
    }
    // Vector results are found under the key with component 93.
    const int key = PackResultKey(5, 3, 0, 2);
    EXPECT_EQ(manager.GetKeyTable(PZYarroDatabaseManager::kVectorResults).FindOrAdd(PackResultKey(5, 3, 0, 93), 1), 0);
    EXPECT_EQ(manager.FindVectorResultId(key, 1), 0);
    EXPECT_EQ(manager.FindResultId(key, 1), -1);

    PZYarroKeyTable full;
    for (int i = 0; i < PZYarroKeyTable::kMaxPairs; ++i)
        ASSERT_EQ(full.FindOrAdd(i, 0), i);
    EXPECT_EQ(full.FindOrAdd(0, 0), -1);   // a full table answers nothing
    EXPECT_EQ(full.Find(999999, 0), -1);
    EXPECT_EQ(full.GetFirst(999999), 999999);
}

// Queries over top 1 > assembly 2 > 3 (layered shells, 0 layers) and 4 (beams, 2 layers);
// first-level 7 under 1.
class ManagerQueries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        struct Row
        {
            int id, parent, level, layers;
            const char* name;
            std::vector<int> types;
        };
        for (const Row& r : {Row{1, 0, 3, 0, "", {}}, Row{2, 1, 2, 0, "", {}}, Row{3, 2, 1, 0, "", {27}},
                             Row{4, 2, 1, 2, "deck", {1, 10}}, Row{7, 1, 1, 0, "", {}}})
        {
            auto* m = new PZYarroModel();
            m->SetID(r.id);
            m->SetParentId(r.parent);
            m->SetLevel(r.level);
            m->SetLayerCount(r.layers);
            m->SetNumber(r.id);
            m->SetIndex(1);
            m->SetStoredName(r.name);
            PZYarroElementContent content;
            for (int t : r.types)
            {
                m->RegisterElementType(t, 0);
                content.layeredShells |= t == 27;
                content.shells |= t == 27;
                content.truss |= t == 10;
            }
            m->SetElementContent(content);
            manager.AddModel(m);
        }
        ASSERT_TRUE(manager.RebuildModelIndex());
        manager.GetModel(2)->AddChild(3);
        manager.GetModel(2)->AddChild(4);
        manager.GetModel(1)->AddChild(2);
        auto* named = new PZYarroResultCase();
        named->SetID(9);
        named->SetDerivationKind(3);
        named->SetUserText("Wind");
        manager.GetModel(4)->AddResultCase(named);
    }
    std::vector<int> Ids(bool (PZYarroDatabaseManager::*query)(int, PZIntArray*) const, int m)
    {
        PZIntArray out;
        (manager.*query)(m, &out);
        return std::vector<int>(out.GetData(), out.GetData() + out.GetCount());
    }
    PZYarroDatabaseManager manager;
};

TEST_F(ManagerQueries, AnswerOverTheFirstLevelModels)
{
    using M = PZYarroDatabaseManager;
    EXPECT_EQ(Ids(&M::GetFirstLevelModels, 1), (std::vector<int>{3, 4, 7}));
    EXPECT_EQ(Ids(&M::GetFirstLevelModels, 4), (std::vector<int>{4}));
    EXPECT_EQ(Ids(&M::GetDescendantModels, 1), (std::vector<int>{2, 3, 4, 7}));
    EXPECT_EQ(Ids(&M::GetDescendantModels, 3), (std::vector<int>{}));
    EXPECT_EQ(Ids(&M::GetElementTypes, 2), (std::vector<int>{1, 10, 27}));
    struct Row
    {
        int m;
        int layers;
        bool layered, truss;
    };
    for (const Row& r : {Row{1, 2, true, true}, Row{3, 1, true, false}, Row{7, 1, false, false}, Row{99, 0, false, false}})
    {
        EXPECT_EQ(manager.GetMaxLayerCount(r.m), r.layers) << r.m;
        EXPECT_EQ(manager.HasLayeredShellElements(r.m), r.layered) << r.m;
        EXPECT_EQ(manager.HasTrussElements(r.m), r.truss) << r.m;
    }
    EXPECT_EQ(manager.FindModelIdByName(" Deck ", true), 4);
    EXPECT_EQ(manager.FindModelIdByName("SEL3.IND1", false), 3);
    EXPECT_EQ(manager.FindModelIdByName("R1", true), -1);
    EXPECT_EQ(manager.FindModelIdByName("R1", false), 1);
    EXPECT_EQ(manager.FindCaseNumberByName(1, "Wind"), 9);
    EXPECT_EQ(manager.FindCaseNumberByName(1, "WIND"), -1);
    EXPECT_EQ(manager.FindCaseNumberByName(99, "Wind"), 0);
    PZStringArray names;
    EXPECT_TRUE(manager.GetModelNames(&names, 1));
    EXPECT_EQ(names.GetCount(), 3);
}

TEST_F(ManagerQueries, SetsThroughOwnLibraryAndAncestorSets)
{
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    auto* database = new PZDatabase;
    ASSERT_GE(instance->GetDataManager()->AddDatabase(database), 0);
    auto* own = new PZYarroSet();
    own->SetID(5);
    own->SetKind(2);
    for (int member : {4, 2, 4})
        own->GetMembers().AddGrow(member);
    manager.GetModel(4)->AddElementSet(own);
    auto addLibrarySet = [&](int model, int set, std::vector<std::pair<int, int>> items) {
        auto* s = new PZDataSet;
        s->SetID(PackSetID(model, set));
        for (auto [itemModel, index] : items)
        {
            PZPartItemKey key;
            key.SetPart(itemModel, 0);
            key.itemIndex = index;
            s->Add(key);
        }
        database->GetSetManager()->AddSet(s);
    };
    addLibrarySet(3, 6, {{3, 8}, {3, 1}});
    addLibrarySet(2, 7, {{3, 5}, {4, 2}, {3, 0}});
    PZIntArray out;
    auto values = [&] { return std::vector<int>(out.GetData(), out.GetData() + out.GetCount()); };
    EXPECT_EQ(manager.GetSetElementIndices(4, 5, &out), 2);
    EXPECT_EQ(values(), (std::vector<int>{1, 3}));
    EXPECT_EQ(manager.GetSetElementIndices(3, 6, &out), 2);
    EXPECT_EQ(values(), (std::vector<int>{1, 8}));
    EXPECT_EQ(manager.GetSetElementIndices(3, 7, &out), 2);   // the assembly's set, this model's items
    EXPECT_EQ(values(), (std::vector<int>{0, 5}));
    EXPECT_EQ(manager.GetSetElementIndices(7, 7, &out), 0);
    PZAPIExitTrovikAPI();
}

// The MOD store: cases attach to their models, a stored case with a used ID is skipped, the SRSS
// combination loses its von Mises stress, and the next numbers follow.
class ManagerModScan : public ManagerModFileTest
{
protected:
    void SetUp() override
    {
        ManagerModFileTest::SetUp();  // models 1 and 2
        InstallApplicationServices(&services);
        auto* database = new PZYarroResultCase();
        database->SetID(150);
        manager.GetModel(1)->AddResultCase(database);
    }
    void TearDown() override
    {
        InstallApplicationServices(nullptr);
        ManagerModFileTest::TearDown();
    }
    void Store(int model, PZYarroResultCase* rc)
    {
        std::unique_ptr<PZYarroResultCase> owned(rc);
        PZYarroModFile store;
        OpenStore(store);
        ASSERT_EQ(store.WriteUserCase(model, rc), 1);
    }
};

TEST_F(ManagerModScan, NextNumbersWithoutAnything)
{
    PZYarroDatabaseManager empty;
    empty.ComputeNextUserNumbers();
    EXPECT_EQ(empty.GetNextUserCaseNumber(), 100);
    EXPECT_EQ(empty.GetNextUserSetNumber(), 100);
}

TEST_F(ManagerModScan, StoredCasesAttachAndCanBeDeleted)
{
    Store(1, NewCase(200));
    auto* srss = NewCase(201, 5);
    srss->SetAvailable(2, 1, 12, true);
    Store(2, srss);
    Store(2, NewCase(202));
    Store(1, NewCase(150));   // the ID of a database case
    ASSERT_TRUE(manager.ScanModFile());
    ASSERT_EQ(manager.GetModel(1)->GetResultCaseCount(), 2);
    EXPECT_EQ(manager.GetModel(2)->GetResultCaseCount(), 2);
    EXPECT_EQ(services.errors.size(), 1u);
    const PZYarroResultCase* loaded = manager.GetModel(2)->FindResultCase(201);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->HasComponent(2, 1, 12));
    manager.ComputeNextUserNumbers();
    EXPECT_EQ(manager.GetNextUserCaseNumber(), 302);
    EXPECT_EQ(manager.GetNextUserSetNumber(), 103);

    EXPECT_EQ(manager.DeleteUserCase("combination"), 3);
    EXPECT_EQ(manager.GetModel(2)->FindResultCase(202), nullptr);
    // A store that cannot be opened keeps the case.
    Store(1, NewCase(210));
    ASSERT_TRUE(manager.ScanModFile());
    std::filesystem::remove(Mod());
    std::filesystem::create_directory(Mod());
    EXPECT_EQ(manager.DeleteUserCase("combination"), -2);
    EXPECT_NE(manager.GetModel(1)->FindResultCase(210), nullptr);
}

TEST_F(ManagerModScan, AnOpenResultOtherThanOneOrMinusTwoLoadsNothing)
{
    Store(1, NewCase(200));
    Bytes bytes = ReadPairFileBytes(Mod());
    SetI32(bytes, 0, 12345);   // wrong magic
    WritePairFileBytes(Mod(), bytes);
    EXPECT_FALSE(manager.ScanModFile());
    EXPECT_NE(manager.GetModFile(), nullptr);
    EXPECT_EQ(manager.GetModel(1)->GetResultCaseCount(), 1);
}

// The node-to-element table of a small hexahedron and quadrilateral mix against a brute-force list.
TEST(ModelNodeElements, MatchesBruteForce)
{
    PZNodes* nodes = new PZNodes();
    nodes->SetNumNodes(12);
    PZDataFEMElements* elements = new PZDataFEMElements();
    const std::vector<std::vector<int>> connects = {{0, 1, 2, 3, 4, 5, 6, 7}, {1, 8, 9, 2}, {4, 5}, {8, 9, 10, 11}};
    const std::vector<int> types = {9, 4, 0, 4};   // hexahedron, quadrilateral, beam (no faces), quadrilateral
    elements->Allocate(4, 18, true, false, false, 0, true);
    int at = 0;
    for (size_t e = 0; e < connects.size(); ++e)
    {
        elements->SetElementNodeStart(int(e), at);
        elements->SetElementTypeRaw(int(e), PZElementType(types[e]));
        for (int n : connects[e])
            elements->GetConnects()[at++] = n;
    }
    auto* part = new PZDataFEMPart();
    part->SetNodes(nodes);
    part->SetElements(elements);
    auto* geometry = new PZDataFEMGeometry();
    geometry->AddPart(part);
    PZDataFEMModel femModel;
    femModel.SetGeometry(geometry);

    PZYarroModel model;
    ASSERT_TRUE(model.BuildNodeElementTable(&femModel));
    for (int node = 0; node < 12; ++node)
    {
        std::vector<int> expected;
        for (size_t e = 0; e < connects.size(); ++e)
            for (size_t j = 0; j < connects[e].size(); ++j)
                if (connects[e][j] == node && types[e] != 0)
                    expected.insert(expected.end(), {int(e), int(j)});
        int count = 0;
        const int* pairs = model.GetNodeElements(node, &count);
        ASSERT_NE(pairs, nullptr);
        EXPECT_EQ(std::vector<int>(pairs, pairs + 2 * count), expected) << node;
    }
    int count = 5;
    EXPECT_EQ(model.GetNodeElements(12, &count), nullptr);
    EXPECT_EQ(count, 0);
}

}  // namespace
