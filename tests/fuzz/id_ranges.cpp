// Parameter texts of the set commands (ID range lists, partition planes, polygon partitioners)
// from any text: every text gives true or false; a list read is sorted, unique, within the
// range limit and reads back the same from its formatted text; edge partitioners come in pairs.
#include "tests/fuzz/fuzz_input.h"

#include "postprocessor/access/IdRangeLists.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOUtils.h"
#include "API/core/PZOPartitioner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Small enough that no input makes a run slow, large enough for ranges to matter.
    PZSetIntListRangeLimit(100000);
    const PZString text(AsText(data, size).c_str());

    PZIntArray ids;
    if (ParseIdRangeList(text, ids))
    {
        FUZZ_CHECK(ids.GetCount() <= 100000);
        for (int i = 1; i < ids.GetCount(); ++i)
            FUZZ_CHECK(ids[i - 1] < ids[i]);
        PZIntArray again;
        FUZZ_CHECK(ParseIdRangeList(FormatIdRangeList(ids), again));
        FUZZ_CHECK(again == ids);
    }

    PZPartitionerPlanes planes;
    ParsePartitionPlanes(text, planes);
    FUZZ_CHECK(planes.GetNumPlanes() <= int(size) / 2 + 6);

    PZPartitionerPlanesList triangles, edgesA, edgesB;
    ParsePolygonPartitioners(text, triangles, edgesA, edgesB);
    FUZZ_CHECK(edgesA.GetCount() == edgesB.GetCount());
    for (int i = 0; i < triangles.GetCount(); ++i)
        FUZZ_CHECK(triangles[i]->GetNumPlanes() == 6);
    return 0;
}
