// commanddoc: writes the command reference (docs/commands.md) from Yarro's command table, so the
// page cannot drift from what the program accepts.
//
// usage: commanddoc EXAMPLES.jnl                 prints the page
//        commanddoc EXAMPLES.jnl --check PAGE.md  exit 1 (and says where) when PAGE.md differs
// EXAMPLES.jnl is the command file shown as the page's example (the sample job's, which a test
// runs); the page is the table in command order, grouped by the first word.
#include "commands/PZOCommandTable.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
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

std::string Page(const std::string& examples)
{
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
            "a choice. `yarro -command-file=FILE -forced-exit` runs a command file without a window;\n"
            "`exportcommandlist FILE` writes this table as text.\n\n"
            "This page is generated from the program's command table by `build/tools/commanddoc`; a\n"
            "test fails when it and the table disagree.\n\n"
            "## Example\n\n"
            "The sample job's command file (`tools/sample/sample.jnl`, run by a test on the sample grid):\n\n"
            "```\n"
         << examples << (examples.empty() || examples.back() == '\n' ? "" : "\n") << "```\n";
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
    }
    return page.str();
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
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--check"))
    {
        std::cerr << "usage: commanddoc EXAMPLES.jnl [--check PAGE.md]\n";
        return 2;
    }
    std::string examples;
    if (!ReadWhole(argv[1], examples))
    {
        std::cerr << "commanddoc: cannot read " << argv[1] << "\n";
        return 2;
    }
    const std::string page = Page(examples);
    if (argc == 2)
    {
        std::cout << page;
        return 0;
    }
    std::string committed;
    if (!ReadWhole(argv[3], committed))
    {
        std::cerr << "commanddoc: cannot read " << argv[3] << "\n";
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
            std::cerr << argv[3] << ":" << line << ": differs from the command table\n  page:  " << lineA
                      << "\n  table: " << lineB << "\nRegenerate it: build/tools/commanddoc " << argv[1] << " > "
                      << argv[3] << "\n";
            break;
        }
    }
    return 1;
}
