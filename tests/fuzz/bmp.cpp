// BMP files of any bytes: a DIB section and an RGB image load them or refuse them with an error;
// a loaded picture has a sane size, and every row of it (palette indices, bit fields) reads.
#include "tests/fuzz/fuzz_input.h"

#include "API/image/PZOImage.h"
#include "API/image/PZOImageDIB.h"
#include "API/image/PZOImageImpExp.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PZSetErrorReporting(false);   // errors are expected; writing each out would slow the run
    const std::string path = WriteInputFile("input.bmp", data, size);

    PZDIBSection dib;
    const bool loaded = dib.Load(path.c_str());
    if (!loaded)
        FUZZ_CHECK(dib.HasError() && dib.IsEmpty());
    else
    {
        const PZBitmapInfoHeader& header = dib.GetHeader();
        FUZZ_CHECK(header.biWidth > 0 && header.biHeight > 0 && !dib.IsEmpty());
        // The pixels come from the file: they cannot outnumber its bytes by more than a bit each.
        FUZZ_CHECK(dib.GetStride() * header.biHeight <= int64_t(size) * 8 + 64);
        std::vector<PZubyte> row(size_t(header.biWidth) * 3);
        for (int y = 0; y < header.biHeight; ++y)
            dib.ReadRowRGB(y, row.data());
    }

    PZRGBImage image;
    int type = -1;
    if (image.Load(path.c_str(), PZ_IMAGE_FILE_BMP, &type))
    {
        FUZZ_CHECK(loaded && type == PZ_IMAGE_FILE_BMP);
        FUZZ_CHECK(image.GetSize() == PZIntPair(dib.GetHeader().biWidth, dib.GetHeader().biHeight));
        FUZZ_CHECK(image.GetData() && image.GetDataSize() == int64_t(dib.GetHeader().biWidth) * dib.GetHeader().biHeight * 3);
    }
    else
        FUZZ_CHECK(image.HasError() && type == 0);
    if (loaded)
        FUZZ_CHECK(PZIsBMPFile(path.c_str()));
    return 0;
}
