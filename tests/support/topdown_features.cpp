/*
 * Builds the objects of a top-down world in code and hands back pointers to its features.
 * AddTopDownFeatures puts each feature on its object before the logics that work on it, and leaves
 * out heroes, animation and sound unless the options ask for them. AddGuard then fills the enemies
 * feature that the first call returned, one guard at a time.
 */
#include "support/topdown_features.h"

#include "core/game_feature.h"
#include "topdown/enemies_logic.h"
#include "topdown/hero_logic.h"
#include "topdown/path_feature.h"

namespace topdown_test {

using namespace game;

TopDownFeatures AddTopDownFeatures(platform::Scene& scene, const TopDownFeatureOptions& options) {
    // Creates each feature object and, inside a batch, also records it for the caller's EndBatch.
    // An object made without this helper would be missing from that list.
    auto root = [&](const char* name) {
        platform::Object* o = scene.CreateObject(name);
        if (options.batchRoots) options.batchRoots->push_back(o);
        return o;
    };
    TopDownFeatures f;
    root("Game")->AddComponent<GameSystem>()->data.GameSpeed = 1;
    platform::Object* paths = root("Paths");
    f.paths = paths->AddComponent<PathFeature>();
    paths->AddComponent<PathCreateLogic>();
    paths->AddComponent<PathDrawLogic>();

    platform::Object* enemies = root("Enemies");
    f.enemies = enemies->AddComponent<EnemiesFeature>();
    // Set before the logics are added, so a logic that reads the settings as it is created finds
    // them in place.
    f.enemies->Settings = options.enemiesSettings;
    enemies->AddComponent<EnemiesStateLogic>();
    enemies->AddComponent<EnemiesLookAroundLogic>();
    enemies->AddComponent<EnemiesPatrolLogic>();
    enemies->AddComponent<EnemiesRotateLogic>();
    enemies->AddComponent<EnemiesDieLogic>();
    if (options.animationAndSound) enemies->AddComponent<EnemiesAnimationLogic>();
    // Without hero settings f.heroes stays null, so callers must not use it unless they passed
    // some.
    if (!options.heroSettings) return f;

    platform::Object* heroes = root("Heroes");
    f.heroes = heroes->AddComponent<HeroFeature>();
    f.heroes->Settings = options.heroSettings;
    heroes->AddComponent<HeroTargetLogic>();
    heroes->AddComponent<HeroMoveLogic>();
    heroes->AddComponent<HeroActionLogic>();
    heroes->AddComponent<HeroAttackLogic>();
    heroes->AddComponent<HeroStateLogic>();
    if (options.animationAndSound) {
        heroes->AddComponent<HeroAnimationLogic>();
        heroes->AddComponent<HeroSoundLogic>();
    }
    return f;
}

// The guard's object is not added to batchRoots, so a caller that is inside a batch has to pass it
// to EndBatch itself.
EnemyObject* AddGuard(platform::Scene& scene, EnemiesFeature& guards, const std::string& name,
                      platform::Vec3 position, EnemyState state, std::vector<platform::Vec3> route) {
    platform::Object* o = scene.CreateObject(name);
    o->transform().SetPosition(position);
    auto* guard = o->AddComponent<EnemyObject>();
    guard->state = state;
    guard->pathPatrol = std::move(route);
    // The list entry is what makes the guard known to the feature. State and route are already
    // filled in by then.
    guards.Data.enemies.push_back(guard);
    return guard;
}

} // namespace topdown_test
