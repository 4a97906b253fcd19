#pragma once
// The shipped TopDown scene in-process, through its start-up chain, with the store in memory and
// frames of 1/60 s: for the scene-level checks of the mode's rules and views. A fresh scene and
// store per world; the asset folders are added once per process.
#include "core/prefs.h"
#include "platform/app/log.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_components.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "topdown/enemies_feature.h"
#include "topdown/hero_feature.h"

#include <functional>
#include <string>
#include <vector>

namespace topdown_test {

struct TopDownWorld {
    platform::KeyValueStore store = platform::KeyValueStore::OpenInMemory();
    platform::AudioService audio{platform::AudioOptions{.output = platform::AudioOutput::Silent}};
    platform::Scene scene;
    std::string error; // empty once the scene has loaded
    std::vector<std::string> log;

    // `seed` writes into the store before the scene loads (a saved or a damaged record).
    explicit TopDownWorld(const std::function<void(platform::KeyValueStore&)>& seed = {}) {
        if (seed) seed(store);
        platform::log::SetSink([](std::string_view line, bool, void* user) { static_cast<TopDownWorld*>(user)->log.emplace_back(line); },
                               this);
        game::Tools::SetPrefsStore(&store);
        static bool rooted = [] {
            auto& db = platform::AssetDatabase::Default();
            db.AddRoot(std::string(IRONSTRIDE_SOURCE_DIR) + "/assets", "assets");
            db.AddRoot(std::string(IRONSTRIDE_BINARY_DIR) + "/assets", "assets"); // sounds, icons, the font
            return true;
        }();
        (void)rooted;
        scene.time().fixedFrameDuration = 1.0f / 60;
        scene.Module<platform::AudioModule>().Attach(audio);
        if (!platform::SceneManager(scene).LoadScene("TopDown", &error)) return;
        Step(4); // the stored records accounted for: the start page is up
    }
    ~TopDownWorld() {
        game::Tools::SetPrefsStore(nullptr);
        platform::log::SetSink(nullptr, nullptr);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(0);
    }
    bool Logged(const std::string& line) const {
        for (const std::string& l : log)
            if (l == line) return true;
        return false;
    }

    game::HeroComponent* hero() const {
        auto* f = scene.FindFirst<game::HeroFeature>();
        return f ? f->Data.currentHero.Get() : nullptr;
    }
    std::vector<game::EnemyObject*> guards() const {
        std::vector<game::EnemyObject*> out;
        if (auto* f = scene.FindFirst<game::EnemiesFeature>())
            for (const auto& g : f->Data.enemies)
                if (g) out.push_back(g.Get());
        return out;
    }
};

} // namespace topdown_test
