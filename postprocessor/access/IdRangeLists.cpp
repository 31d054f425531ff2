#include "postprocessor/access/IdRangeLists.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOPlane.h"
#include "API/core/PZOUtils.h"
#include "API/core/PZOPartitioner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

namespace {

using Range = std::pair<long long, long long>;   // inclusive bounds

// The words of a text as the library's word reader gives them.
std::vector<PZString> SplitWords(const PZString& text)
{
    PZString reader(text);
    reader.SetTokenPosition(0);
    std::vector<PZString> words;
    while (reader.GetTokenPosition() < reader.GetLength())
    {
        PZString word = reader.GetNextWord();
        // Blanks at the very end give an empty last word; it is no word of the text.
        if (word.IsEmpty() && reader.GetTokenPosition() >= reader.GetLength())
            break;
        words.push_back(word);
    }
    return words;
}

// A range word "low-high": the bounds before and after the first '-', each 0 when empty.
Range ReadRangeWord(const PZString& word)
{
    const int dash = word.Find('-');
    if (dash < 0)
    {
        const int value = word.ToInt(0);
        return {value, value};
    }
    const PZString low = dash > 0 ? word.Left(dash) : PZString("");
    const PZString high = word.Mid(dash + 1);
    return {low.ToInt(0), high.ToInt(0)};
}

// Sorts and merges the ranges in place; returns how many distinct values they hold.
long long MergeRanges(std::vector<Range>& ranges)
{
    std::sort(ranges.begin(), ranges.end());
    std::vector<Range> merged;
    for (const Range& r : ranges)
    {
        if (!merged.empty() && r.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    ranges.swap(merged);
    long long total = 0;
    for (const Range& r : ranges)
        total += r.second - r.first + 1;
    return total;
}

}  // namespace

bool ParseIdRangeList(const PZString& text, PZIntArray& ids)
{
    const long long limit = PZGetIntListRangeLimit();
    std::vector<Range> ranges;
    for (const PZString& word : SplitWords(text))
    {
        if (word.IsBlank())
            continue;
        const Range r = ReadRangeWord(word);
        if (r.first > r.second)
            continue;   // "5-3" and "7-" name nothing
        if (r.second - r.first + 1 > limit)
            return false;
        ranges.push_back(r);
    }
    // Collected as merged ranges first, so that a list naming billions of values is refused
    // before anything is allocated.
    const long long added = MergeRanges(ranges);
    if (added > limit || ids.GetCount() + added > INT_MAX)
        return false;
    if (added == 0)
        return ids.GetCount() == 0 || ids.RemoveDuplicates();
    const int start = ids.GetCount();
    if (!ids.Resize(int(start + added), -1, false))
        return false;
    int* out = ids.GetData() + start;
    for (const Range& r : ranges)
        for (long long v = r.first; v <= r.second; ++v)
            *out++ = int(v);
    ids.SetCount(int(start + added));
    return ids.RemoveDuplicates();
}

PZString FormatIdRangeList(const PZIntArray& ids)
{
    PZString text("");
    const int n = ids.GetCount();
    char number[24];
    int i = 0;
    while (i < n)
    {
        std::snprintf(number, sizeof number, "%d", ids[i]);
        text += number;
        if (i + 1 == n)
            break;
        if ((long long)ids[i + 1] > (long long)ids[i] + 1)
        {
            text += ' ';
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < n && (long long)ids[last + 1] == (long long)ids[last] + 1)
            ++last;
        std::snprintf(number, sizeof number, "-%d ", ids[last]);
        text += number;
        i = last + 1;
    }
    text.Trim();
    return text;
}

namespace {

// Plane texts leave at most this many planes missing at their end; they then read as zero.
constexpr long long kMaxMissingPlanes = 6;
constexpr int kWordsPerPlane = 7;
constexpr float kMaxCoefficient = 2.99e38f;

// Reads words one by one; a word past the end is empty, so it reads as the default.
class WordCursor
{
public:
    explicit WordCursor(const PZString& text) : m_words(SplitWords(text)) {}

    PZString Next() { return m_next < m_words.size() ? m_words[m_next++] : PZString(""); }
    // A count word, or the word after it when it is exactly "PARAMS".
    int NextCount()
    {
        PZString word = Next();
        if (word == "PARAMS")
            word = Next();
        return word.ToInt(0);
    }
    // Planes still wanted beyond those the remaining words begin.
    long long MissingPlanes(long long wanted) const
    {
        const long long remaining = (long long)(m_words.size() - m_next);
        return wanted - (remaining + kWordsPerPlane - 1) / kWordsPerPlane;
    }

private:
    std::vector<PZString> m_words;
    size_t m_next = 0;
};

// Four coefficients and three 0/1 flags (front, on, back).
bool ReadPlane(WordCursor& words, PZPartitionPlane& plane)
{
    float c[4];
    for (float& value : c)
    {
        value = words.Next().ToFloat(0.0f);
        // A NaN or infinite coefficient would make every side test meaningless.
        if (!std::isfinite(value) || value > kMaxCoefficient)
            return false;
    }
    int flags[3];
    for (int& flag : flags)
    {
        flag = words.Next().ToInt(0);
        if (flag != 0 && flag != 1)
            return false;
    }
    plane.SetPlane(PZPlane(c[0], c[1], c[2], c[3]));
    plane.SetKeepSides(PZubyte((flags[0] ? PZPartitionPlane::KEEP_POSITIVE : 0) |
                               (flags[1] ? PZPartitionPlane::KEEP_ON : 0) |
                               (flags[2] ? PZPartitionPlane::KEEP_NEGATIVE : 0)));
    return true;
}

bool ReadPlaneInto(WordCursor& words, PZPartitionerPlanes& partitioner)
{
    PZPartitionPlane plane;
    return ReadPlane(words, plane) && partitioner.AddPlane(plane) >= 0;
}

bool ReadPlanesInto(WordCursor& words, PZPartitionerPlanes& partitioner, int count)
{
    for (int i = 0; i < count; ++i)
        if (!ReadPlaneInto(words, partitioner))
            return false;
    return true;
}

// Hands the partitioner to the list; deletes it when the list cannot take it.
bool Append(PZPartitionerPlanesList& list, PZPartitionerPlanes* partitioner)
{
    if (list.Add(partitioner) >= 0)
        return true;
    delete partitioner;
    return false;
}

}  // namespace

bool ParsePartitionPlanes(const PZString& text, PZPartitionerPlanes& partitioner)
{
    WordCursor words(text);
    const int count = words.NextCount();
    if (count <= 0 || words.MissingPlanes(count) > kMaxMissingPlanes)
        return false;
    return ReadPlanesInto(words, partitioner, count);
}

bool ParsePolygonPartitioners(const PZString& text, PZPartitionerPlanesList& triangles,
                              PZPartitionerPlanesList& edgesA, PZPartitionerPlanesList& edgesB)
{
    WordCursor words(text);
    const int triangleCount = words.NextCount();
    const int edgeCount = words.NextCount();
    if (triangleCount < 0 || edgeCount < 0)
        return false;
    if (words.MissingPlanes(6LL * triangleCount + 3LL * edgeCount) > kMaxMissingPlanes)
        return false;
    for (int t = 0; t < triangleCount; ++t)
    {
        auto* triangle = new (std::nothrow) PZPartitionerPlanes();
        if (!triangle)
            return false;
        if (!ReadPlanesInto(words, *triangle, 6))
        {
            delete triangle;
            return false;
        }
        if (!Append(triangles, triangle))
            return false;
    }
    for (int e = 0; e < edgeCount; ++e)
    {
        auto* a = new (std::nothrow) PZPartitionerPlanes();
        auto* b = new (std::nothrow) PZPartitionerPlanes();
        if (!a || !b || !ReadPlaneInto(words, *a) || !ReadPlanesInto(words, *b, 2))
        {
            delete a;
            delete b;
            return false;
        }
        if (!Append(edgesA, a))
        {
            delete b;
            return false;
        }
        // The two edge lists stay parallel: A leaves again when B cannot be appended.
        if (!Append(edgesB, b))
        {
            edgesA.RemoveAt(edgesA.GetCount() - 1, 1, true);
            return false;
        }
    }
    return true;
}
