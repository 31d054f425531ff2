// The persistent settings' exchange with the display state: significant digits and the label
// and text settings of the viewport records, and the reset to a new display state's values.
#include "postprocessor/commands/PersistentSettings.h"

#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/database/PZYarroDisplayState.h"

namespace {

// The eighteen label and text settings that every viewport starts with, paired with the fields
// of a viewport record that hold them; exchange copies one way or the other.
template <class Settings, class Labels, class Exchange>
void ForEachLabelSetting(Settings& view, Labels& labels, Exchange exchange)
{
    exchange(view.elementShrinkFactor, labels.shrinkAmount);
    exchange(view.backgroundInterpolated, labels.gradientBackground);
    exchange(view.backgroundTop, labels.backgroundTop);
    exchange(view.backgroundBottom, labels.backgroundBottom);
    exchange(view.undeformedWireframe, labels.wireframeColor);
    exchange(view.scanIndexShowRun, labels.titleShowRun);
    exchange(view.scanIndexRunPrefix, labels.titleRunText);
    exchange(view.scanIndexShowCase, labels.titleShowCase);
    exchange(view.scanIndexCasePrefix, labels.titleCaseText);
    exchange(view.scanIndexShowPhase, labels.titleShowPhase);
    exchange(view.scanIndexPhasePrefix, labels.titlePhaseText);
    exchange(view.scanIndexOccurrenceMode, labels.titleMode);
    exchange(view.scanIndexOccurrencePrefix, labels.titleSeparator);
    exchange(view.showScanIndexWithResultLabel, labels.showScanIndex);
    exchange(view.filterLabels, labels.filterLabels);
    exchange(view.maxNumLabels, labels.maxLabels);
    exchange(view.labelBackgroundBox, labels.labelBox);
    exchange(view.fontSize, labels.fontSize);
}

}  // namespace

bool PersistentSettings::TakeFrom(PZYarroDisplayState* displayState)
{
    PZYarroViewAttributes* first = displayState ? displayState->GetRecord(1) : nullptr;
    if (!first)
        return false;
    m_view.significantDigits = displayState->significantDigits;
    ForEachLabelSetting(m_view, first->labels, [](auto& stored, const auto& record) { stored = record; });
    return true;
}

bool PersistentSettings::ApplyTo(PZYarroDisplayState* displayState) const
{
    if (!displayState)
        return false;
    displayState->significantDigits = m_view.significantDigits;
    for (int viewport = 1; viewport <= 4; ++viewport)
        if (PZYarroViewAttributes* record = displayState->GetRecord(viewport))
            ForEachLabelSetting(m_view, record->labels, [](const auto& stored, auto& field) { field = stored; });
    return true;
}

bool PersistentSettings::ResetToDefaults() { return ResetToDefaults(GetDisplayState()); }

bool PersistentSettings::ResetToDefaults(PZYarroDisplayState* live)
{
    if (!live)
        return false;
    PZYarroDisplayState fresh;
    TakeFrom(&fresh);
    const bool saved = Write();
    ApplyTo(live);
    return saved;
}
