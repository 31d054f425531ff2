// A table of command lines run through a session, each checked by what the user gets back: the
// line's result, the journal line it added and the message it showed. The command tests list
// their cases as rows of such a table instead of near-copies of one test.
#pragma once

#include "postprocessor/commands/CommandSession.h"
#include "tests/support/YarroHeadlessLink.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct CommandOutcome
{
    int result;
    std::string journal, message;
};

// What a journal gains from here on: the text beyond what it held when this was made, without
// its final newline.
class JournalGrowth
{
public:
    explicit JournalGrowth(std::string path) : m_path(std::move(path)), m_before(Read().size()) {}
    std::string Added() const
    {
        std::string added = Read().substr(m_before);
        if (!added.empty() && added.back() == '\n')
            added.pop_back();
        return added;
    }

private:
    std::string Read() const
    {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string m_path;
    size_t m_before;
};

// Runs the line: its result, the journal line it added ("" none; a token without parameters keeps
// its blank) and its message (the first line of the first error, else the last information line).
inline CommandOutcome RunCommandLine(CommandSession& session, YarroHeadlessLink& link, const std::string& journal,
                                     const std::string& line)
{
    const JournalGrowth growth(journal);
    link.infos.clear();
    link.errors.clear();
    CommandOutcome outcome;
    outcome.result = session.ExecuteCommandLine(line.c_str());
    outcome.journal = growth.Added();
    if (!link.errors.empty())
        outcome.message = link.errors.front().substr(0, link.errors.front().find('\n'));
    else if (!link.infos.empty())
        outcome.message = link.infos.back();
    return outcome;
}

// One row: the line and what it gives. A null journal, message or after is not checked.
struct CommandRow
{
    const char* line;
    int result;
    const char* journal;             // "" none
    const char* message;             // "" none
    const char* after = nullptr;     // what show() gives after the line
};

// Runs the rows in order; show (when given) tells the state a row's after is checked against.
inline void RunCommandTable(CommandSession& session, YarroHeadlessLink& link, const std::string& journal,
                            const std::vector<CommandRow>& rows, const std::function<std::string()>& show = {})
{
    for (const CommandRow& row : rows)
    {
        const CommandOutcome outcome = RunCommandLine(session, link, journal, row.line);
        EXPECT_EQ(outcome.result, row.result) << row.line;
        if (row.journal)
        {
            EXPECT_EQ(outcome.journal, row.journal) << row.line;
        }
        if (row.message)
        {
            EXPECT_EQ(outcome.message, row.message) << row.line;
        }
        if (row.after && show)
        {
            EXPECT_EQ(show(), row.after) << row.line;
        }
    }
}
