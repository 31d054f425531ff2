#include "settings/DesktopAssociation.h"

#include "settings/SettingsStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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
    if (posix_spawnp(&pid, tool, nullptr, nullptr, argv, environ) != 0) return;  // not installed
    int result = 0;
    while (waitpid(pid, &result, 0) < 0 && errno == EINTR)
    {
    }
}

}  // namespace

std::string DataHomeDirectory()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return data;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share";
    return {};
}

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
           "Name=" + DesktopString(a.name) + "\n"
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
