// Frames per second of whole game frames drawn headless (SDL offscreen, Mesa's llvmpipe here) at
// 1280x720: logic, physics, 3D, UI and overlay, then the swap, through the game's own App with the
// shipped "Game" scene. Two cases on the same window and renderer: a scene with only a camera and a
// light, the floor of a frame's cost; and the heaviest shipped battle with the guns firing
// (bench/heaviest_battle.h). The battle's figure is meant to be read against the empty one: the
// software rasteriser makes the absolute numbers a property of the machine.
// Timed: TimedFrames frames per repetition, closed by a pixel read so that the rasteriser has
// finished every frame it was given (the swap alone may leave the last ones queued).
#include "game_app.h"
#include "platform/audio/audio_components.h"
#include "platform/overlay/overlay.h"
#include "platform/render/render.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_draw.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int Width = 1280, Height = 720;
constexpr int TimedFrames = 60;

struct GameApp : bench::GameApp {
    GameApp() : bench::GameApp(Width, Height, /*noRender=*/false) {}

    // Seconds per frame over TimedFrames frames, the last one read back.
    double TimeFrames(platform::Scene& scene) {
        auto begin = std::chrono::steady_clock::now();
        Step(scene, TimedFrames);
        benchmark::DoNotOptimize(app.window()->ReadPixels());
        auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double>(end - begin).count() / TimedFrames;
    }

    static GameApp& Get() {
        static GameApp game;
        return game;
    }
};

void Report(benchmark::State& state, double seconds, int64_t frames) {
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

void EmptySceneFrame(benchmark::State& state) {
    GameApp& game = GameApp::Get();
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
BENCHMARK(EmptySceneFrame)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void ShippedHeaviestBattleFrame(benchmark::State& state) {
    GameApp& game = GameApp::Get();
    double seconds = 0;
    bench::EachHeaviestBattle(state, game, [&] {
        double perFrame = game.TimeFrames(game.app.scene());
        state.SetIterationTime(perFrame);
        seconds += perFrame * TimedFrames;
    });
    Report(state, seconds, state.iterations() * TimedFrames);
}
BENCHMARK(ShippedHeaviestBattleFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
