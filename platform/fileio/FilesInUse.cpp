#include "platform/fileio/FilesInUse.h"

#include "platform/fileio/WholeFileWriter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>

#include <sys/stat.h>

namespace hesko::fileio
{

namespace
{

std::mutex g_lock;
std::vector<std::string> g_names;  // one entry per holder: a name may be held twice

// One spelling per file: links in the last component followed, the folder made absolute with
// its own links resolved ("" when the folder cannot be resolved).
std::string ComparableName(const std::string& path)
{
    std::string followed;
    if (path.empty() || !FollowLinks(path, &followed))
        return std::string();
    const size_t slash = followed.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : followed.substr(0, slash);
    const std::string name = slash == std::string::npos ? followed : followed.substr(slash + 1);
    char resolved[PATH_MAX];
    if (!realpath(folder.c_str(), resolved))
        return std::string();
    const std::string base(resolved);
    return base == "/" ? "/" + name : base + "/" + name;
}

}  // namespace

bool IsFileInUse(const std::string& path)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_names.empty())
            return false;
    }
    const std::string name = ComparableName(path);
    std::lock_guard<std::mutex> guard(g_lock);
    return !name.empty() && std::find(g_names.begin(), g_names.end(), name) != g_names.end();
}

bool IsOpenFileInUse(int fd)
{
    struct stat opened
    {};
    if (fstat(fd, &opened) != 0)
        return false;
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        names = g_names;
    }
    for (const std::string& name : names)
    {
        struct stat held
        {};
        if (stat(name.c_str(), &held) == 0 && held.st_dev == opened.st_dev && held.st_ino == opened.st_ino)
            return true;
    }
    return false;
}

void FilesInUse::Add(const std::string& path)
{
    std::string name = ComparableName(path);
    if (name.empty())
        return;
    std::lock_guard<std::mutex> guard(g_lock);
    g_names.push_back(name);
    m_names.push_back(std::move(name));
}

void FilesInUse::Clear()
{
    std::lock_guard<std::mutex> guard(g_lock);
    for (const std::string& name : m_names)
        if (const auto found = std::find(g_names.begin(), g_names.end(), name); found != g_names.end())
            g_names.erase(found);
    m_names.clear();
}

}  // namespace hesko::fileio
