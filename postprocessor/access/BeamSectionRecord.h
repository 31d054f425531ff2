// One beam section's values as the postprocessor keeps them, 32 bytes, filled from the beam
// geometry records of the analysis results. A plain record: kept in a PZOArray of records, which
// zero-fills new slots and then runs the default constructor on them.
#pragma once

#include <cstring>

struct BeamSectionRecord
{
    float values[8];

    BeamSectionRecord() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
};

static_assert(sizeof(BeamSectionRecord) == 32, "the record is 32 bytes");
