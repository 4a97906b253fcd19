#pragma once
// Routines: C++20 coroutines owned by a component, resumed by the scene once per frame after
// OnFrame. `co_await Wait(s)` resumes once the game clock has advanced by s seconds (never in the
// frame it started waiting); `co_await NextFrame()` resumes in the next frame.
#include <coroutine>
#include <exception>
#include <utility>

namespace platform {

class Routine {
public:
    struct promise_type {
        float resumeAt = 0;    // game clock
        int suspendedFrame = 0;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); } // game logic throws nothing
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Routine() {
        if (_h) _h.destroy();
    }
    Handle Release() { return std::exchange(_h, {}); }

private:
    Handle _h;
};

struct WaitAwaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(float seconds) { return {seconds}; }
inline WaitAwaiter NextFrame() { return {0.0f}; }

} // namespace platform
