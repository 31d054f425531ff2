#include "API/files/PZOPath.h"

#include "API/core/PZOError.h"
#include "API/core/PZOStringArray.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

inline bool IsSeparator(char c) { return c == '/' || c == '\\'; }

int LastSeparator(const char* text, int length)
{
    for (int i = length - 1; i >= 0; --i)
        if (IsSeparator(text[i]))
            return i;
    return -1;
}

int LastSeparator(const PZString& path) { return LastSeparator(~path, path.GetLength()); }

inline bool IsNetworkStart(const PZString& path)
{
    return path.GetLength() >= 2 && (~path)[0] == '\\' && (~path)[1] == '\\';
}

PZString WithoutQuotes(PZString text)
{
    text.RemoveChar('"');
    return text;
}

// A drive prefix "X:" (kept as part of the root when a path from another system comes in).
inline bool HasDrive(std::string_view p)
{
    return p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
}

// A path split into its root ("", "/", "X:", "X:/"), its components and whether it ended in a
// separator; "." and ".." are resolved in the text.
struct SplitPath
{
    std::string root;
    std::vector<std::string> parts;
    bool trailing = false;

    bool Absolute() const { return !root.empty() && root.back() == '/'; }

    std::string Join(size_t from = 0) const
    {
        std::string out;
        for (size_t i = from; i < parts.size(); ++i)
        {
            if (i > from)
                out += '/';
            out += parts[i];
        }
        return out;
    }

    std::string Text() const
    {
        std::string out = root + Join();
        if (trailing && !parts.empty())
            out += '/';
        return out;
    }
};

SplitPath Split(std::string_view p)
{
    SplitPath s;
    if (HasDrive(p))
    {
        s.root.assign(p.substr(0, 2));
        p.remove_prefix(2);
    }
    if (!p.empty() && IsSeparator(p.front()))
    {
        s.root += '/';
        while (!p.empty() && IsSeparator(p.front()))
            p.remove_prefix(1);
    }
    s.trailing = !p.empty() && IsSeparator(p.back());
    while (!p.empty())
    {
        size_t end = 0;
        while (end < p.size() && !IsSeparator(p[end]))
            ++end;
        const std::string_view part = p.substr(0, end);
        p.remove_prefix(end < p.size() ? end + 1 : end);
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            if (!s.parts.empty() && s.parts.back() != "..")
                s.parts.pop_back();
            else if (!s.Absolute())
                s.parts.emplace_back("..");   // above the root of an absolute path: stays at the root
            continue;
        }
        s.parts.emplace_back(part);
    }
    return s;
}

std::string_view View(const PZString& s) { return std::string_view(~s, s.GetLength()); }

// One piece of a wildcard pattern: a literal byte, '?' or '*'.
struct WildToken
{
    enum Kind { Literal, One, Any } kind;
    char c;
};

std::vector<WildToken> ParsePattern(std::string_view p)
{
    std::vector<WildToken> tokens;
    for (size_t i = 0; i < p.size(); ++i)
    {
        const char c = p[i];
        if (c == '[' && i + 2 < p.size() && p[i + 2] == ']' &&
            (p[i + 1] == '*' || p[i + 1] == '?' || p[i + 1] == '['))
        {
            tokens.push_back({WildToken::Literal, p[i + 1]});
            i += 2;
        }
        else if (c == '*')
            tokens.push_back({WildToken::Any, 0});
        else if (c == '?')
            tokens.push_back({WildToken::One, 0});
        else
            tokens.push_back({WildToken::Literal, c});
    }
    return tokens;
}

inline bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool Match(const std::vector<WildToken>& tokens, std::string_view name)
{
    size_t t = 0, n = 0;
    size_t starToken = std::string_view::npos, starName = 0;
    while (n < name.size())
    {
        if (t < tokens.size() && tokens[t].kind == WildToken::Any)
        {
            starToken = t++;
            starName = n;
            continue;
        }
        if (t < tokens.size() && tokens[t].kind == WildToken::One)
        {
            ++t;
            ++n;   // one character: a lead byte and its continuation bytes
            while (n < name.size() && IsContinuationByte(name[n]))
                ++n;
            continue;
        }
        if (t < tokens.size() && tokens[t].c == name[n])
        {
            ++t;
            ++n;
            continue;
        }
        if (starToken == std::string_view::npos)
            return false;
        t = starToken + 1;
        n = ++starName;
    }
    while (t < tokens.size() && tokens[t].kind == WildToken::Any)
        ++t;
    return t == tokens.size();
}

// The literal text of a pattern piece that holds no wildcard of its own.
std::string Unescape(std::string_view p)
{
    std::string out;
    for (const WildToken& token : ParsePattern(p))
        out += token.kind == WildToken::Literal ? token.c : token.kind == WildToken::One ? '?' : '*';
    return out;
}

} // namespace

// --- taking paths apart ---------------------------------------------------------------------

PZString PZGetFilePath(const PZString& path, bool withSeparator)
{
    const int last = LastSeparator(path);
    if (last < 0 || (last == 1 && IsNetworkStart(path)))
        return PZString("");
    if (last == 0)
        return path.Left(1);
    return WithoutQuotes(path.Left(withSeparator ? last + 1 : last));
}

PZString PZGetFileName(const PZString& path, bool withExtension)
{
    const int last = LastSeparator(path);
    PZString name;
    if (last < 0)
        name = path.IsNull() ? PZString("") : path;
    else if (last == 1 && IsNetworkStart(path))
        return PZString("");
    else
        name = WithoutQuotes(path.Mid(last + 1));
    if (name.IsNull())
        name = "";
    if (!withExtension)
    {
        const int dot = name.Find('.', -1, false);
        if (dot > 0)
            name = name.Left(dot);
    }
    return name;
}

PZString PZGetFileExtension(const PZString& path)
{
    const PZString name = PZGetFileName(path, true);
    const int dot = name.Find('.', -1, false);
    return dot < 0 ? PZString("") : name.Mid(dot);
}

bool PZIsRelativePath(const PZString& path)
{
    std::string_view p = View(path);
    if (p.empty())
        return true;
    if (HasDrive(p))
        p.remove_prefix(2);
    return p.empty() || !IsSeparator(p.front());
}

bool PZIsSamePath(const PZString& a, const PZString& b)
{
    PZString x = a.ToTrimmed(), y = b.ToTrimmed();
    x.Replace('\\', '/');
    y.Replace('\\', '/');
    return std::strcmp(~x, ~y) == 0;
}

// --- putting paths together -----------------------------------------------------------------

PZString PZCombinePath(const PZString& folder, const PZString& name)
{
    PZString result(~folder);
    const int length = folder.GetLength();
    if (length > 0 && !IsSeparator((~folder)[length - 1]))
        result += '/';
    result += name;
    return result;
}

PZString PZGetPathSeparator() { return PZString("/"); }

PZString PZConvertToBackslashes(const PZString& path)
{
    PZString result(~path);
    result.Replace('/', '\\');
    return result;
}

PZString PZQuotePath(const PZString& path)
{
    PZString inner(~path);
    inner.RemoveChar('"');
    inner.Trim();
    PZString result("\"");
    result += inner;
    result += '"';
    return result;
}

bool PZRemoveFileExtension(PZString& path)
{
    const int dot = path.Find('.', -1, false);
    if (dot <= 0 || LastSeparator(path) > dot)
        return false;
    path = path.Left(dot);
    return true;
}

bool PZReplaceFileExtension(PZString& path, const PZString& extension)
{
    if (extension.IsBlank() || !PZRemoveFileExtension(path))
        return false;
    if ((~extension)[0] != '.')
        path += '.';
    path += extension;
    return true;
}

bool PZSetFileExtension(PZString& path, const PZString& extension, bool replace)
{
    if (extension.IsBlank())
        return false;
    PZString dotted(~extension);
    if ((~dotted)[0] != '.')
        dotted = PZString(".") + extension;
    PZString stem(~path);
    const bool hasExtension = PZRemoveFileExtension(stem);
    const PZString current = hasExtension ? path.Mid(stem.GetLength()) : PZString("");
    if (!hasExtension || (!replace && current.CompareNoCase(dotted) != 0))
        path += dotted;
    else
        path = stem + dotted;
    return true;
}

bool PZGetFullPathName(const PZString& name, PZString& fullPath)
{
    if (name.IsEmpty())
        return false;
    std::string text(View(name));
    if (PZIsRelativePath(name) && !HasDrive(text))
    {
        PZString current;
        if (!PZGetCurrentFolder(current))
        {
            fullPath = "";
            return true;
        }
        text = std::string(View(current)) + "/" + text;
    }
    fullPath = Split(text).Text().c_str();
    return true;
}

PZString PZGetFullFolderPath(const PZString& path)
{
    if (path.IsNull())
        return PZString("");
    PZString folder = PZGetFilePath(path, false);
    folder.RemoveChar('"');
    folder.Trim();
    PZString full;
    if (PZGetFullPathName(folder, full) && !full.IsEmpty())
        return full;
    PZString current;
    PZGetCurrentFolder(current);
    return PZCombinePath(current, folder);
}

PZString PZMakeRelativePath(const PZString& path, const PZString& base)
{
    if (PZIsRelativePath(path) || PZIsRelativePath(base))
        return path;
    SplitPath target = Split(View(path));
    SplitPath from = Split(View(base));
    if (target.root != from.root)
        return path;
    // The last component of path is its name; base contributes its folder only.
    std::string name;
    if (!target.trailing && !target.parts.empty())
    {
        name = target.parts.back();
        target.parts.pop_back();
    }
    if (!from.trailing && !from.parts.empty())
        from.parts.pop_back();

    size_t common = 0;
    while (common < target.parts.size() && common < from.parts.size() &&
           target.parts[common] == from.parts[common])
        ++common;

    std::string result;
    for (size_t i = common; i < from.parts.size(); ++i)
        result += "../";
    for (size_t i = common; i < target.parts.size(); ++i)
        result += target.parts[i] + "/";
    result += name;
    if (result.empty())
        return path;
    return PZString(result.c_str());
}

PZString PZMakeAbsolutePath(const PZString& relativePath, const PZString& base)
{
    if (!PZIsRelativePath(relativePath) || PZIsRelativePath(base))
        return relativePath;
    const PZString folder = PZGetFilePath(base, true);
    std::string text(View(folder));
    if (!text.empty() && !IsSeparator(text.back()))
        text += '/';
    text += View(relativePath);
    return PZString(Split(text).Text().c_str());
}

PZString PZAbbreviatePath(const PZString& path, const PZString& currentFolder, int maxLength)
{
    if (path.IsEmpty())
        return PZString("");
    PZString folder = PZGetFilePath(path, true);
    const PZString name = PZGetFileName(path, true);
    const int currentLength = currentFolder.GetLength();
    if (currentLength > 0 && !IsSeparator((~currentFolder)[currentLength - 1]) &&
        !folder.IsEmpty())
        folder = folder.Left(folder.GetLength() - 1);
    if (std::strcmp(~folder, ~currentFolder) == 0)
        return name;
    if (path.GetLength() < maxLength)
        return path;
    if (name.GetLength() >= maxLength)
        return name;

    // Components, joined again with the separator the path itself uses.
    const std::string_view p = View(path);
    const size_t firstSeparator = p.find_first_of("/\\");
    const char separator = firstSeparator == std::string_view::npos ? '/' : p[firstSeparator];
    std::vector<std::string> parts;
    for (size_t start = 0;;)
    {
        const size_t end = p.find_first_of("/\\", start);
        parts.emplace_back(p.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    std::string head;
    size_t next;
    if (IsNetworkStart(path) && parts.size() >= 4)
    {
        head = "\\\\" + parts[2] + "\\" + parts[3];
        next = 4;
    }
    else
    {
        head = parts[0] + separator + (parts.size() > 1 ? parts[1] : std::string());
        next = 2;
    }
    if (parts.size() <= next)
        return name;
    const std::string ellipsis = std::string(1, separator) + "..." + separator;
    const std::string nameText(View(name));
    if (static_cast<int>(head.size() + ellipsis.size() + nameText.size()) >= maxLength)
        return PZString((head + ellipsis + nameText).c_str());

    // Trailing folders, nearest to the name first; the one right after the head is never taken.
    std::string taken;
    for (size_t i = parts.size() - 1; i-- > next;)
    {
        const size_t length = head.size() + 5 + taken.size() + parts[i].size() + nameText.size();
        if (static_cast<int>(length) >= maxLength)
            break;
        taken = parts[i] + separator + taken;
    }
    return PZString((head + ellipsis + taken + nameText).c_str());
}

// --- current folder ---------------------------------------------------------------------------

bool PZGetCurrentFolder(PZString& folder)
{
    char* text = getcwd(nullptr, 0);
    if (!text)
        return false;
    folder = text;
    free(text);
    return true;
}

bool PZSetCurrentFolder(const PZString& folder, PZString* current)
{
    if (folder.IsEmpty() || chdir(~folder) != 0)
        return false;
    if (current)
        PZGetCurrentFolder(*current);
    return true;
}

void PZSetCurrentFolderFromPath(const PZString& path)
{
    PZString text = path.Left(1023);
    const int last = LastSeparator(text);
    if (last < 0)
        return;
    text = text.Left(last + 1);
    if (chdir(~text) != 0)
        return;
}

// --- access and deletion -----------------------------------------------------------------------

bool PZCheckFileAccess(const PZString& path, int mode)
{
    static const int modes[] = {R_OK, W_OK, R_OK | W_OK, F_OK};
    if (mode < 0 || mode > 3 || path.IsEmpty())
        return false;
    return access(~path, modes[mode]) == 0;
}

bool PZCheckFileOrFolderAccess(const PZString& path, int mode)
{
    if (PZCheckFileAccess(path, 3))
        return mode == 3 || PZCheckFileAccess(path, mode);
    if (mode != 1)
        return false;
    PZString folder = PZGetFilePath(path, true);
    if (folder.IsBlank())
        folder = ".";
    return PZCheckFileAccess(folder, IsNetworkStart(folder) ? 3 : 1);
}

bool PZFindHandle::Close()
{
    if (m_handle)
        closedir(m_handle);
    m_handle = nullptr;
    return true;
}

PZString PZEscapeWildcards(const PZString& text)
{
    std::string out;
    for (char c : View(text))
    {
        if (c == '*' || c == '?' || c == '[')
            out += std::string("[") + c + "]";
        else
            out += c;
    }
    return PZString(out.c_str());
}

bool PZMatchWildcard(const PZString& pattern, const PZString& name)
{
    if (pattern == "*.*")
        return true;
    return Match(ParsePattern(View(pattern)), View(name));
}

void PZDeleteFiles(const PZString& pattern)
{
    const int last = LastSeparator(pattern);
    const std::string folder = last < 0 ? std::string() : Unescape(View(pattern.Left(last + 1)));
    const PZString namePattern = last < 0 ? pattern : pattern.Mid(last + 1);
    if (namePattern.IsEmpty())
        return;

    // The matches are collected first: the listing is not changed while it is read.
    std::vector<std::string> matches;
    PZFindHandle search(opendir(folder.empty() ? "." : folder.c_str()));
    if (!search.Get())
        return;
    while (const dirent* entry = readdir(search.Get()))
    {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
            PZMatchWildcard(namePattern, PZString(name)))
            matches.emplace_back(folder + name);
    }
    search.Close();
    for (const std::string& full : matches)
    {
        struct stat st;
        if (lstat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            unlink(full.c_str());
    }
}

// --- most-recently-used list --------------------------------------------------------------------

PZRecentFileList::PZRecentFileList(int maxEntries, int displayLength)
    : m_maxEntries(maxEntries), m_displayLength(displayLength)
{
}

PZRecentFileList::~PZRecentFileList() = default;

void PZRecentFileList::Add(const PZString& name)
{
    const int existing = m_entries.FindName(name);
    if (existing >= 0)
        m_entries.Remove(existing, 1);
    if (!m_entries.Insert(0, INT_MAX, name))
        PZ_ALLOC_ERROR();
    if (m_entries.GetCount() > m_maxEntries)
        m_entries.Remove(m_maxEntries < 0 ? 0 : m_maxEntries, -1);
}

void PZRecentFileList::Remove(const PZString& name)
{
    for (int at = m_entries.FindName(name); at >= 0; at = m_entries.FindName(name, at))
        m_entries.Remove(at, 1);
}

void PZRecentFileList::RemoveAt(int index)
{
    if (index >= 0 && index < m_entries.GetCount())
        m_entries.Remove(index, 1);
}

void PZRecentFileList::SetMaxEntries(int n)
{
    m_maxEntries = n;
    if (m_entries.GetCount() > n)
        m_entries.Remove(n < 0 ? 0 : n, -1);
}

PZString PZRecentFileList::GetAt(int index) const
{
    if (index < 0 || index >= m_entries.GetCount())
        return PZString("");
    return m_entries.GetName(index);
}

bool PZRecentFileList::CheckEntry(int index, bool removeIfMissing)
{
    if (index < 0 || index >= m_entries.GetCount())
        return false;
    if (PZCheckFileAccess(m_entries.GetName(index), 0))
        return true;
    if (removeIfMissing)
        RemoveAt(index);
    return false;
}

PZString PZRecentFileList::GetMostRecent() const { return GetAt(0); }

PZString PZRecentFileList::GetMostRecentFolder(bool withSeparator) const
{
    if (m_entries.GetCount() == 0)
        return PZString("");
    return PZGetFilePath(m_entries.GetName(0), withSeparator);
}

PZString PZRecentFileList::GetDisplayName(int index, const PZString& currentFolder) const
{
    return PZAbbreviatePath(GetAt(index), currentFolder, m_displayLength);
}

int PZRecentFileList::GetDisplayNames(PZStringArray& names, const PZString& currentFolder) const
{
    names.Free();
    for (int i = 0; i < m_entries.GetCount(); ++i)
        if (!names.AddGrow(GetDisplayName(i, currentFolder)))
        {
            PZ_ALLOC_ERROR();
            break;
        }
    return names.GetCount();
}
