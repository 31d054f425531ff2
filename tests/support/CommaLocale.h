// Puts the test process under a locale with a decimal comma, built in a temporary folder so the
// test does not depend on which locales the machine has generated. False when none can be made.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline bool UseCommaLocale(int category = LC_ALL)
{
    static std::string folder;
    if (folder.empty())
    {
        char pattern[] = "/tmp/locale-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            return false;
        const std::string command =
            std::string("localedef -i de_DE -f UTF-8 ") + made + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
        {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
            return false;
        }
        folder = made;
        // The locale stays in use until the test program ends; its folder goes with it.
        std::atexit([] { std::error_code ignored; std::filesystem::remove_all(folder, ignored); });
    }
    setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(category, "de_DE.UTF-8") != nullptr;
}
