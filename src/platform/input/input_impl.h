#pragma once
// Private to the input module: the queued event form shared by the SDL, script and injection feeds.
#include "platform/input/input.h"

#include <cstdio>
#include <deque>

namespace platform {

enum class InputSource { Mouse, Finger, Scripted };

namespace detail {
struct InputEvent {
    enum class Kind { Pointer, Lifecycle };
    Kind kind = Kind::Pointer;
    InputSource source = InputSource::Mouse;
    std::int64_t id = 0;
    PointerPhase phase = PointerPhase::Move;
    Vec2 position{0};
    bool inFraction = true; // position is a fraction of the screen, else pixels
    AppLifecycle lifecycle = AppLifecycle::QuitRequested;
};
} // namespace detail

constexpr std::int64_t MouseId = -1;

struct LifecycleListener {
    int id = 0;
    std::function<void(AppLifecycle)> fn;
    bool alive = true;
};

struct Input::Impl {
    std::deque<detail::InputEvent> queue; // carried-over events first, then new ones in arrival order
    std::vector<ScriptEvent> script;
    std::size_t scriptNext = 0;

    std::int64_t primaryId = 0;
    bool primaryTransitioned = false;
    std::vector<std::int64_t> transitionedIds; // fingers that went down or up this frame (a handful)

    std::vector<LifecycleListener> listeners;
    int nextListenerId = 1;
    int raiseDepth = 0;

    std::function<void(const void*)> otherEvents;

    std::FILE* record = nullptr;
    std::string recordPath;
    std::string recordError;
    std::string recordLines;     // this frame's lines, written at the end of BeginFrame
    bool recordingPress = false; // the press being recorded began after StartRecording
    Vec2 recordedPosition{0};
    std::int64_t frame = 0;
    Vec2 screen{1, 1};
    // Where the game lies in the window, as fractions of it (a letterboxed window): SDL's pointer
    // positions, fractions of the window, are mapped through it into fractions of the game.
    Vec2 viewOrigin{0, 0};
    Vec2 viewSize{1, 1};
};

// Drains SDL's queue into `out` (pointer and lifecycle events); other events go to `other`.
// Does nothing unless SDL's video subsystem is initialised.
void PollSdlEvents(std::deque<detail::InputEvent>& out, Vec2 screen,
                   const std::function<void(const void*)>& other);

} // namespace platform
