#include "tests/support/Fixtures.h"
#include "API/image/PZOJpegIO.h"

#include "API/image/PZOImage.h"

#include "tests/image/image_support.h"
#include "tests/support/QuietErrorsTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A smooth picture (JPEG keeps it closely) whose rows all differ: a bottom-up test sees a flip.
void FillSmooth(PZRGBImage& image, int w, int h)
{
    image.Alloc(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, PZColorByte(PZubyte(40 + 3 * x), PZubyte(30 + 4 * y), PZubyte(200 - 2 * x - y)));
}

// The largest channel difference between two pictures of the same size; 999 when sizes differ.
int MaxDifference(const PZRGBImage& a, const PZRGBImage& b)
{
    if (a.GetSize() != b.GetSize())
        return 999;
    int worst = 0;
    for (int y = 0; y < a.GetSize().second; ++y)
        for (int x = 0; x < a.GetSize().first; ++x)
        {
            const PZColorByte p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            worst = std::max({worst, std::abs(p.red - q.red), std::abs(p.green - q.green), std::abs(p.blue - q.blue)});
        }
    return worst;
}

// A top-down PPM as an image (row 0 at the bottom).
bool ImageFromPPM(const std::string& ppm, PZRGBImage& image)
{
    int w = 0, h = 0;
    std::string pixels;
    if (!ReadPPM(ppm, w, h, pixels) || !image.Alloc(w, h, false))
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t at = (size_t(h - 1 - y) * w + x) * 3;
            image.SetPixel(x, y, PZColorByte(uint8_t(pixels[at]), uint8_t(pixels[at + 1]), uint8_t(pixels[at + 2])));
        }
    return true;
}

// A JPEG of another colour model (1: grey, 4: CMYK), made with the codec itself.
std::string EncodeComponents(int components)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = 8;
    cinfo.image_height = 8;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(8) * components, 100);
    while (cinfo.next_scanline < 8)
    {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<char*>(out), size);
    free(out);
    return bytes;
}

std::string EncodeToString(const PZRGBImage& image)
{
    size_t size = 0;
    PZubyte* block = PZJpegWriteMemory(&image, &size);
    std::string bytes(reinterpret_cast<char*>(block), size);
    PZFree(block);
    return bytes;
}

// A progressive 4:4:4 file cut to 521 bytes whose frame header states 6000 x 7000 pixels.
std::string ProgressiveFixture()
{
    return ReadFileBytes(FixturesDir() + "/render/progressive_6000x7000_truncated.jpg");
}

// The process's address-space size (VmSize) in bytes; 0 when unknown.
uint64_t AddressSpaceBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
    return 0;
}

class Jpeg : public QuietErrorsTest
{
protected:
    // Decodes from memory; the trace lines go to text.
    bool Decode(const std::string& bytes, PZRGBImage& image, std::string& text)
    {
        CaptureStderr();
        const bool ok = PZJpegReadMemory(&image, reinterpret_cast<const PZubyte*>(bytes.data()), bytes.size());
        text = GetCapturedStderr();
        return ok;
    }
    TempFolder m_folder;
};

TEST_F(Jpeg, MemoryRoundTripsKeepThePictureWithRowZeroAtTheBottom)
{
    for (const PZIntPair size : {PZIntPair(1, 1), PZIntPair(64, 48)})
    {
        PZRGBImage image, back;
        FillSmooth(image, size.first, size.second);
        const std::string bytes = EncodeToString(image);
        ASSERT_GT(bytes.size(), 100u);
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
        std::string text;
        ASSERT_TRUE(Decode(bytes, back, text)) << text;
        EXPECT_LE(MaxDifference(image, back), 6) << size.first;
    }
    // A 4-byte image is written from its colour bytes.
    PZRGBImage three;
    FillSmooth(three, 16, 8);
    PZRGBAImage four;
    four.Alloc(16, 8, false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            four.SetPixel(x, y, three.GetPixel(x, y));
    EXPECT_EQ(EncodeToString(four), EncodeToString(three));
}

TEST_F(Jpeg, OtherCodecProgramsAgreeWithUs)
{
    PZRGBImage image;
    FillSmooth(image, 40, 30);
    const std::string ours = m_folder.File("ours.jpg"), decoded = m_folder.File("ours.ppm");
    ASSERT_TRUE(PZJpegWriteFile(&image, ours.c_str()));
    ASSERT_TRUE(RunTool("djpeg -ppm '" + ours + "'", decoded));
    PZRGBImage byTool;
    ASSERT_TRUE(ImageFromPPM(ReadFileBytes(decoded), byTool));
    EXPECT_LE(MaxDifference(image, byTool), 6);

    // Their file: we read the same pixels as their decoder.
    const std::string source = m_folder.File("source.ppm"), theirs = m_folder.File("theirs.jpg");
    std::string ppm = "P6\n40 30\n255\n";
    for (int y = 29; y >= 0; --y)
        for (int x = 0; x < 40; ++x)
        {
            const PZColorByte c = image.GetPixel(x, y);
            ppm += Bytes({c.red, c.green, c.blue});
        }
    WriteFileBytes(source, ppm);
    ASSERT_TRUE(RunTool("cjpeg -quality 90 '" + source + "'", theirs));
    ASSERT_TRUE(RunTool("djpeg -ppm '" + theirs + "'", decoded));
    PZRGBImage mine;
    ASSERT_TRUE(PZJpegReadFile(&mine, theirs.c_str()));
    ASSERT_TRUE(ImageFromPPM(ReadFileBytes(decoded), byTool));
    EXPECT_LE(MaxDifference(mine, byTool), 1);
    EXPECT_LE(MaxDifference(mine, image), 6);
}

TEST_F(Jpeg, FilesAreReplacedWholeOrNotAtAll)
{
    PZRGBImage image;
    FillSmooth(image, 8, 8);
    const std::string path = m_folder.File("a.jpg");
    WriteFileBytes(path, "old");
    PZRGBImage empty;
    EXPECT_FALSE(PZJpegWriteFile(&empty, path.c_str()));
    EXPECT_EQ(ReadFileBytes(path), "old");
    CaptureStderr();
    EXPECT_FALSE(PZJpegWriteFile(&image, m_folder.File("no/such/folder/a.jpg").c_str()));
    EXPECT_FALSE(PZJpegReadFile(&image, m_folder.File("missing.jpg").c_str()));
    const std::string text = GetCapturedStderr();
    EXPECT_NE(text.find("Could not open output file!"), std::string::npos);
    EXPECT_NE(text.find("Could not open input file!\nJPEG file: " + m_folder.File("missing.jpg")), std::string::npos);
    EXPECT_TRUE(PZJpegWriteFile(&image, path.c_str()));
    EXPECT_EQ(ReadFileBytes(path).substr(0, 2), "\xFF\xD8");
}

TEST_F(Jpeg, DamagedAndUnwantedStreamsAreRefusedWithTheirReason)
{
    PZRGBImage image;
    FillSmooth(image, 64, 48);
    const std::string good = EncodeToString(image);
    const size_t sof = good.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    std::string huge = good;   // 65000 x 65000: far above the image limit
    Overwrite(huge, sof + 5, BE16(65000) + BE16(65000));
    std::string hitMarker = good;
    Overwrite(hitMarker, good.size() / 2, "\xFF\xD9");
    // A progressive picture of a few hundred bytes stating 2000 x 2000 pixels: within the limit,
    // but far too short to hold a bit for each block.
    std::string shortProgressive = ProgressiveFixture();
    const size_t sof2 = shortProgressive.find("\xFF\xC2");
    ASSERT_NE(sof2, std::string::npos);
    Overwrite(shortProgressive, sof2 + 5, BE16(2000) + BE16(2000));
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* reason;   // part of the trace line
    };
    const Case cases[] = {
        {"empty", "", "Empty input file"},
        {"not a JPEG", "GIF87a and so on", "Not a JPEG file"},
        {"header only", good.substr(0, sof), "byte"},
        {"cut in the scan", good.substr(0, good.size() / 2), "Premature end of JPEG file"},
        {"marker inside the scan", hitMarker, "premature end of data segment"},
        {"grey", EncodeComponents(1), "Input JPEG image is not 24 bit.\nJPEG data in memory block: 1 components"},
        {"CMYK", EncodeComponents(4), "Input JPEG image is not 24 bit."},
        {"too large", huge, "65000 x 65000 pixels is larger than the image limit"},
        {"far too short", shortProgressive, "bytes cannot hold a picture of 2000 x 2000 pixels"},
    };
    for (const Case& c : cases)
    {
        PZRGBImage target;
        std::string text;
        EXPECT_FALSE(Decode(c.bytes, target, text)) << c.what;
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find("memory block"), std::string::npos) << c.what << ": " << text;
    }
    // The limit is the image's own: lowered, a small picture is refused before it is made.
    const int64_t limit = PZGetImageAllocationLimit();
    PZSetImageAllocationLimit(64 * 48 * 3 - 1);
    PZRGBImage target;
    std::string text;
    EXPECT_FALSE(Decode(good, target, text));
    EXPECT_EQ(target.GetData(), nullptr);
    PZSetImageAllocationLimit(limit);
    EXPECT_TRUE(Decode(good, target, text)) << text;
    // A file names itself.
    const std::string path = m_folder.File("cut.jpg");
    WriteFileBytes(path, good.substr(0, 300));
    CaptureStderr();
    EXPECT_FALSE(PZJpegReadFile(&target, path.c_str()));
    EXPECT_NE(GetCapturedStderr().find("JPEG data in " + path + ", byte "), std::string::npos);
}

// The 521-byte progressive file would make the codec keep the coefficients of 6000 x 7000 pixels
// (252 MB) beside the picture (126 MB). Under a 128 MiB limit it is refused before the decoder
// allocates them: in a child whose address space may grow only by the limit and a little more,
// the refusal must name the limit (not a failed allocation).
TEST_F(Jpeg, ProgressiveBuffersCountAgainstTheImageLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit means nothing beside the address sanitizer's shadow memory";
#endif
    const std::string bytes = ProgressiveFixture();
    ASSERT_EQ(bytes.size(), 521u);
    const std::string path = m_folder.File("progressive.jpg");
    WriteFileBytes(path, bytes);
    const std::string log = m_folder.File("child.log");
    const pid_t pid = fork();
    if (pid == 0)
    {
        constexpr uint64_t kLimit = uint64_t(128) << 20;
        PZSetImageAllocationLimit(int64_t(kLimit));
        const uint64_t before = AddressSpaceBytes();
        rlimit space{rlim_t(before + kLimit + (uint64_t(64) << 20)), RLIM_INFINITY};
        if (before == 0 || setrlimit(RLIMIT_AS, &space) != 0)
            _exit(3);
        if (!std::freopen(log.c_str(), "w", stderr))
            _exit(3);
        PZRGBImage image;
        const bool read = PZJpegReadFile(&image, path.c_str());
        std::fflush(stderr);
        _exit(read ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the file was decoded, or the child could not be limited";
    EXPECT_NE(ReadFileBytes(log).find("6000 x 7000 pixels is larger than the image limit"), std::string::npos)
        << ReadFileBytes(log);
}

TEST_F(Jpeg, MemoryStreamGrowsSeeksAndReadsByItsRules)
{
    PZJpegMemoryStream* stream = PZJpegMemoryStreamCreate(nullptr, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->capacity, 0u);
    const std::string data(5000, 'x');
    EXPECT_EQ(PZJpegMemWrite(data.data(), 1, 4000, stream), 4000u);
    EXPECT_EQ(stream->capacity, 4096u);
    EXPECT_EQ(PZJpegMemWrite(data.data(), 100, 10, stream), 10u);
    EXPECT_EQ(stream->capacity, 8192u);
    EXPECT_EQ(stream->length, 5000u);

    EXPECT_EQ(PZJpegMemSeek(stream, -1, 0), -1);
    EXPECT_EQ(PZJpegMemTell(stream), 5000);
    EXPECT_EQ(PZJpegMemSeek(stream, -10, 1), 0);
    EXPECT_EQ(PZJpegMemTell(stream), 4990);
    char buffer[16];
    EXPECT_EQ(PZJpegMemRead(buffer, 4, 4, stream), 2u);   // 10 bytes hold two whole items
    EXPECT_EQ(PZJpegMemTell(stream), 5000);
    EXPECT_EQ(PZJpegMemSeek(stream, 100, 2), 0);          // past the end is allowed ...
    EXPECT_EQ(PZJpegMemRead(buffer, 1, 4, stream), 0u);   // ... and reads nothing
    EXPECT_EQ(PZJpegMemWrite("ab", 1, 2, stream), 2u);    // writing there leaves a zero gap
    const PZubyte* bytes = nullptr;
    size_t length = 0;
    ASSERT_TRUE(PZJpegMemoryStreamGetBuffer(stream, &bytes, &length));
    EXPECT_EQ(length, 5102u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes) + 4998, 104), "xx" + std::string(100, '\0') + "ab");
    PZJpegMemoryStreamFree(stream);
    EXPECT_FALSE(PZJpegMemoryStreamGetBuffer(nullptr, &bytes, &length));

    // A stream over a caller's block reads it and never writes into it.
    const PZubyte block[4] = {1, 2, 3, 4};
    stream = PZJpegMemoryStreamCreate(block, 4);
    EXPECT_EQ(PZJpegMemWrite("z", 1, 1, stream), 0u);
    EXPECT_EQ(PZJpegMemRead(buffer, 3, 2, stream), 1u);
    EXPECT_EQ(buffer[2], 3);
    PZJpegMemoryStreamFree(stream);
}

} // namespace
