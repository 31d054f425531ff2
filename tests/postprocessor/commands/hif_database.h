// A small results database written with our interface-file library, as an analysis would leave
// it: a top model (number 100) over two superelements (models 2 and 3, hexahedron blocks side by
// side), each with nodal displacements in two runs:
//   run 1, case 12: two occurrences ("1: Time 1 s", "2: Time 2 s");
//   run 1, case 25: one occurrence, with the displacement along x only;
//   run 2, case 12: one complex occurrence at a frequency.
// Element sets read with the models (numbered from 1 in each): BETA and ALPHA in model 2, GAMMA
// in model 3.
#pragma once

#include "platform/hif/HifStore.h"
#include "platform/hif/HifUnits.h"

#include <string>
#include <vector>

namespace hif_database {

constexpr int kTopModel = 1;
constexpr int kSuperelements[2] = {2, 3};
constexpr int kSide = 2;   // elements along x and y; one layer in z

inline std::vector<float> Text(const std::string& line, int characters)
{
    std::string fixed = line.substr(0, size_t(characters));
    fixed.resize(size_t(characters), ' ');
    return hesko::hif::HifTextWords(fixed + "    ");
}

// "TDSETNAM" words 2 onward: name coding (lines * 100 + characters) in word 3, then the name.
inline std::vector<float> SetName(const std::string& name)
{
    std::vector<float> words{0, 116, 0, 0};
    const std::vector<float> text = Text(name, 16);
    words.insert(words.end(), text.begin(), text.end());
    return words;
}

// One superelement: a kSide x kSide x 1 block of hexahedra shifted along x.
inline void AddBlock(hesko::hif::HifWriter& w, int model, float shift)
{
    const int nx = kSide + 1, ny = kSide + 1, nz = 2;
    int node = 0;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
            {
                ++node;
                w.Add(model, "GNODE", {node}, {float(node), float(node)});
                w.Add(model, "GCOORD", {node}, {float(node), float(i) + shift, float(j), float(k)});
            }
    int element = 0;
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i)
        {
            ++element;
            const int b = j * nx + i + 1, up = nx * ny;
            w.Add(model, "GELMNT1", {element},
                  {float(element), float(element), 21, 0, float(b), float(b + 1), float(b + nx + 1), float(b + nx),
                   float(b + up), float(b + up + 1), float(b + up + nx + 1), float(b + up + nx)});
            w.Add(model, "GELREF1", {element}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        }

    // Cases: reference record number, then ID, run, case, kind, complex flag and the entries
    // (type, ID, value) of the occurrence path.
    struct Case
    {
        int id, run, number, kind;
        bool complex;
        int entryType, entryId;
        float entryValue;
    };
    const Case cases[] = {
        {1, 1, 12, 0, false, 2, 1, 1.0f},
        {2, 1, 12, 0, false, 2, 2, 2.0f},
        {3, 1, 25, 0, false, 2, 1, 1.0f},
        {4, 2, 12, 2, true, 1, 5, 0.25f},
    };
    w.Add(model, "RDNODRES", {1}, {0, 3, 1, 2, 3});
    w.Add(model, "RDNODRES", {2}, {0, 1, 1});
    for (const Case& c : cases)
    {
        w.Add(model, "RDRESREF", {c.id},
              {float(c.id), float(c.run), float(c.number), float(c.kind), c.complex ? 1.0f : 0.0f, 1,
               float(c.entryType), float(c.entryId), c.entryValue});
        for (int n = 1; n <= node; ++n)
        {
            // Grows along x over both blocks, so a fringe runs across the model.
            const float x = float((n - 1) % nx) + shift, scale = 0.01f * float(c.id);
            std::vector<float> words{0, float(n), 1, 0, scale * x, 0, 0};
            if (c.number == 25)
                words = {0, float(n), 2, 0, scale * x};
            else if (c.complex)
                words.insert(words.end(), {0.5f * scale * x, 0, 0});
            w.Add(model, "RVNODDIS", {c.id, n}, words);
        }
    }
}

inline std::vector<float> Members(const std::vector<int>& elements)
{
    std::vector<float> words{0, 0, 2, 1};
    for (int e : elements)
        words.push_back(float(e));
    return words;
}

// Writes the database; false with the library's error text when the file cannot be written.
inline bool Write(const std::string& path, std::string* error)
{
    using namespace hesko::hif;
    HifWriter w(HifContent::Results, HifFormat::Database);
    // Hierarchy words 2 onward: number, index, level, transformation, parent, children.
    w.Add(0, "HIERARCH", {kTopModel}, {0, 100, 0, 2, 0, 0, 2, float(kSuperelements[0]), float(kSuperelements[1])});
    w.Add(0, "HIERARCH", {kSuperelements[0]}, {0, 21, 1, 1, 0, float(kTopModel), 0});
    w.Add(0, "HIERARCH", {kSuperelements[1]}, {0, 22, 2, 1, 0, float(kTopModel), 0});
    AddBlock(w, kSuperelements[0], 0.0f);
    AddBlock(w, kSuperelements[1], float(kSide));

    w.Add(kSuperelements[0], "TDSETNAM", {1}, SetName("BETA"));
    w.Add(kSuperelements[0], "GSETMEMB", {1, 1, 2}, Members({1, 2}));
    w.Add(kSuperelements[0], "TDSETNAM", {2}, SetName("ALPHA"));
    w.Add(kSuperelements[0], "GSETMEMB", {2, 1, 2}, Members({3}));
    w.Add(kSuperelements[1], "TDSETNAM", {1}, SetName("GAMMA"));
    w.Add(kSuperelements[1], "GSETMEMB", {1, 1, 2}, Members({4}));
    return w.Write(path, error);
}

}  // namespace hif_database
