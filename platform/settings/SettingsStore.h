// The settings store on disk: one settings file per root, under $XDG_CONFIG_HOME/Hesko/
// ($HOME/.config/Hesko/ when the variable is unset, empty or not absolute).
//
// Reading parses the whole file and keeps nothing open. Writing is read-modify-write under an
// exclusive lock on the folder (so two programs writing at once lose nothing), saved to a
// temporary file in the same folder, flushed to disk and renamed over the file: a crash leaves
// either the old or the new file, never a mix; a stale temporary file from a crashed writer is
// removed by the next write. A file that can't be read (I/O error, not a regular file, larger
// than kMaxFileSize) is never replaced: writes to it fail.
//
// Cost: every read and write parses the whole file and every write rewrites it with one fsync;
// fine for settings files of some hundred values written a few hundred times per session.
#pragma once

#include "platform/settings/SettingsDocument.h"

#include <functional>
#include <string>
#include <vector>

namespace hesko::settings {

enum class Root
{
    CurrentUser,  // the user's own settings and file classes ("registry.ini")
    ClassesRoot,  // file classes for every user of the machine ("classes.ini"); kept per user
                  // here, as a user can't write the system's folders
};

constexpr size_t kMaxFileSize = 16 * 1024 * 1024;

// "$XDG_CONFIG_HOME/Hesko"; empty when neither the variable nor a home folder is known.
std::string ConfigDirectory();
// The settings file of a root; empty when ConfigDirectory() is.
std::string RootFilePath(Root root);

// Writes content as the whole of path under the whole-file rule (fileio/WholeFileWriter.h: a
// temporary file beside it and a rename, links followed, devices and FIFOs written in place); the
// folder must exist. mode: the permissions of a new file (a replaced file keeps its own). False with a message on failure,
// the old file untouched and the temporary file removed.
bool WriteFileAtomically(const std::string& path, const std::string& content, unsigned mode,
                         std::string* error);
// Creates the folder and its missing parents (mode 0700 for new ones).
bool MakeDirectories(const std::string& path, std::string* error);

class Store
{
public:
    explicit Store(std::string filePath) : m_path(std::move(filePath)) {}
    static Store ForRoot(Root root) { return Store(RootFilePath(root)); }

    const std::string& GetPath() const { return m_path; }

    // Parses the file; a missing file is an empty store. Problems of a damaged file go to
    // problems (may be null) and, once for each state of the file, to stderr. False with a
    // message when the file exists but can't be read.
    bool Load(Document& document, std::vector<Problem>* problems = nullptr, std::string* error = nullptr) const;

    // Loads the file under the folder's lock, lets change work on it and, when change returns
    // true and modified the document, saves it. False when the file can't be read or saved, or
    // when change returns false (then nothing is written).
    bool Update(const std::function<bool(Document&)>& change, std::string* error = nullptr) const;

private:
    std::string m_path;
};

}  // namespace hesko::settings
