// The loss rule: a guard whose cut vision cone holds the hero raises the alarm, turns to the hero,
// shows its warning and attacks a moment later; a hero just past the cut (behind the wall that cut
// the ray) or just beside the fan is not seen.
#include "topdown/sector_vision.h"
#include "topdown_mode/topdown_feature.h"
#include "topdown_mode/topdown_outcome_logic.h"
#include "topdown_world.h"
#include "core/game_feature.h"
#include "core/tools.h"
#include "screens/level_fail_ui.h"
#include "topdown_mode/topdown_ui_logic.h"

#include <gtest/gtest.h>

namespace {

using game::EnemyState;
using platform::Vec3;

struct CutRay {
    game::EnemyObject* guard = nullptr;
    Vec3 origin{0};  // the fan's centre, world
    Vec3 inside{0};  // just inside the cut edge between two neighbouring cut rays
    Vec3 outside{0}; // just past it, behind the wall
};

// Every guard stands where it is, so that its cone keeps its shape between looking and stepping.
void HoldGuards(topdown_test::TopDownWorld& w) {
    for (game::EnemyObject* guard : w.guards()) {
        if (game::PathComponent* path = guard->pathComponent.Get()) path->position = 0;
        guard->pathComponent = nullptr;
        guard->state = EnemyState::LookAround;
        guard->timeNextState = 1e9f;
    }
    w.Step(2);
}

// A guard whose cone is cut by a wall now: two neighbouring rays both stopped short, and points
// 0.15 units either side of the fan's edge between them, on the line through their midpoint.
CutRay FindCutRay(const topdown_test::TopDownWorld& w) {
    for (game::EnemyObject* guard : w.guards()) {
        auto* cone = guard->object().GetComponentInChildren<game::SectorVision>();
        const platform::Mesh* mesh = cone ? cone->mesh() : nullptr;
        if (!mesh) continue;
        const auto& v = mesh->Vertices();
        auto cut = [&](std::size_t k) { return platform::Length(v[k]) < float(cone->step) - 0.5f; };
        for (std::size_t k = 1; k + 1 < v.size(); ++k)
            if (cut(k) && cut(k + 1)) {
                const platform::Transform& t = cone->transform();
                Vec3 origin = t.TransformPoint(v[0]);
                Vec3 edge = t.TransformPoint((v[k] + v[k + 1]) * 0.5f);
                Vec3 along = platform::Normalize(edge - origin);
                return {guard, origin, edge - along * 0.15f, edge + along * 0.15f};
            }
    }
    return {};
}

TEST(TopDownAlarm, JustInsideTheCutConeIsSeenJustPastTheCutIsNot) {
    topdown_test::TopDownWorld w;
    ASSERT_TRUE(w.error.empty()) << w.error;
    HoldGuards(w);
    CutRay ray = FindCutRay(w);
    ASSERT_TRUE(ray.guard) << "some guard of the first map stands near a wall";
    Vec3 along = platform::Normalize(ray.inside - ray.origin);
    EXPECT_TRUE(game::TopDownAlarmLogic::Sees(*ray.guard, ray.inside));
    EXPECT_FALSE(game::TopDownAlarmLogic::Sees(*ray.guard, ray.outside)) << "behind the cut";
    EXPECT_FALSE(game::TopDownAlarmLogic::Sees(*ray.guard, ray.origin - along * 0.5f)) << "behind the guard";
}

TEST(TopDownAlarm, ASeenHeroMakesTheGuardWarnThenAttackAndTheLevelFails) {
    topdown_test::TopDownWorld w;
    ASSERT_TRUE(w.error.empty()) << w.error;
    HoldGuards(w);
    CutRay ray = FindCutRay(w);
    ASSERT_TRUE(ray.guard);
    platform::Ref<game::EnemyObject> guard = ray.guard;
    game::GameSystem::Raise().GameLevelStart(); // seen only once the level has started
    w.hero()->transform().SetPosition(ray.origin + (ray.inside - ray.origin) * 0.6f); // well inside
    ASSERT_TRUE(game::TopDownAlarmLogic::Sees(*guard, w.hero()->transform().position()));
    EXPECT_EQ(game::TopDownSystem::Data().status, game::TopDownStatus::Playing);
    w.Step();
    ASSERT_EQ(guard->state, EnemyState::Alarm);
    EXPECT_FALSE(guard->pathComponent) << "it stops walking";
    platform::Object* mark = game::Tools::FindChild(&guard->object(), game::TopDownAlarmLogic::AlarmMark);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->activeSelf()) << "the warning shows";
    EXPECT_EQ(game::TopDownSystem::Data().status, game::TopDownStatus::Playing);

    w.Step(36); // 0.6 s of the 1.2 s warning: turned to the hero, not yet attacking
    Vec3 toHero = w.hero()->transform().position() - guard->transform().position();
    toHero.y = 0;
    EXPECT_GT(platform::Dot(platform::Normalize(toHero), guard->transform().forward()), 0.99f);
    EXPECT_EQ(guard->state, EnemyState::Alarm);

    w.Step(40);
    EXPECT_EQ(guard->state, EnemyState::Attack);
    EXPECT_EQ(game::TopDownSystem::Data().status, game::TopDownStatus::Fail);
    EXPECT_EQ(w.hero()->State, game::HeroState::Die);
    EXPECT_FALSE(game::LevelFailUISystem::Data().UiObj) << "not before the hero has fallen";
    w.Step(int((game::TopDownUILogic::HeroFallTime + game::TopDownUILogic::FailDelay) * 60) + 2);
    EXPECT_TRUE(game::LevelFailUISystem::Data().UiObj) << "the fail view";
    EXPECT_TRUE(w.Logged("EnemyState: " + guard->object().name() + " Alarm => Attack"));
}

} // namespace
