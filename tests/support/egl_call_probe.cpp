// Preloaded into a program under test (LD_PRELOAD): records every EGL display the program
// initialises and every one it terminates, one line each ("init <handle>", "term <handle>"),
// in the file EGL_CALLS_FILE names, and passes the calls on to the real library.
#include <EGL/egl.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace
{

void Record(const char* what, EGLDisplay display)
{
    const char* path = std::getenv("EGL_CALLS_FILE");
    if (!path)
        return;
    if (std::FILE* out = std::fopen(path, "a"))
    {
        std::fprintf(out, "%s %p\n", what, display);
        std::fclose(out);
    }
}

template <class Function> Function Next(const char* name) { return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name)); }

}  // namespace

extern "C" EGLBoolean eglInitialize(EGLDisplay display, EGLint* major, EGLint* minor)
{
    static const auto next = Next<EGLBoolean (*)(EGLDisplay, EGLint*, EGLint*)>("eglInitialize");
    const EGLBoolean done = next ? next(display, major, minor) : EGL_FALSE;
    if (done)
        Record("init", display);
    return done;
}

extern "C" EGLBoolean eglTerminate(EGLDisplay display)
{
    static const auto next = Next<EGLBoolean (*)(EGLDisplay)>("eglTerminate");
    Record("term", display);
    return next ? next(display) : EGL_FALSE;
}
