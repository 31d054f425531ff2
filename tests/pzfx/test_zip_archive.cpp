// The zip archive wrapper: opening, lookups, listings, typed entries, memory archives.
#include "tests/pzfx/zip_test_support.h"

#include "API/files/PZOXml.h"
#include "API/image/PZOImage.h"

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

std::string Bytes(const PZubyte* data, int size)
{
    return std::string(reinterpret_cast<const char*>(data), size_t(size));
}

std::string Entry(PZZipArchive& archive, const char* name)
{
    int size = 0;
    PZubyte* data = archive.ReadDataRaw(PZString(name), &size);
    std::string bytes = data ? Bytes(data, size) : std::string();
    std::free(data);
    return bytes;
}

std::vector<std::string> Strings(const PZStringArray& array)
{
    std::vector<std::string> result;
    for (int i = 0; i < array.GetCount(); ++i)
        result.push_back(~array[i]);
    return result;
}

} // namespace

using ZipArchiveTest = ZipTest;

TEST_F(ZipArchiveTest, OpenErrors)
{
    PZZipArchive archive;
    EXPECT_FALSE(archive.Open(PZString(Path("missing.zip").c_str()), 0));
    EXPECT_EQ(Code(archive), PZ_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Message(archive), "File name '" + Path("missing.zip") + "'");
    EXPECT_TRUE(archive.IsClosed());
    EXPECT_FALSE(archive.Open(PZString(" \t"), 1));
    EXPECT_EQ(Code(archive), PZ_ERROR_NO_FILENAME);
    EXPECT_FALSE(archive.Open(PZString(Path("a.zip").c_str()), 3));
    EXPECT_EQ(Message(archive), "File still closed after opening it.");

    // Not a zip file: the kit's text after the fixed prefix.
    ASSERT_TRUE(WriteWholeFile(Path("text.zip"), "hello, not an archive"));
    EXPECT_FALSE(archive.Open(PZString(Path("text.zip").c_str()), 1));
    EXPECT_EQ(Code(archive), PZ_ERROR_FILE_READ);
    EXPECT_EQ(Message(archive).rfind("Error returned from file access library : ", 0), 0u);

    ASSERT_TRUE(MakeArchive(Path("a.zip"), {{"x", "1"}}));
    ASSERT_TRUE(archive.Open(PZString(Path("a.zip").c_str()), 1));
    EXPECT_FALSE(archive.Open(PZString(Path("a.zip").c_str()), 0));
    EXPECT_EQ(Code(archive), PZ_ERROR_FILE_OPEN);
    EXPECT_EQ(archive.FindFile(PZString("x")), 0);   // the open archive is untouched
    EXPECT_TRUE(archive.IsReadOnly());
    EXPECT_FALSE(archive.WriteDataRaw(PZString("y"), "2", 1, false));
    EXPECT_EQ(Code(archive), PZ_ERROR_PZFX_READ_ONLY);
    EXPECT_TRUE(archive.Close());

    // Mode 2 over an existing file: a new, empty archive once closed.
    ASSERT_TRUE(archive.Open(PZString(Path("a.zip").c_str()), 2));
    EXPECT_TRUE(archive.Close());
    ASSERT_TRUE(archive.Open(PZString(Path("a.zip").c_str()), 1));
    EXPECT_EQ(archive.GetNumEntries(), 0);
    EXPECT_EQ(ReadWholeFile(Path("a.zip")).size(), 22u);
}

TEST_F(ZipArchiveTest, LookupsTakeEitherSlashAndAnyCase)
{
    ASSERT_TRUE(MakeArchive(Path("a.zip"), {{"PZF.xml", "<a/>"}, {"Case001\\Case.xml", "<c/>"}}));
    PZZipArchive archive;
    ASSERT_TRUE(archive.Open(PZString(Path("a.zip").c_str()), 1));
    EXPECT_STREQ(~archive.GetEntryName(1), "Case001\\Case.xml");
    for (const char* name : {"Case001/Case.xml", "CASE001\\case.XML", "case001/CASE.xml"})
        EXPECT_EQ(archive.FindFile(PZString(name)), 1) << name;
    EXPECT_EQ(archive.FindFile(PZString("Case002/Case.xml")), -1);
    EXPECT_FALSE(archive.HasError());
    EXPECT_EQ(archive.FindFile(PZString("")), -1);
    EXPECT_EQ(Code(archive), PZ_ERROR_NO_FILENAME);

    // The hash index answers the same, and checks the name it found.
    archive.ClearError();
    archive.BuildFileHashTable();
    EXPECT_EQ(archive.FindFile(PZString("case001/case.xml")), 1);
    EXPECT_EQ(archive.FindFileHash(PZString("pzf.XML")), 0);
    EXPECT_EQ(archive.FindFileHash(PZString("nothing")), -1);
}

TEST_F(ZipArchiveTest, ListingsMatchWholeFolderComponents)
{
    ASSERT_TRUE(MakeArchive(Path("a.zip"), {{"PZF.xml", "m"},
                                            {"Database001\\Database.xml", "d"},
                                            {"Database001\\Sub\\a.dat", "s"},
                                            {"Case001\\Case.xml", "c"},
                                            {"Case0010\\Case.xml", "c10"},
                                            {"Case0010\\Case001\\x.txt", "deep"}}));
    PZZipArchive archive;
    ASSERT_TRUE(archive.Open(PZString(Path("a.zip").c_str()), 1));
    struct Case
    {
        bool folders;
        const char* folder;
        bool recursive;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, "", false, {"Case001", "Case0010", "Database001"}},
        {true, "Database001", false, {"Database001\\Sub"}},
        {true, "Case001", true, {}},   // Case0010 is not inside Case001
        {true, "Case0010", true, {"Case0010\\Case001"}},
        {false, "Database001", false, {"Database001\\Database.xml"}},
        {false, "", false, {"PZF.xml", "Database001\\Database.xml", "Case001\\Case.xml", "Case0010\\Case.xml"}},
        {false, "Database001\\", true, {"Database001\\Sub\\a.dat"}},
        {false, "Database001/", true, {"Database001\\Sub\\a.dat"}},
        {false, "Case001", true, {"Case001\\Case.xml"}},
        {false, "case001", true, {}},   // folders compare with letter case
    };
    for (const Case& c : cases)
    {
        PZStringArray found;
        const bool ok = c.folders ? archive.FindFolders(PZString(c.folder), c.recursive, &found)
                                  : archive.FindFiles(PZString(c.folder), c.recursive, &found);
        EXPECT_TRUE(ok);
        EXPECT_EQ(Strings(found), c.expected) << (c.folders ? "folders of " : "files of ") << c.folder;
    }
    EXPECT_EQ(archive.GetNextFolderNumber(PZString(""), PZString("Database")), 2);
    EXPECT_EQ(archive.GetNextFolderNumber(PZString(""), PZString("Case")), 11);
    EXPECT_EQ(archive.GetNextFolderNumber(PZString(""), PZString("PlotDB")), 1);
    EXPECT_FALSE(archive.FindFiles(PZString(""), false, nullptr));
    EXPECT_EQ(Code(archive), PZ_ERROR_NO_DATA);
}

TEST_F(ZipArchiveTest, DeleteAndRenameKeepTheIndexWithoutHoles)
{
    ASSERT_TRUE(MakeArchive(Path("a.zip"), {{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    PZZipArchive archive;
    ASSERT_TRUE(archive.Open(PZString(Path("a.zip").c_str()), 0));
    EXPECT_FALSE(archive.Delete(PZString("none")));
    EXPECT_FALSE(archive.HasError());
    // An older, uncleared error does not make a later delete fail.
    archive.FindFile(PZString(""));
    ASSERT_TRUE(archive.HasError());
    EXPECT_TRUE(archive.Delete(PZString("B")));
    EXPECT_EQ(archive.GetNumEntries(), 2);
    EXPECT_STREQ(~archive.GetEntryName(1), "c");
    EXPECT_EQ(archive.FindFile(PZString("c")), 1);
    EXPECT_TRUE(archive.Rename(PZString("c"), PZString("dir/C2")));
    EXPECT_FALSE(archive.Rename(PZString("a"), PZString("DIR\\c2")));   // would be a second entry of one name
    EXPECT_EQ(Code(archive), PZ_ERROR_FILE_WRITE);
    EXPECT_FALSE(archive.WriteDataRaw(PZString("A"), "x", 1, false));   // nor by adding
    ASSERT_TRUE(archive.Close());

    ASSERT_TRUE(archive.Open(PZString(Path("a.zip").c_str()), 1));
    EXPECT_EQ(archive.GetNumEntries(), 2);
    EXPECT_EQ(Entry(archive, "dir/c2"), "3");
    EXPECT_EQ(Entry(archive, "a"), "1");
    EXPECT_EQ(archive.FindFile(PZString("b")), -1);
}

TEST_F(ZipArchiveTest, TypedEntriesByteForByteAndBack)
{
    PZIntArray ints;
    for (int v : {1, -2, 0x01020304})
        ints.AddGrow(v);
    PZVectorDArray vectors;
    vectors.AddGrow(PZVectorD(1, 2, 3));
    vectors.AddGrow(PZVectorD(-4, 5.5, 6));
    PZFloatArray floats;
    floats.AddGrow(1.5f);
    PZUbyteArray bytes;
    PZRGBImage image;
    const PZubyte pixels[6] = {10, 20, 30, 40, 50, 60};
    ASSERT_TRUE(image.CopyFromRGB(pixels, 2, 1));

    PZZipMemFile memory;
    PZZipArchive archive;
    ASSERT_TRUE(archive.Open(&memory, 2));
    ASSERT_TRUE(archive.WriteDataInt(PZString("ints.dat"), ints));
    ASSERT_TRUE(archive.WriteDataVectorD(PZString("vec.dat"), vectors));
    ASSERT_TRUE(archive.WriteDataFloat(PZString("f.dat"), floats));
    ASSERT_TRUE(archive.WriteData(PZString("empty.dat"), bytes));
    ASSERT_TRUE(archive.WriteDataString(PZString("s.txt"), PZString("abc")));
    ASSERT_TRUE(archive.WriteImage(PZString("img.RAW"), &image));
    ASSERT_TRUE(archive.WriteDataRaw(PZString("13.dat"), "\x01\0\0\0\x02\0\0\0\x03\0\0\0\x09", 13, false));
    ASSERT_TRUE(archive.WriteDataRaw(PZString("nozero.txt"), "xyz", 3, false));
    ASSERT_TRUE(archive.WriteDataRaw(PZString("zero.txt"), nullptr, 0, false));

    struct Expected
    {
        const char* name;
        std::string bytes;
    };
    const Expected table[] = {
        {"ints.dat", std::string("\x01\0\0\0\xfe\xff\xff\xff\x04\x03\x02\x01", 12)},
        {"f.dat", std::string("\0\0\xc0\x3f", 4)},
        {"empty.dat", ""},
        {"s.txt", std::string("abc\0", 4)},
        {"img.RAW", std::string("\x02\0\0\0\x01\0\0\0\x0a\x14\x1e\x28\x32\x3c", 14)},
    };
    for (const Expected& e : table)
        EXPECT_EQ(Entry(archive, e.name), e.bytes) << e.name;
    EXPECT_EQ(Entry(archive, "vec.dat").size(), 48u);

    // And back.
    PZIntArray readInts;
    ASSERT_TRUE(archive.ReadIntData(PZString("ints.dat"), &readInts));
    EXPECT_EQ(readInts, ints);
    ASSERT_TRUE(archive.ReadIntData(PZString("13.dat"), &readInts));
    EXPECT_EQ(readInts.GetCount(), 3);
    EXPECT_EQ(readInts[2], 3);
    PZVectorDArray readVectors;
    ASSERT_TRUE(archive.ReadVector(PZString("vec.dat"), &readVectors));
    EXPECT_EQ(readVectors, vectors);
    readInts.AddGrow(7);
    ASSERT_TRUE(archive.ReadIntData(PZString("empty.dat"), &readInts));
    EXPECT_EQ(readInts.GetCount(), 0);
    PZString text;
    ASSERT_TRUE(archive.ReadDataString(PZString("s.txt"), &text));
    EXPECT_STREQ(~text, "abc");
    ASSERT_TRUE(archive.ReadDataString(PZString("nozero.txt"), &text));
    EXPECT_STREQ(~text, "xyz");   // the last character stays
    EXPECT_FALSE(archive.ReadDataString(PZString("zero.txt"), &text));
    EXPECT_EQ(Code(archive), PZ_ERROR_PZFX_EXTRACT);
    PZRGBImage readImage;
    ASSERT_TRUE(archive.ReadImage(PZString("img.raw"), &readImage));
    EXPECT_TRUE(readImage.IsEqual(image));

    // A missing entry: 1105 over the raw read's 1105.
    EXPECT_FALSE(archive.ReadIntData(PZString("none.dat"), &readInts));
    EXPECT_EQ(Code(archive), PZ_ERROR_FILE_READ);
    EXPECT_EQ(CauseCode(archive), PZ_ERROR_FILE_READ);
    EXPECT_EQ(~archive.GetErrorRecord()->GetCause()->GetMessage(),
              std::string("Unable to read raw data from 'none.dat', file not found."));
    // The uncleared error does not spoil the next read.
    EXPECT_TRUE(archive.ReadIntData(PZString("ints.dat"), &readInts));
    EXPECT_TRUE(archive.Close());
}

// The raw image form holds three bytes per pixel whatever the image keeps: an image with alpha
// is written as its colours (the alpha has no place in it) and reads back pixel for pixel.
TEST_F(ZipArchiveTest, RawImagesWithAlphaKeepTheirColours)
{
    constexpr int kWidth = 3, kHeight = 2;
    PZRGBAImage image;
    ASSERT_EQ(image.GetBytesPerPixel(), 4);
    PZubyte pixels[kWidth * kHeight * 4];
    for (int i = 0; i < kWidth * kHeight * 4; ++i)
        pixels[i] = PZubyte(5 + 11 * i);
    ASSERT_TRUE(image.CopyFromRGBA(pixels, kWidth, kHeight));
    ASSERT_EQ(image.GetBytesPerPixel(), 4);

    PZZipMemFile memory;
    PZZipArchive archive;
    ASSERT_TRUE(archive.Open(&memory, 2));
    ASSERT_TRUE(archive.WriteImage(PZString("rgba.raw"), &image));
    EXPECT_EQ(Entry(archive, "rgba.raw").size(), size_t(8 + kWidth * kHeight * 3));
    PZRGBImage read;
    ASSERT_TRUE(archive.ReadImage(PZString("rgba.raw"), &read)) << ~archive.GetErrorRecord()->GetText(true);
    ASSERT_EQ(read.GetSize(), image.GetSize());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const PZColorByte want = image.GetPixel(x, y), got = read.GetPixel(x, y);
            EXPECT_TRUE(want.red == got.red && want.green == got.green && want.blue == got.blue) << "pixel " << x << "," << y;
        }
    EXPECT_TRUE(archive.Close());
}

TEST_F(ZipArchiveTest, XmlEntriesOverwriteAndParse)
{
    PZZipMemFile memory;
    PZZipArchive archive;
    ASSERT_TRUE(archive.Open(&memory, 2));
    PZXmlDocument first, second;
    first.CreateRootElement("First");
    second.CreateRootElement("Second");
    ASSERT_TRUE(archive.WriteXmlFile(PZString("d\\doc.xml"), &first, false));
    EXPECT_FALSE(archive.WriteXmlFile(PZString("d/doc.xml"), &second, false));
    EXPECT_EQ(Code(archive), PZ_ERROR_FILE_CREATION);
    ASSERT_TRUE(archive.WriteXmlFile(PZString("d/doc.xml"), &second, true));
    EXPECT_EQ(archive.GetNumEntries(), 1);
    PZXmlDocument read;
    ASSERT_TRUE(archive.ReadXmlFile(PZString("d/doc.xml"), &read));
    ASSERT_NE(read.GetRootElement(PZString("Second")), nullptr);
    EXPECT_NE(Entry(archive, "d/doc.xml").find("<Second"), std::string::npos);

    ASSERT_TRUE(archive.WriteDataRaw(PZString("bad.xml"), "<a><b></a>", 10, false));
    EXPECT_FALSE(archive.ReadXmlFile(PZString("bad.xml"), &read));
    EXPECT_EQ(Code(archive), PZ_ERROR_FILE_READ);
    EXPECT_EQ(Message(archive).rfind("TinyXML error code ", 0), 0u);
    // The XML layer's nesting guard holds for entries too.
    std::string nested;
    for (int i = 0; i < 1000; ++i)
        nested += "<a>";
    ASSERT_TRUE(archive.WriteDataRaw(PZString("deep.xml"), nested.data(), int(nested.size()), false));
    EXPECT_FALSE(archive.ReadXmlFile(PZString("deep.xml"), &read));
    EXPECT_TRUE(archive.Close());
}

TEST_F(ZipArchiveTest, MemoryArchiveThroughGetDataAttachAndReadOnly)
{
    PZZipMemFile memory;
    PZUbyteArray data;
    ASSERT_TRUE(memory.GetData(&data));
    EXPECT_EQ(data.GetCount(), 0);
    {
        PZZipArchive archive;
        ASSERT_TRUE(archive.Open(&memory, 2));
        ASSERT_TRUE(archive.WriteDataString(PZString("a\\b.txt"), PZString("in memory")));
        ASSERT_TRUE(archive.Close());
    }
    ASSERT_TRUE(memory.GetData(&data));
    ASSERT_GT(data.GetCount(), 22);

    PZZipMemFile attached;
    attached.Attach(data.GetData(), data.GetCount());
    const std::string before = Bytes(data.GetData(), data.GetCount());
    PZZipArchive reader;
    ASSERT_TRUE(reader.Open(&attached, 1));
    PZString text;
    ASSERT_TRUE(reader.ReadDataString(PZString("A/B.TXT"), &text));
    EXPECT_STREQ(~text, "in memory");
    ASSERT_TRUE(reader.Close());

    // An attached buffer is fixed: an archive that outgrows it fails, the buffer unchanged.
    ASSERT_TRUE(reader.Open(&attached, 0));
    std::string big(5000, 'x');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7919 % 251);
    ASSERT_TRUE(reader.WriteDataRaw(PZString("big"), big.data(), int(big.size()), false));
    EXPECT_FALSE(reader.Close());
    EXPECT_EQ(Code(reader), PZ_ERROR_FILE_READ);
    EXPECT_TRUE(reader.IsClosed());
    EXPECT_EQ(Bytes(data.GetData(), data.GetCount()), before);

    // SetData writes at the start and keeps a longer tail.
    PZZipMemFile plain;
    PZUbyteArray hundred, ten;
    hundred.Alloc(100, -1, true);
    std::memset(hundred.GetData(), 'h', 100);
    ten.Alloc(10, -1, true);
    std::memset(ten.GetData(), 't', 10);
    ASSERT_TRUE(plain.SetData(hundred));
    ASSERT_TRUE(plain.SetData(ten));
    ASSERT_TRUE(plain.GetData(&data));
    EXPECT_EQ(Bytes(data.GetData(), data.GetCount()), std::string(10, 't') + std::string(90, 'h'));

    // ExtractFile and AddMemFile.
    ASSERT_TRUE(reader.Open(&memory, 0));
    EXPECT_FALSE(reader.ExtractFile(0, nullptr));
    EXPECT_EQ(Code(reader), PZ_ERROR_NO_DATA);
    PZZipMemFile entry;
    ASSERT_TRUE(reader.ExtractFile(0, &entry));
    ASSERT_TRUE(reader.AddMemFile(&entry, PZString("copy.txt")));
    EXPECT_TRUE(reader.ReadDataString(PZString("copy.txt"), &text));
    EXPECT_STREQ(~text, "in memory");
    EXPECT_TRUE(reader.Close());
}

TEST_F(ZipArchiveTest, MemoryFileOnDisk)
{
    ASSERT_TRUE(MakeArchive(Path("a.zip"), {{"x", "1"}}));
    PZZipMemFile memory;
    EXPECT_FALSE(memory.LoadFromFile(PZString(Path("missing.zip").c_str())));
    ASSERT_TRUE(memory.LoadFromFile(PZString(Path("a.zip").c_str())));
    EXPECT_FALSE(memory.IsAttached());   // the loaded buffer is the memory file's own
    ASSERT_TRUE(memory.SaveToFile(PZString(Path("b.zip").c_str())));
    EXPECT_EQ(ReadWholeFile(Path("b.zip")), ReadWholeFile(Path("a.zip")));
    EXPECT_FALSE(memory.SaveToFile(PZString(Path("no/such/folder/c.zip").c_str())));
}

// Only a regular file is loaded, read to the size it has: a device never ends, a FIFO without a
// writer would block. Either is refused at once and the content stays.
TEST_F(ZipArchiveTest, MemoryFileLoadsOnlyRegularFiles)
{
    ASSERT_TRUE(MakeArchive(Path("a.zip"), {{"x", "1"}}));
    PZZipMemFile memory;
    ASSERT_TRUE(memory.LoadFromFile(PZString(Path("a.zip").c_str())));
    const int64_t length = memory.GetLength();
    ASSERT_EQ(mkfifo(Path("pipe.zip").c_str(), 0644), 0);
    for (const std::string& special : {std::string("/dev/zero"), Path("pipe.zip"), m_folder.Root()})
    {
        EXPECT_FALSE(memory.LoadFromFile(PZString(special.c_str()))) << special;
        EXPECT_EQ(memory.GetLength(), length) << special;
    }
}

// Written archives given as a symbolic link: the file it names gets the archive, beside itself,
// and the link stays, for a new archive and a changed one alike.
TEST_F(ZipArchiveTest, WrittenArchiveFollowsASymbolicLink)
{
    std::filesystem::create_directory(Path("real"));
    std::filesystem::create_symlink("real/named.zip", Path("link.zip"));
    ASSERT_TRUE(MakeArchive(Path("link.zip"), {{"x", "1"}}));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.zip")));
    {
        PZZipArchive archive;
        ASSERT_TRUE(archive.Open(PZString(Path("link.zip").c_str()), 0)) << Message(archive);
        ASSERT_TRUE(archive.WriteDataRaw(PZString("y"), "2", 1, false));
        ASSERT_TRUE(archive.Close()) << Message(archive);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.zip")));
    PZZipArchive named;
    ASSERT_TRUE(named.Open(PZString(Path("real/named.zip").c_str()), 1)) << Message(named);
    EXPECT_EQ(Entry(named, "x"), "1");
    EXPECT_EQ(Entry(named, "y"), "2");
    // Nothing else left in the link's target folder (no temporary file).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("real")), {}), 1);
}

TEST_F(ZipArchiveTest, PasswordsAndEncryption)
{
    PZZipArchive archive;
    EXPECT_FALSE(archive.SetPassword(PZString("pw")));
    EXPECT_EQ(Message(archive), "File is closed");
    ASSERT_TRUE(MakeArchive(Path("plain.zip"), {{"a", "plain"}}));
    ASSERT_TRUE(MakeArchive(Path("secret.zip"), {{"a", "secret data"}}, "s3cret"));
    ASSERT_TRUE(archive.Open(PZString(Path("plain.zip").c_str()), 1));
    EXPECT_FALSE(archive.IsEncrypted());
    ASSERT_TRUE(archive.Close());
    EXPECT_FALSE(archive.IsEncrypted());   // closed

    struct Case
    {
        const char* password;   // null: none given
        bool readable;
        const char* says;       // what the refusal tells
    };
    for (const Case c : {Case{"s3cret", true, ""}, Case{"wrong", false, "Wrong password provided"},
                         Case{"", false, "No password provided"}, Case{nullptr, false, "No password provided"}})
    {
        ASSERT_TRUE(archive.Open(PZString(Path("secret.zip").c_str()), 1));
        EXPECT_TRUE(archive.IsEncrypted());
        if (c.password)
        {
            ASSERT_TRUE(archive.SetPassword(PZString(c.password)));
        }
        const std::string bytes = Entry(archive, "a");
        EXPECT_EQ(bytes == "secret data", c.readable) << (c.password ? c.password : "(none)");
        if (!c.readable)
        {
            EXPECT_EQ(Code(archive), PZ_ERROR_FILE_READ);
            EXPECT_NE(Message(archive).find("'a'"), std::string::npos);   // names the entry
            EXPECT_EQ(Message(archive).find("wrong"), std::string::npos); // never the password
            EXPECT_NE(Message(archive).find(c.says), std::string::npos) << Message(archive);
        }
        archive.Close();
        archive.ClearError();
    }
}

TEST_F(ZipArchiveTest, SafeEntryNames)
{
    for (const char* name : {"a", "Case001\\Case.xml", "a/b/c.dat", "a..b", "..a"})
        EXPECT_TRUE(PZZipArchive::IsSafeEntryName(PZString(name))) << name;
    for (const char* name : {"", "../a", "a\\..\\..\\b", "C:x", "/abs", "\\abs", "a/..", "tab\there", "x\x7f"})
        EXPECT_FALSE(PZZipArchive::IsSafeEntryName(PZString(name))) << name;
    EXPECT_FALSE(hesko::zipkit::IsSafeEntryName(std::string("a\0b", 3)));
}

// Deflated entries whose output outruns their input: zlib still holds bytes after the last input
// byte went in, so the reader must keep asking for output. Zeros and a repeated line compress
// hardest; the sizes sit just above the reader's buffer steps, with and without a password.
TEST_F(ZipArchiveTest, HighlyCompressedEntriesReadBackWhole)
{
    const std::string line = "0.000000E+00 0.000000E+00 0.000000E+00 node result line\n";
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t size : {size_t(65537), size_t(65600), size_t(66136), size_t(131073), size_t(131072 + 777),
                        size_t(1 << 20) + 1, size_t(3 << 20) + 5})
    {
        entries.push_back({"zeros" + std::to_string(size), std::string(size, '\0')});
        std::string text;
        while (text.size() < size)
            text += line;
        text.resize(size);
        entries.push_back({"text" + std::to_string(size), text});
    }
    for (const char* password : {static_cast<const char*>(nullptr), "pw"})
    {
        const std::string path = Path(password ? "secret.zip" : "plain.zip");
        ASSERT_TRUE(MakeArchive(path, entries, password));
        PZZipArchive archive;
        ASSERT_TRUE(archive.Open(PZString(path.c_str()), 1));
        if (password)
        {
            ASSERT_TRUE(archive.SetPassword(PZString(password)));
        }
        for (const auto& [name, bytes] : entries)
        {
            EXPECT_EQ(Entry(archive, name.c_str()) == bytes, true) << name << ": " << Message(archive);
            archive.ClearError();
        }
        archive.Close();
    }
}

// Where zlib's held output meets the reader's steps depends on the size to the byte: every size
// of an all-zero entry just above the first 64 KiB step, written by our own archive code.
TEST_F(ZipArchiveTest, AllZeroEntriesOfEverySizeJustAboveTheFirstStepReadBackWhole)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t size = 65537; size <= 66136; ++size)
        entries.push_back({"zeros" + std::to_string(size), std::string(size, '\0')});
    ASSERT_TRUE(MakeArchive(Path("zeros.zip"), entries));
    PZZipArchive archive;
    ASSERT_TRUE(archive.Open(PZString(Path("zeros.zip").c_str()), 1));
    int failed = 0;
    for (const auto& [name, bytes] : entries)
    {
        failed += Entry(archive, name.c_str()) != bytes;
        archive.ClearError();
    }
    EXPECT_EQ(failed, 0) << "of " << entries.size() << " entries";
}
