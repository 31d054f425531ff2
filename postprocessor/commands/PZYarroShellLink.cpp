#include "postprocessor/commands/PZYarroShellLink.h"

#include "postprocessor/commands/CommandSession.h"
#include "API/core/PZOArray.h"
#include "postprocessor/shell/PZYarroCmdLine.h"

#include <cstdio>

namespace {

PZYarroShellLink* g_link = nullptr;

void WriteLine(FILE* stream, const PZString& text)
{
    std::fprintf(stream, "%s\n", ~text);
    std::fflush(stream);
}

}  // namespace

void PZYarroShellLink::ShowMessageBox(const PZString& text, const PZString& title)
{
    if (!title.IsBlank())
        WriteLine(stderr, title);
    WriteLine(stderr, text);
}

int PZYarroShellLink::AskMessageBox(const PZString& text, const PZString& caption, int buttons, int /*icon*/)
{
    ShowMessageBox(text, caption);
    return buttons == kPZBoxYesNo ? kPZAnswerYes : kPZAnswerOK;
}

void PZYarroShellLink::ShowErrorMessage(const PZString& text)
{
    if (HasMessageWindow())
        AppendMessageLine(text, PZYarroMessageKind::Error);
    else
        WriteLine(stderr, text);
}

void PZYarroShellLink::ShowInfoMessage(const PZString& text, bool force)
{
    if (!IsMessageOutputOn())
        return;
    const PZYarroCmdLine* commandLine = GetCommandLineInfo();
    if (!force && !(commandLine && commandLine->debugOutput))
        return;
    if (HasMessageWindow())
        AppendMessageLine(text, PZYarroMessageKind::Info);
    else
        WriteLine(stdout, text);
}

bool PZYarroShellLink::IsDebugMode()
{
    const PZYarroCmdLine* info = GetCommandLineInfo();
    return info && info->debugOutput;
}

bool PZYarroShellLink::IsSoftwareRendering()
{
    const PZYarroCmdLine* info = GetCommandLineInfo();
    return info && info->softwareRendering;
}

void PZYarroShellLink::RunResultSelect(const PZString& position, const PZString& attribute, const PZString& component)
{
    if (CommandSession* session = GetCommandSession())
        session->result.ResultSelect(position, attribute, component);
}

PZYarroShellLink* GetShellLink() { return g_link; }

PZYarroShellLink* RegisterShellLink(PZYarroShellLink* link)
{
    PZYarroShellLink* previous = g_link;
    g_link = link;
    InstallApplicationServices(link);
    return previous;
}

bool PZYarroShellLink::LeaveSetDisplay(int position)
{
    PZIntArray none;
    none.AddGrow(-1);
    return DisplaySets(position, none);
}
