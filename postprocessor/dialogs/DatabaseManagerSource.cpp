#include "postprocessor/dialogs/DatabaseManagerSource.h"

#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"

PZYarroDisplayState* CurrentDisplayState(const DatabaseManagerSource& source)
{
    PZYarroDatabaseManager* manager = CurrentManager(source);
    return manager ? &manager->GetDisplayState() : nullptr;
}

PZYarroViewAttributes* CurrentViewAttributes(const DatabaseManagerSource& source)
{
    PZYarroDisplayState* state = CurrentDisplayState(source);
    return state ? state->GetActiveRecord() : nullptr;
}
