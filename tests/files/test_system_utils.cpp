#include "API/files/PZORegistry.h"
#include "API/files/PZOSystemUtils.h"
#include "tests/files/temp_folder.h"
#include "tests/support/FileKinds.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <type_traits>

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool IsInstalled(const char* tool)
{
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (size_t start = 0, end; start <= path.size(); start = end + 1)
    {
        end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        if (access((path.substr(start, end - start) + "/" + tool).c_str(), X_OK) == 0) return true;
    }
    return false;
}

class FileAssociationTest : public ::testing::Test
{
protected:
    TempEnvironment env;
    PZRegistryStore user{PZ_HKEY_CURRENT_USER, "Software\\Classes"};
    PZRegistryStore machine{PZ_HKEY_CLASSES_ROOT, ""};

    static bool RegisterViewer(const char* description, bool overwrite, int icon = 1,
                               const char* arguments = "\"%1\"", const char* verb = "&Open with YarroViewer")
    {
        return PZRegisterFileType("BrkTrvLumn.pzf.8", description, "/opt/hesko/YarroViewer", icon, arguments, verb,
                                  overwrite, true);
    }
    PZString Default(const PZRegistryStore& store, const char* key, bool* found = nullptr) const
    {
        return store.ReadString(key, "", "<none>", found);
    }
};

TEST_F(FileAssociationTest, RegisteringAFileTypeWritesDescriptionIconAndCommand)
{
    ASSERT_TRUE(RegisterViewer("YarroViewer File", false));
    EXPECT_STREQ(~Default(user, "BrkTrvLumn.pzf.8"), "YarroViewer File");
    EXPECT_STREQ(~Default(user, "BrkTrvLumn.pzf.8\\DefaultIcon"), "/opt/hesko/YarroViewer,1");
    EXPECT_STREQ(~Default(user, "BrkTrvLumn.pzf.8\\Shell\\Open"), "&Open with YarroViewer");
    EXPECT_STREQ(~Default(user, "BrkTrvLumn.pzf.8\\Shell\\Open\\Command"), "\"/opt/hesko/YarroViewer\" \"%1\"");
    EXPECT_TRUE(PZIsFileTypeRegistered("BrkTrvLumn.pzf.8", "YarroViewer File"));
    EXPECT_FALSE(fs::exists(env.ConfigFolder() + "/classes.ini"));
}

TEST_F(FileAssociationTest, AnExistingTypeChangesOnlyWithOverwrite)
{
    ASSERT_TRUE(RegisterViewer("Old File", false));
    const std::string before = ReadWholeFile(env.ConfigFolder() + "/registry.ini");

    EXPECT_TRUE(PZRegisterFileType("BrkTrvLumn.pzf.8", "New File", "/usr/bin/other", 2, "%f", "", false, true));
    EXPECT_EQ(ReadWholeFile(env.ConfigFolder() + "/registry.ini"), before);

    EXPECT_TRUE(PZRegisterFileType("BrkTrvLumn.pzf.8", "New File", "/usr/bin/other", 2, "%f", "", true, true));
    EXPECT_STREQ(~Default(user, "BrkTrvLumn.pzf.8"), "New File");
    EXPECT_STREQ(~Default(user, "BrkTrvLumn.pzf.8\\DefaultIcon"), "/usr/bin/other,2");
    EXPECT_STREQ(~Default(user, "BrkTrvLumn.pzf.8\\Shell\\Open"), "&Open");  // empty verb text
    EXPECT_STREQ(~Default(user, "BrkTrvLumn.pzf.8\\Shell\\Open\\Command"), "\"/usr/bin/other\" %f");
}

TEST_F(FileAssociationTest, NoIconIndexOrArgumentsWriteNoSubKeys)
{
    ASSERT_TRUE(RegisterViewer("Bare", false, -1, ""));
    EXPECT_STREQ(~Default(user, "BrkTrvLumn.pzf.8"), "Bare");
    EXPECT_EQ(ReadWholeFile(env.ConfigFolder() + "/registry.ini"),
              "[Software\\Classes\\BrkTrvLumn.pzf.8]\n@=\"Bare\"\n");
    EXPECT_FALSE(PZRegisterFileType("  ", "x", "/p", 1, "a", "", true, true));
    EXPECT_FALSE(PZRegisterFileType("Bad\\\\Key", "x", "/p", 1, "a", "", true, true));
}

TEST_F(FileAssociationTest, MachineWideClassesGoToTheClassesRoot)
{
    ASSERT_TRUE(PZRegisterFileType("BrkTrvLumn.pzf.8", "All users", "/opt/v", 1, "\"%1\"", "", false, false));
    ASSERT_TRUE(PZRegisterFileExtension(".pzf", "BrkTrvLumn.pzf.8", false, false));
    EXPECT_STREQ(~Default(machine, "BrkTrvLumn.pzf.8"), "All users");
    EXPECT_STREQ(~Default(machine, ".pzf"), "BrkTrvLumn.pzf.8");
    EXPECT_FALSE(fs::exists(env.ConfigFolder() + "/registry.ini"));
    // The check reads the user's classes only.
    EXPECT_FALSE(PZIsFileTypeRegistered(".pzf", "BrkTrvLumn.pzf.8"));
}

TEST_F(FileAssociationTest, RegisteredCheckIsExactAndCaseSensitive)
{
    ASSERT_TRUE(PZRegisterFileExtension(".pzf", "BrkTrvLumn.pzf.8", true, true));
    EXPECT_TRUE(PZIsFileTypeRegistered(".pzf", "BrkTrvLumn.pzf.8"));
    EXPECT_TRUE(PZIsFileTypeRegistered(".PZF", "BrkTrvLumn.pzf.8"));  // key names ignore case
    EXPECT_FALSE(PZIsFileTypeRegistered(".pzf", "brktrvlumn.pzf.8"));
    EXPECT_FALSE(PZIsFileTypeRegistered(".pzf", "BrkTrvLumn.pzf"));
    EXPECT_FALSE(PZIsFileTypeRegistered(".pzf", " "));
    EXPECT_FALSE(PZIsFileTypeRegistered("", "BrkTrvLumn.pzf.8"));
    EXPECT_FALSE(PZIsFileTypeRegistered(".pzfx", "BrkTrvLumn.pzf.8"));

    const std::string limit(519, 'x'), over(520, 'x');  // with its terminator a value fills 520 bytes
    ASSERT_TRUE(PZRegisterFileExtension(".a", limit.c_str(), true, true));
    ASSERT_TRUE(PZRegisterFileExtension(".b", over.c_str(), true, true));
    EXPECT_TRUE(PZIsFileTypeRegistered(".a", limit.c_str()));
    EXPECT_FALSE(PZIsFileTypeRegistered(".b", over.c_str()));
}

TEST_F(FileAssociationTest, ExtensionWithoutOverwriteKeepsAnotherProgramsAssociation)
{
    ASSERT_TRUE(PZRegisterFileExtension(".pzf", "Other.Program", true, true));
    EXPECT_TRUE(PZRegisterFileExtension(".pzf", "BrkTrvLumn.pzf.8", false, true));
    EXPECT_TRUE(PZIsFileTypeRegistered(".pzf", "Other.Program"));

    EXPECT_TRUE(PZRegisterFileExtension(".pzf", "BrkTrvLumn.pzf.8", true, true));
    EXPECT_TRUE(PZIsFileTypeRegistered(".pzf", "BrkTrvLumn.pzf.8"));

    // A missing or emptied association is free to take.
    EXPECT_TRUE(PZRegisterFileExtension(".pzfx", "BrkTrvLumn.pzfx.8", false, true));
    EXPECT_TRUE(PZIsFileTypeRegistered(".pzfx", "BrkTrvLumn.pzfx.8"));
    PZUnregisterFileExtension(".pzfx", "", true);
    EXPECT_TRUE(PZRegisterFileExtension(".pzfx", "Other.Program", false, true));
    EXPECT_TRUE(PZIsFileTypeRegistered(".pzfx", "Other.Program"));

    EXPECT_FALSE(PZRegisterFileExtension(" ", "X", true, true));
}

TEST_F(FileAssociationTest, UnregisteringLeavesOtherProgramsAlone)
{
    ASSERT_TRUE(PZRegisterFileExtension(".pzf", "Other.Program", true, true));
    PZUnregisterFileExtension(".pzf", "BrkTrvLumn.pzf.8", true);
    EXPECT_TRUE(PZIsFileTypeRegistered(".pzf", "Other.Program"));

    ASSERT_TRUE(PZRegisterFileExtension(".pzf", "BrkTrvLumn.pzf.8", true, true));
    ASSERT_TRUE(user.WriteString(".pzf", "Content Type", "application/x-pzf"));
    PZUnregisterFileExtension(".pzf", "BrkTrvLumn.pzf.8", true);
    bool found = false;
    EXPECT_STREQ(~Default(user, ".pzf", &found), "");  // emptied, not removed
    EXPECT_TRUE(found);
    EXPECT_STREQ(~user.ReadString(".pzf", "Content Type", ""), "application/x-pzf");

    PZUnregisterFileExtension(".none", "", true);  // a missing key is not created
    EXPECT_EQ(ReadWholeFile(env.ConfigFolder() + "/registry.ini").find(".none"), std::string::npos);
}

TEST_F(FileAssociationTest, DesktopAssociationFilesAndNotification)
{
    const PZDesktopFileType types[] = {{"application/x-pzf", "YarroViewer File", ".pzf"},
                                       {"application/x-pzfx", "YarroViewer File (PZFx)", ".pzfx"}};
    ASSERT_TRUE(PZWriteDesktopAssociation("hesko-yarroviewer", "YarroViewer", "/opt/hesko/YarroViewer", types, 2));
    EXPECT_TRUE(fs::exists(env.DataFolder() + "/applications/hesko-yarroviewer.desktop"));
    EXPECT_TRUE(fs::exists(env.DataFolder() + "/mime/packages/hesko-yarroviewer.xml"));

    PZString error;
    EXPECT_FALSE(PZWriteDesktopAssociation("../x", "YarroViewer", "/opt/v", types, 2, env.Root().c_str(), &error));
    EXPECT_FALSE(error.IsEmpty());

    PZNotifyAssociationChanged();  // refreshes the databases under the test's data folder only
    if (IsInstalled("update-mime-database"))
    {
        EXPECT_TRUE(fs::exists(env.DataFolder() + "/mime/mime.cache"));
    }
}

// --- system information ---

TEST(SystemInfo, VersionTextFromItsParts)
{
    EXPECT_STREQ(~PZFormatVersionText("Windows XP", 5, 1, 2600, "Service Pack 3"),
                 "Windows XP, ver 5.1 (build 2600), Service Pack 3");
    EXPECT_STREQ(~PZFormatVersionText("", 6, 0, 0x12345678, ""), "Unknown, ver 6.0 (build 22136)");

    struct Case
    {
        const char* system;
        const char* release;
        const char* text;
    };
    const Case cases[] = {
        {"Linux", "6.1.0-18-amd64", "Linux, ver 6.1 (build 0), 6.1.0-18-amd64"},
        {"Linux", "5.15.153.1-microsoft-standard-WSL2", "Linux, ver 5.15 (build 153), 5.15.153.1-microsoft-standard-WSL2"},
        {"Linux", "6.8", "Linux, ver 6.8 (build 0), 6.8"},
        {"Linux", "4.19.70000", "Linux, ver 4.19 (build 4464), 4.19.70000"},  // low 16 bits
        {"Linux", "custom", "Linux, ver 0.0 (build 0), custom"},
        {"", "", "Unknown, ver 0.0 (build 0)"},
    };
    for (const Case& c : cases) EXPECT_STREQ(~PZFormatUnameVersionText(c.system, c.release), c.text);

    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_STREQ(~PZGetWindowsVersionText(), ~PZFormatUnameVersionText(names.sysname, names.release));
}

TEST(SystemInfo, MemoryProcessorAndPaths)
{
    static_assert(std::is_same_v<decltype(PZGetTotalPhysicalMemory()), PZuint64>);
    EXPECT_EQ(PZGetTotalPhysicalMemory(), PZuint64(sysconf(_SC_PHYS_PAGES)) * PZuint64(sysconf(_SC_PAGESIZE)));
    EXPECT_GT(PZGetTotalPhysicalMemory(), 0u);

    const std::string counted = ~PZGetProcessorText(true);
    const std::string suffix = ", " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " processors";
    ASSERT_GT(counted.size(), suffix.size());
    EXPECT_EQ(counted.substr(counted.size() - suffix.size()), suffix);
    EXPECT_EQ(counted.substr(0, counted.size() - suffix.size()), ~PZGetProcessorText(false));

    const std::string exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(~PZGetModulePath(nullptr, false, false), exe);
    EXPECT_EQ(~PZGetModulePath(nullptr, true, true), fs::path(exe).parent_path().string() + "/");
    EXPECT_EQ(~PZGetModulePath(nullptr, true, false), fs::path(exe).parent_path().string());
    static int insideThisProgram;
    EXPECT_EQ(~PZGetModulePath(&insideThisProgram, false, false), exe);

    EXPECT_STREQ(~PZGetShortPathName("/some/long path/name.pzfx"), "/some/long path/name.pzfx");
}

TEST(SystemInfo, ProcessorDescriptionFromCpuInfo)
{
    const std::string x86 = "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 85\n"
                            "model name\t: Intel(R) Xeon(R) CPU @ 2.00GHz\nstepping\t: 7\nflags\t\t: fpu vme\n\n"
                            "processor\t: 1\nvendor_id\t: OtherVendor\nmodel name\t: Second\n";
    const std::string longName = std::string(600, 'x');
    const std::string cutName = longName.substr(0, 511);
    const struct
    {
        const char* name;
        std::string cpuinfo;
        const char* vendor;
        const char* model;
        const char* identifier;
    } cases[] = {
        {"the first processor's block", x86, "GenuineIntel", "Intel(R) Xeon(R) CPU @ 2.00GHz",
         "x86_64 Family 6 Model 85 Stepping 7"},
        {"no vendor, family, model or stepping (an ARM board)",
         "processor\t: 0\nBogoMIPS\t: 48.00\nCPU part\t: 0xd08\nmodel name\t: ARMv8 Processor\n", "",
         "ARMv8 Processor", ""},
        {"an identifier needs all three numbers", "cpu family\t: 6\nmodel\t\t: 85\n", "", "", ""},
        {"a name longer than 511 characters is cut", "model name\t: " + longName + "\n", "",
         cutName.c_str(), ""},
        {"nothing", "", "", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PZProcessorDescription d = PZParseProcessorDescription(c.cpuinfo, "x86_64");
        EXPECT_STREQ(~d.vendor, c.vendor);
        EXPECT_STREQ(~d.name, c.model);
        EXPECT_STREQ(~d.identifier, c.identifier);
    }
}

// The processor-information file is read as any file taken whole: a regular file only (links
// followed), never more than its first 16 KiB; a folder, FIFO or endless device gives nothing
// and never holds the caller.
TEST(SystemInfo, ProcessorInfoIsReadFromRegularFilesOnly)
{
    TempFolder folder;
    const std::string info = "processor\t: 0\nmodel name\t: Test CPU\n";
    WriteFileBytes(folder.File("cpuinfo"), info);
    fs::create_symlink("cpuinfo", folder.File("link"));
    WriteFileBytes(folder.File("long"), std::string(100000, 'x'));
    fs::create_directory(folder.File("folder"));
    ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(folder.File("read fifo").c_str(), 0600), 0);
    FifoPeer reader(folder.File("read fifo"));
    ASSERT_TRUE(reader.IsOpen());
    const struct
    {
        std::string path;
        std::string text;
    } cases[] = {
        {folder.File("link"), info},
        {folder.File("long"), std::string(16384, 'x')},
        {folder.File("folder"), ""},
        {folder.File("fifo"), ""},
        {folder.File("read fifo"), ""},
        {"/dev/zero", ""},
        {folder.File("missing"), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::string text = "not read";
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { text = PZReadProcessorInfo(c.path.c_str()); }, c.path));
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(PZParseProcessorDescription(PZReadProcessorInfo(folder.File("link").c_str()), "x86_64").name, "Test CPU");
}

TEST(SystemInfo, WhatLinuxHasNoEquivalentForAnswersNotAvailable)
{
    EXPECT_EQ(PZGetCommonControlsVersion(), -1);
    PZString target = "old";
    EXPECT_FALSE(PZResolveShortcut("/home/user/Desktop/x.lnk", target));
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_EQ(PZLoadBitmap(nullptr, 101, 0), nullptr);
}

// --- fonts ---

TEST(Fonts, HeightFromPointSize)
{
    struct Case
    {
        int dpi, tenths, height, expected;
    };
    const Case cases[] = {
        {96, 100, 0, -13},   // 10 points at 96 dots per inch
        {96, 80, 0, -11},    // 10.67 rounds up
        {96, 120, 0, -16},
        {72, 100, 0, -10},
        {120, 85, 0, -14},   // 14.17
        {96, -100, 0, -13},  // the magnitude counts
        {96, 0, 25, 25},     // no point size: the height as given
        {96, 0, -9, -9},
        {96, 1, 0, 0},       // 0.13 rounds to nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(PZGetFontHeight(c.dpi, c.tenths, c.height), c.expected) << c.dpi << ' ' << c.tenths << ' ' << c.height;
}

TEST(Fonts, ArialIsDejaVuSansInTheCutAsked)
{
    struct Case
    {
        unsigned flags;
        const char* file;
    };
    const Case cases[] = {
        {0, "DejaVuSans.ttf"},
        {PZ_FONT_BOLD, "DejaVuSans-Bold.ttf"},
        {PZ_FONT_ITALIC, "DejaVuSans-Oblique.ttf"},
        {PZ_FONT_BOLD | PZ_FONT_ITALIC | PZ_FONT_UNDERLINE, "DejaVuSans-BoldOblique.ttf"},
    };
    for (const Case& c : cases)
    {
        PZFontHandle font = PZCreateFont(96, "Arial", 100, 0, c.flags);
        ASSERT_NE(font, nullptr) << "fonts-dejavu-core must be installed";
        EXPECT_EQ(fs::path(~font->GetFilePath()).filename(), c.file);
        EXPECT_EQ(font->GetHeight(), -13);
        EXPECT_EQ(font->GetPixelSize(), 13);
        EXPECT_NE(font->GetFace(), nullptr);
        EXPECT_EQ(font->IsBold(), (c.flags & PZ_FONT_BOLD) != 0);
        EXPECT_EQ(font->IsItalic(), (c.flags & PZ_FONT_ITALIC) != 0);
        EXPECT_EQ(font->IsUnderline(), (c.flags & PZ_FONT_UNDERLINE) != 0);
        EXPECT_STREQ(~font->GetFaceName(), "Arial");
        PZDeleteFont(font);
    }
}

TEST(Fonts, CellHeightGivesASmallerCharacterAndLongNamesAreCut)
{
    PZFontHandle cell = PZCreateFont(0, "A face name that is longer than thirty-one bytes", 0, 20, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetHeight(), 20);
    EXPECT_GT(cell->GetPixelSize(), 10);
    EXPECT_LT(cell->GetPixelSize(), 20);  // ascent and descent share the cell
    EXPECT_EQ(cell->GetFaceName().GetLength(), 31);
    PZDeleteFont(cell);

    PZFontHandle byDefault = PZCreateFont(96, "Arial", 0, 0, 0);
    ASSERT_NE(byDefault, nullptr);
    EXPECT_EQ(byDefault->GetPixelSize(), 13);
    PZDeleteFont(byDefault);
    PZDeleteFont(nullptr);
}

// Font files are read whole, from regular files only: a cut that is a folder, a FIFO (with a
// reader or without) or an endless device is reported with the reason and the regular cut takes
// its place; without a readable regular cut there is no font, and nothing waits.
TEST(Fonts, FontFilesAreTakenFromRegularFilesOnly)
{
    const PZString system = PZGetFontFolder();
    PZFontHandle reference = PZCreateFont(96, "Arial", 100, 0, 0);
    ASSERT_NE(reference, nullptr) << "fonts-dejavu-core must be installed";
    const std::string regularCut = ~reference->GetFilePath();
    PZDeleteFont(reference);

    TempFolder folder;
    PZSetFontFolder(PZString((folder.Path() + "/").c_str()));
    fs::create_symlink(regularCut, folder.File("DejaVuSans.ttf"));
    fs::create_directory(folder.File("DejaVuSans-Bold.ttf"));
    ASSERT_EQ(mkfifo(folder.File("DejaVuSans-Oblique.ttf").c_str(), 0600), 0);
    FifoPeer reader(folder.File("DejaVuSans-Oblique.ttf"));
    ASSERT_TRUE(reader.IsOpen());
    fs::create_symlink("/dev/zero", folder.File("DejaVuSans-BoldOblique.ttf"));
    const struct
    {
        unsigned flags;
        const char* reason;
    } cases[] = {
        {0, nullptr},
        {PZ_FONT_BOLD, "DejaVuSans-Bold.ttf is a folder"},
        {PZ_FONT_ITALIC, "DejaVuSans-Oblique.ttf is not a regular file"},
        {PZ_FONT_BOLD | PZ_FONT_ITALIC, "DejaVuSans-BoldOblique.ttf is not a regular file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        PZFontHandle font = nullptr;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { font = PZCreateFont(96, "Arial", 100, 0, c.flags); }));
        const std::string reported = testing::internal::GetCapturedStderr();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(~font->GetFilePath(), folder.File("DejaVuSans.ttf"));
        EXPECT_EQ(font->GetPixelSize(), 13);
        if (c.reason)
        {
            EXPECT_NE(reported.find(folder.File(c.reason)), std::string::npos) << reported;
        }
        PZDeleteFont(font);
    }
    EXPECT_EQ(reader.Take(), "");

    // No regular cut that can be read: an empty file, a file that is no font, a FIFO.
    for (const char* what : {"empty", "no font", "fifo"})
    {
        SCOPED_TRACE(what);
        fs::remove(folder.File("DejaVuSans.ttf"));
        if (std::string(what) == "fifo")
            ASSERT_EQ(mkfifo(folder.File("DejaVuSans.ttf").c_str(), 0600), 0);
        else
            WriteFileBytes(folder.File("DejaVuSans.ttf"), std::string(what) == "empty" ? "" : "not a font at all");
        PZFontHandle font = reinterpret_cast<PZFontHandle>(1);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { font = PZCreateFont(96, "Arial", 100, 0, 0); },
                                          folder.File("DejaVuSans.ttf")));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(font, nullptr);
    }
    PZSetFontFolder(system);
}

}  // namespace
