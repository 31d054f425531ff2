// The command table: one entry per command of the command language (identifier, token of one or
// two lower-case words, synopsis, description, flags), sorted by token once per process, and the
// small lookup object each command session owns. Tokens may be abbreviated: any prefix selects a
// token when it is unambiguous by the matching rules (a whole token, the characters-for-hit
// precedence, the one-word rule); only the last typed word may be shortened.
// Cost: matching is a binary search plus a scan of the candidates' run, without allocation.
#pragma once

#include "API/core/PZOString.h"

#include <cstdint>

// Availability flags of an entry. An entry is available when its flags are 0 or exactly
// CMDFLAG_WINDOWS_ONLY.
constexpr int CMDFLAG_WINDOWS_ONLY = 1;
constexpr int CMDFLAG_UNIX_ONLY = 2;
constexpr int CMDFLAG_INTERNAL = 4;     // a lone candidate matches only when typed whole
constexpr int CMDFLAG_OBSOLETE = 16;

constexpr int kCommandCount = 257;
constexpr int kCommandTokenSize = 65;   // 64 characters and the terminator

struct CommandTableEntry
{
    int32_t id;
    char token[kCommandTokenSize];
    uint8_t charsForHit;      // typed characters from which this entry wins a shared prefix
    uint8_t auxFlag;          // stored, not used by any operation
    uint8_t keepSecondWord;   // a two-word match leaves the second word in the parameters
    int32_t flags;
    char parameters[201];
    char description[203];
};

// The process-wide table, in identifier order until the first PZYarroCommandTable sorts it.
extern CommandTableEntry g_commandTable[kCommandCount];

class PZYarroCommandTable
{
public:
    // The first construction in the process sorts the table.
    PZYarroCommandTable();

    // Index of the entry the lower-case text selects; -1 none, -2 ambiguous. candidates (room for
    // kCommandCount indices) receives the selection or, when ambiguous, the candidates.
    int MatchCommandToken(const char* text, bool useCharsForHit, bool availableOnly,
                          int* candidates = nullptr, int* candidateCount = nullptr,
                          bool keepAmbiguity = false, bool listAll = false);
    // Completes typed text (as typed, case-sensitive) into buffer (kCommandTokenSize): the index
    // and the whole token; -2 and the longest common completion; -1 and "".
    int CompleteCommandToken(const char* text, char* buffer);

    const CommandTableEntry* GetLastMatchEntry() const;
    const char* GetLastMatchToken() const;
    int GetLastMatchIndex() const { return m_lastMatch; }
    bool IsLastMatchAvailable() const;
    bool IsCommandAvailable(int index) const;
    int IndexForId(int id) const;
    // The token of the entry with that identifier, "!ILLEGAL_TOKEN" when none has it.
    void TokenForId(int id, PZString& token) const;
    PZString TokenForId(int id) const;

    // The command list text file: a title line, the date of writing, the column titles, then one
    // tab-separated line per entry in table order. Written beside the target and renamed over
    // it; false (the old file whole) when it cannot be written.
    static bool WriteCommandList(const PZString& fileName);

    static int GetCount() { return kCommandCount; }
    static const CommandTableEntry& GetEntry(int index) { return g_commandTable[index]; }

private:
    int m_lastMatch = -1;
};
