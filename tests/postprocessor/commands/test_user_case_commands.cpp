// The user-case commands on a database whose cases can be combined (support/user_case_access.h,
// its derived cases kept in a MOD store beside it): a creating line makes its case, journals
// once and refreshes the lists; its journal, replayed in a fresh session on a copy of the same
// database, makes the same case; "result deletecase" deletes and replays likewise.
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/PZYarroSet.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/ResultNames.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/display/PZOFrameSet.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "tests/support/user_case_access.h"
#include "API/view/PZOView.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kModel = 2;
constexpr int kUserVector = 14;

// The headless link with the library's own state objects, where the model's static state lives.
class DatabaseLink : public YarroHeadlessLink
{
public:
    PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID) override
    {
        return PZYarroApplicationServices::GetDatabaseStateObject(stateID, modelID);
    }
};

// What a derived case is: its record and its stored values of one result.
struct CaseImage
{
    bool found = false;
    int derivation = 0, sources = 0;
    bool complex = false;
    std::vector<int> sourceIds, criteria;
    std::vector<float> factors, phases;
    int id = -1;
    std::vector<float> values;
    std::vector<int> scanIndices;
    std::vector<float> scanPhases;
};

class UserCaseCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        view = new PZView(1);
        ASSERT_GE(instance->GetDisplayManager()->GetViewManager()->AddView(view), 0);
        instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
    }
    void TearDown() override
    {
        Close();
        PZAPIExitTrovikAPI();
    }

    // Opens the database in its own folder (a fresh MOD store the first time) with a new session
    // that journals to the folder's run.jnl.
    void Open(const std::string& name)
    {
        Close();
        folder = env.Root() + "/" + name;
        std::filesystem::create_directories(folder);
        access = new UserCaseAccess;
        manager = std::make_unique<PZYarroDatabaseManager>();
        manager->SetAccessFactory([this](int, int) -> PZYarroDBAccess* {
            PZYarroDBAccess* made = access;
            access = nullptr;
            return made;
        });
        PZStringArray files;
        files.AddGrow((folder + "/R1.HIN").c_str());
        ASSERT_TRUE(manager->Open(files, 0));
        ASSERT_TRUE(manager->ScanModFile());
        ASSERT_TRUE(manager->SelectModel(kModel));
        manager->ComputeNextUserNumbers();

        // Node sets of the model, named in the set list as the set commands show them.
        const int nodeCount = manager->GetModel(kModel)->GetNodeCount();
        struct NodeSet
        {
            int id;
            const char* name;
            std::vector<int> members;   // 1-based node numbers; empty: every node
        };
        for (const NodeSet& made : {NodeSet{7, "7: SETA", {1, 2, 3}}, NodeSet{8, "8: SETB", {3, 4}},
                                    NodeSet{9, "9: EVERY", {}}})
        {
            auto* set = new PZYarroSet;
            set->SetID(made.id);
            set->SetKind(1);
            for (int m : made.members)
                set->GetMembers().AddGrow(m);
            for (int n = 1; made.members.empty() && n <= nodeCount; ++n)
                set->GetMembers().AddGrow(n);
            ASSERT_TRUE(manager->GetModel(kModel)->AddNodeSet(set));
            ASSERT_EQ(manager->GetDisplayState().GetElementSetList().Add(0, "M2", PackSetID(kModel, made.id), made.name, ""),
                      1);
        }

        frameSet = new PZFrameSet;
        frameSet->SetID(manager->GetKeyTable(PZYarroDatabaseManager::kViewCases).FindOrAdd(kModel, 0));
        frameSet->SetNumFrames(1);
        ASSERT_GE(view->AddFrameSet(frameSet), 0);
        manager->GetDisplayState().FillResultCaseList();

        session = std::make_unique<CommandSession>();
        session->Bind();
        link = std::make_unique<DatabaseLink>();
        link->session = session.get();
        link->manager = manager.get();
        session->SetDatabaseManager(manager.get());
        link->view = view;
        link->mainWindow = true;
        link->messageWindow = true;
        journal = folder + "/run.jnl";
        ASSERT_TRUE(session->StartJournal(journal.c_str()));
    }
    void Close()
    {
        if (session)
            session->StopJournal();
        link.reset();
        session.reset();
        if (frameSet)
            view->RemoveFrameSet(frameSet);
        frameSet = nullptr;
        manager.reset();
        delete access;
        access = nullptr;
    }

    struct Outcome
    {
        int result;
        std::string journal, message;
    };
    Outcome Run(const std::string& line)
    {
        const std::string before = ReadFile(journal);
        link->infos.clear();
        link->errors.clear();
        Outcome outcome;
        outcome.result = session->ExecuteCommandLine(line.c_str());
        outcome.journal = ReadFile(journal).substr(before.size());
        if (!link->errors.empty())
            outcome.message = link->errors.front().substr(0, link->errors.front().find('\n'));
        else if (!link->infos.empty())
            outcome.message = link->infos.back();
        return outcome;
    }

    // The record of the case called name and its values of (position, attribute, component).
    CaseImage Image(const char* name, int position, int attribute, int component)
    {
        CaseImage image;
        const int id = manager->FindCaseNumberByName(kModel, name);
        PZYarroResultCase* rc = id < 0 ? nullptr : manager->GetModel(kModel)->FindResultCase(id);
        if (!rc)
            return image;
        image.found = true;
        image.id = rc->GetID();
        image.derivation = rc->GetDerivationKind();
        image.complex = rc->IsComplex();
        image.sources = rc->GetSourceCount();
        for (int i = 0; i < rc->GetSourceCount(); ++i)
        {
            image.sourceIds.push_back(rc->GetSourceCase(i));
            image.factors.push_back(rc->GetSourceFactor(i));
            image.phases.push_back(rc->GetSourcePhase(i));
            image.criteria.push_back(rc->GetSourceCriterion(i));
        }
        const int nodeCount = manager->GetModel(kModel)->GetNodeCount();
        if (attribute == kUserVector)
        {
            PZVectorArray vectors;
            EXPECT_EQ(manager->GetModFile()->ReadUserVectors(kModel, rc, vectors, 1.0f, nullptr, nodeCount), 1) << name;
            for (int n = 0; n < vectors.GetCount(); ++n)
                image.values.insert(image.values.end(), {vectors[n].x, vectors[n].y, vectors[n].z});
            return image;
        }
        if (position == 3)
        {
            PZFloatArray values;
            EXPECT_EQ(manager->GetModFile()->ReadNodalValues(attribute, kModel, rc, 1.0f, values, nullptr, nodeCount), 1)
                << name;
            image.values.assign(values.GetData(), values.GetData() + values.GetCount());
            return image;
        }
        PZYarroEvaluationSettings settings;
        PZYarroDatabaseManager::ResultRead read;
        read.viewModelId = read.modelId = kModel;
        read.resultCase = rc;
        read.position = position;
        read.attribute = attribute;
        read.component = component;
        read.settings = &settings;
        PZFloatArray values;
        const int connects =
            manager->GetResultFEMModel(kModel)->GetGeometry()->GetPart(0)->GetElements()->GetConnects().GetCount();
        values.Resize(connects, -1, true);
        PZYarroDatabaseManager::ResultOutput out;
        out.values = &values;
        EXPECT_TRUE(manager->ReadElementValues(read, out)) << name;
        image.values.assign(values.GetData(), values.GetData() + values.GetCount());
        int scanned = attribute;
        PZIntArray indices;
        PZFloatArray phases;
        if (manager->GetModFile()->ReadScanIndex(position, &scanned, kModel, rc, indices, phases) == 1)
        {
            image.scanIndices.assign(indices.GetData(), indices.GetData() + indices.GetCount());
            image.scanPhases.assign(phases.GetData(), phases.GetData() + phases.GetCount());
        }
        return image;
    }

    TempEnvironment env;
    std::string folder, journal;
    PZTrovikAPIInstance* instance = nullptr;
    PZView* view = nullptr;
    PZFrameSet* frameSet = nullptr;
    UserCaseAccess* access = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    std::unique_ptr<CommandSession> session;
    std::unique_ptr<DatabaseLink> link;
};

void ExpectSame(const CaseImage& a, const CaseImage& b, const std::string& what)
{
    ASSERT_TRUE(a.found && b.found) << what;
    EXPECT_EQ(a.id, b.id) << what;
    EXPECT_EQ(a.derivation, b.derivation) << what;
    EXPECT_EQ(a.complex, b.complex) << what;
    EXPECT_EQ(a.sourceIds, b.sourceIds) << what;
    EXPECT_EQ(a.factors, b.factors) << what;
    EXPECT_EQ(a.phases, b.phases) << what;
    EXPECT_EQ(a.criteria, b.criteria) << what;
    EXPECT_EQ(a.scanIndices, b.scanIndices) << what;
    EXPECT_EQ(a.scanPhases, b.scanPhases) << what;
    ASSERT_EQ(a.values.size(), b.values.size()) << what;
    for (size_t i = 0; i < a.values.size(); ++i)
    {
        EXPECT_EQ(a.values[i], b.values[i]) << what << " slot " << i;
    }
}

}  // namespace

// Each creating line makes its case, journals once and names it in the case list; replayed from
// the journal in a fresh session on a copy of the database, the lines make the same cases.
TEST_F(UserCaseCommands, CreatorsSucceedAndTheirJournalReplays)
{
    struct Creation
    {
        const char* line;
        const char* name;
        int position, attribute, component;
        const char* message;
    };
    const Creation creations[] = {
        {"combine SUM Elements G-STRESS 1 1 1 2.0 1 2 1 -0.5 1 3 1 0.1", "SUM", 2, kGStress, 6,
         "Result case combination \"SUM\" created."},
        {"combine sqrt \"SR S\" Elements G-STRESS 1 1 1 2.0 1 2 1 -0.5", "SR S", 2, kGStress, 9,
         "Result case combination \"SR S\" created."},
        {"combine AT 30 Elements G-STRESS 1 4 1 1.0 1 1 1 2.0", "AT", 2, kGStress, 6,
         "Result case combination \"AT\" created."},
        {"combine PEAK abs max Elements G-STRESS SIGXX 1 4 1 1.0 1 1 1 0.3", "PEAK", 2, kGStress, 6,
         "Result case combination \"PEAK\" created."},
        {"combine all ALL NOCOMPLEX 1 1 1 1.5 1 3 1 -1.0", "ALL", 2, kGStress, 7,
         "Result case combination \"ALL\" created."},
        {"scan SC max Elements G-STRESS VONMISES 1 1 1 0 1.0 1 2 1 0 2.0 1 4 1 criterion 1.0", "SC", 2, kGStress, 12,
         "Result case scan \"SC\" created."},
        {"scan SC2 abs min Elements G-STRESS SIGXX 1 3 1 0 1.0 1 5 1 45 0.7", "SC2", 2, kGStress, 6,
         "Result case scan \"SC2\" created."},
        {"scale 1 5 1 \"S 5\" 2.5", "S 5", 2, kGStress, 6, "Scaled result case \"S 5\" created."},
        {"createuservector \"U V\" SETA 1 2 3 SETB 4.5 -5 0.1", "U V", 3, kUserVector, 85,
         "User defined vector \"U V\" created."},
        {"createuservector TIP EVERY 0.5 -1 2", "TIP", 3, kUserVector, 85, "User defined vector \"TIP\" created."},
        // Case 4 lies at 0.318 Hz, case 5 at 0.398 Hz.
        {"overallvelocity OV TIP 0.3 0.35 1 4 2.0 0.35 0.5 1 5 0.5", "OV", 3, kVelocity, 46,
         "Overall velocity result case \"OV\" created."},
    };
    Open("first");
    std::vector<CaseImage> made;
    for (const Creation& creation : creations)
    {
        const Outcome outcome = Run(creation.line);
        EXPECT_EQ(outcome.result, 0) << creation.line;
        EXPECT_EQ(outcome.message, creation.message) << creation.line;
        // One journal line (its continuations start with a tab) in the command's own words.
        const std::string command = std::string(creation.line).substr(0, std::string(creation.line).find(' '));
        EXPECT_EQ(outcome.journal.rfind(command + " ", 0), 0u) << outcome.journal;
        size_t lines = 0;
        for (size_t at = 0; at < outcome.journal.size(); at = outcome.journal.find('\n', at) + 1)
        {
            lines += outcome.journal[at] != '\t';
            if (outcome.journal.find('\n', at) == std::string::npos)
                break;
        }
        EXPECT_EQ(lines, 1u) << outcome.journal;
        EXPECT_GE(FindResultCaseId(manager.get(), PZString(creation.name), PZString("User"), PZString("1")), 0)
            << creation.line;
        made.push_back(Image(creation.name, creation.position, creation.attribute, creation.component));
        EXPECT_TRUE(made.back().found) << creation.line;
    }
    const std::string firstJournal = journal;

    Open("second");
    EXPECT_EQ(session->RunCommandFile(firstJournal.c_str(), 1), 0);
    for (size_t i = 0; i < std::size(creations); ++i)
    {
        const Creation& creation = creations[i];
        ExpectSame(made[i], Image(creation.name, creation.position, creation.attribute, creation.component),
                   creation.line);
    }
}

// "result deletecase" with a blank in the quoted name: the case leaves the model, the list and the
// MOD store, and the journal deletes it again on replay.
TEST_F(UserCaseCommands, DeleteCaseRoundTrips)
{
    Open("first");
    const int cases = manager->GetModel(kModel)->GetResultCaseCount();
    ASSERT_EQ(Run("combine \"My case\" Elements G-STRESS 1 1 1 1.0").result, 0);
    const Outcome deleted = Run("result deletecase \"My case\"");
    EXPECT_EQ(deleted.result, 0);
    EXPECT_EQ(deleted.journal, "result deletecase \"My case\"\n");
    EXPECT_EQ(deleted.message, "Result case \"My case\" deleted");
    EXPECT_EQ(manager->FindCaseNumberByName(kModel, "My case"), -1);
    EXPECT_EQ(FindResultCaseId(manager.get(), PZString("My case"), PZString("User"), PZString("1")), -1);
    EXPECT_EQ(Run("result deletecase \"My case\"").message, "result deletecase: User case \"My case\" not found");
    const std::string firstJournal = journal;
    const std::string written = ReadFile(firstJournal);
    EXPECT_EQ(written.find("result deletecase \"My case\"\n"), written.rfind("result deletecase"));

    Open("first");   // the same database again: the MOD store no longer holds it
    EXPECT_EQ(manager->FindCaseNumberByName(kModel, "My case"), -1);
    EXPECT_EQ(manager->GetModel(kModel)->GetResultCaseCount(), cases);

    // Replayed in two pieces: the lines before the deletion make the case, its own line deletes it.
    const size_t cut = written.find("result deletecase");
    ASSERT_NE(cut, std::string::npos);
    const std::string before = env.Root() + "/before.jnl", deletion = env.Root() + "/deletion.jnl";
    {
        std::ofstream(before) << written.substr(0, cut);
        std::ofstream(deletion) << written.substr(cut);
    }
    Open("second");
    EXPECT_EQ(session->RunCommandFile(before.c_str(), 1), 0);
    EXPECT_GE(manager->FindCaseNumberByName(kModel, "My case"), 0);
    EXPECT_EQ(session->RunCommandFile(deletion.c_str(), 1), 0);
    EXPECT_EQ(manager->FindCaseNumberByName(kModel, "My case"), -1);
    EXPECT_EQ(FindResultCaseId(manager.get(), PZString("My case"), PZString("User"), PZString("1")), -1);
    Open("second");
    EXPECT_EQ(manager->FindCaseNumberByName(kModel, "My case"), -1);
    EXPECT_EQ(manager->GetModel(kModel)->GetResultCaseCount(), cases);
}
