#include "postprocessor/commands/ShellListingHost.h"

#include "postprocessor/commands/PZYarroShellLink.h"

void ShellListingHost::SetBusy(bool on)
{
    if (PZYarroShellLink* link = GetShellLink())
        link->SetWaitCursor(on);
}

void ShellListingHost::ShowErrorBox(const PZString& text, const PZString& caption)
{
    if (PZYarroShellLink* link = GetShellLink())
        link->AskMessageBox(text, caption, kPZBoxOK, kPZIconError);
}
