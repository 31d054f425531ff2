// Pixel-format searches: which format of a device a render context is made with.
//
// A device (platform/gl) numbers its formats from 1 and describes each with a 40-byte
// descriptor. The hardware and software searches keep the candidates whose flags fit and then
// take the best depth/colour match in format order (PZFindBestPixelFormat's four phases); they
// are pure functions over a descriptor list, with device forms that list the device's formats
// first. Generic formats are those of the software rasteriser: never hardware candidates, the
// only software ones. The multisample search asks the device for a number of samples, halving
// it on failure.
// Cost: each search is linear in the formats (some hundred), the best-match phases walk the
// candidates at most 17 x 17 + 17 times.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOTypes.h"
#include "platform/gl/EglDevice.h"

// The device's formats (element i describes format i + 1), a PZMalloc block the caller frees
// with PZFree; null (reported) when the device has none or memory runs out.
PZPixelFormatDescriptor* PZGetAvailablePixelFormats(PZGLDevice* dc, int& count);

// 0-based index into formats of the best candidate, or -1.
int PZFindBestPixelFormat(const PZPixelFormatDescriptor* formats, const PZIntArray& candidates, int depthBits,
                          int colorBits);

// Format numbers (1-based) or 0.
int PZFindHardwarePixelFormat(const PZPixelFormatDescriptor* formats, int count, int depthBits, int colorBits,
                              bool doubleBuffer, bool stereo);
int PZFindSoftwarePixelFormat(const PZPixelFormatDescriptor* formats, int count, int depthBits, int colorBits,
                              bool doubleBuffer);
int PZFindHardwarePixelFormat(PZGLDevice* dc, int depthBits, int colorBits, bool doubleBuffer, bool stereo);
int PZFindSoftwarePixelFormat(PZGLDevice* dc, int depthBits, int colorBits, bool doubleBuffer);
int PZChoosePixelFormat(PZGLDevice* dc, int depthBits, int colorBits, bool window, bool doubleBuffer, bool stereo);
int PZFindPixelFormat(PZGLDevice* dc, int depthBits, int colorBits, bool window, bool doubleBuffer,
                      bool useChoosePixelFormat, bool stereo);

// The device's attribute-list chooser; replaceable for tests.
using PZChoosePixelFormatARBProc = decltype(&PZGLChoosePixelFormatARB);
int PZFindMultisamplePixelFormat(PZGLDevice* dc, int depthBits, int colorBits, int samples, bool retry, bool window,
                                 bool doubleBuffer, bool stereo,
                                 PZChoosePixelFormatARBProc choose = &PZGLChoosePixelFormatARB);

// The properties of a format; false when the device does not describe it. Outputs may be null.
// accelerated: 1 for a non-generic format, 0xFF for a generic accelerated one, else 0.
bool PZDescribePixelFormat(PZGLDevice* dc, int format, int* depthBits, int* colorBits, bool* doubleBuffered,
                           PZubyte* accelerated, bool* drawToBitmap, bool* stereo);
