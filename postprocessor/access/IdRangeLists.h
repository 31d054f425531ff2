// Parameter texts of the set and result commands: lists of IDs written with ranges
// ("1 3-5,9"), turned into sorted arrays and back into the compact text the journal records,
// and lists of partition planes (four coefficients and three keep-side flags each) turned into
// plane partitioners.
//
// Words are separated by tab, blank or comma; integers read as " %d " with default 0, floats
// with strtod and default 0. Any text gives true or false: a range list may collect at most the
// library's list-range limit of values (PZSetIntListRangeLimit), and a plane count may leave at
// most six planes missing at the end of the text, so huge counts and bounds are refused before
// anything is allocated.
// Cost: linear in the text plus the values collected (sorted once); planes are read one by one.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"

class PZIntArray;
class PZPartitionerPlanes;

// The caller's list of plane partitioners; it deletes them.
using PZPartitionerPlanesList = PZAEX<PZPartitionerPlanes*, PZANRC<PZPartitionerPlanes*>>;

// Appends the IDs of the text, then sorts the array and removes repeated values. False when
// memory fails or the text names more values than the list-range limit (nothing appended).
bool ParseIdRangeList(const PZString& text, PZIntArray& ids);

// The sorted array as "1-3 7 9-10"; a value followed by an equal one is a run of one ("5-5 5").
PZString FormatIdRangeList(const PZIntArray& ids);

// "[PARAMS] <count> <a b c d front on back> ...": adds the planes to the partitioner. False for
// a count of 0 or less or more than six planes short of the text, a coefficient that is not a
// finite number up to 2.99e38, or a flag other than 0 or 1; the planes read so far stay.
bool ParsePartitionPlanes(const PZString& text, PZPartitionerPlanes& partitioner);

// "<triangles> <edges> <planes>": per triangle one partitioner of six planes, per edge two
// partitioners (the first plane in A, the next two in B). Either count word may be preceded by
// "PARAMS". False as for ParsePartitionPlanes or for a negative count; the partitioner being
// filled is discarded, those already appended stay in the lists.
bool ParsePolygonPartitioners(const PZString& text, PZPartitionerPlanesList& triangles,
                              PZPartitionerPlanesList& edgesA, PZPartitionerPlanesList& edgesB);
