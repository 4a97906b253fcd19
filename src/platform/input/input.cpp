// The per-frame pointer and touch state machine that every input feed goes through.
#include "platform/input/input.h"
#include "platform/input/input_impl.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace platform {

using detail::InputEvent;

Input::Input() : _impl(std::make_unique<Impl>()) {}

// The recording is a plain FILE*, which nothing else would close when the object goes away.
Input::~Input() {
    StopRecording();
}

void Input::BeginFrame(std::int64_t frameNumber, int screenW, int screenH) {
    Impl& s = *_impl;
    s.frame = frameNumber;
    // At least 1x1, so that a window without area still gives a size that positions can be divided
    // by.
    s.screen = Vec2(std::max(screenW, 1), std::max(screenH, 1));
    _pointerDown = false;
    _pointerUp = false;
    s.primaryTransitioned = false;
    s.transitionedIds.clear();
    // Ended touches go before the phases are reset; the other way round, a lifted finger would
    // come back as Stationary.
    std::erase_if(_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : _touches)
        t.phase = TouchPhase::Stationary;

    // Only events polled from here on are window fractions still to be mapped into the viewport.
    // Those already queued were pushed in game coordinates, or were mapped in an earlier frame and
    // held back.
    const std::size_t queued = s.queue.size();
    PollSdlEvents(s.queue, s.screen, s.otherEvents);
    for (std::size_t i = queued; i < s.queue.size(); ++i)
        if (detail::InputEvent& e = s.queue[i]; e.kind == detail::InputEvent::Kind::Pointer && e.inFraction)
            e.position = (e.position - s.viewOrigin) / s.viewSize;
    // Overdue lines are taken too: if the frame number jumps from 10 to 13, the events of 11, 12
    // and 13 are queued now, in script order.
    for (; s.scriptNext < s.script.size() && s.script[s.scriptNext].frame <= frameNumber; ++s.scriptNext) {
        const ScriptEvent& e = s.script[s.scriptNext];
        InputEvent raw;
        raw.source = InputSource::Scripted;
        raw.id = ScriptedTouchId;
        raw.phase = e.phase;
        raw.position = Vec2(e.position * glm::dvec2(s.screen)); // in double: a recording replays exact
        raw.inFraction = false;
        s.queue.push_back(raw);
    }

    // The first event of a frame can never be a second transition, so the queue always drains.
    while (!s.queue.empty() && !WouldTransitionTwice(s.queue.front())) {
        // Copied and removed before Apply, because a lifecycle listener called from there may push
        // new events onto this queue.
        InputEvent e = s.queue.front();
        s.queue.pop_front();
        Apply(e);
    }

    if (s.record) {
        // The down line has already set `recordedPosition`, so a press that stays put writes no
        // move line, and several moves within a frame collapse into the last position.
        if (s.recordingPress && _pointerHeld && _pointerPosition != s.recordedPosition) {
            s.recordLines +=
                FormatScriptEvent(frameNumber, PointerPhase::Move, _pointerPosition, s.screen);
            s.recordLines += '\n';
            s.recordedPosition = _pointerPosition;
        }
        if (!s.recordLines.empty()) {
            bool ok =
                std::fwrite(s.recordLines.data(), 1, s.recordLines.size(), s.record) == s.recordLines.size();
            // The flush stands first in the condition so that it runs even after a short write.
            ok = std::fflush(s.record) == 0 && ok;
            s.recordLines.clear();
            if (!ok) {
                // The error is set before StopRecording, which keeps an existing message and would
                // otherwise report only a failed close.
                s.recordError = s.recordPath + ": write failed: " + std::strerror(errno);
                StopRecording();
            }
        }
    }
}

// Every position the game sees lies on the screen: a script's or a driver's point far outside
// (or infinite, or NaN) would otherwise reach the joystick and the aim as NaN.
static Vec2 OnScreen(Vec2 p, Vec2 screen) {
    // On a screen 800 pixels wide, 950 becomes 800 and -3 becomes 0; the far edge itself is a
    // valid position.
    for (int i = 0; i < 2; ++i)
        p[i] = p[i] >= 0 ? std::min(p[i], screen[i]) : 0.0f; // NaN fails >= and lands on 0
    return p;
}

static bool IsActiveTouch(const std::vector<Touch>& touches, std::int64_t id) {
    return std::any_of(touches.begin(), touches.end(),
                       [&](const Touch& t) { return t.id == id && t.phase != TouchPhase::Ended; });
}

// Predicts, without changing anything, whether Apply would give a pointer its second state change
// this frame. BeginFrame stops at the first such event and leaves it and all behind it queued, so
// order is kept: for a down and an up arriving in frame 5, the up is applied in frame 6. The
// conditions here must stay in step with those in Apply.
bool Input::WouldTransitionTwice(const InputEvent& e) const {
    const Impl& s = *_impl;
    if (e.kind == InputEvent::Kind::Lifecycle) {
        // Going to the background releases every pointer, which must not pile onto this frame's press.
        bool releases = e.lifecycle == AppLifecycle::EnterBackground && !_inBackground;
        return releases && (s.primaryTransitioned || !s.transitionedIds.empty());
    }
    if (e.phase == PointerPhase::Move) return false;
    bool isTouch = e.source != InputSource::Mouse;
    bool active = isTouch && IsActiveTouch(_touches, e.id);
    // A down of a finger already held counts as a move and an up of an unknown finger does
    // nothing, so neither has to wait.
    bool touchTransition = isTouch && (e.phase == PointerPhase::Down ? !active : active);
    // The primary pointer is checked apart from the ids: if one finger lifts and another lands in
    // the same frame, the second id is fresh, but its press would follow the pointer's release and
    // has to wait.
    bool primaryTransition =
        e.phase == PointerPhase::Down ? !_pointerHeld : (_pointerHeld && e.id == s.primaryId);
    bool idTransitioned =
        std::find(s.transitionedIds.begin(), s.transitionedIds.end(), e.id) != s.transitionedIds.end();
    return (touchTransition && idTransitioned) || (primaryTransition && s.primaryTransitioned);
}

void Input::Apply(const InputEvent& e) {
    Impl& s = *_impl;
    if (e.kind == InputEvent::Kind::Lifecycle) {
        SetLifecycle(e.lifecycle);
        return;
    }
    Vec2 p = OnScreen(e.inFraction ? e.position * s.screen : e.position, s.screen);
    bool isTouch = e.source != InputSource::Mouse;
    // The push_back in the Down case may invalidate this iterator, so it must not be used after
    // it.
    auto touch = std::find_if(_touches.begin(), _touches.end(),
                              [&](const Touch& t) { return t.id == e.id && t.phase != TouchPhase::Ended; });
    // Lines only gather in memory here; BeginFrame writes them once the frame's events are
    // applied.
    auto record = [&](PointerPhase phase) {
        if (!s.record) return;
        s.recordLines += FormatScriptEvent(s.frame, phase, p, s.screen);
        s.recordLines += '\n';
        s.recordedPosition = p;
    };

    switch (e.phase) {
    case PointerPhase::Down:
        if (isTouch) {
            if (touch != _touches.end()) { // a repeated down is a move
                // Began is left alone, so a finger that lands and moves within one frame still
                // shows its landing.
                if (touch->phase == TouchPhase::Stationary) touch->phase = TouchPhase::Moved;
                touch->position = p;
            } else {
                _touches.push_back({e.id, p, TouchPhase::Began});
                s.transitionedIds.push_back(e.id);
            }
        }
        // The first press owns the pointer until its own release. Other fingers appear only in the
        // touch list, and one still down when the owner lifts does not inherit the pointer.
        if (!_pointerHeld) {
            _pointerHeld = true;
            _pointerDown = true;
            _pointerPosition = p;
            s.primaryId = e.id;
            s.primaryTransitioned = true;
            s.recordingPress = s.record != nullptr;
            if (s.recordingPress) record(PointerPhase::Down);
        } else if (e.id == s.primaryId) {
            _pointerPosition = p;
        }
        break;
    case PointerPhase::Move:
        if (isTouch && touch != _touches.end()) {
            if (touch->phase == TouchPhase::Stationary) touch->phase = TouchPhase::Moved;
            touch->position = p;
        }
        // Hover: a mouse or the scripted finger moves the pointer while nothing is held.
        if (_pointerHeld ? e.id == s.primaryId : e.source != InputSource::Finger) _pointerPosition = p;
        break;
    case PointerPhase::Up:
        if (isTouch && touch != _touches.end()) {
            // The ended touch stays listed until the next BeginFrame, so the game can see where it
            // lifted.
            touch->phase = TouchPhase::Ended;
            touch->position = p;
            s.transitionedIds.push_back(e.id);
        }
        if (_pointerHeld && e.id == s.primaryId) {
            _pointerHeld = false;
            _pointerUp = true;
            _pointerPosition = p;
            s.primaryTransitioned = true;
            if (s.recordingPress) record(PointerPhase::Up);
            s.recordingPress = false;
        }
        break;
    }
}

// Ends touches directly and the primary pointer through Apply, which also raises the pointer-up
// flag and records the release. The ids are marked as changed, so a new press of the same finger
// waits for the next frame.
void Input::ReleaseEverything() {
    Impl& s = *_impl;
    for (Touch& t : _touches) {
        if (t.phase == TouchPhase::Ended) continue;
        t.phase = TouchPhase::Ended;
        s.transitionedIds.push_back(t.id);
    }
    if (_pointerHeld) {
        InputEvent up;
        up.source = InputSource::Mouse; // touches are already ended above
        up.id = s.primaryId;
        up.phase = PointerPhase::Up;
        up.position = _pointerPosition;
        up.inFraction = false;
        Apply(up);
    }
}

// Repeated events return before any listener is called, and a quit request is never reset, so it
// is reported once. The state changes first, so listeners already read the new value.
void Input::SetLifecycle(AppLifecycle event) {
    Impl& s = *_impl;
    switch (event) {
    case AppLifecycle::EnterBackground:
        if (_inBackground) return;
        _inBackground = true;
        // The release of a press held while the app leaves may never arrive; end it now so the game
        // does not come back with a finger stuck down.
        ReleaseEverything();
        break;
    case AppLifecycle::EnterForeground:
        if (!_inBackground) return;
        _inBackground = false;
        break;
    case AppLifecycle::QuitRequested:
        if (_quitRequested) return;
        _quitRequested = true;
        break;
    }
    // A depth rather than a flag, since a listener may raise another event, for example through
    // RequestQuit. While it is above zero, removal only marks entries dead, which keeps the
    // indices of every running loop valid.
    ++s.raiseDepth;
    std::size_t count = s.listeners.size(); // listeners added during the raise wait for the next one
    for (std::size_t i = 0; i < count; ++i) {
        // Skips a listener that an earlier one removed during this same raise.
        if (!s.listeners[i].alive) continue;
        auto fn = s.listeners[i].fn; // a copy: the list may grow while it runs
        fn(event);
    }
    if (--s.raiseDepth == 0) std::erase_if(s.listeners, [](const LifecycleListener& l) { return !l.alive; });
}

int Input::AddLifecycleListener(std::function<void(AppLifecycle)> listener) {
    int id = _impl->nextListenerId++;
    _impl->listeners.push_back({id, std::move(listener), true});
    return id;
}

void Input::RemoveLifecycleListener(int id) {
    Impl& s = *_impl;
    for (LifecycleListener& l : s.listeners)
        if (l.id == id) l.alive = false;
    if (s.raiseDepth == 0) std::erase_if(s.listeners, [](const LifecycleListener& l) { return !l.alive; });
}

bool Input::LoadScript(const std::filesystem::path& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path.string() + ": cannot open input script";
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    // An empty file sets the fail bit on `text`, not the bad bit on `file`, so it passes as an
    // empty script text.
    if (file.bad()) {
        error = path.string() + ": cannot read input script";
        return false;
    }
    // Parsed into a local list, so a faulty file leaves the current script and its position
    // untouched.
    std::vector<ScriptEvent> events;
    if (!ParseInputScript(text.str(), path.string(), events, error)) return false;
    SetScript(std::move(events));
    return true;
}

void Input::SetScript(std::vector<ScriptEvent> events) {
    _impl->script = std::move(events);
    // Replay starts at the first event again, but frame numbers stay absolute: events for frames
    // already past all fall due at the next BeginFrame.
    _impl->scriptNext = 0;
}

Vec2 Input::ScreenSize() const {
    return _impl->screen;
}

bool Input::ScriptPending() const {
    return _impl->scriptNext < _impl->script.size();
}

bool Input::StartRecording(const std::filesystem::path& path, std::string& error) {
    // Ends a running recording first, so that one is over even if the new file cannot be opened.
    StopRecording();
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) {
        error = path.string() + ": cannot open for recording: " + std::strerror(errno);
        return false;
    }
    static constexpr char Header[] =
        "# FRAME down|move|up X Y, positions as fractions of the screen from the "
        "bottom-left\n";
    if (std::fputs(Header, f) < 0) {
        error = path.string() + ": cannot write: " + std::strerror(errno);
        // The file is not yet stored in Impl, so StopRecording would not close it.
        std::fclose(f);
        return false;
    }
    _impl->record = f;
    _impl->recordPath = path.string();
    _impl->recordError.clear();
    _impl->recordingPress = false; // a press already held is not recorded: its down is missing
    return true;
}

void Input::StopRecording() {
    Impl& s = *_impl;
    if (!s.record) return;
    // Closing can reveal a write error that buffering had hidden; an earlier message is kept as
    // the first cause.
    if (std::fclose(s.record) != 0 && s.recordError.empty())
        s.recordError = s.recordPath + ": close failed: " + std::strerror(errno);
    s.record = nullptr;
    s.recordingPress = false;
    s.recordLines.clear();
}

const std::string& Input::RecordingError() const {
    return _impl->recordError;
}

void Input::PushPointer(PointerPhase phase, Vec2 fraction) {
    InputEvent e;
    e.source = InputSource::Scripted;
    e.id = ScriptedTouchId;
    e.phase = phase;
    // Scaled to pixels only in Apply, with the screen size of the frame that applies it.
    e.position = fraction;
    _impl->queue.push_back(e);
}

void Input::PushPointerPixels(PointerPhase phase, Vec2 pixels) {
    InputEvent e;
    e.source = InputSource::Scripted;
    e.id = ScriptedTouchId;
    e.phase = phase;
    e.position = pixels;
    // Skips the scaling, but Apply still clamps the point to the screen.
    e.inFraction = false;
    _impl->queue.push_back(e);
}

void Input::SetViewport(Vec2 originFraction, Vec2 sizeFraction) {
    _impl->viewOrigin = originFraction;
    // The lower bound keeps BeginFrame's division finite. With origin 0.1 and size 0.8, a window x
    // of 0.5 maps to 0.5, while 0.05 maps to -0.0625 and is clamped to the left edge.
    _impl->viewSize = glm::max(sizeFraction, Vec2(1e-6f));
}

// Queued in order with pointer events, so listeners hear it during a BeginFrame, unlike
// RequestQuit, which calls them at once.
void Input::PushLifecycle(AppLifecycle event) {
    InputEvent e;
    e.kind = InputEvent::Kind::Lifecycle;
    e.lifecycle = event;
    _impl->queue.push_back(e);
}

void Input::SetOtherEventHandler(std::function<void(const void* sdlEvent)> handler) {
    _impl->otherEvents = std::move(handler);
}

} // namespace platform
