// The animation commands run line by line on the headless link, whose four views draw into
// off-screen contexts, over the reader double of the loader tests grown by two result cases with
// several occurrences: run 1 holds cases 1 (real), 2, 3 (complex), 4 (five occurrences, result
// cases 4 to 8) and 5 (two occurrences, result cases 9 and 10). Each occurrence k carries the
// reference value 2 pi k, so a frame of an occurrence animation names its result case. Saved
// films and animated GIFs are read back by other programs.
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/commands/AnimationCommandsSaving.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/image/PZOImageDIB.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "tests/support/results_reader_access.h"
#include "API/view/PZOView.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr float kTwoPi = 2.0f * 3.1415927f;

class OccurrenceAccess : public ReaderAccess
{
public:
    int GetNumResultCases(int id) override { return id >= 2 ? 10 : 0; }
    PZYarroResultCase* ReadResultCase(int id, int number) override
    {
        if (number <= 3)
            return ReaderAccess::ReadResultCase(id, number);
        // Alike complex case 3 in what it holds, which lets it carry a reference value.
        PZYarroResultCase* rc = ReaderAccess::ReadResultCase(id, 3);
        rc->SetID(number);
        rc->SetCaseNumber(number <= 8 ? 4 : 5);
        rc->SetReferenceValue(kTwoPi * float(number));
        return rc;
    }
};

// The link's AVI compression choice and Yes/No answers, counted; the library's states are
// looked up as the application does.
class AnimationLink : public YarroHeadlessLink
{
public:
    PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID) override
    {
        return PZYarroApplicationServices::GetDatabaseStateObject(stateID, modelID);
    }
    int AskAviCompression() override
    {
        Record("AskAviCompression");
        return compression;
    }
    bool AskYesNo(const PZString& text) override
    {
        Record(std::string("AskYesNo ") + (~text)[6]);   // "Error setting ..." or "Error creating ..."
        return yesAnswers-- > 0;
    }
    int compression = 0;
    int yesAnswers = 0;
};

const int kDisplacementY = PackResultKey(1, 3, 7, kDispX + 1);
const int kComplexY = PackResultKey(3, 3, 7, kDispX + 1);

class AnimationCommandsTest : public QuietErrorsTest
{
protected:
    void SetUp() override
    {
        QuietErrorsTest::SetUp();
        GetAnimationSaveSettings() = AnimationSaveSettings();
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        link.emplace();
        if (!link->CreateViews(64, 48))
            GTEST_SKIP() << "no off-screen OpenGL context";
        views = instance->GetDisplayManager()->GetViewManager();
        views->SetActiveViewByID(1, false);
        access = new OccurrenceAccess;
        manager = std::make_unique<PZYarroDatabaseManager>();
        manager->SetAccessFactory([this](int, int) -> PZYarroDBAccess* {
            PZYarroDBAccess* made = access;
            access = nullptr;
            return made;
        });
        PZStringArray files;
        files.AddGrow((env.Root() + "/R1.HIN").c_str());
        ASSERT_TRUE(manager->Open(files, 0));
        ASSERT_TRUE(manager->SelectModel(2));
        ASSERT_TRUE(manager->GetDisplayState().FillResultCaseList());
        record = manager->GetDisplayState().GetRecord(1);
        ASSERT_NE(record, nullptr);
        ChooseCase(3);

        session.Bind();
        link->session = &session;
        link->manager = manager.get();
        session.SetDatabaseManager(manager.get());
        link->messageWindow = true;
        journal = env.Root() + "/run.jnl";
        ASSERT_TRUE(session.StartJournal(journal.c_str()));
    }
    void TearDown() override
    {
        session.StopJournal();
        manager.reset();
        delete access;
        link.reset();
        PZAPIExitTrovikAPI();
        QuietErrorsTest::TearDown();
    }

    // The record's run 1, case at the index (3: case 4 with its five occurrences).
    void ChooseCase(int caseIndex)
    {
        record->runIndex = 0;
        record->caseIndex = caseIndex;
        record->occurrenceIndex = 0;
    }
    // Loads the key and makes it the viewport's shown result.
    void Show(int key, int caseId)
    {
        ASSERT_TRUE(manager->LoadViewResult(caseId, key, settings))
            << (link->errors.empty() ? std::string() : link->errors.front());
        record->resultKey = key;
    }
    PZView* View() { return views->GetViewByID(1); }
    int Frames() { return View()->GetCurrentFrameSet()->GetNumFrames(); }
    PZAnimationControl& Control() { return *View()->GetAnimationControl(); }
    // The result case each frame shows, read back from its reference value.
    std::vector<int> FrameCases()
    {
        std::vector<int> cases;
        const PZIntArray& states = View()->GetCurrentFrameSet()->GetFrameGenerator()->GetStateIDs();
        for (int i = 0; i < states.GetCount(); ++i)
        {
            const PZDataStateInfo* info =
                PZAPIGetDataManager()->GetDatabase(0)->GetMetaData()->m_apStateInfo.GetByID(states[i]);
            cases.push_back(info ? int(info->m_fRefValue + 0.5f) : -1);
        }
        return cases;
    }

    struct Outcome
    {
        int result;
        std::string journal, message;
    };
    // Runs the line: its result, the journal line it added ("" none), its first error line (the
    // first line of it) or else its last information line.
    Outcome Run(const std::string& line)
    {
        const std::string before = ReadFile(journal);
        link->infos.clear();
        link->errors.clear();
        Outcome outcome;
        outcome.result = session.ExecuteCommandLine(line.c_str());
        std::string added = ReadFile(journal).substr(before.size());
        if (!added.empty() && added.back() == '\n')
            added.pop_back();
        outcome.journal = added;
        if (!link->errors.empty())
            outcome.message = link->errors.front().substr(0, link->errors.front().find('\n'));
        else if (!link->infos.empty())
            outcome.message = link->infos.back();
        return outcome;
    }
    // The error lines of the last run, each without the token in front.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : link->errors)
            lines.push_back(line.substr(line.find(": ") + 2, line.find('\n') - line.find(": ") - 2));
        return lines;
    }
    std::string Folder(const std::string& name)
    {
        const std::string path = env.Root() + "/" + name;
        std::filesystem::create_directories(path);
        return path;
    }
    std::vector<std::string> Listing(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The tool's standard output ("" when it fails).
    std::string Tool(const std::string& command)
    {
        const std::string output = env.Root() + "/tool.txt";
        if (std::system((command + " > '" + output + "' 2>/dev/null").c_str()) != 0)
            return "";
        return ReadFile(output);
    }
    // "frames,rate,codec" of the film's video stream as ffprobe reads it.
    std::string Film(const std::string& path)
    {
        std::string text = Tool("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                "stream=nb_read_frames,r_frame_rate,codec_name -of csv=p=0 '" + path + "'");
        while (!text.empty() && (text.back() == '\n' || text.back() == ','))
            text.pop_back();
        return text;
    }

    TempEnvironment env;
    std::optional<AnimationLink> link;   // goes before the library instance
    CommandSession session;
    std::string journal;
    PZTrovikAPIInstance* instance = nullptr;
    PZViewManager* views = nullptr;
    OccurrenceAccess* access = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZYarroViewAttributes* record = nullptr;
    PZYarroEvaluationSettings settings;
};

}  // namespace

TEST_F(AnimationCommandsTest, PlaybackWithoutAnAnimationIsRefused)
{
    for (const char* line : {"animation start", "animation stop", "animation end", "animation backward",
                             "animation step", "animation stepbackward", "animation pause", "animation maxfps 10"})
    {
        SCOPED_TRACE(line);
        const Outcome outcome = Run(line);
        EXPECT_EQ(outcome.result, 1);
        EXPECT_EQ(Errors(), std::vector<std::string>{"No animation loaded"});
        EXPECT_EQ(outcome.journal, "");
    }
    // Without a record for the active view's ID: the internal error.
    link->manager = nullptr;
    session.SetDatabaseManager(nullptr);
    EXPECT_NE(Run("animation start").message.find("Yarro internal error"), std::string::npos);
}

TEST_F(AnimationCommandsTest, PlaybackDrivesTheViewsAnimationControl)
{
    Show(kDisplacementY, 1);
    ASSERT_EQ(Run("animation modeshape 4").result, 0);
    ASSERT_EQ(Frames(), 4);

    struct Row
    {
        const char* line;
        const char* journal;
        const char* message;
        bool running;
        int direction, frame;
    };
    const Row rows[] = {
        {"animation start", "animation start ", "Animation started", true, 0, 0},
        {"animation pause", "animation pause ", "Animatation paused", false, 0, 0},
        {"animation step", "animation step ", "Animatation advanced by one frame", false, 0, 1},
        {"animation step", "animation step ", "Animatation advanced by one frame", false, 0, 2},
        {"animation pause", "animation pause ", "Animatation paused", false, 0, 2},
        {"animation stepbackward", "animation stepbackward ", "Animatation set one frame backward", false, 0, 1},
        {"animation backward", "animation backward ", "Animatation set to play backward", true, 1, 1},
        {"animation stop", "animation stop ", "Animation stopped", false, 1, 0},
        {"animation maxfps -10", "animation maxfps 10", "Maximum number of frames per second set to 10", false, 1, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        const Outcome outcome = Run(row.line);
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.journal, row.journal);
        EXPECT_EQ(outcome.message, row.message);
        EXPECT_EQ(Control().IsAnimationRunning(), row.running);
        EXPECT_EQ(Control().GetDirection(), row.direction);
        EXPECT_EQ(Control().GetCurrentAnimationFrameIndex(), row.frame);
    }
    EXPECT_EQ(Control().GetFrameChangeDelay(), 100u);
    EXPECT_EQ(Control().GetFirstFrameDelay(), 100u);

    // A rate of 0 has no delay: refused, naming the rate, the delay kept; a huge rate gives 0.
    Outcome zero = Run("animation maxfps 0");
    EXPECT_EQ(zero.result, 1);
    EXPECT_NE(zero.message.find(" 0 "), std::string::npos) << zero.message;
    EXPECT_EQ(zero.journal, "");
    EXPECT_EQ(Control().GetFrameChangeDelay(), 100u);
    EXPECT_EQ(Run("animation maxfps 5000").result, 0);
    EXPECT_EQ(Control().GetFrameChangeDelay(), 0u);
    EXPECT_EQ(Run("animation maxfps").result, 1);   // the rate is required

    const Outcome end = Run("animation end");
    EXPECT_EQ(end.result, 0);
    EXPECT_EQ(end.message, "Animation ended, returning to static display");
    EXPECT_EQ(Frames(), 1);
    EXPECT_EQ(Run("animation end").message, "animation end: No animation loaded");
}

// Another model in the viewport replaces the animated case: the animation ends with it, so
// neither the running control nor the record's animation outlives the case.
TEST_F(AnimationCommandsTest, SelectingAnotherModelEndsTheAnimation)
{
    Show(kDisplacementY, 1);
    ASSERT_EQ(Run("animation modeshape 4").result, 0);
    ASSERT_EQ(Run("animation start").result, 0);
    ASSERT_TRUE(Control().IsAnimationRunning());
    ASSERT_EQ(record->animationInfo.mode, 3);

    ASSERT_TRUE(manager->SelectModel(1));
    EXPECT_FALSE(Control().IsAnimationRunning());
    EXPECT_EQ(Control().GetCurrentAnimationFrameIndex(), 0);
    EXPECT_EQ(record->animationInfo.mode, 0);
    EXPECT_EQ(record->animationInfo.count, 0);
    EXPECT_EQ(Frames(), 1);
    EXPECT_EQ(Run("animation start").message, "animation start: No animation loaded");
}

TEST_F(AnimationCommandsTest, FrequencySweepValidatesBeforeTouchingTheViewport)
{
    Show(kComplexY, 3);
    const Outcome made = Run("animation frequency 0 360 10");
    EXPECT_EQ(made.result, 0);
    EXPECT_EQ(made.journal, "animation frequency 0 360 10");
    EXPECT_EQ(made.message, "Frequency domain animation created");
    EXPECT_EQ(Frames(), 37);
    Control().SetAnimationRunning(true);

    const struct
    {
        const char* line;
        const char* error;
    } refused[] = {
        {"animation frequency 90 90 10", "Start angle greater than stop angle"},
        {"animation frequency 100 20 10", "Start angle greater than stop angle"},
        {"animation frequency 0 360 0.01", "Step too small"},
        {"animation frequency 0 400 10", "Stop angle out of range [0 - 360]"},
        {"animation frequency -1 100 10", "Start angle out of range [0 - 360]"},
        {"animation frequency 0 100 0", "Step out of range <0 - 360>"},
        {"animation frequency 0 100 360", "Step out of range <0 - 360>"},
    };
    for (const auto& row : refused)
    {
        SCOPED_TRACE(row.line);
        const Outcome outcome = Run(row.line);
        EXPECT_EQ(outcome.result, 1);
        EXPECT_EQ(Errors(), std::vector<std::string>{row.error});
        EXPECT_EQ(outcome.journal, "");
        EXPECT_EQ(Frames(), 37);
        EXPECT_TRUE(Control().IsAnimationRunning());
    }
    EXPECT_EQ(Run("animation frequency 0 90").result, 1);   // three angles are required

    // A sweep of a real result is refused by the database manager: the viewport is static.
    Show(kDisplacementY, 1);
    ASSERT_EQ(Run("animation modeshape 4").result, 0);
    const Outcome real = Run("animation frequency 0 90 45");
    EXPECT_EQ(real.result, 1);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Unable to create frequency domain animation in current view"});
    EXPECT_EQ(Frames(), 1);
}

TEST_F(AnimationCommandsTest, OccurrenceAnimationPicksItsNumbers)
{
    Show(kDisplacementY, 1);
    struct Row
    {
        int caseIndex;
        const char* line;
        int result;
        const char* journal;
        std::vector<int> cases;   // result cases of the frames when made
        const char* error;
    };
    const Row rows[] = {
        {3, "animation cases all skip 2", 0, "animation cases all skip 2", {4, 6}, ""},
        {3, "animation cases all except 2 4", 0, "animation cases all except 2 4 skip 1", {4, 6, 8}, ""},
        {3, "animation cases ALL EXCEPT 5 SKIP 1", 0, "animation cases all except 5 skip 1", {4, 5, 6, 7}, ""},
        {3, "animation cases all except 1 skip 2", 1, "", {}, "Unable to create animation over result cases in current view"},
        {3, "animation cases all", 0, "animation cases all skip 1", {4, 5, 6, 7, 8}, ""},
        {4, "animation cases all skip 3", 1, "", {}, "Unable to create animation over result cases in current view"},
        {3, "animation cases all skip 0", 1, "", {}, "Unable to create animation over result cases in current view"},
        {3, "animation cases all skip -1", 1, "", {}, "Unable to create animation over result cases in current view"},
        {0, "animation cases all", 1, "", {}, "Unable to create animation over less than 2 occurrences."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        ChooseCase(row.caseIndex);
        const Outcome outcome = Run(row.line);
        EXPECT_EQ(outcome.result, row.result);
        EXPECT_EQ(outcome.journal, row.journal);
        if (row.result == 0)
        {
            EXPECT_EQ(outcome.message, "Animation over result cases created");
            EXPECT_EQ(FrameCases(), row.cases);
        }
        else
        {
            EXPECT_EQ(Errors(), std::vector<std::string>{row.error});
        }
    }
    // Anything but "all" fails the line, naming the word and what the command takes.
    ChooseCase(3);
    const Outcome first = Run("animation cases first");
    EXPECT_EQ(first.result, 1);
    ASSERT_EQ(link->errors.size(), 1u);
    EXPECT_EQ(link->errors[0].rfind("animation cases: parameter 1 \"first\": expected all [except <case numbers>] [skip <n>]", 0), 0u)
        << link->errors[0];
    EXPECT_EQ(first.journal, "");
}

TEST_F(AnimationCommandsTest, ModeShapeSetupAndRefusal)
{
    Show(kDisplacementY, 1);
    const Outcome made = Run("animation modeshape 8");
    EXPECT_EQ(made.result, 0);
    EXPECT_EQ(made.journal, "animation modeshape 8");
    EXPECT_EQ(made.message, "Mode shape animation over 8 steps created");
    EXPECT_EQ(Frames(), 8);
    const Outcome one = Run("animation modeshape 1");
    EXPECT_EQ(one.result, 1);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Unable to create mode shape animation over 1 steps"});
    EXPECT_EQ(Frames(), 1);   // the earlier animation was ended first
    // The status text and wait cursor are undone on the way out of a failure too.
    const auto pushes = std::count_if(link->calls.begin(), link->calls.end(),
                                      [](const std::string& c) { return c.rfind("PushStatusText", 0) == 0; });
    const auto pops = std::count(link->calls.begin(), link->calls.end(), std::string("PopStatusText"));
    EXPECT_EQ(pushes, pops);
    EXPECT_EQ(std::count(link->calls.begin(), link->calls.end(), std::string("WaitCursor on")),
              std::count(link->calls.begin(), link->calls.end(), std::string("WaitCursor off")));
}

TEST_F(AnimationCommandsTest, SaveSettings)
{
    struct Row
    {
        const char* line;
        int result;
        const char* journal;
        std::vector<std::string> errors;
        const char* message;   // the last information line
    };
    const Row rows[] = {
        {"animation saveframerepeat 0", 1, "", {"Frame repeat 0 out of range ([1, 100])"}, ""},
        {"animation saveframerepeat 3 4 5", 0, "animation saveframerepeat 3 4 5", {},
         "Frame repeat for saved animation sequence set to 3 (first 4, last 5)"},
        {"animation saveframerepeat 2 200 3", 0, "animation saveframerepeat 2 -1 3",
         {"First frame repeat 200 out of range ([0, 100])"},
         "Frame repeat for saved animation sequence set to 2 (first 4, last 3)"},
        {"animation saveframerepeat 1 0", 0, "animation saveframerepeat 1 0", {},
         "Frame repeat for saved animation sequence set to 1 (first 0, last 3)"},
        {"animation saveframerate -5", 0, "animation saveframerate -1", {},
         "Target frame rate for saved animation sequence set use current maxfps"},
        {"animation saveframerate", 0, "animation saveframerate -1", {},
         "Target frame rate for saved animation sequence set use current maxfps"},
        {"animation saveframerate 0", 1, "", {"Frame rate 0 out of range <0, 100]"}, ""},
        {"animation saveframerate 101", 1, "", {"Frame rate 101 out of range <0, 100]"}, ""},
        {"animation saveframerate 12.5", 0, "animation saveframerate 12.5", {},
         "Target frame rate for saved animation sequence set to 12.5"},
        {"animation saveloops forever", 0, "animation saveloops forever", {},
         "Saved animated GIF sequence set to loop forever"},
        {"animation saveloops -3", 0, "animation saveloops forever", {},
         "Saved animated GIF sequence set to loop forever"},
        {"animation saveloops 4", 0, "animation saveloops 4", {}, "Number of loops for saved animated GIF sequence set to 4"},
        {"animation savesize 800", 0, "animation savesize 800 -1", {},
         "Image size for saved animation sequence set to 800X<view height>"},
        {"animation savesize 0 300", 0, "animation savesize 0 300", {},
         "Image size for saved animation sequence set to <view width>X300"},
        {"animation savesize", 0, "animation savesize -1 -1", {},
         "Image size for saved animation sequence set to <view width>X<view height>"},
        {"animation savecycle", 0, "animation savecycle on", {}, "Cycling of saved animation sequence turned on"},
        {"animation savecycle", 0, "animation savecycle off", {}, "Cycling of saved animation sequence turned off"},
        {"animation savecycle ON", 0, "animation savecycle on", {}, "Cycling of saved animation sequence turned on"},
        {"animation savetransparent on", 0, "animation savetransparent on", {},
         "Transparent background for saved animated GIF sequence turned on"},
        {"animation savetransparent yes", 0, "animation savetransparent off", {},
         "Transparent background for saved animated GIF sequence turned off"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        const Outcome outcome = Run(row.line);
        EXPECT_EQ(outcome.result, row.result);
        EXPECT_EQ(outcome.journal, row.journal);
        EXPECT_EQ(Errors(), row.errors);
        EXPECT_EQ(link->infos.empty() ? std::string() : link->infos.back(), row.message);
    }
    const AnimationSaveSettings& stored = GetAnimationSaveSettings();
    EXPECT_EQ(stored.frameRepeat, 1);
    EXPECT_EQ(stored.firstFrameRepeat, 0);
    EXPECT_EQ(stored.lastFrameRepeat, 3);
    EXPECT_FLOAT_EQ(stored.frameRate, 12.5f);
    EXPECT_EQ(stored.loops, 4);
    EXPECT_EQ(stored.imageWidth, -1);
    EXPECT_EQ(stored.imageHeight, -1);
    EXPECT_TRUE(stored.cycle);
    EXPECT_FALSE(stored.transparent);
}

TEST_F(AnimationCommandsTest, AnimatedGifHoldsEveryImage)
{
    Show(kDisplacementY, 1);
    ASSERT_EQ(Run("animation modeshape 4").result, 0);
    ASSERT_EQ(Run("animation saveframerepeat 2 3 1").result, 0);
    ASSERT_EQ(Run("animation savesize 40 30").result, 0);
    const std::string folder = Folder("gif");
    const Outcome saved = Run("animation savegif \"" + folder + "/anim\"");
    ASSERT_EQ(saved.result, 0) << saved.message;
    EXPECT_EQ(saved.journal, "animation savegif " + folder + "/anim");
    EXPECT_EQ(saved.message, "Animation saved to Animated GIF File " + folder + "/anim.GIF");
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"anim.GIF"});
    // 4 steps of 2 images, 3 more of the first and 1 more of the last; 20 frames per second.
    const std::string info = Tool("gifsicle --info '" + folder + "/anim.GIF'");
    EXPECT_NE(info.find(" 12 images"), std::string::npos) << info;
    EXPECT_NE(info.find("delay 0.05s"), std::string::npos) << info;
    EXPECT_EQ(GetAnimationSaveSettings().lastFileType, 0);
}

TEST_F(AnimationCommandsTest, AviFilmsInEachCompression)
{
    Show(kDisplacementY, 1);
    ASSERT_EQ(Run("animation modeshape 4").result, 0);
    const std::string folder = Folder("avi");
    WriteFile(folder + "/trv_1.bmp", "the user's own file");
    struct Row
    {
        int compression;
        const char* rateLine;
        unsigned delay;
        const char* film;   // frames,rate,codec
    };
    const Row rows[] = {
        {0, "animation saveframerate -1", 50, "rawvideo,20/1,4"},
        {1, "animation saveframerate -1", 0, "mjpeg,100/1,4"},
        {0, "animation saveframerate 0.5", 50, "rawvideo,1/1,4"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.film);
        link->compression = row.compression;
        ASSERT_EQ(Run(row.rateLine).result, 0);
        Control().SetFrameChangeDelay(row.delay);
        const Outcome saved = Run("animation saveavi \"" + folder + "/anim\"");
        ASSERT_EQ(saved.result, 0) << saved.message;
        EXPECT_EQ(saved.journal, "animation saveavi " + folder + "/anim");
        EXPECT_EQ(Film(folder + "/anim.AVI"), row.film);
        EXPECT_EQ(Listing(folder), (std::vector<std::string>{"anim.AVI", "trv_1.bmp"}));
    }
    EXPECT_EQ(ReadFile(folder + "/trv_1.bmp"), "the user's own file");
    EXPECT_EQ(GetAnimationSaveSettings().lastFileType, 1);

    // Cancelling the compression choice: the older film stays whole, no frame file is left.
    const std::string before = ReadFile(folder + "/anim.AVI");
    link->compression = -1;
    const Outcome cancelled = Run("animation saveavi \"" + folder + "/anim.AVI\"");
    EXPECT_EQ(cancelled.result, 1);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"User aborted AVI creation", "Error creating AVI file"}));
    EXPECT_EQ(cancelled.journal, "");
    EXPECT_EQ(ReadFile(folder + "/anim.AVI"), before);
    EXPECT_EQ(Listing(folder), (std::vector<std::string>{"anim.AVI", "trv_1.bmp"}));

    // A target that cannot be written: the film's own message, then the save's.
    link->compression = 0;
    std::filesystem::create_directories(folder + "/taken.AVI");
    EXPECT_EQ(Run("animation saveavi \"" + folder + "/taken.AVI\"").result, 1);
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_EQ(Errors()[0], "Error opening AVI file " + folder + "/taken.AVI for writing: is a folder");
    EXPECT_EQ(Listing(folder), (std::vector<std::string>{"anim.AVI", "taken.AVI", "trv_1.bmp"}));
}

// Frames the film cannot take: each No of the questions ends the build without a film.
TEST_F(AnimationCommandsTest, AnsweringNoLeavesNoFilm)
{
    const std::string folder = Folder("wide");
    PZDIBSection wide;
    ASSERT_TRUE(wide.Create(40000, 1));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(wide.Save((folder + "/f" + std::to_string(i) + ".bmp").c_str()));
    const std::string film = folder + "/wide.avi";
    const PZString pattern((folder + "/f%d.bmp").c_str());

    link->yesAnswers = 1;   // Yes once: the choice is asked again, then No
    EXPECT_EQ(session.animation.WriteAviFile(film.c_str(), pattern, 2, 10), 1);
    EXPECT_EQ(std::count(link->calls.begin(), link->calls.end(), std::string("AskAviCompression")), 2);
    EXPECT_EQ(std::count(link->calls.begin(), link->calls.end(), std::string("AskYesNo c")), 2);
    ASSERT_FALSE(link->errors.empty());
    EXPECT_NE(link->errors.back().find("Error creating compressed AVI stream; user aborted"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(film));

    // A missing source image, and a pattern that is no frame pattern.
    link->errors.clear();
    EXPECT_EQ(session.animation.WriteAviFile(film.c_str(), (folder + "/g%d.bmp").c_str(), 3, 10), 1);
    EXPECT_EQ(session.animation.WriteAviFile(film.c_str(), (folder + "/f%s.bmp").c_str(), 3, 10), 1);
    ASSERT_EQ(link->errors.size(), 2u);
    for (const std::string& line : link->errors)
    {
        EXPECT_NE(line.find("Error reading source image #1 (of 3)"), std::string::npos) << line;
    }
    EXPECT_FALSE(std::filesystem::exists(film));
}
