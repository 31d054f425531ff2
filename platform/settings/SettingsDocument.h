// One settings file in memory: a tree of keys holding named values, as a registry hive does.
//
// Keys are paths of names joined by '\' ("Software\Hesko\Yarro\Layout"); the empty path is the
// root. A key exists when it was created or when any key below it exists. Key and value names
// are matched without regard to ASCII case and keep the case they were first created with.
// Values have a kind: text, or a 32-bit number. Every key may hold an unnamed (default) value,
// addressed by the empty name.
//
// The file is INI-style, UTF-8, lines ending in LF (CR LF read as well):
//
//   ; a comment ('#' too)
//   "Name"="text"                       values before the first header live under the root
//   [Software\Hesko\Yarro\Layout]       a key, by its path from the root
//   @="text"                            the key's unnamed value
//   "Width"="800"                       a text value
//   "Flags"=dword:0000002a              a 32-bit number, hexadecimal
//
// Inside double quotes, \\ \" \n \r \t and \xHH stand for the character. The file comes from
// outside: a line that can't be read is reported (file, line, what was wrong) and skipped, the
// lines below a damaged key header up to the next header with it; skipped lines and comments are
// kept and written back unchanged, so a rewrite never loses what a person typed.
//
// Cost: keys are found through one hash index of their case-folded paths, values by a short scan
// of their key while it holds few and through a hash index of their folded names beyond, so a
// lookup costs about the length of its path and parse and format are linear in the file size,
// whatever the number of keys and values. Keeping small keys without an index of their own saves
// the allocations that made large files slow to read and free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hesko::settings {

enum class Kind
{
    String,  // text
    Dword,   // 32-bit unsigned number
};

struct Value
{
    Kind kind = Kind::String;
    std::string text;     // Kind::String
    uint32_t number = 0;  // Kind::Dword

    static Value String(std::string text) { return Value{Kind::String, std::move(text), 0}; }
    static Value Dword(uint32_t number) { return Value{Kind::Dword, {}, number}; }
    bool operator==(const Value&) const = default;
};

// One thing wrong in a settings file.
struct Problem
{
    std::string file;
    int line = 0;  // 1-based; 0 for the file as a whole
    std::string message;

    // "file:line: message" ("file: message" for line 0).
    std::string Text() const;
};

// True for a path whose names are not empty, have no blanks at either end and hold no control
// characters; the empty path (the root) is valid.
bool IsValidKeyPath(std::string_view path);

class Document
{
public:
    Document();

    // Replaces the contents by the parsed text; problems are appended (may be null).
    void Parse(std::string_view text, const std::string& fileName, std::vector<Problem>* problems);
    std::string Format() const;

    bool KeyExists(std::string_view path) const;
    // Creates the key (and so its parents); false for an invalid path. existed tells whether
    // the key was there before.
    bool CreateKey(std::string_view path, bool* existed = nullptr);
    // Null when the key or the value is missing.
    const Value* FindValue(std::string_view path, std::string_view name) const;
    // Creates the key when needed; false for an invalid path.
    bool SetValue(std::string_view path, std::string_view name, const Value& value);

    // True once a change was made since the last Parse.
    bool IsModified() const { return m_modified; }

private:
    struct Entry
    {
        bool isValue = false;
        std::string name;  // values: the name as created ("" for the unnamed value)
        Value value;
        std::string raw;  // other lines: the text as read, with any CR before its LF
    };
    struct Key
    {
        std::string path;  // as created; "" for the root
        std::vector<Entry> entries;
        // Raw lines a read skips as part of a damaged key header, written last in their key so
        // that nothing else moves under the damaged header.
        std::vector<Entry> belowDamagedHeader;
        // Folded name -> entries index; built only once the key holds more than
        // kScanLimit values, the scan being cheaper below.
        std::unordered_map<std::string, size_t> valueIndex;
        size_t valueCount = 0;
    };

    Key* Find(std::string_view path);
    const Key* Find(std::string_view path) const;
    // The key at path, added with its parents when missing.
    Key& Add(std::string_view path);
    Entry* FindEntry(Key& key, std::string_view name);
    static void AddValue(Key& key, std::string_view name, const Value& value);

    static constexpr size_t kScanLimit = 8;
    // Marks a path in m_keyIndex that exists only as the parent of keys.
    static constexpr size_t kParentOnly = size_t(-1);

    std::vector<Key> m_keys;  // m_keys[0] is the root
    // Folded paths of keys (-> m_keys index) and of their parents (-> kParentOnly).
    std::unordered_map<std::string, size_t> m_keyIndex;
    bool m_modified = false;
};

}  // namespace hesko::settings
