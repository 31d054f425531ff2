// The directives of precomputed display items that a file stores as texts: each text starts with
// a keyword ("%CUTPLANE", "%CUTSURFACE", "%ISOSURFACE", "%PARTICLETRACE"), the item ID and the
// number N of state lines that follow; each of those lines starts with a state ID and names the
// blocks holding the item for that state.
//
// The table is filled once per opening from every text (in ascending block ID, so the lowest
// block wins for the same keyword and item ID; within a directive the first line of a state
// wins, and only the N announced lines count). A frame's question then costs two hash lookups
// however long the directive is; the caller parses only the one state line it gets back.
#pragma once

#include "API/core/PZOString.h"

#include <cstdint>
#include <unordered_map>

enum class PZPrecomputedKind
{
    CutPlane,
    CutSurface,
    IsoSurface,
    ParticleTrace,
};

// One state line of a directive; lineNumber counts from 1 (line 1 is the keyword line).
struct PZPrecomputedStateLine
{
    PZString text;
    int blockID = -1;
    int lineNumber = 0;
};

class PZPrecomputedDirectiveTable
{
public:
    static const char* GetKeyword(PZPrecomputedKind kind);

    // Adds the directive a text holds (a text of another kind, or none, adds nothing). Texts
    // must come in ascending block ID: a directive already known for the kind and item ID stays.
    void AddText(int blockID, const PZString& text);
    // The state's line of the directive for the kind and item ID; null when there is none.
    const PZPrecomputedStateLine* Find(PZPrecomputedKind kind, int itemID, int stateID) const;
    int GetNumDirectives() const { return int(m_directives.size()); }

    bool IsFilled() const { return m_filled; }
    void SetFilled() { m_filled = true; }
    void Clear();

private:
    struct Directive
    {
        std::unordered_map<int, PZPrecomputedStateLine> lines;   // by state ID
    };
    static int64_t Key(PZPrecomputedKind kind, int itemID)
    {
        return (int64_t(kind) << 32) | int64_t(uint32_t(itemID));
    }

    std::unordered_map<int64_t, Directive> m_directives;
    bool m_filled = false;
};
