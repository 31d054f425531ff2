#include "tests/hif/HifFixture.h"

#include <cstdio>
#include <functional>

using namespace hesko::hif;

namespace {

HifWriter SmallFile()
{
    HifWriter w(HifContent::Results, HifFormat::Database);
    w.Add(0, "HIERARCH", {1}, {0, 1, 1, 1, 0, 0, 0});
    w.Add(1, "GNODE", {1}, {10, 1});
    w.Add(1, "RVNODDIS", {1, 1}, {0, 1, 0, 0, 1, 2}, 6);
    return w;
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Offsets in SmallFile's image: header 24 bytes, model 0 header at 24, its record at 32
// (key count at 40, word count at 64, words from 68, 8 words).
constexpr size_t kFirstRecord = 32;

}  // namespace

TEST_F(HifFixture, EveryTruncationOfAValidFileIsRefused)
{
    const std::vector<uint8_t> image = SmallFile().Bytes();
    const std::string path = Path("cut.HIN");
    for (size_t size = 0; size < image.size(); ++size)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(file);
        std::fwrite(image.data(), 1, size, file);
        std::fclose(file);
        ASSERT_EQ(Open73(1, path, "READ"), "ERROR") << "cut at " << size;
        ASSERT_EQ(OpenSq(2, path, "FORMATTED"), kHifDamagedFile) << "cut at " << size;
    }
    const std::vector<std::string> lines = MessageLines();
    ASSERT_EQ(lines.size(), 2 * image.size());
    EXPECT_NE(lines.back().find(path + ", BYTE "), std::string::npos) << lines.back();
}

TEST_F(HifFixture, DamagedFilesAreRefusedWithPositionAndReason)
{
    struct Damage
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        const char* message;  // expected in the message line, with its byte position
    };
    const std::vector<Damage> damages = {
        {"wrong magic", [](auto& b) { b[0] = 'X'; }, "BYTE 0: not an interface file"},
        {"wrong version", [](auto& b) { PutU32(b, 4, 2); }, "BYTE 4: unsupported version 2"},
        {"model count beyond the file", [](auto& b) { PutU32(b, 16, 0x10000000); }, "BYTE 16: model count"},
        {"record count beyond the file", [](auto& b) { PutU32(b, 28, 0x7fffffff); }, "BYTE 28: record count"},
        {"key count above 3", [](auto& b) { PutU32(b, kFirstRecord + 8, 4); }, "BYTE 40: key count 4 above 3"},
        {"word count beyond the file", [](auto& b) { PutU32(b, kFirstRecord + 32, 0xfffffff0); },
         "BYTE 64: word count"},
        {"length word disagrees", [](auto& b) { PutU32(b, kFirstRecord + 36, 0x40000000); },
         "BYTE 68: word 1 does not hold"},
        {"repeated model", [](auto& b) { PutU32(b, 100, 0); }, "BYTE 100: model 0 appears twice"},
        {"bytes after the end", [](auto& b) { b.push_back(0); }, "bytes after the last model"},
    };
    for (const Damage& damage : damages)
    {
        std::vector<uint8_t> image = SmallFile().Bytes();
        damage.change(image);
        const std::string path = Path("damaged.HIN");
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(file);
        std::fwrite(image.data(), 1, image.size(), file);
        std::fclose(file);
        EXPECT_EQ(Open73(1, path, "READ"), "ERROR") << damage.what;
        const std::vector<std::string> lines = MessageLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(damage.message), std::string::npos) << damage.what << ": " << lines.back();
        EXPECT_NE(lines.back().find(path), std::string::npos) << damage.what;
    }
    ASSERT_EQ(Open73(1, Write(SmallFile(), "good.HIN"), "READ"), "RESULTS") << "the unchanged file";
}

TEST_F(HifFixture, WrongKindsAndMissingFiles)
{
    HifWriter interface(HifContent::Interface, HifFormat::Unformatted);
    interface.Add(1, "GNODE", {1}, {1, 1});
    const std::string path = Write(interface, "R1.HIU");
    EXPECT_EQ(Open73(1, path, "READ"), "ERROR") << "an interface file is no results database";
    EXPECT_EQ(OpenSq(2, path, "FORMATTED"), kHifWrongFormat);
    EXPECT_EQ(OpenSq(2, path, "UNFORMATTED"), 0);
    EXPECT_EQ(OpenSq(2, path, "UNFORMATTED"), kHifUnitInUse);
    EXPECT_EQ(Open73(3, Path("missing.HIN"), "READ"), "ERROR");
    EXPECT_NE(MessageLines().back().find("missing.HIN, BYTE 0: cannot be opened"), std::string::npos);
}

TEST_F(HifFixture, UpperCaseNamesFindFilesOfAnotherCase)
{
    HifWriter interface(HifContent::Interface, HifFormat::Formatted);
    interface.Add(1, "GNODE", {1}, {1, 1});
    Write(interface, "r7h3.hif");
    EXPECT_EQ(OpenSq(2, Path("R7H3.HIF"), "FORMATTED"), 0);
}
