#include "postprocessor/commands/AnimationCommands.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/PZYarroCommandTable.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/core/PZOArray.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

#include <climits>
#include <cmath>

namespace {

// The command line's numbers are single precision, and so are the angles built from them.
constexpr float kPi = 3.1415927f;
constexpr float kOneOver180 = 0.0055555557f;

}  // namespace

int AnimationCommands::FindAnimation(PZView*& view, PZAnimationControl*& control, bool needControl)
{
    view = GetActiveView();
    control = nullptr;
    PZYarroDatabaseManager* manager = Manager();
    if (!manager || !view || !manager->GetDisplayState().GetRecord(view->GetViewID()))
        return ReportInternalError();
    const PZFrameSet* frameSet = view->GetCurrentFrameSet();
    if (!frameSet || frameSet->GetNumFrames() < 2)
        return ReportCommandFailure(PZString("No animation loaded"));
    control = view->GetAnimationControl();
    if (needControl && !control)
        return ReportInternalError();
    return 0;
}

int AnimationCommands::Playback(int id)
{
    CurrentCommandScope scope(m_session, id);
    PZView* view = nullptr;
    PZAnimationControl* control = nullptr;
    if (const int failed = FindAnimation(view, control, id != CMD_ANIMATION_END))
        return failed;
    const char* message = "";
    switch (id)
    {
    case CMD_ANIMATION_START:
        control->SetDirection(PZAnimationControl::FORWARD);
        control->SetAnimationRunning(true);
        message = "Animation started";
        break;
    case CMD_ANIMATION_BACKWARD:
        control->SetDirection(PZAnimationControl::BACKWARD);
        control->SetAnimationRunning(true);
        message = "Animatation set to play backward";
        break;
    case CMD_ANIMATION_PAUSE:
        control->SetAnimationRunning(false);
        message = "Animatation paused";
        break;
    case CMD_ANIMATION_STOP:
        control->SetAnimationRunning(false);
        control->SetCurrentAnimationFrame(0);
        view->Redraw(false);
        message = "Animation stopped";
        break;
    case CMD_ANIMATION_STEP:
        control->StepForward();
        RedrawActiveViewport();
        message = "Animatation advanced by one frame";
        break;
    case CMD_ANIMATION_STEPBACKWARD:
        control->StepBackward();
        RedrawActiveViewport();
        message = "Animatation set one frame backward";
        break;
    case CMD_ANIMATION_END:
        Manager()->EndAnimation(view->GetViewID());
        RedrawActiveViewport();
        message = "Animation ended, returning to static display";
        break;
    default:
        return ReportInternalError();
    }
    LogCommand();
    return ReportCommandInfo(PZString(message));
}

int AnimationCommands::AnimationStart() { return Playback(CMD_ANIMATION_START); }
int AnimationCommands::AnimationStop() { return Playback(CMD_ANIMATION_STOP); }
int AnimationCommands::AnimationEnd() { return Playback(CMD_ANIMATION_END); }
int AnimationCommands::AnimationBackward() { return Playback(CMD_ANIMATION_BACKWARD); }
int AnimationCommands::AnimationStep() { return Playback(CMD_ANIMATION_STEP); }
int AnimationCommands::AnimationStepBackward() { return Playback(CMD_ANIMATION_STEPBACKWARD); }
int AnimationCommands::AnimationPause() { return Playback(CMD_ANIMATION_PAUSE); }

int AnimationCommands::AnimationMaxFps(float framesPerSecond)
{
    CurrentCommandScope scope(m_session, CMD_ANIMATION_MAXFPS);
    PZView* view = nullptr;
    PZAnimationControl* control = nullptr;
    if (const int failed = FindAnimation(view, control, true))
        return failed;
    const float rate = std::fabs(framesPerSecond);
    // 1000 / 0 has no value: the rate is refused and the delay kept.
    if (!(rate > 0.0f))
        return ReportCommandFailure("Maximum number of frames per second %g out of range (above 0)", double(rate));
    // Truncated to whole milliseconds; a delay beyond the int range (a tiny rate) is held at its top.
    const double delay = std::trunc(1000.0 / double(rate));
    control->SetFrameChangeDelay(uint32_t(delay > double(INT_MAX) ? INT_MAX : int(delay)));
    LogCommand(rate);
    return ReportCommandInfo("Maximum number of frames per second set to %g", double(rate));
}

bool AnimationCommands::FindSetupTarget(PZYarroDatabaseManager*& manager, PZView*& view,
                                        PZYarroViewAttributes*& record)
{
    manager = Manager();
    view = GetActiveView();
    record = manager && view ? manager->GetDisplayState().GetRecord(view->GetViewID()) : nullptr;
    if (record)
        return true;
    ReportInternalError();
    return false;
}

int AnimationCommands::AnimationFrequency(float startAngle, float stopAngle, float step)
{
    CurrentCommandScope scope(m_session, CMD_ANIMATION_FREQUENCY);
    StatusTextScope status("Setting up frequency domain animation...");
    WaitCursorScope wait;
    PZYarroDatabaseManager* manager = nullptr;
    PZView* view = nullptr;
    PZYarroViewAttributes* record = nullptr;
    if (!FindSetupTarget(manager, view, record))
        return 1;
    if (!(startAngle >= 0.0f && startAngle <= 360.0f))
        return ReportCommandFailure(PZString("Start angle out of range [0 - 360]"));
    if (!(stopAngle >= 0.0f && stopAngle <= 360.0f))
        return ReportCommandFailure(PZString("Stop angle out of range [0 - 360]"));
    if (!(step > 0.0f && step < 360.0f))
        return ReportCommandFailure(PZString("Step out of range <0 - 360>"));
    if (!(startAngle < stopAngle))
        return ReportCommandFailure(PZString("Start angle greater than stop angle"));
    if ((stopAngle - startAngle) / step > 10000.0f)
        return ReportCommandFailure(PZString("Step too small"));

    PZFloatArray angles;
    const float last = stopAngle * kPi * kOneOver180;
    const float increment = step * kPi * kOneOver180;
    for (float angle = startAngle * kPi * kOneOver180; angle <= last; angle += increment)
        angles.AddGrow(angle);

    manager->EndAnimation(view->GetViewID());
    if (!manager->SetupFrequencyAnimation(view->GetViewID(), angles, record->evaluation))
        return ReportCommandFailure(PZString("Unable to create frequency domain animation in current view"));
    RedrawActiveViewport();
    LogCommand(startAngle, stopAngle, step);
    return ReportCommandInfo(PZString("Frequency domain animation created"));
}

int AnimationCommands::AnimationCases(const PZIntArray& leaveOut, int skip)
{
    CurrentCommandScope scope(m_session, CMD_ANIMATION_CASES);
    StatusTextScope status("Setting up animation over occurrences...");
    WaitCursorScope wait;
    PZYarroDatabaseManager* manager = nullptr;
    PZView* view = nullptr;
    PZYarroViewAttributes* record = nullptr;
    if (!FindSetupTarget(manager, view, record))
        return 1;
    const ResultCaseList& list = manager->GetDisplayState().GetResultCaseList();
    const int occurrences = list.GetNumOccurrences(record->runIndex, record->caseIndex);
    if (occurrences <= 1)
        return ReportCommandFailure(PZString("Unable to create animation over less than 2 occurrences."));

    // A skip below 1 tries no number, so the setup below refuses the empty list.
    const int tries = skip >= 1 ? occurrences / skip : 0;
    PZIntArray caseIds;
    for (int i = 0, number = 1; i < tries; ++i, number += skip)
    {
        if (number > occurrences || leaveOut.Find(number) >= 0)
            continue;
        if (const ResultCaseOccurrence* occurrence = list.GetOccurrence(record->caseIndex, record->runIndex, number - 1))
            caseIds.AddGrow(occurrence->resultCaseId);
    }

    manager->EndAnimation(view->GetViewID());
    if (!manager->SetupCaseAnimation(view->GetViewID(), caseIds, record->evaluation))
        return ReportCommandFailure(PZString("Unable to create animation over result cases in current view"));
    RedrawActiveViewport();
    PZString journal("all ");
    if (leaveOut.GetCount() > 0)
    {
        journal += "except ";
        for (int i = 0; i < leaveOut.GetCount(); ++i)
            journal += PZString::FromFormat("%d ", leaveOut[i]);
    }
    journal += PZString::FromFormat("skip %d", skip);
    LogCommand(journal);
    return ReportCommandInfo(PZString("Animation over result cases created"));
}

int AnimationCommands::AnimationModeShape(int steps)
{
    CurrentCommandScope scope(m_session, CMD_ANIMATION_MODESHAPE);
    StatusTextScope status("Setting up mode shape animation...");
    WaitCursorScope wait;
    PZYarroDatabaseManager* manager = nullptr;
    PZView* view = nullptr;
    PZYarroViewAttributes* record = nullptr;
    if (!FindSetupTarget(manager, view, record))
        return 1;
    manager->EndAnimation(view->GetViewID());
    if (!manager->SetupModeShapeAnimation(view->GetViewID(), steps, record->evaluation))
        return ReportCommandFailure("Unable to create mode shape animation over %d steps", steps);
    RedrawActiveViewport();
    LogCommand(steps);
    return ReportCommandInfo("Mode shape animation over %d steps created", steps);
}

// --- dispatcher branches ---

namespace {

// A word that is no number gives 0.
int WordToInt(const PZString& word) { return word.ToTrimmed().ToInt(0); }

// The steps of a mode shape: a word is required; one that is no number gives 0.
struct Steps
{
    using Value = int;
    static bool Read(CommandLineReader& reader, int& steps)
    {
        PZString word;
        return reader.ReadWord(word, true) && reader.LastWordAsLeadingInt(word, steps);
    }
    static void Show(CommandCall& call, int steps) { call.Arg(steps); }
};

bool FrequencyBranch(CommandLineReader& reader, CommandCall& call)
{
    float values[3];
    for (float& value : values)
    {
        PZString word;
        if (!reader.ReadWord(word, true) || !reader.LastWordAsFloat(word, value))
            return false;
    }
    call.method = "AnimationCommands::AnimationFrequency";
    for (float value : values)
        call.Arg(value);
    call.run = [a = values[0], b = values[1], c = values[2]](CommandSession& session) {
        return session.animation.AnimationFrequency(a, b, c);
    };
    return true;
}

bool CasesBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString first;
    if (!reader.ReadWord(first, true))
        return false;
    first.Trim();
    first.MakeUpper();
    if (first != "ALL")
        return reader.RefuseWord("all [except <case numbers>] [skip <n>]");
    PZIntArray leaveOut;
    int skip = 1;
    PZString word = reader.ReadKeyword();
    if (word == "EXCEPT")
    {
        PZString next;
        while (reader.ReadWord(next, false) && !next.IsEmpty())
        {
            PZString upper = next.ToTrimmed();
            upper.MakeUpper();
            if (upper == "SKIP")
            {
                word = "SKIP";
                break;
            }
            // A word that is no number leaves out 0; a number beyond the int range is refused.
            int number = 0;
            if (next.ToTrimmed().IsNumeric() && !reader.LastWordAsInt(next, number))
                return false;
            leaveOut.AddGrow(WordToInt(next));
        }
    }
    if (word == "SKIP")
    {
        // Missing or no number: the skip stays 1; a number beyond the int range is refused.
        PZString next;
        if (reader.ReadWord(next, false) && next.ToTrimmed().IsNumeric() && !reader.LastWordAsInt(next, skip))
            return false;
    }
    call.method = "AnimationCommands::AnimationCases";
    PZString shown;
    for (int i = 0; i < leaveOut.GetCount(); ++i)
        shown += PZString::FromFormat(i ? " %d" : "%d", leaveOut[i]);
    call.Arg(shown);
    call.Arg(skip);
    call.run = [leaveOut, skip](CommandSession& session) { return session.animation.AnimationCases(leaveOut, skip); };
    return true;
}

}  // namespace

void RegisterAnimationCommandBranches()
{
    using A = AnimationCommands;
    InstallCommandBranch(CMD_ANIMATION_START, MemberBranch<"AnimationCommands::AnimationStart", &A::AnimationStart>);
    InstallCommandBranch(CMD_ANIMATION_STOP, MemberBranch<"AnimationCommands::AnimationStop", &A::AnimationStop>);
    InstallCommandBranch(CMD_ANIMATION_END, MemberBranch<"AnimationCommands::AnimationEnd", &A::AnimationEnd>);
    InstallCommandBranch(CMD_ANIMATION_BACKWARD,
                         MemberBranch<"AnimationCommands::AnimationBackward", &A::AnimationBackward>);
    InstallCommandBranch(CMD_ANIMATION_STEP, MemberBranch<"AnimationCommands::AnimationStep", &A::AnimationStep>);
    InstallCommandBranch(CMD_ANIMATION_STEPBACKWARD,
                         MemberBranch<"AnimationCommands::AnimationStepBackward", &A::AnimationStepBackward>);
    InstallCommandBranch(CMD_ANIMATION_PAUSE, MemberBranch<"AnimationCommands::AnimationPause", &A::AnimationPause>);
    InstallCommandBranch(CMD_ANIMATION_FREQUENCY, FrequencyBranch);
    InstallCommandBranch(CMD_ANIMATION_CASES, CasesBranch);
    InstallCommandBranch(CMD_ANIMATION_MODESHAPE,
                         MemberBranch<"AnimationCommands::AnimationModeShape", &A::AnimationModeShape, Steps>);
    InstallCommandBranch(CMD_ANIMATION_MAXFPS,
                         MemberBranch<"AnimationCommands::AnimationMaxFps", &A::AnimationMaxFps, param::RequiredFloat>);
}
