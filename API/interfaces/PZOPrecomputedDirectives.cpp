#include "API/interfaces/PZOPrecomputedDirectives.h"

#include <cstring>

namespace
{

// The line that starts at position; position moves past its line feed. A carriage return before
// the line feed is dropped.
PZString NextLine(const char* text, size_t length, size_t& position)
{
    const size_t start = position;
    const void* feed = std::memchr(text + start, '\n', length - start);
    size_t end = feed ? size_t(static_cast<const char*>(feed) - text) : length;
    position = feed ? end + 1 : length;
    if (end > start && text[end - 1] == '\r')
        --end;
    PZString line;
    line.Assign(text + start, int(end - start));
    return line;
}

} // namespace

const char* PZPrecomputedDirectiveTable::GetKeyword(PZPrecomputedKind kind)
{
    switch (kind)
    {
    case PZPrecomputedKind::CutPlane: return "%CUTPLANE";
    case PZPrecomputedKind::CutSurface: return "%CUTSURFACE";
    case PZPrecomputedKind::IsoSurface: return "%ISOSURFACE";
    case PZPrecomputedKind::ParticleTrace: return "%PARTICLETRACE";
    }
    return "";
}

void PZPrecomputedDirectiveTable::AddText(int blockID, const PZString& text)
{
    const char* data = ~text;
    const size_t length = data ? std::strlen(data) : 0;
    size_t position = 0;
    PZString first = NextLine(data, length, position);
    const PZString keyword = first.GetFirstWord();
    const int itemID = first.GetNextWord().ToInt();
    const int count = first.GetNextWord().ToInt();
    for (PZPrecomputedKind kind : {PZPrecomputedKind::CutPlane, PZPrecomputedKind::CutSurface,
                                   PZPrecomputedKind::IsoSurface, PZPrecomputedKind::ParticleTrace})
    {
        if (keyword != GetKeyword(kind))
            continue;
        auto [at, added] = m_directives.try_emplace(Key(kind, itemID));
        if (!added)
            return;
        // Only the announced lines count, however many follow (and however many are announced).
        for (int n = 0; n < count && position < length; ++n)
        {
            PZPrecomputedStateLine line;
            line.text = NextLine(data, length, position);
            line.blockID = blockID;
            line.lineNumber = n + 2;
            const int stateID = line.text.GetFirstWord().ToInt();
            at->second.lines.try_emplace(stateID, std::move(line));
        }
        return;
    }
}

const PZPrecomputedStateLine* PZPrecomputedDirectiveTable::Find(PZPrecomputedKind kind, int itemID, int stateID) const
{
    const auto directive = m_directives.find(Key(kind, itemID));
    if (directive == m_directives.end())
        return nullptr;
    const auto line = directive->second.lines.find(stateID);
    return line == directive->second.lines.end() ? nullptr : &line->second;
}

void PZPrecomputedDirectiveTable::Clear()
{
    m_directives.clear();
    m_filled = false;
}
