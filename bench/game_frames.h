#pragma once
// Whole game frames drawn headless (SDL offscreen, Mesa's llvmpipe here) at 1280x720 through the
// game's own App: logic, physics, 3D, UI and overlay, then the swap. Shared by the frame-rate
// benches of the campaign and the top-down mode. Timed: TimedFrames frames per repetition, closed by
// a pixel read so that the rasteriser has finished every frame it was given (the swap alone may
// leave the last ones queued).
#include "core/prefs.h"
#include "platform/app/app.h"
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

constexpr int Width = 1280, Height = 720;
constexpr int TimedFrames = 60;

// The game as main() starts it with --headless --fixed-dt 1/60 --scene NAME, its store in a fresh
// folder (so that every run starts on level 1, unless `seed` writes a record first). One per process
// (the systems are process-wide).
struct GameApp {
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("ironstride-fps-bench-" + std::to_string(getpid()));
    platform::App app;
    std::string error; // empty once the scene has loaded

    explicit GameApp(const std::string& sceneName,
                     const std::function<void(platform::KeyValueStore&)>& seed = {})
        : app(Options(dataDir, sceneName)) {
        if (!app.Init(error)) return;
        game::Tools::SetPrefsStore(&app.store());
        if (seed) seed(app.store());
        if (!app.LoadStartScene(sceneName)) {
            error = "the " + sceneName + " scene did not load (see the log)";
            return;
        }
        Step(app.scene(), 4); // the stored records accounted for and the first level loaded
    }
    ~GameApp() {
        game::Tools::SetPrefsStore(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    static platform::AppOptions Options(const std::filesystem::path& dataDir, const std::string& sceneName) {
        platform::AppOptions o;
        o.headless = true;
        o.width = Width;
        o.height = Height;
        o.fixedDt = 1.0f / 60;
        o.scene = sceneName;
        o.dataDir = dataDir.string();
        return o;
    }

    // One frame as App::Run makes it: the scene's step (which draws), then the swap.
    void Step(platform::Scene& scene, int frames) {
        for (int i = 0; i < frames; ++i) {
            scene.Step(0);
            app.window()->SwapBuffers();
        }
    }

    // Seconds per frame over TimedFrames frames, the last one read back.
    double TimeFrames(platform::Scene& scene) {
        auto begin = std::chrono::steady_clock::now();
        Step(scene, TimedFrames);
        benchmark::DoNotOptimize(app.window()->ReadPixels());
        auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double>(end - begin).count() / TimedFrames;
    }
};

inline void Report(benchmark::State& state, double seconds, int64_t frames) {
    state.counters["fps"] = static_cast<double>(frames) / seconds;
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
            double perFrame = game.TimeFrames(empty.scene);
            state.SetIterationTime(perFrame);
            seconds += perFrame * TimedFrames;
        }
    }
    game.app.scene().MakeCurrent();
    Report(state, seconds, state.iterations() * TimedFrames);
}
} // namespace bench
