// A binary PZF file of many small parts, shared by the benchmarks that load parts: parts of
// 2 x 2 x 2 hexahedra side by side along x, each with its own node, element and result block
// (IDs 1 to parts; element block p has part ID p), one geometry step listing them all and the
// node scalar of result ID 1 in state 1 (part p's node n holds p + 0.01 n).
#pragma once

#include "tools/pzf_grid_model.h"

#include <string>
#include <vector>

inline bool WriteManyPartsPZF(const std::string& path, int parts)
{
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(path.c_str());
    if (!writer.CreateOutputFile(true, false))
        return false;
    auto* step = new PZFGeometryStep;
    step->stepNumber = 1;
    auto* values = new PZFResultStep;
    values->stepNumber = 1;
    values->stateID = 1;
    std::vector<int> connects;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
            {
                const int b = (k * 3 + j) * 3 + i;
                connects.insert(connects.end(), {b, b + 1, b + 4, b + 3, b + 9, b + 10, b + 13, b + 12});
            }
    for (int p = 1; p <= parts; ++p)
    {
        PZFNodeBlock nodes(&writer, p);
        nodes.Allocate(27, false);
        for (int n = 0; n < 27; ++n)
            nodes.AddNode(float(n % 3) + 3.0f * float(p), float(n / 3 % 3), float(n / 9));
        PZFElementBlock elements(&writer, p);
        elements.SetNodeBlockID(p);
        elements.SetPartID(p);
        elements.AddElements(9, connects.data(), 8, nullptr, -1, -1);
        PZFResultBlock result(&writer, p);
        result.SetMapping(PZF_PER_NODE);
        result.SetMapToBlockID(p);
        std::vector<float> field(27);
        for (int n = 0; n < 27; ++n)
            field[size_t(n)] = float(p) + 0.01f * float(n);
        result.SetResults(field.data(), 27, nullptr);
        if (!nodes.WriteBlock() || !elements.WriteBlock() || !result.WriteBlock())
            return false;
        step->elementBlockIDs.AddGrow(p);
        values->resultBlockIDs.AddGrow(p);
    }
    PZFTrovikGeometryBlock geometry(&writer, 1);
    PZFTrovikScalarBlock scalar(&writer, 1);
    scalar.SetResultID(1);
    if (!geometry.AddStep(step) || !scalar.AddStep(values))
        return false;
    return geometry.WriteBlock() && scalar.WriteBlock() && writer.CloseOutputFile();
}
