// A fresh temporary folder that stands in for the user's home: HOME, XDG_CONFIG_HOME and
// XDG_DATA_HOME point into it while the object lives, so no test touches the real home.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

class TempEnvironment
{
public:
    TempEnvironment()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "hesko-test-XXXXXX").string();
        m_root = mkdtemp(pattern.data()) ? pattern : std::string();
        Save("HOME");
        Save("XDG_CONFIG_HOME");
        Save("XDG_DATA_HOME");
        setenv("HOME", m_root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
    }
    ~TempEnvironment()
    {
        for (int i = 0; i < m_count; ++i)
        {
            if (m_saved[i].set)
                setenv(m_saved[i].name, m_saved[i].value.c_str(), 1);
            else
                unsetenv(m_saved[i].name);
        }
        std::error_code ignored;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
    }

    const std::string& Root() const { return m_root; }
    std::string ConfigFolder() const { return m_root + "/config/Hesko"; }
    std::string DataFolder() const { return m_root + "/data"; }

private:
    struct Saved
    {
        const char* name;
        bool set;
        std::string value;
    };
    void Save(const char* name)
    {
        const char* value = std::getenv(name);
        m_saved[m_count++] = Saved{name, value != nullptr, value ? value : ""};
    }

    std::string m_root;
    Saved m_saved[3];
    int m_count = 0;
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

inline bool WriteWholeFile(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}
