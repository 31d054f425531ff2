// A plot file written by our PZF writer: block 1 "Forces" with the series "Left" (three points,
// colour 1 0.5 0), "Right" (one point, colour components outside 0..1 and not a number) and a
// second "Left" (one point); block 2 "Moments" with one series "M" without points.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOVector.h"
#include "API/pzf/PZOPZF2DPlotBlocks.h"
#include "API/pzf/PZOPZFParser.h"

#include <cmath>
#include <string>
#include <vector>

inline bool WriteTestPlotFile(const std::string& path, bool binary)
{
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(path.c_str());
    if (!writer.CreateOutputFile(binary, false))
        return false;
    auto values = [](std::vector<float> list) {
        PZFloatArray array;
        for (float v : list)
            array.AddGrow(v);
        return array;
    };
    PZF2DPlotSeriesBlock forces(&writer, 1);
    forces.SetName(PZString("Forces"));
    if (!forces.SetNumSeries(3))
        return false;
    forces.SetSeriesName(0, PZString("Left"));
    forces.SetSeriesName(1, PZString("Right"));
    forces.SetSeriesName(2, PZString("Left"));
    forces.SetSeriesColor(0, PZVector(1.0f, 0.5f, 0.0f));
    forces.SetSeriesColor(1, PZVector(2.0f, -1.0f, std::nanf("")));
    forces.SetSeriesColor(2, PZVector(0.0f, 0.0f, 1.0f));
    bool ok = forces.SetSeriesValues(0, values({0, 1, 2}), values({1, 2, 4})) &&
              forces.SetSeriesValues(1, values({0}), values({5})) &&
              forces.SetSeriesValues(2, values({9}), values({9})) && forces.WriteBlock();
    PZF2DPlotSeriesBlock moments(&writer, 2);
    moments.SetName(PZString("Moments"));
    ok = ok && moments.SetNumSeries(1);
    if (ok)
        moments.SetSeriesName(0, PZString("M"));
    ok = ok && moments.WriteBlock();
    return writer.CloseOutputFile() && ok;
}
