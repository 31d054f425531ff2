#include "shell/ImageTypeTable.h"

#include "render/PZOImage.h"

#include <cstring>

namespace {

const ImageTypeRow kRows[] = {
    {"GIF File", "GIF", ".GIF", PZ_IMAGE_FILE_GIF},
    {"Windows BMP", "BMP", ".BMP", PZ_IMAGE_FILE_BMP},
    {"TIFF File", "TIFF", ".TIF", PZ_IMAGE_FILE_TIFF},
    {"Encapsulated Postscript", "EPS", ".EPS", PZ_IMAGE_FILE_EPS},
    {"PPM File", "PPM", ".PPM", PZ_IMAGE_FILE_PPM},
    {"IRIS RGB File", "RGB", ".RGB", PZ_IMAGE_FILE_SGI},
};
constexpr int kRowCount = int(sizeof(kRows) / sizeof(kRows[0]));

int g_lastUsed = 0;

}  // namespace

int ImageTypeTable::GetCount() { return kRowCount; }

const ImageTypeRow* ImageTypeTable::GetRow(int index)
{
    return index >= 0 && index < kRowCount ? &kRows[index] : nullptr;
}

int ImageTypeTable::GetLastUsed() { return g_lastUsed; }

void ImageTypeTable::SetLastUsed(int index)
{
    if (index >= 0 && index < kRowCount)
        g_lastUsed = index;
}

int FindImageType(const PZString& code)
{
    PZString text = code;
    text.Trim();
    if (text.IsEmpty())
        return -1;
    text.MakeUpper();
    for (int i = 0; i < kRowCount; ++i)
        if (std::strstr(kRows[i].typeCode, ~text))
            return i;
    return -1;
}
