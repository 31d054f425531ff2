// The grid model written through the library's PZF writer: n x n x n hexahedra of the unit cube,
// (n+1)^3 nodes, node i + (n+1)(j + (n+1)k) at (i/n, j/n, k/n), one hexahedron group, a
// geometry of one step, the node scalar "stress" = sin(3x) cos(2y) + z as 32-bit floats (state
// s holds s times that field: state 1 is the field itself, each state's time is s), optionally a
// displacement, and the state info. Shared by the pzfgrid tool and the benchmarks.
// Cost: the arrays of one block at a time (12 bytes per node, 32 per hexahedron, 4 per value);
// each block is filled in place, written and dropped before the next is made.
#pragma once

#include "API/pzf/PZOPZFElementBlock.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFResultBlock.h"
#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "API/pzf/PZOPZFStateInfoBlock.h"
#include "API/pzf/PZOPZFTrovikGeometryBlock.h"

#include <cmath>
#include <string>

struct PZFGridOptions
{
    int n = 100;
    int states = 1;
    bool binary = true;
    bool compressed = false;
    bool nodeIDs = false;
    bool elementIDs = false;
    bool displacement = false;
    std::string path;
};

// The grid's coordinate i / n as the reference computes it (a double step, the end exact).
inline float PZFGridCoordinate(int i, int n)
{
    return i == n ? 1.0f : float(double(i) * (1.0 / double(n)));
}

// The field at node (i, j, k), computed in double and stored as float like the reference.
inline float PZFGridStress(int i, int j, int k, int n)
{
    const double x = i == n ? 1.0 : double(i) * (1.0 / double(n));
    const double y = j == n ? 1.0 : double(j) * (1.0 / double(n));
    const double z = k == n ? 1.0 : double(k) * (1.0 / double(n));
    return float(std::sin(3.0 * x) * std::cos(2.0 * y) + z);
}

// Block IDs of the grid file.
constexpr int kPZFGridStressFirstID = 1;         // results of state s: ID s
constexpr int kPZFGridDisplacementFirstID = 100001; // displacement of state s: 100000 + s

namespace pzfgrid_detail
{

inline bool Fail(std::string* error, const PZErrorBase& holder, const char* what)
{
    if (error)
        *error = std::string(what) + ": " +
                 (holder.GetErrorRecord() ? ~holder.GetErrorRecord()->GetText() : std::string("failed"));
    return false;
}

inline bool WriteNodes(PZFParser& writer, const PZFGridOptions& o, std::string* error)
{
    const int m = o.n + 1;
    const int count = m * m * m;
    PZFNodeBlock nodes(&writer, 1);
    if (!nodes.GetNodes().Alloc(count, -1, true) || (o.nodeIDs && !nodes.GetNodeIDs().Alloc(count, -1, true)))
        return Fail(error, nodes, "node arrays");
    PZVector* xyz = nodes.GetNodes().GetData();
    for (int k = 0, p = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i, ++p)
                xyz[p] = PZVector(PZFGridCoordinate(i, o.n), PZFGridCoordinate(j, o.n), PZFGridCoordinate(k, o.n));
    if (o.nodeIDs)
        for (int p = 0; p < count; ++p)
            nodes.GetNodeIDs()[p] = p + 1;
    return nodes.WriteBlock() || Fail(error, nodes, "node block");
}

inline bool WriteElements(PZFParser& writer, const PZFGridOptions& o, std::string* error)
{
    const int n = o.n;
    const int m = n + 1;
    const int count = n * n * n;
    PZFElementBlock elements(&writer, 1);
    elements.SetNodeBlockID(1);
    elements.SetName("grid");
    elements.SetPartID(1);
    constexpr PZElementType kHexahedron = 9;
    // One group, filled in place: no second copy of the connectivity.
    if (!elements.AddElements(kHexahedron, nullptr, 0, nullptr, -1, -1))
        return Fail(error, elements, "element group");
    PZFElementGroup* group = elements.GetElementGroup(0);
    if (!group->connectivity.Alloc(8 * count, -1, true) || (o.elementIDs && !group->ids.Alloc(count, -1, true)))
        return Fail(error, elements, "element arrays");
    int* c = group->connectivity.GetData();
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i, c += 8)
            {
                const int b = (k * m + j) * m + i;
                const int hex[8] = {b, b + 1, b + m + 1, b + m, b + m * m, b + m * m + 1, b + m * m + m + 1,
                                    b + m * m + m};
                for (int q = 0; q < 8; ++q)
                    c[q] = hex[q];
            }
    if (o.elementIDs)
        for (int e = 0; e < count; ++e)
            group->ids[e] = e + 1;
    group->count = count;
    if (!elements.WriteBlock())
        return Fail(error, elements, "element block");
    PZFTrovikGeometryBlock geometry(&writer, 1);
    auto* step = new PZFGeometryStep;
    step->stepNumber = 1;
    step->stateID = 1;
    step->geometryID = 1;
    step->elementBlockIDs.AddGrow(1);
    geometry.SetName("grid");
    if (!geometry.AddStep(step))
        return Fail(error, geometry, "geometry step");
    return geometry.WriteBlock() || Fail(error, geometry, "geometry block");
}

inline bool WriteResults(PZFParser& writer, const PZFGridOptions& o, std::string* error)
{
    const int n = o.n;
    const int m = n + 1;
    const int count = m * m * m;
    {
        PZFResultBlock values(&writer, kPZFGridStressFirstID);
        values.SetMapping(PZF_PER_NODE);
        values.SetMapToBlockID(1);
        if (!values.Get1DResults().Alloc(count, -1, true))
            return Fail(error, values, "result array");
        float* v = values.Get1DResults().GetData();
        for (int s = 1; s <= o.states; ++s)
        {
            for (int k = 0, p = 0; k < m; ++k)
                for (int j = 0; j < m; ++j)
                    for (int i = 0; i < m; ++i, ++p)
                        v[p] = s == 1 ? PZFGridStress(i, j, k, n) : float(s) * PZFGridStress(i, j, k, n);
            values.SetID(kPZFGridStressFirstID + s - 1);
            if (!values.WriteBlock())
                return Fail(error, values, "result block");
        }
    }
    if (o.displacement)
    {
        // Each node moves along z by a fiftieth of its stress, scaled by the state's time.
        PZFResultBlock moves(&writer, kPZFGridDisplacementFirstID);
        moves.SetDimension(3);
        moves.SetMapping(PZF_PER_NODE);
        moves.SetMapToBlockID(1);
        if (!moves.Get3DResults().Alloc(count, -1, true))
            return Fail(error, moves, "displacement array");
        PZVector* d = moves.Get3DResults().GetData();
        for (int s = 1; s <= o.states; ++s)
        {
            for (int k = 0, p = 0; k < m; ++k)
                for (int j = 0; j < m; ++j)
                    for (int i = 0; i < m; ++i, ++p)
                        d[p] = PZVector(0.0f, 0.0f, 0.02f * float(s) * PZFGridStress(i, j, k, n));
            moves.SetID(kPZFGridDisplacementFirstID + s - 1);
            if (!moves.WriteBlock())
                return Fail(error, moves, "displacement block");
        }
    }
    PZFTrovikScalarBlock scalar(&writer, 1);
    scalar.SetName("stress");
    scalar.SetResultID(1);
    PZFTrovikDisplacementBlock displacement(&writer, 1);
    displacement.SetName("displacement");
    displacement.SetResultID(1);
    PZFTrovikStateInfoBlock states(&writer, 1);
    for (int s = 1; s <= o.states; ++s)
    {
        auto* step = new PZFResultStep;
        step->stepNumber = s;
        step->stateID = s;
        step->time = float(s);
        step->name = PZString::FromFormat("Time %d", s);
        step->resultBlockIDs.AddGrow(kPZFGridStressFirstID + s - 1);
        if (!scalar.AddStep(step))
        {
            delete step;
            return Fail(error, scalar, "scalar step");
        }
        if (o.displacement)
        {
            auto* move = new PZFResultStep;
            move->stepNumber = s;
            move->stateID = s;
            move->time = float(s);
            move->name = step->name;
            move->resultBlockIDs.AddGrow(kPZFGridDisplacementFirstID + s - 1);
            if (!displacement.AddStep(move))
            {
                delete move;
                return Fail(error, displacement, "displacement step");
            }
        }
        auto* state = new PZFStateInfoRecord;
        state->stateID = s;
        state->step = s;
        state->name = step->name;
        state->referenceValue = float(s);
        if (!states.AddState(state))
        {
            delete state;
            return Fail(error, states, "state info");
        }
    }
    if (!scalar.WriteBlock())
        return Fail(error, scalar, "scalar block");
    if (o.displacement && !displacement.WriteBlock())
        return Fail(error, displacement, "displacement block");
    return states.WriteBlock() || Fail(error, states, "state info block");
}

} // namespace pzfgrid_detail

// Writes the grid file; false with a message in error when something failed (the old file at
// the path, if any, then stays as it was).
inline bool PZFWriteGrid(const PZFGridOptions& o, std::string* error)
{
    if (o.n < 1 || o.n > 1000 || o.states < 1 || o.states > 100000)
    {
        if (error)
            *error = "n must lie in 1..1000 and the state count in 1..100000";
        return false;
    }
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(o.path.c_str());
    if (!writer.CreateOutputFile(o.binary, o.compressed))
        return pzfgrid_detail::Fail(error, writer, "creating the output file");
    const bool ok = pzfgrid_detail::WriteNodes(writer, o, error) && pzfgrid_detail::WriteElements(writer, o, error) &&
                    pzfgrid_detail::WriteResults(writer, o, error);
    if (!ok)
        return false;   // the writer gives the unclosed output up: an old file stays whole
    return writer.CloseOutputFile() || pzfgrid_detail::Fail(error, writer, "closing the output file");
}
