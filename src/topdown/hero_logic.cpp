/*
 * Turns a touched floor point into a walk or a strike. HeroTargetLogic decides between a guard and
 * a plain point, HeroMoveLogic obtains a path and walks it in Move, HeroActionLogic switches to
 * Action once the target is in reach, and HeroAttackLogic strikes and returns the hero to Look.
 * They share targetEnemy, pathComponent and State on the current hero. State changes go through
 * the SetState event: HeroStateLogic writes them and raises StateChanged, which drives the
 * animation and the footsteps.
 */
#include "topdown/hero_logic.h"

#include "core/game_feature.h"
#include "core/level_feature.h"
#include "platform/app/optional_reference.h"
#include "topdown/walk_step.h"

#include <cmath>

namespace game {

// Looked up afresh on each call, so a change of currentHero takes effect at once. Null when the
// feature or the hero is absent, which callers have to check.
HeroComponent* HeroLogicBase::Hero() const {
    HeroFeature* feature = _heroFeature.Get();
    return feature ? feature->Data.currentHero.Get() : nullptr;
}

bool HeroLogicBase::Paused() {
    return GameSystem::Data().GameSpeed == 0;
}

// --- target choice -------------------------------------------------------------------------------

void HeroTargetLogic::Describe(platform::TypeBuilder<HeroTargetLogic>& t) {
    t.RuntimeField("_heroFeature", &HeroTargetLogic::_heroFeature);
    t.RuntimeField("_enemiesFeature", &HeroTargetLogic::_enemiesFeature);
}

void HeroTargetLogic::OnCreate() {
    HeroLogicBase::OnCreate();
    _enemiesFeature = scene().FindFirst<EnemiesFeature>();
    _levelSystem = scene().FindFirst<LevelSystem>();
    if (HeroFeature* feature = _heroFeature.Get())
        feature->Events().TouchPointOnMap.Subscribe(this, &HeroTargetLogic::TouchPointOnMap);
}

void HeroTargetLogic::TouchPointOnMap(platform::Vec3 point) {
    // A touch during a pause is dropped, not kept for later.
    if (Paused()) return;
    _touchPoint = point;
    SetTarget();
}

void HeroTargetLogic::SetTarget() {
    HeroFeature* feature = _heroFeature.Get();
    HeroComponent* hero = Hero();
    if (!feature || !hero) return;
    const float pickRadius = feature->settings().distaceForHandAttack;
    if (EnemiesFeature* enemies = _enemiesFeature.Get()) { // a map without guards: every touch walks
        // The first guard in list order within the radius wins, not the nearest: with a radius of
        // 2, a guard 1.9 away is picked over a later one 0.5 away. Dying guards are skipped
        // because they stay in the list until EnemiesDieLogic removes them.
        for (const platform::Ref<EnemyObject>& ref : enemies->Data.enemies) {
            EnemyObject* enemy = ref.Get();
            if (!enemy || enemy->state == EnemyState::Die) continue;
            if (platform::Distance(enemy->transform().position(), _touchPoint) < pickRadius) {
                feature->Raise().SetTargetEnemy(enemy);
                return;
            }
        }
    }
    // Cleared before the walk starts; otherwise HeroActionLogic would strike the previously chosen
    // guard if this walk came within reach of it.
    hero->targetEnemy = nullptr;
    feature->Raise().SetTargetMove(_touchPoint);
}

// --- going somewhere and walking -----------------------------------------------------------------

void HeroMoveLogic::Describe(platform::TypeBuilder<HeroMoveLogic>& t) {
    t.RuntimeField("_heroFeature", &HeroMoveLogic::_heroFeature);
    t.RuntimeField("_pathFeature", &HeroMoveLogic::_pathFeature);
}

void HeroMoveLogic::OnCreate() {
    HeroLogicBase::OnCreate();
    _pathFeature = FindPathFeature(scene());
    platform::Present(_pathFeature, this, "PathFeature");
    if (HeroFeature* feature = _heroFeature.Get()) {
        feature->Events().SetTargetEnemy.Subscribe(this, &HeroMoveLogic::SetTargetEnemy);
        feature->Events().SetTargetMove.Subscribe(this, &HeroMoveLogic::SetTargetMove);
    }
}

platform::Vec3 HeroMoveLogic::SnapToCell(platform::Vec3 point) {
    // For coordinates from 0 up this gives the nearest whole number, with halves going up: 2.4
    // becomes 2 and 2.5 becomes 3. The height is kept.
    return {std::trunc(point.x + 0.5f), point.y, std::trunc(point.z + 0.5f)};
}

void HeroMoveLogic::SetTargetEnemy(EnemyObject* enemy) {
    HeroComponent* hero = Hero();
    if (!hero || !enemy) return;
    hero->targetEnemy = enemy;
    // Called directly, not through the event, and it leaves targetEnemy alone. The goal is where
    // the guard stands now; the path is not rebuilt as the guard moves on.
    SetTargetMove(enemy->transform().position());
}

void HeroMoveLogic::SetTargetMove(platform::Vec3 point) {
    HeroFeature* feature = _heroFeature.Get();
    HeroComponent* hero = Hero();
    if (!feature || !hero) return;
    // The old path is given up before the search, so a failed search leaves the hero with no path
    // instead of the earlier one.
    if (PathComponent* old = hero->pathComponent.Get()) old->position = 0;
    PathFeature* paths = _pathFeature.Get();
    std::optional<PathComponent*> found;
    // Without a path feature the optional stays empty, and value_or then treats that the same as a
    // search that found nothing.
    if (paths) found = paths->Raise().GetPathFromNavMesh(hero->transform().position(), SnapToCell(point));
    PathComponent* path = found.value_or(nullptr);
    hero->pathComponent = path;
    if (!path) {
        // A hero left walking without a path would stand still with its footsteps and walking
        // animation running: it stands instead.
        if (hero->State == HeroState::Move) feature->Raise().SetState(HeroState::Look);
        return;
    }
    path->pathLine = feature->settings().pathLine;
    paths->Raise().PathDrawLine(path);
    // Raised after pathComponent is set, because OnLateFrame answers Move without a path by going
    // back to Look. A new touch during a walk raises Move again, which makes StatePrev Move as
    // well.
    feature->Raise().SetState(HeroState::Move);
}

void HeroMoveLogic::OnLateFrame() {
    HeroFeature* feature = _heroFeature.Get();
    HeroComponent* hero = Hero();
    if (!feature || !hero || Paused() || hero->State != HeroState::Move) return;
    PathComponent* path = hero->pathComponent.Get();
    if (!path) {
        // The path went away under the walker (destroyed with its parent): stand, do not walk on air.
        feature->Raise().SetState(HeroState::Look);
        return;
    }
    // Without a preset the hero walks at the type's default of 1 unit per second, so a frame of
    // 0.02 seconds moves it 0.02 units.
    const float speed = hero->Preset ? hero->Preset->speedMove : HeroPreset{}.speedMove;
    if (WalkAlongPath(hero->transform(), *path, speed * scene().time().deltaTime) == WalkResult::Arrived) {
        hero->pathComponent = nullptr;
        feature->Raise().SetState(HeroState::Look);
    }
}

// --- reaching and striking -----------------------------------------------------------------------

void HeroActionLogic::Describe(platform::TypeBuilder<HeroActionLogic>& t) {
    t.RuntimeField("_heroFeature", &HeroActionLogic::_heroFeature);
    t.RuntimeField("_enemiesFeature", &HeroActionLogic::_enemiesFeature);
}

void HeroActionLogic::OnCreate() {
    HeroLogicBase::OnCreate();
    _enemiesFeature = scene().FindFirst<EnemiesFeature>();
}

void HeroActionLogic::OnLateFrame() {
    HeroFeature* feature = _heroFeature.Get();
    HeroComponent* hero = Hero();
    if (!feature || !hero || Paused() || hero->State != HeroState::Move) return;
    EnemyObject* enemy = hero->targetEnemy.Get();
    if (!enemy) return; // no guard picked, or it is gone
    // Exactly at reach counts as in reach: with an attackDistance of 1.5 the hero walks on at 1.6
    // and strikes at 1.5.
    if (platform::Distance(hero->transform().position(), enemy->transform().position()) > hero->AttackDistance())
        return;
    // The hero keeps its reference; once the sweep has destroyed the path it reads absent.
    if (PathComponent* path = hero->pathComponent.Get()) path->position = 0;
    feature->Raise().SetState(HeroState::Action);
}

void HeroAttackLogic::Describe(platform::TypeBuilder<HeroAttackLogic>& t) {
    t.RuntimeField("_heroFeature", &HeroAttackLogic::_heroFeature);
    t.RuntimeField("_enemiesFeature", &HeroAttackLogic::_enemiesFeature);
}

void HeroAttackLogic::OnCreate() {
    HeroLogicBase::OnCreate();
    _enemiesFeature = scene().FindFirst<EnemiesFeature>();
}

// Places the hero on the line between the two, pointForHandAttack away from the guard and on the
// side it came from. With the guard at (4, 0, 0), the hero at (1, 0, 0) and a distance of 1, away
// is (-1, 0, 0) and the hero ends at (3, 0, 0). The feature is not checked here, so callers must
// have done so, as OnLateFrame does.
void HeroAttackLogic::MoveToAttackPoint(HeroComponent& hero, const EnemyObject& enemy) {
    platform::Transform& self = hero.transform();
    const platform::Vec3 guard = enemy.transform().position();
    const platform::Vec3 away = platform::Normalize(self.position() - guard);
    FacePoint(self, guard);
    const HeroFeature* feature = _heroFeature.Get();
    self.SetPosition(guard + away * feature->settings().pointForHandAttack);
}

void HeroAttackLogic::OnLateFrame() {
    HeroFeature* feature = _heroFeature.Get();
    HeroComponent* hero = Hero();
    if (!feature || !hero || Paused() || hero->State != HeroState::Action) return;
    EnemyObject* enemy = hero->targetEnemy.Get();
    if (!enemy) {
        // The guard went before the blow landed (destroyed by something else): nothing to strike,
        // and a hero left in Action would never stand again.
        feature->Raise().SetState(HeroState::Look);
        return;
    }
    MoveToAttackPoint(*hero, *enemy);
    // A guard to strike was picked through the guards feature, so it is there whenever one is struck.
    if (EnemiesFeature* enemies = _enemiesFeature.Get()) enemies->Raise().SetState(enemy, EnemyState::Die);
    // The blow is over within this one pass. Leaving Action straight away is what keeps the same
    // guard from being struck again on the next frame.
    feature->Raise().SetState(HeroState::Look);
}

// --- state, animation, sound ---------------------------------------------------------------------

void HeroStateLogic::Describe(platform::TypeBuilder<HeroStateLogic>& t) {
    t.RuntimeField("_heroFeature", &HeroStateLogic::_heroFeature);
}

void HeroStateLogic::OnCreate() {
    HeroLogicBase::OnCreate();
    if (HeroFeature* feature = _heroFeature.Get()) feature->Events().SetState.Subscribe(this, &HeroStateLogic::SetState);
}

void HeroStateLogic::SetState(HeroState state) {
    HeroFeature* feature = _heroFeature.Get();
    HeroComponent* hero = Hero();
    if (!feature || !hero) return;
    // Saved before State is overwritten, and StateChanged comes last, so listeners can read both
    // the old and the new state from the hero.
    hero->StatePrev = hero->State;
    hero->State = state;
    feature->Raise().StateChanged(hero);
}

void HeroAnimationLogic::Describe(platform::TypeBuilder<HeroAnimationLogic>& t) {
    t.RuntimeField("_heroFeature", &HeroAnimationLogic::_heroFeature);
}

void HeroAnimationLogic::OnCreate() {
    HeroLogicBase::OnCreate();
    if (HeroFeature* feature = _heroFeature.Get())
        feature->Events().StateChanged.Subscribe(this, &HeroAnimationLogic::HeroStateChanged);
}

void HeroAnimationLogic::HeroStateChanged(HeroComponent* hero) {
    HeroRef* ref = hero ? hero->Ref.Get() : nullptr;
    platform::Animator* animator = ref ? ref->animator.Get() : nullptr;
    if (!ref || !platform::Present(animator, ref, "animator")) return;
    // Action matches neither test, so a hero that walked up to a guard keeps speed 1 until the
    // strike returns it to Look.
    if (hero->State == HeroState::Move) animator->SetFloat("speed", 1);
    if (hero->State == HeroState::Look) animator->SetFloat("speed", 0);
}

void HeroSoundLogic::Describe(platform::TypeBuilder<HeroSoundLogic>& t) {
    t.RuntimeField("_heroFeature", &HeroSoundLogic::_heroFeature);
    t.RuntimeField("_footSteps", &HeroSoundLogic::_footSteps);
}

void HeroSoundLogic::OnCreate() {
    HeroLogicBase::OnCreate();
    if (HeroFeature* feature = _heroFeature.Get())
        feature->Events().StateChanged.Subscribe(this, &HeroSoundLogic::HeroStateChanged);
}

void HeroSoundLogic::HeroStateChanged(HeroComponent* hero) {
    if (!hero) return;
    // The source is made on the first state change that finds a preset with a footstep sound, then
    // reused. A preset swapped in later does not replace it while it exists.
    if (!_footSteps && hero->Preset && hero->Preset->soundFootSteps)
        _footSteps = CreateSoundObject(hero->Preset->soundFootSteps);
    SoundEvents& sound = SoundSystem::Raise();
    // Any state other than Move stops the loop, so Action silences the steps too. The reference
    // passed is null when no footstep source has been made.
    if (hero->State == HeroState::Move)
        sound.PlaySoundLoop.Raise(_footSteps.Get());
    else
        sound.StopSound.Raise(_footSteps.Get());
}

} // namespace game
