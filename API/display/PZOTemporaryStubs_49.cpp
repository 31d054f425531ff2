// Do-nothing bodies for the display-part calls that cut planes and iso surfaces make, until the
// areas that build them are merged.
#include "display/PZOPart.h"

void PZPart::Draw(PZDrawContext*, const PZViewSettings*, bool, bool, int) {}
bool PZPart::Pick(const PZRaySpecification&, PZPickResult&) { return false; }
void PZPart::UpdateFringeColors(bool) {}
void PZPart::UpdateContourLines() {}
bool PZPart::GetScalarResultRange(const PZIntPair&, PZMinMax& range, bool, bool) const
{
    range.Reset();
    return false;
}
bool PZPart::GetVectorResultRange(const PZIntPair&, PZMinMax& range) const
{
    range.Reset();
    return false;
}
bool PZPart::SetVectorScale(const PZIntPair&, float) { return false; }
