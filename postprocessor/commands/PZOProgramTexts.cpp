#include "commands/PZOProgramTexts.h"

#include "commands/PZOShellLink.h"
#include "files/PZOPath.h"
#include "files/PZOSystemUtils.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <sys/stat.h>

extern char** environ;

namespace {

constexpr int kVersionMajor = 3;
constexpr int kVersionMinor = 0;
constexpr int kVersionPatch = 0;

bool IsRegularFile(const PZString& path)
{
    struct stat info;
    return stat(~path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

PZString GetProgramLongName() { return PZString("Hadra-Yarro"); }

PZString FormatVersionText()
{
    return PZString::FromFormat("%d.%d-%02d", kVersionMajor, kVersionMinor, kVersionPatch);
}

PZString GetVersionText() { return GetShellLink() ? FormatVersionText() : PZString(""); }

PZString GetRegistryKeyPath() { return PZString("Software\\Hesko\\Yarro"); }

PZString GetProgramFolder() { return PZGetModulePath(nullptr, true, false); }

PZString MakeJournalFileName(const PZString& path, const PZString& extension)
{
    PZString result = PZGetFilePath(path, true);
    result += GetProgramName();
    const PZString name = PZGetFileName(path, true);
    const char* text = ~name;
    const char* digit = std::strpbrk(text, "0123456789");
    // The first number starts at its sign when it has one; a signed number adds no digits.
    if (digit && !(digit > text && (digit[-1] == '-' || digit[-1] == '+')))
    {
        const char* end = digit;
        while (std::isdigit(static_cast<unsigned char>(*end)))
            ++end;
        result += PZString(name).Mid(static_cast<int>(digit - text), static_cast<int>(end - digit));
    }
    result += ".";
    PZString bare = extension;
    bare.RemoveChar('.');
    result += bare;
    return result;
}

static PZString AskFileName(bool save, const PZString& title, const PZString& filter,
                            const PZString& folder)
{
    PZYarroShellLink* link = GetShellLink();
    if (!link || !link->HasMainWindow())
    {
        ShowInfoMessage(title, true);
        return PZString("");
    }
    return save ? link->AskSaveFileName(title, filter, folder)
                : link->AskOpenFileName(title, filter, folder);
}

PZString AskOpenFileName(const PZString& title, const PZString& filter, const PZString& folder)
{
    return AskFileName(false, title, filter, folder);
}

PZString AskSaveFileName(const PZString& title, const PZString& filter, const PZString& folder)
{
    return AskFileName(true, title, filter, folder);
}

bool WriteFileHeaderLine(FILE* file)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::fprintf(file, "%s %s %d-%02d-%02d %02d:%02d:%02d\r\n\r\n", ~GetProgramName(), ~GetVersionText(),
                 local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                 local.tm_sec);
    return true;
}

PZString GetViewerPath() { return PZCombinePath(GetProgramFolder(), PZString("yarroviewer")); }

bool LaunchViewer(const PZString& file)
{
    const PZString viewer = GetViewerPath();
    if (!IsRegularFile(viewer))
    {
        ShowErrorMessage(PZString::FromFormat("Hadra Yarro Viewer not found at: %s.", ~viewer));
        return false;
    }
    PZString fullPath;
    if (!IsRegularFile(file) || !PZGetFullPathName(file, fullPath))
    {
        ShowErrorMessage(PZString::FromFormat("PZFx model file not found at: %s.", ~file));
        return false;
    }
    // An argument vector, no shell: the path is one argument whatever it holds, and being
    // absolute it never begins with "-".
    char* argv[] = {const_cast<char*>(~viewer), const_cast<char*>(~fullPath), nullptr};
    pid_t child = 0;
    const int failure = posix_spawn(&child, ~viewer, nullptr, nullptr, argv, environ);
    if (failure != 0)
    {
        ShowErrorMessage(PZString::FromFormat("Could not start the viewer %s: %s.", ~viewer,
                                              std::strerror(failure)));
        return false;
    }
    return true;
}
