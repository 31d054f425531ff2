// The parameter parser on any line: the first byte picks the settings, the next ones the order of
// typed reads, the rest is the text.
#include "tests/fuzz/fuzz_input.h"

#include "API/core/PZOStringArray.h"
#include "API/files/PZOParamParser.h"

#include <cfloat>
#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PZSetErrorReporting(false);   // errors are expected; writing each out would slow the run
    if (size < 4)
        return 0;
    const uint8_t settings = data[0];
    const uint8_t* plan = data + 1;
    const std::string text = AsText(data + 4, size - 4);
    PZParamParser parser(text.c_str());
    parser.SetUseQuotes(settings & 1);
    parser.SetStripQuotes(settings & 2);
    parser.SetSeparator(settings & 4 ? ',' : ' ');
    parser.SetReportErrors(!(settings & 8));
    const int mode = (settings >> 4) % 3;
    for (int i = 0; i < 24; ++i)
    {
        const int form = (plan[i % 3] >> (i % 4)) % 10;
        switch (form)
        {
        case 0: { int v = 0; parser.GetNextParam(v, mode, INT_MAX, INT_MAX); break; }
        case 1: { int v = 0; parser.GetNextParam(v, mode, -5, 5); break; }
        case 2: { float v = 0; parser.GetNextParam(v, mode, FLT_MAX, FLT_MAX); break; }
        case 3: { double v = 0; parser.GetNextParam(v, mode, -1.0, 1.0); break; }
        case 4: { PZVector v; parser.GetNextParam(v, mode == PZ_PARAM_REQUIRED, FLT_MAX, FLT_MAX); break; }
        case 5: { float v[4] = {}; parser.GetNextParam(v, mode == PZ_PARAM_REQUIRED, 0.0f, 1.0f); break; }
        case 6: { PZColorByte v; parser.GetNextParam(v, mode == PZ_PARAM_REQUIRED); break; }
        case 7: { PZColor v; parser.GetNextParam(v, mode); break; }
        case 8: { PZbyte v = 0; parser.GetNextParam(v, mode == PZ_PARAM_REQUIRED); break; }
        default:
        {
            PZString v;
            bool quoted = false;
            parser.GetNextParam(v, mode == PZ_PARAM_REQUIRED, i % 3, &quoted);
        }
        }
        if (i % 7 == 6)
            parser.ClearError();
    }
    PZStringArray all;
    const int count = parser.GetAllParams(all);
    FUZZ_CHECK(count == all.GetCount());
    return 0;
}
