// Words of an interface file that are not numbers (NaN). A NaN coordinate would collapse every
// element on its node and a NaN result would be listed and coloured as if it were a value, so
// the family's reading operations store the undefined value in their place (the drawing leaves
// out faces on an undefined node; listings and fringes show undefined values as such). The
// words are counted, with the places of the first few, while the records are read; the access
// object then says so in one information line per kind of record (coordinates of a model, one
// result record name of a case), the first time it meets them.
// Cost: one test per value word read; the tally keeps at most kPlacesShown place texts.
#pragma once

#include "API/core/PZOString.h"

#include <cstddef>
#include <string>
#include <vector>

struct HiftoolRecord;

class HiftoolNotANumbers
{
public:
    static constexpr int kPlacesShown = 3;

    // Counts the words first..last (from 1, those the record holds) that are not numbers; the
    // record's name and keys name the place in the file.
    void CountWords(const HiftoolRecord& record, int first, int last, const char* name, const std::vector<int>& keys);
    int GetCount() const { return m_count; }
    // 'File "F", model M: N value(s) ... read as undefined (places).'; empty when none were met.
    PZString Text(const PZString& fileName, int modelID) const;

private:
    int m_count = 0;
    std::vector<std::string> m_places;
};

// Puts the undefined value in place of every value that is not a number.
void HiftoolUndefineNotANumbers(float* values, size_t count);
