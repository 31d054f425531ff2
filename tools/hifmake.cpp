// hifmake LISTING OUTPUT: turns a text listing of records (format in platform/hif/HifListing.h)
// into an interface file of our library.
#include "platform/fileio/RegularFile.h"
#include "platform/hif/HifListing.h"
#include "platform/process/WriteSignals.h"

#include <cerrno>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    hesko::process::IgnoreWriteSignals();
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: hifmake LISTING OUTPUT\n");
        return 2;
    }
    // A regular file only: a folder, FIFO or device is refused before anything is read.
    FILE* in = hesko::fileio::OpenRegularFile(argv[1], "rb");
    if (!in)
    {
        std::fprintf(stderr, "hifmake: %s: cannot be opened: %s\n", argv[1],
                     hesko::fileio::OpenFailureText(errno).c_str());
        return 1;
    }
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), in)) > 0)
        text.append(buffer, n);
    const bool read = !std::ferror(in);
    std::fclose(in);
    if (!read)
    {
        std::fprintf(stderr, "hifmake: %s: cannot be read\n", argv[1]);
        return 1;
    }
    std::string error;
    const auto writer = hesko::hif::HifParseListing(text, &error);
    if (!writer)
    {
        std::fprintf(stderr, "hifmake: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!writer->Write(argv[2], &error))
    {
        std::fprintf(stderr, "hifmake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
