// Files that are not plain files. Every whole-file writer (documentation page, BMP, GIF, SGI,
// JPEG, PZF, AVI, settings store, interface file) follows a symbolic link and keeps it, writes a
// FIFO or device in place and keeps its node, and refuses a folder. Every reader that takes a path
// refuses a folder, a FIFO and /dev/zero at once, without blocking or reading without end.
// Everything happens in a private temporary folder; device nodes are made there (root only).
#include "API/files/PZOASCIIFile.h"
#include "API/files/PZOPropertyDoc.h"
#include "API/files/PZOXml.h"
#include "tests/files/temp_folder.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/image/PZOGifWriter.h"
#include "API/image/PZOImage.h"
#include "API/image/PZOImageDIB.h"
#include "API/image/PZOImageImpExp.h"
#include "API/image/PZOJpegIO.h"
#include "tests/support/QuietErrorsTest.h"

#include "platform/avi/AviWriter.h"
#include "platform/hif/HifStore.h"
#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A small picture every image writer takes.
std::vector<PZubyte> Pixels()
{
    std::vector<PZubyte> pixels(size_t(16) * 12 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = PZubyte(i * 7 % 251);
    return pixels;
}

struct Writer
{
    const char* name;
    std::function<bool(const std::string& path)> write;
};

std::vector<Writer> Writers()
{
    static const std::vector<PZubyte> pixels = Pixels();
    const PZIntPair size(16, 12);
    return {
        {"documentation page", [](const std::string& p) { return PZWritePropertyDocumentation(p.c_str()); }},
        {"BMP", [size](const std::string& p) { return PZImageSaveRGBDataToBMP(pixels.data(), size, p.c_str()); }},
        {"GIF", [size](const std::string& p) { return PZImageSaveRGBDataToGIF(pixels.data(), size, p.c_str()); }},
        // SGI fills in its row tables at the end: a FIFO gets its bytes through a spool file
        {"SGI", [size](const std::string& p) { return PZImageSaveRGBDataToSGIRGB(pixels.data(), size, p.c_str()); }},
        {"JPEG",
         [](const std::string& p) {
             PZRGBImage image;
             if (!image.Alloc(16, 12, false))
                 return false;
             std::memcpy(image.GetData(), pixels.data(), pixels.size());
             return PZJpegWriteFile(&image, p.c_str());
         }},
        {"PZF",
         [](const std::string& p) {
             PZFParser writer(nullptr, "");
             writer.SetOutputFileName(p.c_str());
             if (!writer.CreateOutputFile(true, false))
                 return false;
             PZFNodeBlock block(&writer, 1);
             bool ok = block.Allocate(3, false);
             for (int i = 0; ok && i < 3; ++i)
                 block.AddNode(float(i), 1.0f, 2.0f, -1);
             ok = ok && block.WriteBlock();
             return writer.CloseOutputFile() && ok;
         }},
        // AVI also goes back to its headers at the end
        {"AVI",
         [](const std::string& p) {
             using namespace hesko::avi;
             std::vector<uint8_t> dib(DibStride(8) * 8, 0x55);
             AviWriter film;
             return film.Create(p, 10, Codec::Uncompressed) && film.WriteFrame({8, 8, dib.data(), dib.size()}) &&
                    film.Close();
         }},
        {"settings store",
         [](const std::string& p) {
             return hesko::settings::WriteFileAtomically(p, "[Key]\n\"Width\"=\"800\"\n", 0600, nullptr);
         }},
        {"interface file",
         [](const std::string& p) {
             hesko::hif::HifWriter file(hesko::hif::HifContent::Results, hesko::hif::HifFormat::Database);
             file.Add(0, "HIERARCH", {1}, {0, 1, 1, 1, 0, 0, 0});
             return file.Write(p, nullptr);
         }},
    };
}

// Names in the folder other than the given ones (temporary files left behind).
std::vector<std::string> Others(const TempFolder& folder, std::initializer_list<std::string> expected)
{
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
    {
        const std::string name = entry.path().filename();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            others.push_back(name);
    }
    return others;
}

// Reads a FIFO on its own thread while a writer writes it: all bytes until the writer has
// finished and closed it.
class FifoReader
{
public:
    explicit FifoReader(const std::string& path)
    {
        // Opened at once (non-blocking), so the writer's open finds a reader.
        m_fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0)
            m_thread = std::thread([this] { Run(); });
    }
    ~FifoReader() { Finish(); }
    bool IsOpen() const { return m_fd >= 0; }
    // Called once the writer returned: the rest is drained, then the reader stops.
    std::string Finish()
    {
        m_writerDone = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
        return m_bytes;
    }

private:
    void Run()
    {
        char buffer[65536];
        for (;;)
        {
            const ssize_t n = read(m_fd, buffer, sizeof(buffer));
            if (n > 0)
                m_bytes.append(buffer, size_t(n));
            else if (n == 0 && m_writerDone)
                return;   // no writer any more, and the one expected has finished
            else
                usleep(1000);   // not opened by the writer yet, or no data for now
        }
    }

    int m_fd = -1;
    std::atomic<bool> m_writerDone{false};
    std::string m_bytes;
    std::thread m_thread;
};

class SpecialFileTargets : public QuietErrorsTest
{
protected:
    // What the writer puts into a plain new file.
    static std::string Reference(const Writer& w, const TempFolder& folder)
    {
        const std::string path = folder.File("reference");
        EXPECT_TRUE(w.write(path)) << w.name;
        std::string bytes = ReadFileBytes(path);
        fs::remove(path);
        return WithoutWriteTime(bytes);
    }

    // The documentation page closes with the second it was written, which can tick between the
    // reference and a later write: that stamp's digits are masked before bytes are compared.
    static std::string WithoutWriteTime(std::string bytes)
    {
        const std::string stamp = "File updated: ";
        const size_t at = bytes.find(stamp);
        if (at == std::string::npos)
            return bytes;
        for (size_t i = at + stamp.size(); i < bytes.size() && bytes[i] != '<'; ++i)
        {
            if (bytes[i] >= '0' && bytes[i] <= '9')
                bytes[i] = '0';
        }
        return bytes;
    }
};

TEST_F(SpecialFileTargets, LinksAreFollowedAndKeptFifosWrittenInPlaceFoldersRefused)
{
    for (const Writer& w : Writers())
    {
        SCOPED_TRACE(w.name);
        TempFolder folder;
        const std::string expected = Reference(w, folder);
        ASSERT_FALSE(expected.empty());

        // A link to a file (relative, through a second link): the file is replaced, the links stay.
        WriteFileBytes(folder.File("real"), "old content");
        fs::create_symlink("real", folder.File("middle"));
        fs::create_symlink("middle", folder.File("link"));
        EXPECT_TRUE(w.write(folder.File("link")));
        EXPECT_TRUE(fs::is_symlink(folder.File("link")));
        EXPECT_EQ(fs::read_symlink(folder.File("link")), "middle");
        EXPECT_TRUE(fs::is_symlink(folder.File("middle")));
        EXPECT_TRUE(WithoutWriteTime(ReadFileBytes(folder.File("real"))) == expected);
        EXPECT_EQ(Others(folder, {"real", "middle", "link"}), std::vector<std::string>{});

        // A dangling link: the file it names is made.
        fs::create_symlink("missing", folder.File("dangling"));
        EXPECT_TRUE(w.write(folder.File("dangling")));
        EXPECT_TRUE(fs::is_symlink(folder.File("dangling")));
        EXPECT_TRUE(WithoutWriteTime(ReadFileBytes(folder.File("missing"))) == expected);

        // A FIFO with a reader: the reader gets every byte, the FIFO stays.
        const std::string fifo = folder.File("pipe");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        FifoReader reader(fifo);
        ASSERT_TRUE(reader.IsOpen());
        const bool written = w.write(fifo);
        const std::string received = reader.Finish();
        EXPECT_TRUE(written);
        EXPECT_TRUE(WithoutWriteTime(received) == expected) << received.size() << " bytes received, " << expected.size() << " written";
        EXPECT_TRUE(fs::is_fifo(fifo));

        // A folder: refused, and nothing is put beside or inside it.
        fs::create_directory(folder.File("folder"));
        WriteFileBytes(folder.File("folder/inside"), "kept");
        EXPECT_FALSE(w.write(folder.File("folder")));
        EXPECT_TRUE(fs::is_directory(folder.File("folder")));
        EXPECT_EQ(ReadFileBytes(folder.File("folder/inside")), "kept");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.File("folder")), fs::directory_iterator()), 1);
        EXPECT_EQ(Others(folder, {"real", "middle", "link", "dangling", "missing", "pipe", "folder"}),
                  std::vector<std::string>{});
    }
}

// A private copy of the full device (every write fails with ENOSPC): the failure is reported and
// the node stays a device.
TEST_F(SpecialFileTargets, AFullDeviceReportsTheFailureAndKeepsItsNode)
{
    TempFolder folder;
    const std::string full = folder.File("full");
    if (mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        GTEST_SKIP() << "cannot make a device node in " << folder.Path() << " (" << std::strerror(errno)
                     << "): needs root";
    for (const Writer& w : Writers())
    {
        SCOPED_TRACE(w.name);
        EXPECT_FALSE(w.write(full));
        struct stat status{};
        ASSERT_EQ(lstat(full.c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
        EXPECT_EQ(status.st_rdev, makedev(1, 7));
        EXPECT_EQ(Others(folder, {"full"}), std::vector<std::string>{});
    }
}

struct Reader
{
    const char* name;
    std::function<bool(const std::string& path)> read;   // true when the file was taken
};

TEST_F(SpecialFileTargets, ReadersRefuseFoldersFifosAndEndlessDevices)
{
    const Reader readers[] = {
        {"PZF",
         [](const std::string& p) {
             PZFParser parser(nullptr, p.c_str());
             return parser.ParseFile(nullptr);
         }},
        {"property document", [](const std::string& p) { return PZXmlDocument().LoadFile(p.c_str()); }},
        {"interface file",
         [](const std::string& p) {
             std::string error;
             uint64_t position = 0;
             return hesko::hif::HifReadFile(p, &position, &error) != nullptr;
         }},
        {"BMP", [](const std::string& p) { return PZDIBSection().Load(p.c_str()); }},
        {"BMP probe", [](const std::string& p) { return PZIsBMPFile(p.c_str()); }},
        {"JPEG",
         [](const std::string& p) {
             PZRGBImage image;
             return PZJpegReadFile(&image, p.c_str());
         }},
        {"SGI",
         [](const std::string& p) {
             PZRGBImage image;
             return PZReadSGIRGBFile(p.c_str(), &image);
         }},
        {"text file",
         [](const std::string& p) {
             PZASCIIFile file;
             PZString line;
             return file.Open(p.c_str(), PZ_FILE_READ) && file.ReadLine(line);
         }},
        {"settings store",
         [](const std::string& p) {
             hesko::settings::Document document;
             return hesko::settings::Store(p).Load(document);
         }},
    };
    TempFolder folder;
    const std::string fifo = folder.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const Reader& r : readers)
        for (const std::string& path : {folder.Path(), fifo, std::string("/dev/zero")})
        {
            // A FIFO without a writer would block an open that waits; /dev/zero never ends.
            EXPECT_FALSE(r.read(path)) << r.name << " took " << path;
        }
}

}  // namespace
