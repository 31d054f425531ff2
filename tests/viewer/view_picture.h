// The picture of a viewer view widget's view, rendered again off screen at its viewport size,
// as the reference comparison takes it (RGB, bottom row first); empty without a picture.
#pragma once

#include "tests/support/ReferenceImage.h"

#include "viewer/views/LVAPIViewWidget.h"

#include "API/image/PZOImage.h"

inline reference_image::Picture ViewPicture(LVAPIViewWidget& widget)
{
    reference_image::Picture picture;
    PZRGBImage image;
    if (!widget.grabViewImage(&image) || !image.GetData())
        return picture;
    picture.width = image.GetSize().first;
    picture.height = image.GetSize().second;
    picture.rgb.assign(image.GetData(), image.GetData() + image.GetDataSize());
    return picture;
}
