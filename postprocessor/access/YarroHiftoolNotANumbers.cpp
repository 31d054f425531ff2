#include "postprocessor/access/YarroHiftoolNotANumbers.h"

#include "postprocessor/access/PZYarroHiftoolAccess.h"

#include "API/core/PZOTypes.h"

#include <cmath>

void HiftoolNotANumbers::CountWords(const HiftoolRecord& record, int first, int last, const char* name,
                                    const std::vector<int>& keys)
{
    for (int n = first < 1 ? 1 : first; n <= last && n <= record.count; ++n)
    {
        if (!std::isnan(record.words[n - 1]))
            continue;
        if (++m_count > kPlacesShown)
            continue;
        std::string place = name;
        for (int key : keys)
            place += " " + std::to_string(key);
        place += ", word " + std::to_string(n);
        m_places.push_back(std::move(place));
    }
}

PZString HiftoolNotANumbers::Text(const PZString& fileName, int modelID) const
{
    if (m_count == 0)
        return PZString();
    std::string places;
    for (const std::string& place : m_places)
        places += (places.empty() ? "" : "; ") + place;
    if (m_count > kPlacesShown)
        places += "; ...";
    const char* what = m_count == 1 ? "value is not a number and is" : "values are not numbers and are";
    return PZString::FromFormat("File \"%s\", model %d: %d %s read as undefined (%s).", ~fileName, modelID, m_count,
                                what, places.c_str());
}

void HiftoolUndefineNotANumbers(float* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (std::isnan(values[i]))
            values[i] = PZ_UNDEFINED_FLOAT;
}
