#pragma once
// The shipped "Game" scene from the shipped assets, in-process, through its start-up chain: for
// checks of the content itself and for the level-load bench. Frames last 1/60 s; the store lives
// in memory. One per process (the asset database and the systems are process-wide).
#include "core/prefs.h"
#include "mech/mech_feature.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_components.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"

#include <string>

namespace shipped {

struct ShippedGame {
    platform::KeyValueStore store = platform::KeyValueStore::OpenInMemory();
    platform::AudioService audio;
    platform::Scene scene;
    std::string error; // empty once the scene has loaded

    // Silent by default; a WAV output records the mix in game time.
    explicit ShippedGame(const platform::AudioOptions& output = {.output = platform::AudioOutput::Silent})
        : audio(output) {
        game::Tools::SetPrefsStore(&store);
        auto& db = platform::AssetDatabase::Default();
        db.AddRoot(std::string(IRONSTRIDE_SOURCE_DIR) + "/assets", "assets");
        db.AddRoot(std::string(IRONSTRIDE_BINARY_DIR) + "/assets", "assets"); // generated sounds
        scene.time().fixedFrameDuration = 1.0f / 60;
        scene.Module<platform::AudioModule>().Attach(audio);
        if (!platform::SceneManager(scene, db).LoadScene("Game", &error)) return;
        Step(4); // the stored records accounted for and the first level loaded
    }
    ~ShippedGame() { game::Tools::SetPrefsStore(nullptr); }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            scene.Step(0);
    }
    game::MechObject* mech() const { return game::MechSystem::Data().MechObject.Get(); }

    static ShippedGame& Get() {
        static ShippedGame game;
        return game;
    }
};

} // namespace shipped
