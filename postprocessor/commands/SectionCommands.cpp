#include "postprocessor/commands/SectionCommands.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "API/algorithms/PZOCutPlane.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/render/PZOClipPlanes.h"
#include "API/view/PZOView.h"

#include <cstdlib>

namespace {

// The active view's current frame set and its cut planes; null when a link is missing.
PZCutPlaneManager* ActiveCutPlanes(PZFrameSet*& frameSet)
{
    frameSet = GetActiveView() ? GetActiveFrameSet() : nullptr;
    return frameSet ? frameSet->GetCutPlaneManager() : nullptr;
}

// A section through a solid lies inside it: the model is clipped away on the side the normal
// points to, so that the section shows; the section itself is drawn unclipped (the clip plane
// is its associated one). A hidden section clips nothing. The clip plane has the section's ID.
void ClipAtSection(PZFrameSet* frameSet, PZCutPlaneManager* planes, int index)
{
    PZClipPlaneManager* clips = frameSet->GetClipPlaneManager();
    PZCutPlaneSettings* settings = planes->GetCutPlane(index);
    const PZCutPlanePartAttributes* attributes = planes->GetPartAttributes(index);
    if (!clips || !settings || !attributes)
        return;
    const int id = settings->GetID();
    PZClipPlane* clip = clips->GetClipPlaneByID(id);
    if (!clip)
    {
        const int at = clips->AddClipPlane(id);
        clip = at >= 0 ? clips->GetClipPlane(at) : nullptr;
    }
    if (!clip)
        return;
    PZPlane plane;
    plane.SetFromPointNormal(settings->GetPosition(), -settings->GetNormal());
    clip->SetPlane(plane);
    clip->SetEnabled(attributes->m_general.visible);
    settings->SetAssociatedClipPlaneID(id);
}

// Rebuilds the display model (state, model and result unchanged) and redraws at once.
void RegenerateAndRedraw(PZFrameSet* frameSet)
{
    if (PZFrameGenerator* generator = frameSet->GetFrameGenerator())
        generator->GenerateDisplayModel(nullptr);
    RedrawActiveViewport();
}

}  // namespace

int SectionCommands::SectionDefine(int id, const float point[3], const float normal[3])
{
    CurrentCommandScope scope(m_session, CMD_SECTION_DEFINE);
    const PZString text = PZString::FromFormat("%d ", id) + JournalFloat(point[0]) + " " +
                          JournalFloat(point[1]) + " " + JournalFloat(point[2]) + " " +
                          JournalFloat(normal[0]) + " " + JournalFloat(normal[1]) + " " +
                          JournalFloat(normal[2]);
    PZFrameSet* frameSet = nullptr;
    PZCutPlaneManager* planes = ActiveCutPlanes(frameSet);
    if (!planes)
        return ReportInternalError();
    if (id < 0)
        return ReportCommandFailure(PZString("The ID can't be a negative number."));
    int index = planes->FindCutPlaneIndex(id);
    const bool added = index < 0;
    if (added)
    {
        if (planes->Add(id, false) < 0 || (index = planes->FindCutPlaneIndex(id)) < 0)
            return ReportInternalError();
    }
    planes->SetPosition(index, PZVector(point[0], point[1], point[2]));
    planes->SetNormal(index, PZVector(normal[0], normal[1], normal[2]));
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = ActiveViewAttributes();
    if (!manager || !record)
        return 1;
    // The section shows what the model's fringe shows: the viewport's result, or nothing while
    // that result is shown as values at its result points (no fringe, no values on a cut).
    const PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    const PZIntPair shown = generator
                                ? generator->GetFringeResultID()
                                : PZIntPair(manager->FindResultId(record->resultKey, GetActiveView()->GetViewID()), -1);
    planes->SetMapScalarResultID(index, shown.first >= 0 ? shown : PZIntPair(-1, -1));
    if (added)
    {
        if (PZCutPlanePartAttributes* attributes = planes->GetPartAttributes(index))
            attributes->m_general.visible = true;
    }
    ClipAtSection(frameSet, planes, index);
    RegenerateAndRedraw(frameSet);
    LogCommand(text);
    return ReportCommandInfo(PZString("Section defined."));
}

int SectionCommands::SectionAdd(int id)
{
    CurrentCommandScope scope(m_session, CMD_SECTION_ADD);
    PZFrameSet* frameSet = nullptr;
    PZCutPlaneManager* planes = ActiveCutPlanes(frameSet);
    if (!planes)
        return ReportInternalError();
    if (id < 0)
        return ReportCommandFailure(PZString("The ID can't be a negative number."));
    if (planes->FindCutPlaneIndex(id) >= 0)
        return ReportCommandFailure(PZString("A section with the given ID already exists"));
    if (planes->Add(id, false) < 0)
        return ReportInternalError();
    LogCommand("%d", id);
    return ReportCommandInfo(PZString("Section added."));
}

int SectionCommands::SectionDelete(int id, bool all)
{
    CurrentCommandScope scope(m_session, CMD_SECTION_DELETE);
    PZFrameSet* frameSet = nullptr;
    PZCutPlaneManager* planes = ActiveCutPlanes(frameSet);
    if (!planes)
        return ReportInternalError();
    if (all)
    {
        for (int index = planes->GetNumCutPlanes() - 1; index >= 0; --index)
        {
            if (PZClipPlaneManager* clips = frameSet->GetClipPlaneManager())
                clips->RemoveClipPlane(planes->GetCutPlane(index)->GetID());
            planes->Remove(index);
        }
        LogCommand("all");
        RegenerateAndRedraw(frameSet);
        return ReportCommandInfo(PZString("All sections deleted."));
    }
    if (id < 0)
        return ReportCommandFailure(PZString("The ID can't be a negative number."));
    const int index = planes->FindCutPlaneIndex(id);
    if (index < 0)
        return ReportCommandFailure("There is no section with ID = %d.", id);
    planes->Remove(index);
    if (PZClipPlaneManager* clips = frameSet->GetClipPlaneManager())
        clips->RemoveClipPlane(id);
    LogCommand("%d", id);
    RegenerateAndRedraw(frameSet);
    return ReportCommandInfo(PZString("Section deleted."));
}

int SectionCommands::SetVisible(int commandId, int id, bool visible)
{
    CurrentCommandScope scope(m_session, commandId);
    PZFrameSet* frameSet = nullptr;
    PZCutPlaneManager* planes = ActiveCutPlanes(frameSet);
    if (!planes)
        return ReportInternalError();
    if (id < 0)
        return ReportCommandFailure(PZString("The ID can't be a negative number."));
    const int index = planes->FindCutPlaneIndex(id);
    if (index < 0)
        return ReportCommandFailure(PZString("Invalid ID."));
    PZCutPlanePartAttributes* attributes = planes->GetPartAttributes(index);
    if (!attributes)
        return ReportInternalError();
    attributes->m_general.visible = visible;
    if (PZClipPlaneManager* clips = frameSet->GetClipPlaneManager())
        if (PZClipPlane* clip = clips->GetClipPlaneByID(id))
            clip->SetEnabled(visible);
    LogCommand("%d", id);
    RegenerateAndRedraw(frameSet);
    return ReportCommandInfo(visible ? "Section with ID = %d set visible." : "Section with ID = %d set invisible.",
                             id);
}

int SectionCommands::SectionShow(int id) { return SetVisible(CMD_SECTION_SHOW, id, true); }

int SectionCommands::SectionHide(int id) { return SetVisible(CMD_SECTION_HIDE, id, false); }

namespace {

// A required identifier: a text that is not a number reads as 0; a number beyond the int range
// is refused (it would name another section than the user's).
bool ReadSectionId(CommandLineReader& reader, int& id)
{
    PZString word;
    if (!reader.ReadWord(word, true))
        return false;
    id = 0;
    return !word.ToTrimmed().IsNumeric() || reader.LastWordAsInt(word, id);
}

struct SectionId
{
    using Value = int;
    static bool Read(CommandLineReader& reader, int& id) { return ReadSectionId(reader, id); }
    static void Show(CommandCall& call, int id) { call.Arg(id); }
};

// The commands on one section all show as "SectionCommands::Section" in a call record.
template <int (SectionCommands::*Method)(int)> constexpr CommandBranch IdBranch =
    MemberBranch<"SectionCommands::Section", Method, SectionId>;

bool DefineBranch(CommandLineReader& reader, CommandCall& call)
{
    int id = 0;
    PZVector point, normal;
    if (!ReadSectionId(reader, id) || !reader.ReadRequiredVector(point) || !reader.ReadRequiredVector(normal))
        return false;
    // A zero normal gives no plane: nothing would be cut, and the section would be reported made.
    if (normal.x == 0.0f && normal.y == 0.0f && normal.z == 0.0f)
        return reader.Refuse(PZString::FromFormat("parameters 5 to 7 \"%g %g %g\": expected a normal that is not zero",
                                                  double(normal.x), double(normal.y), double(normal.z)));
    call.method = "SectionCommands::SectionDefine";
    call.Arg(id);
    const float p[3] = {point.x, point.y, point.z};
    const float n[3] = {normal.x, normal.y, normal.z};
    for (float value : p)
        call.Arg(value);
    for (float value : n)
        call.Arg(value);
    call.run = [id, point, normal](CommandSession& session) {
        const float p[3] = {point.x, point.y, point.z};
        const float n[3] = {normal.x, normal.y, normal.z};
        return session.section.SectionDefine(id, p, n);
    };
    return true;
}

bool DeleteBranch(CommandLineReader& reader, CommandCall& call)
{
    PZString word;
    if (!reader.ReadWord(word, true))
        return false;
    word.Trim();
    PZString upper = word;
    upper.MakeUpper();
    const bool all = upper == "ALL";
    int id = 0;
    if (!all && word.IsNumeric() && !reader.LastWordAsInt(word, id))
        return false;
    call.method = "SectionCommands::SectionDelete";
    call.Arg(id);
    call.Arg(all);
    call.run = [id, all](CommandSession& session) { return session.section.SectionDelete(id, all); };
    return true;
}

}  // namespace

void RegisterSectionCommandBranches()
{
    InstallCommandBranch(CMD_SECTION_DEFINE, DefineBranch);
    InstallCommandBranch(CMD_SECTION_ADD, IdBranch<&SectionCommands::SectionAdd>);
    InstallCommandBranch(CMD_SECTION_DELETE, DeleteBranch);
    InstallCommandBranch(CMD_SECTION_SHOW, IdBranch<&SectionCommands::SectionShow>);
    InstallCommandBranch(CMD_SECTION_HIDE, IdBranch<&SectionCommands::SectionHide>);
}
