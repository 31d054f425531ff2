// Named settings under one root and one base key, every value kept as a text: integers in
// decimal, floats in the general format with six significant digits, colours as three decimal
// components "r, g, b". The postprocessor keeps its persistent settings here, one sub key per
// group under its own base key.
//
// The keys and values live in the settings store of platform/settings: an INI-style file per
// root under $XDG_CONFIG_HOME/Hesko/, rewritten through a temporary file and a rename on every
// write. Key and value names are matched without regard to ASCII case. Readers take only text
// values; a value of another kind (a number) or a missing one gives the caller's default.
// Nothing is reported beyond the results: no error holder is involved. A damaged settings file
// is reported once on stderr (file, line, what was wrong); its bad lines are skipped.
//
// Cost: every call reads the whole file, every write also rewrites it and flushes it to disk;
// meant for some hundred settings read at start-up and written at exit. Writes between
// BeginBatch and CommitBatch are saved together: one rewrite, all of them or none.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOString.h"

#include <vector>

// The roots of the store (the registry's predefined root keys). PZ_HKEY_NONE makes every
// operation fail.
enum PZRegistryRoot
{
    PZ_HKEY_NONE = 0,
    PZ_HKEY_CURRENT_USER,  // the user's settings and file classes
    PZ_HKEY_CLASSES_ROOT,  // file classes for the whole machine (kept per user on Linux)
};

class PZRegistryStore
{
public:
    PZRegistryStore(PZRegistryRoot rootKey, const PZString& baseKey);
    virtual ~PZRegistryStore();

    void SetBaseKey(const PZString& baseKey);
    PZRegistryRoot GetRootKey() const { return m_rootKey; }
    const PZString& GetBaseKey() const { return m_baseKey; }

    // Writes from now on are only collected (each answers true) until CommitBatch saves them.
    void BeginBatch();
    // Saves the collected writes in one rewrite of the file; false, the file unchanged, when any
    // key is invalid or the file could not be saved. True when nothing was collected.
    bool CommitBatch();

    // One text value under base key "\" sub key (either may be empty); the key is created.
    bool WriteValue(const PZString& subKey, const PZString& valueName, const PZString& text);
    // False, text unchanged, when the key or value is missing or the value is not a text.
    bool ReadValue(const PZString& subKey, const PZString& valueName, PZString& text) const;

    bool WriteString(const PZString& subKey, const PZString& valueName, const PZString& text);
    bool WriteInt(const PZString& subKey, const PZString& valueName, int value);        // "%d"
    bool WriteFloat(const PZString& subKey, const PZString& valueName, float value);    // "%g"
    bool WriteColor(const PZString& subKey, const PZString& valueName, const PZColorByte& rgb);  // "%d, %d, %d"

    // Each reader sets found (when given) to true only when the stored value was used.
    PZString ReadString(const PZString& subKey, const PZString& valueName, const PZString& defaultText,
                        bool* found = nullptr) const;
    // " %d ": leading blanks skipped, trailing characters ignored; the default for a text that
    // doesn't start with a number or whose number doesn't fit an int.
    int ReadInt(const PZString& subKey, const PZString& valueName, int defaultValue, bool* found = nullptr) const;
    // " %f " in the "C" locale; the default when the text doesn't start with a number.
    float ReadFloat(const PZString& subKey, const PZString& valueName, float defaultValue,
                    bool* found = nullptr) const;
    // A non-blank text split at commas: the first three fields as decimal ints (missing or
    // unreadable: 0), each kept in its low 8 bits; fewer fields still count as found. Otherwise
    // defaultColor, packed red + 256 * green + 65536 * blue.
    void ReadColor(PZColorByte& rgb, const PZString& subKey, const PZString& valueName, int defaultColor,
                   bool* found = nullptr) const;

private:
    // base "\" sub, the separator left out when either is blank.
    PZString FullKey(const PZString& subKey) const;

    struct PendingValue
    {
        PZString key;
        PZString name;
        PZString text;
    };

    PZRegistryRoot m_rootKey;
    PZString m_baseKey;
    bool m_batching = false;
    std::vector<PendingValue> m_pending;
};
