#include "platform/settings/SettingsDocument.h"

#include <algorithm>
#include <cstdio>

namespace hesko::settings {

namespace {

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

std::string Folded(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded) c = FoldCase(c);
    return folded;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (char ch : text)
    {
        const auto c = static_cast<unsigned char>(ch);
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (IsControl(c))
            {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            }
            else
                out += ch;
        }
    }
    out += '"';
    return out;
}

// Reads a quoted text starting at s[pos] == '"'; pos moves past the closing quote.
// Empty result with a message on failure.
bool Unquote(std::string_view s, size_t& pos, std::string& out, std::string& message)
{
    out.clear();
    for (size_t i = pos + 1; i < s.size(); ++i)
    {
        const char c = s[i];
        if (c == '"')
        {
            pos = i + 1;
            return true;
        }
        if (c != '\\')
        {
            out += c;
            continue;
        }
        if (++i >= s.size()) break;
        switch (s[i])
        {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x':
        {
            const int hi = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
            const int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
            if (hi < 0 || lo < 0)
            {
                message = "\\x must be followed by two hexadecimal digits";
                return false;
            }
            out += char(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            message = std::string("unknown escape \\") + s[i];
            return false;
        }
    }
    message = "missing closing quote";
    return false;
}

// Splits a header's path into trimmed names joined by '\'; false with a message when a name
// is empty or holds a control character.
bool NormaliseHeaderPath(std::string_view inner, std::string& path, std::string& message)
{
    path.clear();
    if (Trim(inner).empty()) return true;  // "[]" is the root
    size_t start = 0;
    while (true)
    {
        const size_t end = inner.find('\\', start);
        const std::string_view name = Trim(inner.substr(start, end == std::string_view::npos ? inner.npos : end - start));
        if (name.empty())
        {
            message = "empty key name in the key header";
            return false;
        }
        if (std::any_of(name.begin(), name.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); }))
        {
            message = "control character in the key header";
            return false;
        }
        if (!path.empty()) path += '\\';
        path += name;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

struct ParsedValueLine
{
    std::string name;
    Value value;
};

bool ParseValueLine(std::string_view line, ParsedValueLine& out, std::string& message)
{
    size_t pos = 0;
    if (line[0] == '@')
    {
        out.name.clear();
        pos = 1;
    }
    else if (line[0] == '"')
    {
        if (!Unquote(line, pos, out.name, message))
        {
            message = "value name: " + message;
            return false;
        }
    }
    else
    {
        message = "expected a quoted value name, @, a [key] header or a comment";
        return false;
    }
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos >= line.size() || line[pos] != '=')
    {
        message = "expected '=' after the value name";
        return false;
    }
    ++pos;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    const std::string_view rest = line.substr(pos);
    if (!rest.empty() && rest[0] == '"')
    {
        out.value.kind = Kind::String;
        if (!Unquote(line, pos, out.value.text, message))
        {
            message = "value: " + message;
            return false;
        }
        if (!Trim(line.substr(pos)).empty())
        {
            message = "unexpected text after the closing quote";
            return false;
        }
        return true;
    }
    constexpr std::string_view kDword = "dword:";
    if (rest.size() >= kDword.size() && SameName(rest.substr(0, kDword.size()), kDword))
    {
        const std::string_view digits = Trim(rest.substr(kDword.size()));
        if (digits.empty() || digits.size() > 8 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) >= 0; }))
        {
            message = "dword: must be followed by 1 to 8 hexadecimal digits";
            return false;
        }
        uint32_t number = 0;
        for (char c : digits) number = number * 16 + uint32_t(HexDigit(c));
        out.value = Value::Dword(number);
        return true;
    }
    message = "expected a quoted text or dword:hexdigits after '='";
    return false;
}

}  // namespace

std::string Problem::Text() const
{
    if (line <= 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

bool IsValidKeyPath(std::string_view path)
{
    if (path.empty()) return true;
    std::string normalised, message;
    return NormaliseHeaderPath(path, normalised, message) && normalised == path;
}

Document::Document() { Add(""); }

Document::Key* Document::Find(std::string_view path)
{
    const auto found = m_keyIndex.find(Folded(path));
    return found == m_keyIndex.end() || found->second == kParentOnly ? nullptr : &m_keys[found->second];
}

const Document::Key* Document::Find(std::string_view path) const
{
    return const_cast<Document*>(this)->Find(path);
}

Document::Key& Document::Add(std::string_view path)
{
    const auto slot = m_keyIndex.try_emplace(Folded(path), kParentOnly).first;
    if (slot->second != kParentOnly) return m_keys[slot->second];
    slot->second = m_keys.size();
    // Parents from the nearest one up: every path in the index has its parents there too, so
    // the first one found ends the walk (sibling keys cost one look-up, not one per level).
    // Nodes keep their place when the index grows, so folded stays valid.
    const std::string& folded = slot->first;
    for (size_t end = folded.rfind('\\'); end != std::string::npos && end > 0; end = folded.rfind('\\', end - 1))
        if (!m_keyIndex.try_emplace(folded.substr(0, end), kParentOnly).second) break;
    Key key;
    key.path = std::string(path);
    m_keys.push_back(std::move(key));
    return m_keys.back();
}

Document::Entry* Document::FindEntry(Key& key, std::string_view name)
{
    if (key.valueCount > kScanLimit)
    {
        const auto found = key.valueIndex.find(Folded(name));
        return found == key.valueIndex.end() ? nullptr : &key.entries[found->second];
    }
    for (Entry& entry : key.entries)
        if (entry.isValue && SameName(entry.name, name)) return &entry;
    return nullptr;
}

void Document::AddValue(Key& key, std::string_view name, const Value& value)
{
    Entry entry;
    entry.isValue = true;
    entry.name = std::string(name);
    entry.value = value;
    key.entries.push_back(std::move(entry));
    if (++key.valueCount <= kScanLimit) return;
    if (key.valueCount == kScanLimit + 1)
    {
        for (size_t i = 0; i < key.entries.size(); ++i)
            if (key.entries[i].isValue) key.valueIndex.emplace(Folded(key.entries[i].name), i);
        return;
    }
    key.valueIndex.emplace(Folded(name), key.entries.size() - 1);
}

void Document::Parse(std::string_view text, const std::string& fileName, std::vector<Problem>* problems)
{
    m_keys.clear();
    m_keyIndex.clear();
    Add("");
    m_modified = false;
    auto report = [&](int line, std::string message) {
        if (problems) problems->push_back(Problem{fileName, line, std::move(message)});
    };

    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t current = 0;  // index into m_keys
    bool skipping = false;
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view wholeLine = text.substr(start, end - start);
        std::string_view rawLine = wholeLine;
        start = end + 1;
        ++lineNumber;
        if (!rawLine.empty() && rawLine.back() == '\r') rawLine.remove_suffix(1);
        const std::string_view line = Trim(rawLine);
        if (line.empty()) continue;

        // A kept line is written back with the CR it had: without it "[A]\r\r\n", refused
        // here, would come back as the header [A].
        auto keepRaw = [&] {
            Entry entry;
            entry.raw = std::string(wholeLine);
            Key& key = m_keys[current];
            (skipping ? key.belowDamagedHeader : key.entries).push_back(std::move(entry));
        };
        if (line.find('\0') != std::string_view::npos)
        {
            report(lineNumber, "NUL byte in the line; line ignored");
            keepRaw();
            continue;
        }
        if (line[0] == ';' || line[0] == '#')
        {
            keepRaw();
            continue;
        }
        if (line[0] == '[')
        {
            std::string path, message;
            if (line.back() != ']')
                message = "key header without closing ']'";
            else if (NormaliseHeaderPath(line.substr(1, line.size() - 2), path, message))
            {
                skipping = false;
                current = size_t(&Add(path) - m_keys.data());
                continue;
            }
            report(lineNumber, message + "; lines up to the next key header ignored");
            skipping = true;
            keepRaw();
            continue;
        }
        if (skipping)
        {
            keepRaw();
            continue;
        }
        ParsedValueLine parsed;
        std::string message;
        if (!ParseValueLine(line, parsed, message))
        {
            report(lineNumber, message + "; line ignored");
            keepRaw();
            continue;
        }
        Key& key = m_keys[current];
        if (Entry* same = FindEntry(key, parsed.name))
        {
            report(lineNumber, "value \"" + parsed.name + "\" given again in this key; the later one is used");
            same->value = std::move(parsed.value);
            continue;
        }
        AddValue(key, parsed.name, parsed.value);
    }
}

std::string Document::Format() const
{
    std::string out;
    for (size_t i = 0; i < m_keys.size(); ++i)
    {
        const Key& key = m_keys[i];
        if (i > 0)
        {
            if (!out.empty()) out += '\n';
            out += '[' + key.path + "]\n";
        }
        for (const Entry& entry : key.entries)
        {
            if (!entry.isValue)
            {
                out += entry.raw + '\n';
                continue;
            }
            out += entry.name.empty() ? std::string("@") : Quote(entry.name);
            out += '=';
            if (entry.value.kind == Kind::Dword)
            {
                char number[16];
                std::snprintf(number, sizeof number, "dword:%08x", unsigned(entry.value.number));
                out += number;
            }
            else
                out += Quote(entry.value.text);
            out += '\n';
        }
        for (const Entry& entry : key.belowDamagedHeader)
            out += entry.raw + '\n';
    }
    // A kept line that now comes first must not begin with what a read takes for the file's
    // byte-order mark: its refused text would lose the mark and could become valid. Reads skip
    // blank lines, so one in front keeps the line as it is.
    if (out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.insert(0, "\n");
    return out;
}

bool Document::KeyExists(std::string_view path) const
{
    return path.empty() || m_keyIndex.count(Folded(path)) > 0;
}

bool Document::CreateKey(std::string_view path, bool* existed)
{
    if (existed) *existed = false;
    if (!IsValidKeyPath(path)) return false;
    if (KeyExists(path))
    {
        if (existed) *existed = true;
        return true;
    }
    Add(path);
    m_modified = true;
    return true;
}

const Value* Document::FindValue(std::string_view path, std::string_view name) const
{
    Key* key = const_cast<Document*>(this)->Find(path);
    if (!key) return nullptr;
    const Entry* entry = const_cast<Document*>(this)->FindEntry(*key, name);
    return entry ? &entry->value : nullptr;
}

bool Document::SetValue(std::string_view path, std::string_view name, const Value& value)
{
    if (!IsValidKeyPath(path)) return false;
    Key* key = Find(path);
    if (!key) key = &Add(path);
    m_modified = true;
    if (Entry* entry = FindEntry(*key, name))
        entry->value = value;
    else
        AddValue(*key, name, value);
    return true;
}

}  // namespace hesko::settings
