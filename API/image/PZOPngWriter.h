// The PNG writer: one picture as an 8-bit RGB PNG file (colour type 2, no interlace), the library's
// own, used by the viewer's PNG saves and by the whole-road benchmark alike.
//
// Each row is filtered by its difference from the row above (the first row unfiltered) and the
// rows are compressed by zlib's run-length strategy: a rendered picture is mostly rows that
// repeat the row above (the background, flat fringe bands), which this turns into runs of zeros,
// and the run-length matcher finds them at a fraction of the cost of the general matcher with
// about the size the toolkit's writer reaches at its default level. A fourth byte per pixel
// (alpha) is left out, as the toolkit's writer leaves it out of an opaque picture.
// The file is written beside the target and renamed over it only when complete.
// Cost: one pass over the pixels; working memory is one band of filtered rows (about 256 KiB,
// at least two rows) and 256 KiB of compressed output, whatever the picture's height.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOTypes.h"
#include "API/core/PZOValueTypes.h"

// pixels: rows bottom row first (PZRGBImage's layout), bytesPerPixel 3 (R, G, B) or 4 (R, G, B and
// a byte left out). Sides must be 1 to 2^31 - 1. False when the file is not written (a bad
// argument, a failed allocation or write); an existing file then stays whole.
bool PZImageSaveRGBDataToPNG(const PZubyte* pixels, int bytesPerPixel, const PZIntPair& size, const PZString& fileName);
