#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "API/core/PZOArray.h"
#include "tests/support/YarroServicesRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_ran;   // methods run, in order

void Runs(CommandCall& call, const char* method)
{
    call.method = method;
    call.run = [](CommandSession&) {
        g_ran.emplace_back("ran");
        return 0;
    };
}

// Branches as the display, result and set groups read their lines.
bool DisplayModel(CommandLineReader& r, CommandCall& call)
{
    const int state = r.ReadSwitch();
    if (state < 0)
    {
        Runs(call, "ToggleDisplayModel");
        return true;
    }
    int a, b;
    r.ReadPartRange(a, b);
    Runs(call, "DisplayModel");
    call.Arg(state == 1);
    call.Arg(a);
    call.Arg(b);
    return true;
}

bool DisplayAlpha(CommandLineReader& r, CommandCall& call)
{
    int alpha = 0, a, b;
    if (!r.ReadRequiredInt(alpha, 0, 255))
        return false;
    r.ReadPartRange(a, b);
    Runs(call, "DisplayAlpha");
    call.Arg(alpha);
    call.Arg(a);
    call.Arg(b);
    return true;
}

bool LabelLift(CommandLineReader& r, CommandCall& call)
{
    float factor = 0;
    if (!r.ReadRequiredFloat(factor))
        return false;
    Runs(call, "DisplayLabelLift");
    call.Arg(factor);
    return true;
}

bool WholeText(CommandLineReader& r, CommandCall& call)
{
    Runs(call, r.Entry()->token);
    call.Arg(r.Text());
    return true;
}

bool ContourValues(CommandLineReader& r, CommandCall& call)
{
    PZString skipped;
    if (!r.ReadWord(skipped, true))
        return false;
    Runs(call, "ContourValues");
    call.Arg(skipped);
    float value;
    while (r.ReadOptionalFloat(value))
        call.Arg(value);
    return true;
}

bool ElementTypes(CommandLineReader& r, CommandCall& call)
{
    PZIntArray ids;
    if (!r.ReadIdList(ids))
        return false;
    Runs(call, "CombineElementTypes");
    for (int i = 0; i < ids.GetCount(); ++i)
        call.Arg(ids[i]);
    return true;
}

class DispatcherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::pair<int, CommandBranch> branches[] = {
            {CMD_DISPLAY_MODEL, DisplayModel},     {CMD_DISPLAY_ALPHA, DisplayAlpha},
            {CMD_DISPLAY_LABELLIFT, LabelLift},    {CMD_COMBINE, WholeText},
            {CMD_COMBINE_ADD, WholeText},          {CMD_RESETSETTINGS, WholeText},
            {CMD_CONTOUR_VALUES, ContourValues},   {CMD_SET_ADDELEMENTTYPES, ElementTypes},
            {CMD_EYE_FRAME, nullptr},   // a command without a branch
        };
        for (const auto& [id, branch] : branches)
            saved.emplace_back(id, SetCommandBranch(id, branch));
        session.Bind();
        g_ran.clear();
    }
    void TearDown() override
    {
        for (const auto& [id, branch] : saved)
            SetCommandBranch(id, branch);
    }
    std::vector<std::pair<int, CommandBranch>> saved;
    CommandSession session;
    YarroServicesRecorder recorder;
};

TEST_F(DispatcherTest, LinesToCallsResultsAndMessages)
{
    const struct
    {
        const char* line;
        int result;
        const char* call;      // method and arguments joined by "|"; "" when nothing runs
        const char* message;   // "" when none
    } cases[] = {
        {"   ", 0, "", ""},
        {"# note", 0, "", ""},
        {"r", 0, "resetsettings|", ""},
        {"comb x max 1 2 3 1 1 1", 0, "combine|x max 1 2 3 1 1 1", ""},
        {"combine ad 1 2", 0, "combine add|1 2", ""},
        {"combine a 1 2", 3, "", "Ambiguous command: combine"},
        // A first word that only begins two-word commands: the second word is the unknown one.
        {"result selct x", 3, "", "Unrecognized command: result selct (\"selct\" is no \"result\" command)"},
        {"DISPLAY MODEL ON", 0, "DisplayModel|true|0|0", ""},
        {"display model on 3", 0, "DisplayModel|true|3|0", ""},
        {"display model maybe 3 5", 0, "ToggleDisplayModel", ""},
        {"display alpha 300", 1, "", "display alpha: parameter 1 \"300\": expected a whole number from 0 to 255. Usage: display alpha <alpha 0-255> [<from_part> <to_part>]"},
        {"display alpha 128 2 4", 0, "DisplayAlpha|128|2|4", ""},
        {"display alpha  128", 1, "", "display alpha: parameter 1 missing: expected a whole number from 0 to 255. Usage: display alpha <alpha 0-255> [<from_part> <to_part>]"},
        {"display  model on", 0, "ToggleDisplayModel", ""},
        {"display model,on", 0, "ToggleDisplayModel", ""},
        {"set addelementtypes 1-3,7", 0, "CombineElementTypes|1|2|3|7", ""},
        {"set addelementtypes 1-3 7", 0, "CombineElementTypes|1|2|3", ""},
        {"set addelementtypes 1-99999999999", 1, "",
         "set addelementtypes: parameter 1 \"1-99999999999\": expected a list of identifiers such as 1-3,7. Usage: set "
         "addelementtypes <type list>"},
        {"api", 0, "", "Command is obsolete and not longer in use!"},
        {"contour v 1 2", 0, "ContourValues|v|1|2", ""},
        {"contour values 1 2", 0, "ContourValues|values|1|2", ""},
        {"a%sb", 3, "", "Unrecognized command: a%sb"},
        {"%s%n", 0, "", ""},
        {"display labellift nan", 1, "", "display labellift: parameter 1 \"nan\": expected a number. Usage: display labellift <factor>"},
        {"display labellift inf", 1, "", "display labellift: parameter 1 \"inf\": expected a number. Usage: display labellift <factor>"},
        {"display labellift 1e39", 1, "", "display labellift: parameter 1 \"1e39\": expected a number. Usage: display labellift <factor>"},
        {"display labellift 2.5", 0, "DisplayLabelLift|2.5", ""},
        {"display alpha 99999999999", 1, "",
         "display alpha: parameter 1 \"99999999999\": expected a whole number from 0 to 255. Usage: display alpha <alpha 0-255> [<from_part> <to_part>]"},
        {"eye frame", 3, "", "eye : Command is not available"},
        {"disp mod", 3, "", "Ambiguous command: disp"},
        {"xyz\xff\xfe", 3, "", "Unrecognized command: xyz\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        recorder.errors.clear();
        ParsedCommandLine parsed;
        ParseCommandLine(session, c.line, parsed);
        std::string call;
        if (parsed.kind == ParsedCommandLine::Kind::Call)
        {
            call = parsed.call.method;
            for (const std::string& arg : parsed.call.args)
                call += "|" + arg;
            if (parsed.call.args.empty() && parsed.call.method.find(' ') != std::string::npos)
                call += "|";
        }
        EXPECT_EQ(call, c.call);
        EXPECT_EQ(recorder.errors, c.message[0] ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        recorder.errors.clear();
        g_ran.clear();
        EXPECT_EQ(session.ExecuteCommandLine(c.line), c.result);
        EXPECT_EQ(g_ran.size(), call.empty() ? 0u : 1u);
    }
}

TEST_F(DispatcherTest, HostileLinesEndInAResult)
{
    const std::string huge(100000, 'x');
    const std::string commas(1000, ',');
    const std::string lines[] = {
        huge,
        "display model " + huge,
        "display alpha " + huge,
        "set addelementtypes " + commas,
        "contour values \"open quote " + huge,
        "display model \"unclosed",
        "set addelementtypes 1-2147483647",
        std::string("display\0model", 13),
    };
    for (const std::string& line : lines)
    {
        const int result = session.ExecuteCommandLine(PZString(line.c_str()));
        EXPECT_TRUE(result == 0 || result == 1 || result == 3) << line.substr(0, 40);
    }
}

TEST(CommandSession, NestingAndErrorReports)
{
    YarroServicesRecorder recorder;
    CommandSession session;
    session.Bind();
    EXPECT_EQ(session.file.GetSession(), &session);
    EXPECT_EQ(session.report.GetSession(), &session);
    EXPECT_STREQ(~session.GetCurrentCommandToken(), "!ILLEGAL_TOKEN");
    session.SetCurrentCommandId(CMD_SOURCE);   // level 0: not recorded
    EXPECT_EQ(session.GetCurrentCommandId(), 0);
    session.EnterCommand();
    session.SetCurrentCommandId(CMD_SOURCE);
    session.EnterCommand();
    session.SetCurrentCommandId(CMD_DISPLAY_MESH);   // nested: the outer one stays
    EXPECT_EQ(session.ReportCommandError(1001, "100% wrong %s"), 1);
    session.LeaveCommand();
    EXPECT_EQ(session.GetCurrentCommandId(), CMD_SOURCE);
    session.LeaveCommand();
    EXPECT_EQ(session.GetCurrentCommandId(), 0);
    session.LeaveCommand();   // never below 0
    EXPECT_EQ(session.GetNestingLevel(), 0);
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0], "source: 100% wrong %s\n  Command: \"source\" caused an error.");
}

}  // namespace
