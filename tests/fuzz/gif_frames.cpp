// Frame files of any bytes given to the animated GIF writer: merged into a GIF file or refused as
// a damaged frame, and a refusal leaves no output behind.
#include "tests/fuzz/fuzz_input.h"

#include "API/core/PZOError.h"
#include "API/render/PZOAnimatedGif.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PZSetErrorReporting(false);   // errors are expected; writing each out would slow the run
    WriteInputFile("f0.gif", data, size);
    const std::string folder = FuzzFolder();
    const std::string output = folder + "/out.gif";
    std::error_code ignored;
    std::filesystem::remove(output, ignored);
    const int result = PZAnimatedGifWriter((folder + "/f%d.gif").c_str(), 1, true, 0, false, 0, 0, output.c_str(),
                                           nullptr);
    FUZZ_CHECK(result == 0 || result == 1105);
    const std::string written = ReadWholeFile(output);
    if (result != 0)
        FUZZ_CHECK(!std::filesystem::exists(output));
    else
        FUZZ_CHECK(written.compare(0, 6, "GIF89a") == 0 && written.back() == ';');
    return 0;
}
