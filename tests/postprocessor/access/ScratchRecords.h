// Records of the family's interface files for tests of the scratch access and of the reader
// over it: hierarchy records, small meshes, result cases and a wave-results file with a rigid
// body, written with the interface library's writer.
#pragma once

#include "platform/hif/HifStore.h"

#include <vector>

namespace scratch_records {

using hesko::hif::HifContent;
using hesko::hif::HifFormat;
using hesko::hif::HifWriter;

// HIERARCH words 2 onward: type, index, level, transformation, parent, children.
inline std::vector<float> Hierarchy(int type, int index, int level, int parent, std::vector<int> children)
{
    std::vector<float> words{0, float(type), float(index), float(level), 0, float(parent),
                             float(children.size())};
    for (int c : children) words.push_back(float(c));
    return words;
}

inline void AddMesh(HifWriter& w, int model, int nodes)
{
    for (int n = 1; n <= nodes; ++n) w.Add(model, "GNODE", {n}, {float(n), float(n)});
    w.Add(model, "GELMNT1", {1}, {1, 24});
}

// A result case of the structure: id and case number k, optionally complex at a frequency.
inline void AddCase(HifWriter& w, int model, int k, float frequency = 0)
{
    if (frequency > 0)
        w.Add(model, "RDRESREF", {k}, {float(k), 1, float(k), 1, 1, 1, 7, 1, frequency});
    else
        w.Add(model, "RDRESREF", {k}, {float(k), 1, float(k), 1, 0, 0});
}

// WSURFACE part: total in word 4, complex flag in word 5, entries from word 9.
inline void AddSurface(HifWriter& w, int scratchCase, int part, float total, std::vector<float> entries)
{
    std::vector<float> words{0, 0, total, 0, 0, 0, 0};
    words.insert(words.end(), entries.begin(), entries.end());
    w.Add(1, "WSURFACE", {scratchCase, part}, words);
}

// Wave results of 3 nodes and `cases` wave cases, a rigid body at the origin in global axes and
// complex first-order motions: case c translates along X by (c, 2c).
inline HifWriter WaveFile(int cases)
{
    HifWriter w(HifContent::Wave, HifFormat::Formatted);
    AddMesh(w, 1, 3);
    std::vector<float> body(31, 0.0f);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) body[size_t(15 + i)] = identity[i];
    w.Add(1, "WBODY", {1}, body);
    std::vector<float> matrix{0};
    for (int i = 0; i < 16; ++i) matrix.push_back(float(i));
    w.Add(1, "WINPUT", {1, 1}, matrix);
    for (int c = 1; c <= cases; ++c)
    {
        w.Add(1, "WDRESREF", {c}, {0, 1, 1, 2, float(c), 0.5f});
        AddSurface(w, c, 1, 1, {1, float(c)});
        w.Add(1, "W1MOTION", {1, c}, {0, 0, 1, float(c), float(2 * c), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    return w;
}

}  // namespace scratch_records
