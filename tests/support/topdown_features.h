#pragma once
// The top-down features the test and bench worlds stand up in code, each object with its logic
// components in the order the shipped scenes list them: "Game" (GameSpeed 1), "Paths", "Enemies" and,
// when asked for, "Heroes". The animation and sound logics join only where a world plays clips.
#include "platform/math/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Object;
class Scene;
} // namespace platform

namespace game {
struct PathFeature;
struct EnemiesFeature;
struct HeroFeature;
struct EnemyObject;
enum class EnemyState : int32_t;
struct EnemiesSettings;
struct HeroSettings;
} // namespace game

namespace topdown_test {

struct TopDownFeatureOptions {
    std::shared_ptr<game::EnemiesSettings> enemiesSettings;
    std::shared_ptr<game::HeroSettings> heroSettings; // null: no hero feature
    bool animationAndSound = false; // the enemies' and hero's animation logics, the hero's sound
    // Set inside a batch: each root object is added here for Scene::EndBatch.
    std::vector<platform::Object*>* batchRoots = nullptr;
};

struct TopDownFeatures {
    game::PathFeature* paths = nullptr;
    game::EnemiesFeature* enemies = nullptr;
    game::HeroFeature* heroes = nullptr;
};

TopDownFeatures AddTopDownFeatures(platform::Scene& scene, const TopDownFeatureOptions& options);

// A guard object named `name` at `position`, listed by `guards`; an empty route leaves it standing.
game::EnemyObject* AddGuard(platform::Scene& scene, game::EnemiesFeature& guards, const std::string& name,
                            platform::Vec3 position, game::EnemyState state, std::vector<platform::Vec3> route);

} // namespace topdown_test
