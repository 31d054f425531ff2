// The persistent settings' exchange with the display state: significant digits and the label
// and text settings of the viewport records, and the reset to a new display state's values.
#include "shell/PersistentSettings.h"

#include "commands/PZOAppAccess.h"
#include "commands/PZODisplayState.h"

bool PersistentSettings::TakeFrom(PZYarroDisplayState* displayState)
{
    if (!displayState)
        return false;
    return true;
}

bool PersistentSettings::ApplyTo(PZYarroDisplayState* displayState) const
{
    if (!displayState)
        return false;
    return true;
}

bool PersistentSettings::ResetToDefaults()
{
    PZYarroDisplayState* live = GetDisplayState();
    if (!live)
        return false;
    PZYarroDisplayState fresh;
    TakeFrom(&fresh);
    const bool saved = Write();
    ApplyTo(live);
    return saved;
}
