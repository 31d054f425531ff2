// A combination of 1.0 x a database case, and a scan of that case alone, list and label what the
// case does, for every attribute and position a user case can hold, made in one unit system and
// read in another, both ways.
// Run through the program in batch, as a user runs it: the listings of "result save ...
// components" and the element and node labels that an export carries as notes, against the
// database case's in the same session and against the file's values times factors worked out
// here from the units (stress F/L^2, force F, moment F*L, resultant per length F/L, moment per
// length F, displacement L).
#include "tests/support/Fixtures.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempEnvironment.h"

#include "API/core/PZOString.h"
#include "API/pzfx/PZOZipArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// A hexahedron (element 1, nodes 1-8), a four-node shell (2, nodes 9-12), a layered eight-node
// shell (3, nodes 13-20; its resultants come with its forces), two two-node beams (4 and 5,
// nodes 21-23) and a three-node beam (6, nodes 24-26) in superelement SEL21.IND1; run 1, case 5:
// strains and stresses changing from point to point, beam and shell forces, node displacements
// with rotations and reaction forces with moments. Lengths in metres, forces in newtons.
std::string FixtureListing()
{
    std::ostringstream l;
    l << "content results\n"
         "record 0 HIERARCH 1 : 0 100 0 2 0 0 1 2\n"
         "record 0 HIERARCH 2 : 0 21 1 1 0 1 0\n";
    const char* const nodes[] = {"0 0 0", "1 0 0",   "1 1 0", "0 1 0",   "0 0 1", "1 0 1",   "1 1 1",
                                 "0 1 1", "2 0 0",   "3 0 0", "3 1 0",   "2 1 0", "4 0 0",   "4.5 0 0",
                                 "5 0 0", "5 0.5 0", "5 1 0", "4.5 1 0", "4 1 0", "4 0.5 0", "6 0 0",
                                 "7 0 0", "8 0 0",   "9 0 0", "9.5 0 0", "10 0 0"};
    int n = 0;
    for (const char* xyz : nodes)
    {
        ++n;
        l << "record 2 GNODE " << n << " : " << n << ' ' << n << "\nrecord 2 GCOORD " << n << " : " << n << ' ' << xyz
          << '\n';
    }
    l << "record 2 GELMNT1 1 : 1 1 21 0 1 2 3 4 5 6 7 8\n"
         "record 2 GELREF1 1 : 0 1 0 0 0 0 0 0 0 0 0 0\n"
         "record 2 GELMNT1 2 : 2 2 24 0 9 10 11 12\n"
         "record 2 GELREF1 2 : 0 1 0 0 0 0 0 0 6 0 0 0\n"
         "record 2 GELMNT1 3 : 3 3 29 0 13 14 15 16 17 18 19 20\n"
         "record 2 GELREF1 3 : 0 1 0 0 0 0 0 0 6 0 0 0\n"
         "record 2 GELTH 6 : 6 0.02\n"
         "record 2 GELMNT1 4 : 4 4 15 0 21 22\n"
         "record 2 GELREF1 4 : 0 1 0 0 0 0 0 0 5 0 0 0\n"
         "record 2 GELMNT1 5 : 5 5 15 0 22 23\n"
         "record 2 GELREF1 5 : 0 1 0 0 0 0 0 0 5 0 0 0\n"
         "record 2 GELMNT1 6 : 6 6 23 0 24 25 26\n"
         "record 2 GELREF1 6 : 0 1 0 0 0 0 0 0 5 0 0 0\n"
         "record 2 GBEAMG 5 : 0 0 1 0 0 2 3 0.5 0.6 0.7 0.8 0.9\n"
         "record 2 RDIELCOR 7 : 0 0 -0.57735 0.57735 -0.57735 0.57735 -0.57735 0.57735\n"
         "record 2 RDIELCOR 9 : 0 0 -0.57735 0.57735 -0.57735 0.57735 -0.57735 0.57735 -1 2\n"
         "record 2 RDIELCOR 8 : 0 0 0 0 -1 1\n"
         "record 2 RDIELCOR 10 : 0 0 0 0 -1 0 1\n";
    std::string points;
    for (int p = 1; p <= 8; ++p)
        points += " " + std::to_string(p) + " 0.25 0.5 0.75";
    l << "record 2 RDPOINTS 1 1 : 0 0 7 21 8 20202 0 1" << points << '\n'
      << "record 2 RDPOINTS 1 2 : 0 0 7 24 8 20202 0 1" << points << '\n'
      << "record 2 RDPOINTS 1 3 : 0 0 9 29 8 20202 0 1" << points << '\n';
    for (int e : {4, 5})
        l << "record 2 RDPOINTS 1 " << e << " : 0 0 8 15 2 10102 0 1 1 0.25 0.5 0.75 2 0.25 0.5 0.75\n";
    l << "record 2 RDPOINTS 1 6 : 0 0 10 23 3 10103 0 1 1 0.25 0.5 0.75 2 0.25 0.5 0.75 3 0.25 0.5 0.75\n"
         "record 2 RDSTRESS 1 : 0 6 1 2 3 4 5 6\n"
         "record 2 RDSTRAIN 1 : 0 6 1 2 3 4 5 6\n"
         "record 2 RDFORCES 2 : 0 6 1 2 3 10 11 12\n"
         "record 2 RDFORCES 3 : 0 8 1 2 3 5 6 10 11 13\n"
         "record 2 RDNODRES 1 : 0 6 1 2 3 4 5 6\n"
         "record 2 RDNODREA 1 : 0 6 1 2 3 4 5 6\n"
         "record 2 RDRESREF 1 : 1 1 5 0 0 1 2 1 1\n";
    for (int k = 1; k <= 26; ++k)
    {
        l << "record 2 RVNODDIS 1 " << k << " : 0 " << k << " 1 0 " << k + 0.5 << "e-3 " << 2 * k << "e-4 " << 3 * k
          << "e-5 " << 0.01 * k << ' ' << 0.001 * k << ' ' << 0.1 * k << '\n';
        l << "record 2 RVNODREA 1 " << k << " : 0 " << k << " 1 0 " << 10 * k << ' ' << k + 3 << ' ' << k + 7 << ' '
          << 2 * k + 0.5 << ' ' << k + 1.25 << ' ' << k + 0.75 << '\n';
    }
    for (int e = 1; e <= 3; ++e)
    {
        l << "record 2 RVSTRESS 1 " << e << " : 0 " << e << " 1 1";
        for (int p = 1; p <= 8; ++p)
            l << ' ' << 100 * e + 37 * p << ' ' << 40 - 9 * p << ' ' << 10 + 3 * p * e << ' ' << 30 + 11 * p << ' '
              << 2 * p - 5 << ' ' << 7 - p * e;
        l << "\nrecord 2 RVSTRAIN 1 " << e << " : 0 " << e << " 1 1";
        for (int p = 1; p <= 8; ++p)
            l << ' ' << 0.001 * (p + e) << ' ' << 0.0001 * p << " 0.0001 0.0002 " << 0.0001 * e << " 0.0003";
        l << '\n';
    }
    l << "record 2 RVFORCES 1 3 : 0 3 1 3";
    for (int p = 1; p <= 8; ++p)
        l << ' ' << 50 + p << ' ' << 20 - p << ' ' << 5 + 2 * p << ' ' << 3 + p << ' ' << 4 - p << ' ' << p + 1.5 << ' '
          << 2.25 - p << ' ' << p * p;
    l << '\n';
    for (int e : {4, 5})
        l << "record 2 RVFORCES 1 " << e << " : 0 " << e << " 1 2 " << 2 * e << ' ' << e + 1 << ' ' << 3 * e << ' '
          << e - 1 << ' ' << 5 * e << ' ' << e + 2 << ' ' << 3 * e + 1 << ' ' << e + 5 << ' ' << e * e << ' '
          << 2 * e + 3 << ' ' << 7 * e << ' ' << e + 9 << '\n';
    l << "record 2 RVFORCES 1 6 : 0 6 1 2 11 3 4 5 6 7 13 5 6 7 8 9 17 7 8 9 10 11\n";
    return l.str();
}

// Metres and newtons on file, inches and pound-forces shown.
const char* const kInches = "model unitconversion on m in N lbf\n";
const double kL = 1.0 / 0.0254, kF = 1.0 / 4.44822161526;

// The factor of a component shown in inches and pound-forces, by attribute and component name.
double UnitFactor(const std::string& attribute, const std::string& component)
{
    const auto is = [&](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* name) { return component == name; });
    };
    if (attribute == "G-STRAIN")
        return 1.0;
    if (attribute == "G-FORCE")
        return is({"NXX", "NXY", "NXZ"}) ? kF : kF * kL;
    if (attribute == "R-STRESS")
        return is({"NXX", "NXY", "NXZ", "NYY", "NYZ"}) ? kF / kL : kF;
    if (attribute == "DISPLACEMENT")
        return is({"ALL", "X", "Y", "Z"}) ? kL : 1.0;
    if (attribute == "REACTION-FORCE")
        return is({"X-FORCE", "Y-FORCE", "Z-FORCE"}) ? kF : kF * kL;
    return kF / (kL * kL);  // stresses of every kind
}

// Components whose value is not linear in the values a case keeps: an element's value of them
// is that of the mean tensor, not the mean of the values listed.
bool IsNonLinear(const std::string& attribute, const std::string& component)
{
    return component == "VONMISES" || component == "MVONMISES" || attribute == "P-STRESS" || attribute == "PM-STRESS";
}

// "result save F components": the component names in order and, per item (element or node),
// one row of values per component (N/A as NaN).
struct Listing
{
    std::vector<std::string> components;
    std::map<int, std::vector<std::vector<double>>> items;
    double largest = 0.0;
};

double Number(const std::string& word);

Listing ReadListing(const std::string& path)
{
    Listing listing;
    std::istringstream lines(ReadWholeFile(path));
    std::string line;
    bool values = false;
    int item = -1;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first))
        {
            // A component the item does not give is a row of blanks.
            if (values && !line.empty() && item >= 0)
                listing.items[item].emplace_back();
            continue;
        }
        if (!values)
        {
            if (first.rfind("=====", 0) == 0)
                values = true;
            else if (line.find(':') == std::string::npos && first != "Superelement" && first != "Run")
                listing.components.push_back(first);
            continue;
        }
        std::vector<double> row;
        std::string word = first;
        if (first == "SEL21.IND1")
        {
            // A node's component without a value is a row of its own that names the node again.
            int number = -1;
            words >> number;
            if (number != item)
                listing.items[number].clear();
            item = number;
            if (!(words >> word))
                continue;
        }
        do
        {
            const double v = Number(word);
            row.push_back(v);
            if (!std::isnan(v))
                listing.largest = std::max(listing.largest, std::fabs(v));
        } while (words >> word);
        if (item >= 0)
            listing.items[item].push_back(row);
    }
    return listing;
}

// The labels an export carries as notes: per item ("Elt 3", "Node 9"), its component values.
using Labels = std::map<std::string, std::map<std::string, double>>;

Labels ReadLabels(const std::string& archivePath)
{
    Labels labels;
    PZZipArchive archive;
    if (!archive.Open(PZString(archivePath.c_str()), 1))
        return labels;
    PZString text;
    if (!archive.ReadDataString(PZString("Case001/Properties.xml"), &text))
        return labels;
    const std::string xml(~text);
    const std::string key = "PZ_PS_AN_NOTE_TEXT\" Value=\"";
    for (size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1))
    {
        const size_t start = at + key.size();
        std::string note = xml.substr(start, xml.find('"', start) - start);
        for (size_t nl = note.find("&#x0A;"); nl != std::string::npos; nl = note.find("&#x0A;"))
            note.replace(nl, 6, "\n");
        std::istringstream lines(note);
        std::string head, line;
        std::getline(lines, head);
        const size_t open = head.find('('), close = head.find(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        auto& values = labels[head.substr(open + 1, close - open - 1)];
        while (std::getline(lines, line))
        {
            const size_t colon = line.find(": ");
            values[line.substr(0, colon)] = colon == std::string::npos ? NAN : Number(line.substr(colon + 2));
        }
    }
    return labels;
}

// A number of a listing or label; a word that is none is reported and read as NaN.
double Number(const std::string& word)
{
    if (word == "N/A" || word == "Undefined")
        return NAN;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0')
    {
        ADD_FAILURE() << "not a number: \"" << word << "\"";
        return NAN;
    }
    return v;
}

// The transverse shears of the layered shell (element 3, nodes 13 to 20) as shell stress parts:
// the database reads them without the shell's layer split, a user case keeps the split's values,
// in any units (a limit of what a user case stores, not of its units).
bool IsSplitShear(const std::string& attribute, const std::string& component, const std::string& position, int item)
{
    const bool layered = position == "Nodes" ? item >= 13 && item <= 20 : item == 3;
    return layered && attribute == "D-STRESS" && (component == "TAUBXZ" || component == "TAUBYZ");
}

bool Near(double a, double b, double floor)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) <= 2e-5 * std::max(std::fabs(a), std::fabs(b)) + floor;
}

struct Row
{
    const char* position;
    const char* attribute;
    const char* component;  // the one selected; the listing holds them all
};

const Row kRows[] = {
    {"Resultpoints", "G-STRAIN", "EPSXX"},
    {"Resultpoints", "G-STRESS", "SIGXX"},
    {"Resultpoints", "P-STRESS", "P1"},
    {"Resultpoints", "G-FORCE", "NXX"},
    {"Resultpoints", "D-STRESS", "SIGMX"},
    {"Resultpoints", "R-STRESS", "NXX"},
    {"Resultpoints", "B-STRESS", "SIGXX"},
    {"Surface resultpoints", "G-STRAIN", "EPSXX"},
    {"Surface resultpoints", "G-STRESS", "SIGXX"},
    {"Surface resultpoints", "P-STRESS", "P1"},
    {"Surface resultpoints", "D-STRESS", "SIGMX"},
    {"Elements", "G-STRAIN", "EPSXX"},
    {"Elements", "G-STRESS", "SIGXX"},
    {"Elements", "P-STRESS", "P1"},
    {"Elements", "PM-STRESS", "P1"},
    {"Elements", "G-FORCE", "NXX"},
    {"Elements", "D-STRESS", "SIGMX"},
    {"Elements", "R-STRESS", "NXX"},
    {"Elements", "B-STRESS", "SIGXX"},
    {"Nodes", "G-STRAIN", "EPSXX"},
    {"Nodes", "G-STRESS", "SIGXX"},
    {"Nodes", "P-STRESS", "P1"},
    {"Nodes", "PM-STRESS", "P1"},
    {"Nodes", "D-STRESS", "SIGMX"},
    {"Nodes", "R-STRESS", "NXX"},
    {"Nodes", "DISPLACEMENT", "X"},
    {"Nodes", "REACTION-FORCE", "X-FORCE"},
    {"Element average", "G-STRAIN", "EPSXX"},
    {"Element average", "G-STRESS", "SIGXX"},
    {"Element average", "P-STRESS", "P1"},
    {"Element average", "PM-STRESS", "P1"},
    {"Element average", "G-FORCE", "NXX"},
    {"Element average", "D-STRESS", "SIGMX"},
    {"Element average", "R-STRESS", "NXX"},
    {"Element average", "B-STRESS", "SIGXX"},
};
constexpr int kElements = 6;
const int kLabelledNodes[] = {1, 10, 14, 22, 25};

class UserCaseUnits : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = env.Root() + "/units";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/units.txt") << FixtureListing();
        const ProgramRunResult made = RunProgramInFolder(folder, {HIFMAKE_PROGRAM, "units.txt", "units.hin"});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    ProgramRunResult Yarro(const std::string& commands)
    {
        std::ofstream(folder + "/commands.jnl") << commands;
        return RunProgramInFolder(
            folder, {"/usr/bin/timeout", "120", YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"});
    }
    static std::string Open() { return "open hin units.hin\nmodel select R100\nresult selectcase 1 5 1\n"; }
    static std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }
    // Makes U0, U1, ... = 1.0 x case 5 and the scans V0, V1, ... of case 5 alone, one per row.
    std::string MakeAll() const
    {
        std::string commands;
        for (size_t i = 0; i < std::size(kRows); ++i)
        {
            const std::string where = Quoted(kRows[i].position) + " " + kRows[i].attribute;
            commands += "combine U" + std::to_string(i) + " " + where + " 1 5 1 1.0\n";
            commands += "scan V" + std::to_string(i) + " max " + where + " " + kRows[i].component + " 1 5 1 0 1.0\n";
        }
        return commands;
    }
    // Lists every row of the case (the database case, or the row's user case U or V) into
    // <prefix><row>.txt and exports its element labels (and at Nodes its node labels) into
    // <prefix><row>.pzfx.
    static std::string ListAll(const std::string& prefix, const std::string& user)
    {
        std::string commands;
        for (size_t i = 0; i < std::size(kRows); ++i)
        {
            const std::string name = prefix + std::to_string(i);
            commands += !user.empty() ? "result selectcase User " + user + std::to_string(i) + " 1\n"
                                      : "result selectcase 1 5 1\n";
            commands += std::string("result select ") + Quoted(kRows[i].position) + " " + kRows[i].attribute + " " +
                        kRows[i].component + "\nresult save " + name + ".txt components\nresult clearlabels\n";
            if (std::string(kRows[i].position) == "Nodes")
            {
                commands += "result startlabelnodes\n";
                for (int n : kLabelledNodes)
                    commands += "result selectnode SEL21.IND1 " + std::to_string(n) + "\n";
            }
            else
            {
                commands += "result startlabelelements\n";
                for (int e = 1; e <= kElements; ++e)
                    commands += "result selectelement SEL21.IND1 " + std::to_string(e) + "\n";
            }
            commands += "exportpzfx " + name + ".pzfx\nresult clearlabels\n";
        }
        return commands;
    }

    // Row by row: the user case lists and labels what the database case does in that session,
    // and that session's database values are the file's times the units' factors; an element's
    // label gives of each linear component the mean of the values listed for it.
    void ExpectSameAsDatabase(const std::string& read, const std::string& kind, bool converted)
    {
        for (size_t i = 0; i < std::size(kRows); ++i)
        {
            const Row& row = kRows[i];
            SCOPED_TRACE(kind + " " + row.position + " " + row.attribute + (converted ? ", read in inches" : ""));
            const std::string at = folder + "/" + read;
            const Listing database = ReadListing(at + "db" + std::to_string(i) + ".txt");
            const Listing user = ReadListing(at + kind + std::to_string(i) + ".txt");
            const Listing file = ReadListing(folder + "/filedb" + std::to_string(i) + ".txt");
            ASSERT_FALSE(database.items.empty());
            ASSERT_EQ(user.components, database.components);
            ASSERT_EQ(file.components, database.components);
            EXPECT_EQ(user.items.size(), database.items.size());
            const double floor = 1e-6 * database.largest;
            for (const auto& [item, rows] : database.items)
            {
                ASSERT_EQ(rows.size(), database.components.size()) << item;
                const auto& userRows = user.items.at(item);
                const auto& fileRows = file.items.at(item);
                ASSERT_EQ(userRows.size(), rows.size()) << item;
                for (size_t c = 0; c < rows.size(); ++c)
                {
                    const std::string& component = database.components[c];
                    const double factor = converted ? UnitFactor(row.attribute, component) : 1.0;
                    ASSERT_EQ(userRows[c].size(), rows[c].size()) << item << " " << component;
                    const bool split = IsSplitShear(row.attribute, component, row.position, item);
                    for (size_t k = 0; k < rows[c].size(); ++k)
                    {
                        EXPECT_TRUE(split || Near(userRows[c][k], rows[c][k], floor))
                            << "item " << item << " " << component << " value " << k << ": user " << userRows[c][k]
                            << ", database " << rows[c][k];
                        EXPECT_TRUE(Near(rows[c][k], factor * fileRows[c][k], floor))
                            << "item " << item << " " << component << " value " << k << ": " << rows[c][k]
                            << ", on file " << fileRows[c][k] << " x " << factor;
                    }
                }
            }

            const Labels databaseLabels = ReadLabels(at + "db" + std::to_string(i) + ".pzfx");
            const Labels userLabels = ReadLabels(at + kind + std::to_string(i) + ".pzfx");
            const bool nodes = std::string(row.position) == "Nodes";
            EXPECT_EQ(databaseLabels.size(), nodes ? std::size(kLabelledNodes) : size_t(kElements));
            EXPECT_EQ(userLabels.size(), databaseLabels.size());
            for (const auto& [item, values] : databaseLabels)
            {
                const auto found = userLabels.find(item);
                ASSERT_NE(found, userLabels.end()) << item;
                EXPECT_EQ(found->second.size(), values.size()) << item;
                const int number = std::stoi(item.substr(item.find(' ') + 1));
                const bool listed = database.items.count(number) > 0;
                for (const auto& [component, value] : values)
                {
                    const auto shown = found->second.find(component);
                    ASSERT_NE(shown, found->second.end()) << item << " " << component;
                    EXPECT_TRUE(IsSplitShear(row.attribute, component, row.position, number) ||
                                Near(shown->second, value, floor))
                        << item << " " << component << ": user " << shown->second << ", database " << value;
                    // Where the listing gives the element's own values, a linear component's label
                    // is their mean (at Nodes the listing gives node averages instead).
                    if (nodes || !listed || IsNonLinear(row.attribute, component))
                        continue;
                    const auto c = std::find(user.components.begin(), user.components.end(), component);
                    ASSERT_NE(c, user.components.end()) << component;
                    double sum = 0;
                    int count = 0;
                    for (double v : user.items.at(number)[size_t(c - user.components.begin())])
                        if (!std::isnan(v))
                            sum += v, ++count;
                    if (count > 0)
                        EXPECT_TRUE(Near(shown->second, sum / count, floor))
                            << item << " " << component << ": label " << shown->second << ", listed mean "
                            << sum / count;
                }
            }
            // Every element the listing gives has a label with its values, none "N/A".
            for (const auto& [item, values] : userLabels)
                if (!nodes && database.items.count(std::stoi(item.substr(item.find(' ') + 1))) > 0)
                    EXPECT_EQ(values.count("N/A"), 0u) << item;
        }
    }

    TempEnvironment env;
    std::string folder;
};

// Made in the file's units (metres, newtons), read in inches and pound-forces; made in those,
// read in the file's units.
TEST_F(UserCaseUnits, ACombinationOfOneCaseListsAndLabelsAsTheCaseInEveryUnitSystem)
{
    const ProgramRunResult onFile = Yarro(Open() + ListAll("filedb", ""));
    ASSERT_EQ(onFile.status, 0) << onFile.err;
    for (bool madeConverted : {false, true})
    {
        SCOPED_TRACE(madeConverted ? "made in inches, read in metres" : "made in metres, read in inches");
        std::filesystem::remove(folder + "/Yarro-units.hin.mod");
        std::filesystem::remove(folder + "/Yarro-units.hin.idx");
        const ProgramRunResult made = Yarro((madeConverted ? kInches : "") + Open() + MakeAll());
        ASSERT_EQ(made.status, 0) << made.err;
        const std::string read = madeConverted ? "m" : "in";
        const ProgramRunResult listed = Yarro((madeConverted ? "" : kInches) + Open() + ListAll(read + "db", "") +
                                              ListAll(read + "U", "U") + ListAll(read + "V", "V"));
        ASSERT_EQ(listed.status, 0) << listed.err;
        ExpectSameAsDatabase(read, "U", !madeConverted);
        ExpectSameAsDatabase(read, "V", !madeConverted);
    }
}

}  // namespace
