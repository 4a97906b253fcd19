/*
 * Opens an SDL window with an OpenGL context and covers what a frame needs from it: drawable size,
 * buffer swap and reading pixels back. Window::Create starts SDL video, tries desktop GL and then
 * GLES, and returns a Window once a context exists. The SDL and GL handles sit in Impl, whose
 * destructor also cleans up after a creation that stops halfway. SwapBuffers keeps a queue of
 * fences there to bound how far the CPU runs ahead of the drawing.
 */
#include "platform/render/gl_driver_leaks.h"
#include "platform/render/image_io.h"
#include "platform/render/render.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>
#include <deque>

namespace platform {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool headless = false;
    bool gles = false;
    std::deque<GLsync> framesInFlight; // one fence per swapped frame not yet known to be drawn

    // Fences go while their context still exists, then context, window and the video subsystem.
    // The null checks matter because Create can drop an Impl that has no window or context yet.
    ~Impl() {
        for (GLsync fence : framesInFlight) glDeleteSync(fence);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// Here y counts up from the bottom while rgba stores the top row first. In a 4 x 3 image, (1, 0)
// is in stored row 2, so its bytes start at (2 * 4 + 1) * 4 = 36. Coordinates outside the image
// give Color(0) instead of reading past the buffer.
Color PixelImage::PixelBottomUp(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color(0);
    size_t i =
        (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return Color(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        if (error) *error = why + (SDL_GetError()[0] ? std::string(": ") + SDL_GetError() : std::string());
        return nullptr;
    };
    if (options.width <= 0 || options.height <= 0)
        return fail("window size " + std::to_string(options.width) + " x " + std::to_string(options.height) +
                    " is not positive");
    detail::KeepGlDriverLoaded();
    // The offscreen driver renders through EGL on Mesa with no display, and gives the same pixels.
    if (options.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // A phone holds the game in landscape only, either way round; desktops ignore the hint.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // SDL picks its video driver inside this call, so the driver hint has to be set before it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video");

    // Made after SDL video has started, because Impl's destructor quits that subsystem: from here
    // on every early return balances the init.
    std::unique_ptr<Window> w(new Window());
    w->_impl = std::make_unique<Impl>();
    Impl& im = *w->_impl;
    im.headless = options.headless;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable && !options.headless) flags |= SDL_WINDOW_RESIZABLE;
    if (options.headless) flags |= SDL_WINDOW_HIDDEN;

    // Desktop GL 3.3 core first; GLES 3.0 where that is all there is (phones, some embedded Mesa).
    struct Attempt {
        int profile, major, minor;
        bool gles;
    };
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
                                {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
    std::string lastError;
    for (const Attempt& a : attempts) {
        // A caller asking for GLES skips the desktop attempt and has no fallback to it.
        if (options.gles && !a.gles) continue;
        SDL_GL_ResetAttributes();
        // SDL applies these attributes when it creates the window, so they come first and each
        // attempt gets a window of its own.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        im.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
        if (!im.window) return fail("cannot create the window");
        im.context = SDL_GL_CreateContext(im.window);
        if (im.context) {
            im.gles = a.gles;
            break;
        }
        // Keep the message before SDL_DestroyWindow can replace it. Clearing the pointer
        // afterwards stops Impl's destructor from destroying the same window twice.
        lastError = SDL_GetError();
        SDL_DestroyWindow(im.window);
        im.window = nullptr;
    }
    if (!im.context) {
        if (error)
            *error = "cannot create an OpenGL 3.3 core or ES 3.0 context (video driver '" +
                     std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") +
                     "'): " + lastError;
        return nullptr;
    }
    SDL_GL_MakeCurrent(im.window, im.context);
    // The swap interval applies to the current context, hence after SDL_GL_MakeCurrent. Headless
    // windows leave it alone and are paced by the fences in SwapBuffers.
    if (!options.headless) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    return w;
}

Window::~Window() = default;

// Asks for drawable pixels, not window units: with high DPI allowed, an 800-wide window on a 2x
// display can report 1600.
int Window::Width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    return h;
}

bool Window::Headless() const {
    return _impl->headless;
}
bool Window::IsGLES() const {
    return _impl->gles;
}

std::string Window::GLDescription() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        // glGetString returns null on failure, and building a std::string from null is undefined.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VERSION) + " / " + str(GL_RENDERER) + " / " +
           (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?");
}

// Call it before SwapBuffers, since the back buffer's contents are undefined after a swap. It
// leaves the read framebuffer bound to 0 and the pack alignment at 1. A drawable without area
// gives an image with no pixels.
PixelImage Window::ReadPixels() const {
    PixelImage img;
    img.width = Width();
    img.height = Height();
    if (img.width <= 0 || img.height <= 0) return img;
    std::vector<uint8_t> raw(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL returns the bottom row first; images and PNG files start at the top.
    img.rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
        std::memcpy(img.rgba.data() + static_cast<size_t>(y) * row,
                    raw.data() + static_cast<size_t>(img.height - 1 - y) * row, row);
    // The window surface has no meaningful alpha: write opaque pixels.
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 255;
    return img;
}

bool Window::SaveScreenshot(const std::string& path, std::string* error) const {
    PixelImage img = ReadPixels();
    return detail::WritePng(path, img.width, img.height, img.rgba, error);
}

// At most two frames queued behind the swap. Without vsync (offscreen) nothing else throttles a
// software rasteriser: frames, and the memory of their commands, would pile up without end.
constexpr std::size_t MaxFramesInFlight = 2;

// Each swap adds a fence; once a third is queued, the call blocks on the oldest, so two remain on
// return.
void Window::SwapBuffers() {
    SDL_GL_SwapWindow(_impl->window);
    auto& fences = _impl->framesInFlight;
    if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) fences.push_back(fence);
    while (fences.size() > MaxFramesInFlight) {
        constexpr GLuint64 OneSecond = 1'000'000'000;
        GLenum r = GL_TIMEOUT_EXPIRED;
        // The flush bit sends the fence to the GPU, without which the wait might never end.
        // Timeouts are retried up to ten times, about ten seconds; any other result, failure
        // included, ends the loop. The fence is then dropped regardless, so a stuck driver delays
        // the program without hanging it here.
        for (int tries = 0; tries < 10 && r == GL_TIMEOUT_EXPIRED; ++tries)
            r = glClientWaitSync(fences.front(), GL_SYNC_FLUSH_COMMANDS_BIT, OneSecond);
        glDeleteSync(fences.front());
        fences.pop_front();
    }
}

// The SDL_Window stays owned by Impl and dies with this Window, so callers must not destroy it.
void* Window::NativeHandle() const {
    return _impl->window;
}

} // namespace platform
