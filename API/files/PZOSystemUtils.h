// System utilities: file-type registration and extension association, the running program's
// path, physical memory, one-line processor and operating-system texts, and fonts for text
// drawn into images.
//
// File types and extensions are kept in the settings store (files/PZORegistry.h) under the
// classes key of the user ("Software\Classes\<key>" of PZ_HKEY_CURRENT_USER) or of the machine
// (PZ_HKEY_CLASSES_ROOT), with the same keys and values as the registry's shell classes; that is
// what the checks below read. For the Linux desktop, PZWriteDesktopAssociation writes the
// matching shared-mime-info package and desktop entry, and PZNotifyAssociationChanged lets the
// desktop pick them up.
//
// Fonts are FreeType faces: every face name maps to DejaVu Sans (the usual stand-in for
// "Arial"), in its bold, oblique or bold-oblique cut as asked.
//
// Every routine answers through its result only (false, -1, an empty text, null); nothing is
// recorded. Cost: each registration call reads and rewrites one settings file; the texts read
// small files under /proc; a font opens one font file.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOTypes.h"

#include <string>
#include <vector>

struct FT_FaceRec_;

// --- file types and extensions ---

// Registers typeKey with its description, icon ("program,index" when iconIndex >= 0) and open
// command ("\"program\" arguments" with the verb text, "&Open" when empty, when arguments are
// given). An existing key is left as it is unless overwrite is set (result true).
bool PZRegisterFileType(const PZString& typeKey, const PZString& description, const PZString& programPath,
                        int iconIndex, const PZString& arguments, const PZString& verbText, bool overwrite,
                        bool currentUser);
// True when the user's classes key "key" has the unnamed value expectedValue (byte for byte,
// case-sensitive; values of 520 bytes and more, blank keys and blank values never match).
bool PZIsFileTypeRegistered(const PZString& key, const PZString& expectedValue);
// Points the extension (".pzf") at typeName. Without overwrite an extension that already
// points at a file type is left alone (result true).
bool PZRegisterFileExtension(const PZString& extension, const PZString& typeName, bool overwrite,
                             bool currentUser);
// Empties the extension's unnamed value, when typeName is blank or the extension points at it.
void PZUnregisterFileExtension(const PZString& extension, const PZString& typeName, bool currentUser);
// Lets the desktop reload file associations: refreshes the shared-mime-info and desktop-entry
// databases of the user's data folder ($XDG_DATA_HOME, default ~/.local/share) with their
// tools when installed.
void PZNotifyAssociationChanged();

// One file type of a desktop association.
struct PZDesktopFileType
{
    PZString mimeType;     // "application/x-pzf"
    PZString description;  // shown by file managers
    PZString extension;    // ".pzf"
};
// Writes <dataHome>/mime/packages/<id>.xml (the types and their extensions) and
// <dataHome>/applications/<id>.desktop (programPath opens them). dataHome empty: the user's
// data folder. Texts are checked first (id of letters, digits, '.', '-', '_'; absolute program
// path; no control characters); false, with the reason in errorText when given, on failure.
bool PZWriteDesktopAssociation(const PZString& id, const PZString& applicationName, const PZString& programPath,
                               const PZDesktopFileType* types, int numTypes, const PZString& dataHome = PZString(),
                               PZString* errorText = nullptr);
// Deletes the two files PZWriteDesktopAssociation wrote for id (missing files are fine); false
// when the id is not of the allowed form or a file stays.
bool PZRemoveDesktopAssociation(const PZString& id, const PZString& dataHome = PZString());

// --- system information ---

// No common-controls library on Linux: always -1 (the library can't be loaded).
int PZGetCommonControlsVersion();
// The processor's model name from /proc/cpuinfo (else the architecture: "Intel", "MIPS",
// "Alpha", "Power PC" or "Unknown"), with ", %d processors" (processors online) when asked.
PZString PZGetProcessorText(bool withCount);
// The processor as /proc/cpuinfo describes its first CPU: the "vendor_id" and "model name" fields
// and an identifier "<machine> Family <cpu family> Model <model> Stepping <stepping>" (machine as
// uname gives it). A missing field leaves its text empty (the identifier needs all three), and
// each text keeps at most 511 characters.
struct PZProcessorDescription
{
    PZString vendor;
    PZString name;
    PZString identifier;
};
PZProcessorDescription PZGetProcessorDescription();
// The start of a processor-information file ("/proc/cpuinfo"): at most its first 16 KiB, which
// hold the first processor's block. Only a regular file is read (links followed); a folder,
// FIFO or device (one that never ends, or blocks) gives an empty text.
std::string PZReadProcessorInfo(const char* path = "/proc/cpuinfo");
// The same from a cpuinfo text and a machine name.
PZProcessorDescription PZParseProcessorDescription(const std::string& cpuinfo, const PZString& machine);
// "<system>, ver <major>.<minor> (build <patch>), <release>" from uname, as
// "Linux, ver 6.1 (build 0), 6.1.0-18-amd64"; empty when uname fails.
PZString PZGetWindowsVersionText();
// The frame of that text from its parts: name ("Unknown" when empty), ", ver %d.%d (build %d)"
// with the low 16 bits of build, then ", %s" with extra when it is not empty.
PZString PZFormatVersionText(const PZString& name, int major, int minor, int build, const PZString& extra);
// The text of a system name and kernel release as uname gives them; missing numbers count 0.
PZString PZFormatUnameVersionText(const PZString& systemName, const PZString& release);
// Installed physical memory in bytes (64 bits).
PZuint64 PZGetTotalPhysicalMemory();

// --- paths and resources ---

// The full path of the module's file: null for the running program (/proc/self/exe), else an
// address inside a loaded shared object. folderOnly: its folder, with or without the trailing
// separator. Empty when it can't be found.
PZString PZGetModulePath(const void* module, bool folderOnly, bool withBackslash);
// Linux has no short names: the path unchanged.
PZString PZGetShortPathName(const PZString& path);
// Linux has no shell shortcut files: target emptied, false.
bool PZResolveShortcut(const PZString& shortcutPath, PZString& target);
// Linux programs carry no bitmap resources: always null.
using PZBitmapHandle = void*;
PZBitmapHandle PZLoadBitmap(void* instance, int resourceId, unsigned int loadFlags);

// --- fonts ---

constexpr unsigned int PZ_FONT_BOLD = 0x10000000;
constexpr unsigned int PZ_FONT_ITALIC = 0x20000000;
constexpr unsigned int PZ_FONT_UNDERLINE = 0x40000000;

// A font from PZCreateFont: a FreeType face set to a pixel size. Delete with PZDeleteFont.
class PZSystemFont
{
public:
    ~PZSystemFont();
    PZSystemFont(const PZSystemFont&) = delete;
    PZSystemFont& operator=(const PZSystemFont&) = delete;

    struct FT_FaceRec_* GetFace() const { return m_face; }   // an FT_Face
    int GetHeight() const { return m_height; }         // as asked: < 0 character height, > 0 cell height
    int GetPixelSize() const { return m_pixelSize; }   // the em size set on the face
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }
    bool IsUnderline() const { return m_underline; }
    const PZString& GetFaceName() const { return m_faceName; }   // as asked, at most 31 bytes
    const PZString& GetFilePath() const { return m_filePath; }   // the font file in use

private:
    friend PZSystemFont* PZCreateFont(int, const PZString&, int, int, unsigned int);
    PZSystemFont() = default;

    void* m_library = nullptr;  // FT_Library
    struct FT_FaceRec_* m_face = nullptr;
    int m_height = 0;
    int m_pixelSize = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    PZString m_faceName;
    PZString m_filePath;
    std::vector<unsigned char> m_fileBytes;   // the font file, read whole; the face reads from it
};
using PZFontHandle = PZSystemFont*;

// The logical font height: -floor(|dpiY * pointSizeTenths / 72| * 0.1 + 0.5) (a character
// height) when pointSizeTenths is not 0, else height unchanged.
int PZGetFontHeight(int dpiY, int pointSizeTenths, int height);
// A font of faceName for a device of dpiY dots per inch (96 when dpiY <= 0). Flags: bold
// (bit 28), italic (bit 29), underline (bit 30). Height 0 with no point size gives 10 points.
// Null when FreeType or the font files are missing. A font file is read whole, and only when it
// is a regular file (links followed) of at most 64 MiB; another one (a folder, FIFO, device) is
// reported with the reason and the regular cut is tried in its place.
PZFontHandle PZCreateFont(int dpiY, const PZString& faceName, int pointSizeTenths, int height, unsigned int flags);
void PZDeleteFont(PZFontHandle font);
// The folder of the font files ("/usr/share/fonts/truetype/dejavu/" unless set; tests point it
// at fonts of their own). A folder name ends with '/'.
void PZSetFontFolder(const PZString& folder);
PZString PZGetFontFolder();
