#include "API/render/PZORenderContextWin.h"

#include "API/core/PZOStringArray.h"
#include "API/render/PZOGLExtensions.h"
#include "API/render/PZOPixelFormats.h"

#include <GL/gl.h>

#include <cstring>
#include <vector>

namespace {

thread_local PZRenderContext* t_current = nullptr;

PZString GLText(GLenum name)
{
    return PZString(reinterpret_cast<const char*>(glGetString(name)));
}

bool IsUsableMemoryDC(const PZMemoryDC* dc)
{
    return dc && dc->bits && dc->width > 0 && dc->height > 0 && dc->width <= (INT32_MAX - 3) / 3 &&
           dc->stride >= dc->width * 3;
}

}  // namespace

PZRenderContext* PZGetCurrentRenderContext() { return t_current; }
void PZSetCurrentRenderContext(PZRenderContext* context) { t_current = context; }

void PZReleaseCurrentRenderContext()
{
    if (t_current)
        t_current->ReleaseCurrent();
}

// ---- PZRenderContext ----

PZRenderContext::PZRenderContext() : m_extensions(new PZOGLExtensions)
{
    SetClassName("*PZRenderContext");
}

PZRenderContext::~PZRenderContext()
{
    delete m_extensions;
}

bool PZRenderContext::IsVersionAtLeast(int major, int minor) const
{
    return m_majorVersion > major || (m_majorVersion == major && m_minorVersion >= minor);
}

PZString PZRenderContext::GetVersionString() const { return GLText(GL_VERSION); }
PZString PZRenderContext::GetVendorString() const { return GLText(GL_VENDOR); }
PZString PZRenderContext::GetRendererString() const { return GLText(GL_RENDERER); }

void PZRenderContext::GetExtensionList(PZStringArray& list) const
{
    PZString words = GLText(GL_EXTENSIONS);
    words.Trim(true);
    for (PZString word = words.GetFirstWord(); !word.IsEmpty(); word = words.GetNextWord())
        list.AddGrow(word);
}

bool PZRenderContext::InitAfterCreate()
{
    if (!MakeCurrent())
        return false;
    m_majorVersion = 1;
    m_minorVersion = 0;
    PZParseGLVersion(GLText(GL_VERSION), m_majorVersion, m_minorVersion);
    if (!m_extensions->IsDetected())
        m_extensions->Detect();
    PZReleaseCurrentRenderContext();
    return true;
}

// ---- PZRenderContextWin ----

PZRenderContextWin::PZRenderContextWin()
{
    SetClassName("PZRenderContextWin");
}

PZRenderContextWin::~PZRenderContextWin()
{
    Destroy();
}

bool PZRenderContextWin::IsValid() const
{
    return m_glContext && m_pixelFormat > 0 && (m_hasWindow || m_device);
}

bool PZRenderContextWin::IsUsable() const
{
    if (!m_glContext || m_pixelFormat <= 0)
        return false;
    return m_hasWindow ? (m_window.window != 0 && m_windowDC) : m_device != nullptr;
}

bool PZRenderContextWin::IsCurrent() const { return t_current == this; }

void PZRenderContextWin::Destroy()
{
    if (m_glContext)
    {
        ReleaseCurrent();
        PZGLDestroyContext(m_glContext);
    }
    PZGLDestroySurface(m_surface);
    if (m_pBuffer)
    {
        PZGLReleasePbufferDCARB(m_pBuffer, m_pBuffer);
        PZGLDestroyPbufferARB(m_pBuffer);
    }
    m_window = PZWindowHandle();
    m_hasWindow = false;
    m_memoryDC = PZMemoryDC();
    m_hasMemoryDC = false;
    m_glContext = nullptr;
    m_device = nullptr;
    m_surface = nullptr;
    m_windowDC = false;
    m_pixelFormat = 0;
    m_accelerated = 0;
    m_pBuffer = nullptr;
}

bool PZRenderContextWin::MakeCurrent()
{
    if (IsCurrent())
        return true;
    PZReleaseCurrentRenderContext();
    // The window surface lives as long as the context, so there is no device context to fetch.
    if (!PZGLMakeCurrent(m_glContext, m_pBuffer ? m_pBuffer : m_surface))
        return SetError(PZ_LOCATION, PZ_ERROR_MAKE_CURRENT, "%s", "");
    t_current = this;
    return true;
}

void PZRenderContextWin::ReleaseCurrent()
{
    if (!IsCurrent())
        return;
    PZGLMakeCurrent(nullptr, nullptr);
    t_current = nullptr;
}

void PZRenderContextWin::SwapBuffers(bool finishIfSingleBuffered)
{
    if (m_doubleBuffered)
        PZGLSwapBuffers(m_surface);
    else if (finishIfSingleBuffered)
        glFinish();
    if (m_hasMemoryDC)
        CopyToMemoryDC();
}

// Leaves the picture in the caller's memory as a software renderer leaves it in a bitmap:
// bottom row first, B G R, nothing written past width * 3 bytes of a row.
void PZRenderContextWin::CopyToMemoryDC()
{
    if (!IsCurrent())
        return;
    const size_t rowBytes = size_t(m_memoryDC.width) * 3;
    auto* bits = static_cast<unsigned char*>(m_memoryDC.bits);
    // Rows packed as tightly as the bitmap's (or padded to four bytes as bitmaps are) are read
    // straight into it: a picture-sized copy would be held beside the bitmap for nothing. The
    // padding after a row is skipped, not written.
    const size_t stride = size_t(m_memoryDC.stride);
    const int alignment = stride == rowBytes ? 1 : stride == ((rowBytes + 3) & ~size_t(3)) ? 4 : 0;
    if (alignment != 0)
    {
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        glReadPixels(0, 0, m_memoryDC.width, m_memoryDC.height, GL_BGR, GL_UNSIGNED_BYTE, bits);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        return;
    }
    std::vector<unsigned char> picture(rowBytes * size_t(m_memoryDC.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_memoryDC.width, m_memoryDC.height, GL_BGR, GL_UNSIGNED_BYTE, picture.data());
    for (int row = 0; row < m_memoryDC.height; ++row)
        std::memcpy(bits + size_t(row) * size_t(m_memoryDC.stride), picture.data() + size_t(row) * rowBytes, rowBytes);
}

void PZRenderContextWin::ReadProperties(PZGLDevice* device, int format)
{
    m_pixelFormat = format;
    PZDescribePixelFormat(device, format, nullptr, nullptr, &m_doubleBuffered, &m_accelerated, &m_drawToBitmap,
                          &m_stereo);
}

// A creation that fails after it made its surface lets go of it, so nothing is left behind and
// the object stays as it was; the error is 1904 with EGL's error code.
bool PZRenderContextWin::ReleaseAndFail(PZGLSurface* surface, const PZString& location, const char* format)
{
    const unsigned int code = PZGLGetLastError();
    PZGLDestroySurface(surface);
    return SetError(location, PZ_ERROR_RENDER_CONTEXT_CREATION, format, code);
}

bool PZRenderContextWin::DoCreate(PZGLDevice* device, int format, Surface kind, unsigned long window, int width,
                                  int height)
{
    if (format < 1 || format > PZGLDescribePixelFormat(device, 1, nullptr))
        return SetError(PZ_LOCATION, PZ_ERROR_SET_PIXELFORMAT, "Failed to set the specified pixel format");
    PZGLSurface* surface = kind == Surface::Window ? PZGLCreateWindowSurface(device, format, window)
                                                   : PZGLCreatePbufferSurface(device, format, width, height);
    if (!surface)
    {
        if (kind == Surface::Window)
            return SetError(PZ_LOCATION, PZ_ERROR_NO_DEVICE_CONTEXT, "Failed to get device context from window handle.");
        return SetError(PZ_LOCATION, PZ_ERROR_RENDER_CONTEXT_CREATION,
                        "Creation of rendering context failed. (error code: %u)", PZGLGetLastError());
    }
    PZGLContext* context = PZGLCreateContext(device, format);
    if (!context)
        return ReleaseAndFail(surface, PZ_LOCATION, "Creation of rendering context failed. (error code: %u)");
    m_device = device;
    m_surface = surface;
    m_glContext = context;
    ReadProperties(device, format);
    // A config may serve windows and pbuffers alike; the surface made decides: only a window
    // surface has a back buffer, and only the memory DC is a bitmap.
    m_drawToBitmap = kind == Surface::Memory;
    if (kind != Surface::Window)
        m_doubleBuffered = false;
    return true;
}

PZGLDevice* PZRenderContextWin::WindowDevice(const PZWindowHandle* window, const PZString& location)
{
    PZGLDevice* device = window && window->display && window->window ? PZGLGetDevice(window->display) : nullptr;
    if (!device)
        SetError(location, PZ_ERROR_NO_DEVICE_CONTEXT, "Failed to get device context from window handle.");
    return device;
}

bool PZRenderContextWin::CreateOnWindow(const PZWindowHandle* window, PZGLDevice* device, int format,
                                        const PZString& location)
{
    if (!DoCreate(device, format, Surface::Window, window->window, 0, 0))
        return PushError(location, PZ_ERROR_RENDER_CONTEXT_CREATION, "Failed to create rendering context");
    m_window = *window;
    m_hasWindow = true;
    m_windowDC = true;
    InitAfterCreate();
    return true;
}

bool PZRenderContextWin::Create(const PZWindowHandle* window, int depthBits, int colorBits, bool doubleBuffer,
                                bool software, bool stereo)
{
    if (IsValid())
        return false;
    PZGLDevice* device = WindowDevice(window, PZ_LOCATION);
    if (!device)
        return false;
    const int format = software ? PZFindSoftwarePixelFormat(device, depthBits, colorBits, doubleBuffer)
                                : PZFindPixelFormat(device, depthBits, colorBits, true, doubleBuffer, false, stereo);
    if (format == 0)
        return SetError(PZ_LOCATION, PZ_ERROR_CHOOSE_PIXELFORMAT, "Failed to choose a pixel format");
    return CreateOnWindow(window, device, format, PZ_LOCATION);
}

bool PZRenderContextWin::Create(const PZWindowHandle* window, int pixelFormat)
{
    if (IsValid())
        return false;
    PZGLDevice* device = WindowDevice(window, PZ_LOCATION);
    return device && CreateOnWindow(window, device, pixelFormat, PZ_LOCATION);
}

bool PZRenderContextWin::Create(const PZWindowHandle* window, int samples, bool doubleBuffer, bool stereo)
{
    if (IsValid())
        return false;
    PZGLDevice* device = WindowDevice(window, PZ_LOCATION);
    if (!device)
        return false;
    const int format = PZFindMultisamplePixelFormat(device, 16, 16, samples, true, true, doubleBuffer, stereo);
    if (format == 0)
        return SetError(PZ_LOCATION, PZ_ERROR_CHOOSE_PIXELFORMAT, "Failed to choose a pixel format");
    return CreateOnWindow(window, device, format, PZ_LOCATION);
}

bool PZRenderContextWin::CreateOnMemory(const PZMemoryDC* memoryDC, PZGLDevice* device, int format,
                                        const PZString& location)
{
    if (!DoCreate(device, format, Surface::Memory, 0, memoryDC->width, memoryDC->height))
        return PushError(location, PZ_ERROR_OFFSCREEN_CONTEXT, "Failed to create offscreen rendering context");
    m_memoryDC = *memoryDC;
    m_hasMemoryDC = true;
    m_windowDC = false;
    InitAfterCreate();
    return true;
}

bool PZRenderContextWin::Create(const PZMemoryDC* memoryDC, int depthBits, int colorBits)
{
    if (IsValid())
        return false;
    if (!IsUsableMemoryDC(memoryDC))
        return SetError(PZ_LOCATION, PZ_ERROR_PARAMETER_RANGE, "Invalid memory device context.");
    PZGLDevice* device = PZGLGetDevice(nullptr);
    const int format = PZFindPixelFormat(device, depthBits, colorBits, false, false, true, false);
    if (format == 0)
        return SetError(PZ_LOCATION, PZ_ERROR_OFFSCREEN_CONTEXT, "Failed to choose a pixel format for offscreen rendering.");
    return CreateOnMemory(memoryDC, device, format, PZ_LOCATION);
}

bool PZRenderContextWin::Create(const PZMemoryDC* memoryDC, int pixelFormat)
{
    if (IsValid())
        return false;
    if (!IsUsableMemoryDC(memoryDC))
        return SetError(PZ_LOCATION, PZ_ERROR_PARAMETER_RANGE, "Invalid memory device context.");
    return CreateOnMemory(memoryDC, PZGLGetDevice(nullptr), pixelFormat, PZ_LOCATION);
}

bool PZRenderContextWin::CreatePBuffer(PZGLDevice* dc, PZGLContext*, int width, int height)
{
    if (IsValid())
        return false;
    PZGLDevice* device = dc ? dc : PZGLGetDevice(nullptr);
    const int attributes[] = {PZ_WGL_SUPPORT_OPENGL_ARB, 1, PZ_WGL_DRAW_TO_PBUFFER_ARB, 1,
                              PZ_WGL_RED_BITS_ARB, 8, PZ_WGL_GREEN_BITS_ARB, 8, PZ_WGL_BLUE_BITS_ARB, 8,
                              PZ_WGL_ALPHA_BITS_ARB, 8, PZ_WGL_DEPTH_BITS_ARB, 24, PZ_WGL_DOUBLE_BUFFER_ARB, 0,
                              0};
    int format = 0;
    unsigned int count = 0;
    if (!device || !PZGLChoosePixelFormatARB(device, attributes, nullptr, 1, &format, &count) || count == 0)
        return SetError(PZ_LOCATION, PZ_ERROR_OFFSCREEN_CONTEXT, "Failed to choose a pixel format for p-buffer rendering.");
    const int largest[] = {PZ_WGL_PBUFFER_LARGEST_ARB, 1, 0, 0};
    PZGLSurface* pbuffer = PZGLCreatePbufferARB(device, format, width, height, largest);
    if (!pbuffer)
        return SetError(PZ_LOCATION, PZ_ERROR_RENDER_CONTEXT_CREATION, "Creation of p-buffer failed. (error code: %u)",
                        PZGLGetLastError());
    int realWidth = 0, realHeight = 0;
    PZGLQueryPbufferARB(pbuffer, PZ_WGL_PBUFFER_WIDTH_ARB, &realWidth);
    PZGLQueryPbufferARB(pbuffer, PZ_WGL_PBUFFER_HEIGHT_ARB, &realHeight);
    if (realWidth != width || realHeight != height)
        return ReleaseAndFail(pbuffer, PZ_LOCATION, "Created p-buffer dimensions differ from requested. (error code: %u)");
    PZGLContext* context = PZGLCreateContext(device, format);
    if (!context)
        return ReleaseAndFail(pbuffer, PZ_LOCATION, "Creation of p-buffer rendering context failed. (error code: %u)");
    m_device = device;
    m_pBuffer = PZGLGetPbufferDCARB(pbuffer);
    m_glContext = context;
    m_windowDC = false;
    ReadProperties(device, format);
    m_doubleBuffered = false;
    InitAfterCreate();
    return true;
}
