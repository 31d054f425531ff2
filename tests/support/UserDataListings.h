// What the batch tests of the user-data pair read back: a pair's bytes patched word by word, how
// often a message line stands in a run's output, and the element rows of a "result save" listing
// of one component checked against the fixture's known values (tests/fixtures' stresses.hin,
// whose hexahedron and shell hold SIGXX 100 at every result point).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace user_data_listings
{

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline int32_t GetI32(const std::string& bytes, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

inline void SetI32(std::string& bytes, size_t at, int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

inline size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The element values a listing of one component gives, row by row (element number first).
inline std::vector<std::vector<double>> ListedRows(const std::string& listing)
{
    std::vector<std::vector<double>> rows;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("SEL21.IND1", 0) != 0)
            continue;
        std::istringstream fields(line.substr(10));
        std::vector<double> row;
        for (double value; fields >> value;)
            row.push_back(value);
        rows.push_back(row);
    }
    return rows;
}

// The hexahedron (element 1) and the shell (element 2) of the fixture hold SIGXX 100 at every
// result point, so a combination of case 5 with factor f lists 100 f at each of the eight nodes
// of each element listed.
inline void ExpectListed(const std::string& listing, const std::vector<int>& elements, double value)
{
    const std::vector<std::vector<double>> rows = ListedRows(listing);
    ASSERT_EQ(rows.size(), elements.size()) << listing;
    for (size_t e = 0; e < rows.size(); ++e)
    {
        ASSERT_EQ(rows[e].size(), 9u) << listing;
        EXPECT_EQ(rows[e][0], double(elements[e]));
        for (size_t k = 1; k < rows[e].size(); ++k)
            EXPECT_DOUBLE_EQ(rows[e][k], value) << "element " << elements[e] << ", node " << k;
    }
}

// The user sets the pair names, as "<number>: <name>" by name, read from its bytes: the index
// file's entries (16 bytes after its head) and each set block's name and number.
inline std::map<std::string, std::string> StoredSets(const std::string& mod, const std::string& index)
{
    std::map<std::string, std::string> sets;
    const int32_t count = GetI32(mod, 24);
    for (int32_t i = 0; i < count && 8 + 16 * size_t(i + 1) <= index.size(); ++i)
    {
        const size_t entry = 8 + 16 * size_t(i);
        const int64_t offset = int64_t(uint32_t(GetI32(index, entry + 8))) | (int64_t(GetI32(index, entry + 12)) << 32);
        if (GetI32(index, entry) != 1001 || size_t(offset) + 24 + 172 > mod.size())
            continue;
        const std::string name = mod.substr(size_t(offset) + 24, 80).c_str();
        const std::string label = std::to_string(GetI32(mod, size_t(offset) + 24 + 160)) + ": " + name;
        EXPECT_TRUE(sets.emplace(name, label).second) << name << " stored twice";
    }
    return sets;
}

inline const char* const kOpen = "open hin stresses.hin\nmodel select R100\n";

}  // namespace user_data_listings
