#pragma once
// How a top-down level ends.
//   Won: every guard of the level struck. The level number moves on and is saved at once, the strike
//   is heard, and LevelComplete is raised (the complete screen follows a second later).
//   Lost: a guard whose cut vision cone holds the hero goes to Alarm: it stops, turns to the hero, its
//   cone turns to the alarm colour, a mark shows over it and the alarm sounds; `alarmWarning` seconds
//   later it Attacks and LevelFail is raised. Striking an alarmed guard in that time still saves the
//   level. The cone decides with the very fan it draws (walls cut it), so what the player sees is
//   what the guard sees.
#include "core/enums.h"
#include "platform/scene/scene.h"

namespace game {

struct EnemiesFeature;
struct EnemyObject;
struct HeroComponent;

class TopDownGoalLogic : public platform::Component {
  public:
    void OnCreate() override;
    void EnemyStateChanged(EnemyObject* enemy, EnemyState state, EnemyState statePrev);
    static void Describe(platform::TypeBuilder<TopDownGoalLogic>&) {}

  private:
    platform::Ref<EnemiesFeature> _enemiesFeature;
};

class TopDownAlarmLogic : public platform::Component {
  public:
    static constexpr const char* AlarmMark = "Alarm Mark"; // inactive child of a guard, shown in Alarm

    void OnCreate() override;
    void OnLateFrame() override;
    void EnemyStateChanged(EnemyObject* enemy, EnemyState state, EnemyState statePrev);
    static void Describe(platform::TypeBuilder<TopDownAlarmLogic>&) {}

    // Whether `guard`'s cone, as drawn now, holds `point`.
    static bool Sees(const EnemyObject& guard, platform::Vec3 point);

  private:
    void Warn(EnemyObject& guard, const HeroComponent& hero, float dt);
    platform::Ref<EnemiesFeature> _enemiesFeature;
};

} // namespace game
