#include "API/render/PZOPixelFormats.h"

#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"

#include <cstring>

namespace {

struct FormatList
{
    PZPixelFormatDescriptor* formats = nullptr;
    int count = 0;
    ~FormatList() { PZFree(formats); }
};

bool ListFormats(PZGLDevice* dc, FormatList& list, const char* function)
{
    list.formats = PZGetAvailablePixelFormats(dc, list.count);
    if (list.formats)
        return true;
    return PZDebugError(function, __FILE_NAME__, __LINE__, "Could not find any pixel formats to choose from");
}

}  // namespace

PZPixelFormatDescriptor* PZGetAvailablePixelFormats(PZGLDevice* dc, int& count)
{
    count = PZGLDescribePixelFormat(dc, 1, nullptr);
    if (count <= 0)
    {
        PZDebugError("PZGetAvailablePixelFormats()", __FILE_NAME__, __LINE__, "Could not find any pixel formats at all");
        return nullptr;
    }
    auto* formats = static_cast<PZPixelFormatDescriptor*>(PZCalloc(size_t(count), sizeof(PZPixelFormatDescriptor)));
    if (!formats)
    {
        PZAllocError("PZGetAvailablePixelFormats()", __FILE_NAME__, __LINE__);
        return nullptr;
    }
    for (int i = 0; i < count; ++i)
    {
        formats[i].nSize = sizeof(PZPixelFormatDescriptor);
        formats[i].nVersion = 1;
        if (!PZGLDescribePixelFormat(dc, i + 1, &formats[i]))
            std::memset(&formats[i], 0, sizeof(PZPixelFormatDescriptor));
    }
    return formats;
}

int PZFindBestPixelFormat(const PZPixelFormatDescriptor* formats, const PZIntArray& candidates, int depthBits,
                          int colorBits)
{
    auto first = [&](auto fits) {
        for (int k = 0; k < candidates.GetCount(); ++k)
            if (fits(formats[candidates[k]]))
                return candidates[k];
        return -1;
    };
    int found = first([&](const PZPixelFormatDescriptor& f) {
        return f.cDepthBits == depthBits && f.cColorBits == colorBits;
    });
    for (int d = 32; found < 0 && d >= 16; --d)
        for (int c = 32; found < 0 && c >= 16; --c)
            found = first([&](const PZPixelFormatDescriptor& f) { return f.cDepthBits >= d && f.cColorBits >= c; });
    for (int c = 16; found < 0 && c >= 0; --c)
        found = first([&](const PZPixelFormatDescriptor& f) { return f.cDepthBits >= 16 && f.cColorBits >= c; });
    return found;
}

int PZFindHardwarePixelFormat(const PZPixelFormatDescriptor* formats, int count, int depthBits, int colorBits,
                              bool doubleBuffer, bool stereo)
{
    const uint32_t required =
        PZ_PFD_DRAW_TO_WINDOW | PZ_PFD_SUPPORT_OPENGL | (doubleBuffer ? uint32_t(PZ_PFD_DOUBLEBUFFER) : 0u);
    PZIntArray candidates, stereoCandidates;
    for (int i = 0; i < count; ++i)
    {
        const PZPixelFormatDescriptor& f = formats[i];
        if (f.iPixelType != PZ_PFD_TYPE_RGBA || (f.dwFlags & required) != required ||
            (f.dwFlags & PZ_PFD_GENERIC_FORMAT))
            continue;
        if (!candidates.AddGrow(i) || ((f.dwFlags & PZ_PFD_STEREO) && !stereoCandidates.AddGrow(i)))
            return 0;
    }
    if (candidates.GetCount() == 0)
        return 0;
    const PZIntArray& list = stereo && stereoCandidates.GetCount() > 0 ? stereoCandidates : candidates;
    return PZFindBestPixelFormat(formats, list, depthBits, colorBits) + 1;
}

int PZFindSoftwarePixelFormat(const PZPixelFormatDescriptor* formats, int count, int depthBits, int colorBits,
                              bool doubleBuffer)
{
    PZIntArray candidates;
    for (int i = 0; i < count; ++i)
    {
        const PZPixelFormatDescriptor& f = formats[i];
        const bool drawable = (f.dwFlags & (PZ_PFD_DRAW_TO_WINDOW | PZ_PFD_SUPPORT_OPENGL)) != 0;
        const bool generic = (f.dwFlags & PZ_PFD_GENERIC_FORMAT) && !(f.dwFlags & PZ_PFD_GENERIC_ACCELERATED);
        const bool buffering = ((f.dwFlags & PZ_PFD_DOUBLEBUFFER) != 0) == doubleBuffer;
        if (f.iPixelType == PZ_PFD_TYPE_RGBA && drawable && generic && buffering && !candidates.AddGrow(i))
            return 0;
    }
    return PZFindBestPixelFormat(formats, candidates, depthBits, colorBits) + 1;
}

int PZFindHardwarePixelFormat(PZGLDevice* dc, int depthBits, int colorBits, bool doubleBuffer, bool stereo)
{
    FormatList list;
    if (!ListFormats(dc, list, "PZFindHardwarePixelFormat()"))
        return 0;
    return PZFindHardwarePixelFormat(list.formats, list.count, depthBits, colorBits, doubleBuffer, stereo);
}

int PZFindSoftwarePixelFormat(PZGLDevice* dc, int depthBits, int colorBits, bool doubleBuffer)
{
    FormatList list;
    if (!ListFormats(dc, list, "PZFindSoftwarePixelFormat()"))
        return 0;
    return PZFindSoftwarePixelFormat(list.formats, list.count, depthBits, colorBits, doubleBuffer);
}

int PZChoosePixelFormat(PZGLDevice* dc, int depthBits, int colorBits, bool window, bool doubleBuffer, bool stereo)
{
    PZPixelFormatDescriptor wanted;
    std::memset(&wanted, 0, sizeof(wanted));
    wanted.nSize = sizeof(wanted);
    wanted.nVersion = 1;
    wanted.iPixelType = PZ_PFD_TYPE_RGBA;
    wanted.cColorBits = PZubyte(colorBits);
    wanted.cDepthBits = PZubyte(depthBits);
    wanted.dwFlags = PZ_PFD_SUPPORT_OPENGL | (window ? PZ_PFD_DRAW_TO_WINDOW : PZ_PFD_DRAW_TO_BITMAP);
    if (window && doubleBuffer)
        wanted.dwFlags |= PZ_PFD_DOUBLEBUFFER;
    if (window && stereo)
        wanted.dwFlags |= PZ_PFD_STEREO;
    return PZGLChoosePixelFormat(dc, &wanted);
}

int PZFindPixelFormat(PZGLDevice* dc, int depthBits, int colorBits, bool window, bool doubleBuffer,
                      bool useChoosePixelFormat, bool stereo)
{
    if (!window)
        stereo = false;
    if (useChoosePixelFormat || !window)
        return PZChoosePixelFormat(dc, depthBits, colorBits, window, doubleBuffer, stereo);
    const int hardware = PZFindHardwarePixelFormat(dc, depthBits, colorBits, doubleBuffer, stereo);
    return hardware > 0 ? hardware : PZFindSoftwarePixelFormat(dc, depthBits, colorBits, doubleBuffer);
}

int PZFindMultisamplePixelFormat(PZGLDevice* dc, int depthBits, int colorBits, int samples, bool retry, bool window,
                                 bool doubleBuffer, bool stereo, PZChoosePixelFormatARBProc choose)
{
    if (!choose)
        return 0;
    int s = 1;
    while (s < samples)
        s *= 2;
    if (samples <= 0)
        s = 0;
    for (;;)
    {
        int attributes[] = {PZ_WGL_SUPPORT_OPENGL_ARB, 1,
                            PZ_WGL_ACCELERATION_ARB, PZ_WGL_FULL_ACCELERATION_ARB,
                            PZ_WGL_COLOR_BITS_ARB, colorBits,
                            PZ_WGL_DEPTH_BITS_ARB, depthBits,
                            PZ_WGL_DRAW_TO_WINDOW_ARB, window,
                            PZ_WGL_DRAW_TO_BITMAP_ARB, !window,
                            PZ_WGL_DOUBLE_BUFFER_ARB, doubleBuffer,
                            PZ_WGL_STEREO_ARB, stereo,
                            0, 0, 0, 0, 0, 0};
        if (s > 0)
        {
            const int at = 16;
            attributes[at] = PZ_WGL_SAMPLE_BUFFERS_ARB;
            attributes[at + 1] = 1;
            attributes[at + 2] = PZ_WGL_SAMPLES_ARB;
            attributes[at + 3] = s;
        }
        int format = 0;
        unsigned int count = 0;
        if (choose(dc, attributes, nullptr, 1, &format, &count) && count > 0)
            return format;
        if (!retry || s <= 2)
            return 0;
        s /= 2;
    }
}

bool PZDescribePixelFormat(PZGLDevice* dc, int format, int* depthBits, int* colorBits, bool* doubleBuffered,
                           PZubyte* accelerated, bool* drawToBitmap, bool* stereo)
{
    PZPixelFormatDescriptor f;
    std::memset(&f, 0, sizeof(f));
    if (!PZGLDescribePixelFormat(dc, format, &f))
        return false;
    if (depthBits)
        *depthBits = f.cDepthBits;
    if (colorBits)
        *colorBits = f.cColorBits;
    if (doubleBuffered)
        *doubleBuffered = (f.dwFlags & PZ_PFD_DOUBLEBUFFER) != 0;
    if (drawToBitmap)
        *drawToBitmap = (f.dwFlags & PZ_PFD_DRAW_TO_BITMAP) != 0;
    if (stereo)
        *stereo = (f.dwFlags & PZ_PFD_STEREO) != 0;
    if (accelerated)
        *accelerated = !(f.dwFlags & PZ_PFD_GENERIC_FORMAT) ? 1 : (f.dwFlags & PZ_PFD_GENERIC_ACCELERATED) ? 0xFF : 0;
    return true;
}
