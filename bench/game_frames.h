#pragma once
// Whole game frames drawn headless (SDL offscreen, Mesa's llvmpipe here) at 1280x720, unless the
// program builds for another size, through the game's own App (game_app.h): logic, physics, 3D, UI
// and overlay, then the swap. Shared by the frame-rate benches of the campaign and the top-down mode.
// Timed: TimedFrames frames per repetition, closed by a pixel read so that the rasteriser has
// finished every frame it was given (the swap alone may leave the last ones queued).
#include "game_app.h"
#include "platform/audio/audio_components.h"
#include "platform/input/input_module.h"
#include "platform/overlay/overlay.h"
#include "platform/render/render.h"
#include "platform/render/render_components.h"
#include "platform/store/store.h"
#include "platform/ui/ui_draw.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace bench {

// The screen size; a program may build for another (the phone-shaped 2340x1080 battle bench).
#ifndef IRONSTRIDE_BENCH_WIDTH
#define IRONSTRIDE_BENCH_WIDTH 1280
#define IRONSTRIDE_BENCH_HEIGHT 720
#endif
constexpr int Width = IRONSTRIDE_BENCH_WIDTH, Height = IRONSTRIDE_BENCH_HEIGHT;
constexpr int TimedFrames = 60;

// Seconds per frame over TimedFrames frames, the last one read back.
inline double TimeFrames(GameApp& game, platform::Scene& scene) {
    auto begin = std::chrono::steady_clock::now();
    game.Step(scene, TimedFrames);
    benchmark::DoNotOptimize(game.app.window()->ReadPixels());
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - begin).count() / TimedFrames;
}

// A drawn game of the frame-rate benches at their screen size.
inline GameApp& DrawnGame(const std::string& sceneName,
                          const std::function<void(platform::KeyValueStore&)>& seed = {}) {
    static GameApp game(Width, Height, /*noRender=*/false, sceneName, seed);
    return game;
}

inline void Report(benchmark::State& state, double seconds, int64_t frames) {
    if (seconds > 0) state.counters["fps"] = static_cast<double>(frames) / seconds;
}

// The same modules, in the same order, on the same window and renderer as the game's scene.
struct EmptyScene {
    platform::Scene scene;
    explicit EmptyScene(GameApp& game) {
        scene.time().fixedFrameDuration = 1.0f / 60;
        auto& input = scene.Module<platform::InputModule>();
        input.Attach(&game.app.input());
        input.SetScreenSize(Width, Height);
        scene.Module<platform::AudioModule>();
        auto& render = scene.Module<platform::RenderModule>();
        render.Attach(game.app.renderer(), game.app.window());
        render.SetScreenSize(Width, Height);
        scene.Module<platform::UIRenderModule>();
        scene.Module<platform::OverlayModule>().Attach(game.app.window(), nullptr);
        scene.CreateObject("Camera")->AddComponent<platform::Camera>();
        scene.CreateObject("Light")->AddComponent<platform::Light>();
        scene.MakeCurrent(); // the main camera is looked up in the current scene
    }
    ~EmptyScene() { scene.Module<platform::OverlayModule>().Attach(nullptr, nullptr); }
};

// A scene with only a camera and a light: the floor of a frame's cost on this machine.
inline void EmptySceneFrames(benchmark::State& state, GameApp& game) {
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    double seconds = 0;
    {
        EmptyScene empty(game);
        game.Step(empty.scene, 10); // GL resources made, caches warm
        for (auto _ : state) {
            double perFrame = TimeFrames(game, empty.scene);
            state.SetIterationTime(perFrame);
            seconds += perFrame * TimedFrames;
        }
    }
    game.app.scene().MakeCurrent();
    Report(state, seconds, state.iterations() * TimedFrames);
}
} // namespace bench
