// Translation of SDL's event queue into the input module's events.
#include "platform/input/input_impl.h"

#include <SDL.h>

namespace platform {
namespace {

using detail::InputEvent;

InputEvent Lifecycle(AppLifecycle what) {
    InputEvent e;
    e.kind = InputEvent::Kind::Lifecycle;
    e.lifecycle = what;
    return e;
}

// Mouse coordinates are window points, top-left origin; the drawable may have more pixels than the
// window has points (high-DPI), so go through a fraction of the window.
Vec2 MouseFraction(std::uint32_t windowId, int x, int y, Vec2 screen) {
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &w, &h);
    Vec2 size = w > 0 && h > 0 ? Vec2(w, h) : screen;
    return {float(x) / size.x, 1.0f - float(y) / size.y};
}

bool Translate(const SDL_Event& ev, Vec2 screen, InputEvent& out) {
    switch (ev.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        out = Lifecycle(AppLifecycle::QuitRequested);
        return true;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        out = Lifecycle(AppLifecycle::EnterBackground);
        return true;
    case SDL_APP_DIDENTERFOREGROUND:
        out = Lifecycle(AppLifecycle::EnterForeground);
        return true;
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_FOCUS_LOST: // a desktop window left for another: as a phone app leaving
            out = Lifecycle(AppLifecycle::EnterBackground);
            return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out = Lifecycle(AppLifecycle::EnterForeground);
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            out = Lifecycle(AppLifecycle::QuitRequested);
            return true;
        default:
            return false;
        }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Mouse events SDL makes up from a finger: the finger itself is counted instead.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return false;
        out.source = InputSource::Mouse;
        out.id = MouseId;
        out.phase = ev.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up;
        out.position = MouseFraction(ev.button.windowID, ev.button.x, ev.button.y, screen);
        return true;
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) return false;
        out.source = InputSource::Mouse;
        out.id = MouseId;
        out.phase = PointerPhase::Move;
        out.position = MouseFraction(ev.motion.windowID, ev.motion.x, ev.motion.y, screen);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        // Touches SDL makes up from the mouse (SDL_HINT_MOUSE_TOUCH_EVENTS): the mouse is counted instead.
        if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
        out.source = InputSource::Finger;
        out.id = ev.tfinger.fingerId;
        out.phase = ev.type == SDL_FINGERDOWN ? PointerPhase::Down
                    : ev.type == SDL_FINGERUP ? PointerPhase::Up
                                              : PointerPhase::Move;
        out.position = {ev.tfinger.x, 1.0f - ev.tfinger.y};
        return true;
    default:
        return false;
    }
}

bool IsPointerEvent(std::uint32_t type) {
    return (type >= SDL_MOUSEMOTION && type <= SDL_MOUSEWHEEL) ||
           (type >= SDL_FINGERDOWN && type <= SDL_FINGERMOTION);
}

} // namespace

void PollSdlEvents(std::deque<InputEvent>& out, Vec2 screen, const std::function<void(const void*)>& other) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        InputEvent e;
        if (Translate(ev, screen, e))
            out.push_back(e);
        else if (other && !IsPointerEvent(ev.type))
            other(&ev);
    }
}

} // namespace platform
