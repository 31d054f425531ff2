// The library's RGB image with the toolkit's image formats: PNG, JPEG and the other formats of
// Qt's image plug-ins load and save through QImage (types 901 to 910), but PNG is saved by the
// library's PNG writer (API/image/PZOPngWriter.h); the library's own formats (BMP, SGI RGB, PPM
// dump, TIFF, GIF, EPS) through PZRGBImage. Beside the class, the helpers that
// render a library view off screen into an image or a file and list the writable formats.
//
// Reading keeps Qt's image allocation limit and the library's own, and a damaged file leaves the
// image as it was. Toolkit saves go to a temporary file beside the target, renamed only once
// complete, so a failed save leaves no partial file and an old file whole. Cost: a load or save
// holds the picture twice (QImage and library pixels) for its duration.
#pragma once

#include "API/core/PZOStringArray.h"
#include "API/core/PZOValueTypes.h"
#include "API/image/PZOImage.h"

class PZView;
class QImage;
class QPixmap;

// The toolkit's image types; 900 to 999 is the toolkit's range, 900 and 911 to 999 let Qt
// detect the format.
enum PZQImageFileType
{
    PZQ_IMAGE_FILE_FIRST = 900,
    PZQ_IMAGE_FILE_BMP = 901,
    PZQ_IMAGE_FILE_JPEG = 902,
    PZQ_IMAGE_FILE_MNG = 903,
    PZQ_IMAGE_FILE_PBM = 904,
    PZQ_IMAGE_FILE_PGM = 905,
    PZQ_IMAGE_FILE_PNG = 906,
    PZQ_IMAGE_FILE_PPM = 907,
    PZQ_IMAGE_FILE_XBM = 908,
    PZQ_IMAGE_FILE_XPM = 909,
    PZQ_IMAGE_FILE_GIF = 910,
    PZQ_IMAGE_FILE_LAST = 999,
};

class PZQRGBImage : public PZRGBImage
{
public:
    PZQRGBImage();

    // The library's content test first (BMP, SGI RGB), then the format Qt detects from the
    // content, compared with the table without case; 0 when neither knows the file.
    int GetFileType(const PZString& name) override;
    // Type 0 detects the format (1303 when nothing does); a file Qt cannot read is 1105. Both
    // errors carry the file name.
    bool Load(const PZString& name, int type = 0, int* typeFound = nullptr) override;
    // Types outside 900 to 999 go to the library's writers; an unnamed toolkit type is 1805, an
    // image that cannot become a QImage 1801, a failed write 1106.
    bool Save(int type, const PZString& name) override;

    // The picture as a 32-bit RGB QImage, top row first; false when there is no picture or the
    // QImage cannot be allocated.
    virtual bool ToQImage(QImage& image) const;
    bool FromQPixmap(const QPixmap& pixmap);
};

// Renders the view off screen into the image (size null: the view's own size). With errorText,
// a failure leaves a sentence and the exporter's error there. usePBuffer false renders into a
// DIB section.
bool PZQRenderViewToImage(PZRGBImage* image, PZView* view, const PZIntPair* size, PZString* errorText,
                          bool usePBuffer);
// Renders the view into a file. The format comes from the format name or, when that is empty,
// from the file's extension; a file without extension gets "." and the format name appended.
// PPM, RGB, TIF/TIFF, BMP, GIF, EPS and PNG use the library's writers, every other name Qt's.
bool PZQSaveViewImage(const PZString& fileName, const PZString& format, PZView* view, const PZIntPair* size,
                      PZString* errorText, bool usePBuffer);
// Writes the image to a file by the same format rules; false for a null image.
bool PZQSaveImage(PZQRGBImage* image, const PZString& fileName, const PZString& format, PZString* errorText);
// The upper-case names of Qt's writable formats and of the library's writers, sorted; unique
// removes repeated names as well.
PZStringArray PZQGetImageFormats(bool unique);
