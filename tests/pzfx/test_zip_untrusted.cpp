// Archives from outside: damaged, lying and hostile archives end in errors naming what was
// wrong; archives of other writers open, and ours open in other readers.
#include "tests/pzfx/zip_test_support.h"

#include "API/image/PZOImage.h"
#include "tests/support/alloc_recorder.h"
#include "tests/support/zip_end_records.h"
#include "tests/support/zip_probe.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <sys/resource.h>

namespace {

void Put32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(value >> (8 * i));
}

void Put16(std::string& bytes, size_t at, uint16_t value)
{
    bytes[at] = char(value);
    bytes[at + 1] = char(value >> 8);
}

size_t CentralHeader(const std::string& bytes)
{
    return bytes.find(std::string("PK\1\2", 4));
}

// A deterministic, poorly compressible block.
std::string Noise(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes)
    {
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The local header (kind 0x04034b50) or central record (0x02014b50, at offset) of a stored entry.
std::string StoredHeader(bool central, const std::string& name, const std::string& data, uint32_t offset = 0)
{
    std::string bytes(central ? 46 : 30, '\0');
    const size_t shift = central ? 2 : 0;   // the central record holds "version made by" first
    Put32(bytes, 0, central ? 0x02014b50u : 0x04034b50u);
    Put16(bytes, 4 + shift, 10);
    Put32(bytes, 14 + shift, Crc32(data));
    Put32(bytes, 18 + shift, uint32_t(data.size()));
    Put32(bytes, 22 + shift, uint32_t(data.size()));
    Put16(bytes, 26 + shift, uint16_t(name.size()));
    if (central)
        Put32(bytes, 42, offset);
    return bytes + name;
}

// Two stored entries where the first one's data holds the second entry whole: every reader
// finds both entries sound, and reading them reads the same bytes twice (a zip bomb's way).
std::string OverlappingArchive()
{
    const std::string inner = StoredHeader(false, "b.bin", "inner bytes") + "inner bytes";
    const std::string outer = StoredHeader(false, "a.bin", inner);
    const std::string directory = StoredHeader(true, "a.bin", inner, 0) +
                                  StoredHeader(true, "b.bin", "inner bytes", uint32_t(outer.size()));
    std::string end(22, '\0');
    Put32(end, 0, 0x06054b50u);
    Put16(end, 8, 2);
    Put16(end, 10, 2);
    Put32(end, 12, uint32_t(directory.size()));
    Put32(end, 16, uint32_t(outer.size() + inner.size()));
    return outer + inner + directory + end;
}

} // namespace

using ZipUntrustedTest = ZipTest;

// Entries that share bytes are refused on every open of an existing archive, file or memory,
// with the two entries named; the same entries apart open.
TEST_F(ZipUntrustedTest, OverlappingEntriesAreRefused)
{
    ASSERT_TRUE(WriteWholeFile(Path("overlap.zip"), OverlappingArchive()));
    for (int mode : {1, 0})
    {
        PZZipArchive archive;
        EXPECT_FALSE(archive.Open(PZString(Path("overlap.zip").c_str()), mode)) << mode;
        EXPECT_NE(Message(archive).find("the entries 'a.bin' and 'b.bin' overlap"), std::string::npos)
            << mode << ": " << Message(archive);
    }
    const std::string bytes = OverlappingArchive();
    PZZipMemFile memory;
    PZUbyteArray array;
    ASSERT_TRUE(array.Resize(int(bytes.size()), -1, true));
    std::memcpy(array.GetData(), bytes.data(), bytes.size());
    ASSERT_TRUE(memory.SetData(array));
    PZZipArchive inMemory;
    EXPECT_FALSE(inMemory.Open(&memory, 1));
    EXPECT_NE(Message(inMemory).find("overlap"), std::string::npos) << Message(inMemory);

    // The same two entries one after the other open and read.
    const std::string a = StoredHeader(false, "a.bin", "outer") + "outer";
    const std::string b = StoredHeader(false, "b.bin", "inner bytes") + "inner bytes";
    const std::string directory =
        StoredHeader(true, "a.bin", "outer", 0) + StoredHeader(true, "b.bin", "inner bytes", uint32_t(a.size()));
    std::string end(22, '\0');
    Put32(end, 0, 0x06054b50u);
    Put16(end, 8, 2);
    Put16(end, 10, 2);
    Put32(end, 12, uint32_t(directory.size()));
    Put32(end, 16, uint32_t(a.size() + b.size()));
    ASSERT_TRUE(WriteWholeFile(Path("apart.zip"), a + b + directory + end));
    PZZipArchive apart;
    ASSERT_TRUE(apart.Open(PZString(Path("apart.zip").c_str()), 1)) << Message(apart);
    int size = -1;
    PZubyte* data = apart.ReadDataRaw(PZString("b.bin"), &size);
    ASSERT_NE(data, nullptr) << Message(apart);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size_t(size)), "inner bytes");
    std::free(data);
}

// Copies of the end record in the archive's comment: those that do not reach the end of the
// archive are comment bytes, and it opens with its entries (from a file and from memory, read
// only and for changing); copies fitted to reach the end, or records that name different
// directories, are refused with the reason; the overlap check still sees through the copies.
TEST_F(ZipUntrustedTest, RepeatedEndRecordsInTheComment)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 40; ++i)
        entries.push_back({"Folder/entry" + std::to_string(i) + ".txt", "bytes of entry " + std::to_string(i)});
    ASSERT_TRUE(MakeArchive(Path("plain.zip"), entries));
    const std::string plain = ReadWholeFile(Path("plain.zip"));
    auto names = [](PZZipArchive& archive) {
        PZStringArray found;
        archive.FindFiles(PZString(""), true, &found);
        std::vector<std::string> list;
        for (int i = 0; i < found.GetCount(); ++i)
            list.push_back(~found[i]);
        return list;
    };
    PZZipArchive reference;
    ASSERT_TRUE(reference.Open(PZString(Path("plain.zip").c_str()), 1)) << Message(reference);
    const std::vector<std::string> expected = names(reference);
    ASSERT_EQ(expected.size(), entries.size());

    // A second record that names another directory: the first entry's record left out.
    std::string other = plain.substr(plain.size() - 22);
    other[10] = char(entries.size() - 1);
    other[8] = other[10];
    const size_t central = CentralHeader(plain);
    Put32(other, 16, uint32_t(central + 46 + entries[0].first.size()));
    std::string disagreeing = WithRepeatedEndRecord(plain, 1, EndRecordCopies::kReachingTheEnd);
    disagreeing.replace(disagreeing.size() - 22, 22, other);

    // A zip64 end record and its locator before the end record, naming the directory one byte
    // further on than the end record's own fields.
    std::string zip64(56 + 20, '\0');
    const size_t directoryEnd = plain.size() - 22;
    Put32(zip64, 0, 0x06064b50u);
    zip64[4] = 44;
    zip64[32] = zip64[24] = char(entries.size());
    Put32(zip64, 40, uint32_t(directoryEnd - central));
    Put32(zip64, 48, uint32_t(central + 1));
    Put32(zip64, 56, 0x07064b50u);
    Put32(zip64, 56 + 8, uint32_t(directoryEnd));
    Put32(zip64, 56 + 16, 1);
    const std::string zip64Disagreeing = plain.substr(0, directoryEnd) + zip64 + plain.substr(directoryEnd);
    // The same locator pointing past the end of the file (the zip reader would fail to seek).
    std::string beyond = zip64;
    Put32(beyond, 56 + 8, 0x7FFFFF00u);
    beyond[56 + 12] = 0x10;  // offset 0x10_7FFFFF00
    const std::string zip64Beyond = plain.substr(0, directoryEnd) + beyond + plain.substr(directoryEnd);
    const std::string beyondRefusal =
        "the archive is damaged: its zip64 end-record locator points to byte "
        "70866960128, past the end of the archive (" +
        std::to_string(zip64Beyond.size()) + " bytes)";

    const struct
    {
        const char* what;
        std::string bytes;
        const char* refusal;   // null: opens with the entries
    } cases[] = {
        {"zip64 record naming another directory", zip64Disagreeing,
         "the archive's end record and its zip64 end record describe different central directories"},
        {"zip64 locator past the end", zip64Beyond, beyondRefusal.c_str()},
        {"copies without a comment", WithRepeatedEndRecord(plain, 2900, EndRecordCopies::kWithoutComment), nullptr},
        {"one copy at the end", WithRepeatedEndRecord(plain, 1, EndRecordCopies::kWithoutComment), nullptr},
        {"copies reaching the end", WithRepeatedEndRecord(plain, 2900, EndRecordCopies::kReachingTheEnd),
         "the archive's comment holds 2900 copies of its end-of-directory record"},
        {"records naming different directories", disagreeing,
         "the archive's end-of-directory records describe different central directories"},
        {"overlapping entries behind copies",
         WithRepeatedEndRecord(OverlappingArchive(), 500, EndRecordCopies::kWithoutComment),
         "the entries 'a.bin' and 'b.bin' overlap"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        ASSERT_TRUE(WriteWholeFile(Path("copies.zip"), c.bytes));
        PZZipMemFile memory;
        PZUbyteArray array;
        ASSERT_TRUE(array.Resize(int(c.bytes.size()), -1, true));
        std::memcpy(array.GetData(), c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(memory.SetData(array));
        for (int mode : {1, 0})
        {
            PZZipArchive fromFile, fromMemory;
            const bool opened = fromFile.Open(PZString(Path("copies.zip").c_str()), mode);
            const bool openedInMemory = fromMemory.Open(&memory, mode);
            EXPECT_EQ(opened, c.refusal == nullptr) << mode << ": " << Message(fromFile);
            EXPECT_EQ(openedInMemory, c.refusal == nullptr) << mode << ": " << Message(fromMemory);
            if (c.refusal)
            {
                EXPECT_NE(Message(fromFile).find(c.refusal), std::string::npos) << Message(fromFile);
                EXPECT_NE(Message(fromMemory).find(c.refusal), std::string::npos) << Message(fromMemory);
                continue;
            }
            EXPECT_EQ(names(fromFile), expected);
            EXPECT_EQ(names(fromMemory), expected);
            int size = -1;
            PZubyte* data = fromFile.ReadDataRaw(PZString("Folder/entry39.txt"), &size);
            ASSERT_NE(data, nullptr) << Message(fromFile);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size_t(size)), "bytes of entry 39");
            std::free(data);
        }
    }
}

TEST_F(ZipUntrustedTest, LyingSizesAndDamagedDirectoriesAreRefused)
{
    const std::string zeros(4096, '\0');
    ASSERT_TRUE(MakeArchive(Path("a.zip"), {{"a.bin", zeros}}));
    const std::string good = ReadWholeFile(Path("a.zip"));
    const size_t central = CentralHeader(good);
    ASSERT_NE(central, std::string::npos);

    struct Case
    {
        const char* what;
        std::string bytes;
        bool opens;          // the damage shows only on reading the entry
        int64_t sizeLimit;
    };
    std::vector<Case> cases;
    std::string huge = good;   // 4 KiB declaring about 4 GiB
    Put32(huge, 22, 0xFFFFFFF0u);
    Put32(huge, central + 24, 0xFFFFFFF0u);
    cases.push_back({"above the size limit", huge, true, int64_t(1) << 30});
    std::string bomb = good;   // more than deflate can yield from the compressed bytes
    Put32(bomb, 22, 100000000u);
    Put32(bomb, central + 24, 100000000u);
    cases.push_back({"beyond the compressed size", bomb, true, INT32_MAX});
    std::string shorter = good;   // fewer bytes than declared
    Put32(shorter, 22, 5000u);
    Put32(shorter, central + 24, 5000u);
    cases.push_back({"more declared than held", shorter, true, int64_t(1) << 30});
    std::string crc = good;
    Put32(crc, 14, 0x12345678u);
    Put32(crc, central + 16, 0x12345678u);
    cases.push_back({"bad CRC", crc, true, int64_t(1) << 30});
    std::string method = good;
    Put16(method, 8, 99);
    Put16(method, central + 10, 99);
    cases.push_back({"unknown method", method, false, int64_t(1) << 30});   // refused by the directory check
    std::string disagree = good;   // local header and directory disagree
    Put32(disagree, 14, 0x12345678u);
    cases.push_back({"local header disagrees", disagree, false, int64_t(1) << 30});
    cases.push_back({"directory cut", good.substr(0, central + 10), false, int64_t(1) << 30});
    std::string counted = good;   // the end record counts more entries than the directory holds
    Put16(counted, good.size() - 22 + 8, 3);
    Put16(counted, good.size() - 22 + 10, 3);
    cases.push_back({"count beyond the directory", counted, false, int64_t(1) << 30});

    const int64_t limit = PZGetZipEntrySizeLimit();
    for (const Case& c : cases)
    {
        ASSERT_TRUE(WriteWholeFile(Path("bad.zip"), c.bytes));
        PZSetZipEntrySizeLimit(c.sizeLimit);
        PZZipArchive archive;
        const bool opened = archive.Open(PZString(Path("bad.zip").c_str()), 1);
        EXPECT_EQ(opened, c.opens) << c.what;
        if (opened)
        {
            int size = -1;
            PZubyte* data = archive.ReadDataRaw(PZString("a.bin"), &size);
            EXPECT_EQ(data, nullptr) << c.what;
            std::free(data);
            EXPECT_EQ(Code(archive), PZ_ERROR_FILE_READ) << c.what;
            EXPECT_NE(Message(archive).find("'a.bin'"), std::string::npos) << c.what << ": " << Message(archive);
        }
        else
            EXPECT_EQ(Code(archive), PZ_ERROR_FILE_READ) << c.what << ": " << Message(archive);
    }
    PZSetZipEntrySizeLimit(limit);
}

TEST_F(ZipUntrustedTest, NamesEqualUnderFoldingMakeTheArchiveUnreadable)
{
    if (!HasTool("python3"))
        GTEST_SKIP() << "python3 missing";
    ASSERT_EQ(Run("python3 -c \"import zipfile; z = zipfile.ZipFile('" + Path("dup.zip") +
                  "', 'w'); z.writestr('A.xml', '1'); z.writestr('a.XML', '2'); z.close()\""),
              0);
    PZZipArchive archive;
    EXPECT_FALSE(archive.Open(PZString(Path("dup.zip").c_str()), 1));
    EXPECT_EQ(Code(archive), PZ_ERROR_FILE_READ);
    EXPECT_NE(Message(archive).find("'A.xml'"), std::string::npos);
    EXPECT_NE(Message(archive).find("'a.XML'"), std::string::npos);
}

TEST_F(ZipUntrustedTest, RawImageHeaderBeyondItsBytes)
{
    PZZipMemFile memory;
    PZZipArchive archive;
    ASSERT_TRUE(archive.Open(&memory, 2));
    std::string raw(20, '\0');
    Put32(raw, 0, 1000000);
    Put32(raw, 4, 1000000);
    std::string negative(20, '\0');
    Put32(negative, 0, uint32_t(-2));
    Put32(negative, 4, 1);
    ASSERT_TRUE(archive.WriteDataRaw(PZString("big.raw"), raw.data(), 20, false));
    ASSERT_TRUE(archive.WriteDataRaw(PZString("neg.raw"), negative.data(), 20, false));
    ASSERT_TRUE(archive.WriteDataRaw(PZString("short.raw"), "abc", 3, false));
    for (const char* name : {"big.raw", "neg.raw", "short.raw"})
    {
        PZRGBImage image;
        EXPECT_FALSE(archive.ReadImage(PZString(name), &image)) << name;
        EXPECT_EQ(Code(archive), PZ_ERROR_FILE_READ) << name;
    }
}

TEST_F(ZipUntrustedTest, OurArchivesOpenInOtherReaders)
{
    if (!HasTool("7z") || !HasTool("python3"))
        GTEST_SKIP() << "7z or python3 missing";
    const std::string noise = Noise(20000, 1);
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"PZF.xml", "<?xml version=\"1.0\"?><PZF/>"}, {"Case001\\Data.dat", noise}, {"empty.txt", ""}};
    ASSERT_TRUE(MakeArchive(Path("plain.zip"), entries));
    ASSERT_TRUE(MakeArchive(Path("aes.zip"), entries, "pa55word"));
    for (const char* archive : {"plain.zip", "aes.zip"})
    {
        const std::string out = Path(std::string("x_") + archive);
        EXPECT_EQ(Run("7z t -ppa55word " + Path(archive)), 0) << archive;
        ASSERT_EQ(Run("7z x -y -ppa55word -o" + out + " " + Path(archive)), 0) << archive;
        EXPECT_EQ(ReadWholeFile(out + "/Case001/Data.dat"), noise) << archive;
        EXPECT_EQ(ReadWholeFile(out + "/PZF.xml"), entries[0].second) << archive;
    }
    EXPECT_NE(Run("7z t -pwrong " + Path("aes.zip")), 0);
    EXPECT_EQ(Run("python3 -c \"import zipfile, sys; z = zipfile.ZipFile('" + Path("plain.zip") +
                  "'); sys.exit(z.testzip() is not None or z.read('Case001/Data.dat') != open('" +
                  Path("x_plain.zip/Case001/Data.dat") + "', 'rb').read())\""),
              0);

    // Entries that do not shrink are stored.
    PZZipArchive archive;
    ASSERT_TRUE(archive.Open(PZString(Path("plain.zip").c_str()), 1));
    hesko::zipkit::EntryInfo info;
    ASSERT_TRUE(archive.GetEntryInfo(archive.FindFile(PZString("Case001/Data.dat")), info));
    EXPECT_LE(info.compressedSize, info.size + 64);
}

TEST_F(ZipUntrustedTest, OtherWritersAesArchivesOpenWithThePassword)
{
    if (!HasTool("7z"))
        GTEST_SKIP() << "7z missing";
    std::filesystem::create_directories(Path("src/folder/sub"));
    ASSERT_TRUE(WriteWholeFile(Path("src/folder/sub/a.txt"), "alpha"));
    ASSERT_TRUE(WriteWholeFile(Path("src/top.txt"), "top"));
    ASSERT_EQ(Run("cd " + Path("src") + " && 7z a -tzip -mem=AES256 -pgeheim " + Path("7z.zip") + " folder top.txt"), 0);
    PZZipArchive archive;
    ASSERT_TRUE(archive.Open(PZString(Path("7z.zip").c_str()), 1));
    EXPECT_TRUE(archive.IsEncrypted());
    PZString text;
    EXPECT_FALSE(archive.ReadDataString(PZString("folder/sub/a.txt"), &text));
    EXPECT_EQ(Code(archive), PZ_ERROR_PZFX_EXTRACT);
    EXPECT_EQ(CauseCode(archive), PZ_ERROR_FILE_READ);
    ASSERT_TRUE(archive.Open(PZString(Path("7z.zip").c_str()), 1));
    ASSERT_TRUE(archive.SetPassword(PZString("geheim")));
    int size = 0;
    PZubyte* data = archive.ReadDataRaw(PZString("FOLDER\\sub\\a.txt"), &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size_t(size)), "alpha");
    std::free(data);
    PZStringArray folders;
    ASSERT_TRUE(archive.FindFolders(PZString("folder"), false, &folders));
    ASSERT_EQ(folders.GetCount(), 1);
    EXPECT_STREQ(~folders[0], "folder\\sub");
}

// Every AES key length, stored and deflated, at sizes that end inside a cipher block and
// span many of the reader's steps: the entry reads back whole; one changed byte of the cipher
// text fails the authentication code.
TEST_F(ZipUntrustedTest, AesEntriesOfEveryKeyLengthReadBackWhole)
{
    if (!HasTool("7z"))
        GTEST_SKIP() << "7z missing";
    std::filesystem::create_directories(Path("aes"));
    std::string text;
    for (int line = 0; text.size() < 300000; ++line)
        text += "line " + std::to_string(line) + " of the entry\n";
    const std::string noise = Noise(1000003, 7);
    ASSERT_TRUE(WriteWholeFile(Path("aes/text.txt"), text));
    ASSERT_TRUE(WriteWholeFile(Path("aes/noise.bin"), noise));
    for (const char* method : {"AES128", "AES192", "AES256"})
        for (const char* level : {"-mx0", "-mx5"})
        {
            const std::string name = std::string(method) + level + ".zip";
            SCOPED_TRACE(name);
            ASSERT_EQ(Run("cd " + Path("aes") + " && 7z a -tzip " + level + " -mem=" + method + " -pgeheim " +
                          Path(name) + " text.txt noise.bin > /dev/null"),
                      0);
            PZZipArchive archive;
            ASSERT_TRUE(archive.Open(PZString(Path(name).c_str()), 1));
            ASSERT_TRUE(archive.SetPassword(PZString("geheim")));
            for (const auto& [entry, expected] : {std::pair<const char*, const std::string*>{"text.txt", &text},
                                                  std::pair<const char*, const std::string*>{"noise.bin", &noise}})
            {
                int size = 0;
                PZubyte* data = archive.ReadDataRaw(PZString(entry), &size);
                ASSERT_NE(data, nullptr) << entry;
                EXPECT_TRUE(std::string(reinterpret_cast<char*>(data), size_t(size)) == *expected) << entry;
                std::free(data);
            }
            archive.Close();
            // The noise is stored either way (it does not compress): change a byte in its middle.
            std::string bytes = ReadWholeFile(Path(name));
            const size_t at = bytes.find("noise.bin");
            ASSERT_NE(at, std::string::npos);
            bytes[at + 500000] ^= 0x01;
            ASSERT_TRUE(WriteWholeFile(Path("changed.zip"), bytes));
            ASSERT_TRUE(archive.Open(PZString(Path("changed.zip").c_str()), 1));
            ASSERT_TRUE(archive.SetPassword(PZString("geheim")));
            int size = 0;
            PZubyte* data = archive.ReadDataRaw(PZString("noise.bin"), &size);
            EXPECT_EQ(data, nullptr);
            std::free(data);
            archive.Close();
            archive.ClearError();
        }
}

TEST_F(ZipUntrustedTest, FullDiskAtCloseLeavesTheOldArchiveWhole)
{
    ASSERT_TRUE(MakeArchive(Path("a.zip"), {{"old", "old contents"}}));
    const std::string before = ReadWholeFile(Path("a.zip"));
    const std::string noise = Noise(1 << 20, 2);
    std::signal(SIGXFSZ, SIG_IGN);
    for (int mode : {0, 2})
    {
        PZZipArchive archive;
        ASSERT_TRUE(archive.Open(PZString(Path("a.zip").c_str()), mode));
        ASSERT_TRUE(archive.WriteDataRaw(PZString("big"), noise.data(), int(noise.size()), false));
        rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 64 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool closed = archive.Close();
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_FALSE(closed) << mode;
        EXPECT_EQ(Code(archive), PZ_ERROR_FILE_WRITE) << mode;
        EXPECT_TRUE(archive.IsClosed());
        EXPECT_EQ(ReadWholeFile(Path("a.zip")), before) << mode;
    }
    std::signal(SIGXFSZ, SIG_DFL);
    // Nothing is left behind: no temporary archive, no spool file.
    std::vector<std::string> files = FilesIn(m_folder.Root());
    EXPECT_EQ(files, std::vector<std::string>({"a.zip"}));
}

// Seeds cut at every length and thousands of byte flips: every call ends true or with an error,
// and no allocation goes beyond a small multiple of what the archive really holds.
TEST_F(ZipUntrustedTest, DamagedArchives)
{
    std::vector<std::pair<std::string, const char*>> seeds;   // bytes, password
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"PZF.xml", "<?xml version=\"1.0\"?>\n<PZF><Cases/></PZF>"},
        {"Case001\\Snapshot.raw", std::string("\x02\0\0\0\x01\0\0\0abcdef", 14)},
        {"Case001\\data.dat", std::string(600, 'z')}};
    ASSERT_TRUE(MakeArchive(Path("plain.zip"), entries));
    ASSERT_TRUE(MakeArchive(Path("aes.zip"), entries, "pw"));
    ASSERT_TRUE(MakeArchive(Path("empty.zip"), {}));
    seeds.emplace_back(ReadWholeFile(Path("plain.zip")), nullptr);
    seeds.emplace_back(ReadWholeFile(Path("aes.zip")), "pw");
    seeds.emplace_back(ReadWholeFile(Path("empty.zip")), nullptr);

    const bool recording = AllocationRecordingAvailable();
    std::mt19937 random(68);
    auto probe = [&](const std::string& bytes, const char* password) {
        if (recording)
            StartRecordingAllocations();
        const ZipProbeResult result =
            ProbeZipBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), password);
        const size_t largest = recording ? StopRecordingAllocations() : 0;
        EXPECT_TRUE(result.consistent);
        // Fixed costs (libzip's tables, zlib's window, the first read block) plus twice the data.
        EXPECT_LE(largest, size_t(1 << 20) + 2 * size_t(result.bytesRead));
        return result.consistent;
    };
    for (const auto& [seed, password] : seeds)
    {
        ASSERT_LT(seed.size(), 4096u);
        for (size_t length = 0; length <= seed.size(); ++length)
            if (!probe(seed.substr(0, length), password))
                FAIL() << "cut at " << length;
        for (int flip = 0; flip < 3000; ++flip)
        {
            std::string bytes = seed;
            const int changes = 1 + int(random() % 3);
            for (int i = 0; i < changes && !bytes.empty(); ++i)
                bytes[random() % bytes.size()] = char(random());
            if (!probe(bytes, random() % 2 ? password : nullptr))
                FAIL() << "flip " << flip;
        }
    }
}
