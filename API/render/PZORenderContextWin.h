// Render contexts: one OpenGL context and the surface it draws on.
//
// PZRenderContext holds what every kind shares (buffer flags, OpenGL version, the extension
// object); PZRenderContextWin makes the context on EGL through platform/gl, on one of three
// surfaces:
//  - a window: an EGL window surface on the X11 window the program hands over as a
//    PZWindowHandle (the library itself includes no toolkit or Xlib header);
//  - a memory DC: the caller's pixel memory (PZMemoryDC). The context draws into a pbuffer of
//    that size and copies the picture into the memory at every SwapBuffers, bottom row first,
//    3 bytes B G R per pixel, the row padding untouched;
//  - a p-buffer: an EGL pbuffer (RGBA 8 bits, depth 24), display-less when no device is given.
// The context current on a thread is kept in a thread-local slot; making the current context
// current again makes no EGL call. A creation that fails releases whatever it made, so the
// object stays as it was before the call.
// Cost: a context holds one EGL context and surface (the driver's memory for the surface size);
// a memory-DC swap reads the whole picture back (width x height x 3 bytes).
#pragma once

#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTypes.h"
#include "platform/gl/EglDevice.h"
#include "API/image/PZOMemoryDC.h"

class PZOGLExtensions;
class PZStringArray;

// A window of the program: its X11 display (a Display pointer) and window id, and two callbacks
// the program may set for the view's redraw (asking for a repaint later, painting at once).
struct PZWindowHandle
{
    void* display = nullptr;
    unsigned long window = 0;
    void (*invalidate)(void* user) = nullptr;
    void (*paintNow)(void* user) = nullptr;
    void* user = nullptr;
};

class PZRenderContext : public PZObject, public PZErrorBase
{
public:
    PZRenderContext();
    ~PZRenderContext() override;
    PZRenderContext(const PZRenderContext&) = delete;
    PZRenderContext& operator=(const PZRenderContext&) = delete;

    virtual bool GetAutoDelete() const { return m_autoDelete; }
    virtual void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }
    virtual bool IsValid() const = 0;
    virtual void Destroy() = 0;
    virtual bool MakeCurrent() = 0;
    virtual void ReleaseCurrent() = 0;
    virtual bool IsCurrent() const = 0;
    virtual void SwapBuffers(bool finishIfSingleBuffered) = 0;
    virtual bool IsDoubleBuffered() const { return m_doubleBuffered; }
    virtual bool IsOffscreen() const { return m_drawToBitmap; }
    virtual bool IsStereo() const { return m_stereo; }
    virtual const PZWindowHandle* GetWindow() const = 0;
    virtual PZGLDevice* GetDeviceContext() const = 0;
    virtual bool IsUsable() const = 0;

    bool IsVersionAtLeast(int major, int minor) const;
    int GetMajorVersion() const { return m_majorVersion; }
    int GetMinorVersion() const { return m_minorVersion; }
    // Texts of the current context.
    PZString GetVersionString() const;
    PZString GetVendorString() const;
    PZString GetRendererString() const;
    void GetExtensionList(PZStringArray& list) const;
    PZOGLExtensions* GetExtensions() const { return m_extensions; }
    // Makes the context current, reads its version, detects its extensions, releases it.
    bool InitAfterCreate();

protected:
    bool m_autoDelete = true;
    bool m_doubleBuffered = false;
    bool m_drawToBitmap = false;
    bool m_stereo = false;
    int m_majorVersion = 1;
    int m_minorVersion = 0;
    PZOGLExtensions* m_extensions;
};

class PZRenderContextWin : public PZRenderContext
{
public:
    PZRenderContextWin();
    ~PZRenderContextWin() override;

    // Window contexts (the handle is copied).
    bool Create(const PZWindowHandle* window, int depthBits, int colorBits, bool doubleBuffer, bool software,
                bool stereo);
    bool Create(const PZWindowHandle* window, int pixelFormat);
    bool Create(const PZWindowHandle* window, int samples, bool doubleBuffer, bool stereo);
    // Memory-DC contexts (the record is copied; its memory must outlive the context).
    bool Create(const PZMemoryDC* memoryDC, int depthBits, int colorBits);
    bool Create(const PZMemoryDC* memoryDC, int pixelFormat);
    // A p-buffer of width x height on dc (null: the display-less device); the context argument
    // is not needed on EGL and may be null.
    bool CreatePBuffer(PZGLDevice* dc, PZGLContext* glContext, int width, int height);

    bool IsValid() const override;
    void Destroy() override;
    bool MakeCurrent() override;
    void ReleaseCurrent() override;
    bool IsCurrent() const override;
    void SwapBuffers(bool finishIfSingleBuffered) override;
    bool IsOffscreen() const override { return m_drawToBitmap || m_pBuffer != nullptr; }
    const PZWindowHandle* GetWindow() const override { return m_hasWindow ? &m_window : nullptr; }
    PZGLDevice* GetDeviceContext() const override { return m_device; }
    bool IsUsable() const override;

    int GetPixelFormat() const { return m_pixelFormat; }
    PZubyte GetAccelerated() const { return m_accelerated; }
    const PZMemoryDC* GetMemoryDC() const { return m_hasMemoryDC ? &m_memoryDC : nullptr; }

private:
    enum class Surface { Window, Memory };
    // The helpers report under the location of the Create that calls them.
    PZGLDevice* WindowDevice(const PZWindowHandle* window, const PZString& location);
    bool CreateOnWindow(const PZWindowHandle* window, PZGLDevice* device, int format, const PZString& location);
    bool CreateOnMemory(const PZMemoryDC* memoryDC, PZGLDevice* device, int format, const PZString& location);
    bool DoCreate(PZGLDevice* device, int format, Surface kind, unsigned long window, int width, int height);
    bool ReleaseAndFail(PZGLSurface* surface, const PZString& location, const char* format);
    void ReadProperties(PZGLDevice* device, int format);
    void CopyToMemoryDC();

    PZWindowHandle m_window;
    bool m_hasWindow = false;
    PZMemoryDC m_memoryDC;
    bool m_hasMemoryDC = false;
    PZGLContext* m_glContext = nullptr;
    PZGLDevice* m_device = nullptr;
    PZGLSurface* m_surface = nullptr;   // window surface, or the memory DC's pbuffer
    bool m_windowDC = false;
    int m_pixelFormat = 0;
    PZubyte m_accelerated = 0;
    PZGLSurface* m_pBuffer = nullptr;
};

PZRenderContext* PZGetCurrentRenderContext();
void PZSetCurrentRenderContext(PZRenderContext* context);
void PZReleaseCurrentRenderContext();

// Makes a context current for the lifetime of the object and restores the one (or none) that
// was current before.
class PZScopedCurrentContext
{
public:
    explicit PZScopedCurrentContext(PZRenderContext* context) : m_previous(PZGetCurrentRenderContext())
    {
        m_ok = context && context->MakeCurrent();
        m_switched = m_ok && context != m_previous;
    }
    ~PZScopedCurrentContext()
    {
        if (!m_switched)
            return;
        if (m_previous)
            m_previous->MakeCurrent();
        else
            PZReleaseCurrentRenderContext();
    }
    PZScopedCurrentContext(const PZScopedCurrentContext&) = delete;
    PZScopedCurrentContext& operator=(const PZScopedCurrentContext&) = delete;
    bool IsCurrent() const { return m_ok; }

private:
    PZRenderContext* m_previous;
    bool m_ok = false;
    bool m_switched = false;
};
