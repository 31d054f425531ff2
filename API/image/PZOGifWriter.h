// The GIF writer: one true-colour picture as a GIF87a file with a fixed 256-colour palette
// (8 red, 8 green and 4 blue levels). Pixels are gamma corrected (0.6666667) and ordered-dithered
// with a 4 x 4 threshold table onto the palette, then compressed with the GIF form of LZW.
// There is no colour quantization: the palette is the same for every picture, which lets the
// animated GIF writer (PZOAnimatedGif.h) join frame files without remapping them.
//
// Each call keeps its working state in its own object, so writers on several threads do not
// meet. The file is written beside the target and renamed over it only when complete.
// Cost: one pass over the pixels with table look-ups per channel; working memory is one index
// row (width bytes) and a 16K-entry dictionary hash (96 KiB), whatever the picture's height.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTypes.h"
#include "API/core/PZOValueTypes.h"

#include <cstdio>

// pixels: packed R, G, B rows, bottom row first (PZRGBImage's layout). Sides must be 1 to 65535.
// False, with the reason through PZDebugError or PZAllocError, when the file is not written.
bool PZImageSaveRGBDataToGIF(const PZubyte* pixels, const PZIntPair& size, const PZString& fileName);

// Writes a comment extension holding text (as sub-blocks of at most 255 bytes); nothing for an
// empty text. False when a write failed.
bool GIF_Comment(FILE* file, const PZString& text);

// The fixed palette's colour of index i (0..255).
PZColorByte PZGifPaletteColor(int index);
