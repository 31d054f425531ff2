#include "platform/settings/DesktopAssociation.h"

#include "platform/settings/SettingsStore.h"

#include "platform/fileio/RegularFile.h"
#include "platform/process/Spawn.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>


namespace hesko::settings {

namespace {

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool HasControl(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

bool AllOf(const std::string& text, const char* extra)
{
    return std::all_of(text.begin(), text.end(), [&](char c) { return IsAlnum(c) || std::strchr(extra, c); });
}

// type "/" subtype, each a restricted name of media types (no blanks, quotes, slashes or '<').
bool IsValidMimeType(const std::string& type)
{
    const size_t slash = type.find('/');
    if (slash == std::string::npos) return false;
    const std::string major = type.substr(0, slash), minor = type.substr(slash + 1);
    auto restricted = [](const std::string& name) {
        return !name.empty() && name.size() <= 127 && IsAlnum(name[0]) && AllOf(name, "!#$&^_.+-");
    };
    return restricted(major) && restricted(minor);
}

bool Check(const DesktopAssociation& a, std::string& message)
{
    if (a.id.empty() || a.id[0] == '.' || !AllOf(a.id, "._-"))
        message = "association id \"" + a.id + "\": use letters, digits, '.', '-' and '_', not a leading '.'";
    else if (a.name.empty() || HasControl(a.name))
        message = "program name is empty or holds control characters";
    else if (a.program.empty() || a.program[0] != '/' || HasControl(a.program))
        message = "program path \"" + a.program + "\" is not an absolute path without control characters";
    else if (a.types.empty())
        message = "no file types given";
    else if (HasControl(a.comment))
        message = "comment holds control characters";
    for (const MimeTypeEntry& t : a.types)
    {
        if (!message.empty()) break;
        if (!IsValidMimeType(t.type))
            message = "file type \"" + t.type + "\" is not of the form type/subtype";
        else if (HasControl(t.comment))
            message = "description of " + t.type + " holds control characters";
        else if (t.extension.size() < 2 || t.extension[0] != '.' || !AllOf(t.extension.substr(1), "_+-"))
            message = "extension \"" + t.extension + "\" of " + t.type + ": use '.' then letters, digits, '_', '+', '-'";
    }
    return message.empty();
}

std::string XmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A desktop entry string value: backslash escapes for the backslash (control characters are
// refused before we get here).
std::string DesktopString(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The program as the first word of Exec: always in double quotes, with '"', '`', '$' and '\'
// escaped inside them and '%' doubled (field codes), then the string escape of the whole value.
std::string ExecProgram(const std::string& program)
{
    std::string quoted = "\"";
    for (char c : program)
    {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        else if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return DesktopString(quoted);
}

void RunTool(const char* tool, const std::string& folder)
{
    struct stat status{};
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return;
    std::string toolName = tool, argument = folder;
    char* argv[] = {toolName.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (hesko::process::SpawnProgramOnPath(&pid, tool, argv) != 0) return;  // not installed
    int result = 0;
    while (waitpid(pid, &result, 0) < 0 && errno == EINTR)
    {
    }
}

bool IsValidId(const std::string& id) { return !id.empty() && id[0] != '.' && AllOf(id, "._-"); }

std::string HomeBased(const char* variable, const char* underHome)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + underHome;
    return {};
}

std::string IconPath(const std::string& dataHome, const std::string& id)
{
    return dataHome + "/icons/hicolor/scalable/apps/" + id + ".svg";
}

// The whole of a small text file; a missing file is empty. False with a message when it exists
// but is no regular file or cannot be read.
bool ReadSmallFile(const std::string& path, std::string& content, std::string* error)
{
    content.clear();
    FILE* file = fileio::OpenRegularFile(path, "rb");
    if (!file)
    {
        if (errno == ENOENT) return true;
        if (error) *error = path + ": " + fileio::OpenFailureText(errno);
        return false;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && content.size() <= kMaxFileSize)
        content.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || content.size() > kMaxFileSize)
    {
        if (error) *error = path + (failed ? ": cannot be read" : ": larger than a settings file can be");
        return false;
    }
    return true;
}

bool Exists(const std::string& path)
{
    struct stat status{};
    return ::stat(path.c_str(), &status) == 0;
}

// The entries of a "a.desktop;b.desktop;" value.
std::vector<std::string> SplitList(const std::string& value)
{
    std::vector<std::string> items;
    std::string item;
    for (char c : value + ";")
    {
        if (c == ';')
        {
            while (!item.empty() && (item.back() == ' ' || item.back() == '\t' || item.back() == '\r')) item.pop_back();
            size_t start = item.find_first_not_of(" \t");
            if (start != std::string::npos) items.push_back(item.substr(start));
            item.clear();
        }
        else
            item += c;
    }
    return items;
}

std::string JoinList(const std::vector<std::string>& items)
{
    std::string value;
    for (const std::string& item : items) value += item + ';';
    return value;
}

bool IsBlankLine(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

// Takes out the groups whose header stands at one of headers (indices into lines) when nothing
// but blank lines follows the header up to the next group, with the blank line that set such a
// group apart; a file left with blank lines only becomes empty.
void DropEmptiedGroups(std::vector<std::string>& lines, std::vector<long> headers)
{
    std::sort(headers.rbegin(), headers.rend());
    for (const long header : headers)
    {
        size_t end = size_t(header) + 1;
        while (end < lines.size() && IsBlankLine(lines[end])) ++end;
        if (end < lines.size() && !lines[end].empty() && lines[end][0] != '[') continue;
        // The group's own trailing blanks go with it, except when it was the last group: then
        // the separator before it goes.
        size_t begin = size_t(header);
        if (end == lines.size())
            while (begin > 0 && IsBlankLine(lines[begin - 1])) --begin;
        lines.erase(lines.begin() + long(begin), lines.begin() + long(end));
    }
    if (std::all_of(lines.begin(), lines.end(), IsBlankLine)) lines.clear();
}

}  // namespace

std::string ConfigHomeDirectory() { return HomeBased("XDG_CONFIG_HOME", "/.config"); }

std::string UpdateMimeApps(const std::string& content, const std::string& id, const std::vector<std::string>& types,
                           bool add)
{
    const std::string entry = id + ".desktop";
    const char* const groups[] = {"[Default Applications]", "[Added Associations]"};
    std::vector<std::string> lines;
    {
        std::istringstream in(content);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    // Per group: where its last line is, and which of the types it already names.
    struct Group
    {
        long end = -1;   // index after the group's last non-blank line; -1 when absent
        std::vector<bool> seen;
    } found[2];
    for (Group& g : found) g.seen.assign(types.size(), false);
    int current = -1;
    std::vector<std::string> out;
    // Where the headers of groups stand that lost a line of ours.
    std::vector<long> emptiedHeaders;
    long currentHeader = -1;
    for (const std::string& raw : lines)
    {
        std::string line = raw;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[')
        {
            current = -1;
            for (int g = 0; g < 2; ++g)
                if (line == groups[g]) current = g, found[g].end = long(out.size()) + 1;
            currentHeader = long(out.size());
            out.push_back(raw);
            continue;
        }
        const size_t equals = line.find('=');
        if (current >= 0 && equals != std::string::npos && line[0] != '#')
        {
            std::string key = line.substr(0, equals);
            while (!key.empty() && key.back() == ' ') key.pop_back();
            const auto type = std::find(types.begin(), types.end(), key);
            if (type != types.end())
            {
                std::vector<std::string> items = SplitList(line.substr(equals + 1));
                items.erase(std::remove(items.begin(), items.end(), entry), items.end());
                if (add) items.insert(items.begin(), entry);
                found[current].seen[size_t(type - types.begin())] = true;
                if (!items.empty())
                    out.push_back(key + '=' + JoinList(items));
                else if (emptiedHeaders.empty() || emptiedHeaders.back() != currentHeader)
                    emptiedHeaders.push_back(currentHeader);
                found[current].end = long(out.size());
                continue;
            }
        }
        out.push_back(raw);
        if (current >= 0 && !line.empty()) found[current].end = long(out.size());
    }
    if (add)
    {
        // The types a group does not name yet, at its end; a missing group at the end of the file.
        for (int g = 0; g < 2; ++g)
        {
            std::vector<std::string> missing;
            for (size_t t = 0; t < types.size(); ++t)
                if (!found[g].seen[t]) missing.push_back(types[t] + '=' + entry + ';');
            if (missing.empty()) continue;
            if (found[g].end < 0)
            {
                if (!out.empty() && !out.back().empty()) out.push_back("");
                out.push_back(groups[g]);
                found[g].end = long(out.size());
            }
            out.insert(out.begin() + found[g].end, missing.begin(), missing.end());
            if (g == 0 && found[1].end >= found[0].end) found[1].end += long(missing.size());
        }
    }
    else
        DropEmptiedGroups(out, emptiedHeaders);
    std::string text;
    for (const std::string& line : out) text += line + '\n';
    return text;
}

bool SetDefaultApplication(const DesktopAssociation& a, const std::string& configHome, std::string* error)
{
    if (!IsValidId(a.id))
    {
        if (error) *error = "association id \"" + a.id + "\" is not of the allowed form";
        return false;
    }
    const std::string root = configHome.empty() ? ConfigHomeDirectory() : configHome;
    if (root.empty())
    {
        if (error) *error = "no configuration folder: neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    std::vector<std::string> types;
    for (const MimeTypeEntry& t : a.types) types.push_back(t.type);
    const std::string path = root + "/mimeapps.list";
    std::string content;
    return MakeDirectories(root, error) && ReadSmallFile(path, content, error) &&
           WriteFileAtomically(path, UpdateMimeApps(content, a.id, types, true), 0644, error);
}

bool RemoveDesktopAssociation(const std::string& id, const std::vector<std::string>& types,
                              const std::string& dataHome, const std::string& configHome, std::string* error)
{
    if (!IsValidId(id))
    {
        if (error) *error = "association id \"" + id + "\" is not of the allowed form";
        return false;
    }
    const std::string data = dataHome.empty() ? DataHomeDirectory() : dataHome;
    const std::string config = configHome.empty() ? ConfigHomeDirectory() : configHome;
    bool ok = true;
    if (!config.empty())
    {
        const std::string path = config + "/mimeapps.list";
        std::string content;
        if (!ReadSmallFile(path, content, error))
            ok = false;
        else if (!content.empty())
        {
            const std::string updated = UpdateMimeApps(content, id, types, false);
            if (updated != content && !WriteFileAtomically(path, updated, 0644, error)) ok = false;
        }
    }
    if (!data.empty())
        for (const std::string& file : {data + "/mime/packages/" + id + ".xml", data + "/applications/" + id + ".desktop",
                                        IconPath(data, id)})
            if (std::remove(file.c_str()) != 0 && errno != ENOENT)
            {
                if (ok && error) *error = file + ": " + std::strerror(errno);
                ok = false;
            }
    return ok;
}

AssociationState GetAssociationState(const std::string& id, const std::vector<std::string>& types,
                                     const std::string& dataHome, const std::string& configHome)
{
    if (!IsValidId(id)) return AssociationState::kNone;
    const std::string data = dataHome.empty() ? DataHomeDirectory() : dataHome;
    const std::string config = configHome.empty() ? ConfigHomeDirectory() : configHome;
    const bool entry = !data.empty() && Exists(data + "/applications/" + id + ".desktop");
    const bool package = !data.empty() && Exists(data + "/mime/packages/" + id + ".xml");
    std::string content;
    if (!config.empty()) ReadSmallFile(config + "/mimeapps.list", content, nullptr);
    // Which types name the entry first in the defaults, and whether any line names it at all.
    const std::string name = id + ".desktop";
    size_t defaults = 0;
    bool named = false;
    bool inDefaults = false;
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[')
        {
            inDefaults = line == "[Default Applications]";
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::vector<std::string> items = SplitList(line.substr(equals + 1));
        if (std::find(items.begin(), items.end(), name) == items.end()) continue;
        named = true;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        if (inDefaults && items.front() == name && std::find(types.begin(), types.end(), key) != types.end())
            ++defaults;
    }
    if (entry && defaults == types.size()) return AssociationState::kFull;
    return entry || package || named ? AssociationState::kPartial : AssociationState::kNone;
}

std::string DataHomeDirectory() { return HomeBased("XDG_DATA_HOME", "/.local/share"); }

std::string FormatMimePackage(const DesktopAssociation& a)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const MimeTypeEntry& t : a.types)
    {
        out += "  <mime-type type=\"" + XmlEscape(t.type) + "\">\n";
        if (!t.comment.empty()) out += "    <comment>" + XmlEscape(t.comment) + "</comment>\n";
        out += "    <glob pattern=\"*" + XmlEscape(t.extension) + "\"/>\n";
        out += "  </mime-type>\n";
    }
    out += "</mime-info>\n";
    return out;
}

std::string FormatDesktopEntry(const DesktopAssociation& a)
{
    std::string types;
    for (const MimeTypeEntry& t : a.types) types += t.type + ';';
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=" + DesktopString(a.name) + "\n" +
           (a.comment.empty() ? std::string() : "Comment=" + DesktopString(a.comment) + "\n") +
           (a.iconSvg.empty() ? std::string() : "Icon=" + a.id + "\n") +
           "Exec=" + ExecProgram(a.program) + " %f\n"
           "MimeType=" + types + "\n"
           "Terminal=false\n";
}

bool WriteDesktopAssociation(const DesktopAssociation& a, const std::string& dataHome, std::string* error)
{
    std::string message;
    if (!Check(a, message))
    {
        if (error) *error = message;
        return false;
    }
    const std::string root = dataHome.empty() ? DataHomeDirectory() : dataHome;
    if (root.empty())
    {
        if (error) *error = "no data folder: neither XDG_DATA_HOME nor HOME is set";
        return false;
    }
    const std::string packages = root + "/mime/packages", applications = root + "/applications";
    const std::string icon = IconPath(root, a.id);
    // The icon before the entry that names it.
    if (!a.iconSvg.empty() &&
        !(MakeDirectories(icon.substr(0, icon.rfind('/')), error) && WriteFileAtomically(icon, a.iconSvg, 0644, error)))
        return false;
    return MakeDirectories(packages, error) && MakeDirectories(applications, error) &&
           WriteFileAtomically(packages + '/' + a.id + ".xml", FormatMimePackage(a), 0644, error) &&
           WriteFileAtomically(applications + '/' + a.id + ".desktop", FormatDesktopEntry(a), 0644, error);
}

void RefreshDesktopDatabases(const std::string& dataHome)
{
    const std::string root = dataHome.empty() ? DataHomeDirectory() : dataHome;
    if (root.empty()) return;
    RunTool("update-mime-database", root + "/mime");
    RunTool("update-desktop-database", root + "/applications");
}

}  // namespace hesko::settings
