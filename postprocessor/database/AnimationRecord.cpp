// What the manager's animation setups change in a viewport's record and view: the free
// functions the database manager's header declares, answered here where the record is known.
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"

void SetViewportAnimation(PZYarroViewAttributes* record, int kind, int count, float firstAngle, float lastAngle)
{
    if (!record)
        return;
    record->animationInfo.mode = kind;
    record->animationInfo.count = count;
    record->animationInfo.fromAngle = firstAngle;
    record->animationInfo.toAngle = lastAngle;
}

void SetViewportNoFrequency(PZYarroViewAttributes* record, bool noFrequency)
{
    if (record)
        record->noFrequency = noFrequency;
}

int GetViewportResultKey(const PZYarroViewAttributes* record)
{
    return record ? record->resultKey : -1;
}

int GetActiveViewportCaseId(PZYarroDisplayState& state)
{
    return state.GetActiveResultCase();
}

bool ApplyViewportViewSettings(PZYarroDisplayState& state, PZView* view) { return state.ApplyViewSettings(view); }
