// The information box: texts from a frame set, plain text, wrapping and layout, measured with
// the draw context's own font 0.
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "tests/drawing/gl_drawing_support.h"
#include "tests/support/ReferenceImage.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/render/PZOInfoBox.h"
#include "API/view/PZOView.h"
#include "API/render/PZOViewSettings.h"
#include "tests/support/own_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const PZStringArray& array)
{
    std::vector<std::string> out;
    for (int i = 0; i < array.GetCount(); ++i)
        out.push_back(~array[i]);
    return out;
}

// 2026-03-04 05:06 local time, whatever the machine's zone.
std::time_t FixedClock()
{
    std::tm t{};
    t.tm_year = 126, t.tm_mon = 2, t.tm_mday = 4, t.tm_hour = 5, t.tm_min = 6, t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST(InfoBox, WrapTokensAndCustomText)
{
    int limit = -1;
    EXPECT_TRUE(PZInfoBoxParseWrapToken("x{{WRAP 2}}text", limit));
    EXPECT_EQ(limit, 2);
    EXPECT_TRUE(PZInfoBoxParseWrapToken("{{WRAP}}text", limit));
    EXPECT_EQ(limit, 0);
    EXPECT_TRUE(PZInfoBoxParseWrapToken("{{WRAP abc}}text", limit));
    EXPECT_EQ(limit, 0);
    EXPECT_FALSE(PZInfoBoxParseWrapToken("{{WRAP 2 text", limit));
    EXPECT_EQ(std::string(~PZInfoBox::StripWrapTokens("ahead{{WRAP 2}}shown")), "shown");

    PZViewSettings settings;
    PZInfoBox& box = settings.GetInfoBox();
    box.SetCustomText(" a \n\nb");
    EXPECT_EQ(Lines(box.GetCustomTextLines()), (std::vector<std::string>{" a ", "", "b"}));
    EXPECT_EQ(std::string(~box.GetCustomText()), " a \n\nb");
    box.SetBackgroundColor(0x00332211, 9);
    EXPECT_EQ(box.GetBackgroundColor(), PZColorByte(0x11, 0x22, 0x33));
    EXPECT_EQ(box.GetBackgroundAlpha(), 9);
    EXPECT_GE(settings.GetModifiedCount(), 2u);
}

TEST(InfoBox, PlainTextModes)
{
    PZInfoBox box;
    box.SetClock(FixedClock);
    for (auto setter : {&PZInfoBox::SetShowAppName, &PZInfoBox::SetShowViewTitle, &PZInfoBox::SetShowModelNames,
                        &PZInfoBox::SetShowDatabaseName, &PZInfoBox::SetShowAnalysisTitle,
                        &PZInfoBox::SetShowResultNames})
        (box.*setter)(false);
    PZStringArray lines;
    box.GetText(lines);
    EXPECT_EQ(lines.GetCount(), 0);

    box.SetShowAppName(true);
    box.GetText(lines);
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{"", "2026-03-04", ""}));

    box.SetUserMode(true);
    box.SetUserModeDateAndTime(true);
    box.SetCustomText("first\nsecond");
    lines.Free();
    box.GetText(lines);
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{"first", "2026-03-04 05:06", "second"}));
}

// A frame set of database 1 in its own library instance, with one frame of state 1 holding
// models 1 (named) and 2 (no record).
class InfoBoxTexts : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = MakeOwnInstance();
        ASSERT_NE(instance, nullptr);
        instance->SetApplicationName("Tool");
        auto* database = new PZDatabase;
        database->SetName("run.db");
        auto* info = new PZDataFEMModelInfo;
        info->m_iID = 1;
        info->m_sName = "Hull";
        database->GetMetaData()->m_apFEMModelInfo.Add(info);
        ASSERT_TRUE(AddDatabaseWithID(*instance, database, 1));
        frameSet = new PZFrameSet;
        frameSet->SetID(1);
        frameSet->GetFrameGenerator()->SetDatabaseID(1);
        instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, frameSet->CreateFrame());
        state = new PZDataState;
        for (int id : {1, 2})
        {
            auto* model = new PZDataFEMModel;
            model->SetID(id);
            state->AddFEMModel(model);
        }
        frameSet->GetFrame(0)->SetDataState(state);
    }
    void TearDown() override { delete instance; }

    PZTrovikAPIInstance* instance = nullptr;
    PZFrameSet* frameSet = nullptr;
    PZDataState* state = nullptr;
};

TEST_F(InfoBoxTexts, ModelsAndResultsFromTheFrameSet)
{
    frameSet->GetFrameGenerator()->SetFringeResultID(PZIntPair(7, 0));
    PZView view(3);
    view.SetTitle("Top");
    PZInfoBox box;
    box.SetShowIDs(true);
    box.SetShowResultInfo(true);
    box.Update(&view, frameSet, 0);
    EXPECT_EQ(std::string(~box.GetApplicationName()), "Tool");
    EXPECT_EQ(std::string(~box.GetDatabaseName()), "run.db");
    EXPECT_EQ(Lines(box.GetModelLines()), (std::vector<std::string>{"[1] Hull", "[2] "}));
    EXPECT_EQ(Lines(box.GetResultLabels()), (std::vector<std::string>{"Frin:"}));
    EXPECT_EQ(Lines(box.GetResultNames()), (std::vector<std::string>{"[7] ???"}));
    EXPECT_EQ(Lines(box.GetResultInfos()), (std::vector<std::string>{""}));

    // Without IDs the unnamed model gives no line; without a frame there is no data state,
    // yet the result keeps its label and name.
    box.SetShowIDs(false);
    box.Update(&view, frameSet, -1);
    EXPECT_EQ(box.GetModelLines().GetCount(), 0);
    EXPECT_EQ(Lines(box.GetResultNames()), (std::vector<std::string>{"???"}));
    EXPECT_EQ(Lines(box.GetResultInfos()), (std::vector<std::string>{""}));
    box.Update(&view, frameSet, 0);
    EXPECT_EQ(Lines(box.GetModelLines()), (std::vector<std::string>{"Hull"}));

    box.SetClock(FixedClock);
    PZStringArray lines;
    box.GetText(lines);
    EXPECT_EQ(Lines(lines), (std::vector<std::string>{"Tool", "2026-03-04", "Top", "", "DB: run.db", "Mod: Hull",
                                                      "Frin: ???", "Frin:"}));
}

class InfoBoxLayout : public drawing_support::OffscreenDrawing
{
protected:
    InfoBoxLayout() : OffscreenDrawing(320, 240) {}
    PZBitmapFont& Font() { return *m_draw->GetFont(0); }
    int Width(const char* text) { return Font().GetTextWidth(text); }
};

TEST_F(InfoBoxLayout, ShownFromHalfTheViewWidth)
{
    PZInfoBox box;
    box.SetAutoWidth(false);
    const int h = Font().GetTextHeight("A") + 1;
    PZInfoBoxRect frame, area;
    EXPECT_FALSE(box.ComputeLayout(300, 240, h, frame, area, *m_draw));
    ASSERT_TRUE(box.ComputeLayout(320, 240, h, frame, area, *m_draw));
    EXPECT_EQ(frame.right, 317);
    EXPECT_EQ(frame.left, 157);
    EXPECT_EQ(frame.bottom, 2);
    EXPECT_EQ(frame.top, h + 8);   // the application name alone
    EXPECT_EQ(area.left, 160);
    EXPECT_EQ(area.right, 314);

    // Automatic width follows the widest text plus the label column.
    box.SetAutoWidth(true);
    box.SetCustomString1("a custom line that is rather wide");
    box.SetShowCustom1(true);
    ASSERT_TRUE(box.ComputeLayout(1000, 240, h, frame, area, *m_draw));
    EXPECT_EQ(frame.right - frame.left, std::max(160, Width("a custom line that is rather wide") + 10));
}

TEST_F(InfoBoxLayout, WrappingCases)
{
    const std::string text = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda";
    const int w = Width(text.c_str()) / 3;
    PZStringArray pieces;
    ASSERT_TRUE(PZInfoBox::WrapLine(("{{WRAP 2}}" + text).c_str(), Font(), w, pieces));
    ASSERT_EQ(pieces.GetCount(), 2);
    EXPECT_LT(Width(~pieces[0]), w);
    EXPECT_TRUE(std::string(~pieces[1]).ends_with("..."));
    EXPECT_LT(Width(~pieces[1]), w);

    // Without a limit: as many lines as needed, every piece below the width, words broken
    // with "-" where no blank falls at the break, nothing lost.
    const std::string word = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";
    pieces.Free();
    ASSERT_TRUE(PZInfoBox::WrapLine(("{{WRAP}}" + word).c_str(), Font(), Width("abcdefghij"), pieces));
    ASSERT_GT(pieces.GetCount(), 3);
    std::string joined;
    for (int i = 0; i < pieces.GetCount(); ++i)
    {
        std::string piece = ~pieces[i];
        EXPECT_LT(Width(piece.c_str()), Width("abcdefghij"));
        if (i + 1 < pieces.GetCount())
        {
            ASSERT_TRUE(piece.ends_with("-"));
            piece.pop_back();
        }
        joined += piece;
    }
    EXPECT_EQ(joined, word);
    EXPECT_EQ(PZInfoBox::CountWrappedLines(("{{WRAP}}" + word).c_str(), Font(), Width("abcdefghij")),
              pieces.GetCount());

    // Narrower than one character: one character per line, and wrapping ends.
    pieces.Free();
    ASSERT_TRUE(PZInfoBox::WrapLine("{{WRAP}}abc", Font(), 1, pieces));
    EXPECT_EQ(Lines(pieces), (std::vector<std::string>{"a-", "b-", "c"}));
    pieces.Free();
    ASSERT_TRUE(PZInfoBox::WrapLine("{{WRAP 3}}", Font(), 50, pieces));
    EXPECT_EQ(pieces.GetCount(), 0);
    EXPECT_EQ(PZInfoBox::CountWrappedLines("{{WRAP 3}}", Font(), 50), 1);
}

class InfoBoxPicture : public drawing_support::OffscreenDrawing
{
protected:
    InfoBoxPicture() : OffscreenDrawing(240, 100) {}
};

TEST_F(InfoBoxPicture, DrawsTheBoxInTheCorner)
{
    PZInfoBox box;
    box.SetWidth(110);
    box.SetClock(FixedClock);
    box.SetTransparent(false);
    box.SetUserMode(true);
    box.SetCustomText("Header\nbody");
    box.Draw(*m_draw);
    EXPECT_TRUE(reference_image::MatchesReference("info_box_user_mode", 240, 100));

    // Normal mode, header row and title in the header colour, then the custom string.
    glClear(GL_COLOR_BUFFER_BIT);
    PZView view(1);
    view.SetTitle("Top view");
    box.SetUserMode(false);
    box.SetShowCustom1(true);
    box.SetCustomString1("Load case 3");
    box.Update(&view, nullptr, 0);
    box.Draw(*m_draw);
    EXPECT_TRUE(reference_image::MatchesReference("info_box_normal_mode", 240, 100));
}

}  // namespace
