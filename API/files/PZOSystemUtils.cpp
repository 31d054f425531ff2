#include "API/files/PZOSystemUtils.h"

#include "API/core/PZOError.h"
#include "API/files/PZOPath.h"
#include "platform/fileio/RegularFile.h"

#include "platform/settings/DesktopAssociation.h"
#include "platform/settings/SettingsStore.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace {

namespace settings = hesko::settings;

// Registry values are read into a buffer of this many bytes, terminator included.
constexpr size_t kClassValueBufferSize = 520;

struct ClassKey
{
    settings::Root root;
    std::string path;
};

// The user's classes live under "Software\Classes", the machine's at the top of their root.
ClassKey ClassKeyOf(const PZString& key, bool currentUser)
{
    if (currentUser) return {settings::Root::CurrentUser, std::string("Software\\Classes\\") + ~key};
    return {settings::Root::ClassesRoot, ~key};
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// --- file types and extensions ---

bool PZRegisterFileType(const PZString& typeKey, const PZString& description, const PZString& programPath,
                        int iconIndex, const PZString& arguments, const PZString& verbText, bool overwrite,
                        bool currentUser)
{
    if (typeKey.IsBlank()) return false;
    const ClassKey key = ClassKeyOf(typeKey, currentUser);
    bool result = false;
    // One update, so that a registration is written whole or not at all.
    const bool saved = settings::Store::ForRoot(key.root).Update([&](settings::Document& document) {
        bool existed = false;
        if (!document.CreateKey(key.path, &existed)) return false;
        result = true;
        if (existed && !overwrite) return true;
        document.SetValue(key.path, "", settings::Value::String(~description));
        const PZString program = PZGetShortPathName(programPath);
        if (iconIndex >= 0)
        {
            const PZString icon = PZString::FromFormat("%s,%d", ~program, iconIndex);
            if (!document.SetValue(key.path + "\\DefaultIcon", "", settings::Value::String(~icon))) result = false;
        }
        if (!arguments.IsEmpty())
        {
            const std::string open = key.path + "\\Shell\\Open", command = open + "\\Command";
            if (!document.CreateKey(open) || !document.CreateKey(command))
                result = false;
            else
            {
                const PZString verb = verbText.IsEmpty() ? PZString("&Open") : verbText;
                const PZString line = PZString::FromFormat("\"%s\" %s", ~program, ~arguments);
                if (!document.SetValue(open, "", settings::Value::String(~verb))) result = false;
                if (!document.SetValue(command, "", settings::Value::String(~line))) result = false;
            }
        }
        return true;
    });
    return saved && result;
}

bool PZIsFileTypeRegistered(const PZString& key, const PZString& expectedValue)
{
    if (key.IsBlank() || expectedValue.IsBlank()) return false;
    const ClassKey classKey = ClassKeyOf(key, true);
    settings::Document document;
    if (!settings::Store::ForRoot(classKey.root).Load(document)) return false;
    const settings::Value* value = document.FindValue(classKey.path, "");
    if (!value || value->kind != settings::Kind::String) return false;
    if (value->text.size() + 1 > kClassValueBufferSize || IsBlank(value->text)) return false;
    return value->text == ~expectedValue;
}

bool PZRegisterFileExtension(const PZString& extension, const PZString& typeName, bool overwrite,
                             bool currentUser)
{
    if (extension.IsBlank()) return false;
    const ClassKey key = ClassKeyOf(extension, currentUser);
    return settings::Store::ForRoot(key.root).Update([&](settings::Document& document) {
        // Without overwrite, an extension that already names a file type keeps it: another
        // program's association is not taken over.
        const settings::Value* current = document.FindValue(key.path, "");
        if (!overwrite && current && current->kind == settings::Kind::String && !IsBlank(current->text))
            return true;
        return document.SetValue(key.path, "", settings::Value::String(~typeName));
    });
}

void PZUnregisterFileExtension(const PZString& extension, const PZString& typeName, bool currentUser)
{
    if (extension.IsBlank()) return;
    if (!typeName.IsBlank() && !PZIsFileTypeRegistered(extension, typeName)) return;
    const ClassKey key = ClassKeyOf(extension, currentUser);
    settings::Store::ForRoot(key.root).Update([&](settings::Document& document) {
        if (!document.KeyExists(key.path)) return true;  // the key is never created here
        return document.SetValue(key.path, "", settings::Value::String(""));
    });
}

void PZNotifyAssociationChanged() { settings::RefreshDesktopDatabases(std::string()); }

bool PZWriteDesktopAssociation(const PZString& id, const PZString& applicationName, const PZString& programPath,
                               const PZDesktopFileType* types, int numTypes, const PZString& dataHome,
                               PZString* errorText)
{
    settings::DesktopAssociation association;
    association.id = ~id;
    association.name = ~applicationName;
    association.program = ~programPath;
    for (int i = 0; types && i < numTypes; ++i)
        association.types.push_back({~types[i].mimeType, ~types[i].description, ~types[i].extension});
    std::string error;
    const bool ok = settings::WriteDesktopAssociation(association, ~dataHome, &error);
    if (!ok && errorText) *errorText = error.c_str();
    return ok;
}

bool PZRemoveDesktopAssociation(const PZString& id, const PZString& dataHome)
{
    const std::string name = ~id;
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
    const std::string root = dataHome.IsEmpty() ? settings::DataHomeDirectory() : std::string(~dataHome);
    if (root.empty()) return false;
    bool ok = true;
    for (const std::string& file : {root + "/mime/packages/" + name + ".xml", root + "/applications/" + name + ".desktop"})
        if (std::remove(file.c_str()) != 0 && errno != ENOENT) ok = false;
    return ok;
}

// --- system information ---

int PZGetCommonControlsVersion() { return -1; }

PZString PZGetProcessorText(bool withCount)
{
    PZString text;
    const std::string info = PZReadProcessorInfo();
    for (size_t start = 0; text.IsEmpty() && start < info.size();)
    {
        size_t end = info.find('\n', start);
        if (end == std::string::npos) end = info.size();
        const std::string line = info.substr(start, end - start);
        start = end + 1;
        if (line.compare(0, 10, "model name") != 0) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        text = line.c_str() + colon + 1;
        text.Trim(true);
    }
    if (text.IsEmpty())
    {
        struct Architecture
        {
            const char* prefix;
            const char* name;
        };
        static const Architecture kArchitectures[] = {
            {"x86_64", "Intel"}, {"i386", "Intel"}, {"i486", "Intel"}, {"i586", "Intel"}, {"i686", "Intel"},
            {"mips", "MIPS"},    {"alpha", "Alpha"}, {"ppc", "Power PC"}, {"powerpc", "Power PC"},
        };
        text = "Unknown";
        utsname names{};
        if (uname(&names) == 0)
            for (const Architecture& a : kArchitectures)
                if (std::strncmp(names.machine, a.prefix, std::strlen(a.prefix)) == 0)
                {
                    text = a.name;
                    break;
                }
    }
    if (withCount) text += PZString::FromFormat(", %d processors", int(sysconf(_SC_NPROCESSORS_ONLN)));
    return text;
}

namespace {

// The value of "key : value" on a cpuinfo line whose key is exactly key; false otherwise.
bool CpuInfoValue(const std::string& line, const char* key, std::string& value)
{
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    size_t end = colon;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    if (line.compare(0, end, key) != 0 || std::strlen(key) != end) return false;
    size_t start = colon + 1;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    size_t stop = line.size();
    while (stop > start && (line[stop - 1] == ' ' || line[stop - 1] == '\t' || line[stop - 1] == '\r')) --stop;
    value = line.substr(start, stop - start);
    return true;
}

// The texts keep what a 1024-byte buffer of wide characters held: 511 characters.
PZString CutProcessorText(const std::string& text)
{
    constexpr size_t kMaxChars = 511;
    PZString result(text.c_str());
    if (result.GetLength() > int(kMaxChars)) result = result.Left(int(kMaxChars));
    return result;
}

}  // namespace

PZProcessorDescription PZParseProcessorDescription(const std::string& cpuinfo, const PZString& machine)
{
    std::string vendor, name, family, model, stepping;
    bool haveVendor = false, haveName = false, haveFamily = false, haveModel = false, haveStepping = false;
    size_t start = 0;
    while (start < cpuinfo.size())
    {
        size_t end = cpuinfo.find('\n', start);
        if (end == std::string::npos) end = cpuinfo.size();
        const std::string line = cpuinfo.substr(start, end - start);
        start = end + 1;
        // The first processor's block ends at the first empty line.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
        {
            if (haveVendor || haveName || haveFamily || haveModel || haveStepping) break;
            continue;
        }
        std::string value;
        if (!haveVendor && CpuInfoValue(line, "vendor_id", value)) vendor = value, haveVendor = true;
        else if (!haveName && CpuInfoValue(line, "model name", value)) name = value, haveName = true;
        else if (!haveFamily && CpuInfoValue(line, "cpu family", value)) family = value, haveFamily = true;
        else if (!haveModel && CpuInfoValue(line, "model", value)) model = value, haveModel = true;
        else if (!haveStepping && CpuInfoValue(line, "stepping", value)) stepping = value, haveStepping = true;
    }
    PZProcessorDescription description;
    description.vendor = CutProcessorText(vendor);
    description.name = CutProcessorText(name);
    if (haveFamily && haveModel && haveStepping)
        description.identifier = CutProcessorText(std::string(~machine) + " Family " + family + " Model " + model +
                                                  " Stepping " + stepping);
    return description;
}

std::string PZReadProcessorInfo(const char* path)
{
    // The first processor's block lies within the first few kilobytes.
    constexpr size_t kMaxBytes = 16384;
    std::string text;
    if (std::FILE* file = path ? hesko::fileio::OpenRegularFile(path, "rb") : nullptr)
    {
        // A file of the proc file system tells no size: read up to the limit.
        text.resize(kMaxBytes);
        size_t n = 0, got = 0;
        while (n < kMaxBytes && (got = std::fread(&text[n], 1, kMaxBytes - n, file)) > 0)
            n += got;
        text.resize(n);
        std::fclose(file);
    }
    return text;
}

PZProcessorDescription PZGetProcessorDescription()
{
    const std::string text = PZReadProcessorInfo();
    utsname names{};
    const PZString machine = uname(&names) == 0 ? PZString(names.machine) : PZString();
    return PZParseProcessorDescription(text, machine);
}

PZString PZFormatVersionText(const PZString& name, int major, int minor, int build, const PZString& extra)
{
    PZString text = name.IsEmpty() ? PZString("Unknown") : name;
    text += PZString::FromFormat(", ver %d.%d (build %d)", major, minor, build & 0xFFFF);
    if (!extra.IsEmpty()) text += PZString::FromFormat(", %s", ~extra);
    return text;
}

PZString PZFormatUnameVersionText(const PZString& systemName, const PZString& release)
{
    // "6.1.0-18-amd64": major, minor and patch are the leading dot-separated numbers.
    int numbers[3] = {0, 0, 0};
    const char* p = ~release;
    for (int i = 0; i < 3 && *p >= '0' && *p <= '9'; ++i)
    {
        long value = 0;
        while (*p >= '0' && *p <= '9')
        {
            if (value < 1000000) value = value * 10 + (*p - '0');
            ++p;
        }
        numbers[i] = int(value);
        if (*p != '.') break;
        ++p;
    }
    return PZFormatVersionText(systemName, numbers[0], numbers[1], numbers[2], release);
}

PZString PZGetWindowsVersionText()
{
    utsname names{};
    if (uname(&names) != 0) return PZString("");
    return PZFormatUnameVersionText(names.sysname, names.release);
}

PZuint64 PZGetTotalPhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return PZuint64(pages) * PZuint64(pageSize);
}

// --- paths and resources ---

namespace {

std::string ReadLink(const char* path)
{
    std::vector<char> buffer(4096);
    while (true)
    {
        const ssize_t n = readlink(path, buffer.data(), buffer.size());
        if (n < 0) return {};
        if (size_t(n) < buffer.size()) return std::string(buffer.data(), size_t(n));
        if (buffer.size() >= 1 << 20) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string ModuleFile(const void* module)
{
    if (!module) return ReadLink("/proc/self/exe");
    Dl_info info{};
    if (!dladdr(module, &info) || !info.dli_fname || !info.dli_fname[0]) return ReadLink("/proc/self/exe");
    char* resolved = realpath(info.dli_fname, nullptr);
    if (!resolved) return {};
    std::string path = resolved;
    std::free(resolved);
    return path;
}

}  // namespace

PZString PZGetModulePath(const void* module, bool folderOnly, bool withBackslash)
{
    const PZString path(ModuleFile(module).c_str());
    if (!folderOnly || path.IsEmpty()) return path;
    return PZGetFilePath(path, withBackslash);
}

PZString PZGetShortPathName(const PZString& path) { return path; }

bool PZResolveShortcut(const PZString&, PZString& target)
{
    target = "";
    return false;
}

PZBitmapHandle PZLoadBitmap(void*, int, unsigned int) { return nullptr; }

// --- fonts ---

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr int kDefaultDpi = 96;
constexpr int kMaxFaceName = 31;
// Far above any cut of a text face; a bigger "font" is not one, and is not read into memory.
constexpr int64_t kMaxFontFileBytes = int64_t(64) << 20;

PZString& FontFolder()
{
    static PZString folder(kFontFolder);
    return folder;
}

// Reads a font file whole when it is a regular file of a sane size. A missing file is quiet (the
// caller falls back to another cut); anything else that stops the read is reported with why.
bool ReadFontFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    namespace fileio = hesko::fileio;
    std::FILE* file = fileio::OpenRegularFile(path, "rb");
    if (!file)
    {
        const int code = errno;
        if (code != ENOENT)
            PZDebugError("PZCreateFont()", __FILE_NAME__, __LINE__, "Font file %s %s", path.c_str(),
                         fileio::OpenFailureText(code).c_str());
        return false;
    }
    const int64_t size = fileio::StreamSize(file);
    bool ok = size > 0 && size <= kMaxFontFileBytes;
    if (ok)
    {
        bytes.resize(size_t(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!ok)
    {
        bytes.clear();
        PZDebugError("PZCreateFont()", __FILE_NAME__, __LINE__, "Font file %s %s", path.c_str(),
                     size <= 0 ? "is empty" : size > kMaxFontFileBytes ? "is too large" : "cannot be read whole");
    }
    return ok;
}

// The cut of DejaVu Sans for the style, falling back to the regular cut: its name, and its bytes
// in bytes; empty when neither can be read.
std::string FontFile(bool bold, bool italic, std::vector<unsigned char>& bytes)
{
    static const char* const kCuts[2][2] = {{"DejaVuSans.ttf", "DejaVuSans-Oblique.ttf"},
                                            {"DejaVuSans-Bold.ttf", "DejaVuSans-BoldOblique.ttf"}};
    const std::string folder(~FontFolder());
    const std::string styled = folder + kCuts[bold][italic];
    if (ReadFontFile(styled, bytes)) return styled;
    const std::string regular = folder + kCuts[0][0];
    if ((bold || italic) && ReadFontFile(regular, bytes)) return regular;
    return std::string();
}

// The em size in pixels for a logical height: a negative height is the character (em) height,
// a positive one the cell height (ascent + descent), as the font's metrics define them.
int PixelSizeFor(FT_Face face, int height, int dpiY)
{
    if (height < 0) return -height;
    if (height == 0) return -PZGetFontHeight(dpiY, 100, 0);
    int cell = face->ascender - face->descender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
        if (os2->usWinAscent + os2->usWinDescent > 0) cell = os2->usWinAscent + os2->usWinDescent;
    if (cell <= 0 || face->units_per_EM == 0) return height;
    const int size = int(std::lround(double(height) * face->units_per_EM / cell));
    return size > 0 ? size : 1;
}

}  // namespace

int PZGetFontHeight(int dpiY, int pointSizeTenths, int height)
{
    if (pointSizeTenths == 0) return height;
    return -int(std::floor(std::fabs(double(dpiY) * pointSizeTenths / 72.0) * 0.1 + 0.5));
}

PZSystemFont::~PZSystemFont()
{
    if (m_face) FT_Done_Face(m_face);
    if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

PZFontHandle PZCreateFont(int dpiY, const PZString& faceName, int pointSizeTenths, int height, unsigned int flags)
{
    if (dpiY <= 0) dpiY = kDefaultDpi;
    auto* font = new (std::nothrow) PZSystemFont;
    if (!font)
    {
        PZ_ALLOC_ERROR();
        return nullptr;
    }
    font->m_height = PZGetFontHeight(dpiY, pointSizeTenths, height);
    font->m_bold = (flags & PZ_FONT_BOLD) != 0;
    font->m_italic = (flags & PZ_FONT_ITALIC) != 0;
    font->m_underline = (flags & PZ_FONT_UNDERLINE) != 0;
    font->m_faceName = faceName.Left(kMaxFaceName);
    const std::string file = FontFile(font->m_bold, font->m_italic, font->m_fileBytes);
    FT_Library library = nullptr;
    if (file.empty() || FT_Init_FreeType(&library) != 0)
    {
        delete font;
        return nullptr;
    }
    font->m_library = library;
    font->m_filePath = file.c_str();
    if (FT_New_Memory_Face(library, font->m_fileBytes.data(), FT_Long(font->m_fileBytes.size()), 0, &font->m_face) != 0)
    {
        font->m_face = nullptr;
        delete font;
        return nullptr;
    }
    font->m_pixelSize = PixelSizeFor(font->m_face, font->m_height, dpiY);
    if (FT_Set_Pixel_Sizes(font->m_face, 0, FT_UInt(font->m_pixelSize)) != 0)
    {
        delete font;
        return nullptr;
    }
    return font;
}

void PZDeleteFont(PZFontHandle font) { delete font; }

void PZSetFontFolder(const PZString& folder) { FontFolder() = folder; }

PZString PZGetFontFolder() { return FontFolder(); }
