#include "platform/avi/AviWriter.h"

#include "tests/files/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include <csignal>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace hesko::avi;

// A bottom-up 24-bit DIB of a smooth picture that moves with the frame number, so a frame out
// of place or upside down shows; smooth so that JPEG keeps it close.
std::vector<uint8_t> MakeDib(int w, int h, int frame)
{
    const uint64_t stride = DibStride(w);
    std::vector<uint8_t> dib(stride * h, 0xAB);  // the row padding must not reach the picture
    for (int y = 0; y < h; ++y)  // y counts from the picture's top
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = &dib[stride * (h - 1 - y) + 3 * x];
            p[0] = uint8_t(40 + 150 * x / w);                          // blue
            p[1] = uint8_t(30 + 180 * y / h);                          // green
            p[2] = uint8_t(60 + 20 * frame + 100 * (x + y) / (w + h)); // red
        }
    return dib;
}

// The picture as top-down RGB rows, as the decoder gives it back.
std::string TopDownRgb(const std::vector<uint8_t>& dib, int w, int h)
{
    const uint64_t stride = DibStride(w);
    std::string rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* p = &dib[stride * (h - 1 - y) + 3 * x];
            rgb += char(p[2]);
            rgb += char(p[1]);
            rgb += char(p[0]);
        }
    return rgb;
}

bool RunCommand(const std::string& command, std::string& out)
{
    out.clear();
    std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    return pclose(pipe) == 0;
}

// ffprobe's view of the film's video stream: key=value lines.
std::map<std::string, std::string> Probe(const std::string& path)
{
    std::string text;
    std::map<std::string, std::string> fields;
    if (!RunCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
             "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of default=nw=1 '" + path + "'",
             text))
        return fields;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        const size_t eq = line.find('=');
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return fields;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class AviFilm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.Path().empty());
        std::string ignored;
        // The decoder is a package of the project's setup; without it these tests cannot judge.
        ASSERT_TRUE(RunCommand("ffprobe -version", ignored)) << "ffprobe (package ffmpeg) is missing";
    }

    // Writes frames 0..count-1 of MakeDib and closes the film.
    void WriteFilm(const std::string& path, Codec codec, uint32_t rate, int count)
    {
        AviWriter writer;
        ASSERT_TRUE(writer.Create(path, rate, codec)) << writer.Error();
        for (int i = 0; i < count; ++i)
        {
            const std::vector<uint8_t> dib = MakeDib(kWidth, kHeight, i);
            ASSERT_TRUE(writer.WriteFrame({kWidth, kHeight, dib.data(), dib.size()})) << writer.Error();
        }
        ASSERT_TRUE(writer.Close()) << writer.Error();
    }

    // An odd width, so that every DIB row carries padding.
    static constexpr int kWidth = 37;
    static constexpr int kHeight = 22;
    TempFolder m_folder;
};

TEST_F(AviFilm, IndependentDecoderReadsBothCodecsBackToTheSourceFrames)
{
    struct Case
    {
        Codec codec;
        const char* name;
        uint32_t rate;
        int worstChannelError;  // 0: the same bytes
        double meanChannelError;
    };
    const Case cases[] = {
        {Codec::Uncompressed, "rawvideo", 12, 0, 0.0},
        {Codec::MotionJpeg, "mjpeg", 25, 40, 3.0},
    };
    constexpr int kFrames = 4;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder.File(std::string(c.name) + ".avi");
        WriteFilm(path, c.codec, c.rate, kFrames);

        auto probe = Probe(path);
        EXPECT_EQ(probe["codec_name"], c.name);
        EXPECT_EQ(probe["width"], std::to_string(kWidth));
        EXPECT_EQ(probe["height"], std::to_string(kHeight));
        EXPECT_EQ(probe["r_frame_rate"], std::to_string(c.rate) + "/1");
        EXPECT_EQ(probe["nb_read_frames"], std::to_string(kFrames));

        std::string decoded;
        ASSERT_TRUE(RunCommand("ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt rgb24 -", decoded));
        const size_t frameBytes = size_t(kWidth) * kHeight * 3;
        ASSERT_EQ(decoded.size(), frameBytes * kFrames);
        for (int i = 0; i < kFrames; ++i)
        {
            const std::string source = TopDownRgb(MakeDib(kWidth, kHeight, i), kWidth, kHeight);
            int worst = 0;
            double sum = 0;
            for (size_t k = 0; k < frameBytes; ++k)
            {
                const int d = std::abs(int(uint8_t(source[k])) - int(uint8_t(decoded[i * frameBytes + k])));
                worst = std::max(worst, d);
                sum += d;
            }
            EXPECT_LE(worst, c.worstChannelError) << "frame " << i;
            EXPECT_LE(sum / double(frameBytes), c.meanChannelError) << "frame " << i;
        }
    }
}

// The size limit is checked by RiffSizeOf before each frame, so it must be the size real
// films carry; then the refusal point of a full-HD uncompressed film follows from it.
TEST_F(AviFilm, RiffSizeArithmeticMatchesWrittenFilmsAndRefusesPast2GiB)
{
    for (Codec codec : {Codec::Uncompressed, Codec::MotionJpeg})
    {
        const std::string path = m_folder.File("size.avi");
        WriteFilm(path, codec, 10, 3);
        const std::string bytes = ReadFileBytes(path);
        ASSERT_GT(bytes.size(), kHeaderBytes);
        const uint32_t riff = uint32_t(uint8_t(bytes[4])) | uint32_t(uint8_t(bytes[5])) << 8 |
                              uint32_t(uint8_t(bytes[6])) << 16 | uint32_t(uint8_t(bytes[7])) << 24;
        EXPECT_EQ(riff, bytes.size() - 8);
        // Uncompressed chunks: 8 header bytes and the even DIB.
        if (codec == Codec::Uncompressed)
        {
            EXPECT_EQ(RiffSizeOf(3, 3 * (8 + DibStride(kWidth) * kHeight)), bytes.size() - 8);
        }
    }
    const uint64_t chunk = 8 + DibStride(1920) * 1080;
    EXPECT_LE(RiffSizeOf(345, 345 * chunk), kRiffSizeLimit);
    EXPECT_GT(RiffSizeOf(346, 346 * chunk), kRiffSizeLimit);

    // A single frame past the limit is refused before a byte of it is read or written: its
    // pixels lie in memory that may not be touched at all.
    constexpr int kW = 32767, kH = 21846;
    const size_t bytes = size_t(DibStride(kW)) * kH;
    ASSERT_GT(bytes, kRiffSizeLimit);
    void* untouchable = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(untouchable, MAP_FAILED);
    const std::string path = m_folder.File("huge.avi");
    AviWriter writer;
    ASSERT_TRUE(writer.Create(path, 10, Codec::Uncompressed));
    EXPECT_FALSE(writer.WriteFrame({kW, kH, static_cast<const uint8_t*>(untouchable), bytes}));
    EXPECT_NE(writer.Error().find("2 GiB"), std::string::npos) << writer.Error();
    EXPECT_FALSE(writer.Close());
    munmap(untouchable, bytes);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(AviFilm, RefusedFramesAndFailedFilmsLeaveTheOldFileWhole)
{
    const std::string path = m_folder.File("film.avi");
    WriteFileBytes(path, "old film");
    const std::vector<uint8_t> dib = MakeDib(kWidth, kHeight, 0);
    const std::vector<uint8_t> other = MakeDib(kWidth + 1, kHeight, 0);
    {
        AviWriter writer;
        ASSERT_TRUE(writer.Create(path, 5, Codec::Uncompressed));
        // Nothing written yet: closing a film without frames fails.
        EXPECT_FALSE(writer.Close());
        EXPECT_NE(writer.Error().find("at least one frame"), std::string::npos) << writer.Error();
        EXPECT_EQ(ReadFileBytes(path), "old film");

        ASSERT_TRUE(writer.Create(path, 5, Codec::MotionJpeg));
        ASSERT_TRUE(writer.WriteFrame({kWidth, kHeight, dib.data(), dib.size()}));
        struct Bad
        {
            DibFrame frame;
            const char* says;
        };
        const Bad bad[] = {
            {{kWidth + 1, kHeight, other.data(), other.size()}, "differs from the film's"},
            {{kWidth, kHeight, dib.data(), dib.size() - 1}, "bytes given"},
            {{kWidth, kHeight, nullptr, dib.size()}, "bytes given"},
            {{0, kHeight, dib.data(), dib.size()}, "outside 1..32767"},
            {{40000, 1, dib.data(), dib.size()}, "outside 1..32767"},
        };
        for (const Bad& b : bad)
        {
            EXPECT_FALSE(writer.WriteFrame(b.frame));
            EXPECT_NE(writer.Error().find(b.says), std::string::npos) << writer.Error();
            EXPECT_NE(writer.Error().find("film.avi, frame 2"), std::string::npos) << writer.Error();
        }
        EXPECT_EQ(writer.FrameCount(), 1u);
        // Dropped by destruction without Close.
    }
    EXPECT_EQ(ReadFileBytes(path), "old film");
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"film.avi"});

    AviWriter writer;
    EXPECT_FALSE(writer.Create(m_folder.File("no/such/folder/film.avi"), 5, Codec::Uncompressed));
    EXPECT_NE(writer.Error().find("no/such/folder/film.avi"), std::string::npos) << writer.Error();
    EXPECT_FALSE(writer.Create(path, 0, Codec::Uncompressed));
    // A film that keeps frames refused on the way ends with those written before.
    ASSERT_TRUE(writer.Create(path, 5, Codec::Uncompressed));
    ASSERT_TRUE(writer.WriteFrame({kWidth, kHeight, dib.data(), dib.size()}));
    EXPECT_FALSE(writer.WriteFrame({kWidth + 1, kHeight, other.data(), other.size()}));
    ASSERT_TRUE(writer.Close()) << writer.Error();
    EXPECT_EQ(Probe(path)["nb_read_frames"], "1");
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"film.avi"});
}

// A film written in a child process whose files may not grow beyond 16 KB, as on a full disk:
// the failure is reported (by a frame or by Close), and the old film and the folder stay as
// they were.
TEST_F(AviFilm, AFailedWriteIsReportedAndTheOldFilmStaysWhole)
{
    const std::string path = m_folder.File("film.avi");
    WriteFileBytes(path, "old film");
    const pid_t pid = fork();
    if (pid == 0)
    {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16384, 16384};
        setrlimit(RLIMIT_FSIZE, &limit);
        AviWriter writer;
        if (!writer.Create(path, 10, Codec::Uncompressed)) _exit(3);
        bool ok = true;
        for (int i = 0; i < 20 && ok; ++i)
        {
            const std::vector<uint8_t> dib = MakeDib(kWidth, kHeight, i);
            ok = writer.WriteFrame({kWidth, kHeight, dib.data(), dib.size()});
        }
        ok = ok && writer.Close();
        _exit(ok ? 0 : writer.Error().find("film.avi.tmp-") != std::string::npos ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);  // reported, naming the file written
    EXPECT_TRUE(ReadFileBytes(path) == "old film") << "the old film was replaced";
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"film.avi"});
}

}  // namespace
