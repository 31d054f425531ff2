// commanddoc: writes the command reference (docs/commands.md) from Yarro's command table, so the
// page cannot drift from what the program accepts.
//
// usage: commanddoc EXAMPLES.jnl NOTES.md                 prints the page
//        commanddoc EXAMPLES.jnl NOTES.md --check PAGE.md  exit 1 (and says where) when PAGE.md differs
// EXAMPLES.jnl is the command file shown as the page's example (the sample job's, which a test
// runs); the page is the table in command order, grouped by the first word. NOTES.md holds the
// hand-written text: what comes before its first "## WORD" heading follows the example, and the
// text under "## WORD" follows the table of the commands that begin with WORD (a heading that
// names no such group is refused, so that a note cannot outlive its commands).
#include "postprocessor/commands/PZYarroCommandTable.h"
#include "platform/process/WriteSignals.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Text inside a table cell: the bar would end the cell, a backtick the code span.
std::string Cell(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '|')
            out += "\\|";
        else
            out += c;
    }
    return out;
}

// The notes split at their "## WORD" headings: the leading text under "", each group's text under
// its word. False, with the heading, when a heading is empty or repeated.
bool SplitNotes(const std::string& notes, std::map<std::string, std::string>& parts, std::string& error)
{
    std::istringstream lines(notes);
    std::string line, word;
    parts[""];
    while (std::getline(lines, line))
    {
        if (line.rfind("## ", 0) == 0)
        {
            word = line.substr(3);
            if (word.empty() || word.find(' ') != std::string::npos || parts.count(word))
            {
                error = "bad or repeated heading: " + line;
                return false;
            }
            parts[word];
            continue;
        }
        parts[word] += line + "\n";
    }
    return true;
}

// A note's text between blank lines, so that it stands apart from the table or example.
std::string Note(const std::string& text)
{
    const size_t begin = text.find_first_not_of('\n');
    if (begin == std::string::npos)
        return "";
    const size_t end = text.find_last_not_of('\n');
    return "\n" + text.substr(begin, end - begin + 1) + "\n";
}

bool Page(const std::string& examples, const std::string& notes, std::string& out, std::string& error)
{
    std::map<std::string, std::string> parts;
    if (!SplitNotes(notes, parts, error))
        return false;
    std::map<std::string, std::vector<const CommandTableEntry*>> groups;
    for (const CommandTableEntry& entry : g_commandTable)
    {
        if (!*entry.description)
            continue;   // obsolete entries without a text (the dispatcher answers them as such)
        const std::string token = entry.token;
        groups[token.substr(0, token.find(' '))].push_back(&entry);
    }
    std::ostringstream page;
    page << "# Yarro's command language\n\n"
            "Every action of Yarro is one of these commands: menus, tool bars, dialogs, the command\n"
            "line at the bottom of the window, journals and command files issue the same ones. A\n"
            "command may be shortened as long as it stays unambiguous; words are separated by blanks,\n"
            "texts with blanks are quoted. Parameters in `<>` are required, in `[]` optional, `a|b` is\n"
            "a choice, `[... ...]` a group that may be repeated. `yarro -command-file=FILE -forced-exit`\n"
            "runs a command file without a window; `exportcommandlist FILE` writes this table as text.\n\n"
            "This page is generated from the program's command table and the notes beside it\n"
            "(`tools/commanddoc-notes.md`) by `build/bin/commanddoc`; a test fails when it and the table\n"
            "disagree, and another runs every example of the page.\n\n"
            "## Example\n\n"
            "The sample job's command file (`tools/sample/sample.jnl`, run by a test on the sample grid):\n\n"
            "```jnl\n"
         << examples << (examples.empty() || examples.back() == '\n' ? "" : "\n") << "```\n"
         << Note(parts[""]);
    for (auto& [word, entries] : groups)
    {
        std::sort(entries.begin(), entries.end(),
                  [](const CommandTableEntry* a, const CommandTableEntry* b) { return a->id < b->id; });
        page << "\n## " << word << "\n\n| command | parameters | meaning |\n|---|---|---|\n";
        for (const CommandTableEntry* entry : entries)
        {
            page << "| `" << entry->token << "` | ";
            if (*entry->parameters)
                page << "`" << Cell(entry->parameters) << "`";
            page << " | " << Cell(entry->description) << " |\n";
        }
        const auto note = parts.find(word);
        if (note != parts.end())
        {
            page << Note(note->second);
            parts.erase(note);
        }
    }
    parts.erase("");
    if (!parts.empty())
    {
        error = "notes for commands that do not exist: ## " + parts.begin()->first;
        return false;
    }
    out = page.str();
    return true;
}

bool ReadWhole(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    hesko::process::IgnoreWriteSignals();
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--check"))
    {
        std::cerr << "usage: commanddoc EXAMPLES.jnl NOTES.md [--check PAGE.md]\n";
        return 2;
    }
    std::string examples, notes;
    for (const auto& [path, text] : {std::pair{argv[1], &examples}, std::pair{argv[2], &notes}})
        if (!ReadWhole(path, *text))
        {
            std::cerr << "commanddoc: cannot read " << path << "\n";
            return 2;
        }
    std::string page, error;
    if (!Page(examples, notes, page, error))
    {
        std::cerr << "commanddoc: " << argv[2] << ": " << error << "\n";
        return 2;
    }
    if (argc == 3)
    {
        std::cout << page;
        return 0;
    }
    std::string committed;
    if (!ReadWhole(argv[4], committed))
    {
        std::cerr << "commanddoc: cannot read " << argv[4] << "\n";
        return 1;
    }
    if (committed == page)
        return 0;
    // The first line that differs, so the fault is found at once.
    std::istringstream a(committed), b(page);
    std::string lineA, lineB;
    for (int line = 1;; ++line)
    {
        const bool moreA = bool(std::getline(a, lineA)), moreB = bool(std::getline(b, lineB));
        if (!moreA && !moreB)
            break;
        if (lineA != lineB || moreA != moreB)
        {
            std::cerr << argv[4] << ":" << line << ": differs from the command table and its notes\n  page:  "
                      << lineA << "\n  table: " << lineB << "\nRegenerate it: build/bin/commanddoc " << argv[1] << " "
                      << argv[2] << " > " << argv[4] << "\n";
            break;
        }
    }
    return 1;
}
