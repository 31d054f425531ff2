// OpenGL on EGL for the library's render contexts: pixel formats, surfaces and contexts.
//
// A device is one source of drawing surfaces: an X11 display given by the program (window
// surfaces and pbuffers) or no display at all (pbuffers on Mesa's surfaceless platform). Its
// pixel formats are the EGL configs that can render desktop OpenGL, described as 40-byte
// pixel-format descriptors and numbered from 1: configs without multisampling first, then the
// multisampled ones, so searches that take the first fit pick a plain format. When the device's
// renderer is a GPU, the configs of Mesa's software rasteriser follow, flagged GENERIC, so a
// software request reaches them.
// Mapping: EGL_WINDOW_BIT -> DRAW_TO_WINDOW (and DOUBLEBUFFER, window surfaces are back-buffered),
// EGL_PBUFFER_BIT -> DRAW_TO_BITMAP, every listed config SUPPORT_OPENGL, never STEREO, colour
// bits = red + green + blue, alpha/depth/stencil as EGL gives them; floating-point configs are
// left out. Devices are opened once and kept for the life of the process (contexts share them).
// Cost: opening a device lists its configs once (some hundred); everything else is one EGL call.
// The public interface names no EGL or X11 type; only this folder includes their headers.
#pragma once

#include <cstdint>

// The 40-byte pixel-format record, field by field as the searches read it.
struct PZPixelFormatDescriptor
{
    uint16_t nSize;
    uint16_t nVersion;
    uint32_t dwFlags;
    uint8_t iPixelType;
    uint8_t cColorBits;
    uint8_t cRedBits;
    uint8_t cRedShift;
    uint8_t cGreenBits;
    uint8_t cGreenShift;
    uint8_t cBlueBits;
    uint8_t cBlueShift;
    uint8_t cAlphaBits;
    uint8_t cAlphaShift;
    uint8_t cAccumBits;
    uint8_t cAccumRedBits;
    uint8_t cAccumGreenBits;
    uint8_t cAccumBlueBits;
    uint8_t cAccumAlphaBits;
    uint8_t cDepthBits;
    uint8_t cStencilBits;
    uint8_t cAuxBuffers;
    uint8_t iLayerType;
    uint8_t bReserved;
    uint32_t dwLayerMask;
    uint32_t dwVisibleMask;
    uint32_t dwDamageMask;
};
static_assert(sizeof(PZPixelFormatDescriptor) == 40, "the descriptor is the 40-byte record");

enum : uint32_t
{
    PZ_PFD_DOUBLEBUFFER = 0x00000001,
    PZ_PFD_STEREO = 0x00000002,
    PZ_PFD_DRAW_TO_WINDOW = 0x00000004,
    PZ_PFD_DRAW_TO_BITMAP = 0x00000008,
    PZ_PFD_SUPPORT_OPENGL = 0x00000020,
    PZ_PFD_GENERIC_FORMAT = 0x00000040,
    PZ_PFD_GENERIC_ACCELERATED = 0x00001000,
};
constexpr uint8_t PZ_PFD_TYPE_RGBA = 0;

// Attribute names of the pixel-format and p-buffer entry points (the values of the
// attribute-list conventions the library's callers use).
enum : int
{
    PZ_WGL_DRAW_TO_WINDOW_ARB = 0x2001,
    PZ_WGL_DRAW_TO_BITMAP_ARB = 0x2002,
    PZ_WGL_ACCELERATION_ARB = 0x2003,
    PZ_WGL_SUPPORT_OPENGL_ARB = 0x2010,
    PZ_WGL_DOUBLE_BUFFER_ARB = 0x2011,
    PZ_WGL_STEREO_ARB = 0x2012,
    PZ_WGL_COLOR_BITS_ARB = 0x2014,
    PZ_WGL_RED_BITS_ARB = 0x2015,
    PZ_WGL_GREEN_BITS_ARB = 0x2017,
    PZ_WGL_BLUE_BITS_ARB = 0x2019,
    PZ_WGL_ALPHA_BITS_ARB = 0x201B,
    PZ_WGL_DEPTH_BITS_ARB = 0x2022,
    PZ_WGL_STENCIL_BITS_ARB = 0x2023,
    PZ_WGL_NO_ACCELERATION_ARB = 0x2025,
    PZ_WGL_FULL_ACCELERATION_ARB = 0x2027,
    PZ_WGL_DRAW_TO_PBUFFER_ARB = 0x202D,
    PZ_WGL_PBUFFER_LARGEST_ARB = 0x2033,
    PZ_WGL_PBUFFER_WIDTH_ARB = 0x2034,
    PZ_WGL_PBUFFER_HEIGHT_ARB = 0x2035,
    PZ_WGL_SAMPLE_BUFFERS_ARB = 0x2041,
    PZ_WGL_SAMPLES_ARB = 0x2042,
};

struct PZGLDevice;    // a display and its pixel formats
struct PZGLSurface;   // a window surface or a pbuffer
struct PZGLContext;   // an OpenGL context

// The device of an X11 display (a Display pointer), or the display-less one for null; null
// when EGL cannot open it. The same device is returned for the same display.
PZGLDevice* PZGLGetDevice(void* x11Display);
// Ends every device opened (the thread's current context released, each display terminated):
// the driver's worker threads end with their display instead of running on through the exit,
// where the libraries' own teardown and the leak checker meet them. For a program's end, once
// its contexts and surfaces are gone; a later PZGLGetDevice opens the device anew.
void PZGLReleaseDevices();
// DescribePixelFormat: the number of formats; out (when not null) gets format's descriptor
// (1-based), zeroed with nSize 40 and nVersion 1 first. 0 for a bad device or format.
int PZGLDescribePixelFormat(PZGLDevice* device, int format, PZPixelFormatDescriptor* out);
// ChoosePixelFormat: the format nearest to the wanted descriptor among those with its
// DRAW_TO_WINDOW / DRAW_TO_BITMAP / DOUBLEBUFFER flags (depth, then colour distance; the
// first of equals); 0 when none has them.
int PZGLChoosePixelFormat(PZGLDevice* device, const PZPixelFormatDescriptor* wanted);
// The same choice over a plain descriptor list (element i is format i + 1).
int PZGLChooseNearestFormat(const PZPixelFormatDescriptor* formats, int count,
                            const PZPixelFormatDescriptor& wanted);

// --- entry points reached through the extension object (attribute lists end with 0) ---
// wglGetExtensionsStringARB: the device's EGL extension string followed by
// "WGL_ARB_pbuffer WGL_ARB_pixel_format" (pbuffers and config choice are core EGL).
const char* PZGLGetExtensionsStringARB(PZGLDevice* device);
// wglChoosePixelFormatARB over EGL configs; WGL_SAMPLES_ARB becomes EGL_SAMPLES.
int PZGLChoosePixelFormatARB(PZGLDevice* device, const int* attributes, const float* floatAttributes,
                             unsigned int maxFormats, int* formats, unsigned int* count);
int PZGLGetPixelFormatAttribivARB(PZGLDevice* device, int format, int layer, unsigned int n,
                                  const int* attributes, int* values);
int PZGLGetPixelFormatAttribfvARB(PZGLDevice* device, int format, int layer, unsigned int n,
                                  const int* attributes, float* values);
// A pbuffer of the format's config; WGL_PBUFFER_LARGEST_ARB becomes EGL_LARGEST_PBUFFER.
PZGLSurface* PZGLCreatePbufferARB(PZGLDevice* device, int format, int width, int height,
                                  const int* attributes);
PZGLSurface* PZGLGetPbufferDCARB(PZGLSurface* pbuffer);   // the pbuffer itself
int PZGLReleasePbufferDCARB(PZGLSurface* pbuffer, PZGLSurface* dc);
int PZGLDestroyPbufferARB(PZGLSurface* pbuffer);
int PZGLQueryPbufferARB(PZGLSurface* pbuffer, int attribute, int* value);
// The device of the thread's current EGL display (null when none is current).
PZGLDevice* PZGLGetCurrentDevice();

// --- surfaces and contexts ---
PZGLSurface* PZGLCreateWindowSurface(PZGLDevice* device, int format, unsigned long window);
PZGLSurface* PZGLCreatePbufferSurface(PZGLDevice* device, int format, int width, int height);
void PZGLDestroySurface(PZGLSurface* surface);
bool PZGLGetSurfaceSize(PZGLSurface* surface, int& width, int& height);
// A compatibility-profile OpenGL context for the format's config.
PZGLContext* PZGLCreateContext(PZGLDevice* device, int format);
void PZGLDestroyContext(PZGLContext* context);
// Makes context current on surface (a context of a surfaceless device may go without one);
// null context: releases the thread's current context.
bool PZGLMakeCurrent(PZGLContext* context, PZGLSurface* surface);
bool PZGLSwapBuffers(PZGLSurface* surface);
// eglGetError of the calling thread (0x3000 when the last call succeeded).
unsigned int PZGLGetLastError();
// How many make-current calls this thread has made into EGL (for tests of what is skipped).
long PZGLGetMakeCurrentCalls();

// The entry point of an OpenGL function, or of one of the functions above by its wgl name
// ("wglChoosePixelFormatARB", ...); null when unknown. Mesa answers for every gl name.
void* PZGLGetProcAddress(const char* name);
