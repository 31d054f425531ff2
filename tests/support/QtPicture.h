#pragma once

#include "support/ReferenceImage.h"

#include <QImage>

#include <cstring>

namespace reference_image {

// A toolkit image as the reference comparison takes it: RGB, bottom row first.
inline Picture PictureOf(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    Picture picture;
    if (image.isNull())
        return picture;
    picture.width = image.width();
    picture.height = image.height();
    const size_t row = size_t(picture.width) * 3;
    picture.rgb.resize(row * size_t(picture.height));
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(picture.rgb.data() + row * size_t(picture.height - 1 - y), image.constScanLine(y), row);
    return picture;
}

}  // namespace reference_image
