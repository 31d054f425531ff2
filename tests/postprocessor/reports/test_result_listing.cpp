// The result listing: golden texts of the five formatters on a small part (values given by a
// stand-in source in place of the readers, P = 6), the choice of formatter and keyword, the
// selection, the row limit and the item-text reduction.
#include "postprocessor/reports/ResultListing.h"
#include "API/display/PZOSelection.h"
#include "API/files/PZOPropertyIDs.h"
#include "tests/support/CommaLocale.h"

#include "tests/postprocessor/reports/listing_scene.h"

#include <algorithm>
#include <clocale>

namespace
{

constexpr float kUndefined = kListingUndefined;

class ResultListing : public ListingScene
{};

const std::string kRule = std::string(106, '=') + "\n";

}  // namespace

// --- values in nodes ---

TEST_F(ResultListing, OneNodeComponentSkipsUndefinedNodesInNumberOrder)
{
    ShowAt(kRealCase, 3, 7, kDispX);
    source.nodeValues[kDispX] = {3.0f, 1.0f, kUndefined, 4.25f, 1e-7f};
    std::string keyword;
    EXPECT_EQ(List(false, false, false, &keyword),
              "Run 1, Result case LC1, <noname>\n"
              "Position      : Nodes\n"
              "Attribute     : DISPLACEMENT\n"
              "                                         X\n"
              "Superelement       Node      Value in node\n" +
                  kRule +
                  "SHELLS                101                1\n"
                  "SHELLS                103                3\n"
                  "SHELLS                104             4.25\n"
                  "SHELLS                106            1e-07\n"
                  "\n");
    EXPECT_EQ(keyword, "NODES");
}

TEST_F(ResultListing, SeveralNodeComponentsWriteNotAvailableWithCoordinates)
{
    ShowAt(kRealCase, 3, 7, kDispX, {kDispY});
    source.nodeValues[kDispX] = {3.0f, 1.0f, kUndefined, 4.0f, 5.0f};
    source.nodeValues[kDispY] = {kUndefined, 0.5f, kUndefined, 2.0f, 6.0f};
    const std::string text = List(true, true, false);
    EXPECT_NE(text.find("                                         X\n"
                        "                                         Y\n"
                        "                                   X-coord\n"
                        "                                   Y-coord\n"
                        "                                   Z-coord\n"
                        "Superelement       Node      Value in node\n"),
              std::string::npos)
        << text;
    // Node 102 has no value at all and still appears; 103 lacks Y.
    EXPECT_NE(text.find("SHELLS                102              N/A\n"
                        "                                       N/A\n"
                        "                                         2\n"
                        "                                         1\n"
                        "                                        -1\n"
                        "\n"
                        "SHELLS                103                3\n"
                        "                                       N/A\n"
                        "                                         0\n"
                        "                                         0\n"
                        "                                        -1\n"
                        "\n"),
              std::string::npos)
        << text;
}

TEST_F(ResultListing, NodeAveragesUndefinedAndNotPossible)
{
    ShowAt(kRealCase, 3, 1, kSigX);
    source.averages[kSigX] = {1.5f, kUndefined, 2.5f, 3.5f, 4.5f};
    source.averagePossible = {true, true, false, true, true};
    std::string keyword;
    const std::string text = List(false, false, false, &keyword);
    EXPECT_EQ(keyword, "NODES_AVERAGE");
    // Node index order; the shell surface line for G-STRESS of a model with shells.
    EXPECT_EQ(text,
              "Run 1, Result case LC1, <noname>\n"
              "Position      : Nodes\n"
              "Attribute     : G-STRESS\n"
              "Shell surface : Upper\n"
              "                                     SIGXX\n"
              "Superelement       Node      Average value in node\n" +
                  kRule +
                  "SHELLS                103              1.5\n"
                  "SHELLS                101   Undefined\n"
                  "SHELLS                102   Node average not possible\n"
                  "SHELLS                104              3.5\n"
                  "SHELLS                106              4.5\n"
                  "\n");
}

// --- element nodes, element averages, result points ---

TEST_F(ResultListing, ElementNodesWithCoordinatesAndItemTexts)
{
    ShowAt(kRealCase, 2, 1, kSigX);
    // Per connectivity entry: the quad's four, then the beam's two.
    source.elementNodeValues[kSigX] = {1.0f, kUndefined, 3.0f, 4.0f, kUndefined, kUndefined};
    SetTexts({"Run 1, Result case LC1, First: detail", "", "Run 2, Result case LC2, , phase 90", "x", "y", "z"});
    const std::string text = List(true, false, false);
    // The beam (10) has no defined value and is left out; the quad (20) lists its texts.
    EXPECT_NE(text.find("Superelement       Element      Value in element nodes --->\n" + kRule +
                        "SHELLS                 20                   1               N/A                 3 "
                        "                4 \n"
                        "                              (1, LC1, First)                   (2, LC2, , phase 90) "
                        "           (, , ) \n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("                                            0                 1                 2 "
                        "                3 \n"
                        "                                            0               0.5                 1 "
                        "              1.5 \n"
                        "                                           -1                -1                -1 "
                        "               -1 \n\n"),
              std::string::npos)
        << text;
}

TEST_F(ResultListing, ElementAverageWithAnUndefinedFirstValue)
{
    ShowAt(kRealCase, 4, 1, kSigX, {kSigY});
    source.elementValues[kSigX] = {kUndefined, 2.0f};
    source.elementValues[kSigY] = {7.5f, kUndefined};
    std::string keyword;
    const std::string text = List(false, true, false, &keyword);
    EXPECT_EQ(keyword, "ELEMENT_AVERAGE");
    EXPECT_NE(text.find("Superelement       Element    Element average value\n" + kRule +
                        "SHELLS                   10            2\n"
                        "                                     N/A\n"
                        "\n"
                        "                                     N/A\n"
                        "                                     7.5\n"
                        "\n"),
              std::string::npos)
        << text;
}

TEST_F(ResultListing, ResultPointTextsFollowTheRunningCountPastAFilteredElement)
{
    ShowAt(kRealCase, 0, 1, kSigX);
    // The beam (10, index 1) has three points, the quad (20, index 0) two.
    source.pointValues[kSigX] = {{5.0f, kUndefined}, {1.0f, 2.0f, 3.0f}};
    SetTexts({"Run 1, Result case A", "Run 1, Result case B", "Run 1, Result case C", "Run 1, Result case D",
              "Run 1, Result case E"});
    // The selection holds only the quad: the beam's three points still count.
    PZSelectionManager* selection = frameSet->GetSelectionManager();
    ASSERT_TRUE(selection->SetItemType(4));
    ASSERT_TRUE(selection->SelectElement(0, -1, 2, -1, true));
    std::string keyword;
    const std::string text = List(false, false, false, &keyword);
    EXPECT_EQ(keyword, "RESULTPOINTS");
    EXPECT_NE(text.find("Superelement       Element    Result point values --->\n" + kRule +
                        "SHELLS                   20                 5               N/A \n"
                        "                                     (1, D, )          (1, E, ) \n"
                        "\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("          10 "), std::string::npos) << text;
    ASSERT_FALSE(source.filterGiven.empty());
    EXPECT_TRUE(std::all_of(source.filterGiven.begin(), source.filterGiven.end(), [](bool given) { return given; }));
}

TEST_F(ResultListing, ASelectionRestrictsTheRowsAndAnEmptyOneListsNone)
{
    ShowAt(kRealCase, 3, 7, kDispX);
    source.nodeValues[kDispX] = {3.0f, 1.0f, 2.0f, 4.0f, 5.0f};
    PZSelectionManager* selection = frameSet->GetSelectionManager();
    ASSERT_TRUE(selection->SetItemType(1));
    selection->SetMultipleSelection(true);
    ASSERT_TRUE(selection->SelectNode(3, -1, 2, -1, true));
    ASSERT_TRUE(selection->SelectNode(1, -1, 2, -1, true));
    std::string text = List(false, false, false);
    EXPECT_NE(text.find(kRule + "SHELLS                101                1\n"
                                "SHELLS                104                4\n\n"),
              std::string::npos)
        << text;
    // A selection of elements names no node: nothing is listed, and no values are read.
    selection->Clear();
    ASSERT_TRUE(selection->SetItemType(4));
    ASSERT_TRUE(selection->SelectElement(0, -1, 2, -1, true));
    source.filterGiven.clear();
    text = List(false, false, false);
    EXPECT_TRUE(text.size() > kRule.size() && text.compare(text.size() - kRule.size() - 1, kRule.size(), kRule) == 0)
        << text;
    EXPECT_TRUE(source.filterGiven.empty());
}

TEST_F(ResultListing, ItemTextsAreReadWithThePartSettingsApplied)
{
    // The record hides the part while the shown frame set still draws it: the listings that
    // read item texts push the record's settings first, even with the automatic application
    // suspended as an edit does it; the others leave the frame set alone.
    ASSERT_TRUE(frameSet->SetNumPartAttributes(1));
    record->ResizePartArrays(1);
    record->SetModel(false, 0, 0);
    source.nodeValues[kDispX] = {3.0f, 1.0f, 2.0f, 4.0f, 5.0f};
    source.elementNodeValues[kSigX] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    source.elementValues[kSigX] = {1.0f, 2.0f};
    source.pointValues[kSigX] = {{1.0f}, {2.0f}};
    source.averages[kSigX] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    source.averagePossible = {true, true, true, true, true};
    struct Case
    {
        const char* what;
        int position, attribute, component;
        bool scan, applied;
    };
    const Case cases[] = {
        {"element nodes", 2, 1, kSigX, false, true}, {"element averages", 4, 1, kSigX, false, true},
        {"result points", 0, 1, kSigX, false, true}, {"node values of a scan", 3, 7, kDispX, true, true},
        {"node values", 3, 7, kDispX, false, false}, {"node averages", 3, 1, kSigX, false, false},
    };
    PZYarroDisplayState& state = manager->GetDisplayState();
    PZYarroResultCase* resultCase = manager->GetModel(2)->FindResultCase(kRealCase);
    for (const Case& c : cases)
    {
        resultCase->SetDerivationKind(c.scan ? PZYarroResultCase::kUserScan : PZYarroResultCase::kFromDatabase);
        ShowAt(kRealCase, c.position, c.attribute, c.component);
        frameSet->SetPartAttributesBool(PZ_PB_PA_VISIBLE, true, 0);
        bool visible = false;
        ASSERT_TRUE(frameSet->GetPartAttributesBool(PZ_PB_PA_VISIBLE, &visible, 0));
        ASSERT_TRUE(visible);
        state.SetAutoApply(false);
        const std::string text = List(false, false, false);
        ASSERT_TRUE(frameSet->GetPartAttributesBool(PZ_PB_PA_VISIBLE, &visible, 0));
        state.SetAutoApply(true);
        EXPECT_EQ(text.rfind("FAILED", 0), std::string::npos) << c.what << "\n" << text;
        EXPECT_EQ(!visible, c.applied) << c.what;
    }
}

// --- complex cases ---

TEST_F(ResultListing, ComplexAllComponentsSplitsLinesAndTitles)
{
    // Magnitude-type VONMISES: "-00"/"-90"; SIGXX: "-R"/"-I".
    ShowAt(kComplexCase, 4, 1, kSigX, {12});
    source.elementValues[kSigX] = {1.0f, 2.0f};
    source.elementValues[12] = {3.0f, 4.0f};
    const std::string text = List(false, true, false);
    EXPECT_NE(text.find("Run 1, Result case WAVE, <noname>\n"
                        "Position      : Element average\n"
                        "Attribute     : G-STRESS\n"
                        "Shell surface : Upper\n"
                        "                                   SIGXX-R\n"
                        "                                   SIGXX-I\n"
                        "                               VONMISES-00\n"
                        "                               VONMISES-90\n"
                        "Superelement       Element    Element average value\n" +
                        kRule +
                        "SHELLS                   10            2\n"
                        "                                      -2\n"
                        "                                       4\n"
                        "                                      -4\n"
                        "\n"),
              std::string::npos)
        << text;
    // Principal values take one title and one line each.
    ShowAt(kComplexCase, 4, 2, 13, {14});
    source.elementValues[13] = {1.0f, 2.0f};
    source.elementValues[14] = {3.0f, 4.0f};
    record->evaluation.nonLinearKind = 5;
    const std::string principal = List(false, true, false);
    EXPECT_NE(principal.find("Complex value evaluation method is : Maximum through cycle\n"
                             "Position      : Element average\n"
                             "Attribute     : P-STRESS\n"
                             "Shell surface : Upper\n"
                             "                                        P1\n"
                             "                                        P2\n"
                             "Superelement"),
              std::string::npos)
        << principal;
}

TEST_F(ResultListing, ComplexOneComponentNamesThePhase)
{
    ShowAt(kComplexCase, 3, 7, kDispX);
    source.nodeValues[kDispX] = {3.0f, 1.0f, 2.0f, 4.0f, 5.0f};
    record->evaluation.vectorKind = 0;
    record->evaluation.linearKind = 0;
    record->evaluation.phase = 1.5707964f;
    const std::string text = List(false, false, false);
    EXPECT_EQ(text.rfind("Run 1, Result case WAVE, <noname>\n"
                         "Complex value evaluation method is : Phase 90.00\n"
                         "Position      : Nodes\n",
                         0),
              0u)
        << text;
    // The viewport's own evaluation: the stand-in turns the quarter turn into negatives.
    EXPECT_NE(text.find("SHELLS                101               -1\n"), std::string::npos) << text;
}

// --- choice of formatter, cases, limit ---

TEST_F(ResultListing, FormatterAndKeywordByPositionAndAttribute)
{
    struct Case
    {
        int position, attribute, kind;
        const char* keyword;
    };
    const Case cases[] = {
        {3, 7, 0, "NODES"},
        {3, 8, 0, "NODES"},
        {3, 9, 0, "NODES"},
        {3, 13, 0, "NODES"},
        {3, 14, 0, "NODES"},
        {3, 15, 0, "NODES"},
        {3, 1, 1, "NODES_AVERAGE"},
        {3, 0, 1, "NODES_AVERAGE"},
        {0, 1, 4, "RESULTPOINTS"},
        {1, 6, 4, "RESULTPOINTS"},
        {2, 1, 2, "ELEMENTNODES"},
        {4, 1, 3, "ELEMENT_AVERAGE"},
        {5, 1, -1, ""},
    };
    for (const Case& c : cases)
    {
        const char* keyword = nullptr;
        EXPECT_EQ(GetListingFormatterKind(c.position, c.attribute, &keyword), c.kind)
            << c.position << "/" << c.attribute;
        EXPECT_STREQ(keyword, c.keyword) << c.position << "/" << c.attribute;
    }
    // No result, case 0, the scan index, an unknown case: nothing is listed, the text stays.
    source.nodeValues[kDispX] = {3.0f, 1.0f, 2.0f, 4.0f, 5.0f};
    record->resultKey = -1;
    EXPECT_EQ(List(false, false, false), "FAILED:unchanged");
    for (int key :
         {PackResultKey(0, 3, 7, kDispX), PackResultKey(kRealCase, 3, 10, 60), PackResultKey(9, 3, 7, kDispX)})
    {
        record->resultKey = key;
        EXPECT_EQ(List(false, false, false), "FAILED:unchanged") << key;
    }
}

TEST_F(ResultListing, AllResultCasesGiveOneBlockEach)
{
    ShowAt(kRealCase, 3, 7, kDispX);
    manager->GetModel(2)->FindResultCase(kComplexCase)->SetAvailable(3, 7, kDispX, true);
    source.nodeValues[kDispX] = {3.0f, 1.0f, 2.0f, 4.0f, 5.0f};
    const std::string text = List(false, false, true);
    const size_t first = text.find("Run 1, Result case LC1, <noname>\n");
    const size_t second = text.find("Run 1, Result case WAVE, <noname>\n");
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second);
}

TEST_F(ResultListing, TheRowLimitGivesTheBoxAndThePartialText)
{
    ShowAt(kRealCase, 3, 7, kDispX);
    source.nodeValues[kDispX] = {3.0f, 1.0f, 2.0f, 4.0f, 5.0f};
    // Room for two rows above the 600-byte reserve.
    ListingBufferLimit() = 600 + 2 * 42;
    const std::string listed = List(false, false, false);
    EXPECT_EQ(listed.rfind("FAILED:", 0), 0u) << listed;
    EXPECT_NE(listed.find(kRule + "SHELLS                101                1\n"
                                  "SHELLS                102                2\n"),
              std::string::npos)
        << listed;
    EXPECT_EQ(listed.find("SHELLS                103"), std::string::npos) << listed;
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes.back().first, "Report generation error");
    EXPECT_EQ(host.boxes.back().second,
              "Error during report generation. Report is not complete. Please try again with a smaller set of data.");
    // The busy span closes also when the rows end early.
    EXPECT_EQ(host.busy, (std::vector<bool>{true, false}));
}

TEST_F(ResultListing, LongNamesAreWrittenWhole)
{
    const std::string longName(2000, 'N');
    manager->GetModel(2)->SetStoredName(longName.c_str());
    ShowAt(kRealCase, 3, 7, kDispX);
    source.nodeValues[kDispX] = {3.0f, 1.0f, 2.0f, 4.0f, 5.0f};
    const std::string text = List(false, false, false);
    EXPECT_NE(text.find(longName + "       101                1\n"), std::string::npos);
}

TEST_F(ResultListing, NumbersKeepThePointUnderADecimalCommaLocale)
{
    // A desktop toolkit takes the user's locale; the listing is read by other programs.
    if (!UseCommaLocale(LC_NUMERIC))
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    ShowAt(kRealCase, 3, 7, kDispX);
    source.nodeValues[kDispX] = {3.0f, 1.0f, 2.0f, 4.25f, 5.0f};
    const std::string text = List(true, false, false);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_NE(text.find("SHELLS                104             4.25\n"
                        "                                         3\n"
                        "                                       1.5\n"),
              std::string::npos)
        << text;
}

TEST(ResultListingTexts, ItemTextReduction)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"Run 12, Result case LC1, Occ 2", "(12, LC1, Occ 2)"},
        {"Run 1, Result case LC1, Occ: tail", "(1, LC1, Occ)"},
        {"Run 1, Result case LC1, Occ, phase 45", "(1, LC1, Occ, 45)"},
        {"Run 1, Result case LC1, , phase 45", "(1, LC1, , phase 45)"},
        {"ERROR: Can't find source case 3", "(R: Can't find source case 3, , )"},
        {"Ru", "(, , )"},
        {"Run 1,short", "(1, , )"},
    };
    for (const auto& [text, reduced] : cases)
        EXPECT_STREQ(~ReduceListingItemText(PZString(text)), reduced) << text;
}
