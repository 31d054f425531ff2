// The contour, vector, shell and evaluation commands and the user-case commands run line by line
// on the headless link over a small database (a top model with the first-level models BEAM PART
// and DECK; run 1 with the real cases LC1 and LC2 and the complex cases WAVE and SWELL at 16 Hz;
// the user cases SR, an SRSS combination, and TIP; the set SETA): the record fields each line
// stores, the call each line makes, its journal line and its message. The selection that
// "vector scalepstress" runs inside it, on the shells database opened as a user opens it.
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/Journal.h"
#include "postprocessor/commands/ResultNames.h"
#include "API/core/PZOArray.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "API/display/PZOFrameSet.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "tests/support/CommandSessionFixture.h"
#include "tests/support/CommandTable.h"
#include "tests/support/ShellResultsDatabase.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "API/view/PZOView.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ResultViewLink = YarroHeadlessLink;

constexpr int kVonMises = 12;
constexpr int kDisplacementAll = 39;

class ResultDisplayCommands : public CommandSessionFixture<ResultViewLink>
{
protected:
    void SetUpScene() override
    {
        const char* names[] = {"TOP", "BEAM PART", "DECK"};
        for (int id : {1, 2, 3})
        {
            auto* model = new PZYarroModel();
            model->SetID(id);
            model->SetParentId(id == 1 ? 0 : 1);
            model->SetLevel(id == 1 ? 2 : 1);
            model->SetStoredName(names[id - 1]);
            ASSERT_TRUE(manager->AddModel(model));
        }
        ASSERT_TRUE(manager->RebuildModelIndex());
        struct Case
        {
            int id, caseNumber;
            const char* label;
            bool complex;
            int derivation;
        };
        const Case cases[] = {{1, 1, "LC1", false, 0},  {2, 2, "LC2", false, 0}, {3, 3, "WAVE", true, 0},
                              {4, 4, "SWELL", true, 0}, {5, 5, "SR", false, 5},  {6, 6, "TIP", false, 4}};
        for (const Case& c : cases)
        {
            auto* resultCase = new PZYarroResultCase();
            resultCase->SetID(c.id);
            resultCase->SetCaseNumber(c.caseNumber);
            resultCase->SetComplex(c.complex);
            resultCase->SetDerivationKind(c.derivation);
            if (c.derivation != 0)
            {
                resultCase->SetRunNumber(9999);
                resultCase->SetUserText(c.label);
            }
            else
            {
                resultCase->SetRunNumber(1);
                resultCase->SetLabel(c.label);
            }
            if (c.complex)
            {
                resultCase->SetKind(2);
                resultCase->SetReferenceValue(2.0f * 3.1415927f * 16.0f);
            }
            manager->GetModel(2)->AddResultCase(resultCase);
        }
        state = &manager->GetDisplayState();
        manager->GetResultCase(1, 5)->SetExtendable(false);
        ASSERT_TRUE(state->GetResultCaseList().Fill(manager.get(), 1));
        ASSERT_EQ(state->GetElementSetList().Add(0, "BEAM PART", PackSetID(2, 5), "5: SETA", ""), 1);
        record = state->GetActiveRecord();
        ASSERT_NE(record, nullptr);
        record->ResizePartArrays(2);
        record->ResetPartDefaults();

        // The view shows model 1 through its frame set's view case.
        frameSet = new PZFrameSet;
        frameSet->SetID(manager->GetKeyTable(PZYarroDatabaseManager::kViewCases).FindOrAdd(1, 0));
        frameSet->SetNumFrames(1);
        ASSERT_TRUE(frameSet->SetNumPartAttributes(2));
        ASSERT_GE(view->AddFrameSet(frameSet), 0);
        ASSERT_EQ(manager->GetViewCaseModelId(frameSet->GetID()), 1);
    }

    using Outcome = CommandOutcome;

    // The method and arguments a line calls ("Method|arg|arg..."), or "fails" when the line fails.
    std::string Parse(const std::string& line)
    {
        ParsedCommandLine parsed;
        ParseCommandLine(session, line.c_str(), parsed);
        if (parsed.kind != ParsedCommandLine::Kind::Call)
            return parsed.kind == ParsedCommandLine::Kind::Failed ? "fails" : "other";
        std::string text = parsed.call.method;
        for (const std::string& arg : parsed.call.args)
            text += "|" + arg;
        return text;
    }

    PZFrameSet* frameSet = nullptr;
    PZYarroDisplayState* state = nullptr;
    PZYarroViewAttributes* record = nullptr;
};

}  // namespace

TEST_F(ResultDisplayCommands, ContourModes)
{
    const PZYarroContourSettings& contour = record->contour;
    RunTable({
        {"contour datum 0 step 5", 0, "contour datum 0 step 5", "Contour mode set to DATUM (datum: 0 step size: 5)."},
        {"contour datum 0 5", 1, "",
         "contour datum: parameter 2 \"5\": expected step <size> or levels <number>. Usage: contour datum <datum> step <size>|levels <number>"},
        {"contour datum 0 step", 1, "",
         "contour datum: parameter 3 missing: expected a number above 0. Usage: contour datum <datum> step <size>|levels <number>"},
        {"contour datum x step 5", 1, "",
         "contour datum: parameter 1 \"x\": expected a number. Usage: contour datum <datum> step <size>|levels <number>"},
    });
    EXPECT_EQ(contour.mode, 3);
    EXPECT_FALSE(contour.startUseCount);
    EXPECT_EQ(contour.startStep, 5.0f);

    RunTable({
        {"contour datum 1.5 levels 7", 0, "contour datum 1.5 levels 7",
         "Contour mode set to DATUM (datum: 1.5 levels: 7)."},
        {"contour minmax -2 8 step 0.1", 0, "contour minmax -2 8 step 0.1",
         "Contour mode set to MINMAX (min: -2 max: 8 step size: 0.1)."},
        {"contour minmax 3", 1, "", "contour minmax: parameter 2 missing: expected a number. Usage: contour minmax <min> <max> step <size>|levels <number>"},
    });
    EXPECT_TRUE(contour.startUseCount);
    EXPECT_EQ(contour.startCount, 7);
    EXPECT_EQ(contour.start, 1.5f);
    EXPECT_EQ(contour.mode, 0);
    EXPECT_EQ(contour.userRange, PZFloatRange(-2.0f, 8.0f));
    EXPECT_FALSE(contour.rangeUseCount);
    EXPECT_EQ(contour.rangeStep, 0.1f);

    RunTable({
        // A range the wrong way round holds no value: refused, the range before it stays.
        {"contour minmax 5 1 levels 4", 1, "",
         "contour minmax: parameters 1 to 2 \"5 1\": expected the minimum first, then a maximum not below it. Usage: contour minmax <min> <max> step <size>|levels <number>"},
        {"contour minmax 1 5 levels 4", 0, "contour minmax 1 5 levels 4", nullptr},
        {"contour levels 12", 0, "contour levels 12", "Contour mode set to LEVELS (levels: 12)"},
        {"contour levels many", 1, "",
         "contour levels: parameter 1 \"many\": expected a whole number from 1 to 2147483647. Usage: contour levels <levels>"},
        {"contour values 10 20 abc 30", 0, "contour values  \\\n\t10 \\\n\t20",
         "Contour mode set to VALUES (2 values)"},
        {"contour values 10", 1, "", "contour values: Please specify at least 2 values for values mode"},
    });
    EXPECT_EQ(contour.userRange, PZFloatRange(1.0f, 5.0f));
    EXPECT_EQ(contour.rangeCount, 4);
    EXPECT_EQ(contour.autoCount, 12);
    EXPECT_EQ(contour.mode, 2);
    EXPECT_EQ(contour.levels, (std::vector<float>{10.0f, 20.0f}));

    // Filled or lines: no word toggles, "lines" gives lines, any other word filled.
    RunTable({
        {"contour type", 0, "contour type ", "Contour type set to lines."},
        {"contour type", 0, "contour type ", "Contour type set to filled."},
        {"contour type lines", 0, "contour type lines", "Contour type set to lines."},
        {"contour type filled", 0, "contour type filled", "Contour type set to filled."},
        {"contour type lines", 0, "contour type lines", nullptr},
        {"contour type xyz", 0, "contour type filled", "Contour type set to filled."},
    });
    EXPECT_TRUE(contour.filled);

    record->contour.filled = false;
    RunTable({{"contour default", 0, "contour default ", "Contour settings set to default."}});
    const PZYarroContourSettings defaults;
    EXPECT_EQ(contour.mode, defaults.mode);
    EXPECT_EQ(contour.filled, defaults.filled);
    EXPECT_EQ(contour.userRange, defaults.userRange);
    EXPECT_EQ(contour.rangeCount, defaults.rangeCount);
    EXPECT_EQ(contour.rangeStep, defaults.rangeStep);
    EXPECT_EQ(contour.rangeUseCount, defaults.rangeUseCount);
    EXPECT_EQ(contour.autoCount, defaults.autoCount);
    EXPECT_TRUE(contour.levels.empty());
    EXPECT_EQ(contour.start, defaults.start);
    EXPECT_EQ(contour.startCount, defaults.startCount);
    EXPECT_EQ(contour.startStep, defaults.startStep);
    EXPECT_EQ(contour.startUseCount, defaults.startUseCount);
}

// The journal of values and of reals that have no short decimal form reads back to the same
// floats through the continuation lines.
TEST_F(ResultDisplayCommands, ContourJournalReplays)
{
    ASSERT_EQ(Run("contour values 1 2 3").journal, "contour values  \\\n\t1 \\\n\t2 \\\n\t3");
    ASSERT_EQ(Run("contour minmax 0.1 0.30000001 step 0.7").result, 0);
    ASSERT_EQ(Run("contour values 0.1 1e-7 123456.79 -3.3333333").result, 0);
    const PZYarroContourSettings written = record->contour;
    session.StopJournal();
    record->contour.SetDefaults();
    ASSERT_EQ(session.RunCommandFile(journal.c_str(), 1), 0);
    EXPECT_EQ(record->contour.mode, 2);
    EXPECT_EQ(record->contour.levels, written.levels);
    EXPECT_EQ(record->contour.userRange, written.userRange);
    EXPECT_EQ(record->contour.rangeStep, written.rangeStep);

    // The first journal line alone gives the three values.
    const std::string text = ReadFile(journal);
    const std::string first = env.Root() + "/first.jnl";
    WriteFile(first, text.substr(0, text.find("3\n") + 2));
    record->contour.SetDefaults();
    ASSERT_EQ(session.RunCommandFile(first.c_str(), 1), 0);
    EXPECT_EQ(record->contour.levels, (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST_F(ResultDisplayCommands, VectorSettings)
{
    const PZYarroVectorScaling& vectors = record->vectorScaling;
    RunTable({
        {"vector scale 0.1 automatic", 0, "vector scale 0.1 auto", "Set vector autoscale factor to 0.1 of max model extent"},
        {"vector scale 2", 0, "vector scale 2", "Set vector scaling factor to 2"},
        {"vector scale", 0, "vector scale 0", nullptr},
        {"vector scale 3 manual", 0, "vector scale 3", nullptr},
    });
    EXPECT_FALSE(vectors.automaticScale);
    EXPECT_EQ(vectors.scale, 3.0f);
    EXPECT_EQ(vectors.maxVectorRatio, 0.1f);

    RunTable({
        {"vector color 10 20 30", 0, "vector color 10 20 30", "Vector color set to (10 20 30)."},
        // A colour that cannot be read fails the line and changes nothing.
        {"vector color 300 0 0", 1, "", "vector color: parameters 1 to 3 \"300 0 0\": expected three whole numbers from 0 to 255 (red green blue). Usage: vector color <r g b>"},
        {"vector color 1 2", 1, "", "vector color: parameters 1 to 3 \"1 2\": expected three whole numbers from 0 to 255 (red green blue). Usage: vector color <r g b>"},
        {"vector color red", 1, "", "vector color: parameters 1 to 3 \"red\": expected three whole numbers from 0 to 255 (red green blue). Usage: vector color <r g b>"},
        {"vector arrows", 0, "vector arrows ", "Display of arrow heads turned off."},
        {"vector arrows", 0, "vector arrows ", "Display of arrow heads turned on."},
        {"vector arrows off", 0, "vector arrows off", "Display of arrow heads turned off."},
        {"vector arrows yes", 0, "vector arrows on", nullptr},
        {"vector arrowsize -1", 0, "vector arrowsize 0", "Size of arrow heads set to 0"},
        {"vector arrowsize 2.5", 0, "vector arrowsize 2.5", "Size of arrow heads set to 2.5"},
    });
    EXPECT_EQ(vectors.color, PZColorByte(10, 20, 30));
    EXPECT_TRUE(vectors.arrowHeads);
    EXPECT_EQ(vectors.arrowSize, 2.5f);
    RunTable({{"vector arrowsize -1", 0, "vector arrowsize 0", nullptr}});
    EXPECT_EQ(vectors.arrowSize, 0.0f);
}

// A principal-stress result is selected again, nested: its message shows, the one journal line
// is the vector command's.
TEST_F(ResultDisplayCommands, ShellSurfaceAndLayer)
{
    const PZYarroEvaluationSettings& settings = record->evaluation;
    record->resultKey = -1;   // nothing shown: the load has nothing to do
    for (const char* line : {"shell 3 lower", "shell lower 3"})
    {
        record->evaluation.Init();
        const Outcome outcome = Run(line);
        EXPECT_EQ(outcome.result, 0) << line;
        EXPECT_EQ(outcome.journal, "shell lower 3") << line;
        EXPECT_EQ(settings.shellSurface, 1) << line;
        EXPECT_EQ(settings.shellLayer, 2) << line;
        ASSERT_EQ(link.infos.size(), 2u);
        EXPECT_EQ(link.infos[0], "Shell surface set to: lower");
        EXPECT_EQ(link.infos[1], "Shell layer set to: 3");
    }
    RunTable({
        {"shell upper", 0, "shell upper", "Shell surface set to: upper"},
        {"shell 5", 0, "shell 5", "Shell layer set to: 5"},
        {"shell 2 4", 0, "shell 4", nullptr},   // the later layer replaces the earlier
        {"shell 0", 1, "", "shell: Invalid parameter(s)."},
        {"shell middle", 1, "", "shell: Invalid parameter(s)."},
        {"shell lower middle", 1, "", "shell: Invalid parameter(s)."},
        {"shell", 1, "", "shell: Invalid parameter(s)."},
    });
    EXPECT_EQ(settings.shellSurface, 0);
    EXPECT_EQ(settings.shellLayer, 3);
    EXPECT_EQ(link.calls.front(), "PushStatusText Selecting shell surface/layer...");

    // The view's model is not in the database, so the result cannot be loaded: the settings and
    // the journal line stay.
    record->resultKey = PackResultKey(1, 2, kYarroGStress, GetFirstComponentOfAttribute(kYarroGStress));
    frameSet->SetID(manager->GetKeyTable(PZYarroDatabaseManager::kViewCases).FindOrAdd(99, 0));
    RunTable({{"shell lower 2", 1, "shell lower 2", "shell: Shell surface and layer set, but display not updated."}});
    EXPECT_EQ(settings.shellSurface, 1);
    EXPECT_EQ(settings.shellLayer, 1);

    // Direct calls reach the range checks the dispatcher cannot.
    const int surface = 2, layer = -1;
    EXPECT_EQ(session.result.Shell(&surface, nullptr), 1);
    EXPECT_EQ(link.errors.back().substr(0, link.errors.back().find('\n')), "shell: Invalid shell surface given.");
    EXPECT_EQ(session.result.Shell(nullptr, &layer), 1);
    EXPECT_EQ(link.errors.back().substr(0, link.errors.back().find('\n')), "shell: Invalid shell layer given.");
}

// Which slots a kind reaches, for a shown vector, linear and other result.
TEST_F(ResultDisplayCommands, EvaluationSlots)
{
    const char* const words[] = {"phase", "magnitude", "real", "imaginary", "phaseshift", "max", "phaseofmax"};
    struct Shown
    {
        int position, attribute, component;
        PZYarroKindClass kindClass;
    };
    const Shown shown[] = {
        {3, kYarroDisplacement, kDisplacementAll, PZYarroKindClass::kVector},
        {2, kYarroGStress, GetFirstComponentOfAttribute(kYarroGStress), PZYarroKindClass::kLinear},
        {2, kYarroGStress, kVonMises, PZYarroKindClass::kNonLinear},
    };
    for (const Shown& s : shown)
        for (int kind = 0; kind < 7; ++kind)
        {
            record->resultKey = PackResultKey(3, s.position, s.attribute, s.component);
            record->evaluation.linearKind = record->evaluation.nonLinearKind = record->evaluation.vectorKind = -1;
            const Outcome outcome = Run(std::string("evaluation ") + words[kind]);
            const std::string upper = ~PZString(words[kind]).ToUpper();
            EXPECT_EQ(outcome.result, 0);
            EXPECT_EQ(outcome.journal, "evaluation " + upper);
            EXPECT_EQ(outcome.message, "Evaluation method set to " + upper + ".");
            const bool linear = s.kindClass == PZYarroKindClass::kLinear || kind <= 4;
            const bool other = s.kindClass == PZYarroKindClass::kNonLinear || kind == 0 || kind == 5 || kind == 6;
            const bool vector = s.kindClass == PZYarroKindClass::kVector || (kind >= 1 && kind <= 3) || kind >= 5;
            const PZYarroEvaluationSettings& e = record->evaluation;
            EXPECT_EQ(e.linearKind, linear ? kind : -1) << s.attribute << "/" << s.component << " " << kind;
            EXPECT_EQ(e.nonLinearKind, other ? kind : -1) << s.attribute << "/" << s.component << " " << kind;
            EXPECT_EQ(e.vectorKind, vector ? kind : -1) << s.attribute << "/" << s.component << " " << kind;
        }
}

TEST_F(ResultDisplayCommands, EvaluationLines)
{
    record->resultKey = PackResultKey(3, 2, kYarroGStress, GetFirstComponentOfAttribute(kYarroGStress));
    RunTable({
        {"evaluation phase 45", 0, "evaluation PHASE 45", "Evaluation method set to PHASE 45."},
        {"evaluation maximum", 1, "", "evaluation: parameter 1 \"maximum\": expected real, imaginary, magnitude, phaseshift, max, phaseofmax or phase [<angle>]. Usage: evaluation <kind> [<phase>]"},
        {"evaluation", 1, "", "evaluation: parameter 1 missing: expected real, imaginary, magnitude, phaseshift, max, phaseofmax or phase [<angle>]. Usage: evaluation <kind> [<phase>]"},
        {"evaluation PhaseShift", 0, "evaluation PHASESHIFT", nullptr},
        {"evaluation phase abc", 0, "evaluation PHASE 0", nullptr},
    });
    EXPECT_FLOAT_EQ(record->evaluation.phase, 0.0f);
    RunTable({{"evaluation phase 45", 0, "evaluation PHASE 45", nullptr}});
    EXPECT_FLOAT_EQ(record->evaluation.phase, 45.0f * 3.1415927f / 180.0f);
    RunTable({{"evaluation phase", 0, "evaluation PHASE", "Evaluation method set to PHASE."}});
    EXPECT_FLOAT_EQ(record->evaluation.phase, 45.0f * 3.1415927f / 180.0f);   // no angle: kept
    EXPECT_EQ(link.calls.front(), "PushStatusText Setting complex evaluation method...");

    record->resultKey = PackResultKey(1, 2, kYarroGStress, GetFirstComponentOfAttribute(kYarroGStress));
    RunTable({{"evaluation real", 1, "", "evaluation: The result case is non-complex."}});
    record->resultKey = -1;
    RunTable({{"evaluation real", 1, "", "evaluation: No result selected."}});
    record->resultKey = PackResultKey(77, 2, kYarroGStress, GetFirstComponentOfAttribute(kYarroGStress));
    RunTable({{"evaluation real", 1, "", "evaluation: Yarro internal error"}});
}

// The command-line grammar of the user-case commands: options, kinds, phases and the groups.
TEST_F(ResultDisplayCommands, UserCaseGrammar)
{
    struct GrammarRow
    {
        const char* line;
        const char* call;
    };
    const GrammarRow rows[] = {
        {"scale 1 LC1 1 S1 2.5", "ResultCommands::Scale|LC1|1|1|S1|2.5"},
        {"scale 1 \"LC1\" 1 \"Scaled one\" 2.5", "ResultCommands::Scale|LC1|1|1|Scaled one|2.5"},
        {"scale 1 LC1 1 S1", "fails"},
        {"combine C1 Elements G-STRESS 1 LC1 1 1.0 1 LC2 1 0.5",
         "ResultCommands::Combine|C1|0|0|Elements|G-STRESS||1|1|LC1|1|1|1|LC2|1|0.5"},
        // A later group that is not complete is ignored.
        {"combine C1 Elements G-STRESS 1 LC1 1 1.0 1 LC2 1", "ResultCommands::Combine|C1|0|0|Elements|G-STRESS||1|1|LC1|1|1"},
        {"combine C1 Elements G-STRESS 1 LC1 1", "fails"},
        {"combine C2 max Elements G-STRESS VONMISES 1 LC1 1 1.0",
         "ResultCommands::Combine|C2|5|0|Elements|G-STRESS|VONMISES|1|1|LC1|1|1"},
        {"combine C2 MIN Elements G-STRESS VONMISES 1 LC1 1 1.0",
         "ResultCommands::Combine|C2|8|0|Elements|G-STRESS|VONMISES|1|1|LC1|1|1"},
        {"combine C2 abs max Elements G-STRESS VONMISES 1 LC1 1 1.0",
         "ResultCommands::Combine|C2|7|0|Elements|G-STRESS|VONMISES|1|1|LC1|1|1"},
        {"combine C2 abs min Elements G-STRESS VONMISES 1 LC1 1 1.0",
         "ResultCommands::Combine|C2|9|0|Elements|G-STRESS|VONMISES|1|1|LC1|1|1"},
        {"combine C3 30 Nodes DISPLACEMENT 1 LC1 1 1", "ResultCommands::Combine|C3|0|30|Nodes|DISPLACEMENT||1|1|LC1|1|1"},
        {"combine C3 abs Nodes DISPLACEMENT 1 LC1 1 1", "fails"},
        // "nan" is no angle but the position; "inf" is no factor.
        {"combine C3 nan DISPLACEMENT 1 LC1 1 inf", "ResultCommands::Combine|C3|0|0|nan|DISPLACEMENT||1|1|LC1|1|0"},
        {"combine sqrt S1 Elements G-STRESS 1 LC1 1 1", "ResultCommands::Combine|S1|0|0|Elements|G-STRESS||2|1|LC1|1|1"},
        {"combine all C4 NOCOMPLEX 1 LC1 1 1.0", "ResultCommands::CombineAll|C4|0|0|1|LC1|1|1"},
        {"combine all C4 max 1 LC1 1 1.0", "ResultCommands::CombineAll|C4|5|0|1|LC1|1|1"},
        // The run is taken as the angle, the group shifts by one item and lacks its factor.
        {"combine all C4 1 LC1 1 1.0", "fails"},
        {"scan SC1 max Elements G-STRESS VONMISES 1 LC1 1 criterion 1.0 1 LC2 1 45 1.0",
         "ResultCommands::Scan|SC1|Elements|G-STRESS|VONMISES|5|1|LC1|1|1|1|LC2|1|1|0|5|45|0"},
        {"scan SC1 abs min Elements G-STRESS VONMISES 1 LC1 1 0 2", "ResultCommands::Scan|SC1|Elements|G-STRESS|VONMISES|9|1|LC1|1|2|0|0"},
        {"scan SC1 Elements G-STRESS VONMISES 1 LC1 1 0 1", "fails"},
        {"scan SC1 max Elements G-STRESS VONMISES 1 LC1 1 later 1", "fails"},
        {"combine add C1 Elements D-STRESS", "ResultCommands::CombineAdd|C1|Elements|D-STRESS"},
        {"result deletecase \"My case\"", "ResultCommands::ResultDeleteCase|My case"},
        {"createuservector V1 SETA 1 0 0 SETB 0 1 0", "ResultCommands::CreateUserVector|V1|SETA|1|0|0|SETB|0|1|0"},
        {"createuservector V1 SETA 1 0", "fails"},
        {"overallvelocity OV1 TIP 10 20 1 LC1 1.0 20 30 1 LC2 0.5 40",
         "ResultCommands::OverallVelocity|OV1|TIP|10|20|1|LC1|1|20|30|1|LC2|0.5"},
        {"overallvelocity OV1 TIP 10 20 1 LC1", "fails"},
    };
    for (const GrammarRow& row : rows)
    {
        EXPECT_EQ(Parse(row.line), row.call) << row.line;
    }
}

// The checks the outer and creating methods make before the database manager is asked.
TEST_F(ResultDisplayCommands, UserCaseChecks)
{
    RunTable({
        {"combine C1 Elements G-STRESS 1 LC9 1 1.0", 1, "", "combine: Unknown result case specified in \"C1\""},
        {"combine C1 Elements NOTHING 1 LC1 1 1.0", 1, "", "combine: Unknown result specified in \"C1\""},
        {"combine LC2 Elements G-STRESS 1 LC1 1 1.0", 1, "", "combine: There is already a result case called \"LC2\"."},
        {"combine lc2 Elements G-STRESS 1 LC1 1 1.0", 1, "", "combine: There is already a result case called \"lc2\"."},
        {"combine sqrt S1 Nodes G-STRESS 1 LC1 1 1.0", 1, "",
         "combine sqrt: Square root of sum of squares combination only possible for ELEMENT G-STRESS and D-STRESS"},
        {"combine C5 Elements G-STRESS 1 WAVE 1 1.0 1 SWELL 1 1.0", 1, "",
         "combine: Only one of the result cases in \"C5\" can be complex."},
        {"combine C5 Elements G-STRESS 1 LC1 1 1.0 User SR 1 1.0", 1, "",
         "combine: Cannot create combinations from SRSS result cases."},
        {"combine all C5 NOCOMPLEX 1 LC1 1 1.0 User SR 1 1.0", 1, "",
         "combine all: Cannot create combinations from SRSS result cases."},
        {"combine all C5 NOCOMPLEX 1 LC9 1 1.0", 1, "", "combine all: Unknown result case specified in \"C5\""},
        {"scan SC1 max Elements G-STRESS VONMISES 1 LC1 1 0 1.0 User SR 1 0 1.0", 1, "",
         "scan: Cannot create scan from SRSS result cases."},
        {"scan SC1 max Elements G-STRESS NOTHING 1 LC1 1 0 1.0", 1, "", "scan: Unknown result specified in \"SC1\""},
        {"scan LC1 max Elements G-STRESS VONMISES 1 LC1 1 0 1.0", 1, "",
         "scan: There is already a result case called \"LC1\"."},
        {"scale 1 LC9 1 S1 2", 1, "", "scale: Unknown result case specified in \"S1\""},
        {"createuservector V1 SETA 1 0 0 NOSET 0 1 0", 1, "", "createuservector: Set \"NOSET\" does not exist"},
        {"overallvelocity OV1 NONE 10 20 1 WAVE 1.0", 1, "",
         "overallvelocity: Unable to match tip vortex case \"NONE\" for \"OV1\""},
        {"overallvelocity OV1 TIP 10 20 1 WAVE 1.0", 1, "",
         "overallvelocity: Tip vortex velocity not available in case \"TIP\" for \"OV1\""},
        {"combine add TIP Elements D-STRESS", 1, "", "combine add: \"TIP\" is not a combination."},
        {"combine add SR Elements D-STRESS", 1, "",
         "combine add: Can't add attributes to combination \"SR\" (it contains derived or pre-evaluated results)"},
        {"combine add SR Nowhere D-STRESS", 1, "", "combine add: Unknown position specified when adding to \"SR\""},
        {"combine add NEW Elements D-STRESS", 1, "", "combine add: \"NEW\": Unknown combination name."},
        // No MOD store behind this database: the quoted name with its blank reaches the message.
        {"result deletecase \"My case\"", 1, "", "result deletecase: Error deleting \"My case\" from model file"},
    });

    // Direct calls: the count checks and a source that is not in the model (silent).
    const int lc1 = FindResultCaseId(manager.get(), PZString("LC1"), PZString("1"), PZString("1"));
    ASSERT_GE(lc1, 0);
    const int key = FindResultKey(manager.get(), PZString("Elements"), PZString("G-STRESS"), PZString("SIGXX"));
    ASSERT_NE(key, -1);
    PZIntArray ids, missing;
    ids.AddGrow(lc1);
    missing.AddGrow(77);
    PZFloatArray none, one;
    one.AddGrow(1.0f);
    link.errors.clear();
    EXPECT_EQ(session.result.CreateUserCombination(ids, key, none, PZString("C9"), 0, 0.0f, 1), 1);
    EXPECT_EQ(session.result.CreateUserCombination(PZIntArray(), key, none, PZString("C9"), 0, 0.0f, 1), 1);
    ASSERT_EQ(link.errors.size(), 2u);
    EXPECT_EQ(link.errors[0].substr(0, link.errors[0].find('\n')),
              "combine: Number of factors != number of result cases in \"C9\"");
    EXPECT_EQ(link.errors[1].substr(0, link.errors[1].find('\n')), "combine: No result cases specified in \"C9\"");
    link.errors.clear();
    EXPECT_EQ(session.result.CreateUserCombination(missing, key, one, PZString("C9"), 0, 0.0f, 1), 1);
    PZIntArray criteria;
    criteria.AddGrow(0);
    EXPECT_EQ(session.result.CreateScan(missing, key, one, criteria, one, PZString("C9"), 5), 1);
    EXPECT_TRUE(link.errors.empty());
}

// Overall velocity takes the occurrences whose frequency lies in the band, both ends included.
// A band that holds WAVE reaches the database manager, whose first scan fails here (this database
// has no MOD store) with its own message; the other bands stop before it.
TEST_F(ResultDisplayCommands, OverallVelocityBands)
{
    manager->GetResultCase(1, 6)->SetAvailable(3, kYarroUserVector, 85, true);
    const std::string reached = "Error creating scan \"OV1_SCAN_X_1\" for overall velocity";
    struct Band
    {
        const char* line;
        bool taken;
    };
    for (const Band& band : {Band{"overallvelocity OV1 TIP 16 20 1 WAVE 1.0", true},
                             Band{"overallvelocity OV1 TIP 10 16 1 WAVE 1.0", true},
                             Band{"overallvelocity OV1 TIP 16.5 20 1 WAVE 1.0", false},
                             Band{"overallvelocity OV1 TIP 10 15.5 1 WAVE 1.0", false},
                             Band{"overallvelocity OV1 TIP 10 20 1 LC1 1.0", false}})
    {
        const Outcome outcome = Run(band.line);
        EXPECT_EQ(outcome.result, 1) << band.line;
        const bool none = outcome.message.find("No forced response frequency domain occurrences found for") !=
                          std::string::npos;
        EXPECT_EQ(none, !band.taken) << band.line << ": " << outcome.message;
        EXPECT_EQ(outcome.message == reached, band.taken) << band.line << ": " << outcome.message;
    }
    EXPECT_EQ(Run("overallvelocity OV1 TIP 10 20 1 LC7 1.0").message,
              "overallvelocity: No occurrences found for \"1\" \"LC7\"");
}

// The creators' journal texts read back through the continuation lines into the same request.
TEST_F(ResultDisplayCommands, UserCaseJournalsReadBack)
{
    const int lc1 = FindResultCaseId(manager.get(), PZString("LC1"), PZString("1"), PZString("1"));
    const int lc2 = FindResultCaseId(manager.get(), PZString("LC2"), PZString("1"), PZString("1"));
    const int wave = 3;
    ASSERT_TRUE(GetResultCaseNames(manager.get(), wave, nullptr, nullptr, nullptr));
    ASSERT_GE(lc1, 0);
    ASSERT_GE(lc2, 0);
    ASSERT_GE(wave, 0);
    const int key = FindResultKey(manager.get(), PZString("Elements"), PZString("G-STRESS"), PZString("VONMISES"));
    ASSERT_NE(key, -1);
    PZIntArray ids;
    ids.AddGrow(lc1);
    ids.AddGrow(lc2);
    PZFloatArray factors;
    factors.AddGrow(1.0f);
    factors.AddGrow(0.1f);
    // Joins the journal line as a command file reads it, then parses it.
    auto readBack = [&](const std::string& token, const PZString& text) {
        std::istringstream in(token + " " + ~text + "\n");
        PZCommandFileReader reader(in);
        PZString line;
        EXPECT_EQ(reader.Next(line), PZCommandFileReader::Status::Line);
        return Parse(~line);
    };
    const PZString sum =
        FormatCombinationJournal(manager.get(), ids, key, factors, PZString("Sum one"), 5, 0.0f, false, false);
    EXPECT_EQ(std::string(~sum), "\\\n\t\"Sum one\" \\\n\t\"Elements\" \"G-STRESS\"  \\\n\t\"1\" \"LC1\" \"1\" 1  \\\n\t"
                                 "\"1\" \"LC2\" \"1\" 0.1");
    EXPECT_EQ(readBack("combine", sum), "ResultCommands::Combine|Sum one|0|0|Elements|G-STRESS||1|1|LC1|1|1|1|LC2|1|0.1");

    PZIntArray withComplex;
    withComplex.AddGrow(wave);
    withComplex.AddGrow(lc1);
    const PZString peak =
        FormatCombinationJournal(manager.get(), withComplex, key, factors, PZString("C2"), 9, 0.0f, true, false);
    EXPECT_EQ(readBack("combine", peak), "ResultCommands::Combine|C2|9|0|Elements|G-STRESS|VONMISES|1|1|WAVE|1|1|1|LC1|1|0.1");
    const PZString phase =
        FormatCombinationJournal(manager.get(), withComplex, key, factors, PZString("C3"), 0, 0.3f, true, false);
    EXPECT_EQ(readBack("combine", phase), "ResultCommands::Combine|C3|0|0.3|Elements|G-STRESS||1|1|WAVE|1|1|1|LC1|1|0.1");
    const PZString all =
        FormatCombinationJournal(manager.get(), ids, -1, factors, PZString("C4"), 0, 0.0f, false, true);
    EXPECT_EQ(readBack("combine all", all), "ResultCommands::CombineAll|C4|0|0|1|LC1|1|1|1|LC2|1|0.1");

    PZIntArray criteria;
    criteria.AddGrow(5);
    criteria.AddGrow(0);
    PZFloatArray phases;
    phases.AddGrow(0.0f);
    phases.AddGrow(45.0f);
    const PZString scan =
        FormatScanJournal(manager.get(), withComplex, key, factors, criteria, phases, {true, false}, PZString("SC1"),
                          7);
    const std::string scanCall = readBack("scan", scan);
    // The complex source keeps its criterion, the real one journals 0.0.
    EXPECT_EQ(scanCall, "ResultCommands::Scan|SC1|Elements|G-STRESS|VONMISES|7|1|WAVE|1|1|1|LC1|1|0.1|0|7|0|0");
}

namespace
{

// The link as the program's: results load into the library's own state objects.
class LoadingLink : public YarroHeadlessLink
{
public:
    PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID) override
    {
        return PZYarroShellLink::GetDatabaseStateObject(stateID, modelID);
    }
};

// The shells database (tests/support/ShellResultsDatabase.h) opened and its plain shells selected
// by command lines, as a user does.
class ShellResultDisplay : public CommandSessionFixture<LoadingLink>
{
protected:
    void SetUpScene() override
    {
        path = env.Root() + "/shells.hin";
        std::string error;
        ASSERT_TRUE(shell_database::Write(path, &error)) << error;
        link.renewed = manager.get();
    }
    void SetUp() override
    {
        CommandSessionFixture<LoadingLink>::SetUp();
        ASSERT_EQ(Run("open hin " + path).result, 0);
        ASSERT_EQ(Run("model select SEL31.IND1").result, 0);
    }
    // The information lines of the last line run, without the timing lines.
    std::vector<std::string> Infos() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : link.infos)
            if (line.rfind("Time used", 0) != 0)
                lines.push_back(line);
        return lines;
    }
    std::string path;
};

}  // namespace

// The principal-stress vectors are drawn by the shown result's values: switching their scaling
// selects a principal-stress result again (told as its selection is), any other result not.
TEST_F(ShellResultDisplay, ScalePStressReselects)
{
    const struct
    {
        const char* select;
        const char* reselected;  // "" none
    } cases[] = {
        {"result select elem p-stress p1", "Elements P-STRESS P1 selected"},
        {"result select elem pm-stress p1", "Elements PM-STRESS P1 selected"},
        {"result select elem g-stress sigxx", ""},
    };
    PZYarroViewAttributes* record = manager->GetDisplayState().GetActiveRecord();
    ASSERT_NE(record, nullptr);
    for (const auto& c : cases)
    {
        ASSERT_EQ(Run(c.select).result, 0) << c.select;
        const bool before = record->evaluation.scalePrincipalVectors;
        const CommandOutcome outcome = Run("vector scalepstress");
        EXPECT_EQ(outcome.result, 0) << c.select;
        EXPECT_EQ(outcome.journal, "vector scalepstress ") << c.select;  // the selection inside it is not journalled
        EXPECT_NE(record->evaluation.scalePrincipalVectors, before) << c.select;
        std::vector<std::string> expected;
        if (*c.reselected)
            expected.push_back(c.reselected);
        expected.push_back(std::string("Scaling of P-stress vectors according to value turned ") +
                           (before ? "off." : "on."));
        EXPECT_EQ(Infos(), expected) << c.select;
    }
    RunTable({
        {"vector scalepstress on", 0, "vector scalepstress on",
         "Scaling of P-stress vectors according to value turned on."},
        {"vector scalepstress off", 0, "vector scalepstress off", nullptr},
    });
    EXPECT_FALSE(record->evaluation.scalePrincipalVectors);
}
