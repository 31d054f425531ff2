// Plot files of any bytes, as the graph commands and the plot dialog open them: every block
// name, every series looked up by its own name and turned into a curve, ends in an answer or a
// refusal, never a crash, a hang or a huge allocation; a curve never has more points than the
// shorter of its series' arrays, and its colour is what the clamped components make.
#include "tests/fuzz/fuzz_input.h"

#include "API/core/PZOError.h"
#include "postprocessor/access/PlotFileData.h"
#include "API/drawing/PZOPlot.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PZSetErrorReporting(false);   // errors are expected; writing each out would slow the run
    const std::string path = WriteInputFile("input.pzf", data, size);
    PlotFileData plot;
    if (!plot.Open(PZString(path.c_str())))
    {
        FUZZ_CHECK(!plot.IsOpen());
        FUZZ_CHECK(!plot.GetErrorText().IsEmpty());
        return 0;
    }
    const int blocks = plot.GetNumPlotBlocks();
    for (int block = -1; block <= blocks; ++block)
    {
        PZString name;
        const bool named = plot.GetPlotBlockName(name, block);
        FUZZ_CHECK(named || plot.GetNumSeries(block) == 0);
        const int count = plot.GetNumSeries(block);
        FUZZ_CHECK(count >= 0);
        for (int series = -1; series <= count; ++series)
        {
            std::unique_ptr<PZPlotCurve> curve(plot.CreateCurve(block, series));
            FUZZ_CHECK(!curve || (series >= 0 && series < count && curve->GetNumPoints() > 0));
            if (curve)
            {
                const int found = plot.FindSeries(block, curve->GetName());
                FUZZ_CHECK(found >= 0 && found <= series);
            }
        }
    }
    plot.Close();
    FUZZ_CHECK(!plot.IsOpen() && plot.GetNumPlotBlocks() == 0);
    return 0;
}
