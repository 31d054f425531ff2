// Image file writers and readers: binary PPM with a comment line, run-length encoded SGI RGB,
// uncompressed TIFF, 24-bit BMP and Encapsulated PostScript written from the pixel buffer of a
// PZRGBImage (packed R, G, B, bottom row first); SGI RGB read back, and the content tests of
// SGI and BMP files that pick a reader.
//
// Every writer writes a temporary file beside the target and renames it over the target only
// when every write succeeded, so a failure (full disk, failed close) answers false and leaves an
// existing file whole. Numbers in text go through the "C" locale.
// SGI files are untrusted: sizes, row tables and run-length data are checked against the file's
// real size and the row length before use; a failure names the file, the byte position and what
// was wrong (through the trace, and through the optional reason text).
// Cost: the writers stream row by row (TIFF strips are the same bytes), with one row of working
// memory (EPS: a block of hexadecimal text); the SGI reader holds a row table of 8 x height x 3
// bytes and one compressed row at a time.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOTypes.h"
#include "API/core/PZOValueTypes.h"

class PZRGBImage;

bool PZImageSaveRGBDataToPPM(const PZubyte* pixels, const PZIntPair& size, const PZString& name);
bool PZImageSaveRGBDataToSGIRGB(const PZubyte* pixels, const PZIntPair& size, const PZString& name);
bool PZImageSaveRGBDataToTIFF(const PZubyte* pixels, const PZIntPair& size, const PZString& name);
bool PZImageSaveRGBDataToBMP(const PZubyte* pixels, const PZIntPair& size, const PZString& name);
bool PZImageSaveRGBDataToEPS(const PZubyte* pixels, const PZIntPair& size, const PZString& name,
                             int bytesPerPixel);

// The SGI reader's open file.
struct PZRawSGIImage;

// Null for a file that cannot be opened, is not an SGI file or is damaged (reason filled when
// given). In test mode only the magic number is looked at, and the result (a marker, not a
// record) only tells that the file is an SGI file.
PZRawSGIImage* PZRawSGIImageOpen(const PZString& name, bool testOnly, PZString* reason = nullptr);
bool PZRawSGIImageGetData(PZRawSGIImage* record, PZRGBImage* image, PZString* reason = nullptr);
// Reads row y of channel z (x size bytes) into buffer; false (reason filled) for damaged data.
bool PZRawSGIImageReadRow(PZRawSGIImage* record, PZubyte* buffer, int y, int z, PZString* reason = nullptr);
void PZRawSGIImageClose(PZRawSGIImage* record);
bool PZReadSGIRGBFile(const PZString& name, PZRGBImage* image, PZString* reason = nullptr);
bool PZIsSGIRGBFile(const PZString& name);
bool PZIsBMPFile(const PZString& name);
// Encodes one channel (byte channel of each 4-byte pixel) of a row; answers the bytes written,
// the closing 0 included. out must hold 2 x width + 10 bytes.
int PZSGICompressRow(const PZubyte* row4, PZubyte* out, int channel, int width);
