#include "postprocessor/commands/DisplaySettingsCommands.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

namespace {

PZString ColorText(const PZColorByte& color)
{
    return PZString::FromFormat("%d %d %d", int(color.red), int(color.green), int(color.blue));
}

constexpr int kMaxSignificantDigits = 17;

}  // namespace

int DisplaySettingsCommands::DisplaySettingsNumDigits(int digits)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAYSETTINGS_NUMDIGITS);
    if (digits < 1)
        return 1;
    // Every number printed uses this precision: a double has no more than 17 significant digits
    // to show (the settings store keeps the same bound), and a huge one would print for ever.
    if (digits > kMaxSignificantDigits)
        return ReportCommandFailure(PZString::FromFormat(
            "Number of significant digits %d invalid; must be in range [1, %d]", digits, kMaxSignificantDigits));
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return ReportInternalError();
    PZYarroDisplayState& state = manager->GetDisplayState();
    state.significantDigits = digits;
    state.ApplyViewSettings(nullptr);
    if (!GetActiveFrameSet())
        return ReportInternalError();
    state.ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    LogCommand(digits);
    return ReportCommandInfo("Number of significant digits set to %d.", digits);
}

int DisplaySettingsCommands::DisplaySettingsShrinkFactor(float factor)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAYSETTINGS_SHRINKFACTOR);
    if (!(factor >= 0.0f && factor <= 1.0f))
        return 1;
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    record->labels.shrinkAmount = 1.0f - factor;
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    LogCommand(JournalFloat(factor));
    return ReportCommandInfo("Element shrink factor set to %g.", double(factor));
}

int DisplaySettingsCommands::DisplaySettingsScaleEccentricity(float factor)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAYSETTINGS_SCALEECCENTRICITY);
    const PZView* view = GetActiveView();
    if (!view)
        return ReportCommandFailure(PZString("No current view"));
    PZFrameSet* frameSet = view->GetCurrentFrameSet();
    if (!frameSet)
        return ReportCommandFailure(PZString("No model in current view"));
    // Kept in the parts of the frame set shown now, not in the viewport's record.
    for (int i = 0; i < frameSet->GetNumPartAttributes(); ++i)
    {
        if (PZFrameSetPartAttributes* part = frameSet->GetPartAttributes(i))
            part->m_general.eccentricityScale = factor;
    }
    RedrawActiveViewport();
    LogCommand(JournalFloat(factor));
    return ReportCommandInfo("Eccentricity scaling factor set to %g.", double(factor));
}

int DisplaySettingsCommands::DisplaySettingsBgColor(bool topBottom)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAYSETTINGS_BGCOLOR);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    record->labels.gradientBackground = topBottom;
    manager->GetDisplayState().ApplyViewSettings(nullptr);
    RedrawActiveViewport();
    LogCommand(topBottom ? "topbottom" : "single");
    return ReportCommandInfo(PZString(topBottom ? "Interpolate top and bottom colors" : "Use single background color"));
}

int DisplaySettingsCommands::SetSettingsColor(int id, PZColorByte PZYarroLabelSettings::*field,
                                              const PZColorByte& color, const char* message)
{
    CurrentCommandScope scope(m_session, id);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    record->labels.*field = color;
    // The wireframe colour is a part attribute, the two background colours belong to the view.
    if (id == CMD_DISPLAYSETTINGS_WIREFRAMECOLOR)
        manager->GetDisplayState().ApplyPartAttributes(nullptr);
    else
        manager->GetDisplayState().ApplyViewSettings(nullptr);
    RedrawActiveViewport();
    LogCommand(ColorText(color));
    return ReportCommandInfo(PZString(message) + "(" + ColorText(color) + ").");
}

int DisplaySettingsCommands::DisplaySettingsTopColor(const PZColorByte& color)
{
    return SetSettingsColor(CMD_DISPLAYSETTINGS_TOPCOLOR, &PZYarroLabelSettings::backgroundTop, color,
                              "Background top color set to ");
}

int DisplaySettingsCommands::DisplaySettingsBottomColor(const PZColorByte& color)
{
    return SetSettingsColor(CMD_DISPLAYSETTINGS_BOTTOMCOLOR, &PZYarroLabelSettings::backgroundBottom, color,
                              "Background bottom color set to ");
}

int DisplaySettingsCommands::DisplaySettingsWireframeColor(const PZColorByte& color)
{
    return SetSettingsColor(CMD_DISPLAYSETTINGS_WIREFRAMECOLOR, &PZYarroLabelSettings::wireframeColor, color,
                              "Color of undeformed wireframe set to ");
}

int DisplaySettingsCommands::DisplaySettingsBeamWidth(int pixels)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAYSETTINGS_BEAMWIDTH);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    if (pixels < 1 || pixels > 10)
        return ReportCommandFailure("Beam width %d invalid; must be in range [1, 10]", pixels);
    record->beamWidth = pixels;
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    LogCommand(pixels);
    return ReportCommandInfo("Beam width set to %d pixels.", pixels);
}

int DisplaySettingsCommands::DisplaySettingsBlackText(int on)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAYSETTINGS_BLACKTEXT);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    PZView* view = GetActiveView();
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    if (!ActiveRecord(manager, record) || !frameSet)
        return ReportInternalError();
    const bool value = on < 0 ? !record->GetBlackText() : on != 0;
    // Without a database the colours cannot be switched: say so rather than report success.
    if (!record->SetBlackAndWhite(value, view))
        return ReportInternalError();
    PZYarroDisplayState& state = manager->GetDisplayState();
    state.ApplyViewSettings(nullptr);
    state.ApplyPartAttributes(nullptr);
    if (PZFrameGenerator* generator = frameSet->GetFrameGenerator())
        generator->GenerateDisplayModel(nullptr, -1, false, false);
    RedrawActiveViewport();
    const char* word = value ? "on" : "off";
    if (on < 0)
        LogCommand();
    else
        LogCommand(word);
    return ReportCommandInfo("Black and White mode turned %s.", word);
}

int DisplaySettingsCommands::DisplaySettingsFontSize(int size)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAYSETTINGS_FONTSIZE);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    // No range here: the fonts refuse heights they cannot take and keep theirs.
    record->labels.fontSize = size;
    manager->GetDisplayState().ApplyViewSettings(nullptr);
    RedrawActiveViewport();
    LogCommand(size);
    return ReportCommandInfo("Font size for normal sized fonts set to: %d", size);
}

int DisplaySettingsCommands::DisplaySettingsReadBeamExpansion(int on)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAYSETTINGS_READBEAMEXPANSION);
    PZYarroDatabaseManager* manager = Manager();
    const PZView* view = GetActiveView();
    PZYarroViewAttributes* record =
        manager && view ? manager->GetDisplayState().GetRecord(view->GetViewID()) : nullptr;
    if (!record)
        return ReportInternalError();
    record->loadElementExpansions = on < 0 ? !record->loadElementExpansions : on != 0;
    // Read when the next state's model is built; nothing to redraw now. The journal holds the
    // state reached, so replaying it sets rather than toggles.
    const char* word = record->loadElementExpansions ? "on" : "off";
    LogCommand(word);
    return ReportCommandInfo("Loading of element expansions switched %s", word);
}

// --- dispatcher branches ---

void RegisterDisplaySettingsCommandBranches()
{
    using S = DisplaySettingsCommands;
    using namespace param;
    InstallCommandBranch(
        CMD_DISPLAYSETTINGS_NUMDIGITS,
        MemberBranch<"DisplayCommands::DisplaySettingsNumDigits", &S::DisplaySettingsNumDigits, OptionalInt<0>>);
    // A missing or unreadable factor gives 0.
    InstallCommandBranch(CMD_DISPLAYSETTINGS_SHRINKFACTOR,
                         MemberBranch<"DisplayCommands::DisplaySettingsShrinkFactor", &S::DisplaySettingsShrinkFactor,
                                      OptionalFloat<0>>);
    InstallCommandBranch(CMD_DISPLAYSETTINGS_SCALEECCENTRICITY,
                         MemberBranch<"DisplayCommands::DisplaySettingsScaleEccentricity",
                                      &S::DisplaySettingsScaleEccentricity, OptionalFloat<0>>);
    InstallCommandBranch(
        CMD_DISPLAYSETTINGS_BGCOLOR,
        MemberBranch<"DisplayCommands::DisplaySettingsBgColor", &S::DisplaySettingsBgColor, KeywordIs<"TOPBOTTOM">>);
    InstallCommandBranch(
        CMD_DISPLAYSETTINGS_TOPCOLOR,
        MemberBranch<"DisplayCommands::DisplaySettingsTopColor", &S::DisplaySettingsTopColor, RequiredColor>);
    InstallCommandBranch(
        CMD_DISPLAYSETTINGS_BOTTOMCOLOR,
        MemberBranch<"DisplayCommands::DisplaySettingsBottomColor", &S::DisplaySettingsBottomColor, RequiredColor>);
    InstallCommandBranch(CMD_DISPLAYSETTINGS_WIREFRAMECOLOR,
                         MemberBranch<"DisplayCommands::DisplaySettingsWireframeColor",
                                      &S::DisplaySettingsWireframeColor, RequiredColor>);
    InstallCommandBranch(
        CMD_DISPLAYSETTINGS_BEAMWIDTH,
        MemberBranch<"DisplayCommands::DisplaySettingsBeamWidth", &S::DisplaySettingsBeamWidth, RequiredInt<>>);
    InstallCommandBranch(CMD_DISPLAYSETTINGS_BLACKTEXT,
                         MemberBranch<"DisplayCommands::DisplaySettingsBlackText", &S::DisplaySettingsBlackText, Flag>);
    InstallCommandBranch(
        CMD_DISPLAYSETTINGS_FONTSIZE,
        MemberBranch<"DisplayCommands::DisplaySettingsFontSize", &S::DisplaySettingsFontSize, OptionalInt<-1>>);
    InstallCommandBranch(CMD_DISPLAYSETTINGS_READBEAMEXPANSION,
                         MemberBranch<"DisplayCommands::DisplaySettingsReadBeamExpansion",
                                      &S::DisplaySettingsReadBeamExpansion, Switch>);
}
