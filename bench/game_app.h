#pragma once
// The game as main() starts it with --fixed-dt 1/60 --scene NAME (headless, or without drawing),
// through the game's own App: every module of a real frame. Its store lives in a fresh folder so
// that every run starts on level 1, unless `seed` writes a record first. One per process: the
// systems are process-wide, so each bench program that runs the game holds exactly one.
#include "core/prefs.h"
#include "heaviest_battle.h"
#include "platform/app/app.h"
#include "platform/render/render.h"
#include "platform/store/store.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace bench {

struct GameApp {
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("ironstride-bench-" + std::to_string(getpid()));
    platform::App app;
    std::string error; // empty once the scene has loaded

    GameApp(int width, int height, bool noRender, const std::string& sceneName = "Game",
            const std::function<void(platform::KeyValueStore&)>& seed = {})
        : app(Options(dataDir, width, height, noRender, sceneName)) {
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

    static platform::AppOptions Options(const std::filesystem::path& dataDir, int width, int height,
                                        bool noRender, const std::string& sceneName) {
        platform::AppOptions o;
        o.headless = true;
        o.noRender = noRender;
        o.width = width;
        o.height = height;
        o.fixedDt = 1.0f / 60;
        o.scene = sceneName;
        o.dataDir = dataDir.string();
        return o;
    }

    // One frame as App::Run makes it: the scene's step (which draws), then the swap.
    void Step(platform::Scene& scene, int frames) {
        for (int i = 0; i < frames; ++i) {
            scene.Step(0);
            if (app.window()) app.window()->SwapBuffers();
        }
    }
};

// Each iteration starts the heaviest shipped battle, calls `timed()` at full fire, then lets go of
// the trigger. The level and unit count go to the counters.
template <class Timed> void EachHeaviestBattle(benchmark::State& state, GameApp& game, Timed&& timed) {
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    platform::Scene& scene = game.app.scene();
    const StepFrames step = [&](int frames) { game.Step(scene, frames); };
    const HeaviestBattle heaviest = FindHeaviestBattle(scene, step);
    for (auto _ : state) {
        if (!StartBattle(scene, heaviest, step)) {
            state.SkipWithError("the battle did not start or ended before the timed frames");
            return;
        }
        timed();
        HoldTrigger(scene, false);
        step(1);
    }
    state.counters["level"] = double(heaviest.level);
    state.counters["units"] = double(heaviest.units);
}

} // namespace bench
