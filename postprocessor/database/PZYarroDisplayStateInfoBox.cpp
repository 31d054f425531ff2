#include "postprocessor/database/PZYarroDisplayStateInfoBox.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/UnitConversion.h"
#include "postprocessor/access/PZYarroReader.h"
#include "postprocessor/database/YarroDisplayedDatabase.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/render/PZOInfoBox.h"
#include "API/render/PZOViewBackground.h"
#include "API/render/PZOViewSettings.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZOView.h"

namespace
{

PZString FormatNumber(const char* pattern, int digits, double value)
{
    // The pattern holds one "%%.%dg": filled with the digits first, then with the value.
    return PZString::FromFormat(~PZString::FromFormat(pattern, digits), value);
}

PZString SetName(const PZDataSetManager* sets, int setId)
{
    PZString name;
    if (const PZDataSet* set = sets ? sets->GetSetByID(setId) : nullptr)
        set->GetName(name);
    return name;
}

}  // namespace

PZString MakeActiveSetLine(int setMode, const PZString& setName)
{
    if (setMode == 1)
        return setName;
    if (setMode == 2)
        return PZString::FromFormat("Complement of %s", ~setName);
    return PZString::FromFormat("Active set: %s", ~setName);
}

PZString MakeVisibleSetsLine(int setMode, const PZStringArray& names)
{
    if (names.GetCount() == 0)
        return PZString();
    PZString line("{{WRAP 2}}");
    if (setMode == 2)
        line += PZString("Complement of ");
    else if (setMode != 1)
        line += PZString("Active sets: ");
    for (int i = 0; i < names.GetCount(); ++i)
    {
        if (i > 0)
            line += PZString(", ");
        line += names[i];
    }
    return line;
}

PZString MakeDisplayTypeLine(const PZYarroViewAttributes& record, bool canDeform, int significantDigits)
{
    static const char* const kStyles[5] = {"Model", "Lines", "Points", "Outline", "Hidden lines"};
    const int style = record.GetDrawStyle(-1);
    PZString line(style >= 0 && style < 5 ? kStyles[style] : "");
    if (canDeform && record.GetDeformed(-1))
        line += FormatNumber(" Deformed (%%.%dg)", significantDigits, record.deformationScale);
    else
        line += PZString(" Undeformed");
    return line;
}

PZString MakeResultPointLine(const int* points, int count)
{
    if (count < 1 || count > 5 || !points)
        return PZString::FromFormat("Limited to %d resultpoints", count);
    PZString line(count > 1 ? "Limited to resultpoints " : "Limited to resultpoint ");
    for (int i = 0; i < count; ++i)
        line += PZString::FromFormat(i > 0 ? ", %d" : "%d", points[i] + 1);
    return line;
}

PZString MakeEvaluationLine(const PZYarroViewAttributes& record, int attribute, int component, int significantDigits)
{
    const PZYarroEvaluationSettings& e = record.evaluation;
    const PZString phase = FormatNumber("Phase angle %%.%dg deg", significantDigits, e.phase * 180.0f / kYarroPi);
    int kind = -1;
    enum
    {
        kVector,
        kLinear,
        kOther
    } kindClass = kOther;
    if (IsVectorResult(attribute, component))
        kind = e.vectorKind, kindClass = kVector;
    else if (IsLinearComponent(attribute, component))
        kind = e.linearKind, kindClass = kLinear;
    else
        kind = e.nonLinearKind;
    switch (kind)
    {
        case 0: return phase;
        case 1: return kindClass != kOther ? PZString("Complex magnitude") : PZString("<invalid complex evaluation>");
        case 2: return kindClass != kOther ? PZString("Real") : PZString("<invalid complex evaluation>");
        case 3: return kindClass != kOther ? PZString("Imaginary") : PZString("<invalid complex evaluation>");
        case 4: return kindClass == kLinear ? PZString("Phaseshift (deg)") : PZString("<invalid complex evaluation>");
        case 5:
            return kindClass != kLinear ? PZString("Maximum through cycle") : PZString("<invalid complex evaluation>");
        case 6:
            return kindClass != kLinear ? PZString("Phase angle of maximum (deg)")
                                        : PZString("<invalid complex evaluation>");
        default: return PZString("<invalid complex evaluation>");
    }
}

namespace
{

// The lengths' and forces' unit symbols.
PZString UnitsLine(const UnitConversion& units)
{
    return PZString::FromFormat("Length: %s  Force: %s", ~PZString::FromFormat("[%s]", ~units.GetLengthDisplaySymbol()),
                                ~PZString::FromFormat("[%s]", ~units.GetForceDisplaySymbol()));
}

// The set line: the active set, or the sets shown while no set is active.
void AddSetLine(PZInfoBox& box, const PZYarroViewAttributes& r, PZFrameSet& frameSet)
{
    auto add = [&box](const PZString& line) { box.AddCustomTextLine(line); };
    PZFrameGenerator* generator = frameSet.GetFrameGenerator();
    PZDatabase* database = frameSet.GetDatabase();
    const PZDataSetManager* sets = database ? database->GetSetManager() : nullptr;
    const int setMode = generator ? generator->GetSetMode() : 0;
    if (r.setIndex >= 0)
    {
        if (sets && sets->GetSetByID(r.setIndex))
            add(MakeActiveSetLine(setMode, SetName(sets, r.setIndex)));
    }
    else if (r.setIndex == -1 && generator)
    {
        PZStringArray names;
        const PZIntArray& visible = generator->GetVisibleSetIDs();
        for (int i = 0; i < visible.GetCount(); ++i)
            if (visible[i] != -1)
                names.AddGrow(SetName(sets, visible[i]));
        if (names.GetCount() > 0)
            add(MakeVisibleSetsLine(setMode, names));
    }
}

// The result-case lines: run and case (where there is a choice), occurrence and animation.
void AddResultCaseLines(PZInfoBox& box, const PZYarroViewAttributes& r, YarroDisplayedDatabase& manager,
                        ResultCaseList& cases, int caseId, int digits)
{
    auto add = [&box](const PZString& line) { box.AddCustomTextLine(line); };
    PZString line;
    if (cases.GetNumRuns() > 1)
        line = manager.GetRunText(caseId);
    if (cases.GetNumResultCases(r.runIndex) > 1)
    {
        if (!line.IsBlank())
            line += PZString(", ");
        line += manager.GetCaseText(caseId);
    }
    if (!line.IsBlank())
        add(line);
    const PZString occurrence = manager.GetOccurrenceText(caseId);
    const PZYarroAnimationInfo& animation = r.animationInfo;
    if (animation.mode != 2 && !occurrence.IsBlank())
        add(occurrence);
    if (animation.mode == 1)
    {
        add(PZString::FromFormat("Frequency domain animation (%d steps)", animation.count));
        add(PZString::FromFormat(~PZString::FromFormat("From %%.%dg deg to %%.%dg deg", digits, digits),
                                 double(animation.fromAngle), double(animation.toAngle)));
    }
    else if (animation.mode == 2)
        add(PZString::FromFormat("Animation over %d occurrences", animation.count));
    else if (animation.mode == 3)
        add(PZString::FromFormat("Mode shape animation over %d steps", animation.count));
}

// The result lines: the result and its range, the principal vectors, the shell surface and
// layer, and the evaluation of a complex case.
void AddResultLines(PZInfoBox& box, const PZYarroViewAttributes& r, YarroDisplayedDatabase& manager,
                    PZFrameSet& frameSet, int viewport, int modelId, const UnitConversion* units, int digits)
{
    auto add = [&box](const PZString& line) { box.AddCustomTextLine(line); };
    const PZYarroInfoBoxFlags& flags = r.infoBox;
    int caseNumber = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(r.resultKey, &caseNumber, &position, &attribute, &component);
    const bool principalVectors = r.GetVectors(-1) && r.IsPrincipalVectorResult();
    if (r.showResults)
    {
        add(PZString::FromFormat("%s %s %s", GetResultNameText(position), ~manager.GetAttributeName(attribute),
                                 ~manager.GetComponentName(attribute, component)));
        if (flags.showUnits && units && units->IsEnabled())
            add(UnitsLine(*units));
        PZMinMax range;
        const int resultId = manager.FindResultId(r.resultKey, viewport);
        if (resultId >= 0 && frameSet.GetScalarResultRange(PZIntPair(resultId, -1), range))
            add(PZString::FromFormat(~PZString::FromFormat("Min: %%.%dg Max: %%.%dg", digits, digits),
                                     double(range.min), double(range.max)));
    }
    if (principalVectors)
    {
        PZString line("Vectors:");
        if (r.labels.principalP1)
            line += PZString(" P1");
        if (r.labels.principalP2)
            line += PZString(" P2");
        if (attribute != 3 && r.labels.principalP3 && manager.HasSolidElements(modelId))
            line += PZString(" P3");
        add(line);
    }
    if (r.showResults || principalVectors)
    {
        if (manager.HasShellElements(modelId) && attribute >= 0 && attribute <= 2)
            add(PZString(r.evaluation.shellSurface == 1 ? "Shell surface: Lower" : "Shell surface: Upper"));
        if (manager.HasLayeredShellElements(modelId) && ((attribute >= 0 && attribute <= 2) || attribute == 5))
            add(PZString::FromFormat("Shell layer: %d", r.evaluation.shellLayer + 1));
    }
    const PZYarroResultCase* resultCase = manager.GetResultCase(modelId, caseNumber);
    if (frameSet.GetNumFrames() <= 1 && resultCase && resultCase->IsComplex())
        add(MakeEvaluationLine(r, attribute, component, digits));
}

}  // namespace

bool PZYarroDisplayState::UpdateInfoBox(PZView* view)
{
    if (!view)
    {
        const PZViewManager* views = PZAPIGetViewManager();
        view = views ? views->GetActiveView() : nullptr;
    }
    PZYarroViewAttributes* record = view ? GetRecord(view->GetViewID()) : nullptr;
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    PZColorLegend* partLegend = frameSet ? frameSet->GetColorLegend(2, PZIntPair(-1, -1)) : nullptr;
    const int modelId = m_database && frameSet ? m_database->GetViewCaseModelId(frameSet->GetID()) : -1;
    const PZYarroModel* model = modelId >= 0 ? m_database->GetModel(modelId) : nullptr;
    if (!record || !frameSet || !partLegend || !model)
        return false;
    const PZYarroViewAttributes& r = *record;
    const PZYarroInfoBoxFlags& flags = r.infoBox;
    const int digits = significantDigits;
    PZViewSettings& settings = view->GetViewSettings();
    PZInfoBox& box = settings.GetInfoBox();
    box.ClearCustomText();
    box.SetShow(flags.showInfoBox);

    partLegend->SetDescription(PZString("Super elt."));
    partLegend->SetDisplayMode(flags.showPartLegend && !r.ShowsFilledFringes() ? 0 : 2);
    settings.SetShowLegend(flags.showLegend);
    settings.GetAxisCross().SetShowFixed(flags.showModelAxes);
    settings.GetAxisCross().SetShowOrigin(flags.showOriginAxes);
    if (PZNavigationCube* cube = view->GetNavigationCube())
    {
        cube->SetEnabled(flags.showNavigationCube);
        // Quarter viewports and animation frames are too small for the cube's full size.
        cube->SetFitSmallViews(true);
        // The cube gives the top right corner to the fixed axis cross when that is shown.
        cube->SetAnchor(flags.showModelAxes ? PZNavigationCube::TOP_RIGHT : PZNavigationCube::BOTTOM_LEFT);
    }
    if (!flags.showInfoBox)
        return true;
    box.SetUserMode(true);
    box.SetAutoWidth(true);
    auto add = [&box](const PZString& line) { box.AddCustomTextLine(line); };

    if (flags.showName)
    {
        PZString name;
        add(PZAPIGetApplicationName(name));
        add(PZString::FromFormat("Model: %s", ~model->GetName()));
    }
    AddSetLine(box, r, *frameSet);
    const UnitConversion* units = GetUnitSettings();
    if (r.resultKey == -1 && flags.showUnits && units && units->IsEnabled())
        add(UnitsLine(*units));
    if (flags.showUserText)
        add(flags.userText);
    if (flags.showCreationDate)
        add(PZString::FromFormat("Creation date: %s",
                                 m_database->GetReader() ? ~m_database->GetReader()->GetDateText() : ""));
    box.SetUserModeDateAndTime(flags.showDateTime);
    const bool canDeform = CanDeform(r, m_database);
    if (flags.showDisplayType)
        add(MakeDisplayTypeLine(r, canDeform, digits));

    const int caseId = GetActiveResultCase();
    if (caseId >= 0 && flags.showResultCase)
        AddResultCaseLines(box, r, *m_database, m_resultCases, caseId, digits);

    if (r.resultKey != -1 && flags.showAttribute && !r.ShowsItemColors())
        AddResultLines(box, r, *m_database, *frameSet, view->GetViewID(), modelId, units, digits);

    // Label lines.
    if (r.AnyLabelsShown())
    {
        add(r.labels.filterLabels ? PZString::FromFormat("Showing max %d labels", r.labels.maxLabels)
                                  : PZString("Showing all labels"));
        if (const PZIntArray* points = m_database->GetResultPointFilter(view->GetViewID()))
            add(MakeResultPointLine(points->GetData(), points->GetCount()));
    }
    if (m_database->GetViewportSetScope(view->GetViewID()) != 0)
        add(m_database->GetViewportSetScopeText(view->GetViewID()));
    PZYarroApplicationServices& services = GetApplicationServices();
    if (services.IsDebugMode())
    {
        add(PZString("Debug mode"));
        if (services.IsSoftwareRendering())
            add(PZString("Software renderer"));
    }
    if (flags.showViewport && (layout != 0 || GetViewportRecord(0) != 1))
        add(PZString::FromFormat("Viewport %d", view->GetViewID()));
    return true;
}
