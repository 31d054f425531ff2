// The property documentation page: its fixed lines, the class sections and property rows in
// registration order, the footer, and where the page goes.
#include "API/files/PZOPropertyDoc.h"
#include "tests/files/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& line, size_t from = 0)
{
    for (size_t i = from; i < lines.size(); i++)
    {
        if (lines[i] == line)
            return i;
    }
    return std::string::npos;
}

std::string Row(const char* constant)
{
    return std::string("    <td class=\"indexvalue\"><code>") + constant + "</code></td>";
}

class PropertyDoc : public testing::Test
{
protected:
    void SetUp() override
    {
        const TempFolder temp;
        const std::string path = temp.File("page.html");
        ASSERT_TRUE(PZWritePropertyDocumentation(PZString(path.c_str())));
        lines = ReadLines(path);
    }
    std::vector<std::string> lines;
};

TEST_F(PropertyDoc, FixedHeadAndStyleLines)
{
    const std::vector<std::string> head = {
        "<HTML>",
        "<HEAD>",
        "<TITLE>Trovik API Property Documentation</TITLE>",
        "  <style type=\"text/css\">",
        "    body, table, div, p, dl {",
        "      color : black;",
        "      font-family: Lucida Grande, Verdana, Geneva, Arial, sans-serif;",
    };
    ASSERT_GT(lines.size(), 100u);
    for (size_t i = 0; i < head.size(); i++)
        EXPECT_EQ(lines[i], head[i]);
    // The style element is 33 lines, ending with the style close and a break.
    EXPECT_EQ(lines[3 + 31], "  </style>");
    EXPECT_EQ(lines[3 + 32], "  <br>");
    EXPECT_EQ(lines[3 + 30], "    }");
    EXPECT_EQ(lines[36], "</HEAD>");
    EXPECT_EQ(lines[37], "<BODY>");
    EXPECT_EQ(lines[38], "");
    EXPECT_EQ(lines[39], "<div class=\"contents\">");
    EXPECT_EQ(lines[40], "<h1>Trovik API Property Documentation</h1>");
    EXPECT_EQ(lines[41].rfind("  <p>This file contains a detailed description", 0), 0u);
    EXPECT_EQ(lines[42], "  <table>");
    EXPECT_EQ(lines[44], "      <td class=\"indexkey\"><b>Class constant</b></td>");

    // The index links each class to its section by the class constant.
    const char* link =
        "      <td class=\"indexkey\"><a class=\"el\" href=\"#PZ_CT_LIGHTING\">PZ_CT_LIGHTING</a></td>";
    EXPECT_NE(IndexOf(lines, link), std::string::npos);
    const char* anchor = "  <h1><a name=\"PZ_CT_LIGHTING\">Class: PZ_CT_LIGHTING</h1>";
    EXPECT_NE(IndexOf(lines, anchor), std::string::npos);
    EXPECT_EQ(lines.back(), "</HTML>");
    EXPECT_EQ(lines[lines.size() - 2], "</BODY>");
    const std::regex footer("<hr><p>File updated: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d<br>");
    EXPECT_TRUE(std::regex_match(lines[lines.size() - 4], footer));
    const std::string& closing = lines[lines.size() - 3];
    EXPECT_EQ(closing.substr(closing.size() - 4), "</p>");
}

TEST_F(PropertyDoc, RowsInRegistrationOrderWithTypeNames)
{
    size_t at = IndexOf(lines, "  <h1><a name=\"PZ_CT_VIEW_SETTINGS\">Class: PZ_CT_VIEW_SETTINGS</h1>");
    ASSERT_NE(at, std::string::npos);
    for (const char* name : {"PZ_PS_VS_VIEW_TITLE", "PZ_PB_VS_SHOW_TITLE", "PZ_PB_VS_SHOW_DESCRIPTION",
                             "PZ_PB_VS_PERSPECTIVE_PROJECTION"})
    {
        const size_t next = IndexOf(lines, Row(name), at);
        ASSERT_NE(next, std::string::npos) << name;
        at = next;
    }

    const size_t rgba = IndexOf(lines, Row("PZ_PT_PZ_BACKGROUND_COLOR"));
    ASSERT_NE(rgba, std::string::npos);
    EXPECT_EQ(lines[rgba + 1], Row("Color"));
    EXPECT_EQ(lines[rgba + 2], Row("<1,0,1,1>"));   // written unchanged
    EXPECT_EQ(lines[rgba - 1], "  <tr>");
    EXPECT_EQ(lines[rgba + 4], "  </tr>");
    const size_t ifs = IndexOf(lines, Row("PZ_PP_CU_PART_IFS_PTR"));
    EXPECT_EQ(lines[ifs + 1], Row("Pointer"));
    EXPECT_EQ(lines[ifs + 2], Row("NULL"));

    // Context texts and descriptions are written unescaped, so "<br>" breaks the line.
    EXPECT_NE(IndexOf(lines, "    0: view ID<br>1: plot ID"), std::string::npos);

    int rows = 0;
    for (const std::string& line : lines)
        rows += line == "  <tr>";
    EXPECT_EQ(rows, 599);
}

TEST(PropertyDocFile, PageCutShortByTheFileSizeLimitFailsAndKeepsTheOldPage)
{
    const TempFolder temp;
    const std::string path = temp.File("page.html");
    std::ofstream(path) << "old page\n";
    // In a child process: the limit and the ignored signal must not reach the other tests.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16384, 16384};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(PZWritePropertyDocumentation(PZString(path.c_str())) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut page was reported as written";
    EXPECT_EQ(ReadLines(path), std::vector<std::string>{"old page"});
}

TEST(PropertyDocFile, DefaultNameAndMissingFolder)
{
    const TempFolder temp;
    const std::string dir = temp.Path();
    EXPECT_FALSE(PZWritePropertyDocumentation(PZString((dir + "/missing/page.html").c_str())));
    EXPECT_EQ(access((dir + "/missing").c_str(), F_OK), -1);

    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const bool written = PZWritePropertyDocumentation(PZString(""));
    const bool present = access("TrovikAPIProperties.html", F_OK) == 0;
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_TRUE(written);
    EXPECT_TRUE(present);
}
}  // namespace
