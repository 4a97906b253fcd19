// Compiled into sanitized builds only (see gl_driver_leaks.h).
#include "platform/render/gl_driver_leaks.h"

#include <dlfcn.h>

// The GL driver's libraries (patterns match inside module names): Mesa's EGL and GLX front ends,
// its dispatch table and buffer manager, the software rasterisers and the LLVM they compile shaders
// with. Nothing of ours lives in them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libgbm.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n";
}

// The sanitizer's own tracking of dynamic thread-local storage reads stale module slots once the
// driver's threads have come and gone, and its leak check then faults while walking them; the driver's
// static TLS is still scanned, and a run reports no leaks it did not report before.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

namespace platform::detail {

void KeepGlDriverLoaded() {
    static const bool kept = [] {
        const char* paths[] = {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                               "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                               "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"};
        for (const char* p : paths)
            dlopen(p, RTLD_LAZY | RTLD_NODELETE); // a library that is not there is simply not kept
        return true;
    }();
    (void)kept;
}

} // namespace platform::detail
