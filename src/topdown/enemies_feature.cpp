/*
 * Lists the fields of the guards' records under the names the type system knows them by; no guard
 * behaviour runs here. Each name is a string apart from its member, so renaming a member leaves
 * the registered name as it was.
 */
#include "topdown/enemies_feature.h"

namespace game {

void EnemyRef::Describe(platform::TypeBuilder<EnemyRef>& t) {
    t.Field("animator", &EnemyRef::animator);
    t.Field("head", &EnemyRef::head);
    t.Field("handRight", &EnemyRef::handRight);
    t.Field("handLeft", &EnemyRef::handLeft);
}

void EnemyPreset::Describe(platform::TypeBuilder<EnemyPreset>& t) {
    // A template here, while the field of the same name in EnemyObject refers to an EnemyRef
    // component in the scene.
    t.Field("Ref", &EnemyPreset::Ref);
    t.Field("health", &EnemyPreset::health);
    t.Field("speedMove", &EnemyPreset::speedMove);
    t.Field("timeLookAround", &EnemyPreset::timeLookAround);
    t.Field("speedRotate", &EnemyPreset::speedRotate);
    t.Field("items", &EnemyPreset::items);
}

void EnemyObject::Describe(platform::TypeBuilder<EnemyObject>& t) {
    t.Field("Preset", &EnemyObject::Preset);
    t.Field("Ref", &EnemyObject::Ref);
    t.Field("state", &EnemyObject::state);
    t.Field("statePrev", &EnemyObject::statePrev);
    t.Field("timeNextState", &EnemyObject::timeNextState);
    t.Field("pathPatrol", &EnemyObject::pathPatrol);
    t.Field("patrolDirect", &EnemyObject::patrolDirect);
    t.Field("pathComponent", &EnemyObject::pathComponent);
    // These are item components, whereas the preset's list of the same name holds ItemPreset
    // assets.
    t.Field("items", &EnemyObject::items);
    // Registered as a runtime field because its value is worked out when the guard starts to turn.
    t.RuntimeField("rotateTarget", &EnemyObject::rotateTarget);
}

void EnemiesSettings::Describe(platform::TypeBuilder<EnemiesSettings>& t) {
    t.Field("pathLine", &EnemiesSettings::pathLine);
}

void EnemiesData::Describe(platform::TypeBuilder<EnemiesData>& t) {
    t.Field("enemies", &EnemiesData::enemies);
}

void EnemiesFeature::Describe(platform::TypeBuilder<EnemiesFeature>& t) {
    t.Field("Settings", &EnemiesFeature::Settings);
    t.Field("Data", &EnemiesFeature::Data);
}

} // namespace game
