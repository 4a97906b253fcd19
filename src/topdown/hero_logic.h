#pragma once
// The hero's behaviour, one component per role, all on the hero feature's object. Each takes the
// HeroFeature of its own object at creation and does nothing while HeroData.currentHero is absent.
//
//   touch on the map -> HeroTargetLogic: the first living guard (in list order) closer than
//   distaceForHandAttack, else the touched point -> HeroMoveLogic: a navigation-mesh path to the
//   centre of the touched cell, drawn, state Move -> walking late in every frame, one waypoint at most
//   per frame -> Look at the end; or, going for a guard, HeroActionLogic switches to Action within
//   the weapon's reach and HeroAttackLogic strikes: the hero steps next to the guard, the guard dies,
//   the hero looks again.
//
// Walking, reaching and striking wait while GameSpeed is 0, and so do touches.
#include "platform/app/optional_reference.h"
#include "topdown/enemies_feature.h"
#include "topdown/hero_feature.h"

namespace game {

// Common lookups: the feature of this object and its hero. Without the feature (logged once, at
// creation) the role does nothing.
class HeroLogicBase : public platform::Component {
  public:
    void OnCreate() override {
        _heroFeature = GetComponent<HeroFeature>();
        platform::Present(_heroFeature, this, "HeroFeature");
    }

  protected:
    HeroComponent* Hero() const;
    static bool Paused();
    platform::Ref<HeroFeature> _heroFeature;
};

class HeroTargetLogic : public HeroLogicBase {
  public:
    void OnCreate() override;
    void TouchPointOnMap(platform::Vec3 point);
    static void Describe(platform::TypeBuilder<HeroTargetLogic>& t);

  private:
    void SetTarget();
    platform::Ref<EnemiesFeature> _enemiesFeature;
    platform::Ref<platform::Component> _levelSystem; // looked up, not used
    platform::Vec3 _touchPoint{0};
};

class HeroMoveLogic : public HeroLogicBase {
  public:
    void OnCreate() override;
    void OnLateFrame() override;
    void SetTargetEnemy(EnemyObject* enemy);
    void SetTargetMove(platform::Vec3 point);

    // The centre of the cell a point falls in: x and z to the integer part of (v + 0.5), y unchanged.
    static platform::Vec3 SnapToCell(platform::Vec3 point);

    static void Describe(platform::TypeBuilder<HeroMoveLogic>& t);

  private:
    platform::Ref<PathFeature> _pathFeature;
};

class HeroActionLogic : public HeroLogicBase {
  public:
    void OnCreate() override;
    void OnLateFrame() override;
    static void Describe(platform::TypeBuilder<HeroActionLogic>& t);

  private:
    platform::Ref<EnemiesFeature> _enemiesFeature;
};

class HeroAttackLogic : public HeroLogicBase {
  public:
    void OnCreate() override;
    void OnLateFrame() override;
    void Attack() {}
    static void Describe(platform::TypeBuilder<HeroAttackLogic>& t);

  private:
    void MoveToAttackPoint(HeroComponent& hero, const EnemyObject& enemy);
    platform::Ref<EnemiesFeature> _enemiesFeature;
};

class HeroStateLogic : public HeroLogicBase {
  public:
    void OnCreate() override;
    void SetState(HeroState state);
    static void Describe(platform::TypeBuilder<HeroStateLogic>& t);
};

class HeroAnimationLogic : public HeroLogicBase {
  public:
    void OnCreate() override;
    void HeroStateChanged(HeroComponent* hero);
    static void Describe(platform::TypeBuilder<HeroAnimationLogic>& t);
};

// Plays the footstep loop while the hero walks, on a source made for the preset's sound on first use.
class HeroSoundLogic : public HeroLogicBase {
  public:
    void OnCreate() override;
    void HeroStateChanged(HeroComponent* hero);
    SoundObject* footSteps() const { return _footSteps.Get(); }
    static void Describe(platform::TypeBuilder<HeroSoundLogic>& t);

  private:
    platform::Ref<SoundObject> _footSteps;
};

} // namespace game
