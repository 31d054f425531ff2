#pragma once

#include "tests/support/ReferenceImage.h"

#include <QIcon>
#include <QImage>
#include <QSet>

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

// How many colours an icon's picture at side x side pixels holds: a drawing has several (its
// lines, fills and their antialiased edges), a blank or one-colour tile one or two.
inline int DistinctColours(const QIcon& icon, int side)
{
    const QImage picture = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    return int(colours.size());
}

}  // namespace reference_image
