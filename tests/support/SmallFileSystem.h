// A small file system of the test's own at a folder, for writers that meet a full disk or a
// read-only folder as a user does: a tmpfs mounted there (the tests run as root, here and in CI),
// holding the files placed before it is filled up or made read-only. Unmounted when it goes.
#pragma once

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class SmallFileSystem
{
public:
    // A 1 MiB tmpfs at folder (made when missing); Mounted() tells whether that was allowed.
    explicit SmallFileSystem(const std::string& folder) : m_folder(folder)
    {
        std::filesystem::create_directories(folder);
        m_mounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            umount2(m_folder.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Folder() const { return m_folder; }
    std::string File(const std::string& name) const { return m_folder + "/" + name; }

    void Place(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(File(name), std::ios::binary) << bytes;
    }
    // Takes every free block (a file "filler" up to ENOSPC): the next write that needs one fails.
    bool FillUp() const
    {
        const int fd = open(File("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const std::vector<char> block(4096, 'x');
        ssize_t n;
        while ((n = write(fd, block.data(), block.size())) > 0) {}
        const bool full = n < 0 && errno == ENOSPC;
        close(fd);
        return full;
    }
    bool MakeReadOnly() const
    {
        return mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // The names in the folder, sorted: a write that left a temporary file behind shows here.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_folder;
    bool m_mounted = false;
};
