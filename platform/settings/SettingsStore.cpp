#include "platform/settings/SettingsStore.h"

#include "platform/fileio/RegularFile.h"
#include "platform/fileio/WholeFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hesko::settings {

namespace {

std::string SystemError(const std::string& what, int error) { return what + ": " + std::strerror(error); }

void SetError(std::string* error, std::string message)
{
    if (error) *error = std::move(message);
}

std::string HomeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

std::string ParentFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

using fileio::kTemporaryRandomLength;
using fileio::kTemporarySuffix;

// Only a writer holding the folder's lock creates temporaries of the settings file, so any
// other one found under the lock was left by a writer that died.
void RemoveStaleTemporaries(const std::string& folder, const std::string& fileName)
{
    const std::string prefix = fileName + kTemporarySuffix;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name.size() == prefix.size() + kTemporaryRandomLength && name.compare(0, prefix.size(), prefix) == 0)
            unlinkat(dirfd(dir), name.c_str(), 0);
    }
    closedir(dir);
}

// Damaged files are read again and again (every read of a value parses the file): tell the user
// once for each state of the file, not once per read.
void ReportOnce(const std::string& path, const struct stat& status, const std::vector<Problem>& problems)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> reported;
    const std::string signature = std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino) + ':' +
                                  std::to_string(status.st_size) + ':' + std::to_string(status.st_mtim.tv_sec) +
                                  '.' + std::to_string(status.st_mtim.tv_nsec);
    std::lock_guard lock(mutex);
    std::string& last = reported[path];
    if (last == signature) return;
    last = signature;
    for (const Problem& problem : problems) std::fprintf(stderr, "%s\n", problem.Text().c_str());
}

bool ReadAll(int fd, size_t limit, std::string& out, int& error)
{
    out.clear();
    char buffer[65536];
    while (true)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0)
        {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        if (n == 0) return true;
        if (out.size() + size_t(n) > limit)
        {
            error = EFBIG;
            return false;
        }
        out.append(buffer, size_t(n));
    }
}

}  // namespace

std::string ConfigDirectory()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/Hesko";
    const std::string home = HomeDirectory();
    return home.empty() ? std::string() : home + "/.config/Hesko";
}

std::string RootFilePath(Root root)
{
    const std::string folder = ConfigDirectory();
    if (folder.empty()) return {};
    return folder + (root == Root::CurrentUser ? "/registry.ini" : "/classes.ini");
}

bool MakeDirectories(const std::string& path, std::string* error)
{
    if (path.empty())
    {
        SetError(error, "no folder given");
        return false;
    }
    size_t pos = 0;
    while (pos != std::string::npos)
    {
        pos = path.find('/', pos + 1);
        const std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) continue;
        SetError(error, SystemError(part, errno));
        return false;
    }
    struct stat status{};
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    {
        SetError(error, path + ": not a folder");
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& content, unsigned mode, std::string* error)
{
    fileio::WholeFileWriter writer;
    FILE* stream = writer.Open(path, int(mode));
    if (!stream)
    {
        SetError(error, SystemError(writer.Target(), errno));
        return false;
    }
    const std::string written = writer.Written();
    errno = 0;
    if (!content.empty() && std::fwrite(content.data(), 1, content.size(), stream) != content.size())
    {
        SetError(error, SystemError(written, errno ? errno : EIO));
        return false;   // the writer removes the temporary file
    }
    if (writer.Commit(true)) return true;
    SetError(error, SystemError(written, writer.Error()));
    return false;
}

bool Store::Load(Document& document, std::vector<Problem>* problems, std::string* error) const
{
    document.Parse({}, m_path, nullptr);
    if (m_path.empty())
    {
        SetError(error, "no settings folder: neither XDG_CONFIG_HOME nor a home folder is known");
        return false;
    }
    // A regular file only: a FIFO or device would block the read or never end.
    FILE* file = fileio::OpenRegularFile(m_path, "rb");
    if (!file)
    {
        if (errno == ENOENT) return true;
        SetError(error, errno == EISDIR || errno == fileio::kNotRegularFile ? m_path + ": not a regular file"
                                                                         : SystemError(m_path, errno));
        return false;
    }
    struct stat status{};
    std::string text;
    int code = 0;
    bool ok = fstat(fileno(file), &status) == 0;
    if (!ok)
        code = errno;
    else
        ok = ReadAll(fileno(file), kMaxFileSize, text, code);
    std::fclose(file);
    if (!ok)
    {
        SetError(error, code == EFBIG ? m_path + ": larger than " + std::to_string(kMaxFileSize) + " bytes"
                                      : SystemError(m_path, code));
        return false;
    }
    std::vector<Problem> found;
    document.Parse(text, m_path, &found);
    if (!found.empty()) ReportOnce(m_path, status, found);
    if (problems) problems->insert(problems->end(), found.begin(), found.end());
    return true;
}

bool Store::Update(const std::function<bool(Document&)>& change, std::string* error) const
{
    if (m_path.empty())
    {
        SetError(error, "no settings folder: neither XDG_CONFIG_HOME nor a home folder is known");
        return false;
    }
    const std::string folder = ParentFolder(m_path);
    if (!MakeDirectories(folder, error)) return false;
    const int lockFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd < 0)
    {
        SetError(error, SystemError(folder, errno));
        return false;
    }
    int locked;
    while ((locked = flock(lockFd, LOCK_EX)) != 0 && errno == EINTR)
    {
    }
    bool ok = false;
    if (locked != 0)
        SetError(error, SystemError(folder, errno));
    else
    {
        RemoveStaleTemporaries(folder, BaseName(m_path));
        Document document;
        if (Load(document, nullptr, error))
        {
            if (!change(document))
                SetError(error, m_path + ": the change was refused");
            else
                ok = !document.IsModified() || WriteFileAtomically(m_path, document.Format(), 0600, error);
        }
    }
    close(lockFd);  // releases the lock
    return ok;
}

}  // namespace hesko::settings
