#pragma once
// Guards: their records. The state machine (look around, patrol, turn, die) and the animation are in
// enemies_logic.h.
#include "core/events.h"
#include "core/feature_events.h"
#include "platform/anim/animator.h"
#include "platform/assets/template.h"
#include "platform/reflect/asset.h"
#include "topdown/items_feature.h"
#include "topdown/path_feature.h"

#include <vector>

namespace game {

struct EnemyRef : platform::Component {
    platform::Ref<platform::Animator> animator; // float "speed": 0 standing, 0.5 walking
    platform::Ref<platform::Object> head;
    platform::Ref<platform::Object> handRight;
    platform::Ref<platform::Object> handLeft;
    static void Describe(platform::TypeBuilder<EnemyRef>& t);
};

struct EnemyPreset : platform::Asset {
    platform::AssetRef<platform::Template> Ref; // the model's template; root carries an EnemyRef
    float health = 1;
    float speedMove = 1;      // units per second along the patrol
    float timeLookAround = 2; // seconds a look-around lasts
    float speedRotate = 2;    // radians per second of the turn at a route's end
    std::vector<platform::AssetRef<ItemPreset>> items;
    static void Describe(platform::TypeBuilder<EnemyPreset>& t);
};

struct EnemyObject : platform::Component {
    platform::AssetRef<EnemyPreset> Preset;
    platform::Ref<EnemyRef> Ref;
    EnemyState state = EnemyState::None; // the starting value comes with the scene
    EnemyState statePrev = EnemyState::None;
    float timeNextState = 0;                 // game clock: a looking-around guard patrols from then on
    std::vector<platform::Vec3> pathPatrol;  // world space, route order
    int32_t patrolDirect = 1;                // 1: the next run walks the route in order; else in reverse
    platform::Ref<PathComponent> pathComponent; // the run in progress
    std::vector<platform::Ref<ItemComponent>> items;
    static void Describe(platform::TypeBuilder<EnemyObject>& t);

    // Set on entering Rotate: the facing the guard turns to (its facing then, turned half round).
    platform::Quat rotateTarget{1, 0, 0, 0};
};

struct EnemiesSettings : platform::Asset {
    platform::AssetRef<platform::Template> pathLine; // line template of every patrol path
    static void Describe(platform::TypeBuilder<EnemiesSettings>& t);
};

struct EnemiesData {
    std::vector<platform::Ref<EnemyObject>> enemies; // the living guards; the level fills it
    static void Describe(platform::TypeBuilder<EnemiesData>& t);
};

struct EnemiesFeature : platform::Component, FeatureEvents<EnemiesEvents> {
    platform::AssetRef<EnemiesSettings> Settings;
    EnemiesData Data;
    static void Describe(platform::TypeBuilder<EnemiesFeature>& t);
};

} // namespace game
