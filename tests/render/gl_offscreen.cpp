#include "gl_offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>
#include <dlfcn.h>
#include <link.h>
#include <cstring>

namespace {

std::string EglFailure(const char* what)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%s failed (EGL error 0x%04x)", what, unsigned(eglGetError()));
    return text;
}

EGLDisplay OpenDisplay()
{
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless"))
    {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay)
        {
            EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
                return display;
        }
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
        return display;
    return EGL_NO_DISPLAY;
}

// Keeps every library loaded now (the GL driver among them) in memory for the rest of the
// process. The driver is unloaded when its display is terminated, and blocks it still holds at
// that point then look leaked to the leak checker, which can no longer name the code that made
// them.
int PinLoadedLibrary(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && *info->dlpi_name)
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

}  // namespace

GLOffscreen::~GLOffscreen()
{
    if (!m_display)
        return;
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context)
        eglDestroyContext(m_display, m_context);
    if (m_surface)
        eglDestroySurface(m_display, m_surface);
    eglTerminate(m_display);
}

bool GLOffscreen::Create(int width, int height, std::string& reason)
{
    EGLDisplay display = OpenDisplay();
    if (display == EGL_NO_DISPLAY)
    {
        reason = EglFailure("opening an EGL display");
        return false;
    }
    m_display = display;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                       EGL_DEPTH_SIZE, 16, EGL_NONE};
    EGLConfig config;
    EGLint configs = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1)
    {
        reason = "no EGL configuration with an OpenGL pbuffer";
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    m_surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (m_surface == EGL_NO_SURFACE)
    {
        m_surface = nullptr;
        reason = EglFailure("eglCreatePbufferSurface");
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API))
    {
        reason = EglFailure("eglBindAPI(EGL_OPENGL_API)");
        return false;
    }
    // Without a version the context is a compatibility one, so the fixed pipeline is there.
    m_context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (m_context == EGL_NO_CONTEXT)
    {
        m_context = nullptr;
        reason = EglFailure("eglCreateContext");
        return false;
    }
    if (!eglMakeCurrent(display, m_surface, m_surface, m_context))
    {
        reason = EglFailure("eglMakeCurrent");
        return false;
    }
    dl_iterate_phdr(PinLoadedLibrary, nullptr);
    m_width = width;
    m_height = height;
    return true;
}

std::vector<unsigned char> GLOffscreen::ReadPixels() const
{
    std::vector<unsigned char> pixels(size_t(m_width) * m_height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
