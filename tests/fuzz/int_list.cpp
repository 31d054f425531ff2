// Index lists ("1,3,5-7") from any text: a list read is every value once, in first-seen order.
#include "tests/fuzz/fuzz_input.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOUtils.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Small enough that no input makes a run slow, large enough for ranges to matter.
    PZSetIntListRangeLimit(100000);
    const std::string text = AsText(data, size);
    PZIntArray values;
    PZString error;
    if (PZParseIntList(text.c_str(), values, &error))
    {
        FUZZ_CHECK(values.GetCount() <= 100000);
        std::set<int> seen;
        for (int i = 0; i < values.GetCount(); ++i)
            FUZZ_CHECK(seen.insert(values[i]).second);
    }
    else
        FUZZ_CHECK(!error.IsEmpty());
    return 0;
}
