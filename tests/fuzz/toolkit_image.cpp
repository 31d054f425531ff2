// Image files of any bytes through the viewer's toolkit image: detected (type 0) and with every
// toolkit type forced. A load either gives a picture of a sane size or an error and leaves the
// image as it was; Qt's own allocation limit stays on.
#include "tests/fuzz/fuzz_input.h"

#include "viewer/platform/PZQRGBImage.h"

#include <QtGlobal>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        PZSetErrorReporting(false);   // errors are expected; writing each out would slow the run
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;
    const std::string path = WriteInputFile("input.img", data, size);
    for (int type = 0; type <= PZQ_IMAGE_FILE_GIF; type = type == 0 ? int(PZQ_IMAGE_FILE_BMP) : type + 1)
    {
        PZQRGBImage image;
        int found = -1;
        if (image.Load(path.c_str(), type, &found))
        {
            const PZIntPair picture = image.GetSize();
            FUZZ_CHECK(picture.first > 0 && picture.second > 0 && image.GetData());
            FUZZ_CHECK(found != 0 && (type == 0 || found == type));
        }
        else
        {
            FUZZ_CHECK(image.HasError() && found == 0);
            FUZZ_CHECK(!image.GetData());
        }
    }
    return 0;
}
