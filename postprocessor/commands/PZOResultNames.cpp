#include "commands/PZOResultNames.h"

#include "access/ApplicationServices.h"
#include "access/ResultKeys.h"
#include "access/YarroDatabaseManager.h"
#include "access/YarroResultNames.h"
#include "commands/PZODisplayState.h"

namespace {

constexpr int kPositionCount = 5;
constexpr int kAttributeCount = 16;

PZString WithoutBlanks(PZString text)
{
    text.RemoveChar(' ');
    text.RemoveChar('\t');
    return text;
}

// The text as names are compared with it.
PZString Prepared(const PZString& text, bool removeBlanks)
{
    PZString prepared = text.ToTrimmed().ToUpper();
    return removeBlanks ? WithoutBlanks(prepared) : prepared;
}

bool Contains(const PZString& name, const PZString& prepared, bool removeBlanks)
{
    const PZString upper = removeBlanks ? WithoutBlanks(name.ToUpper()) : name.ToUpper();
    return prepared.IsEmpty() || upper.Find(prepared) >= 0;
}

PZString PositionName(int position) { return PZString(GetResultNameText(position)); }

PZString AttributeName(const PZYarroDatabaseManager* manager, int attribute)
{
    return manager ? manager->GetAttributeName(attribute) : PZString(::GetAttributeName(attribute));
}

PZString ComponentName(const PZYarroDatabaseManager* manager, int attribute, int component)
{
    return manager ? manager->GetComponentName(attribute, component) : PZString(::GetComponentName(component));
}

int MatchPosition(const PZString& prepared)
{
    for (int position = 0; position < kPositionCount; ++position)
        if (Contains(PositionName(position), prepared, true))
            return position;
    return -1;
}

int MatchAttribute(const PZYarroDatabaseManager* manager, const PZString& prepared)
{
    for (int attribute = 0; attribute < kAttributeCount; ++attribute)
        if (Contains(AttributeName(manager, attribute), prepared, false))
            return attribute;
    return -1;
}

int MatchComponent(const PZYarroDatabaseManager* manager, int attribute, const PZString& prepared)
{
    if (attribute < 0 || attribute >= kAttributeCount)
        return -1;
    for (int c = GetFirstComponentOfAttribute(attribute); c <= GetLastComponentOfAttribute(attribute); ++c)
        if (Contains(ComponentName(manager, attribute, c), prepared, false))
            return c;
    return -1;
}

// The run, case and occurrence indices of the active record; false without one.
bool ActiveCaseIndices(PZYarroDisplayState* state, int& caseIndex, int& run, int& occurrence)
{
    const PZYarroViewAttributes* record = state ? state->GetActiveRecord() : nullptr;
    if (!record)
        return false;
    caseIndex = record->caseIndex;
    run = record->runIndex;
    occurrence = record->occurrenceIndex;
    return true;
}

PZYarroDisplayState* DisplayStateOfManager()
{
    PZYarroDatabaseManager* manager = GetDatabaseManager();
    return manager ? &manager->GetDisplayState() : nullptr;
}

}  // namespace

int FindPositionIndex(const PZString& text) { return MatchPosition(Prepared(text, true)); }

int FindAttributeIndex(const PZString& text) { return MatchAttribute(GetDatabaseManager(), Prepared(text, true)); }

int FindComponentIndex(const PZString& text, int attribute)
{
    return MatchComponent(GetDatabaseManager(), attribute, Prepared(text, true));
}

int FindResultKey(const PZString& position, const PZString& attribute, const PZString& component)
{
    const PZYarroDatabaseManager* manager = GetDatabaseManager();
    const int p = MatchPosition(Prepared(position, true));
    const int a = p < 0 ? -1 : MatchAttribute(manager, Prepared(attribute, false));
    const int c = a < 0 ? -1 : MatchComponent(manager, a, Prepared(component, false));
    if (c < 0)
        return -1;
    PZYarroDisplayState* state = DisplayStateOfManager();
    int caseIndex = 0, run = 0, occurrence = 0;
    if (!ActiveCaseIndices(state, caseIndex, run, occurrence))
        return -1;
    const int caseId = state->GetResultCaseList().GetResultCaseID(caseIndex, run, occurrence);
    return caseId < 0 ? -1 : PackResultKey(caseId, p, a, c);
}

int FindResultCaseId(const PZString& caseName, const PZString& runName, const PZString& occurrenceName)
{
    PZYarroDisplayState* state = DisplayStateOfManager();
    if (!state)
        return -1;
    PZString c = caseName, r = runName, o = occurrenceName;
    int caseIndex = -1, run = -1, occurrence = -1;
    const ResultCaseList& list = state->GetResultCaseList();
    if (!MatchResultCaseNames(list, c, r, o, &caseIndex, &run, &occurrence))
        return -1;
    return list.GetResultCaseID(caseIndex, run, occurrence);
}

bool GetResultCaseNames(int resultCaseId, PZString* caseName, PZString* runName, PZString* occurrenceName)
{
    PZYarroDisplayState* state = DisplayStateOfManager();
    if (!state)
        return false;
    const ResultCaseList& list = state->GetResultCaseList();
    for (int r = 0; r < list.GetNumRuns(); ++r)
    {
        const ResultCaseRun* run = list.GetRun(r);
        for (int c = 0; run && c < run->GetNumResultCases(); ++c)
        {
            const ResultCaseItem* item = run->GetResultCase(c);
            for (int o = 0; item && o < item->GetNumOccurrences(); ++o)
            {
                const ResultCaseOccurrence* occurrence = item->GetOccurrence(o);
                if (!occurrence || occurrence->resultCaseId != resultCaseId)
                    continue;
                if (caseName)
                    *caseName = item->GetName();
                if (runName)
                    *runName = run->GetName();
                if (occurrenceName)
                    *occurrenceName = occurrence->GetName();
                return true;
            }
        }
    }
    return false;
}

bool GetResultNames(int resultKey, PZString& position, PZString& attribute, PZString& component)
{
    if (resultKey == -1)
        return false;
    int caseNumber = 0, p = 0, a = 0, c = 0;
    UnpackResultKey(resultKey, &caseNumber, &p, &a, &c);
    if (p < 0 || p >= kPositionCount || a < 0 || a >= kAttributeCount)
        return false;
    const PZYarroDatabaseManager* manager = GetDatabaseManager();
    const PZString positionName = PositionName(p);
    const PZString attributeName = AttributeName(manager, a);
    const bool ownComponent = c >= GetFirstComponentOfAttribute(a) && c <= GetLastComponentOfAttribute(a);
    const PZString componentName = ownComponent ? ComponentName(manager, a, c) : PZString("");
    if (positionName.IsBlank() || attributeName.IsBlank() || (ownComponent && componentName.IsBlank()))
        return false;
    position = positionName;
    attribute = attributeName;
    component = componentName;
    return true;
}

bool MatchResultCaseNames(const ResultCaseList& list, PZString& caseName, PZString& runName,
                          PZString& occurrenceName, int* caseIndex, int* run, int* occurrence)
{
    const PZString runWord = runName.ToTrimmed(), caseWord = caseName.ToTrimmed(),
                   occurrenceWord = occurrenceName.ToTrimmed();
    int r = list.FindRunByName(runWord, false);
    if (r < 0)
        r = list.FindRunByName(runWord, true);
    const ResultCaseRun* runRecord = r >= 0 ? list.GetRun(r) : nullptr;
    if (!runRecord)
        return false;
    runName = runRecord->GetName();
    int c = runRecord->FindCaseByName(caseWord, false);
    if (c < 0)
        c = runRecord->FindCaseByName(caseWord, true);
    const ResultCaseItem* item = c >= 0 ? runRecord->GetResultCase(c) : nullptr;
    if (!item)
        return false;
    caseName = item->GetName();
    int o = item->FindOccurrenceByName(occurrenceWord, false);
    if (o < 0)
        o = item->FindOccurrenceByName(occurrenceWord, true);
    const ResultCaseOccurrence* occurrenceRecord = o >= 0 ? item->GetOccurrence(o) : nullptr;
    if (!occurrenceRecord)
        return false;
    occurrenceName = occurrenceRecord->GetName();
    if (caseIndex)
        *caseIndex = c;
    if (run)
        *run = r;
    if (occurrence)
        *occurrence = o;
    return true;
}

bool MatchResultNames(const PZYarroDatabaseManager* manager, PZString& position, PZString& attribute,
                      PZString& component, int* positionIndex, int* attributeIndex, int* componentIndex)
{
    const int p = MatchPosition(Prepared(position, true));
    if (p < 0)
        return false;
    position = PositionName(p);
    const int a = MatchAttribute(manager, Prepared(attribute, false));
    if (a < 0)
        return false;
    attribute = AttributeName(manager, a);
    const int c = MatchComponent(manager, a, Prepared(component, false));
    if (c < 0)
        return false;
    component = ComponentName(manager, a, c);
    if (positionIndex)
        *positionIndex = p;
    if (attributeIndex)
        *attributeIndex = a;
    if (componentIndex)
        *componentIndex = c;
    return true;
}

PZString FormatPickLabel(const PickLabelValues& label)
{
    if (!label.resultShown)
        return PZString::FromFormat("%d", label.number);
    PZString text = label.attributeName + PZString::FromFormat(label.node ? " (Node %d):" : " (Elt %d):", label.number);
    if (label.node && label.averageFailed)
        return text + "\nNode average not possible";
    const PZString numberFormat = MakeNumberFormat(label.significantDigits);
    bool anyValue = false;
    for (int i = 0; i < label.componentCount && label.values && label.componentNames; ++i)
    {
        if (label.values[i] > 2.99e38f)
            continue;
        // The component name is appended as text: a "%" in it never acts as a format.
        text += "\n";
        text += label.componentNames[i];
        text += ": ";
        text += PZString::FromFormat(~numberFormat, static_cast<double>(label.values[i]));
        anyValue = true;
    }
    return anyValue ? text : text + "\nN/A";
}
