#include "API/files/PZOASCIIFile.h"

#include "API/core/PZOStringArray.h"

#include "tests/support/CommaLocale.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/files/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class TextFileTest : public QuietErrorsTest
{
protected:
    void SetUp() override
    {
        QuietErrorsTest::SetUp();
        ASSERT_FALSE(m_dir.Path().empty());
    }

    // Writes the bytes and opens them for text reading.
    void OpenWith(PZASCIIFile& file, const std::string& bytes, int flags = PZ_FILE_READ)
    {
        const std::string name = m_dir.File("text.txt");
        WriteFileBytes(name, bytes);
        ASSERT_TRUE(file.Open(name.c_str(), flags));
    }

    TempFolder m_dir;
};

TEST_F(TextFileTest, LongLineWithAndWithoutLimits)
{
    const std::string longLine(3000, 'x');
    const std::string bytes = "0123456789" + longLine + "\nnext\n";

    PZASCIIFile whole;
    OpenWith(whole, bytes, PZ_FILE_READ | PZ_FILE_TEXT);
    PZString line;
    ASSERT_TRUE(whole.ReadLine(line));
    EXPECT_EQ(line.GetLength(), 3011);
    EXPECT_EQ(std::string(~line), "0123456789" + longLine + "\n");

    PZASCIIFile limited("", PZ_FILE_READ);
    ASSERT_TRUE(limited.Open(m_dir.File("text.txt").c_str(), PZ_FILE_READ | PZ_FILE_TEXT));
    ASSERT_TRUE(limited.ReadLine(line, 10));
    EXPECT_STREQ(~line, "0123456789");
    ASSERT_TRUE(limited.ReadLine(line, 10));
    EXPECT_STREQ(~line, "next\n") << "the rest of the long line was skipped";

    PZASCIIFile continued;
    ASSERT_TRUE(continued.Open(m_dir.File("text.txt").c_str(), PZ_FILE_READ | PZ_FILE_TEXT));
    ASSERT_TRUE(continued.ReadString(line, 10));
    EXPECT_STREQ(~line, "0123456789");
    ASSERT_TRUE(continued.ReadString(line, 5));
    EXPECT_STREQ(~line, "xxxxx") << "ReadString continues in the same line";

    char buffer[8];
    ASSERT_TRUE(continued.ReadLine(buffer, 7));
    EXPECT_STREQ(buffer, "xxxxxxx");
    ASSERT_TRUE(continued.ReadLine(buffer, 7));
    EXPECT_STREQ(buffer, "next\n");
}

TEST_F(TextFileTest, LastLineWithoutLineFeedAndEmptyLines)
{
    PZASCIIFile file;
    OpenWith(file, "first\n\nlast", PZ_FILE_READ | PZ_FILE_TEXT);
    PZString line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_STREQ(~line, "first\n");
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_STREQ(~line, "\n") << "an empty line counts as read";
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_STREQ(~line, "last");
    EXPECT_FALSE(file.ReadLine(line));
    EXPECT_FALSE(file.HasError());
    EXPECT_TRUE(file.GetEof());
    EXPECT_STREQ(~line, "");
}

TEST_F(TextFileTest, CarriageReturnLineFeedReadsAsLineFeedInTextMode)
{
    // The CR lands on the last place of the 1023-character chunk: its LF comes with the next.
    const std::string atBoundary(1022, 'b');
    const std::string bytes = "a\r\n" + atBoundary + "\r\nc\rd\r\n\r\nend\r";
    PZASCIIFile text;
    OpenWith(text, bytes, PZ_FILE_READ | PZ_FILE_TEXT);
    PZString line, joined("");
    while (text.ReadLine(line))
        joined += line;
    EXPECT_EQ(std::string(~joined), "a\n" + atBoundary + "\nc\rd\n\nend\r");

    char buffer[5];
    PZASCIIFile small;
    OpenWith(small, "abc\r\nxy\r\n", PZ_FILE_READ | PZ_FILE_TEXT);
    ASSERT_TRUE(small.ReadLine(buffer, 4));
    EXPECT_STREQ(buffer, "abc\n");
    ASSERT_TRUE(small.ReadString(buffer, 4));
    EXPECT_STREQ(buffer, "xy\n");

    PZASCIIFile binary;   // opened without the text flag: bytes unchanged
    OpenWith(binary, "a\r\nb", PZ_FILE_READ);
    ASSERT_TRUE(binary.ReadLine(line));
    EXPECT_STREQ(~line, "a\r\n");
}

TEST_F(TextFileTest, ReadPartialLineReportsCompleteness)
{
    PZASCIIFile file;
    OpenWith(file, "abcd\nef", PZ_FILE_READ | PZ_FILE_TEXT);
    char buffer[5];
    bool complete = true;
    ASSERT_TRUE(file.ReadPartialLine(buffer, 3, complete));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_FALSE(complete);
    ASSERT_TRUE(file.ReadPartialLine(buffer, 2, complete));
    EXPECT_STREQ(buffer, "d\n");
    EXPECT_TRUE(complete) << "the line ended exactly at n characters";
    ASSERT_TRUE(file.ReadPartialLine(buffer, 4, complete));
    EXPECT_STREQ(buffer, "ef");
    EXPECT_TRUE(complete);
    EXPECT_FALSE(file.ReadPartialLine(buffer, 4, complete));
    EXPECT_TRUE(complete);
    EXPECT_FALSE(file.HasError());
    EXPECT_FALSE(file.SkipToNextLine());
}

TEST_F(TextFileTest, ReadLinesAppendsUpToCount)
{
    PZASCIIFile file;
    OpenWith(file, "one\r\ntwo\n\nfour", PZ_FILE_READ | PZ_FILE_TEXT);
    PZStringArray lines;
    lines.AddGrow("kept");
    EXPECT_TRUE(file.ReadLines(lines, 0));
    EXPECT_TRUE(file.ReadLines(lines, -5));
    EXPECT_EQ(lines.GetCount(), 1);
    EXPECT_TRUE(file.ReadLines(lines, 1));
    ASSERT_EQ(lines.GetCount(), 2);
    EXPECT_STREQ(~lines[1], "one\n");
    EXPECT_TRUE(file.ReadLines(lines, -1));
    ASSERT_EQ(lines.GetCount(), 5);
    EXPECT_STREQ(~lines[2], "two\n");
    EXPECT_STREQ(~lines[3], "\n");
    EXPECT_STREQ(~lines[4], "four");
    EXPECT_TRUE(file.ReadLines(lines, 3)) << "end of file ends the reading";
    EXPECT_EQ(lines.GetCount(), 5);
    EXPECT_FALSE(file.HasError());

    PZASCIIFile closed;
    EXPECT_FALSE(closed.ReadLines(lines, 1));
    EXPECT_EQ(closed.GetErrorCode(), PZ_ERROR_FILE_NOT_OPEN);
}

TEST_F(TextFileTest, ScanWordsAndNumbers)
{
    PZASCIIFile file;
    const std::string longWord(700, 'w');
    OpenWith(file, "  12abc -3.5e2\n\t" + longWord + " 7", PZ_FILE_READ | PZ_FILE_TEXT);
    int i = 0;
    float f = 0;
    PZString word;
    ASSERT_TRUE(file.ScanInt(i));
    EXPECT_EQ(i, 12);
    EXPECT_FALSE(file.ScanInt(i)) << "letters are no int";
    EXPECT_FALSE(file.HasError());
    ASSERT_TRUE(file.ScanString(word));
    EXPECT_STREQ(~word, "abc");
    ASSERT_TRUE(file.ScanFloat(f));
    EXPECT_EQ(f, -350.0f);
    ASSERT_TRUE(file.ScanString(word));
    EXPECT_EQ(std::string(~word), longWord);
    ASSERT_TRUE(file.ScanInt(i));
    EXPECT_EQ(i, 7);
    EXPECT_FALSE(file.ScanString(word));
    EXPECT_FALSE(file.ScanFloat(f));
    EXPECT_FALSE(file.HasError()) << "end of file is no error";
}

TEST_F(TextFileTest, NumbersUseThePointUnderACommaLocale)
{
    if (!UseCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    struct BackToC
    {
        ~BackToC() { setlocale(LC_ALL, "C"); }
    } backToC;
    PZASCIIFile file;
    OpenWith(file, "1.5 2,5", PZ_FILE_READ | PZ_FILE_TEXT);
    float f = 0;
    EXPECT_TRUE(file.ScanFloat(f));
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(file.ScanFloat(f));
    EXPECT_EQ(f, 2.0f) << "a comma ends the number";
    file.Close();

    const std::string name = m_dir.File("written.txt");
    PZASCIIFile out(name.c_str(), PZ_FILE_WRITE);
    ASSERT_TRUE(out.Open());
    EXPECT_TRUE(out.WriteForm("%.1f", 0.5));
    out.Close();
    setlocale(LC_ALL, "C");
    EXPECT_EQ(ReadFileBytes(name), "0.5");
}

TEST_F(TextFileTest, WritesLineFeedsOnly)
{
    const std::string name = m_dir.File("out.txt");
    {
        PZASCIIFile file(name.c_str(), PZ_FILE_WRITE);
        ASSERT_TRUE(file.Open());
        EXPECT_TRUE(file.WriteString("a"));
        EXPECT_TRUE(file.WriteLine("b"));
        EXPECT_TRUE(file.WriteForm("%d|%s|%.2f", 5, "x", 1.5));
        EXPECT_TRUE(file.WriteFormLine(" %s", "end"));
        EXPECT_TRUE(file.WriteLine(PZString()));
    }
    EXPECT_EQ(ReadFileBytes(name), "ab\n5|x|1.50 end\n\n");
}

TEST_F(TextFileTest, OperationsWithoutStreamRecord1808)
{
    PZASCIIFile file;
    PZString text;
    char buffer[4];
    bool complete = false;
    int i = 0;
    float f = 0;
    EXPECT_FALSE(file.ReadLine(text));
    EXPECT_EQ(file.GetErrorCode(), PZ_ERROR_FILE_NOT_OPEN);
    EXPECT_FALSE(file.ReadString(text));
    EXPECT_FALSE(file.ReadLine(buffer, 3));
    EXPECT_FALSE(file.ReadString(buffer, 3));
    EXPECT_FALSE(file.ReadPartialLine(buffer, 3, complete));
    EXPECT_FALSE(file.SkipToNextLine());
    EXPECT_FALSE(file.ScanString(text));
    EXPECT_FALSE(file.ScanInt(i));
    EXPECT_FALSE(file.ScanFloat(f));
    EXPECT_FALSE(file.WriteLine("x"));
    EXPECT_FALSE(file.WriteForm("%d", 1));
    EXPECT_EQ(file.GetErrorCode(), PZ_ERROR_FILE_NOT_OPEN);
    EXPECT_EQ(file.GetOpenFlags(), PZ_FILE_TEXT) << "the constructor adds text mode";
}

TEST_F(TextFileTest, LineEndConversionTable)
{
    const struct
    {
        std::string before;
        bool toCRLF;
        std::string after;
    } cases[] = {
        {"a\nb\n", true, "a\r\nb\r\n"},
        {"a\r\nb\r\n", true, "a\r\nb\r\n"},          // already in form: left alone
        {"a\r\nb\nc", true, "a\r\nb\r\nc"},          // only the bare LF gets its CR
        {"\n\n", true, "\r\n\r\n"},
        {"a\r\nb\r\n", false, "a\nb\n"},
        {"line1\rline2\r", false, "line1\nline2\n"},   // a lone CR ends a line too
        {"a\rb\r\n\r", false, "a\nb\n\n"},
        {"a\rb", true, "a\r\nb"},
        {"a\nb", false, "a\nb"},
        {"", true, ""},
        {"", false, ""},
    };
    const std::string name = m_dir.File("convert.txt");
    for (const auto& c : cases)
    {
        WriteFileBytes(name, c.before);
        PZString error("unset");
        const bool ok = c.toCRLF ? PZConvertFileToCRLF(name.c_str(), &error)
                                 : PZConvertFileToLF(name.c_str(), &error);
        EXPECT_TRUE(ok) << ~error;
        EXPECT_EQ(ReadFileBytes(name), c.after) << c.before;
    }
    // Nothing but the file itself is left in the folder.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
        entries += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1);
}

TEST_F(TextFileTest, ConversionLeavesFileInTargetFormUntouchedAndKeepsMode)
{
    const std::string name = m_dir.File("keep.txt");
    WriteFileBytes(name, "x\ny\n");
    chmod(name.c_str(), 0640);
    struct stat before, after;
    ASSERT_EQ(stat(name.c_str(), &before), 0);
    EXPECT_TRUE(PZConvertFileToLF(name.c_str()));
    ASSERT_EQ(stat(name.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino) << "not rewritten";

    EXPECT_TRUE(PZConvertFileToCRLF(name.c_str()));
    ASSERT_EQ(stat(name.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFileBytes(name), "x\r\ny\r\n");

    // A link stays a link; the file it leads to is converted.
    const std::string link = m_dir.File("link.txt");
    ASSERT_EQ(symlink(name.c_str(), link.c_str()), 0);
    EXPECT_TRUE(PZConvertFileToLF(link.c_str()));
    struct stat linkStat;
    ASSERT_EQ(lstat(link.c_str(), &linkStat), 0);
    EXPECT_TRUE(S_ISLNK(linkStat.st_mode));
    EXPECT_EQ(ReadFileBytes(name), "x\ny\n");
}

TEST_F(TextFileTest, ConversionFailuresExplainThemselves)
{
    const std::string binary = m_dir.File("data.bin");
    const std::string bytes("\x01\x02\n\xff", 4);
    WriteFileBytes(binary, bytes);
    PZString error;
    EXPECT_FALSE(PZConvertFileToCRLF(binary.c_str(), &error));
    EXPECT_EQ(std::string(~error), "The file '" + binary + "' is not an ASCII file.");
    EXPECT_EQ(ReadFileBytes(binary), bytes);

    const std::string missing = m_dir.File("missing.txt");
    EXPECT_FALSE(PZConvertFileToLF(missing.c_str(), &error));
    EXPECT_NE(std::string(~error).find("Error opening file " + missing + " for reading"),
              std::string::npos)
        << ~error;
    EXPECT_FALSE(PZConvertFileToLF(missing.c_str()));
}

} // namespace
