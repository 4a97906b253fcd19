/*
 * Turns guard state changes into the end of a level. One component reacts to guards that die and
 * completes the level when none is left; the other checks the vision cones late in each frame,
 * moves a guard that sees the hero to Alarm and, after the warning, to Attack, which fails the
 * level. Both act on the outcome only while TopDownData.status is Playing, so the first to change
 * it settles the level.
 */
#include "topdown_mode/topdown_outcome_logic.h"

#include "audio/sound_feature.h"
#include "core/level_feature.h"
#include "core/store_feature.h"
#include "core/tools.h"
#include "platform/render/render_components.h"
#include "topdown/enemies_feature.h"
#include "topdown/hero_feature.h"
#include "topdown/sector_vision.h"
#include "topdown_mode/topdown_feature.h"
#include "platform/app/optional_reference.h"

#include <algorithm>

namespace game {

namespace {
// Gathered anew at each call, so no cone pointer is kept beyond its guard.
std::vector<SectorVision*> Cones(const EnemyObject& guard) {
    std::vector<SectorVision*> cones;
    guard.object().GetComponentsInChildren(cones);
    return cones;
}

HeroComponent* CurrentHero(platform::Scene& scene) {
    auto* heroes = scene.FindFirst<HeroFeature>();
    return heroes ? heroes->Data.currentHero.Get() : nullptr;
}
} // namespace

void TopDownGoalLogic::OnCreate() {
    _enemiesFeature = scene().FindFirst<EnemiesFeature>();
    if (EnemiesFeature* guards = _enemiesFeature.Get(); platform::Present(guards, this, "EnemiesFeature"))
        guards->Events().StateChanged.Subscribe(this, &TopDownGoalLogic::EnemyStateChanged);
}

void TopDownGoalLogic::EnemyStateChanged(EnemyObject*, EnemyState state, EnemyState) {
    if (state != EnemyState::Die) return;
    HeroComponent* hero = CurrentHero(scene());
    ItemComponent* weapon = hero ? hero->currentWeapon.Get() : nullptr;
    // Comes before the status check, so the strike is heard whether or not the death counts
    // towards winning.
    if (weapon && weapon->Preset) SoundSystem::Raise().PlaySoundPreset(weapon->Preset->soundAttack.get());

    TopDownData& data = TopDownSystem::Data();
    EnemiesFeature* guards = _enemiesFeature.Get();
    // Once the level is Complete or Fail, a further death must not raise the level number again.
    if (!guards || data.status != TopDownStatus::Playing) return; // no guards feature: logged at creation
    // The struck guard is still listed until the end of this frame's removal pass.
    bool anyLeft = std::any_of(guards->Data.enemies.begin(), guards->Data.enemies.end(),
                               [](const platform::Ref<EnemyObject>& g) { return g && g->state != EnemyState::Die; });
    if (anyLeft) return;
    // Status, level number and save come before the event, so listeners to LevelComplete find the
    // outcome settled and the number already that of the next level.
    data.status = TopDownStatus::Complete;
    LevelSystem::Data().levelNumber += 1;
    StoreSystem::Raise().SaveStoreData();
    TopDownSystem::Raise().LevelComplete();
}

void TopDownAlarmLogic::OnCreate() {
    _enemiesFeature = scene().FindFirst<EnemiesFeature>();
    if (EnemiesFeature* guards = _enemiesFeature.Get(); platform::Present(guards, this, "EnemiesFeature"))
        guards->Events().StateChanged.Subscribe(this, &TopDownAlarmLogic::EnemyStateChanged);
}

// One cone holding the point is enough. A cone without a mesh has no drawn fan to test and sees
// nothing.
bool TopDownAlarmLogic::Sees(const EnemyObject& guard, platform::Vec3 point) {
    for (const SectorVision* cone : Cones(guard))
        if (cone->mesh() && cone->Contains(point)) return true;
    return false;
}

// Entering Alarm: the guard drops its patrol, its cone and mark show the alarm and the alarm sounds;
// it attacks once the warning is over (timeNextState is that moment).
void TopDownAlarmLogic::EnemyStateChanged(EnemyObject* enemy, EnemyState state, EnemyState) {
    if (!enemy || state != EnemyState::Alarm) return;
    const TopDownSettings& settings = TopDownSystem::Settings();
    // Position 0 is what releases the path, so it must be set before the reference is dropped.
    if (PathComponent* path = enemy->pathComponent.Get()) path->position = 0;
    enemy->pathComponent = nullptr;
    // A guard alarmed at 10.0 s with a warning of 1.2 s attacks in the first late frame at or
    // after 11.2 s.
    enemy->timeNextState = scene().time().time + settings.alarmWarning;
    if (platform::Object* mark = Tools::FindChild(&enemy->object(), AlarmMark)) mark->SetActive(true);
    if (settings.alarmCone)
        for (SectorVision* cone : Cones(*enemy))
            if (auto* renderer = cone->GetComponent<platform::MeshRenderer>()) renderer->SetSharedMaterials({settings.alarmCone});
    SoundSystem::Raise().PlaySoundPreset(settings.soundAlarm.get());
}

void TopDownAlarmLogic::OnLateFrame() {
    TopDownData& data = TopDownSystem::Data();
    EnemiesFeature* guards = _enemiesFeature.Get();
    HeroComponent* hero = CurrentHero(scene());
    if (!guards || !hero || data.status != TopDownStatus::Playing) return; // no hero until the level places it
    const platform::Vec3 at = hero->transform().position();
    float dt = scene().time().deltaTime;
    // A copy: raising SetState may change the list.
    std::vector<platform::Ref<EnemyObject>> list = guards->Data.enemies;
    for (const platform::Ref<EnemyObject>& ref : list) {
        EnemyObject* guard = ref.Get();
        if (!guard || guard->state == EnemyState::Die || guard->state == EnemyState::Attack) continue;
        // Sight is not tested again once a guard is in Alarm, so leaving the cone does not call
        // off the attack.
        if (guard->state == EnemyState::Alarm) Warn(*guard, *hero, dt);
        else if (Sees(*guard, at)) guards->Raise().SetState(guard, EnemyState::Alarm);
        // data is a reference, so a Fail set by Warn shows here and ends the loop; otherwise a
        // second guard whose warning is over could raise LevelFail again.
        if (data.status != TopDownStatus::Playing) return;
    }
}

void TopDownAlarmLogic::Warn(EnemyObject& guard, const HeroComponent& hero, float dt) {
    const TopDownSettings& settings = TopDownSystem::Settings();
    platform::Vec3 to = hero.transform().position() - guard.transform().position();
    // Only the heading counts: with the height difference left in, the guard would tilt towards a
    // hero above or below it.
    to.y = 0;
    // A hero on the guard's own spot gives no direction to normalize; the guard keeps its facing
    // while the warning runs on.
    if (platform::Length(to) > 1e-4f) {
        platform::Quat facing = platform::LookRotation(platform::Normalize(to));
        // At 360 degrees a second and 60 frames a second the guard turns up to 6 degrees a frame,
        // so a half turn takes 0.5 s.
        guard.transform().SetRotation(
            platform::RotateTowards(guard.transform().rotation(), facing, settings.alarmTurnSpeed * dt));
    }
    if (scene().time().time < guard.timeNextState) return;
    // Needs no null check, since OnLateFrame returns before calling Warn when the feature is
    // absent.
    EnemiesFeature* guards = _enemiesFeature.Get();
    guards->Raise().SetState(&guard, EnemyState::Attack);
    // Set before the hero's Die state and LevelFail are raised, so their handlers already read
    // Fail.
    TopDownSystem::Data().status = TopDownStatus::Fail;
    if (auto* heroes = scene().FindFirst<HeroFeature>()) heroes->Raise().SetState(HeroState::Die);
    TopDownSystem::Raise().LevelFail();
}

} // namespace game
