// Text files of any bytes: lines, words and numbers read without harm, and the line-end
// converters give files whose every line end is the one asked for.
#include "tests/fuzz/fuzz_input.h"

#include "API/files/PZOASCIIFile.h"

namespace {

bool OnlyLineFeeds(const std::string& bytes)
{
    return bytes.find('\r') == std::string::npos;
}

bool OnlyCRLF(const std::string& bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))
            return false;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PZSetErrorReporting(false);   // errors are expected; writing each out would slow the run
    const std::string path = WriteInputFile("input.txt", data, size);
    {
        PZASCIIFile file;
        FUZZ_CHECK(file.Open(path.c_str(), PZ_FILE_READ | PZ_FILE_TEXT));
        PZString line;
        for (int i = 0; i < 1000 && file.ReadLine(line); ++i)
        {
        }
        FUZZ_CHECK(file.Rewind());
        PZString word;
        float number = 0;
        int integer = 0;
        for (int i = 0; i < 1000; ++i)
            if (!file.ScanInt(integer) && !file.ScanFloat(number) && !file.ScanString(word))
                break;
        FUZZ_CHECK(file.Close());
    }
    if (!PZConvertFileToLF(path.c_str()))
        return 0;   // a binary file is refused
    const std::string lf = ReadWholeFile(path);
    FUZZ_CHECK(OnlyLineFeeds(lf));
    FUZZ_CHECK(PZConvertFileToCRLF(path.c_str()));
    FUZZ_CHECK(OnlyCRLF(ReadWholeFile(path)));
    FUZZ_CHECK(PZConvertFileToLF(path.c_str()));
    FUZZ_CHECK(ReadWholeFile(path) == lf);
    return 0;
}
