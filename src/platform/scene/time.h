#pragma once
// The scene's clock. All durations in seconds.
namespace platform {

struct Time {
    float deltaTime = 0;          // scaled and clamped duration of the current frame
    float unscaledDeltaTime = 0;  // the frame's real (or fixed) duration, unclamped and unscaled
    float time = 0;               // game clock: sum of deltaTime
    float unscaledTime = 0;
    float timeScale = 1;
    float maxDeltaTime = 1.0f / 3.0f; // longer frames are clamped (a stall must not tunnel bullets)
    float fixedDeltaTime = 0.02f;     // physics step
    float fixedTime = 0;              // physics clock
    bool inPhysicsStep = false;       // deltaTime reads fixedDeltaTime inside OnPhysicsStep
    // Number of the frame now running, from 1; work done before the first frame belongs to frame 1.
    int frameCount = 1;
    // Deterministic mode: when > 0 every frame lasts exactly this long (tests, autoplay).
    float fixedFrameDuration = 0;
};

} // namespace platform
