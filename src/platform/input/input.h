#pragma once
// Pointer and touch input for one frame at a time, fed by SDL (mouse, fingers, app lifecycle), by a
// replayed script of timed pointer events and by programmatic injection. All three go through the
// same queue, so a test or a bot drives the game exactly as a finger would.
//
// Positions are screen pixels with y up: (0, 0) is the bottom-left corner, (screenW, screenH) the
// top-right. Script and injected positions are fractions of the screen from the bottom-left.
//
// Works without SDL video: when SDL's video subsystem is not initialised, BeginFrame reads only the
// script and the injected events.
#include "platform/math/math.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace detail {
struct InputEvent;
}

enum class PointerPhase { Down, Move, Up };

enum class TouchPhase {
    Began,      // went down this frame
    Moved,      // held, moved this frame
    Stationary, // held, did not move this frame
    Ended       // lifted this frame; gone from the list next frame
};

struct Touch {
    std::int64_t id = 0; // stable while the finger is down; scripted input uses ScriptedTouchId
    Vec2 position{0};    // pixels, y up
    TouchPhase phase = TouchPhase::Began;
};

// One line of an input script: `FRAME down|move|up X Y`.
struct ScriptEvent {
    std::int64_t frame = 0;
    PointerPhase phase = PointerPhase::Down;
    // Fraction of the screen, y up. Double precision so that a recorded pixel position, divided by
    // the screen size and multiplied back on replay, comes back as the very same float.
    glm::dvec2 position{0};
};

enum class AppLifecycle {
    EnterBackground, // save now: the frame loop stops game time and audio until EnterForeground
    EnterForeground,
    QuitRequested
};

// Parses the text of an input script. Blank lines and lines starting with '#' are skipped. Frames must
// not go backwards. On failure returns false and sets `error` to "SOURCE:LINE: what was wrong".
bool ParseInputScript(std::string_view text, std::string_view sourceName, std::vector<ScriptEvent>& out,
                      std::string& error);
// One script line without the newline, e.g. "12 down 0.25 0.5".
std::string FormatScriptEvent(const ScriptEvent& event);
// The script line of a pointer event at `pixels` on a screen of `screen` pixels.
std::string FormatScriptEvent(std::int64_t frame, PointerPhase phase, Vec2 pixels, Vec2 screen);

class Input {
  public:
    static constexpr std::int64_t ScriptedTouchId = -1000; // the finger that scripts and injection move

    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Collects this frame's input: SDL events (if SDL video is up), script lines whose frame has come,
    // and everything pushed since the last call. screenW/H are the drawable size in pixels.
    //
    // Each pointer changes state at most once per frame: a down and an up of the same finger arriving
    // within one frame are split over two frames (the pointer reads held in between), so a quick tap
    // is never lost by code that polls GetPointer().
    void BeginFrame(std::int64_t frameNumber, int screenW, int screenH);

    // Primary pointer: the mouse's left button or the first finger down while nothing else was held.
    bool GetPointerDown() const { return _pointerDown; } // pressed this frame
    bool GetPointer() const { return _pointerHeld; }     // held: from the press frame until the release
    bool GetPointerUp() const { return _pointerUp; }     // released this frame
    Vec2 PointerPosition() const { return _pointerPosition; }
    // Current fingers (and the scripted finger) in the order they went down, including those that
    // ended this frame. A mouse is not a touch.
    const std::vector<Touch>& Touches() const { return _touches; }
    // The drawable size passed to the last BeginFrame, pixels.
    Vec2 ScreenSize() const;
    // The game's rectangle in the window as fractions of it, from the bottom-left (a letterbox):
    // the window's pointer positions are read relative to it, a press on a bar lands on the game's
    // nearest edge. Scripted and pushed positions are the game's already. Default: the whole window.
    void SetViewport(Vec2 originFraction, Vec2 sizeFraction);

    bool InBackground() const { return _inBackground; }
    bool QuitRequested() const { return _quitRequested; }
    // Called from BeginFrame when the lifecycle changes. Returns an id for RemoveLifecycleListener.
    // Listeners may add or remove listeners; those added during a call are first called next time.
    int AddLifecycleListener(std::function<void(AppLifecycle)> listener);
    void RemoveLifecycleListener(int id);

    // Replays a script file: its events are delivered at BeginFrame of their frame (or the first frame
    // after it). Returns false with a message naming the file and line; the current script is kept.
    bool LoadScript(const std::filesystem::path& path, std::string& error);
    void SetScript(std::vector<ScriptEvent> events);
    bool ScriptPending() const; // script events not yet delivered

    // Writes the primary pointer's presses, moves (at most one per frame, only while held) and releases
    // in the script format, flushed every frame that writes.
    bool StartRecording(const std::filesystem::path& path, std::string& error);
    void StopRecording();
    // Set when a write failed; recording stopped at that point. Empty otherwise.
    const std::string& RecordingError() const;

    // Programmatic input for the next BeginFrame, through the scripted finger.
    void PushPointer(PointerPhase phase, Vec2 fraction);
    void PushPointerPixels(PointerPhase phase, Vec2 pixels);
    // For tests and platform glue that learn about the lifecycle elsewhere.
    void PushLifecycle(AppLifecycle event);
    // The app is ending on its own (a frame limit): listeners hear QuitRequested now, once, as when
    // the window is closed, so that the game saves.
    void RequestQuit() { SetLifecycle(AppLifecycle::QuitRequested); }

    // Receives every SDL event Input does not interpret (keyboard, window resizes, ...) while it drains
    // SDL's queue, so the queue never fills up. The argument points at an SDL_Event.
    void SetOtherEventHandler(std::function<void(const void* sdlEvent)> handler);

  private:
    struct Impl;
    void Apply(const detail::InputEvent& event);
    bool WouldTransitionTwice(const detail::InputEvent& event) const;
    void SetLifecycle(AppLifecycle event);
    void ReleaseEverything();

    std::unique_ptr<Impl> _impl;
    bool _pointerDown = false;
    bool _pointerHeld = false;
    bool _pointerUp = false;
    Vec2 _pointerPosition{0};
    std::vector<Touch> _touches;
    bool _inBackground = false;
    bool _quitRequested = false;
};

} // namespace platform
