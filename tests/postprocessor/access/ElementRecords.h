// Builders of the result-point records of one element for the tests: the description
// "RDPOINTS" and the point coordinates "RDIELCOR", words 2 onward as HifWriter takes them.
#pragma once

#include <array>
#include <vector>

// A point grid NOI x NOJ x NOK: its grid lines and, NOI fastest, whether a point is there
// (empty: everywhere). Points are numbered 1, 2, ... in grid order.
struct PointGrid
{
    std::vector<float> alpha, beta, gamma;
    std::vector<int> present;

    int NOI() const { return int(alpha.size()); }
    int NOJ() const { return int(beta.size()); }
    int NOK() const { return int(gamma.size()); }
    int Size() const { return NOI() * NOJ() * NOK(); }
    bool Has(int index) const { return present.empty() || present[size_t(index % (NOI() * NOJ()))] != 0; }
    int Points() const
    {
        int count = 0;
        for (int i = 0; i < Size(); ++i) count += Has(i) ? 1 : 0;
        return count;
    }
    std::vector<int> Entries() const
    {
        std::vector<int> entries;
        int next = 0;
        for (int i = 0; i < Size(); ++i) entries.push_back(Has(i) ? ++next : 0);
        return entries;
    }
    int IJKDIM() const { return NOK() * 10000 + NOJ() * 100 + NOI(); }
};

using Matrix3 = std::array<float, 9>;

// RDPOINTS: words 4 to 9 as given, the entries (a point takes 4 words), then the matrices.
inline std::vector<float> PointWords(int icoref, int type, int nsp, int ijkdim, int nsptra, int nlay,
                                     const std::vector<int>& entries, const std::vector<Matrix3>& matrices = {})
{
    std::vector<float> w = {0, 0, float(icoref), float(type), float(nsp), float(ijkdim), float(nsptra), float(nlay)};
    for (int entry : entries)
    {
        w.push_back(float(entry));
        if (entry > 0) w.insert(w.end(), {0.25f, 0.5f, 0.75f});
    }
    for (const Matrix3& m : matrices) w.insert(w.end(), m.begin(), m.end());
    return w;
}

// RDIELCOR: the flag, gammas, betas, alphas, then the (real, integer) pairs.
inline std::vector<float> CoordinateWords(const PointGrid& grid, int flag = 0,
                                          const std::vector<std::pair<float, int>>& pairs = {})
{
    std::vector<float> w = {0, float(flag)};
    w.insert(w.end(), grid.gamma.begin(), grid.gamma.end());
    w.insert(w.end(), grid.beta.begin(), grid.beta.end());
    w.insert(w.end(), grid.alpha.begin(), grid.alpha.end());
    for (const auto& [real, integer] : pairs) w.insert(w.end(), {real, float(integer)});
    return w;
}
