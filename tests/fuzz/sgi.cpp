// SGI RGB files of any bytes: detected or not by content, read or refused with a reason (through
// the image and through the reader's own open record); a read picture has a sane size.
#include "tests/fuzz/fuzz_input.h"

#include "API/image/PZOImage.h"
#include "API/image/PZOImageImpExp.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PZSetErrorReporting(false);   // errors are expected; writing each out would slow the run
    const std::string path = WriteInputFile("input.rgb", data, size);

    PZRGBImage image;
    const int fileType = image.GetFileType(path.c_str());
    int type = -1;
    if (image.Load(path.c_str(), 0, &type))
    {
        FUZZ_CHECK(type == fileType && type != 0);
        const PZIntPair sides = image.GetSize();
        FUZZ_CHECK(sides.first > 0 && sides.second > 0 && image.GetData());
        FUZZ_CHECK(image.GetDataSize() == int64_t(sides.first) * sides.second * image.GetBytesPerPixel());
    }
    else
        FUZZ_CHECK(image.HasError() && type == 0);

    PZString reason;
    PZRawSGIImage* raw = PZRawSGIImageOpen(path.c_str(), false, &reason);
    if (!raw)
    {
        FUZZ_CHECK(!reason.IsEmpty());
        return 0;
    }
    FUZZ_CHECK(PZIsSGIRGBFile(path.c_str()));
    PZRGBImage read;
    if (!PZRawSGIImageGetData(raw, &read, &reason))
        FUZZ_CHECK(!reason.IsEmpty());
    PZRawSGIImageClose(raw);
    return 0;
}
