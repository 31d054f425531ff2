// Shared pieces of the zip archive tests: a scratch folder, whole-file helpers, outside tools.
#pragma once

#include "API/pzfx/PZOZipArchive.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

class ZipTest : public QuietErrorsTest
{
protected:
    std::string Path(const std::string& name) const { return m_folder.Root() + "/" + name; }

    static int Code(const PZErrorBase& holder)
    {
        return holder.GetErrorRecord() ? holder.GetErrorRecord()->GetCode() : 0;
    }
    static int CauseCode(const PZErrorBase& holder)
    {
        const PZError* record = holder.GetErrorRecord();
        return record && record->GetCause() ? record->GetCause()->GetCode() : 0;
    }
    // Runs a shell command quietly; its exit status.
    static int Run(const std::string& command)
    {
        const int status = std::system((command + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static bool HasTool(const char* tool) { return Run(std::string("command -v ") + tool) == 0; }

    // A new archive file with the given entries (name, bytes); an optional password.
    bool MakeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                     const char* password = nullptr)
    {
        PZZipArchive archive;
        if (!archive.Open(PZString(path.c_str()), 2))
            return false;
        if (password && !archive.SetPassword(PZString(password)))
            return false;
        for (const auto& [name, bytes] : entries)
            if (!archive.WriteDataRaw(PZString(name.c_str()), bytes.data(), int(bytes.size()), false))
                return false;
        return archive.Close();
    }

    TempEnvironment m_folder;
};
