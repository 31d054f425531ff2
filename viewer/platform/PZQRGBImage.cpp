#include "viewer/platform/PZQRGBImage.h"

#include "viewer/platform/PZQStringConvert.h"
#include "viewer/platform/PZQWholeFile.h"

#include "API/files/PZOPath.h"
#include "API/image/PZOPngWriter.h"
#include "API/view/PZOImageExport.h"
#include "API/view/PZOView.h"
#include "platform/fileio/WriteFailure.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmap>

#include <cstring>

namespace
{
struct ToolkitFormat
{
    int type;
    const char* name;
};

constexpr ToolkitFormat kToolkitFormats[] = {
    {PZQ_IMAGE_FILE_BMP, "BMP"}, {PZQ_IMAGE_FILE_JPEG, "JPEG"}, {PZQ_IMAGE_FILE_MNG, "MNG"},
    {PZQ_IMAGE_FILE_PBM, "PBM"}, {PZQ_IMAGE_FILE_PGM, "PGM"},   {PZQ_IMAGE_FILE_PNG, "PNG"},
    {PZQ_IMAGE_FILE_PPM, "PPM"}, {PZQ_IMAGE_FILE_XBM, "XBM"},   {PZQ_IMAGE_FILE_XPM, "XPM"},
    {PZQ_IMAGE_FILE_GIF, "GIF"},
};

// The library's writers by format name.
struct LibraryFormat
{
    const char* name;
    int type;
};

constexpr LibraryFormat kLibraryFormats[] = {
    {"PPM", PZ_IMAGE_FILE_PPM}, {"RGB", PZ_IMAGE_FILE_SGI}, {"TIF", PZ_IMAGE_FILE_TIFF}, {"TIFF", PZ_IMAGE_FILE_TIFF},
    {"BMP", PZ_IMAGE_FILE_BMP}, {"GIF", PZ_IMAGE_FILE_GIF}, {"EPS", PZ_IMAGE_FILE_EPS},
};

bool IsToolkitType(int type)
{
    return type >= PZQ_IMAGE_FILE_FIRST && type <= PZQ_IMAGE_FILE_LAST;
}

// The table's name for the type; null for 900 and 911 to 999 (Qt detects the format).
const char* ToolkitFormatName(int type)
{
    for (const ToolkitFormat& format : kToolkitFormats)
        if (format.type == type)
            return format.name;
    return nullptr;
}

// PNG is the library's own writer (the road the library's users take); the other toolkit formats
// go through Qt.
bool IsPng(const char* format) { return format && QByteArray(format).compare("PNG", Qt::CaseInsensitive) == 0; }

bool SavePng(const PZRGBImage& image, const PZString& fileName)
{
    return PZImageSaveRGBDataToPNG(image.GetData(), image.GetBytesPerPixel(), image.GetSize(), fileName);
}

// PNG keeps Qt's default compression; every other format is written at full quality.
int QualityFor(const QByteArray& format)
{
    return format.compare("PNG", Qt::CaseInsensitive) == 0 ? -1 : 100;
}

// The largest side an icon or cursor directory entry can name (its byte 0 stands for 256).
constexpr int kIconMaximumSide = 256;

bool IsIconFormat(const QByteArray& format)
{
    return format.compare("ICO", Qt::CaseInsensitive) == 0 || format.compare("CUR", Qt::CaseInsensitive) == 0;
}

// Qt's icon writer labels a cursor file as an icon: the header's type becomes 2 (cursor) and
// each entry's planes and bit count become its hot spot, (0, 0).
void MarkAsCursor(QByteArray& bytes)
{
    if (bytes.size() < 6)
        return;
    bytes[2] = 2;
    const int entries = uchar(bytes[4]) | uchar(bytes[5]) << 8;
    for (int i = 0; i < entries && 6 + 16 * (i + 1) <= bytes.size(); ++i)
        for (int k = 4; k < 8; ++k)
            bytes[6 + 16 * i + k] = 0;
}

// Encodes in memory, then writes under the whole-file rule: the old file stays until the new one
// is complete, and a link, device or FIFO of that name keeps what it is. A picture larger than
// its format holds is refused with the reason in refusal (the encoder would shrink it).
bool WriteQImage(const QImage& image, const PZString& fileName, const QByteArray& format, PZString* refusal = nullptr)
{
    if (IsIconFormat(format) && (image.width() > kIconMaximumSide || image.height() > kIconMaximumSide))
    {
        if (refusal)
            *refusal = PZString::FromFormat("the %s format holds pictures of at most %d x %d pixels, not %d x %d",
                                            format.toUpper().constData(), kIconMaximumSide, kIconMaximumSide,
                                            image.width(), image.height());
        return false;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&buffer, format);
    writer.setQuality(QualityFor(format));
    if (!writer.write(image))
        return false;
    buffer.close();
    if (format.compare("CUR", Qt::CaseInsensitive) == 0)
        MarkAsCursor(bytes);
    return PZQWriteWholeFile(PZQStringConvert::toQString(fileName), bytes);
}

// The failure text of a save: the refusal's reason when the picture was refused, else the
// write's (SaveFailure).
PZString SaveFailure(const PZString& fileName);
PZString SaveFailure(const PZString& fileName, const PZString& refusal)
{
    return refusal.IsEmpty() ? SaveFailure(fileName)
                             : PZString("Error saving image to file ") + fileName + ": " + refusal;
}

// Resolves the file name and format name of a save; the library writer's type, or 0 when Qt
// writes the format (its upper-case name is left in format).
int ResolveSaveFormat(PZString& fileName, PZString& format)
{
    const PZString extension = PZGetFileExtension(fileName).ToLower();
    format = format.ToLower();
    if (extension.IsEmpty())
        fileName = fileName + "." + format;
    else if (format.IsEmpty())
        format = extension.Mid(1);
    format.MakeUpper();
    for (const LibraryFormat& library : kLibraryFormats)
        if (format == library.name)
            return library.type;
    return 0;
}

// "Error saving image to file <name>.", or with the cause of the refused write in place of its
// ".": "Error saving image to file <name>: <reason>".
PZString SaveFailure(const PZString& fileName)
{
    return PZString("Error saving image to file ") + fileName + hesko::fileio::WriteFailureEnding(".").c_str();
}

void SetText(PZString* out, const PZString& text)
{
    if (out)
        *out = text;
}

// The sentence, then on its own line the exporter's error when it holds one.
PZString WithExporterError(const char* sentence, PZImageExporter& exporter, bool withLocation)
{
    PZString text(sentence);
    PZError error;
    if (exporter.GetError(error))
        text = text + "\n" + error.GetText(withLocation, withLocation ? -1 : 0);
    return text;
}

// An exporter in the asked mode attached to the view, at the size when one is given; false when
// the off-screen context could not be made (rendering is still worth a try).
bool PrepareExporter(PZImageExporter& exporter, PZView* view, const PZIntPair* size, bool usePBuffer)
{
    exporter.SetUsePBuffer(usePBuffer);
    const bool attached = exporter.AttachView(view);
    if (size)
        exporter.SetImageSize(size->first, size->second);
    return attached;
}
} // namespace

PZQRGBImage::PZQRGBImage()
{
    SetClassName("PZQRGBImage");
}

int PZQRGBImage::GetFileType(const PZString& name)
{
    const int libraryType = PZRGBImage::GetFileType(name);
    if (libraryType != 0)
        return libraryType;
    const QByteArray detected = QImageReader::imageFormat(PZQStringConvert::toQString(name));
    if (detected.isEmpty())
        return 0;
    for (const ToolkitFormat& format : kToolkitFormats)
        if (detected.compare(format.name, Qt::CaseInsensitive) == 0)
            return format.type;
    return 0;
}

bool PZQRGBImage::Load(const PZString& name, int type, int* typeFound)
{
    if (typeFound)
        *typeFound = 0;
    const int requested = type;
    if (type == 0)
        type = GetFileType(name);
    if (type == 0)
        return SetError(PZ_LOCATION, PZ_ERROR_IMAGE_FORMAT_DETECTION, "%s", ~name);
    if (!IsToolkitType(type))
        return PZRGBImage::Load(name, requested, typeFound);

    const char* formatName = ToolkitFormatName(type);
    QImageReader reader(PZQStringConvert::toQString(name), formatName ? QByteArray(formatName) : QByteArray());
    QImage picture = reader.read();
    if (picture.isNull())
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "%s", ~name);
    picture = picture.convertToFormat(QImage::Format_RGB888).mirrored();
    if (picture.isNull())
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "%s", ~name);
    // Qt's rows are padded to four bytes; the library's are packed.
    const int width = picture.width(), height = picture.height();
    if (!Alloc(width, height, false))
        return false;
    for (int y = 0; y < height; ++y)
        std::memcpy(PixelAt(0, y), picture.constScanLine(y), size_t(width) * 3);
    Touch();
    SetKind(1);
    if (typeFound)
        *typeFound = type;
    return true;
}

bool PZQRGBImage::Save(int type, const PZString& name)
{
    if (!IsToolkitType(type))
        return PZRGBImage::Save(type, name);
    const char* formatName = ToolkitFormatName(type);
    if (!formatName)
        return SetError(PZ_LOCATION, PZ_ERROR_UNSUPPORTED_IMAGE_FORMAT, "Type %d: %s", type, ~name);
    if (IsPng(formatName))
    {
        if (!GetData())
            return SetError(PZ_LOCATION, PZ_ERROR_IMAGE_MODULE, "%s", ~name);
        if (!SavePng(*this, name))
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s", ~name);
        return true;
    }
    QImage picture;
    if (!ToQImage(picture))
        return SetError(PZ_LOCATION, PZ_ERROR_IMAGE_MODULE, "%s", ~name);
    if (!WriteQImage(picture, name, QByteArray(formatName)))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s", ~name);
    return true;
}

bool PZQRGBImage::ToQImage(QImage& image) const
{
    const PZIntPair size = GetSize();
    if (!GetData() || size.first <= 0 || size.second <= 0)
        return false;
    QImage picture(size.first, size.second, QImage::Format_RGB32);
    if (picture.isNull())
        return false;
    const int bytesPerPixel = GetBytesPerPixel();
    for (int y = 0; y < size.second; ++y)
    {
        // Library rows run from the bottom up, QImage rows from the top down.
        const PZubyte* source = GetData() + int64_t(size.second - 1 - y) * size.first * bytesPerPixel;
        auto* target = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.first; ++x, source += bytesPerPixel)
            target[x] = qRgb(source[0], source[1], source[2]);
    }
    image = std::move(picture);
    return true;
}

bool PZQRGBImage::FromQPixmap(const QPixmap& pixmap)
{
    const QImage picture = pixmap.toImage().convertToFormat(QImage::Format_RGB888).mirrored();
    if (picture.isNull() || !Alloc(picture.width(), picture.height(), false))
        return false;
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(PixelAt(0, y), picture.constScanLine(y), size_t(picture.width()) * 3);
    Touch();
    return true;
}

bool PZQRenderViewToImage(PZRGBImage* image, PZView* view, const PZIntPair* size, PZString* errorText,
                          bool usePBuffer)
{
    PZImageExporter exporter;
    if (!PrepareExporter(exporter, view, size, usePBuffer))
        SetText(errorText, WithExporterError("Error creating off-screen render context.", exporter, false));
    if (exporter.Render(image))
        return true;
    SetText(errorText, WithExporterError("Couldn't render the image.", exporter, true));
    return false;
}

bool PZQSaveViewImage(const PZString& fileName, const PZString& format, PZView* view, const PZIntPair* size,
                      PZString* errorText, bool usePBuffer)
{
    hesko::fileio::ForgetWriteFailure();   // a save of its own: only its failure ends the message
    PZString file = fileName, name = format;
    const int libraryType = ResolveSaveFormat(file, name);
    PZImageExporter exporter;
    PrepareExporter(exporter, view, size, usePBuffer);
    if (libraryType != 0)
    {
        if (exporter.ExportToFile(libraryType, file, true, nullptr))
            return true;
        SetText(errorText, SaveFailure(fileName));
        return false;
    }
    PZQRGBImage image;
    if (!exporter.Render(&image))
    {
        SetText(errorText, WithExporterError("Couldn't render the image.", exporter, true));
        return false;
    }
    // The off-screen context, its frame buffers and bitmap, and the library's copy of the pixels
    // are done with once the toolkit's picture is made: the encoder does not run on top of them.
    exporter.ReleaseOffscreenRC();
    if (IsPng(~name))
    {
        if (SavePng(image, file))
            return true;
        SetText(errorText, SaveFailure(fileName));
        return false;
    }
    QImage picture;
    const bool converted = image.ToQImage(picture);
    image.Free();
    PZString refusal;
    if (!converted || !WriteQImage(picture, file, QByteArray(~name), &refusal))
    {
        SetText(errorText, SaveFailure(fileName, refusal));
        return false;
    }
    return true;
}

bool PZQSaveImage(PZQRGBImage* image, const PZString& fileName, const PZString& format, PZString* errorText)
{
    if (!image)
        return false;
    hesko::fileio::ForgetWriteFailure();   // a save of its own: only its failure ends the message
    PZString file = fileName, name = format;
    const int libraryType = ResolveSaveFormat(file, name);
    bool saved = false;
    PZString refusal;
    if (libraryType != 0)
        saved = image->Save(libraryType, file);
    else if (IsPng(~name))
        saved = image->GetData() && SavePng(*image, file);
    else
    {
        QImage picture;
        saved = image->ToQImage(picture) && WriteQImage(picture, file, QByteArray(~name), &refusal);
    }
    if (!saved)
        SetText(errorText, SaveFailure(fileName, refusal));
    return saved;
}

PZStringArray PZQGetImageFormats(bool unique)
{
    PZStringArray formats;
    for (const QByteArray& format : QImageWriter::supportedImageFormats())
        formats.AddGrow(PZString(format.toUpper().constData()));
    PZStringArray libraryWords;
    libraryWords.AddTokens("TIF BMP GIF EPS PPM RGB", " ", true, false);
    for (int i = 0; i < libraryWords.GetCount(); ++i)
        if (formats.Find(libraryWords[i]) < 0)
            formats.AddGrow(libraryWords[i]);
    formats.Sort();
    if (unique)
        for (int i = formats.GetCount() - 1; i > 0; --i)
            if (formats[i].Compare(formats[i - 1]) == 0)
                formats.Remove(i, 1);
    return formats;
}
