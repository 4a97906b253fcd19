#pragma once
// A small game world built in code: the systems and logic components of the game flow, the store,
// the level sequence, the mech, sound and vibration, with level templates written as files into a
// throw-away asset folder. Frames last 1/30 s.
#include "audio/sound_feature.h"
#include "audio/vibration_feature.h"
#include "core/game_feature.h"
#include "core/level_save_load_logic.h"
#include "core/prefs.h"
#include "core/store_feature.h"
#include "mech/animation_events.h"
#include "mech/mech_logic.h"
#include "mech/mech_move_logic.h"
#include "platform/app/log.h"
#include "platform/app/trace.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio_components.h"
#include "platform/store/store.h"
#include "platform/anim/animator.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace spine_test {

using namespace game;
using platform::Vec3;

struct TempFolder : support::TempFolder {
    TempFolder() : support::TempFolder("spine") {}
};

struct BattlePoint {
    Vec3 position;
    float radius;
};

// A level template: a root with a LevelObject whose route runs through `waypoints` in order (the
// first is the start point), plus battle points and `props` plain objects (ground, rocks…).
std::string LevelJson(const std::string& name, const std::vector<Vec3>& waypoints,
                      const std::vector<BattlePoint>& battles = {}, int props = 0);

// Captures log lines and trace lines while alive.
struct Capture {
    std::vector<std::string> log, errors, trace;
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    // Trace lines naming `event` ("MechEvents.SetMechStatus"), in order.
    std::vector<std::string> Events(std::string_view event) const;
    // Index of the first trace line containing `text`, or -1.
    int Find(std::string_view text) const;
};

struct WorldOptions {
    bool gameLogic = true; // GameLogic raises LoadStoreData before the first frame
    int levelCount = 3;    // level templates in LevelRefs
    std::string levelStoreName = "level";
    std::vector<Vec3> route = {{0, 0, 0}, {0, 0, 10}, {10, 0, 20}};
    std::vector<BattlePoint> battles;
    int props = 0;                            // plain objects per level (ground, rocks, buildings)
    platform::KeyValueStore* store = nullptr; // null: a fresh store in memory
};

// Options for a world without the start-up chain (levels are placed by raising StartMechLogic).
WorldOptions WithoutGameLogic(int levelCount = 3, std::vector<Vec3> route = {{0, 0, 0}, {0, 0, 10}});

class World {
  public:
    explicit World(WorldOptions options = {});
    ~World();

    platform::AssetRef<SoundPreset> Preset(const std::string& name);

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Step(0);
    }
    int frame() const { return scene.time().frameCount; }
    LevelObject* currentLevel() const { return LevelSystem::Data().CurrentLevel.Get(); }

    platform::KeyValueStore ownStore;
    TempFolder folder;
    platform::AssetDatabase db;
    platform::AudioService audio;
    platform::Scene scene;
    std::shared_ptr<LevelSettings> levelSettings;
    platform::AssetRef<SoundPreset> footStep, war;
    std::shared_ptr<MechPreset> mechPreset;
    MechObject* mech = nullptr;
    AnimationEvents* animationEvents = nullptr;
    platform::Object* rootGame = nullptr;
};

} // namespace spine_test
