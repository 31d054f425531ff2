#include "API/image/PZOImageImpExp.h"

#include "API/image/PZOImage.h"
#include "API/image/PZOImageDIB.h"

#include "tests/image/image_support.h"
#include "tests/support/QuietErrorsTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>

namespace {

class ImageFiles : public QuietErrorsTest
{
protected:
    std::string Save(const PZRGBImage& image, int type, const std::string& name)
    {
        const std::string path = m_folder.File(name);
        PZRGBImage copy(image);
        EXPECT_TRUE(copy.Save(type, path.c_str())) << name;
        return ReadFileBytes(path);
    }
    TempFolder m_folder;
};

PZRGBImage Picture(std::initializer_list<std::array<int, 3>> pixels)
{
    PZRGBImage image;
    image.Alloc(int(pixels.size()), 1, true);
    int x = 0;
    for (const auto& p : pixels)
        image.SetPixel(x++, 0, PZColorByte(PZubyte(p[0]), PZubyte(p[1]), PZubyte(p[2])));
    return image;
}

std::string SGIHeader(int w, int h)
{
    std::string name = "Image dump, Kelvatro ASA";
    std::string header = BE16(474) + Bytes({1, 1}) + BE16(3) + BE16(w) + BE16(h) + BE16(3) + BE32(0) + BE32(255) +
                         BE32(0) + name + std::string(80 - name.size(), '\0');
    return header + std::string(512 - header.size(), '\0');
}

TEST_F(ImageFiles, PPMAndBMPBytes)
{
    const PZRGBImage one = Picture({{10, 20, 30}});
    EXPECT_EQ(Save(one, PZ_IMAGE_FILE_PPM, "1.ppm"), "P6\n# Image dump, Kelvatro ASA\n1 1\n255\n" + Bytes({10, 20, 30}));
    const PZRGBImage five = Picture({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}});
    EXPECT_EQ(Save(five, PZ_IMAGE_FILE_PPM, "5.ppm"),
              "P6\n# Image dump, Kelvatro ASA\n5 1\n255\n" + Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));

    auto bmp = [](int w, int h, const std::string& rows) {
        return "BM" + LE32(uint32_t(54 + rows.size())) + LE32(0) + LE32(54) + LE32(40) + LE32(w) + LE32(h) +
               LE16(1) + LE16(24) + std::string(24, '\0') + rows;
    };
    EXPECT_EQ(Save(one, PZ_IMAGE_FILE_BMP, "1.bmp"), bmp(1, 1, Bytes({30, 20, 10, 0})));
    EXPECT_EQ(Save(five, PZ_IMAGE_FILE_BMP, "5.bmp"),
              bmp(5, 1, Bytes({3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13, 0})));
    const PZRGBImage two = Picture({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(Save(two, PZ_IMAGE_FILE_BMP, "2.bmp"), bmp(2, 1, Bytes({3, 2, 1, 6, 5, 4, 0, 0})));
}

TEST_F(ImageFiles, SGIBytesAndRunLengthRows)
{
    const PZRGBImage one = Picture({{10, 20, 30}});
    EXPECT_EQ(Save(one, PZ_IMAGE_FILE_SGI, "1.rgb"),
              SGIHeader(1, 1) + BE32(536) + BE32(539) + BE32(542) + BE32(3) + BE32(3) + BE32(3) +
                  Bytes({1, 10, 0, 1, 20, 0, 1, 30, 0}));
    const PZRGBImage five = Picture({{1, 9, 10}, {2, 9, 20}, {3, 9, 30}, {3, 9, 40}, {3, 9, 50}});
    EXPECT_EQ(Save(five, PZ_IMAGE_FILE_SGI, "5.rgb"),
              SGIHeader(5, 1) + BE32(536) + BE32(542) + BE32(545) + BE32(6) + BE32(3) + BE32(9) +
                  Bytes({0x82, 1, 2, 3, 3, 0}) + Bytes({5, 9, 0}) + Bytes({0x83, 10, 20, 30, 1, 40, 1, 50, 0}));

    // Rows of 4-byte pixels, the encoded channel in byte 1.
    auto encode = [](const std::vector<int>& values) {
        std::vector<PZubyte> row(values.size() * 4, 0xEE), out(2 * values.size() + 10);
        for (size_t i = 0; i < values.size(); ++i)
            row[4 * i + 1] = PZubyte(values[i]);
        const int n = PZSGICompressRow(row.data(), out.data(), 1, int(values.size()));
        return std::string(out.begin(), out.begin() + n);
    };
    EXPECT_EQ(encode(std::vector<int>(300, 7)), Bytes({126, 7, 126, 7, 48, 7, 0}));
    EXPECT_EQ(encode({1, 2, 3, 3, 3}), Bytes({0x82, 1, 2, 3, 3, 0}));
    EXPECT_EQ(encode({5}), Bytes({1, 5, 0}));
    std::vector<int> distinct(130);
    for (int i = 0; i < 130; ++i)
        distinct[size_t(i)] = i;
    const std::string long_literal = encode(distinct);
    EXPECT_EQ(uint8_t(long_literal[0]), 0x80 | 126);
    EXPECT_EQ(uint8_t(long_literal[127]), 0x80 | 2);   // 126 + 2 literal values, then two runs of one
    EXPECT_EQ(long_literal.substr(long_literal.size() - 5), Bytes({1, 128, 1, 129, 0}));
}

// The directory entries of a one-strip TIFF, as the format lays them out.
std::string TIFFDirectory(int w, int h, uint32_t at)
{
    const uint32_t extra = at + 150;
    auto entry = [](int tag, int type, uint32_t count, uint32_t value) {
        return LE16(tag) + LE16(type) + LE32(count) + LE32(value);
    };
    return LE16(12) + entry(256, 4, 1, w) + entry(257, 4, 1, h) + entry(258, 3, 3, extra) + entry(259, 3, 1, 1) +
           entry(262, 3, 1, 2) + entry(273, 4, 1, 8) + entry(277, 3, 1, 3) + entry(278, 4, 1, 8192 / (3 * w)) +
           entry(279, 4, 1, 3 * w * h) + entry(282, 5, 1, extra + 14) + entry(283, 5, 1, extra + 22) +
           entry(296, 3, 1, 1) + LE32(0) + LE16(8) + LE16(8) + LE16(8) + LE32(8) + LE32(3 * w * h) + LE32(w) +
           LE32(1) + LE32(h) + LE32(1);
}

TEST_F(ImageFiles, TIFFLayout)
{
    const PZRGBImage one = Picture({{10, 20, 30}});
    EXPECT_EQ(Save(one, PZ_IMAGE_FILE_TIFF, "1.tif"),
              "II" + LE16(42) + LE32(12) + Bytes({10, 20, 30, 0}) + TIFFDirectory(1, 1, 12));
    const PZRGBImage five = Picture({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}});
    EXPECT_EQ(Save(five, PZ_IMAGE_FILE_TIFF, "5.tif"),
              "II" + LE16(42) + LE32(24) + Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}) +
                  TIFFDirectory(5, 1, 24));

    // Directory entries (tag at +0, value at +8) of wider pictures.
    auto entryValue = [](const std::string& file, int index) {
        return ReadLE32(file, ReadLE32(file, 4) + 2 + 12 * index + 8);
    };
    PZRGBImage ten;
    FillPattern(ten, 10, 10);
    const std::string t10 = Save(ten, PZ_IMAGE_FILE_TIFF, "10.tif");
    EXPECT_EQ(entryValue(t10, 5), 8u);      // StripOffsets
    EXPECT_EQ(entryValue(t10, 8), 300u);    // StripByteCounts
    PZRGBImage wide;
    FillPattern(wide, 3000, 3);
    const std::string t3000 = Save(wide, PZ_IMAGE_FILE_TIFF, "3000.tif");
    EXPECT_EQ(entryValue(t3000, 7), 1u);    // RowsPerStrip
    const uint32_t offsets = entryValue(t3000, 5);
    EXPECT_EQ(ReadLE32(t3000, offsets + 8), 8u + 2 * 9000);   // the third strip
}

TEST_F(ImageFiles, EPSText)
{
    const PZRGBImage one = Picture({{10, 171, 255}});
    const std::string expected =
        "%!PS-Adobe-2.0 EPSF-2.0\n%%Title: \n%%Creator: \n%%BoundingBox: 0 0 0 0\n%%Pages: 1\n%%EndProlog\n"
        "%%EndComments\n\n%%Page: 1 1\n\ngsave\n\n20 dict begin\n\n"
        "/bwproc {\n    rgbproc\n    dup length 3 idiv string 0 3 0\n    5 -1 roll {\n"
        "    add 2 1 roll 1 sub dup 0 eq\n    { pop 3 idiv 3 -1 roll dup 4 -1 roll dup\n"
        "        3 1 roll 5 -1 roll put 1 add 3 0 }\n    { 2 1 roll } ifelse\n    } forall\n"
        "    pop pop pop\n} def\nsystemdict /colorimage known not {\n    /colorimage {\n        pop\n"
        "        pop\n        /rgbproc exch def\n        { bwproc } image\n    } def\n} if\n\n"
        "/picstr 3 string def\n\n1 1 scale\n\n1 1 8\n[1 0 0 1 0 0]\n{currentfile picstr readhexstring pop}\n"
        "false 3\ncolorimage\n0aabff\n\nshowpage\n\nend\n\ngrestore\n\n\n";
    EXPECT_EQ(Save(one, PZ_IMAGE_FILE_EPS, "1.eps"), expected);

    PZRGBImage big;
    FillPattern(big, 640, 480);
    const std::string eps = Save(big, PZ_IMAGE_FILE_EPS, "640.eps");
    EXPECT_NE(eps.find("\n%%BoundingBox: 0 0 639 479\n"), std::string::npos);
    // 32 bytes per line: 60 hexadecimal characters and a line feed, the last line shorter.
    PZRGBImage eleven;
    FillPattern(eleven, 11, 1);
    const std::string e11 = Save(eleven, PZ_IMAGE_FILE_EPS, "11.eps");
    const size_t data = e11.find("colorimage\n", e11.find("false 3")) + 11;
    EXPECT_EQ(e11.find('\n', data), data + 64);
    EXPECT_EQ(e11.find('\n', data + 65), data + 65 + 2);
}

// ---------------------------------------------------------------------------------------------
// Independent readers

void ExpectSamePicture(const PZRGBImage& image, const std::string& ppm, const std::string& what)
{
    int w = 0, h = 0;
    std::string pixels;
    ASSERT_TRUE(ReadPPM(ppm, w, h, pixels)) << what;
    ASSERT_EQ(PZIntPair(w, h), image.GetSize()) << what;
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const PZColorByte c = image.GetPixel(x, h - 1 - y);
            const size_t at = (size_t(y) * w + x) * 3;
            wrong += PZColorByte(uint8_t(pixels[at]), uint8_t(pixels[at + 1]), uint8_t(pixels[at + 2])) != c;
        }
    EXPECT_EQ(wrong, 0) << what;
}

TEST_F(ImageFiles, OtherReadersSeeTheSamePixels)
{
    PZRGBImage image;
    FillPattern(image, 7, 5);
    struct Case
    {
        int type;
        const char* file;
        std::string command;   // %s: the file
    };
    const Case cases[] = {
        {PZ_IMAGE_FILE_PPM, "p.ppm", "cat %s"},
        {PZ_IMAGE_FILE_BMP, "p.bmp", "bmptopnm %s"},
        {PZ_IMAGE_FILE_SGI, "p.rgb", "sgitopnm %s"},
        {PZ_IMAGE_FILE_TIFF, "p.tif", "tifftopnm %s"},
        {PZ_IMAGE_FILE_EPS, "p.eps", "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -g7x5 -sOutputFile=- %s"},
    };
    for (const Case& c : cases)
    {
        const std::string file = m_folder.File(c.file), out = file + ".out.ppm";
        ASSERT_TRUE(image.Save(c.type, file.c_str())) << c.file;
        std::string command = c.command;
        command.replace(command.find("%s"), 2, "'" + file + "'");
        ASSERT_EQ(std::system((command + " > '" + out + "' 2>/dev/null").c_str()), 0) << command;
        ExpectSamePicture(image, ReadFileBytes(out), c.file);
    }
    // And the library's own readers of the two formats it reads.
    for (const char* file : {"p.bmp", "p.rgb"})
    {
        PZRGBImage loaded;
        int type = 0;
        ASSERT_TRUE(loaded.Load(m_folder.File(file).c_str(), 0, &type)) << file;
        EXPECT_EQ(type, std::string(file) == "p.bmp" ? PZ_IMAGE_FILE_BMP : PZ_IMAGE_FILE_SGI);
        EXPECT_TRUE(loaded.IsEqual(image)) << file;
        EXPECT_EQ(loaded.GetKind(), 1);
    }
}

// Rows of 24-bit pixels with and without padding to four bytes take different roads in the BMP
// reader; both give back the picture that was written, over an image that had other pixels.
TEST_F(ImageFiles, BMPReadWithAndWithoutRowPadding)
{
    for (const PZIntPair size : {PZIntPair(7, 5), PZIntPair(8, 3), PZIntPair(4, 1)})
    {
        PZRGBImage image;
        FillPattern(image, size.first, size.second);
        const std::string file = m_folder.File("rows.bmp");
        ASSERT_TRUE(image.Save(PZ_IMAGE_FILE_BMP, file.c_str())) << size.first;
        PZRGBImage loaded;
        FillPattern(loaded, 2, 2);
        ASSERT_TRUE(loaded.Load(file.c_str(), PZ_IMAGE_FILE_BMP)) << size.first;
        EXPECT_TRUE(loaded.IsEqual(image)) << size.first << " x " << size.second;
        EXPECT_EQ(loaded.GetPixel(size.first - 1, size.second - 1), image.GetPixel(size.first - 1, size.second - 1));
    }
}

// ---------------------------------------------------------------------------------------------
// Damaged files

struct Mutation
{
    const char* what;
    std::vector<std::pair<size_t, std::string>> writes;
    long length;   // new file length, -1: unchanged
    int code;
    long position;   // -1: the damaged file's length
};

std::string Apply(std::string bytes, const Mutation& m)
{
    for (const auto& [at, with] : m.writes)
        Overwrite(bytes, at, with);
    if (m.length >= 0)
        bytes.resize(size_t(m.length), '\0');
    return bytes;
}

TEST_F(ImageFiles, DamagedBMPFilesAreRefusedWithTheirPlace)
{
    PZRGBImage image;
    FillPattern(image, 3, 2);
    const std::string valid = Save(image, PZ_IMAGE_FILE_BMP, "valid.bmp");
    ASSERT_EQ(valid.size(), 78u);
    const Mutation mutations[] = {
        {"signature", {{0, "XM"}}, -1, 1109, 0},
        {"size field", {{2, LE32(77)}}, -1, 1109, 2},
        {"one byte appended", {}, 79, 1109, 2},
        {"reserved word", {{6, LE16(1)}}, -1, 1109, 6},
        {"info header size", {{14, LE32(12)}}, -1, 1109, 14},
        {"zero width", {{18, LE32(0)}}, -1, 1109, 18},
        {"negative width", {{18, LE32(uint32_t(-3))}}, -1, 1109, 18},
        {"top-down rows", {{22, LE32(uint32_t(-2))}}, -1, 1109, 22},
        {"two planes", {{26, LE16(2)}}, -1, 1109, 26},
        {"two bits per pixel", {{28, LE16(2)}}, -1, 1109, 28},
        {"run-length compression", {{30, LE32(1)}}, -1, 1109, 30},
        {"300 colours", {{46, LE32(300)}}, -1, 1109, 46},
        {"overflowing width x height", {{18, LE32(0x7FFFFFFF)}, {22, LE32(0x7FFFFFFF)}}, -1, 1105, 10},
        {"pixel offset past the end", {{10, LE32(1000)}}, -1, 1105, 10},
        {"truncated pixels", {{2, LE32(70)}}, 70, 1105, 10},
        {"colour table missing", {{28, LE16(8)}}, -1, 1105, 54},
        {"truncated header", {{2, LE32(30)}}, 30, 1105, 14},
        {"empty file", {}, 0, 1105, 0},
    };
    for (const Mutation& m : mutations)
    {
        const std::string file = m_folder.File("damaged.bmp");
        WriteFileBytes(file, Apply(valid, m));
        if (m.length == 79)
        {
            EXPECT_FALSE(PZIsBMPFile(file.c_str()));
        }
        PZDIBSection dib;
        EXPECT_FALSE(dib.Load(file.c_str())) << m.what;
        EXPECT_TRUE(dib.IsEmpty()) << m.what;
        const PZError* error = dib.GetErrorRecord();
        ASSERT_TRUE(error) << m.what;
        EXPECT_EQ(error->GetCode(), m.code) << m.what;
        const std::string message = ~error->GetMessage();
        EXPECT_NE(message.find(file), std::string::npos) << message;
        EXPECT_NE(message.find("byte " + std::to_string(m.position) + ":"), std::string::npos) << message;

        PZRGBImage target(image);
        EXPECT_FALSE(target.Load(file.c_str(), PZ_IMAGE_FILE_BMP)) << m.what;
        ASSERT_TRUE(target.GetErrorRecord() && target.GetErrorRecord()->GetCause()) << m.what;
        EXPECT_EQ(target.GetErrorRecord()->GetCause()->GetCode(), m.code) << m.what;
        EXPECT_TRUE(target.IsEqual(image)) << m.what;
    }
}

TEST_F(ImageFiles, DamagedSGIFilesAreRefusedWithTheirPlace)
{
    PZRGBImage image;
    FillPattern(image, 3, 2);
    const std::string valid = Save(image, PZ_IMAGE_FILE_SGI, "valid.rgb");
    // Tables at 512 (starts) and 536 (lengths); the first stored row (red, y 0) starts at 560.
    ASSERT_EQ(ReadLE32(BE32(560), 0), ReadLE32(valid.substr(512, 4), 0));
    const long size = long(valid.size());
    const Mutation mutations[] = {
        {"magic number", {{0, BE16(475)}}, -1, 1105, 0},
        {"unknown storage", {{2, Bytes({2})}}, -1, 1105, 2},
        {"two bytes per channel", {{3, Bytes({2})}}, -1, 1105, 3},
        {"zero x size", {{6, BE16(0)}}, -1, 1105, 6},
        {"zero y size", {{8, BE16(0)}}, -1, 1105, 8},
        {"two channels", {{10, BE16(2)}}, -1, 1105, 10},
        {"row tables past the file", {{8, BE16(65535)}}, -1, 1105, size},
        {"row offset past the file", {{512, BE32(100000)}}, -1, 1105, 512},
        {"row length beyond the row buffer", {{536, BE32(800)}}, size + 2000, 1105, 536},
        {"run decoding past x size", {{560, Bytes({0x05})}}, -1, 1105, 560},
        {"truncated row", {{560, Bytes({0x00})}}, -1, 1105, 560},
        {"literal past the stored row", {{536, BE32(1)}, {560, Bytes({0x83})}}, -1, 1105, 560},
        {"run without its value", {{536, BE32(1)}, {560, Bytes({0x03})}}, -1, 1105, 560},
        {"truncated header", {}, 8, 1105, -2},
    };
    for (const Mutation& m : mutations)
    {
        const std::string file = m_folder.File("damaged.rgb");
        const std::string damaged = Apply(valid, m);
        WriteFileBytes(file, damaged);
        PZRGBImage target(image);
        EXPECT_FALSE(target.Load(file.c_str(), PZ_IMAGE_FILE_SGI)) << m.what;
        EXPECT_EQ(target.GetErrorCode(), m.code) << m.what;
        const std::string message = target.GetErrorRecord() ? ~target.GetErrorRecord()->GetMessage() : "";
        EXPECT_NE(message.find(file), std::string::npos) << message;
        if (m.position != -2)
        {
            const long position = m.position < 0 ? long(damaged.size()) : m.position;
            EXPECT_NE(message.find("byte " + std::to_string(position) + ":"), std::string::npos) << message;
        }
        EXPECT_TRUE(target.IsEqual(image)) << m.what;
    }
    Save(image, PZ_IMAGE_FILE_BMP, "valid.bmp");
    EXPECT_TRUE(PZIsSGIRGBFile(m_folder.File("valid.rgb").c_str()));
    EXPECT_FALSE(PZIsSGIRGBFile(m_folder.File("valid.bmp").c_str()));
    EXPECT_TRUE(PZIsBMPFile(m_folder.File("valid.bmp").c_str()));
}

// ---------------------------------------------------------------------------------------------
// Failed writes

TEST_F(ImageFiles, AFailedWriteLeavesTheOldFileWhole)
{
    PZRGBImage image;
    FillPattern(image, 200, 200);
    PZDIBSection dib;
    ASSERT_TRUE(dib.CreateFromImage(image));
    // Files may grow to 4 KiB only: every writer meets a failing write on the way.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit = {}, saved = {};
    getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    limit.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string target = m_folder.File("picture");
    for (int type : {1, 2, 3, 4, 6, 99})   // 99: the DIB section's own writer
    {
        WriteFileBytes(target, "old picture");
        if (type == 99)
        {
            EXPECT_FALSE(dib.Save(target.c_str()));
            EXPECT_EQ(dib.GetErrorCode(true), 1106);
        }
        else
            EXPECT_FALSE(image.Save(type, target.c_str())) << type;
        EXPECT_EQ(ReadFileBytes(target), "old picture") << type;
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
            files += entry.is_regular_file();
        EXPECT_EQ(files, 1) << "a temporary file was left behind by type " << type;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_TRUE(image.Save(PZ_IMAGE_FILE_SGI, target.c_str()));
    EXPECT_TRUE(PZIsSGIRGBFile(target.c_str()));
}

} // namespace
