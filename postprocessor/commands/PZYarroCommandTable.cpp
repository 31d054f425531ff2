#include "postprocessor/commands/PZYarroCommandTable.h"

#include "API/files/PZOSafeWrite.h"

#include <cstdio>
#include <ctime>

#include <cstring>
#include <mutex>
#include <utility>

namespace {

std::once_flag g_sorted;

// Bubble sort by unsigned byte order of the tokens: the table is small and sorted once.
void SortTable()
{
    bool swapped = true;
    while (swapped)
    {
        swapped = false;
        for (int i = 0; i + 1 < kCommandCount; ++i)
            if (std::strcmp(g_commandTable[i].token, g_commandTable[i + 1].token) > 0)
            {
                std::swap(g_commandTable[i], g_commandTable[i + 1]);
                swapped = true;
            }
    }
}

bool Available(const CommandTableEntry& entry)
{
    return entry.flags == 0 || entry.flags == CMDFLAG_WINDOWS_ONLY;
}

bool HasBlank(const char* token) { return std::strchr(token, ' ') != nullptr; }

// Any index whose token begins with the text's n characters; -1.
int PrefixSearch(const char* text, size_t n)
{
    if (n == 0)
        return -1;
    int lower = 0, upper = kCommandCount - 1;
    while (lower <= upper)
    {
        const int middle = (lower + upper) / 2;
        const int order = std::strncmp(text, g_commandTable[middle].token, n);
        if (order == 0)
            return middle;
        if (order < 0)
            upper = middle - 1;
        else
            lower = middle + 1;
    }
    return -1;
}

}  // namespace

PZYarroCommandTable::PZYarroCommandTable() { std::call_once(g_sorted, SortTable); }

int PZYarroCommandTable::MatchCommandToken(const char* text, bool useCharsForHit, bool availableOnly,
                                           int* candidates, int* candidateCount, bool keepAmbiguity,
                                           bool listAll)
{
    if (candidateCount)
        *candidateCount = 0;
    if (!text)
        return -1;
    const size_t n = std::strlen(text);
    const int found = PrefixSearch(text, n);
    if (found < 0)
        return -1;
    int first = found, last = found;
    while (first > 0 && std::strncmp(text, g_commandTable[first - 1].token, n) == 0)
        --first;
    while (last + 1 < kCommandCount && std::strncmp(text, g_commandTable[last + 1].token, n) == 0)
        ++last;

    int selected = -1;
    bool single = first == last;
    if (availableOnly)
    {
        int available = 0, only = -1;
        for (int i = first; i <= last; ++i)
            if (Available(g_commandTable[i]))
            {
                ++available;
                only = i;
            }
        if (available == 0)
            return -1;
        if (available == 1)
        {
            first = last = only;
            single = true;
        }
    }
    bool exactFirst = false;
    if (single)
    {
        const CommandTableEntry& entry = g_commandTable[first];
        if ((entry.flags & CMDFLAG_INTERNAL) && std::strlen(entry.token) != n)
            return -1;
        selected = first;
    }
    else
    {
        const CommandTableEntry& head = g_commandTable[first];
        exactFirst = std::strlen(head.token) == n && (!availableOnly || Available(head));
        if (exactFirst && !keepAmbiguity)
            selected = first;
        if (selected < 0 && useCharsForHit)
            for (int i = first; i <= last && selected < 0; ++i)
            {
                const int chars = g_commandTable[i].charsForHit;
                if (chars > 0 && static_cast<size_t>(chars) <= n)
                    selected = i;
            }
        if (selected < 0 && !keepAmbiguity)
        {
            int oneWord = -1, oneWordCount = 0;
            for (int i = first; i <= last; ++i)
                if (!HasBlank(g_commandTable[i].token))
                {
                    ++oneWordCount;
                    oneWord = i;
                }
            if (oneWordCount == 1)
                selected = oneWord;
        }
    }

    if (candidates && candidateCount)
    {
        if (selected >= 0)
        {
            candidates[0] = selected;
            *candidateCount = 1;
        }
        else
        {
            // Only single-word candidates, unless every one is wanted, the text holds a blank or
            // it is a whole token.
            const bool all = listAll || std::strchr(text, ' ') != nullptr || exactFirst;
            for (int i = first; i <= last; ++i)
                if ((all || !HasBlank(g_commandTable[i].token)) &&
                    (!availableOnly || Available(g_commandTable[i])))
                    candidates[(*candidateCount)++] = i;
        }
    }
    m_lastMatch = selected;
    return selected >= 0 ? selected : -2;
}

int PZYarroCommandTable::CompleteCommandToken(const char* text, char* buffer)
{
    buffer[0] = '\0';
    int candidates[kCommandCount];
    int count = 0;
    const int result = MatchCommandToken(text, false, true, candidates, &count, false, true);
    if (result == -1)
        return -1;
    if (result >= 0)
    {
        std::strcpy(buffer, g_commandTable[result].token);
        return result;
    }
    size_t n = std::strlen(text);
    if (count > 0)
    {
        const char* head = g_commandTable[candidates[0]].token;
        for (;;)
        {
            bool extend = head[n] != '\0';
            for (int i = 1; i < count && extend; ++i)
            {
                const char* other = g_commandTable[candidates[i]].token;
                extend = std::strlen(other) > n && other[n] == head[n];
            }
            if (!extend)
                break;
            ++n;
        }
        std::memcpy(buffer, head, n);
        buffer[n] = '\0';
    }
    return -2;
}

const CommandTableEntry* PZYarroCommandTable::GetLastMatchEntry() const
{
    return m_lastMatch >= 0 ? &g_commandTable[m_lastMatch] : nullptr;
}

const char* PZYarroCommandTable::GetLastMatchToken() const
{
    return m_lastMatch >= 0 ? g_commandTable[m_lastMatch].token : nullptr;
}

bool PZYarroCommandTable::IsLastMatchAvailable() const { return IsCommandAvailable(m_lastMatch); }

bool PZYarroCommandTable::IsCommandAvailable(int index) const
{
    return index >= 0 && index < kCommandCount && Available(g_commandTable[index]);
}

int PZYarroCommandTable::IndexForId(int id) const
{
    for (int i = 0; i < kCommandCount; ++i)
        if (g_commandTable[i].id == id)
            return i;
    return -1;
}

void PZYarroCommandTable::TokenForId(int id, PZString& token) const
{
    const int index = IndexForId(id);
    token = index >= 0 ? g_commandTable[index].token : "!ILLEGAL_TOKEN";
}

PZString PZYarroCommandTable::TokenForId(int id) const
{
    PZString token;
    TokenForId(id, token);
    return token;
}

bool PZYarroCommandTable::WriteCommandList(const PZString& fileName)
{
    PZReplaceFile file;
    FILE* out = file.Open(fileName);
    if (!out)
        return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::fprintf(out, "Trovik Zephan command list");
    std::fprintf(out, "\nUpdated: %4d-%2d-%2d %2d:%2d\n", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                 local.tm_hour, local.tm_min);
    std::fprintf(out, "Command Token\tParameters\tDescription\n");
    for (int i = 0; i < kCommandCount; ++i)
    {
        const CommandTableEntry& entry = g_commandTable[i];
        std::fprintf(out, "%s\t%s\t%s\n", entry.token, entry.parameters, entry.description);
    }
    return file.Commit();
}
