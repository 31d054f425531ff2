#include "platform/gl/EglDevice.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <dlfcn.h>
#include <link.h>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

struct PZGLDevice
{
    void* x11Display = nullptr;
    struct Format
    {
        EGLDisplay display;
        EGLConfig config;
        PZPixelFormatDescriptor descriptor;
        int samples;
    };
    std::vector<Format> formats;
    EGLDisplay primary = EGL_NO_DISPLAY;
    std::string extensions;
};

struct PZGLSurface
{
    EGLDisplay display;
    EGLSurface surface;
};

struct PZGLContext
{
    EGLDisplay display;
    EGLContext context;
};

namespace {

thread_local long t_makeCurrentCalls = 0;

bool HasWord(const char* list, const char* word)
{
    if (!list)
        return false;
    const size_t n = std::strlen(word);
    for (const char* p = list; (p = std::strstr(p, word)) != nullptr; p += n)
    {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[n] == '\0' || p[n] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

template <class F>
F Proc(const char* name)
{
    return reinterpret_cast<F>(eglGetProcAddress(name));
}

EGLDisplay PlatformDisplay(EGLenum platform, void* native)
{
    if (!HasWord(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_EXT_platform_base"))
        return EGL_NO_DISPLAY;
    auto get = Proc<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
    return get ? get(platform, native, nullptr) : EGL_NO_DISPLAY;
}

EGLDisplay Initialised(EGLDisplay display)
{
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
        return display;
    return EGL_NO_DISPLAY;
}

// Whether the display renders with Mesa's software rasteriser: its EGL device says so, or,
// where the device cannot be asked, the driver's name does.
bool IsSoftware(EGLDisplay display)
{
    const char* displayExtensions = eglQueryString(display, EGL_EXTENSIONS);
    auto queryDisplay = Proc<PFNEGLQUERYDISPLAYATTRIBEXTPROC>("eglQueryDisplayAttribEXT");
    auto queryDevice = Proc<PFNEGLQUERYDEVICESTRINGEXTPROC>("eglQueryDeviceStringEXT");
    EGLAttrib device = 0;
    if (HasWord(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_EXT_device_query") && queryDisplay &&
        queryDevice && queryDisplay(display, EGL_DEVICE_EXT, &device) && device)
        return HasWord(queryDevice(reinterpret_cast<EGLDeviceEXT>(device), EGL_EXTENSIONS), "EGL_MESA_device_software");
    if (HasWord(displayExtensions, "EGL_MESA_query_driver"))
    {
        auto driverName = Proc<PFNEGLGETDISPLAYDRIVERNAMEPROC>("eglGetDisplayDriverName");
        const char* name = driverName ? driverName(display) : nullptr;
        return name && (std::strcmp(name, "swrast") == 0 || std::strcmp(name, "kms_swrast") == 0);
    }
    return false;
}

// The display-less software rasteriser on a machine whose default device is a GPU.
EGLDisplay SoftwareDeviceDisplay()
{
    if (!HasWord(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_EXT_device_enumeration"))
        return EGL_NO_DISPLAY;
    auto queryDevices = Proc<PFNEGLQUERYDEVICESEXTPROC>("eglQueryDevicesEXT");
    auto queryDevice = Proc<PFNEGLQUERYDEVICESTRINGEXTPROC>("eglQueryDeviceStringEXT");
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    if (!queryDevices || !queryDevice || !queryDevices(16, devices, &count))
        return EGL_NO_DISPLAY;
    for (EGLint i = 0; i < count; ++i)
        if (HasWord(queryDevice(devices[i], EGL_EXTENSIONS), "EGL_MESA_device_software"))
            return Initialised(PlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i]));
    return EGL_NO_DISPLAY;
}

// The software rasteriser on the same X server: a second connection whose EGL display is
// initialised while Mesa is told to render in software (it reads the switch at that moment).
EGLDisplay SoftwareX11Display(void* x11Display)
{
    Display* second = XOpenDisplay(DisplayString(static_cast<Display*>(x11Display)));
    if (!second)
        return EGL_NO_DISPLAY;
    const char* old = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    const std::string saved = old ? old : "";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    EGLDisplay display = Initialised(PlatformDisplay(EGL_PLATFORM_X11_KHR, second));
    if (old)
        setenv("LIBGL_ALWAYS_SOFTWARE", saved.c_str(), 1);
    else
        unsetenv("LIBGL_ALWAYS_SOFTWARE");
    if (display == EGL_NO_DISPLAY)
        XCloseDisplay(second);   // kept open otherwise: the display lives as long as the process
    return display;
}

EGLint Attribute(EGLDisplay display, EGLConfig config, EGLint name)
{
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

bool Describe(EGLDisplay display, EGLConfig config, bool generic, PZPixelFormatDescriptor& out)
{
    if ((Attribute(display, config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) == 0 ||
        Attribute(display, config, EGL_COLOR_BUFFER_TYPE) != EGL_RGB_BUFFER)
        return false;
    if (HasWord(eglQueryString(display, EGL_EXTENSIONS), "EGL_EXT_pixel_format_float") &&
        Attribute(display, config, EGL_COLOR_COMPONENT_TYPE_EXT) == EGL_COLOR_COMPONENT_TYPE_FLOAT_EXT)
        return false;
    const EGLint surfaces = Attribute(display, config, EGL_SURFACE_TYPE);
    std::memset(&out, 0, sizeof(out));
    out.nSize = sizeof(out);
    out.nVersion = 1;
    out.dwFlags = PZ_PFD_SUPPORT_OPENGL;
    if (surfaces & EGL_WINDOW_BIT)
        out.dwFlags |= PZ_PFD_DRAW_TO_WINDOW | PZ_PFD_DOUBLEBUFFER;
    if (surfaces & EGL_PBUFFER_BIT)
        out.dwFlags |= PZ_PFD_DRAW_TO_BITMAP;
    if (generic)
        out.dwFlags |= PZ_PFD_GENERIC_FORMAT;
    out.iPixelType = PZ_PFD_TYPE_RGBA;
    out.cRedBits = uint8_t(Attribute(display, config, EGL_RED_SIZE));
    out.cGreenBits = uint8_t(Attribute(display, config, EGL_GREEN_SIZE));
    out.cBlueBits = uint8_t(Attribute(display, config, EGL_BLUE_SIZE));
    out.cAlphaBits = uint8_t(Attribute(display, config, EGL_ALPHA_SIZE));
    out.cColorBits = uint8_t(out.cRedBits + out.cGreenBits + out.cBlueBits);
    out.cBlueShift = 0;
    out.cGreenShift = out.cBlueBits;
    out.cRedShift = uint8_t(out.cBlueBits + out.cGreenBits);
    out.cAlphaShift = out.cAlphaBits ? out.cColorBits : 0;
    out.cDepthBits = uint8_t(Attribute(display, config, EGL_DEPTH_SIZE));
    out.cStencilBits = uint8_t(Attribute(display, config, EGL_STENCIL_SIZE));
    return true;
}

// Appends the display's formats: plain configs first, multisampled ones after.
void AddFormats(PZGLDevice& device, EGLDisplay display, bool generic)
{
    EGLint count = 0;
    if (!eglGetConfigs(display, nullptr, 0, &count) || count <= 0)
        return;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    eglGetConfigs(display, configs.data(), count, &count);
    std::vector<PZGLDevice::Format> plain, multisampled;
    for (EGLint i = 0; i < count; ++i)
    {
        PZGLDevice::Format format{display, configs[size_t(i)], {}, Attribute(display, configs[size_t(i)], EGL_SAMPLES)};
        if (Describe(display, format.config, generic, format.descriptor))
            (format.samples > 0 ? multisampled : plain).push_back(format);
    }
    device.formats.insert(device.formats.end(), plain.begin(), plain.end());
    device.formats.insert(device.formats.end(), multisampled.begin(), multisampled.end());
}

PZGLDevice* OpenDevice(void* x11Display)
{
    EGLDisplay primary = EGL_NO_DISPLAY;
    if (x11Display)
        primary = Initialised(PlatformDisplay(EGL_PLATFORM_X11_KHR, x11Display));
    else
    {
        if (HasWord(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
            primary = Initialised(PlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY));
        if (primary == EGL_NO_DISPLAY)
            primary = Initialised(eglGetDisplay(EGL_DEFAULT_DISPLAY));
    }
    if (primary == EGL_NO_DISPLAY)
        return nullptr;
    auto* device = new PZGLDevice;
    device->x11Display = x11Display;
    device->primary = primary;
    const bool software = IsSoftware(primary);
    AddFormats(*device, primary, software);
    if (!software)
    {
        EGLDisplay other = x11Display ? SoftwareX11Display(x11Display) : SoftwareDeviceDisplay();
        if (other != EGL_NO_DISPLAY)
            AddFormats(*device, other, true);
    }
    const char* extensions = eglQueryString(primary, EGL_EXTENSIONS);
    device->extensions = std::string(extensions ? extensions : "") + " WGL_ARB_pbuffer WGL_ARB_pixel_format";
    return device;
}

std::mutex g_devicesLock;
// Opened once and kept until PZGLReleaseDevices (a program's end; the test programs keep them).
// The list itself is never destroyed: a static vector would be freed at exit before the leak
// check runs, leaving the devices unreachable.
std::vector<PZGLDevice*>& Devices()
{
    static auto* devices = new std::vector<PZGLDevice*>;
    return *devices;
}

const PZGLDevice::Format* FormatOf(PZGLDevice* device, int format)
{
    if (!device || format < 1 || format > int(device->formats.size()))
        return nullptr;
    return &device->formats[size_t(format - 1)];
}

int Distance(int have, int want) { return have > want ? have - want : want - have; }

// The EGL attribute for one pixel-format attribute of the config, with the value it asks for.
bool TranslateAttribute(int name, int value, std::vector<EGLint>& out, EGLint& surfaceType)
{
    switch (name)
    {
        case PZ_WGL_DRAW_TO_WINDOW_ARB: if (value) surfaceType |= EGL_WINDOW_BIT; return true;
        case PZ_WGL_DRAW_TO_BITMAP_ARB:
        case PZ_WGL_DRAW_TO_PBUFFER_ARB: if (value) surfaceType |= EGL_PBUFFER_BIT; return true;
        case PZ_WGL_COLOR_BITS_ARB: out.insert(out.end(), {EGL_BUFFER_SIZE, value}); return true;
        case PZ_WGL_RED_BITS_ARB: out.insert(out.end(), {EGL_RED_SIZE, value}); return true;
        case PZ_WGL_GREEN_BITS_ARB: out.insert(out.end(), {EGL_GREEN_SIZE, value}); return true;
        case PZ_WGL_BLUE_BITS_ARB: out.insert(out.end(), {EGL_BLUE_SIZE, value}); return true;
        case PZ_WGL_ALPHA_BITS_ARB: out.insert(out.end(), {EGL_ALPHA_SIZE, value}); return true;
        case PZ_WGL_DEPTH_BITS_ARB: out.insert(out.end(), {EGL_DEPTH_SIZE, value}); return true;
        case PZ_WGL_STENCIL_BITS_ARB: out.insert(out.end(), {EGL_STENCIL_SIZE, value}); return true;
        case PZ_WGL_SAMPLE_BUFFERS_ARB: out.insert(out.end(), {EGL_SAMPLE_BUFFERS, value}); return true;
        case PZ_WGL_SAMPLES_ARB: out.insert(out.end(), {EGL_SAMPLES, value}); return true;
        case PZ_WGL_STEREO_ARB: return value == 0;   // no EGL config is stereo
        // OpenGL support is what every listed format has; window surfaces are always
        // back-buffered and pbuffers never; acceleration is what the device offers.
        case PZ_WGL_SUPPORT_OPENGL_ARB:
        case PZ_WGL_DOUBLE_BUFFER_ARB:
        case PZ_WGL_ACCELERATION_ARB: return true;
        default: return false;
    }
}

}  // namespace

PZGLDevice* PZGLGetDevice(void* x11Display)
{
    std::lock_guard<std::mutex> lock(g_devicesLock);
    for (PZGLDevice* device : Devices())
        if (device->x11Display == x11Display)
            return device;
    PZGLDevice* device = OpenDevice(x11Display);
    if (device)
        Devices().push_back(device);
    return device;
}

namespace
{
// Marks the GL driver modules loaded as never to be unloaded: a terminated display lets its
// driver go, and the memory the driver keeps to its end would lose the only references to it
// (in the driver's own data) with the module's mapping.
void KeepDriverModulesLoaded()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            const std::string ending = "_dri.so";
            if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                static_cast<std::vector<std::string>*>(data)->push_back(name);
            return 0;
        },
        &names);
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
}  // namespace

void PZGLReleaseDevices()
{
    std::lock_guard<std::mutex> lock(g_devicesLock);
    KeepDriverModulesLoaded();
    for (PZGLDevice* device : Devices())
    {
        std::vector<EGLDisplay> displays{device->primary};
        for (const PZGLDevice::Format& format : device->formats)
            if (std::find(displays.begin(), displays.end(), format.display) == displays.end())
                displays.push_back(format.display);
        for (EGLDisplay display : displays)
            if (display != EGL_NO_DISPLAY)
            {
                if (eglGetCurrentDisplay() == display)
                    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
                eglTerminate(display);
            }
        delete device;
    }
    Devices().clear();
    eglReleaseThread();
}

int PZGLDescribePixelFormat(PZGLDevice* device, int format, PZPixelFormatDescriptor* out)
{
    if (!device || device->formats.empty())
        return 0;
    if (out)
    {
        const PZGLDevice::Format* entry = FormatOf(device, format);
        if (!entry)
            return 0;
        *out = entry->descriptor;
    }
    return int(device->formats.size());
}

int PZGLChooseNearestFormat(const PZPixelFormatDescriptor* formats, int count, const PZPixelFormatDescriptor& wanted)
{
    const uint32_t surface = wanted.dwFlags & (PZ_PFD_DRAW_TO_WINDOW | PZ_PFD_DRAW_TO_BITMAP);
    const uint32_t required = PZ_PFD_SUPPORT_OPENGL | surface | (wanted.dwFlags & PZ_PFD_DOUBLEBUFFER);
    int best = 0;
    int bestDepth = 0;
    int bestColor = 0;
    for (int i = 0; i < count; ++i)
    {
        const PZPixelFormatDescriptor& f = formats[i];
        if ((f.dwFlags & required) != required || f.iPixelType != wanted.iPixelType)
            continue;
        const int depth = Distance(f.cDepthBits, wanted.cDepthBits);
        const int color = Distance(f.cColorBits, wanted.cColorBits);
        if (best == 0 || depth < bestDepth || (depth == bestDepth && color < bestColor))
        {
            best = i + 1;
            bestDepth = depth;
            bestColor = color;
        }
    }
    return best;
}

int PZGLChoosePixelFormat(PZGLDevice* device, const PZPixelFormatDescriptor* wanted)
{
    if (!device || !wanted)
        return 0;
    std::vector<PZPixelFormatDescriptor> list;
    for (const PZGLDevice::Format& f : device->formats)
        list.push_back(f.descriptor);
    return PZGLChooseNearestFormat(list.data(), int(list.size()), *wanted);
}

const char* PZGLGetExtensionsStringARB(PZGLDevice* device)
{
    return device ? device->extensions.c_str() : nullptr;
}

int PZGLChoosePixelFormatARB(PZGLDevice* device, const int* attributes, const float*, unsigned int maxFormats,
                             int* formats, unsigned int* count)
{
    if (count)
        *count = 0;
    if (!device || !count)
        return 0;
    std::vector<EGLint> eglAttributes = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT};
    EGLint surfaceType = 0;
    for (const int* a = attributes; a && a[0] != 0; a += 2)
        if (!TranslateAttribute(a[0], a[1], eglAttributes, surfaceType))
            return 0;
    eglAttributes.insert(eglAttributes.end(), {EGL_SURFACE_TYPE, surfaceType, EGL_NONE});
    // Ask the display of each of the device's formats once, and keep the answers that the
    // device lists, in EGL's order of preference.
    std::vector<EGLDisplay> asked;
    for (const PZGLDevice::Format& f : device->formats)
    {
        bool seen = false;
        for (EGLDisplay d : asked)
            seen = seen || d == f.display;
        if (seen)
            continue;
        asked.push_back(f.display);
        EGLint n = 0;
        if (!eglChooseConfig(f.display, eglAttributes.data(), nullptr, 0, &n) || n <= 0)
            continue;
        std::vector<EGLConfig> configs(static_cast<size_t>(n));
        eglChooseConfig(f.display, eglAttributes.data(), configs.data(), n, &n);
        for (EGLint i = 0; i < n && *count < maxFormats; ++i)
            for (size_t k = 0; k < device->formats.size(); ++k)
                if (device->formats[k].display == f.display && device->formats[k].config == configs[size_t(i)])
                {
                    if (formats)
                        formats[*count] = int(k) + 1;
                    ++*count;
                    break;
                }
    }
    return 1;
}

int PZGLGetPixelFormatAttribivARB(PZGLDevice* device, int format, int, unsigned int n, const int* attributes,
                                  int* values)
{
    const PZGLDevice::Format* f = FormatOf(device, format);
    if (!f)
        return 0;
    const PZPixelFormatDescriptor& d = f->descriptor;
    for (unsigned int i = 0; i < n; ++i)
    {
        switch (attributes[i])
        {
            case PZ_WGL_DRAW_TO_WINDOW_ARB: values[i] = (d.dwFlags & PZ_PFD_DRAW_TO_WINDOW) != 0; break;
            case PZ_WGL_DRAW_TO_BITMAP_ARB:
            case PZ_WGL_DRAW_TO_PBUFFER_ARB: values[i] = (d.dwFlags & PZ_PFD_DRAW_TO_BITMAP) != 0; break;
            case PZ_WGL_ACCELERATION_ARB:
                values[i] = (d.dwFlags & PZ_PFD_GENERIC_FORMAT) ? PZ_WGL_NO_ACCELERATION_ARB : PZ_WGL_FULL_ACCELERATION_ARB;
                break;
            case PZ_WGL_SUPPORT_OPENGL_ARB: values[i] = 1; break;
            case PZ_WGL_DOUBLE_BUFFER_ARB: values[i] = (d.dwFlags & PZ_PFD_DOUBLEBUFFER) != 0; break;
            case PZ_WGL_STEREO_ARB: values[i] = 0; break;
            case PZ_WGL_COLOR_BITS_ARB: values[i] = d.cColorBits; break;
            case PZ_WGL_RED_BITS_ARB: values[i] = d.cRedBits; break;
            case PZ_WGL_GREEN_BITS_ARB: values[i] = d.cGreenBits; break;
            case PZ_WGL_BLUE_BITS_ARB: values[i] = d.cBlueBits; break;
            case PZ_WGL_ALPHA_BITS_ARB: values[i] = d.cAlphaBits; break;
            case PZ_WGL_DEPTH_BITS_ARB: values[i] = d.cDepthBits; break;
            case PZ_WGL_STENCIL_BITS_ARB: values[i] = d.cStencilBits; break;
            case PZ_WGL_SAMPLE_BUFFERS_ARB: values[i] = f->samples > 0; break;
            case PZ_WGL_SAMPLES_ARB: values[i] = f->samples; break;
            default: return 0;
        }
    }
    return 1;
}

int PZGLGetPixelFormatAttribfvARB(PZGLDevice* device, int format, int layer, unsigned int n, const int* attributes,
                                  float* values)
{
    std::vector<int> ints(n);
    if (!PZGLGetPixelFormatAttribivARB(device, format, layer, n, attributes, ints.data()))
        return 0;
    for (unsigned int i = 0; i < n; ++i)
        values[i] = float(ints[i]);
    return 1;
}

PZGLSurface* PZGLCreatePbufferARB(PZGLDevice* device, int format, int width, int height, const int* attributes)
{
    const PZGLDevice::Format* f = FormatOf(device, format);
    if (!f)
        return nullptr;
    EGLint largest = EGL_FALSE;
    for (const int* a = attributes; a && a[0] != 0; a += 2)
        if (a[0] == PZ_WGL_PBUFFER_LARGEST_ARB)
            largest = a[1] ? EGL_TRUE : EGL_FALSE;
    const EGLint list[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_LARGEST_PBUFFER, largest, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(f->display, f->config, list);
    if (surface == EGL_NO_SURFACE)
        return nullptr;
    return new PZGLSurface{f->display, surface};
}

PZGLSurface* PZGLGetPbufferDCARB(PZGLSurface* pbuffer) { return pbuffer; }
int PZGLReleasePbufferDCARB(PZGLSurface* pbuffer, PZGLSurface* dc) { return pbuffer && pbuffer == dc; }

int PZGLDestroyPbufferARB(PZGLSurface* pbuffer)
{
    if (!pbuffer)
        return 0;
    PZGLDestroySurface(pbuffer);
    return 1;
}

int PZGLQueryPbufferARB(PZGLSurface* pbuffer, int attribute, int* value)
{
    int width = 0, height = 0;
    if (!value || !PZGLGetSurfaceSize(pbuffer, width, height))
        return 0;
    if (attribute == PZ_WGL_PBUFFER_WIDTH_ARB)
        *value = width;
    else if (attribute == PZ_WGL_PBUFFER_HEIGHT_ARB)
        *value = height;
    else
        return 0;
    return 1;
}

PZGLDevice* PZGLGetCurrentDevice()
{
    EGLDisplay current = eglGetCurrentDisplay();
    if (current == EGL_NO_DISPLAY)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_devicesLock);
    for (PZGLDevice* device : Devices())
        for (const PZGLDevice::Format& f : device->formats)
            if (f.display == current)
                return device;
    return nullptr;
}

PZGLSurface* PZGLCreateWindowSurface(PZGLDevice* device, int format, unsigned long window)
{
    const PZGLDevice::Format* f = FormatOf(device, format);
    if (!f || window == 0 || !(f->descriptor.dwFlags & PZ_PFD_DRAW_TO_WINDOW))
        return nullptr;
    EGLNativeWindowType native = static_cast<EGLNativeWindowType>(window);
    EGLSurface surface = eglCreateWindowSurface(f->display, f->config, native, nullptr);
    if (surface == EGL_NO_SURFACE)
        return nullptr;
    return new PZGLSurface{f->display, surface};
}

PZGLSurface* PZGLCreatePbufferSurface(PZGLDevice* device, int format, int width, int height)
{
    return PZGLCreatePbufferARB(device, format, width, height, nullptr);
}

void PZGLDestroySurface(PZGLSurface* surface)
{
    if (!surface)
        return;
    eglDestroySurface(surface->display, surface->surface);
    delete surface;
}

bool PZGLGetSurfaceSize(PZGLSurface* surface, int& width, int& height)
{
    EGLint w = 0, h = 0;
    if (!surface || !eglQuerySurface(surface->display, surface->surface, EGL_WIDTH, &w) ||
        !eglQuerySurface(surface->display, surface->surface, EGL_HEIGHT, &h))
        return false;
    width = w;
    height = h;
    return true;
}

PZGLContext* PZGLCreateContext(PZGLDevice* device, int format)
{
    const PZGLDevice::Format* f = FormatOf(device, format);
    if (!f || !eglBindAPI(EGL_OPENGL_API))
        return nullptr;
    // No version asked: a compatibility context, so the fixed pipeline is there.
    EGLContext context = eglCreateContext(f->display, f->config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    return new PZGLContext{f->display, context};
}

void PZGLDestroyContext(PZGLContext* context)
{
    if (!context)
        return;
    if (eglGetCurrentContext() == context->context)
        PZGLMakeCurrent(nullptr, nullptr);
    eglDestroyContext(context->display, context->context);
    delete context;
}

bool PZGLMakeCurrent(PZGLContext* context, PZGLSurface* surface)
{
    ++t_makeCurrentCalls;
    // The bound API is per thread; OpenGL contexts are made current through the OpenGL slot.
    if (!eglBindAPI(EGL_OPENGL_API))
        return false;
    if (!context)
    {
        EGLDisplay display = eglGetCurrentDisplay();
        return display == EGL_NO_DISPLAY ||
               eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    EGLSurface draw = surface ? surface->surface : EGL_NO_SURFACE;
    return eglMakeCurrent(context->display, draw, draw, context->context) == EGL_TRUE;
}

bool PZGLSwapBuffers(PZGLSurface* surface)
{
    return surface && eglSwapBuffers(surface->display, surface->surface) == EGL_TRUE;
}

unsigned int PZGLGetLastError() { return unsigned(eglGetError()); }
long PZGLGetMakeCurrentCalls() { return t_makeCurrentCalls; }

void* PZGLGetProcAddress(const char* name)
{
    struct Entry
    {
        const char* name;
        void* function;
    };
    static const Entry kTable[] = {
        {"wglGetExtensionsStringARB", reinterpret_cast<void*>(&PZGLGetExtensionsStringARB)},
        {"wglCreatePbufferARB", reinterpret_cast<void*>(&PZGLCreatePbufferARB)},
        {"wglGetPbufferDCARB", reinterpret_cast<void*>(&PZGLGetPbufferDCARB)},
        {"wglReleasePbufferDCARB", reinterpret_cast<void*>(&PZGLReleasePbufferDCARB)},
        {"wglDestroyPbufferARB", reinterpret_cast<void*>(&PZGLDestroyPbufferARB)},
        {"wglQueryPbufferARB", reinterpret_cast<void*>(&PZGLQueryPbufferARB)},
        {"wglGetPixelFormatAttribivARB", reinterpret_cast<void*>(&PZGLGetPixelFormatAttribivARB)},
        {"wglGetPixelFormatAttribfvARB", reinterpret_cast<void*>(&PZGLGetPixelFormatAttribfvARB)},
        {"wglChoosePixelFormatARB", reinterpret_cast<void*>(&PZGLChoosePixelFormatARB)},
    };
    if (!name)
        return nullptr;
    if (std::strncmp(name, "wgl", 3) == 0)
    {
        for (const Entry& e : kTable)
            if (std::strcmp(e.name, name) == 0)
                return e.function;
        return nullptr;
    }
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}
