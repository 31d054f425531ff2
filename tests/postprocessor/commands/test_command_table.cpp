#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/PZYarroCommandTable.h"
#include "postprocessor/commands/PZYarroParamParser.h"
#include "tests/support/YarroServicesRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

std::string Token(int index) { return index >= 0 ? PZYarroCommandTable::GetEntry(index).token : ""; }

TEST(CommandTable, EveryIdOnceSortedByToken)
{
    PZYarroCommandTable table;
    std::set<int> ids;
    for (int i = 0; i < kCommandCount; ++i)
    {
        const CommandTableEntry& entry = PZYarroCommandTable::GetEntry(i);
        ids.insert(entry.id);
        if (i > 0)
        {
            EXPECT_LT(std::strcmp(PZYarroCommandTable::GetEntry(i - 1).token, entry.token), 0) << entry.token;
        }
        EXPECT_EQ(entry.flags, 0);
        EXPECT_EQ(entry.keepSecondWord, entry.id == CMD_CONTOUR_VALUES ? 1 : 0);
    }
    EXPECT_EQ(ids.size(), 257u);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 257);
    EXPECT_STREQ(PZYarroCommandTable::GetEntry(0).token, "animation backward");

    const struct
    {
        int id;
        const char* token;
        const char* parameters;
        const char* description;
        int auxFlag;
    } quoted[] = {
        {1, "open hin", "<filename> [global reponse file]", "Open VENDAL formatted results interface file", 0},
        {5, "open pzf", nullptr, "Open Tovel/Sandhovrik PZF file", 0},
        {12, "exit", "", "Exit Yarro", 1},
        {13, "api", "", "", 1},
        {16, "exportpzfx", nullptr, "Export to a PZFx file", 0},
        {23, "display model", "[on|off [<from_part> <to_part>]]", "Toggle or set display of model", 1},
        {70, "eye setview", "<eye> <vrp> <vup> <rot> <zoom>", nullptr, 1},
        {78, "eye isometric", "{+|-} {+|-} {+|-}", nullptr, 1},
        {108, "model select", nullptr, nullptr, 0},
        {191, "graph openfile", nullptr, "Open PZF file with curve data", 1},
        {236, "set addbyshellthickness", "<min> <max>", nullptr, 1},
        {238, "set intersectbyshellthickness", "<min> <max>", nullptr, 1},
    };
    for (const auto& q : quoted)
    {
        const int index = table.IndexForId(q.id);
        ASSERT_GE(index, 0);
        const CommandTableEntry& entry = PZYarroCommandTable::GetEntry(index);
        EXPECT_STREQ(entry.token, q.token);
        if (q.parameters)
        {
            EXPECT_STREQ(entry.parameters, q.parameters);
        }
        if (q.description)
        {
            EXPECT_STREQ(entry.description, q.description);
        }
        EXPECT_EQ(entry.auxFlag, q.auxFlag) << q.token;
        EXPECT_STREQ(~table.TokenForId(q.id), q.token);
    }
    EXPECT_EQ(table.IndexForId(0), -1);
    EXPECT_STREQ(~table.TokenForId(0), "!ILLEGAL_TOKEN");
    EXPECT_STREQ(~table.TokenForId(258), "!ILLEGAL_TOKEN");
    EXPECT_FALSE(table.IsCommandAvailable(-1));
    EXPECT_FALSE(table.IsCommandAvailable(257));
    EXPECT_TRUE(table.IsCommandAvailable(256));
}

// The dispatcher's matching (characters-for-hit on, every entry counts): token or -1/-2.
TEST(CommandTable, Matching)
{
    PZYarroCommandTable table;
    const struct
    {
        const char* text;
        const char* token;   // "" with the result below
        int result;
    } cases[] = {
        {"exi", "exit", 0},           {"exit", "exit", 0},
        {"ex", "", -2},               {"e", "", -2},
        {"comb", "combine", 0},       {"combine", "combine", 0},
        {"combine s", "combine sqrt", 0}, {"combine a", "", -2},
        {"combine al", "combine all", 0}, {"disp", "", -2},
        {"display", "", -2},          {"disp mod", "", -1},
        {"display mod", "display model", 0}, {"display mo", "display model", 0},
        {"display m", "", -2},        {"display mes", "", -2},
        {"display mesh", "display mesh", 0}, {"set show", "set show", 0},
        {"open hin", "open hin", 0},  {"open h", "", -2},
        {"r", "resetsettings", 0},    {"contour v", "contour values", 0},
        {"Open hin", "", -1},         {"", "", -1},
        {"xyz", "", -1},
    };
    for (const auto& c : cases)
    {
        const int index = table.MatchCommandToken(c.text, true, false);
        if (c.token[0])
        {
            EXPECT_EQ(Token(index), c.token) << c.text;
        }
        else
        {
            EXPECT_EQ(index, c.result) << c.text;
        }
    }
}

TEST(CommandTable, LastMatchKeptAfterNoneClearedAfterAmbiguous)
{
    PZYarroCommandTable table;
    EXPECT_EQ(table.GetLastMatchEntry(), nullptr);
    EXPECT_FALSE(table.IsLastMatchAvailable());
    table.MatchCommandToken("exit", true, false);
    EXPECT_STREQ(table.GetLastMatchToken(), "exit");
    EXPECT_EQ(table.MatchCommandToken("xyz", true, false), -1);
    EXPECT_STREQ(table.GetLastMatchToken(), "exit");
    EXPECT_TRUE(table.IsLastMatchAvailable());
    EXPECT_EQ(table.MatchCommandToken("disp", true, false), -2);
    EXPECT_EQ(table.GetLastMatchEntry(), nullptr);
    EXPECT_EQ(table.GetLastMatchToken(), nullptr);
}

TEST(CommandTable, Completion)
{
    CommandSession session;
    const struct
    {
        const char* text;
        int result;   // -3: an index
        const char* completion;
    } cases[] = {
        {"display m", -2, "display m"},
        {"displayinfo nav", -3, "displayinfo navigationcube"},
        {"rep", -2, "rep add"},
        {"eye z", -2, "eye zoom"},
        {"exp", -2, "export"},
        {"display", -2, "display"},
        {"exportc", -3, "exportcommandlist"},
        {"r", -3, "resetsettings"},
        {"xyz", -1, ""},
        {"Display", -1, ""},
    };
    for (const auto& c : cases)
    {
        PZString out("old");
        const int result = session.CompleteToken(c.text, out);
        if (c.result == -3)
        {
            EXPECT_GE(result, 0) << c.text;
        }
        else
        {
            EXPECT_EQ(result, c.result) << c.text;
        }
        EXPECT_STREQ(~out, c.completion) << c.text;
    }
    // The status-bar hint reads the entry completion found.
    PZString hint;
    session.CompleteToken("displayinfo nav", hint);
    ASSERT_NE(session.GetCurrentToken(), nullptr);
    EXPECT_EQ(session.GetCurrentToken()->id, CMD_DISPLAYINFO_NAVIGATIONCUBE);
}

TEST(YarroParamParser, Requote)
{
    const struct
    {
        const char* text;
        const char* requoted;
    } cases[] = {
        {"a,b c", "\"a\" \"b\" \"c\""},
        {"out.png \"My title, with blanks\" 3", "\"out.png\" \"My title, with blanks\" \"3\""},
        {"  ", ""},
        {"\"\" x", "\"\" \"x\""},
        {"a \"open", "\"a\" \"open\""},
        {"%s%n \"%d\"", "\"%s%n\" \"%d\""},
    };
    for (const auto& c : cases)
    {
        PZYarroParamParser parser(c.text);
        parser.RequoteParameters();
        EXPECT_STREQ(~parser, c.requoted) << c.text;
    }

    PZYarroParamParser parser("a,b c");
    parser.RequoteParameters();
    PZString word;
    ASSERT_TRUE(parser.GetFirstParam(word, true));
    EXPECT_STREQ(~word, "a");
    ASSERT_TRUE(parser.GetNextParam(word, true));
    ASSERT_TRUE(parser.GetNextParam(word, true));
    EXPECT_STREQ(~word, "c");
    EXPECT_EQ(parser.GetParamCount(), 3);
    EXPECT_FALSE(parser.GetNextParam(word, false));
    EXPECT_STREQ(~word, "c");   // unchanged
    ASSERT_TRUE(parser.GetFirstParam(word, true));   // starts again
    EXPECT_STREQ(~word, "a");

    PZYarroParamParser blank("\"   \" x");
    blank.RequoteParameters();
    YarroServicesRecorder recorder;
    EXPECT_FALSE(blank.GetFirstParam(word, false));
    EXPECT_TRUE(recorder.errors.empty());
}

// A free text may be empty: the pair of quotes a journal writes for it reads as the empty text,
// where the ordinary read counts it as missing; only the end of the parameters is missing.
TEST(YarroParamParser, EmptyQuotedTextReadsAsTheEmptyText)
{
    YarroServicesRecorder recorder;
    PZYarroParamParser parser("description \"\" case \"  \"");
    parser.RequoteParameters();
    PZString word("unchanged");
    ASSERT_TRUE(parser.GetFirstText(word, true));
    EXPECT_STREQ(~word, "description");
    ASSERT_TRUE(parser.GetNextText(word, true));
    EXPECT_STREQ(~word, "");
    ASSERT_TRUE(parser.GetNextText(word, true));
    ASSERT_TRUE(parser.GetNextText(word, true));
    EXPECT_STREQ(~word, "  ");
    EXPECT_EQ(parser.GetParamCount(), 4);
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_FALSE(parser.GetNextText(word, true));
    EXPECT_STREQ(~word, "  ");
    EXPECT_EQ(recorder.errors.size(), 1u);

    // The ordinary read of the same text stops at the empty pair.
    ASSERT_TRUE(parser.GetFirstParam(word, false));
    EXPECT_FALSE(parser.GetNextParam(word, false));
}

TEST(YarroParamParser, MissingRequiredParameterQuotesTheSynopsis)
{
    YarroServicesRecorder recorder;
    PZYarroCommandTable table;
    PZYarroParamParser parser("");
    parser.SetCommandEntry(&PZYarroCommandTable::GetEntry(table.IndexForId(CMD_OPEN_HIN)));
    parser.RequoteParameters();
    PZString file;
    EXPECT_FALSE(parser.GetFirstParam(file, true));
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0],
              "Error in parameter number 0 : <filename> [global reponse file]\n"
              "Required paramter missing.\nMissing: <filename>");
}

// A command that reads on past a missing parameter tells it once, naming the synopsis item that
// stands at its place (an optional item there is passed over).
TEST(YarroParamParser, AMissingParameterIsToldOnceByItsName)
{
    PZYarroCommandTable table;
    const struct
    {
        int command;
        const char* text;
        const char* missing;
    } rows[] = {
        {CMD_OPEN_HIN, "", "<filename>"},           {CMD_GRAPH_NODES, "", "<curve name>"},
        {CMD_GRAPH_NODES, "add", "<curve name>"},   {CMD_GRAPH_NODES, "add A 1 1", "<occurrence>"},
        {CMD_PLOT, "", "GIF|BMP|TIFF|EPS|PPM|RGB"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text);
        YarroServicesRecorder recorder;
        PZYarroParamParser parser(row.text);
        parser.SetCommandEntry(&PZYarroCommandTable::GetEntry(table.IndexForId(row.command)));
        parser.RequoteParameters();
        PZString word;
        bool more = parser.GetFirstParam(word, true);
        for (int i = 0; i < 8; ++i)
            more = parser.GetNextParam(word, true) && more;
        EXPECT_FALSE(more);
        ASSERT_EQ(recorder.errors.size(), 1u);
        const std::string& told = recorder.errors[0];
        EXPECT_EQ(told.substr(told.rfind('\n') + 1), std::string("Missing: ") + row.missing) << told;
    }
}

}  // namespace
