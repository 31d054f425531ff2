#include "postprocessor/shell/ImageTypeTable.h"

#include "API/image/PZOImage.h"

#include <cstring>
#include <string>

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

PZString AdvanceImageFileName(const PZString& path)
{
    const std::string text = ~path;
    const size_t slash = text.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = text.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        dot = text.size();
    std::string name = text.substr(nameStart, dot - nameStart);
    if (name.empty())
        return path;
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    if (digits == name.size())
        name += "001";
    else
    {
        // Raised in place from the last digit; a carry out of the first digit widens the number.
        size_t at = name.size();
        bool carry = true;
        while (carry && at > digits)
        {
            --at;
            carry = name[at] == '9';
            name[at] = carry ? '0' : char(name[at] + 1);
        }
        if (carry)
            name.insert(digits, 1, '1');
    }
    return PZString((text.substr(0, nameStart) + name + text.substr(dot)).c_str());
}
