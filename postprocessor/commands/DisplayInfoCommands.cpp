#include "postprocessor/commands/DisplayInfoCommands.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/database/PZYarroDisplayState.h"

namespace {

struct InfoSwitch
{
    int id;
    bool PZYarroInfoBoxFlags::*flag;
    const char* message;
};

const InfoSwitch kSwitches[] = {
    {CMD_DISPLAYINFO_NAME, &PZYarroInfoBoxFlags::showName, "Display of name turned %s."},
    {CMD_DISPLAYINFO_CREATIONDATE, &PZYarroInfoBoxFlags::showCreationDate, "Display of creation date turned %s."},
    {CMD_DISPLAYINFO_DATETIME, &PZYarroInfoBoxFlags::showDateTime, "Display of date and time turned %s."},
    {CMD_DISPLAYINFO_DISPLAYTYPE, &PZYarroInfoBoxFlags::showDisplayType, "Display of display type turned %s."},
    {CMD_DISPLAYINFO_RESULTCASE, &PZYarroInfoBoxFlags::showResultCase, "Display of result case name turned %s."},
    {CMD_DISPLAYINFO_ATTRIBUTE, &PZYarroInfoBoxFlags::showAttribute, "Display of attribute turned %s."},
    {CMD_DISPLAYINFO_VIEWPORTNUMBER, &PZYarroInfoBoxFlags::showViewport, "Display of viewport number turned %s."},
    {CMD_DISPLAYINFO_LENGTHANDFORCEUNITS, &PZYarroInfoBoxFlags::showUnits,
     "Display of length and force units turned %s."},
    {CMD_DISPLAYINFO_INFOBOX, &PZYarroInfoBoxFlags::showInfoBox, "Display of infobox turned %s."},
    {CMD_DISPLAYINFO_LEGEND, &PZYarroInfoBoxFlags::showLegend, "Display of legend turned %s."},
    {CMD_DISPLAYINFO_SUPERELEMENTLEGEND, &PZYarroInfoBoxFlags::showPartLegend,
     "Display of super element legend turned %s."},
    {CMD_DISPLAYINFO_MODELAXES, &PZYarroInfoBoxFlags::showModelAxes, "Display of model coordinate axes turned %s."},
    {CMD_DISPLAYINFO_NAVIGATIONCUBE, &PZYarroInfoBoxFlags::showNavigationCube,
     "Display of navigation cube turned %s."},
    {CMD_DISPLAYINFO_ORIGINAXES, &PZYarroInfoBoxFlags::showOriginAxes, "Display of axes in the origin turned %s."},
};

const InfoSwitch* FindSwitch(int id)
{
    for (const InfoSwitch& s : kSwitches)
    {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

}  // namespace

int DisplayInfoCommands::DisplayInfoText(bool on, const PZString& text)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAYINFO_TEXT);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = manager ? manager->GetDisplayState().GetActiveRecord() : nullptr;
    if (!record)
        return ReportInternalError();
    record->infoBox.showUserText = on;
    // A blank text shows the one typed before again.
    if (!text.IsBlank())
        record->infoBox.userText = text;
    manager->GetDisplayState().UpdateInfoBox(nullptr);
    RedrawActiveViewport();
    // Quoted, so the line replays to the same state.
    LogCommand(PZString(on ? "on" : "off") + " \"" + JournalText(text) + "\"");
    return ReportCommandInfo("Display of user-defined text turned %s.", on ? "on" : "off");
}

int DisplayInfoCommands::DisplayInfoSwitch(int id, int on)
{
    const InfoSwitch* info = FindSwitch(id);
    CurrentCommandScope scope(m_session, id);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = manager ? manager->GetDisplayState().GetActiveRecord() : nullptr;
    if (!record || !info)
        return ReportInternalError();
    bool& flag = record->infoBox.*info->flag;
    flag = on < 0 ? !flag : on != 0;
    manager->GetDisplayState().UpdateInfoBox(nullptr);
    RedrawActiveViewport();
    const char* word = flag ? "on" : "off";
    if (on < 0)
        LogCommand();
    else
        LogCommand(word);
    return ReportCommandInfo(info->message, word);
}

int DisplayInfoCommands::DisplayInfoName(int on) { return DisplayInfoSwitch(CMD_DISPLAYINFO_NAME, on); }
int DisplayInfoCommands::DisplayInfoCreationDate(int on) { return DisplayInfoSwitch(CMD_DISPLAYINFO_CREATIONDATE, on); }
int DisplayInfoCommands::DisplayInfoDateTime(int on) { return DisplayInfoSwitch(CMD_DISPLAYINFO_DATETIME, on); }
int DisplayInfoCommands::DisplayInfoDisplayType(int on) { return DisplayInfoSwitch(CMD_DISPLAYINFO_DISPLAYTYPE, on); }
int DisplayInfoCommands::DisplayInfoResultCase(int on) { return DisplayInfoSwitch(CMD_DISPLAYINFO_RESULTCASE, on); }
int DisplayInfoCommands::DisplayInfoAttribute(int on) { return DisplayInfoSwitch(CMD_DISPLAYINFO_ATTRIBUTE, on); }
int DisplayInfoCommands::DisplayInfoViewportNumber(int on) { return DisplayInfoSwitch(CMD_DISPLAYINFO_VIEWPORTNUMBER, on); }
int DisplayInfoCommands::DisplayInfoLengthAndForceUnits(int on)
{
    return DisplayInfoSwitch(CMD_DISPLAYINFO_LENGTHANDFORCEUNITS, on);
}
int DisplayInfoCommands::DisplayInfoInfoBox(int on) { return DisplayInfoSwitch(CMD_DISPLAYINFO_INFOBOX, on); }
int DisplayInfoCommands::DisplayInfoLegend(int on) { return DisplayInfoSwitch(CMD_DISPLAYINFO_LEGEND, on); }
int DisplayInfoCommands::DisplayInfoSuperelementLegend(int on)
{
    return DisplayInfoSwitch(CMD_DISPLAYINFO_SUPERELEMENTLEGEND, on);
}
int DisplayInfoCommands::DisplayInfoModelAxes(int on) { return DisplayInfoSwitch(CMD_DISPLAYINFO_MODELAXES, on); }
int DisplayInfoCommands::DisplayInfoNavigationCube(int on) { return DisplayInfoSwitch(CMD_DISPLAYINFO_NAVIGATIONCUBE, on); }
int DisplayInfoCommands::DisplayInfoOriginAxes(int on) { return DisplayInfoSwitch(CMD_DISPLAYINFO_ORIGINAXES, on); }

// --- dispatcher branches ---

namespace {

PZString Unquoted(PZString word)
{
    word.RemoveChar('"');
    return word;
}

// "on" or "off", then the rest of the line without its double quotes as the text.
bool TextBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString rest = reader.Text().ToTrimmed();
    rest.Replace('\t', ' ');
    int blank = rest.Find(' ');
    if (blank < 0)
        blank = rest.GetLength();
    const PZString word = rest.Left(blank).ToUpper();
    if (word != "ON" && word != "OFF")
        return reader.Refuse((word.IsEmpty() ? PZString("parameter 1 missing")
                                             : PZString("parameter 1 \"") + Unquoted(rest.Left(blank)) + "\"") +
                             ": expected on or off, then the text");
    PZString text = rest.Mid(blank);
    text.RemoveChar('"');
    text.Trim();
    text = FromJournalText(text);   // the journal's form of the free text
    const bool on = word == "ON";
    call.method = "DisplayCommands::DisplayInfoText";
    call.Arg(on);
    call.Arg(text);
    call.run = [on, text](CommandSession& session) { return session.display.info.DisplayInfoText(on, text); };
    return true;
}

}  // namespace

void RegisterDisplayInfoCommandBranches()
{
    InstallCommandBranch(CMD_DISPLAYINFO_TEXT, TextBranch);
    for (const InfoSwitch& s : kSwitches)
        InstallCommandBranch(s.id,
                             MemberBranch<"DisplayCommands::DisplayInfoSwitch", &DisplayInfoCommands::DisplayInfoSwitch,
                                          param::CommandId, param::Flag>);
}
