// File associations for the Linux desktop: a shared-mime-info package that names the file types
// (share/mime/packages/<id>.xml), a desktop entry that opens them with the program
// (share/applications/<id>.desktop) and the program's icon (share/icons/hicolor/scalable/apps/
// <id>.svg), all under the user's data folder ($XDG_DATA_HOME, default ~/.local/share); and the
// program as the default application of the types in the user's mimeapps.list
// ($XDG_CONFIG_HOME, default ~/.config), where the other lines stay as they were. Files are
// written whole through a temporary file and a rename.
//
// Cost: four small files and, for the refresh, one run of each desktop database tool found.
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
    std::string comment;  // the entry's Comment= (what the program does); none when empty
    std::string iconSvg;  // the program's icon as SVG text; Icon=<id> when given
};

// "$XDG_CONFIG_HOME" when absolute, else "$HOME/.config"; empty when neither is known.
std::string ConfigHomeDirectory();

// "$XDG_DATA_HOME" when absolute, else "$HOME/.local/share"; empty when neither is known.
std::string DataHomeDirectory();

// Writes both files under dataHome (empty: DataHomeDirectory()), creating the folders. Every
// text is checked first (no control characters, names of the allowed forms); nothing is written
// when a check fails. False with a message on failure.
bool WriteDesktopAssociation(const DesktopAssociation& association, const std::string& dataHome,
                             std::string* error);

// Makes the desktop entry <id>.desktop the default application of each type in
// configHome/mimeapps.list (empty configHome: ConfigHomeDirectory()), in its "[Default
// Applications]" and "[Added Associations]" groups; every other line stays. False with a message
// when the file cannot be read or written.
bool SetDefaultApplication(const DesktopAssociation& association, const std::string& configHome,
                           std::string* error);

// Undoes WriteDesktopAssociation and SetDefaultApplication for id: the package, entry and icon
// are deleted, and the lines of mimeapps.list that name <id>.desktop are taken out (those that
// name other programs stay). Missing files are fine. False with a message when a file stays.
bool RemoveDesktopAssociation(const std::string& id, const std::vector<std::string>& types,
                              const std::string& dataHome, const std::string& configHome, std::string* error);

// How far the association of id holds: kNone when none of its files or lines is there, kFull
// when the desktop entry exists and mimeapps.list makes it the default of every type, kPartial
// otherwise.
enum class AssociationState { kNone, kPartial, kFull };
AssociationState GetAssociationState(const std::string& id, const std::vector<std::string>& types,
                                     const std::string& dataHome, const std::string& configHome);

// Lets the desktop pick up changed associations: runs update-mime-database on dataHome/mime and
// update-desktop-database on dataHome/applications when the folder exists and the tool is
// installed (empty dataHome: DataHomeDirectory()). Waits for them; their outcome is not reported.
void RefreshDesktopDatabases(const std::string& dataHome);

// The parts of the files, for tests and callers that show what will be written.
std::string FormatMimePackage(const DesktopAssociation& association);
std::string FormatDesktopEntry(const DesktopAssociation& association);
// mimeapps.list's content with <id>.desktop as the default of the types (add true) or with the
// lines that name it taken out (add false).
std::string UpdateMimeApps(const std::string& content, const std::string& id, const std::vector<std::string>& types,
                           bool add);

}  // namespace hesko::settings
