// Path and file-name helpers, the current folder, access tests, deleting files by wildcard, and a
// most-recently-used file list.
//
// Paths are native ('/'). Every helper that takes a path apart accepts '\' and '/' alike as
// folder separators, so paths written on other systems can be handled; paths the helpers build
// use '/'. File names are compared case-sensitively, as the file system does; extensions are
// compared without case. The routines keep no state and report nothing: a failed system call
// shows as false or an empty string.
// Cost: linear in the length of the texts; PZDeleteFiles reads the folder once.
#pragma once

#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOString.h"

#include <dirent.h>

class PZStringArray;

// --- taking paths apart ---
// The folder part up to the last separator, with or without it. "" without a separator; a path
// whose only separator is its first character gives that separator; "\\x" (the start of a
// network path) gives "". Double quotes are removed.
PZString PZGetFilePath(const PZString& path, bool withSeparator);
// The part after the last separator (the whole path when there is none; quotes are removed only
// when a separator was found). Without extension: cut at the last dot unless it is the first.
PZString PZGetFileName(const PZString& path, bool withExtension);
// The extension of the file-name part with its dot; "" when there is none.
PZString PZGetFileExtension(const PZString& path);
// True for "", and unless the path (after an optional drive prefix "X:") starts with a separator.
bool PZIsRelativePath(const PZString& path);
// Both trimmed, '\' read as '/', then compared exactly.
bool PZIsSamePath(const PZString& a, const PZString& b);

// --- putting paths together ---
PZString PZCombinePath(const PZString& folder, const PZString& name);
PZString PZGetPathSeparator();                            // "/"
PZString PZConvertToBackslashes(const PZString& path);    // every '/' turned into '\'
PZString PZQuotePath(const PZString& path);               // quotes removed, trimmed, quoted
// Appends or replaces the extension (a dot is added when missing); nothing for a blank one.
// Without replace, a different existing extension is kept and the new one appended after it.
bool PZSetFileExtension(PZString& path, const PZString& extension, bool replace);
bool PZReplaceFileExtension(PZString& path, const PZString& extension);
bool PZRemoveFileExtension(PZString& path);
// The absolute form of name: relative names start from the current folder; ".", ".." and
// repeated separators are resolved in the text (links are not followed). False for "".
bool PZGetFullPathName(const PZString& name, PZString& fullPath);
// The absolute form of the folder part of path.
PZString PZGetFullFolderPath(const PZString& path);
// path relative to the folder of base (a file path, or a folder ending with a separator).
// Unchanged when either is relative, or when they lie under different roots.
PZString PZMakeRelativePath(const PZString& path, const PZString& base);
// relativePath resolved against the folder of base; unchanged when relativePath is absolute
// or base is relative.
PZString PZMakeAbsolutePath(const PZString& relativePath, const PZString& base);
// A display form of path no longer than maxLength where possible: the bare name inside
// currentFolder, else the first two components, "...", and as many trailing folders as fit.
PZString PZAbbreviatePath(const PZString& path, const PZString& currentFolder, int maxLength);

// --- current folder ---
bool PZGetCurrentFolder(PZString& folder);
bool PZSetCurrentFolder(const PZString& folder, PZString* current = nullptr);
void PZSetCurrentFolderFromPath(const PZString& path);

// --- access and deletion ---
// mode 0 read, 1 write, 2 read and write, 3 exists.
bool PZCheckFileAccess(const PZString& path, int mode);
// As PZCheckFileAccess for an existing path; for a missing one, mode 1 asks whether it could be
// created (its folder is writable); other modes give false.
bool PZCheckFileOrFolderAccess(const PZString& path, int mode);
// Deletes every file of the pattern's folder whose name matches the pattern's name part:
// '*' matches any run of characters, '?' one character ("*.*" matches every name). Folders are
// never deleted; failures are ignored. Text that comes from a user must go through
// PZEscapeWildcards before it becomes part of a pattern.
void PZDeleteFiles(const PZString& pattern);
// The text with '*', '?' and '[' written so that a pattern matches them literally.
PZString PZEscapeWildcards(const PZString& text);
// The pattern matcher of PZDeleteFiles, on one name.
bool PZMatchWildcard(const PZString& pattern, const PZString& name);

// One open folder listing (null when none).
class PZFindHandle
{
public:
    explicit PZFindHandle(DIR* handle = nullptr) : m_handle(handle) {}
    ~PZFindHandle() { Close(); }
    PZFindHandle(const PZFindHandle&) = delete;
    PZFindHandle& operator=(const PZFindHandle&) = delete;

    DIR* Get() const { return m_handle; }
    bool Close();

private:
    DIR* m_handle;
};

// A most-recently-used list of file names; entry 0 is the most recent. Names are compared
// exactly (file names keep their case).
class PZRecentFileList
{
public:
    PZRecentFileList(int maxEntries, int displayLength);
    virtual ~PZRecentFileList();

    // Moves the name to the front (no duplicate) and drops entries beyond the maximum.
    virtual void Add(const PZString& name);
    virtual void Remove(const PZString& name);   // every entry with that name
    virtual void RemoveAt(int index);

    void SetMaxEntries(int n);
    void SetDisplayLength(int n) { m_displayLength = n; }
    int GetMaxEntries() const { return m_maxEntries; }
    int GetDisplayLength() const { return m_displayLength; }
    int GetCount() const { return m_entries.GetCount(); }
    PZString GetAt(int index) const;   // "" for an index outside the list
    // True when the entry's file can be read; a missing one is removed when asked.
    bool CheckEntry(int index, bool removeIfMissing);
    PZString GetMostRecent() const;
    PZString GetMostRecentFolder(bool withSeparator) const;
    PZString GetDisplayName(int index, const PZString& currentFolder) const;
    int GetDisplayNames(PZStringArray& names, const PZString& currentFolder) const;

private:
    PZIDNameArray m_entries;   // the IDs carry no meaning
    int m_maxEntries;
    int m_displayLength;
};
