// The display commands run line by line on the headless link with two viewports, each showing a
// frame set of three parts: the record fields each line leaves, its journal line and its
// message.
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrameSet.h"
#include "tests/support/CommandTable.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "API/view/PZOView.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class DisplayCommandLines : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        views = instance->GetDisplayManager()->GetViewManager();
        for (int id : {1, 2})
        {
            auto* view = new PZView(id);
            ASSERT_GE(views->AddView(view), 0);
            auto* frameSet = new PZFrameSet;
            frameSet->SetID(id);
            frameSet->SetNumFrames(1);
            ASSERT_TRUE(frameSet->SetNumPartAttributes(3));
            ASSERT_GE(view->AddFrameSet(frameSet), 0);
        }
        views->SetActiveViewByID(1, false);
        // The black-and-white switch needs an open database.
        ASSERT_GE(instance->GetDataManager()->AddDatabase(new PZDatabase), 0);

        manager = std::make_unique<PZYarroDatabaseManager>();
        state = &manager->GetDisplayState();
        for (int viewport : {1, 2})
        {
            state->GetRecord(viewport)->ResizePartArrays(3);
            state->GetRecord(viewport)->ResetPartDefaults();
        }
        record = state->GetRecord(1);

        session.Bind();
        link.session = &session;
        link.manager = manager.get();
        session.SetDatabaseManager(manager.get());
        link.mainWindow = true;
        link.messageWindow = true;
        journal = env.Root() + "/run.jnl";
        ASSERT_TRUE(session.StartJournal(journal.c_str()));
    }
    void TearDown() override
    {
        session.StopJournal();
        manager.reset();
        PZAPIExitTrovikAPI();
    }

    using Outcome = CommandOutcome;
    Outcome Run(const std::string& line) { return RunCommandLine(session, link, journal, line); }

    // A line, what it gives, and the record's state afterwards as a short text.
    template <class Show>
    void RunTable(const std::vector<CommandRow>& rows, Show show)
    {
        RunCommandTable(session, link, journal, rows, show);
    }

    // The per-part flags of an array getter as "101".
    template <class Getter>
    std::string Flags(Getter get) const
    {
        std::string text;
        for (int i = 0; i < 3; ++i)
            text += (record->*get)(i) ? '1' : '0';
        return text;
    }

    TempEnvironment env;
    std::string journal;
    PZTrovikAPIInstance* instance = nullptr;
    PZViewManager* views = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZYarroDisplayState* state = nullptr;
    PZYarroViewAttributes* record = nullptr;
    YarroHeadlessLink link;
    CommandSession session;
};

}  // namespace

TEST_F(DisplayCommandLines, PerPartFlags)
{
    RunTable({{"display model off 2 3", 0, "display model OFF 2 3", "Display of model turned OFF.", "100"},
              {"display model", 0, "display model ", "Display of model toggled.", "111"},
              {"display model maybe", 0, "display model ", nullptr, "000"},
              {"display model on 0 0", 0, "display model ON", nullptr, "111"}},
             [&] { return Flags(&PZYarroViewAttributes::GetModel); });
    RunTable({{"display mesh off", 0, "display mesh OFF", "Display of mesh turned OFF.", "000"},
              {"display mesh on 2", 0, "display mesh ON 2 0", nullptr, "011"},
              {"display mesh off", 0, "display mesh OFF", nullptr, "000"},
              {"display mesh on 3 2", 0, "display mesh ON 3 2", nullptr, "011"},
              {"display mesh on 0 0", 0, "display mesh ON", nullptr, "111"},
              {"display mesh on 9 9", 0, "display mesh ON 9 9", nullptr, "111"}},
             [&] { return Flags(&PZYarroViewAttributes::GetMesh); });
    RunTable({{"display transparent on 1 1", 0, "display transparent ON 1 1", "Transparency turned ON.", nullptr},
              {"display smooth", 0, "display smooth ", "Smooth shading toggled.", nullptr},
              {"display outlinemesh", 0, "display outlinemesh ", "Outline mesh toggled.", nullptr},
              {"display expanded off", 0, "display expanded OFF", "Display of expanded crossections turned OFF.",
               nullptr}},
             [] { return std::string(); });
    EXPECT_EQ(Flags(&PZYarroViewAttributes::GetTransparency), "100");
    // Only viewport 1's record changes.
    EXPECT_TRUE(state->GetRecord(2)->GetModel(-1));
}

TEST_F(DisplayCommandLines, DrawStylesAlphaAndColour)
{
    auto styles = [&] {
        std::string text;
        for (int i = 0; i < 3; ++i)
            text += char('0' + record->GetDrawStyle(i));
        return text;
    };
    RunTable({{"display lines", 0, "display lines ", "Model displayed as lines.", "111"},
              {"display hidden 2 2", 0, "display hidden 2 2", "Model displayed as hidden lines.", "141"},
              {"display points 3", 0, "display points 3 0", nullptr, "142"},
              {"display surfaces", 0, "display surfaces ", "Model displayed as surfaces.", "000"}},
             styles);
    auto alphas = [&] {
        return std::to_string(record->GetAlpha(0)) + " " + std::to_string(record->GetAlpha(1)) + " " +
               std::to_string(record->GetAlpha(2));
    };
    RunTable({{"display alpha", 1, "", nullptr, "178 178 178"},
              {"display alpha 256", 1, "", nullptr, "178 178 178"},
              {"display alpha 128", 0, "display alpha 128", "Alpha factor set to 128.", "128 128 128"},
              {"display alpha 7 2 2", 0, "display alpha 7 2 2", nullptr, "128 7 128"}},
             alphas);
    auto colour = [&] {
        const PZColorByte c = record->GetColor(0);
        return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue);
    };
    RunTable({{"display color 0 0 0", 0, "display color 0 0 0", "Color set to (red = 0, green = 0, blue = 0).",
               "0 0 1"},
              {"display color 10 20 300", 1, "", nullptr, "0 0 1"},
              {"display color 10 20", 1, "", nullptr, "0 0 1"},
              {"display color 10 20 30 1 1", 0, "display color 10 20 30 1 1", nullptr, "10 20 30"}},
             colour);
}

TEST_F(DisplayCommandLines, ViewportFlagsAndExclusiveColourings)
{
    auto modes = [&] {
        return std::string(record->showElementTypes ? "E" : "-") + (record->showThickness ? "T" : "-") +
               (record->showMaterials ? "M" : "-");
    };
    RunTable({{"display materials on", 0, "display materials ON", "Display of materials turned ON.", "--M"},
              {"display elementcolors on", 0, "display elementcolors ON", nullptr, "E--"},
              {"display shellthickness", 0, "display shellthickness ", "Display of shell thickness toggled.", "-T-"},
              {"display materials off", 0, "display materials OFF", nullptr, "-T-"},
              {"display shellthickness off", 0, "display shellthickness OFF", nullptr, "---"},
              {"display elementcolors", 0, "display elementcolors ", nullptr, "E--"}},
             modes);
    RunTable({{"display perspective off", 0, "display perspective OFF", "Orthographic view set.", "0"},
              {"display perspective", 0, "display perspective ", "Perspective view set.", "1"}},
             [&] { return std::to_string(record->perspective); });
    RunTable({{"display results on", 0, "display results ON", "Display of results turned ON.", "1"},
              {"display results", 0, "display results ", "Display of results toggled.", "0"}},
             [&] { return std::to_string(record->showResults); });
    RunTable({{"display shrunken", 0, "display shrunken ", "Display of shrunken mesh toggled.", "1"}},
             [&] { return std::to_string(record->shrunkenMesh); });
    RunTable({{"display labellift 2.5", 0, "display labellift 2.5", "Label lift factor set to 2.5", "2.5"},
              {"display labellift", 1, "", nullptr, "2.5"},
              {"display labellift x", 1, "", nullptr, "2.5"}},
             [&] { return std::string(~JournalFloat(record->labelLift)); });
    RunTable({{"display meshcolor 1 2 3", 0, "display meshcolor 1 2 3", "Mesh color set to (1 2 3).", "1 2 3"},
              {"display meshcolor 1 2", 1, "", nullptr, "1 2 3"}},
             [&] {
                 return std::to_string(record->meshColor.red) + " " + std::to_string(record->meshColor.green) + " " +
                        std::to_string(record->meshColor.blue);
             });
}

TEST_F(DisplayCommandLines, ViewportsAndLights)
{
    RunTable({{"display viewports 2h", 0, "display viewports 2H", "Viewport visibility changed to two horizontal.",
               "1"},
              {"display viewports 2V", 0, "display viewports 2V", nullptr, "2"},
              {"display viewports 4", 0, "display viewports 4", "Viewport visibility changed to four.", "3"},
              {"display viewports 3", 0, "display viewports 1", "Viewport visibility changed to one.", "0"}},
             [&] { return std::to_string(state->layout); });
    EXPECT_NE(std::find(link.calls.begin(), link.calls.end(), "SetViewportLayout 3"), link.calls.end());

    // The viewport order and the library's active view stay equal; the focus goes back to the
    // command window after the viewport's window took it.
    auto active = [&] {
        return std::to_string(state->GetViewportRecord(0)) + " " +
               std::to_string(views->GetActiveView() ? views->GetActiveView()->GetViewID() : 0);
    };
    link.calls.clear();
    RunTable({{"display setviewport 2", 0, "display setviewport 2", "Viewport 2 set active.", "2 2"}}, active);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"SetFocusToViewport 0", "FocusCommandWindow"}));
    // The record of the new active viewport is the one the style commands now change.
    EXPECT_EQ(Run("display model off").result, 0);
    EXPECT_FALSE(state->GetRecord(2)->GetModel(-1));
    EXPECT_TRUE(state->GetRecord(1)->GetModel(-1));
    RunTable({{"display setviewport 9", 0, "display setviewport 1", "Viewport 1 set active.", "1 1"},
              {"display setviewport", 0, "display setviewport 1", nullptr, "1 1"}},
             active);

    auto lights = [&] {
        std::string text;
        for (int i = 1; i <= 6; ++i)
            text += record->GetLight(i) ? '1' : '0';
        return text + (record->lighting ? " L" : " -");
    };
    RunTable({{"display lights 1 0 1", 0, "display lights 1 0 1 0 0 0",
               "Light source status set to: 1 0 1 0 0 0", "101000 L"},
              {"display lights 2 1 x 1 1 1", 0, "display lights 0 1 0 1 1 1", nullptr, "010111 L"},
              {"display lighting", 0, "display lighting ", "Lighting turned off.", "010111 -"},
              {"display lighting maybe", 0, "display lighting on", "Lighting turned on.", "010111 L"},
              {"display lighting off", 0, "display lighting off", nullptr, "010111 -"}},
             lights);
}

TEST_F(DisplayCommandLines, MissingManagerIsAnInternalError)
{
    link.manager = nullptr;
    session.SetDatabaseManager(nullptr);
    const Outcome outcome = Run("display mesh on");
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.journal, "");
    EXPECT_EQ(outcome.message, "display mesh: Yarro internal error");
}

TEST_F(DisplayCommandLines, Settings)
{
    RunTable({{"displaysettings numdigits", 1, "", "", nullptr},
              {"displaysettings numdigits 0", 1, "", "", nullptr},
              {"displaysettings numdigits 4", 0, "displaysettings numdigits 4",
               "Number of significant digits set to 4.", nullptr},
              // More digits than a double holds would make every printed number endless.
              {"displaysettings numdigits 18", 1, "",
               "displaysettings numdigits: Number of significant digits 18 invalid; must be in range [1, 17]", nullptr},
              {"displaysettings numdigits 2147483647", 1, "", nullptr, nullptr}},
             [] { return std::string(); });
    EXPECT_EQ(state->significantDigits, 4);
    EXPECT_STREQ(~views->GetNumberFormat(), "%.4g");

    RunTable({{"displaysettings shrinkfactor 0.75", 0, "displaysettings shrinkfactor 0.75",
               "Element shrink factor set to 0.75.", "0.25"},
              {"displaysettings shrinkfactor 1.5", 1, "", "", "0.25"},
              {"displaysettings shrinkfactor -0.5", 1, "", "", "0.25"},
              {"displaysettings shrinkfactor", 0, "displaysettings shrinkfactor 0", nullptr, "1"}},
             [&] { return std::string(~JournalFloat(record->labels.shrinkAmount)); });

    RunTable({{"displaysettings bgcolor TopBottom", 0, "displaysettings bgcolor topbottom",
               "Interpolate top and bottom colors", "1"},
              {"displaysettings bgcolor other", 0, "displaysettings bgcolor single", "Use single background color",
               "0"},
              {"displaysettings bgcolor", 0, "displaysettings bgcolor single", nullptr, "0"}},
             [&] { return std::to_string(record->labels.gradientBackground); });
    auto colours = [&] {
        const PZYarroLabelSettings& l = record->labels;
        return std::to_string(l.backgroundTop.red) + " " + std::to_string(l.backgroundBottom.green) + " " +
               std::to_string(l.wireframeColor.blue);
    };
    RunTable({{"displaysettings topcolor 9 8 7", 0, "displaysettings topcolor 9 8 7",
               "Background top color set to (9 8 7).", "9 0 255"},
              {"displaysettings bottomcolor 1 2 3", 0, "displaysettings bottomcolor 1 2 3",
               "Background bottom color set to (1 2 3).", "9 2 255"},
              {"displaysettings wireframecolor 4 5 6", 0, "displaysettings wireframecolor 4 5 6",
               "Color of undeformed wireframe set to (4 5 6).", "9 2 6"},
              {"displaysettings topcolor 1 2 256", 1, "", nullptr, "9 2 6"}},
             colours);

    RunTable({{"displaysettings beamwidth 11", 1, "", "displaysettings beamwidth: Beam width 11 invalid; must be in range [1, 10]",
               "3"},
              {"displaysettings beamwidth", 1, "", nullptr, "3"},
              {"displaysettings beamwidth 10", 0, "displaysettings beamwidth 10", "Beam width set to 10 pixels.",
               "10"}},
             [&] { return std::to_string(record->beamWidth); });

    auto fonts = [&] {
        int small = 0, normal = 0, large = 0;
        record->ComputeFontSizes(&small, &normal, &large);
        return std::to_string(record->labels.fontSize) + ": " + std::to_string(small) + " " +
               std::to_string(normal) + " " + std::to_string(large);
    };
    RunTable({{"displaysettings fontsize 20", 0, "displaysettings fontsize 20",
               "Font size for normal sized fonts set to: 20", "20: 16 20 24"},
              {"displaysettings fontsize 150", 0, "displaysettings fontsize 150", nullptr, "150: 120 150 180"},
              {"displaysettings fontsize", 0, "displaysettings fontsize -1", nullptr, "-1: 0 -1 -1"},
              // Heights beyond int stay at its end (the fonts refuse them as any above 100).
              {"displaysettings fontsize 2147483647", 0, "displaysettings fontsize 2147483647", nullptr,
               "2147483647: 1717986944 2147483520 2147483520"}},
             fonts);

    RunTable({{"displaysettings readbeamexpansion", 0, "displaysettings readbeamexpansion off",
               "Loading of element expansions switched off", "0"},
              {"displaysettings readbeamexpansion maybe", 0, "displaysettings readbeamexpansion on", nullptr, "1"},
              {"displaysettings readbeamexpansion off", 0, "displaysettings readbeamexpansion off", nullptr, "0"}},
             [&] { return std::to_string(record->loadElementExpansions); });

    RunTable({{"displaysettings scaleeccentricity 2", 0, "displaysettings scaleeccentricity 2",
               "Eccentricity scaling factor set to 2.", nullptr}},
             [] { return std::string(); });
    EXPECT_EQ(views->GetActiveView()->GetCurrentFrameSet()->GetPartAttributes(2)->m_general.eccentricityScale, 2.0f);
}

TEST_F(DisplayCommandLines, BlackTextTwiceRestoresTheColours)
{
    record->labels.backgroundTop = PZColorByte(10, 20, 30);
    record->meshColor = PZColorByte(40, 50, 60);
    RunTable({{"displaysettings blacktext", 0, "displaysettings blacktext ", "Black and White mode turned on.", "1"},
              {"displaysettings blacktext", 0, "displaysettings blacktext ", "Black and White mode turned off.",
               "0"}},
             [&] { return std::to_string(record->GetBlackText()); });
    EXPECT_EQ(record->labels.backgroundTop.green, 20);
    EXPECT_EQ(record->meshColor.blue, 60);
    RunTable({{"displaysettings blacktext maybe", 0, "displaysettings blacktext on", nullptr, "1"},
              {"displaysettings blacktext off", 0, "displaysettings blacktext off", nullptr, "0"}},
             [&] { return std::to_string(record->GetBlackText()); });
}

TEST_F(DisplayCommandLines, InformationSwitches)
{
    auto user = [&] { return std::to_string(record->infoBox.showUserText) + " " + ~record->infoBox.userText; };
    RunTable({{"displayinfo text on \"Load test A\"", 0, "displayinfo text on \"Load test A\"",
               "Display of user-defined text turned on.", "1 Load test A"},
              {"displayinfo text off", 0, "displayinfo text off \"\"", nullptr, "0 Load test A"},
              {"displayinfo text on", 0, "displayinfo text on \"\"", nullptr, "1 Load test A"},
              {"displayinfo text maybe", 1, "",
               "displayinfo text: parameter 1 \"maybe\": expected on or off, then the text. Usage: displayinfo text on|off [<text>]", "1 Load test A"},
              {"displayinfo text", 1, "", "displayinfo text: parameter 1 missing: expected on or off, then the text. Usage: displayinfo text on|off [<text>]",
               "1 Load test A"}},
             user);
    RunTable({{"displayinfo name", 0, "displayinfo name ", "Display of name turned off.", "0"},
              {"displayinfo name", 0, "displayinfo name ", "Display of name turned on.", "1"},
              {"displayinfo name off", 0, "displayinfo name off", nullptr, "0"},
              {"displayinfo name no", 0, "displayinfo name on", nullptr, "1"}},
             [&] { return std::to_string(record->infoBox.showName); });
    RunTable({{"displayinfo navigationcube", 0, "displayinfo navigationcube ",
               "Display of navigation cube turned off.", "0"},
              {"displayinfo superelementlegend off", 0, "displayinfo superelementlegend off",
               "Display of super element legend turned off.", nullptr},
              {"displayinfo originaxes on", 0, "displayinfo originaxes on", "Display of axes in the origin turned on.",
               nullptr}},
             [&] { return std::to_string(record->infoBox.showNavigationCube); });
    // The box as a whole goes off; the line switches keep their values.
    record->infoBox.showCreationDate = true;
    RunTable({{"displayinfo infobox off", 0, "displayinfo infobox off", "Display of infobox turned off.", "0 1 1"},
              {"displayinfo infobox on", 0, "displayinfo infobox on", nullptr, "1 1 1"}},
             [&] {
                 return std::to_string(record->infoBox.showInfoBox) + " " +
                        std::to_string(record->infoBox.showCreationDate) + " " + std::to_string(record->infoBox.showName);
             });
}

TEST_F(DisplayCommandLines, Labels)
{
    const PZYarroLabelSettings& labels = record->labels;
    RunTable({{"label materials on", 0, "label materials on", "Labeling of materials turned on.", "001"},
              {"label elements on", 0, "label elements on", "Labeling of elements turned on.", "010"},
              {"label elements off", 0, "label elements off", nullptr, "000"},
              {"label nodes", 0, "label nodes ", "Labeling of nodes turned on.", "100"},
              {"label nodes maybe", 0, "label nodes on", nullptr, "100"}},
             [&] {
                 return std::to_string(labels.nodeLabels) + std::to_string(labels.elementLabels) +
                        std::to_string(labels.materialLabels);
             });
    RunTable({{"label filter on 200", 0, "label filter on 200", "Filtering of labels turned on.", "1 200"},
              {"label filter", 0, "label filter ", "Filtering of labels turned off.", "0 200"},
              {"label filter 300", 0, "label filter on", nullptr, "1 200"},
              {"label backgroundbox off", 0, "label backgroundbox off", "Drawing of label background box turned off.",
               nullptr}},
             [&] { return std::to_string(labels.filterLabels) + " " + std::to_string(labels.maxLabels); });
    RunTable({{"label coordsyst x z", 0, "label coordsyst X Z on", "Element coordinate system X Z axes turned on.",
               "101"},
              {"label coordsyst y off", 0, "label coordsyst Y off", "Element coordinate system Y axis turned off.",
               "101"},
              {"label coordsyst yes", 0, "label coordsyst Y on", nullptr, "111"},
              {"label coordsyst on", 1, "", "", "111"},
              {"displaysettings coordsyst x off", 0, "label coordsyst X off", nullptr, "011"}},
             [&] {
                 return std::to_string(labels.elementAxisX) + std::to_string(labels.elementAxisY) +
                        std::to_string(labels.elementAxisZ);
             });
    RunTable({{"label markersize", 1, "", "label markersize: Illegal size: -1. Legal range is [1, 10].", "3"},
              {"label markersize 11", 1, "", nullptr, "3"},
              {"label markersize 10", 0, "label markersize 10", "Size of label markers set to 10.", "10"}},
             [&] { return std::to_string(labels.markerSize); });
    auto format = [&] {
        return std::to_string(labels.titleShowRun) + "[" + ~labels.titleRunText + "]" +
               std::to_string(labels.titleShowCase) + "[" + ~labels.titleCaseText + "]" +
               std::to_string(labels.titleMode) + "[" + ~labels.titleSeparator + "]" +
               std::to_string(labels.titleShowPhase) + "[" + ~labels.titlePhaseText + "]";
    };
    RunTable({{"label scanindexformat", 0, "label scanindexformat 1 \"\" 1 \"\" a \"\" 1 \"\"",
               "SCANINDEX format updated.", "1[]1[]0[]1[]"},
              {"label scanindexformat 1 \"Run \" off \", case \" phase \" / \" * \" ph \"", 0,
               "label scanindexformat 1 \"Run \" 0 \", case \" p \" / \" 255 \" ph \"", nullptr,
               "1[Run ]0[, case ]1[ / ]1[ ph ]"},
              {"label scanindexformat 0", 0, "label scanindexformat 0 \"\" 1 \"\" a \"\" 1 \"\"", nullptr,
               "0[]1[]0[]1[]"}},
             format);
    // Only "on" switches on; no word toggles.
    RunTable({{"label resandscanindex on", 0, "label resandscanindex on",
               "Show SCANINDEX together with result labels turned on", "1"},
              {"label resandscanindex yes", 0, "label resandscanindex yes", nullptr, "0"},
              {"label resandscanindex", 0, "label resandscanindex ", nullptr, "1"}},
             [&] { return std::to_string(labels.showScanIndex); });
}

TEST_F(DisplayCommandLines, CopyAttributes)
{
    RunTable({{"display copyattributes 2 2", 1, "", "display copyattributes: Source and destination viewport are the same.",
               nullptr},
              {"display copyattributes 1 5", 1, "",
               "display copyattributes: Illegal viewport number given as parameter. Must be from 1 to 4.", nullptr},
              {"display copyattributes 1", 1, "",
               "display copyattributes: parameter 2 missing: expected a whole number. Usage: display copyattributes <from "
               "viewport> <to viewport>",
               nullptr}},
             [] { return std::string(); });

    // Both viewports show the same model, so no model is selected; this fixture has no frame
    // generator to select a result with, so the copy stops at the result step, reports it and
    // leaves the destination active, and the journal stays empty.
    record->modelId = 1;
    state->GetRecord(2)->modelId = 1;
    const Outcome outcome = Run("display copyall 1 2");
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.journal, "");
    EXPECT_EQ(outcome.message, "display copyall: Couldn't copy result settings.");
    EXPECT_EQ(link.infos, (std::vector<std::string>{"Viewport 2 set active."}));
    EXPECT_EQ(state->GetViewportRecord(0), 2);
    EXPECT_EQ(views->GetActiveView()->GetViewID(), 2);
    ASSERT_EQ(Run("display setviewport 1").result, 0);
    const PZYarroViewAttributes* copy = state->GetRecord(2);

    // A source without a frame set changes nothing.
    ASSERT_TRUE(views->GetViewByID(1)->RemoveFrameSetByID(1));
    record->SetLight(4, true);
    RunTable({{"display copyattributes 1 2", 1, "",
               "display copyattributes: Can't copy attributes from viewport 1 to viewport 2. A model must be present.",
               nullptr}},
             [] { return std::string(); });
    EXPECT_FALSE(copy->GetLight(4));
}
