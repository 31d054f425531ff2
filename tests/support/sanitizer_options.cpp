// The sanitizers' settings for every test program of the sanitizer build, and for Yarro and the
// viewer there, which the tests start as a user does: built into the programs so that they hold
// however a program is started (ctest, a test's child process or by hand).
extern "C" {

// The floating-point trap test expects the process to die of SIGFPE itself, not of the address
// sanitizer's report of it. The leak check at exit follows the dynamic TLS blocks it learnt of
// through __tls_get_addr, and its tracer can crash on those of the GL driver loaded at run time
// (after a test that passed); without that interception it still scans the static TLS and every
// thread's stack.
const char* __asan_default_options()
{
    return "handle_sigfpe=0:detect_stack_use_after_return=1:intercept_tls_get_addr=0";
}

// Caches that live as long as the process by design: the EGL devices of platform/gl, opened once
// and shared by every render context, and fontconfig's, which Qt's fonts fill. libspnav keeps 48
// bytes of each connection attempt in a global that the next attempt overwrites (spnav_close
// does not free them): every application object of the viewer's tests makes one attempt.
// On an X display the toolkit's D-Bus thread still holds libdbus's read buffer of its bus
// connection at exit, and libxcb's events and replies the toolkit had not taken yet stay with
// the connection: both are allocated and held inside those libraries (no frame of this tree).
// The dynamic loader grows its global scope when a library is opened at run time (the GL
// driver, the thread pool's workers) and keeps the array for the process's life.
const char* __lsan_default_suppressions()
{
    return "leak:PZGLGetDevice\n"
           "leak:libfontconfig.so\n"
           "leak:spnav_open\n"
           "leak:libdbus-1.so\n"
           "leak:libxcb.so\n"
           "leak:add_to_global_resize\n";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}
}
