#include "tests/postprocessor/access/HiftoolFixture.h"

#include "postprocessor/access/PZYarroApplicationServices.h"

#include "platform/hif/HifExtrapolation.h"
#include "platform/hif/HifMessages.h"
#include "tests/support/FileKinds.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>
#include <sys/stat.h>

#include <cstdio>

using hesko::hif::HifContent;
using hesko::hif::HifFormat;
using hesko::hif::HifWriter;

namespace {

HifWriter SmallResults()
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(2, "GNODE", {1}, {10, 1});
    return w;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

class HiftoolConnection : public HiftoolFixture
{
};

struct VersionCase
{
    const char* text;
    const char* read;
    bool warning, extraLine, listing, fix, ownSplit;
};

TEST_F(HiftoolConnection, VersionGatesFollowTheLibraryVersion)
{
    const VersionCase cases[] = {
        {"8.1-01", "8.1-01", false, false, false, false, false},
        {"7.5-02", "7.5-02", true, true, false, false, true},
        {"6.7-02", "6.7-02", true, false, true, true, false},
        {"6.7-03", "6.7-03", true, false, false, false, false},
        {"X8.1-01", "8.1-01", false, false, false, false, false},
        {"9.0-00", "9.0-00", false, false, false, false, false},
        {"garbage", "0.0-00", true, false, true, true, false},
    };
    const std::string path = Write(SmallResults());
    for (const VersionCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        hesko::hif::HifReset();
        PZYarroHiftoolAccess::ResetProcessState();
        std::filesystem::remove(Path("Yarro.lis"));
        m_services.boxes.clear();
        hesko::hif::HifSetVersionText(c.text);
        EXPECT_STREQ(~PZYarroHiftoolAccess::GetHiftoolVersionText(), "<unknown>");

        ASSERT_NE(Open(path), nullptr);
        EXPECT_STREQ(~PZYarroHiftoolAccess::GetHiftoolVersionText(), c.read);
        EXPECT_STREQ(~PZYarroHiftoolAccess::GetRequiredHiftoolVersionText(), "8.1-01");
        EXPECT_EQ(PZYarroHiftoolAccess::IsOldLibrary(), c.warning);
        EXPECT_EQ(PZYarroHiftoolAccess::UsesListingFile(), c.listing);
        EXPECT_EQ(PZYarroHiftoolAccess::UsesExtrapolationFix(), c.fix);
        EXPECT_EQ(PZYarroHiftoolAccess::UsesOwnLayeredSplit(), c.ownSplit);
        EXPECT_TRUE(Exists(Path("Yarro.mnt")));
        EXPECT_EQ(Exists(Path("Yarro.lis")), c.listing);
        EXPECT_EQ(hesko::hif::HifUnitIsOpen(PZYarroHiftoolAccess::kListingUnit), c.listing);

        ASSERT_EQ(m_services.boxes.size(), c.warning ? 1u : 0u);
        if (c.warning)
        {
            const std::string expected =
                std::string("Yarro detected an old version (") + c.read +
                ") of HIFTOOL (hiftooldll.dll).\nExpected version is 8.1-01 or later. Please contact your "
                "Hadra\nrepresentative for an upgraded version." +
                (c.extraLine ? "\nThis particular Hiftool version has serious issues that are known\nto "
                               "specifically affect Yarro."
                             : "");
            EXPECT_EQ(m_services.boxes[0], expected);
        }
        // The check runs once per process: a second access warns no more.
        TestHiftoolAccess second;
        PZYarroHiftoolAccess::CheckHiftoolVersion();
        EXPECT_EQ(m_services.boxes.size(), c.warning ? 1u : 0u);

        m_access.reset();
        EXPECT_FALSE(hesko::hif::HifUnitIsOpen(PZYarroHiftoolAccess::kListingUnit));
        EXPECT_FALSE(hesko::hif::HifUnitIsOpen(PZYarroHiftoolAccess::kMessageFileUnit));
    }
}

TEST_F(HiftoolConnection, VersionWarningGoesToTheMessageOutputInBatchRuns)
{
    YarroServicesRecorder* recorder = &m_services;
    PZYarroApplicationServices* previous = InstallApplicationServices(nullptr);
    ASSERT_EQ(previous, recorder);
    hesko::hif::HifSetVersionText("7.5-02");
    testing::internal::CaptureStderr();
    PZYarroHiftoolAccess::CheckHiftoolVersion();
    const std::string output = testing::internal::GetCapturedStderr();
    InstallApplicationServices(previous);
    EXPECT_NE(output.find("old version (7.5-02)"), std::string::npos);
    EXPECT_NE(output.find("to specifically affect Yarro."), std::string::npos);
}

TEST_F(HiftoolConnection, MessageFileNames)
{
    EXPECT_STREQ(~PZYarroHiftoolAccess::GetMessageFileName(PZString("/data/run/a.res")), "/data/run/Yarro.mnt");
    EXPECT_STREQ(~PZYarroHiftoolAccess::GetMessageFileName(PZString("run\\sub\\a.res")), "run/sub/Yarro.mnt");
    EXPECT_STREQ(~PZYarroHiftoolAccess::GetMessageFileName(PZString("a.res")), "Yarro.mnt");
}

TEST_F(HiftoolConnection, MessageFileBesideTheResultsOrInTheCurrentFolder)
{
    std::filesystem::create_directory(Path("run"));
    ASSERT_NE(Open(Write(SmallResults(), "run/a.res")), nullptr);
    EXPECT_TRUE(Exists(Path("run/Yarro.mnt")));
    EXPECT_TRUE(m_access->IsOpen());
    EXPECT_STREQ(~m_access->GetFileName(), ~PZString(Path("run/a.res").c_str()));
    m_access.reset();

    const std::string current = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(Path("run").c_str()), 0);
    TestHiftoolAccess* access = Open("a.res");
    EXPECT_TRUE(Exists(Path("run/Yarro.mnt")));
    m_access.reset();
    ASSERT_EQ(chdir(current.c_str()), 0);
    EXPECT_NE(access, nullptr);
}

TEST_F(HiftoolConnection, UnwritableMessageFolderFailsBeforeTheLibrary)
{
    const std::string path = Write(SmallResults());
    EXPECT_EQ(Open(Path("missing/a.res")), nullptr);
    // Neither the library's message unit nor a file unit was touched.
    EXPECT_EQ(hesko::hif::HifMessageUnit(), -1);
    EXPECT_FALSE(hesko::hif::HifUnitIsOpen(1));
    EXPECT_FALSE(hesko::hif::HifUnitIsOpen(PZYarroHiftoolAccess::kMessageFileUnit));
    // A later open of a good file works.
    EXPECT_NE(Open(path), nullptr);
}

// The message file is made beside the results file only when that file is there. A link left
// under its name (a planted one could point anywhere) is refused and the file it names kept, as
// are a folder and a FIFO (with or without a reader), at once and with the reason; an ordinary
// file left by an earlier run is written from its start.
TEST_F(HiftoolConnection, MessageFileRefusesLinksFoldersAndFifos)
{
    namespace fs = std::filesystem;
    fs::create_directory(Path("run"));
    EXPECT_EQ(Open(Path("run/absent.res")), nullptr);
    EXPECT_FALSE(Exists(Path("run/Yarro.mnt")));
    m_access.reset();

    const std::string results = Write(SmallResults(), "run/a.res");
    const std::string mnt = Path("run/Yarro.mnt");
    fs::create_directory(Path("elsewhere"));
    auto writeText = [](const std::string& path, const std::string& text) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    };
    std::unique_ptr<FifoPeer> reader;
    struct Case
    {
        const char* name;
        std::function<void()> make;   // what Yarro.mnt holds
        const char* failure;          // null: opens; else the end of the open failure
    };
    const Case cases[] = {
        {"link", [&] { writeText(Path("elsewhere/kept.txt"), std::string(10000, 'x'));
                       fs::create_symlink(Path("elsewhere/kept.txt"), mnt); }, "is a symbolic link"},
        {"old file", [&] { writeText(mnt, std::string(10000, 'x')); }, nullptr},
        {"folder", [&] { fs::create_directory(mnt); }, "is a folder"},
        {"fifo", [&] { ASSERT_EQ(mkfifo(mnt.c_str(), 0644), 0); }, "is not a regular file"},
        {"fifo with reader", [&] { ASSERT_EQ(mkfifo(mnt.c_str(), 0644), 0);
                                   reader = std::make_unique<FifoPeer>(mnt); }, "is not a regular file"},
        {"/dev/null", [&] { fs::create_symlink("/dev/null", mnt); }, "is a symbolic link"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(mnt);
        c.make();
        bool opened = false;
        EXPECT_TRUE(ReturnsWithoutWaiting([&] { opened = Open(results) != nullptr; }, mnt));
        EXPECT_EQ(opened, c.failure == nullptr);
        if (c.failure)
        {
            const std::string failure = ~m_access->GetOpenFailure();
            EXPECT_EQ(failure, "the message file " + mnt + " cannot be written: " + c.failure);
            EXPECT_FALSE(hesko::hif::HifUnitIsOpen(PZYarroHiftoolAccess::kMessageFileUnit));
        }
        m_access.reset();
        if (reader)
        {
            EXPECT_EQ(reader->Take(), "");
            reader.reset();
        }
        fs::file_status status = fs::symlink_status(mnt);
        EXPECT_EQ(status.type(), std::string(c.name) == "link" || c.name[0] == '/' ? fs::file_type::symlink
                                 : std::string(c.name) == "folder"                ? fs::file_type::directory
                                 : std::string(c.name).rfind("fifo", 0) == 0     ? fs::file_type::fifo
                                                                                   : fs::file_type::regular);
    }
    // The file the link named is untouched.
    EXPECT_EQ(fs::file_size(Path("elsewhere/kept.txt")), 10000u);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(HiftoolConnection, OpenFailsForFilesThatAreNoResults)
{
    HifWriter interface(HifContent::Interface, HifFormat::Formatted);
    interface.Add(1, "GNODE", {1}, {1, 1});
    EXPECT_EQ(Open(Write(interface, "model.T1")), nullptr);
    EXPECT_FALSE(m_access->IsOpen());
    // The message file stays open until the object goes.
    EXPECT_TRUE(hesko::hif::HifUnitIsOpen(PZYarroHiftoolAccess::kMessageFileUnit));
    m_access.reset();
    EXPECT_FALSE(hesko::hif::HifUnitIsOpen(PZYarroHiftoolAccess::kMessageFileUnit));

    EXPECT_EQ(Open(Path("absent.res")), nullptr);
    PZStringArray none;
    TestHiftoolAccess empty;
    EXPECT_FALSE(empty.Open(none));
}

TEST_F(HiftoolConnection, ObjectClosesOnlyWhatItOpened)
{
    ASSERT_NE(Open(Write(SmallResults())), nullptr);
    {
        TestHiftoolAccess unopened;
    }
    EXPECT_TRUE(hesko::hif::HifUnitIsOpen(1));
    EXPECT_TRUE(hesko::hif::HifUnitIsOpen(PZYarroHiftoolAccess::kMessageFileUnit));
    m_access.reset();
    EXPECT_FALSE(hesko::hif::HifUnitIsOpen(1));
    EXPECT_FALSE(hesko::hif::HifUnitIsOpen(PZYarroHiftoolAccess::kMessageFileUnit));
}

TEST_F(HiftoolConnection, SelectModelCallsTheLibraryOnlyWhenTheModelChanges)
{
    TestHiftoolAccess* access = Open(Write(SmallResults()));
    ASSERT_NE(access, nullptr);
    const int start = hesko::hif::HifSelectCallCount();
    EXPECT_TRUE(access->SelectModel(2));
    EXPECT_TRUE(access->SelectModel(2));
    EXPECT_EQ(hesko::hif::HifSelectCallCount(), start + 1);
    EXPECT_EQ(access->GetSelectedModel(), 2);
    EXPECT_FALSE(access->SelectModel(9));
    EXPECT_EQ(access->GetSelectedModel(), -1);
    EXPECT_FALSE(access->SelectModel(9));
    EXPECT_EQ(hesko::hif::HifSelectCallCount(), start + 3);
    EXPECT_TRUE(access->SelectModel(2));
    EXPECT_EQ(hesko::hif::HifSelectCallCount(), start + 4);
    EXPECT_TRUE(access->SelectModel(0));
    EXPECT_EQ(hesko::hif::HifSelectCallCount(), start + 5);
}

TEST(HiftoolTexts, PadAndTrimBlanks)
{
    char buffer[32];
    ASSERT_TRUE(PZYarroHiftoolAccess::PadBlank(buffer, "READ", 15));
    EXPECT_EQ(std::string(buffer), "READ" + std::string(11, ' '));
    ASSERT_TRUE(PZYarroHiftoolAccess::PadBlank(buffer, "RESULTSFILE", 7));
    EXPECT_STREQ(buffer, "RESULTS");
    EXPECT_FALSE(PZYarroHiftoolAccess::PadBlank(nullptr, "X", 4));
    EXPECT_FALSE(PZYarroHiftoolAccess::PadBlank(buffer, nullptr, 4));

    struct Trim
    {
        const char* text;
        int length;
        const char* expected;
    };
    const Trim trims[] = {
        {"AB  ", -1, "AB"}, {"    ", -1, ""}, {"", -1, ""}, {"A B ", -1, "A B"}, {"AB\0\0 ", 5, "AB"},
        {"RESULTS        ", 15, "RESULTS"},
    };
    for (const Trim& t : trims)
    {
        ASSERT_TRUE(PZYarroHiftoolAccess::TrimBlank(buffer, t.text, t.length));
        EXPECT_STREQ(buffer, t.expected) << t.text;
    }
    EXPECT_FALSE(PZYarroHiftoolAccess::TrimBlank(nullptr, "A"));
    EXPECT_FALSE(PZYarroHiftoolAccess::TrimBlank(buffer, nullptr));
}

TEST_F(HiftoolConnection, TextRecordsAndTheirDefaults)
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(2, "TDSETNAM", {1}, SetNameWords("DECK A", {"  upper deck", "plates only  "}));
    w.Add(2, "TDSETNAM", {2}, SetNameWords("", {}));
    std::vector<float> huge = SetNameWords("X", {});
    huge[1] = 9999;
    w.Add(2, "TDSETNAM", {3}, huge);
    w.Add(2, "TDLOAD", {11}, NameWords("WAVE 0 DEG"));
    w.Add(2, "TDLOAD", {12}, NameWords(""));
    w.Add(2, "TDMATER", {5}, NameWords("STEEL"));
    w.Add(2, "TDMATER", {6}, NameWords(""));
    TestHiftoolAccess* access = Open(w);
    ASSERT_NE(access, nullptr);
    ASSERT_TRUE(access->SelectModel(2));

    int status = -1;
    PZString name;
    PZStringArray descriptions;
    ASSERT_TRUE(PZYarroHiftoolAccess::ReadSetName(1, name, descriptions, status));
    EXPECT_STREQ(~name, "DECK A");
    ASSERT_EQ(descriptions.GetCount(), 2);
    EXPECT_STREQ(~descriptions[0], "upper deck");
    EXPECT_STREQ(~descriptions[1], "plates only");
    ASSERT_TRUE(PZYarroHiftoolAccess::ReadSetName(2, name, descriptions, status));
    EXPECT_STREQ(~name, "SET_2");
    EXPECT_EQ(descriptions.GetCount(), 2);
    // A coding that claims more text than the record holds cannot be read.
    EXPECT_FALSE(PZYarroHiftoolAccess::ReadSetName(3, name, descriptions, status));
    EXPECT_FALSE(PZYarroHiftoolAccess::ReadSetName(4, name, descriptions, status));

    struct Named
    {
        bool (*read)(int, PZString&, int&);
        int key;
        bool ok;
        const char* expected;
    };
    const Named names[] = {
        {PZYarroHiftoolAccess::ReadLoadName, 11, true, "WAVE 0 DEG"},
        {PZYarroHiftoolAccess::ReadLoadName, 12, true, "LC_12"},
        {PZYarroHiftoolAccess::ReadLoadName, 13, false, ""},
        {PZYarroHiftoolAccess::ReadMaterialName, 5, true, "STEEL"},
        {PZYarroHiftoolAccess::ReadMaterialName, 6, true, "Material 6"},
        {PZYarroHiftoolAccess::ReadMaterialName, 7, false, ""},
    };
    for (const Named& n : names)
    {
        PZString text("");
        EXPECT_EQ(n.read(n.key, text, status), n.ok) << n.key;
        EXPECT_STREQ(~text, n.expected) << n.key;
    }
}

// "DATE": lines in word 4, characters in word 5, the text from word 7.
std::vector<float> DateWords(const std::vector<std::string>& lines, int characters)
{
    std::vector<float> words{0, 0, float(lines.size()), float(characters), 0};
    const std::vector<float> text = hesko::hif::HifTextWords(HiftoolFixture::TextBytes(lines, characters));
    words.insert(words.end(), text.begin(), text.end());
    return words;
}

TEST_F(HiftoolConnection, DateFromTheFirstDateLine)
{
    struct DateCase
    {
        std::vector<std::string> lines;
        bool record;
        const char* expected;
        int announcedLines = -1;   // the line count the record claims, when not its own
    };
    const DateCase cases[] = {
        {{"PROGRAM RUN 3", " DATE: 12-MAR-2025   TIME: 10:01", "DATE: 01-JAN-2000"}, true, "12-MAR-2025"},
        {{"PROGRAM RUN 3", "NO DATE HERE"}, true, "<unknown>"},
        {{}, true, "<unknown>"},
        {{}, false, "<unknown>"},
        {{"DATE: 12-MAR-2025"}, true, "<unknown>", 50},
    };
    for (const DateCase& c : cases)
    {
        HifWriter w(HifContent::Results, HifFormat::Database);
        w.Add(2, "GNODE", {1}, {10, 1});
        std::vector<float> words = DateWords(c.lines, 40);
        if (c.announcedLines >= 0) words[2] = float(c.announcedLines);
        if (c.record) w.Add(0, "DATE", {1}, words);
        hesko::hif::HifReset();
        TestHiftoolAccess* access = Open(w);
        ASSERT_NE(access, nullptr);
        EXPECT_STREQ(~access->GetDateText(), c.expected);
        m_access.reset();
    }
}

TEST_F(HiftoolConnection, SuperelementListAndRoute)
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    //                         type idx level tref parent children
    w.Add(0, "HIERARCH", {1}, {0, 30, 0, 2, 0, 0, 2, 2, 3});
    w.Add(0, "HIERARCH", {2}, {0, 21, 0, 1, 0, 1, 0});
    w.Add(0, "HIERARCH", {3}, {0, 22, 0, 1, 0, 1, 0});
    TestHiftoolAccess* access = Open(w);
    ASSERT_NE(access, nullptr);
    ASSERT_TRUE(access->SelectModel(0));
    int status = -1;
    PZIntArray list;
    ASSERT_TRUE(PZYarroHiftoolAccess::GetSuperelementList(1, list, status));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0], 2);
    EXPECT_EQ(list[1], 3);
    EXPECT_EQ(list[2], 1);

    PZIntArray ids, types;
    ASSERT_TRUE(PZYarroHiftoolAccess::GetSuperelementRoute(3, ids, types, status));
    ASSERT_EQ(ids.GetCount(), 2);
    ASSERT_EQ(types.GetCount(), 2);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 3);
    EXPECT_EQ(types[0], 30);
    EXPECT_EQ(types[1], 22);
    EXPECT_FALSE(PZYarroHiftoolAccess::GetSuperelementRoute(7, ids, types, status));
    EXPECT_EQ(ids.GetCount(), 0);
}

TEST_F(HiftoolConnection, RouteOfASingleLevelOrADamagedTopLeavesTheLists)
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(0, "HIERARCH", {1}, {0, 1, 0, 1, 0, 0, 0});
    w.Add(0, "HIERARCH", {5}, {0, 1, 0, 1000000, 0, 0, 0});
    TestHiftoolAccess* access = Open(w);
    ASSERT_NE(access, nullptr);
    ASSERT_TRUE(access->SelectModel(0));
    int status = -1;
    PZIntArray ids, types;
    ids.AddGrow(42);
    EXPECT_TRUE(PZYarroHiftoolAccess::GetSuperelementRoute(1, ids, types, status));
    ASSERT_EQ(ids.GetCount(), 1);
    EXPECT_EQ(ids[0], 42);
}

TEST_F(HiftoolConnection, RecordReadersCheckWhatTheLibraryReturns)
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(2, "RVNODDIS", {1, 4}, {0, 0, 0, 1.5f, 2.5f}, 5);
    w.Add(2, "RVNODDIS", {2, 4}, {0, 0, 0, 10.0f, 20.0f}, 5);
    w.Add(2, "GNODE", {7}, {1, 1});
    w.Add(2, "GNODE", {7}, {2, 2});
    TestHiftoolAccess* access = Open(w);
    ASSERT_NE(access, nullptr);
    ASSERT_TRUE(access->SelectModel(2));
    int status = -1;
    const int keys[2] = {1, 4};
    EXPECT_EQ(PZYarroHiftoolAccess::CountRecords("RVNODDIS", keys, 2, status), 1);
    EXPECT_EQ(PZYarroHiftoolAccess::CountRecords("RVNODDIS", keys, 4, status), 0);
    HiftoolRecord record;
    ASSERT_TRUE(PZYarroHiftoolAccess::ReadRecord("RVNODDIS", keys, 2, record, status));
    EXPECT_EQ(record.count, 6);
    EXPECT_EQ(record.Word(5), 1.5f);
    EXPECT_EQ(record.Word(7), 0.0f);   // not held
    EXPECT_FALSE(record.HoldsEntries(5, 1, 3));
    EXPECT_FALSE(record.HoldsEntries(5, -1, 1));

    const float triples[6] = {1, 2, 0, 2, 1, 0};
    ASSERT_TRUE(PZYarroHiftoolAccess::ReadCombinedRecord("RVNODDIS", 4, triples, 2, 0, record, status));
    EXPECT_FLOAT_EQ(record.Word(5), 13.0f);

    // Two records of one key: the first reads with more to come, the next through GREC73.
    const int seven = 7;
    EXPECT_FALSE(PZYarroHiftoolAccess::ReadRecord("GNODE", &seven, 1, record, status));
    EXPECT_EQ(status, 7351);
    ASSERT_FALSE(PZYarroHiftoolAccess::ReadNextRecord("GNODE", record, status));
    EXPECT_EQ(status, 7352);
    EXPECT_EQ(record.count, 0);
}

}  // namespace

namespace {

// Values of an 8-node layered shell (type 35) extrapolated from its four corner points.
std::vector<float> ExtrapolateShell(int* status)
{
    std::vector<float> tex(16, 0.0f);
    const int four = 4;
    MTXUNI(tex.data(), &four, &four);
    const std::vector<int> points{1, 2, 3, 4};
    const std::vector<float> in{1, 2, 3, 4};
    std::vector<float> out(8, -5.0f);
    PZYarroHiftoolAccess::Extrapolate(35, 2, 8, 4, tex.data(), 2, 2, 1, points.data(), 1, 4, 1, in.data(),
                                      out.data(), *status);
    return out;
}

TEST_F(HiftoolConnection, ExtrapolationFixOnlyForOldLibraries)
{
    hesko::hif::HifSetVersionText("8.1-01");
    PZYarroHiftoolAccess::CheckHiftoolVersion();
    int status = -1;
    const std::vector<float> plain = ExtrapolateShell(&status);
    ASSERT_EQ(status, 0);

    PZYarroHiftoolAccess::ResetProcessState();
    hesko::hif::HifSetVersionText("6.7-02");
    PZYarroHiftoolAccess::CheckHiftoolVersion();
    const std::vector<float> fixed = ExtrapolateShell(&status);
    ASSERT_EQ(status, 0);
    const int target[8] = {1, 3, 5, 7, 2, 4, 6, 8};
    for (int p = 0; p < 8; ++p) EXPECT_EQ(fixed[size_t(target[p] - 1)], plain[size_t(p)]) << p;

    // A failed extrapolation leaves the output alone, fix or not.
    std::vector<float> tex(16, 1.0f), out(8, -5.0f);
    const std::vector<int> missing{1, 2, 0, 4};
    const std::vector<float> in{1, 2, 3, 4};
    EXPECT_FALSE(PZYarroHiftoolAccess::Extrapolate(35, 2, 8, 4, tex.data(), 2, 2, 1, missing.data(), 1, 3, 1,
                                                   in.data(), out.data(), status));
    EXPECT_EQ(out, std::vector<float>(8, -5.0f));
}

TEST_F(HiftoolConnection, LayerCountsOfTheDecomposition)
{
    // A type without layers: the values are copied, one surface.
    const float record[6] = {6, 0, 0, 0, 0, 5.0f};
    const int codes[1] = {1};
    for (const char* version : {"8.1-01", "7.5-02"})
    {
        SCOPED_TRACE(version);
        PZYarroHiftoolAccess::ResetProcessState();
        hesko::hif::HifSetVersionText(version);
        PZYarroHiftoolAccess::CheckHiftoolVersion();
        for (int layers : {-3, 0, 1})
        {
            float coordinates[3] = {0, 0, 0.5f}, values[1] = {0};
            int surfaces = 0, count = layers, status = -1;
            EXPECT_TRUE(PZYarroHiftoolAccess::DecomposeStrains(record, 1, 1, 1, 1, 0, 15, codes, 0, 1, 1, coordinates,
                                                               values, surfaces, count, 1, status));
            EXPECT_EQ(count, 1);
            EXPECT_EQ(surfaces, 1);
            EXPECT_EQ(values[0], 5.0f);
        }
    }
}

}  // namespace

namespace {

TEST_F(HiftoolConnection, ScratchDatabaseMergedThroughTheWrappers)
{
    HifWriter part(HifContent::Interface, HifFormat::Formatted);
    for (int node = 1; node <= 3; ++node) part.Add(1, "GNODE", {node}, {float(node), float(node)});
    const std::string path = Write(part, "R1.HIF");
    const int scratch = 2, file = 3;
    int status = -1;
    PZString answer;
    ASSERT_TRUE(PZYarroHiftoolAccess::OpenScratchFile(scratch, answer));
    EXPECT_STREQ(~answer, "SCRATCH");
    EXPECT_FALSE(PZYarroHiftoolAccess::OpenSequentialFile(file, PZString(path.c_str()), "UNFORMATTED", status));
    EXPECT_EQ(status, 7310);
    ASSERT_TRUE(PZYarroHiftoolAccess::OpenSequentialFile(file, PZString(path.c_str()), "FORMATTED", status));
    ASSERT_TRUE(PZYarroHiftoolAccess::SelectResults(file, "FORMATTED", scratch, "VENDAL", status));
    EXPECT_FALSE(PZYarroHiftoolAccess::MarkResults(10, status)) << "a mode an interface file does not take";
    ASSERT_TRUE(PZYarroHiftoolAccess::MarkResults(0, status));
    ASSERT_TRUE(PZYarroHiftoolAccess::CloseSequentialFile(file, status));
    EXPECT_FALSE(PZYarroHiftoolAccess::CloseSequentialFile(file, status));
    ASSERT_TRUE(PZYarroHiftoolAccess::SelectResults(scratch, "VENDAL", scratch, "VENDAL", status));
    ASSERT_TRUE(PZYarroHiftoolAccess::PickSelection(1, status));
    ASSERT_TRUE(PZYarroHiftoolAccess::ResetSelection(status));

    ASSERT_TRUE(PZYarroHiftoolAccess::SelectResults(scratch, "VENDAL", scratch, "VENDAL", status));
    TestHiftoolAccess access;
    ASSERT_TRUE(access.SelectModel(1));
    const int one = 1;
    EXPECT_EQ(PZYarroHiftoolAccess::CountRecords("GNODE", &one, 1, status), 3);
    EXPECT_TRUE(PZYarroHiftoolAccess::CloseFile(scratch, status));
    EXPECT_FALSE(PZYarroHiftoolAccess::CloseFile(scratch, status));
}

}  // namespace
