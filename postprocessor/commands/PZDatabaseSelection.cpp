#include "postprocessor/commands/PZDatabaseSelection.h"

#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "API/core/PZOArray.h"
#include "API/drawing/PZOPlot.h"
#include "API/view/PZOView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr int kPositionCount = 5;
constexpr int kAttributeCount = 16;

PZString Upper(const PZString& text)
{
    return text.ToTrimmed().ToUpper();
}

PZString WithoutBlanks(const PZString& text)
{
    PZString out = Upper(text);
    out.RemoveChar(' ');
    out.RemoveChar('\t');
    return out;
}

// Every viewport window and the database window show the new selection.
void UpdateWindows(PZYarroShellLink* link)
{
    if (!link)
        return;
    link->RefreshDatabaseWindow();
    link->UpdateAllViews();
}

// Whether the case holds the result for the model or one of its first-level models.
bool CaseHoldsResult(const PZYarroDatabaseManager* manager, int modelId, int caseId, int position, int attribute,
                     int component)
{
    PZIntArray models;
    if (modelId < 0 || !manager->GetFirstLevelModels(modelId, &models))
        return false;
    models.AddGrow(modelId);
    for (int i = 0; i < models.GetCount(); ++i)
        if (const PZYarroResultCase* resultCase = manager->GetResultCase(models[i], caseId);
            resultCase && resultCase->HasComponent(position, attribute, component))
            return true;
    return false;
}

} // namespace

bool PZDatabaseSelection::SelectModelByName(PZYarroDatabaseManager* manager, const PZString& name)
{
    if (!manager)
        return false;
    PZYarroDisplayState& state = manager->GetDisplayState();
    PZYarroViewAttributes* record = state.GetActiveRecord();
    int modelId = -1;
    if (!record || !state.GetModelList().FindIDByName(name, &modelId))
        return false;
    PZYarroShellLink* link = GetShellLink();
    // The viewport shows no sets of the model it leaves.
    if (link)
        link->LeaveSetDisplay(0);
    if (!manager->SelectModel(modelId))
        return false;
    record->modelId = modelId;
    record->setIndex = -1;
    state.ResetForModel(true);
    // The new model's case draws the viewport's annotations and pick labels over its frames.
    if (link)
        link->EnableOverlayCallback(0, true);
    // The graph of the model left behind means nothing for the new one: its curves go and the
    // view stops drawing it until a graph command builds it again.
    if (PZPlot* plot = link ? link->GetViewportPlot(0) : nullptr)
    {
        plot->SetNumCurves(0);
        if (PZView* view = GetActiveView())
            view->RemovePlot(plot);
    }
    UpdateWindows(link);
    return true;
}

bool PZDatabaseSelection::SelectCaseByNames(PZYarroDatabaseManager* manager, PZString& caseText, PZString& runText,
                                            PZString& occurrenceText)
{
    if (!manager)
        return false;
    PZYarroDisplayState& state = manager->GetDisplayState();
    PZYarroViewAttributes* record = state.GetActiveRecord();
    if (!record)
        return false;
    const ResultCaseList& list = state.GetResultCaseList();
    const int run = list.FindRunByName(Upper(runText), true);
    const ResultCaseRun* runItem = list.GetRun(run);
    const int caseIndex = runItem ? runItem->FindCaseByName(Upper(caseText), true) : -1;
    const ResultCaseItem* caseItem = runItem ? runItem->GetResultCase(caseIndex) : nullptr;
    const int occurrence = caseItem ? caseItem->FindOccurrenceByName(Upper(occurrenceText), true) : -1;
    const ResultCaseOccurrence* occurrenceItem = caseItem ? caseItem->GetOccurrence(occurrence) : nullptr;
    if (!occurrenceItem)
        return false;
    runText = runItem->GetName();
    caseText = caseItem->GetName();
    occurrenceText = occurrenceItem->GetName();
    record->caseIndex = caseIndex;
    record->runIndex = run;
    record->occurrenceIndex = occurrence;

    // The shown component stays when the new case has it.
    const int id = occurrenceItem->resultCaseId;
    int newKey = -1;
    if (record->resultKey != -1)
    {
        int caseNumber = 0, position = 0, attribute = 0, component = 0;
        UnpackResultKey(record->resultKey, &caseNumber, &position, &attribute, &component);
        const int modelId = state.GetActiveModelId();
        const PZYarroResultCase* resultCase = modelId >= 0 ? manager->GetResultCase(modelId, id) : nullptr;
        if (IsValidResultTriple(position, attribute, component) && resultCase &&
            resultCase->HasComponent(position, attribute, component))
            newKey = PackResultKey(id, position, attribute, component);
    }
    // The new case shows its own values or none: a load that fails (the loader says why) leaves
    // the case without a result, never with the values of the case before it under its name,
    // and the selection fails (a batch run must not go on as if the result were shown).
    bool loaded = true;
    if (newKey == -1 || !manager->LoadViewResult(id, newKey, record->evaluation))
    {
        loaded = newKey == -1;
        newKey = -1;
        manager->LoadViewResult(id, -1, record->evaluation);
    }
    manager->SelectResult(id, newKey, true);
    state.FillResultAttributeTree();
    if (PZYarroShellLink* link = GetShellLink())
        link->UpdateAllViewsFrom(kPZResultCaseViewSender);
    return loaded;
}

bool PZDatabaseSelection::SelectResultByNames(PZYarroDatabaseManager* manager, PZString& positionText,
                                              PZString& attributeText, PZString& componentText)
{
    if (!manager)
        return false;
    const PZString positionWanted = WithoutBlanks(positionText);
    const PZString attributeWanted = Upper(attributeText);
    const PZString componentWanted = Upper(componentText);
    int position = -1;
    for (int p = 0; p < kPositionCount && position < 0; ++p)
        if (WithoutBlanks(PZString(GetResultNameText(p))).Find(positionWanted) >= 0)
            position = p;
    if (position < 0)
        return false;
    int attribute = -1;
    for (int a = 0; a < kAttributeCount && attribute < 0; ++a)
        if (manager->GetAttributeName(a).ToUpper().Find(attributeWanted) >= 0)
            attribute = a;
    if (attribute < 0)
        return false;
    int component = -1;
    for (int c = GetFirstComponentOfAttribute(attribute); c >= 0 && c <= GetLastComponentOfAttribute(attribute);
         ++c)
        if (manager->GetComponentName(attribute, c).ToUpper().Find(componentWanted) >= 0)
        {
            component = c;
            break;
        }
    if (component < 0)
        return false;
    positionText = PZString(GetResultNameText(position));
    attributeText = manager->GetAttributeName(attribute);
    componentText = manager->GetComponentName(attribute, component);

    PZYarroDisplayState& state = manager->GetDisplayState();
    PZYarroViewAttributes* record = state.GetActiveRecord();
    const int id = state.GetActiveResultCase();
    if (!record || id < 0)
        return false;
    const int key = PackResultKey(id, position, attribute, component);
    // A result the case holds for none of the shown models cannot be drawn: loading it would load
    // nothing and leave the model grey with no legend (a combination made for "Elements" has no
    // "Element average", for one).
    if (!CaseHoldsResult(manager, state.GetActiveModelId(), id, position, attribute, component))
        return false;
    if (!manager->LoadViewResult(-1, key, record->evaluation))
        return false;
    record->showThickness = false;
    record->showElementTypes = false;
    record->showMaterials = false;
    manager->SelectResult(id, key, true);
    const int modelId = state.GetActiveModelId();
    if (modelId < 0 || !manager->GetResultCase(modelId, id))
        return false;
    PZYarroShellLink* link = GetShellLink();
    if (link)
    {
        link->InvalidateViewport(0);
        link->UpdateAllViewsFrom(kPZResultTreeViewSender);
    }
    return true;
}

namespace
{

// "a", "b" and "c" of a list of names, quoted, the first few of a long list.
template <class NameAt> PZString NameList(int count, NameAt nameAt)
{
    constexpr int kShown = 8;
    PZString out;
    for (int i = 0; i < count && i < kShown; ++i)
        out += PZString(i == 0 ? "\"" : ", \"") + nameAt(i) + "\"";
    if (count > kShown)
        out += PZString::FromFormat(" and %d more", count - kShown);
    return count > 0 ? out : PZString("none");
}

}  // namespace

PZString PZDatabaseSelection::WhyNoCase(PZYarroDatabaseManager* manager, const PZString& caseText,
                                        const PZString& runText, const PZString& occurrenceText)
{
    if (!manager)
        return PZString("no results file is open");
    const ResultCaseList& list = manager->GetDisplayState().GetResultCaseList();
    const int run = list.FindRunByName(Upper(runText), true);
    const ResultCaseRun* runItem = list.GetRun(run);
    if (!runItem)
        return PZString("there is no run \"") + runText.ToTrimmed() +
               "\" (runs: " + NameList(list.GetNumRuns(), [&](int i) { return list.GetRun(i)->GetName(); }) + ")";
    const ResultCaseItem* caseItem = runItem->GetResultCase(runItem->FindCaseByName(Upper(caseText), true));
    if (!caseItem)
        return PZString("run \"") + runItem->GetName() + "\" has no result case \"" + caseText.ToTrimmed() +
               "\" (its cases: " +
               NameList(runItem->GetNumResultCases(), [&](int i) { return runItem->GetResultCase(i)->GetName(); }) +
               ")";
    if (!caseItem->GetOccurrence(caseItem->FindOccurrenceByName(Upper(occurrenceText), true)))
        return PZString("result case \"") + caseItem->GetName() + "\" has no occurrence \"" +
               occurrenceText.ToTrimmed() + "\" (its occurrences: " +
               NameList(caseItem->GetNumOccurrences(), [&](int i) { return caseItem->GetOccurrence(i)->GetName(); }) +
               ")";
    // The names are found: the case was selected, but the result shown could not be loaded for it.
    return PZString("the case is selected, but the result shown could not be loaded for it");
}

PZString PZDatabaseSelection::WhyNoModel(PZYarroDatabaseManager* manager, const PZString& name)
{
    if (!manager || manager->GetDisplayState().GetModelList().GetCount() == 0)
        return PZString("no results file is open");
    ModelList& models = manager->GetDisplayState().GetModelList();
    if (models.FindIDByName(Upper(name)))
        return PZString();
    // The names in the order the database window shows them, which "model select" matches.
    std::vector<const ModelListEntry*> entries;
    std::vector<const ModelListEntry*> pending;
    for (int i = models.GetCount() - 1; i >= 0; --i)
        pending.push_back(models.GetEntry(i));
    while (!pending.empty())
    {
        const ModelListEntry* entry = pending.back();
        pending.pop_back();
        if (!entry)
            continue;
        // A file's single model is listed under the top entry of the same name: named once.
        if (std::none_of(entries.begin(), entries.end(), [entry](const ModelListEntry* e) {
                return std::string(~e->name.ToTrimmed()) == ~entry->name.ToTrimmed();
            }))
            entries.push_back(entry);
        for (int i = entry->GetNumChildren() - 1; i >= 0; --i)
            pending.push_back(entry->GetChild(i));
    }
    return PZString("there is no model \"") + name.ToTrimmed() +
           "\" (models: " + NameList(int(entries.size()), [&](int i) { return entries[size_t(i)]->name.ToTrimmed(); }) +
           ")";
}

PZString PZDatabaseSelection::WhyNoResult(PZYarroDatabaseManager* manager, const PZString& positionText,
                                          const PZString& attributeText, const PZString& componentText)
{
    if (!manager)
        return PZString("no results file is open");
    int position = -1;
    for (int p = 0; p < kPositionCount && position < 0; ++p)
        if (WithoutBlanks(PZString(GetResultNameText(p))).Find(WithoutBlanks(positionText)) >= 0)
            position = p;
    if (position < 0)
        return PZString("there is no position \"") + positionText.ToTrimmed() +
               "\" (positions: " + NameList(kPositionCount, [](int p) { return PZString(GetResultNameText(p)); }) + ")";
    // What the shown case holds for the shown model at the position, to name instead.
    PZYarroDisplayState& state = manager->GetDisplayState();
    const int id = state.GetActiveResultCase();
    const int model = state.GetActiveModelId();
    const auto held = [&](int attribute, int component) {
        return id >= 0 && CaseHoldsResult(manager, model, id, position, attribute, component);
    };
    const auto heldComponents = [&](int attribute) {
        std::vector<int> components;
        const int first = GetFirstComponentOfAttribute(attribute), last = GetLastComponentOfAttribute(attribute);
        for (int c = first; c >= 0 && c <= last; ++c)
            if (held(attribute, c))
                components.push_back(c);
        return components;
    };
    const PZString where = PZString(" (the result case shown holds at ") + GetResultNameText(position) + ": ";
    int attribute = -1;
    for (int a = 0; a < kAttributeCount && attribute < 0; ++a)
        if (manager->GetAttributeName(a).ToUpper().Find(Upper(attributeText)) >= 0)
            attribute = a;
    if (attribute < 0)
    {
        std::vector<int> attributes;
        for (int a = 0; a < kAttributeCount; ++a)
            if (!heldComponents(a).empty())
                attributes.push_back(a);
        if (attributes.empty())
            return PZString("there is no result \"") + attributeText.ToTrimmed() +
                   "\" (the result case shown holds nothing at " + GetResultNameText(position) + ")";
        return PZString("there is no result \"") + attributeText.ToTrimmed() + "\"" + where +
               NameList(int(attributes.size()),
                        [&](int i) { return manager->GetAttributeName(attributes[size_t(i)]); }) +
               ")";
    }
    const int first = GetFirstComponentOfAttribute(attribute), last = GetLastComponentOfAttribute(attribute);
    int component = -1;
    for (int c = first; c >= 0 && c <= last && component < 0; ++c)
        if (manager->GetComponentName(attribute, c).ToUpper().Find(Upper(componentText)) >= 0)
            component = c;
    const PZString attributeName = manager->GetAttributeName(attribute);
    const std::vector<int> components = heldComponents(attribute);
    const auto componentNames = [&]() {
        return NameList(int(components.size()),
                        [&](int i) { return manager->GetComponentName(attribute, components[size_t(i)]); });
    };
    const PZString heldText = components.empty() ? PZString(" (the result case shown holds no ") + attributeName +
                                                       " at " + GetResultNameText(position) + ")"
                                                 : where + attributeName + " " + componentNames() + ")";
    if (component < 0)
        return PZString("result \"") + attributeName + "\" has no component \"" + componentText.ToTrimmed() + "\"" +
               heldText;
    if (id < 0)
        return PZString("no result case is selected");
    if (!held(attribute, component))
        return PZString("the result case shown holds no ") + GetResultNameText(position) + " " + attributeName + " " +
               manager->GetComponentName(attribute, component) + " for the model shown" +
               (components.empty() ? PZString("") : where + attributeName + " " + componentNames() + ")");
    return PZString("");
}
