// File associations for the Linux desktop: a shared-mime-info package that names the file types
// (share/mime/packages/<id>.xml) and a desktop entry that opens them with the program
// (share/applications/<id>.desktop), both under the user's data folder ($XDG_DATA_HOME,
// default ~/.local/share). Files are written whole through a temporary file and a rename.
//
// Cost: two small files and, for the refresh, one run of each desktop database tool found.
#pragma once

#include <string>
#include <vector>

namespace hesko::settings {

struct MimeTypeEntry
{
    std::string type;       // "application/x-pzf"
    std::string comment;    // what the file manager shows for the type
    std::string extension;  // ".pzf"
};

struct DesktopAssociation
{
    std::string id;       // file name of both files without extension: letters, digits, '.', '-', '_'
    std::string name;     // the program's name in menus and "open with" lists
    std::string program;  // absolute path of the program; files are passed as its one argument
    std::vector<MimeTypeEntry> types;
};

// "$XDG_DATA_HOME" when absolute, else "$HOME/.local/share"; empty when neither is known.
std::string DataHomeDirectory();

// Writes both files under dataHome (empty: DataHomeDirectory()), creating the folders. Every
// text is checked first (no control characters, names of the allowed forms); nothing is written
// when a check fails. False with a message on failure.
bool WriteDesktopAssociation(const DesktopAssociation& association, const std::string& dataHome,
                             std::string* error);

// Lets the desktop pick up changed associations: runs update-mime-database on dataHome/mime and
// update-desktop-database on dataHome/applications when the folder exists and the tool is
// installed (empty dataHome: DataHomeDirectory()). Waits for them; their outcome is not reported.
void RefreshDesktopDatabases(const std::string& dataHome);

// The parts of the files, for tests and callers that show what will be written.
std::string FormatMimePackage(const DesktopAssociation& association);
std::string FormatDesktopEntry(const DesktopAssociation& association);

}  // namespace hesko::settings
