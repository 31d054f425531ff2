// Where a window finds the database manager of the document it works for, and through it the
// display state of the document's viewports. The document renews its manager on every open while
// some windows stay open across it, so a window asks at each use instead of keeping a pointer; an
// empty source answers null (no database).
#pragma once

#include <functional>

class PZYarroDatabaseManager;
class PZYarroDisplayState;
class PZYarroViewAttributes;

using DatabaseManagerSource = std::function<PZYarroDatabaseManager*()>;

// The manager the source gives now; null for an empty source.
inline PZYarroDatabaseManager* CurrentManager(const DatabaseManagerSource& source)
{
    return source ? source() : nullptr;
}

// The display state of that manager; null without one.
PZYarroDisplayState* CurrentDisplayState(const DatabaseManagerSource& source);
// The display state's record of the active viewport; null without one.
PZYarroViewAttributes* CurrentViewAttributes(const DatabaseManagerSource& source);
