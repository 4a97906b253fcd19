/*
 * Moves guards round their look-around, patrol, turn and death cycle. The roles do not write a
 * guard's state themselves: they raise SetState, EnemiesStateLogic stores the value and raises
 * StateChanged, and the look-around, turning and animation roles prepare their own data on that
 * second event. Late-frame handlers then act on the guards that are in their state. What one step
 * leaves for the next sits on the guard itself: timeNextState, pathComponent, patrolDirect and
 * rotateTarget.
 */
#include "topdown/enemies_logic.h"

#include "core/game_feature.h"
#include "platform/app/log.h"
#include "platform/app/optional_reference.h"
#include "topdown/walk_step.h"

#include <algorithm>

namespace game {

namespace {
// The fallback is a function-local static, so the returned reference outlives the call and guards
// without a preset share one set of defaults.
const EnemyPreset& PresetOf(const EnemyObject& enemy) {
    static const EnemyPreset defaults;
    return enemy.Preset ? *enemy.Preset : defaults;
}
const char* StateName(EnemyState state) {
    const char* name = platform::TypeOf<EnemyState>().EnumName(int64_t(state));
    // A value without a name gives a question mark, because the log line adds this pointer to a
    // std::string and a null there would be undefined behaviour.
    return name ? name : "?";
}
} // namespace

bool EnemiesLogicBase::Paused() {
    return GameSystem::Data().GameSpeed == 0;
}

// --- state ---------------------------------------------------------------------------------------

void EnemiesStateLogic::Describe(platform::TypeBuilder<EnemiesStateLogic>& t) {
    t.RuntimeField("_enemiesFeature", &EnemiesStateLogic::_enemiesFeature);
}

void EnemiesStateLogic::OnCreate() {
    // The base call fills _enemiesFeature, so it has to come before the subscription that reads
    // it.
    EnemiesLogicBase::OnCreate();
    if (EnemiesFeature* feature = _enemiesFeature.Get())
        feature->Events().SetState.Subscribe(this, &EnemiesStateLogic::SetState);
}

void EnemiesStateLogic::SetState(EnemyObject* enemy, EnemyState state) {
    EnemiesFeature* feature = _enemiesFeature.Get();
    if (!feature || !enemy) return;
    // Kept in a local because enemy->state is overwritten before the log and the event need the
    // old value. Asking for the current state again is not filtered: statePrev becomes equal to
    // state and StateChanged is raised once more.
    const EnemyState previous = enemy->state;
    enemy->statePrev = previous;
    enemy->state = state;
    platform::log::Info(std::string("EnemyState: ") + enemy->object().name() + " " + StateName(previous) + " => " +
                        StateName(state));
    feature->Raise().StateChanged(enemy, state, previous);
}

// --- looking around ------------------------------------------------------------------------------

void EnemiesLookAroundLogic::Describe(platform::TypeBuilder<EnemiesLookAroundLogic>& t) {
    t.RuntimeField("_enemiesFeature", &EnemiesLookAroundLogic::_enemiesFeature);
}

void EnemiesLookAroundLogic::OnCreate() {
    EnemiesLogicBase::OnCreate();
    _gameSystem = scene().FindFirst<GameSystem>();
    if (EnemiesFeature* feature = _enemiesFeature.Get())
        feature->Events().StateChanged.Subscribe(this, &EnemiesLookAroundLogic::EnemyStateChanged);
}

void EnemiesLookAroundLogic::EnemyStateChanged(EnemyObject* enemy, EnemyState state, EnemyState) {
    if (enemy && state == EnemyState::LookAround)
        enemy->timeNextState = scene().time().time + PresetOf(*enemy).timeLookAround;
}

void EnemiesLookAroundLogic::OnLateFrame() {
    const float now = scene().time().time;
    ForEachEnemy(EnemyState::LookAround, [&](EnemyObject& enemy) {
        if (enemy.timeNextState <= now) SetState(enemy, EnemyState::Patrol);
    });
}

// --- patrolling ----------------------------------------------------------------------------------

void EnemiesPatrolLogic::Describe(platform::TypeBuilder<EnemiesPatrolLogic>& t) {
    t.RuntimeField("_enemiesFeature", &EnemiesPatrolLogic::_enemiesFeature);
    t.RuntimeField("_pathFeature", &EnemiesPatrolLogic::_pathFeature);
}

void EnemiesPatrolLogic::OnCreate() {
    EnemiesLogicBase::OnCreate();
    _pathFeature = FindPathFeature(scene());
    platform::Present(_pathFeature, this, "PathFeature");
}

// Builds a path only when the guard holds none, so calling it on each patrol frame does not
// restart a leg. With fewer than two route points pathComponent stays empty.
void EnemiesPatrolLogic::CheckPathComponent(EnemyObject& enemy) {
    PathFeature* paths = _pathFeature.Get();
    if (enemy.pathComponent || enemy.pathPatrol.size() < 2 || !paths) return;
    // A copy is reversed, so pathPatrol keeps its own order. Points A, B, C with patrolDirect 1
    // are walked A to C; after the flip to -1 the next leg runs C to A.
    std::vector<platform::Vec3> route = enemy.pathPatrol;
    if (enemy.patrolDirect != 1) std::reverse(route.begin(), route.end());
    PathComponent* path = paths->Raise().GetPathFromArray(std::move(route)).value_or(nullptr);
    enemy.pathComponent = path;
    if (!path) return; // no path made for the route: the guard keeps its post
    EnemiesFeature* feature = _enemiesFeature.Get();
    path->pathLine = feature && feature->Settings ? feature->Settings->pathLine : nullptr;
    paths->Raise().PathDrawLine(path);
}

void EnemiesPatrolLogic::MoveToPath(EnemyObject& enemy, PathComponent& path) {
    const float step = PresetOf(enemy).speedMove * scene().time().deltaTime;
    if (WalkAlongPath(enemy.transform(), path, step) != WalkResult::Arrived) return;
    // The flip and the emptied pathComponent belong together: on the next patrol
    // CheckPathComponent finds no path and builds one in the other direction.
    enemy.patrolDirect = -enemy.patrolDirect;
    enemy.pathComponent = nullptr;
    SetState(enemy, EnemyState::Rotate);
}

void EnemiesPatrolLogic::OnLateFrame() {
    ForEachEnemy(EnemyState::Patrol, [&](EnemyObject& enemy) {
        CheckPathComponent(enemy);
        PathComponent* path = enemy.pathComponent.Get();
        if (!path) {
            // A guard that cannot get a path therefore alternates: it looks around for
            // timeLookAround, enters Patrol, and is sent back from here.
            SetState(enemy, EnemyState::LookAround);
            return;
        }
        if (!Paused()) MoveToPath(enemy, *path);
    });
}

// --- turning at the end of the route -------------------------------------------------------------

void EnemiesRotateLogic::Describe(platform::TypeBuilder<EnemiesRotateLogic>& t) {
    t.RuntimeField("_enemiesFeature", &EnemiesRotateLogic::_enemiesFeature);
}

void EnemiesRotateLogic::OnCreate() {
    EnemiesLogicBase::OnCreate();
    if (EnemiesFeature* feature = _enemiesFeature.Get())
        feature->Events().StateChanged.Subscribe(this, &EnemiesRotateLogic::EnemyStateChanged);
}

void EnemiesRotateLogic::EnemyStateChanged(EnemyObject* enemy, EnemyState state, EnemyState) {
    if (!enemy || state != EnemyState::Rotate) return;
    // Multiplying from the left turns about the world's up axis, whatever the guard's tilt. The
    // target is fixed once on entry; recomputed each frame, it would keep moving ahead of the
    // guard.
    enemy->rotateTarget = platform::AngleAxis(180, platform::axis::Up) * enemy->transform().rotation();
}

void EnemiesRotateLogic::OnLateFrame() {
    if (Paused()) return;
    const float dt = scene().time().deltaTime;
    ForEachEnemy(EnemyState::Rotate, [&](EnemyObject& enemy) {
        platform::Transform& self = enemy.transform();
        // speedRotate is in radians while the turn is measured in degrees: 3.14 radians per second
        // over a 0.02 second frame allows about 3.6 degrees.
        const float maxDegrees = glm::degrees(PresetOf(enemy).speedRotate) * dt;
        const platform::Quat turned = platform::RotateTowards(self.rotation(), enemy.rotateTarget, maxDegrees);
        self.SetRotation(turned);
        if (platform::Angle(turned, enemy.rotateTarget) < FacingTolerance) {
            // Snapping to the exact target keeps the small remainder from adding up over many
            // turns.
            self.SetRotation(enemy.rotateTarget);
            SetState(enemy, EnemyState::LookAround);
        }
    });
}

// --- dying ---------------------------------------------------------------------------------------

void EnemiesDieLogic::Describe(platform::TypeBuilder<EnemiesDieLogic>& t) {
    t.RuntimeField("_enemiesFeature", &EnemiesDieLogic::_enemiesFeature);
}

void EnemiesDieLogic::OnLateFrame() {
    EnemiesFeature* feature = _enemiesFeature.Get();
    if (!feature) return; // placed without the guards feature beside it
    auto& enemies = feature->Data.enemies;
    // Guards destroyed by something else leave the list, so no one reaches them through it.
    std::erase_if(enemies, [](const platform::Ref<EnemyObject>& e) { return !e; });
    // Absent entries are already erased, so each one can be dereferenced. The loop stops after a
    // removal because erasing shifts the later guards: with B dying in A, B, C, index 1 then holds
    // C.
    for (std::size_t i = 0; i < enemies.size(); ++i)
        if (enemies[i]->state == EnemyState::Die) {
            EnemyDie(i);
            return;
        }
}

void EnemiesDieLogic::EnemyDie(std::size_t index) {
    auto& enemies = _enemiesFeature->Data.enemies;
    EnemyObject* enemy = enemies[index].Get();
    if (PathComponent* path = enemy->pathComponent.Get()) path->position = 0;
    enemy->pathComponent = nullptr;
    enemies.erase(enemies.begin() + std::ptrdiff_t(index));
    scene().Destroy(&enemy->object());
}

// --- animation -----------------------------------------------------------------------------------

void EnemiesAnimationLogic::Describe(platform::TypeBuilder<EnemiesAnimationLogic>& t) {
    t.RuntimeField("_enemiesFeature", &EnemiesAnimationLogic::_enemiesFeature);
}

void EnemiesAnimationLogic::OnCreate() {
    EnemiesLogicBase::OnCreate();
    if (EnemiesFeature* feature = _enemiesFeature.Get())
        feature->Events().StateChanged.Subscribe(this, &EnemiesAnimationLogic::EnemyStateChanged);
}

void EnemiesAnimationLogic::EnemyStateChanged(EnemyObject* enemy, EnemyState state, EnemyState) {
    EnemyRef* ref = enemy ? enemy->Ref.Get() : nullptr;
    platform::Animator* animator = ref ? ref->animator.Get() : nullptr;
    if (!ref || !platform::Present(animator, ref, "animator")) return;
    // States not named in these two tests, Die among them, leave the speed as it was.
    if (state == EnemyState::Patrol || state == EnemyState::Rotate) animator->SetFloat("speed", 0.5f);
    if (state == EnemyState::LookAround) animator->SetFloat("speed", 0);
}

} // namespace game
