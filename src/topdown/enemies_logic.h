#pragma once
// The guards' behaviour, one component per role on the guards feature's object; each walks
// EnemiesData.enemies in list order.
//
//   LookAround --(game clock reaches timeNextState)--> Patrol --(end of the route)--> Rotate
//   --(turned half round at speedRotate)--> LookAround --> Patrol back along the route, and so on.
//   Any state --(struck by the hero)--> Die --> removed and destroyed, one guard per frame.
//
// Entering LookAround sets timeNextState to the game clock plus the preset's timeLookAround, so a
// look-around lasts that long; a guard placed in LookAround keeps its authored timeNextState.
// Walking and turning wait while GameSpeed is 0; making paths and the state checks do not.
#include "platform/app/optional_reference.h"
#include "topdown/enemies_feature.h"

namespace game {

// Common lookups: the feature of this object. Without it (logged once, at creation) the role does
// nothing.
class EnemiesLogicBase : public platform::Component {
  public:
    void OnCreate() override {
        _enemiesFeature = GetComponent<EnemiesFeature>();
        platform::Present(_enemiesFeature, this, "EnemiesFeature");
    }

  protected:
    // The live guards in list order (absent entries, guards destroyed by something else, skipped).
    template <class Fn> void ForEachEnemy(EnemyState state, Fn&& fn) {
        EnemiesFeature* feature = _enemiesFeature.Get();
        if (!feature) return;
        for (std::size_t i = 0; i < feature->Data.enemies.size(); ++i) {
            EnemyObject* enemy = feature->Data.enemies[i].Get();
            if (enemy && enemy->state == state) fn(*enemy);
        }
    }
    void SetState(EnemyObject& enemy, EnemyState state) {
        if (EnemiesFeature* feature = _enemiesFeature.Get()) feature->Raise().SetState(&enemy, state);
    }
    static bool Paused();
    platform::Ref<EnemiesFeature> _enemiesFeature;
};

class EnemiesStateLogic : public EnemiesLogicBase {
  public:
    void OnCreate() override;
    void SetState(EnemyObject* enemy, EnemyState state);
    static void Describe(platform::TypeBuilder<EnemiesStateLogic>& t);
};

class EnemiesLookAroundLogic : public EnemiesLogicBase {
  public:
    void OnCreate() override;
    void OnLateFrame() override;
    void EnemyStateChanged(EnemyObject* enemy, EnemyState state, EnemyState statePrev);
    static void Describe(platform::TypeBuilder<EnemiesLookAroundLogic>& t);

  private:
    platform::Ref<platform::Component> _gameSystem; // looked up, not used
};

class EnemiesPatrolLogic : public EnemiesLogicBase {
  public:
    void OnCreate() override;
    void OnLateFrame() override;
    static void Describe(platform::TypeBuilder<EnemiesPatrolLogic>& t);

  private:
    void CheckPathComponent(EnemyObject& enemy);
    void MoveToPath(EnemyObject& enemy, PathComponent& path);
    platform::Ref<PathFeature> _pathFeature;
};

// Turns a guard at the end of its route: on entering Rotate it aims at its reversed facing, late in
// every frame it turns towards it at speedRotate (radians per second), and once facing back it looks
// around.
class EnemiesRotateLogic : public EnemiesLogicBase {
  public:
    static constexpr float FacingTolerance = 0.5f; // degrees: closer than this counts as turned

    void OnCreate() override;
    void OnLateFrame() override;
    void EnemyStateChanged(EnemyObject* enemy, EnemyState state, EnemyState statePrev);
    static void Describe(platform::TypeBuilder<EnemiesRotateLogic>& t);
};

class EnemiesDieLogic : public EnemiesLogicBase {
  public:
    void OnLateFrame() override;
    static void Describe(platform::TypeBuilder<EnemiesDieLogic>& t);

  private:
    void EnemyDie(std::size_t index);
};

class EnemiesAnimationLogic : public EnemiesLogicBase {
  public:
    void OnCreate() override;
    void EnemyStateChanged(EnemyObject* enemy, EnemyState state, EnemyState statePrev);
    static void Describe(platform::TypeBuilder<EnemiesAnimationLogic>& t);
};

} // namespace game
