// The branches bound from their groups' tables: what each kind of parameter reads from a line,
// how the call record shows it, and which refusal a wrong count or a bad value gives. Parsing
// runs nothing, so a session without a document serves.
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "tests/support/YarroServicesRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class BoundBranches : public testing::Test
{
protected:
    void SetUp() override { session.Bind(); }

    // "Method|arg|arg..." for a line that parses to a call, else the message it gave.
    std::string Parse(const std::string& line)
    {
        recorder.errors.clear();
        ParsedCommandLine parsed;
        ParseCommandLine(session, line.c_str(), parsed);
        if (parsed.kind != ParsedCommandLine::Kind::Call)
            return recorder.errors.empty() ? "fails" : recorder.errors.back();
        std::string text = parsed.call.method;
        for (const std::string& arg : parsed.call.args)
            text += "|" + arg;
        return text;
    }

    CommandSession session;
    YarroServicesRecorder recorder;
};

TEST_F(BoundBranches, KindsReadShowAndRefuse)
{
    const struct
    {
        const char* line;
        const char* parsed;
    } cases[] = {
        // Optional numbers take their command's default when missing or no number.
        {"displaysettings numdigits 7", "DisplayCommands::DisplaySettingsNumDigits|7"},
        {"displaysettings numdigits x", "DisplayCommands::DisplaySettingsNumDigits|0"},
        {"displaysettings fontsize", "DisplayCommands::DisplaySettingsFontSize|-1"},
        {"animation saveframerate x", "AnimationCommands::AnimationSaveFrameRate|-1"},
        {"animation saveframerepeat 2", "AnimationCommands::AnimationSaveFrameRepeat|2|-1|-1"},
        {"displaysettings shrinkfactor 0.25", "DisplayCommands::DisplaySettingsShrinkFactor|0.25"},
        {"eye rotleft", "DisplayCommands::EyeRotLeft|none"},
        {"eye panleft 7", "DisplayCommands::EyePanLeft|7"},
        {"result maxcoorddev x", "ResultCommands::ResultMaxCoordDev|0"},
        {"vector arrowsize 2.5", "ResultCommands::VectorArrowSize|2.5"},
        // After a value that is missing or unreadable, the later ones stay unset.
        {"eye panto 99999999999 6", "DisplayCommands::EyePanTo|none|none"},
        {"eye rotto 10 x 30", "DisplayCommands::EyeRotTo|10|none|none"},
        // Required numbers, colours and names refuse a missing word or a bad value, naming it;
        // the first refused parameter ends the reading.
        {"display alpha 300 1 2",
         "display alpha: parameter 1 \"300\": expected a whole number from 0 to 255. Usage: display alpha <alpha "
         "0-255> [<from_part> <to_part>]"},
        {"display color 1 2",
         "display color: parameter 3 missing: expected a whole number from 0 to 255. Usage: "
         "display color <r g b> [<from_part> <to_part>]"},
        {"display color 1 2 3 4", "DisplayCommands::DisplayColor|1|2|3|4|0"},
        {"contour levels 0",
         "contour levels: parameter 1 \"0\": expected a whole number from 1 to 2147483647. "
         "Usage: contour levels <levels>"},
        {"set intersectbyshellthickness x 1",
         "set intersectbyshellthickness: parameter 1 \"x\": expected a number. Usage: set "
         "intersectbyshellthickness <min> <max>"},
        {"set addbyshellthickness 0 2.5", "SetCommands::CombineByShellThickness|0|0|2.5"},
        {"display copyall 1",
         "display copyall: parameter 2 missing: expected a whole number. Usage: display copyall <from viewport> "
         "<to viewport>"},
        {"displaysettings topcolor 1 2 300",
         "displaysettings topcolor: parameters 1 to 3 \"1 2 300\": expected three whole numbers from 0 to 255 "
         "(red green blue). Usage: displaysettings topcolor <r g b>"},
        {"graph color 4 5 6", "GraphCommands::GraphColor|4|5|6"},
        {"result selectnode \"BEAM PART\"",
         "result selectnode: parameter 2 missing: expected a whole number. Usage: result selectnode <model name> "
         "<node>"},
        {"result selectelement \"BEAM PART\" 12", "ResultCommands::ResultSelectElement|BEAM PART|12"},
        {"animation modeshape",
         "animation modeshape: parameter 1 missing: expected a word. Usage: animation modeshape <steps>"},
        {"animation modeshape x", "AnimationCommands::AnimationModeShape|0"},
        {"label markersize 99999999999",
         "label markersize: parameter 1 \"99999999999\": expected a whole number. Usage: label markersize <size "
         "1-10>"},
        {"label markersize big", "DisplayCommands::LabelMarkerSize|-1"},
        {"section add 99999999999",
         "section add: parameter 1 \"99999999999\": expected a whole number. Usage: section add <id>"},
        {"section hide x", "SectionCommands::Section|0"},
        {"set delete", "set delete: parameter 1 missing: expected a set name. Usage: set delete <set name>"},
        {"set new", "SetCommands::SetNew|"},
        {"set addexisting \"my set\"", "SetCommands::CombineExisting|0|my set"},
        {"set intersectmodel grid", "SetCommands::CombineModel|1|grid"},
        // Switches and flags: nothing or an unknown word toggles.
        {"displaysettings readbeamexpansion maybe", "DisplayCommands::DisplaySettingsReadBeamExpansion"},
        {"displaysettings blacktext yes", "DisplayCommands::DisplaySettingsBlackText|true"},
        {"displayinfo legend OFF", "DisplayCommands::DisplayInfoSwitch|60|false"},
        {"label nodes", "DisplayCommands::LabelNodes"},
        {"result peaks", "ResultCommands::ResultPeaks|toggle"},
        {"result contours off 2 3", "ResultCommands::ResultContours|off|2|3"},
        {"contour type lines", "ResultCommands::ContourType|off"},
        {"contour type filled", "ResultCommands::ContourType|on"},
        {"graph legend", "GraphCommands::GraphLegend|null"},
        {"graph grid off", "GraphCommands::GraphGrid|false"},
        {"animation savecycle", "AnimationCommands::AnimationSaveCycle|null"},
        {"animation savetransparent On", "AnimationCommands::AnimationSaveTransparent|true"},
        {"displaysettings bgcolor topbottom", "DisplayCommands::DisplaySettingsBgColor|true"},
        {"model addundeformedwireframe", "ModelCommands::ModelAddUndeformedWireframe|true"},
        // The set-or-toggle commands: the part range is read either way, passed only when set.
        {"display model on 2 3", "DisplayCommands::DisplayModel|true|2|3"},
        {"display mesh maybe 2 3", "DisplayCommands::ToggleDisplayMesh"},
        {"display results off", "DisplayCommands::DisplayResults|false"},
        // Values a command always passes, and words as typed or lowered.
        {"display copyattributes 1 2", "DisplayCommands::DisplayCopyAttributes|1|2|false"},
        {"model deformed 4", "ModelCommands::ModelDeformed|true|4|0"},
        {"model undeformed", "ModelCommands::ModelUndeformed|0|0"},
        {"model save Nodes \"my nodes.txt\"", "ModelCommands::ModelSave|Nodes|my nodes.txt"},
        {"result showresultinlabel ON", "ResultCommands::ResultShowResultInLabel|on"},
        {"source \"a b.jnl\"", "FileCommands::Source|a b.jnl"},
        {"graph xtitle \"Time\\qs\\q\"", "GraphCommands::GraphXTitle|Time\"s\""},
        {"eye frame", "DisplayCommands::EyeFrame"},
        // Kinds with a rule of their group's own.
        {"eye syncnav", "DisplayCommands::EyeSyncNav|none"},
        {"eye syncnav no", "DisplayCommands::EyeSyncNav|true"},
        {"eye storedefault 1 0", "DisplayCommands::EyeStoreDefault|none"},
        {"eye storedefault 0 0 1", "DisplayCommands::EyeStoreDefault|0|0|1"},
        {"display viewports 2V", "DisplayCommands::DisplayViewports|2"},
        {"display setviewport 5", "DisplayCommands::DisplaySetViewport|1"},
        {"set showcomplementmesh TRUE", "SetCommands::SetShowComplementMesh|1"},
        {"set showcomplementmesh *", "SetCommands::SetShowComplementMesh|-1"},
        {"model scaledeformations 2 Automatic", "ModelCommands::ModelScaleDeformations|2|true"},
        {"model scaledeformations",
         "model scaledeformations: parameter 1 missing: expected a word. Usage: model scaledeformations <factor> "
         "[auto]"},
        {"vector scale -1",
         "vector scale: parameter 1 \"-1\": expected a scale factor of 0 or more. Usage: vector scale <factor> "
         "[auto]"},
        {"vector scale x", "ResultCommands::VectorScale|0|false"},
        {"result rotsetyaxis 0 1 0 2", "ResultCommands::ResultRotSetYAxis|0|1|0|true"},
        {"result rotsetxaxis 1 0",
         "result rotsetxaxis: parameters 1 to 3 \"1 0\": expected three numbers (x y z). Usage: result rotsetxaxis "
         "<x> <y> <z>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.line), c.parsed) << c.line;
}

}  // namespace
