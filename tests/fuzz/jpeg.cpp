// JPEG streams of any bytes read from memory: a picture of sane size or a refusal, never a crash
// or an allocation beyond the image limit.
#include "tests/fuzz/fuzz_input.h"

#include "API/image/PZOImage.h"
#include "API/image/PZOJpegIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PZSetErrorReporting(false);   // errors are expected; writing each out would slow the run
    PZRGBImage image;
    if (PZJpegReadMemory(&image, data, size))
    {
        const PZIntPair sides = image.GetSize();
        FUZZ_CHECK(sides.first > 0 && sides.second > 0 && image.GetData());
        FUZZ_CHECK(image.GetDataSize() == int64_t(sides.first) * sides.second * image.GetBytesPerPixel());
    }
    return 0;
}
