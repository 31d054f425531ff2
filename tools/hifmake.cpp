// hifmake LISTING OUTPUT: turns a text listing of records (format in platform/hif/HifListing.h)
// into an interface file of our library.
#include "hif/HifListing.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: hifmake LISTING OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "hifmake: %s: cannot be opened\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const auto writer = hesko::hif::HifParseListing(text.str(), &error);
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
