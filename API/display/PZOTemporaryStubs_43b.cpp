// Stand-ins for calls the result settings make into areas built elsewhere; removed when those
// areas arrive.
#include "data/PZODataResults.h"
#include "display/PZOFrame.h"
#include "display/PZOPart.h"
#include "display/PZOPartResults.h"
#include "render/PZOViewSettings.h"

void PZPart::UpdateContourLines() {}

int PZViewSettings::GetStateInfoBoxHeight() const { return 0; }

void PZFrame::UpdateResultColors(const PZIntPair&, bool) {}

// The parts' stored ranges of the result only.
bool PZFrame::GetScalarResultRange(const PZIntPair& resultID, PZMinMax& range) const
{
    range.Reset();
    for (int i = 0; i < GetNumParts(); ++i)
    {
        const PZPart* part = GetPart(i);
        const PZPartScalarResult* result = part ? part->GetScalarResult() : nullptr;
        const PZDataPartScalarResult* data = result ? result->GetDataResult() : nullptr;
        if (data && result->GetResultID() == resultID)
            range.Include(data->GetRange(data->GetMapping()));
    }
    return range.IsValid();
}

bool PZFrame::GetVectorResultRange(const PZIntPair&, PZMinMax& range) const
{
    range.Reset();
    return false;
}

bool PZFrame::GetDisplacementRange(PZMinMax& range) const
{
    range.Reset();
    return false;
}
