// Every shipped battle point played the way an impatient player would: the battle button pressed on
// the very first Aim frame, while the body is still turning to the point. The body goes on turning
// in Battle, so within the time a person needs to find the first target every target stands inside
// the cockpit's yaw range around the body.
#include "e2e/shipped_game.h"

#include "cockpit/cockpit_records.h"
#include "combat/combat_records.h"
#include "core/level_feature.h"
#include "platform/math/math.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace game;
using shipped::ShippedGame;

namespace {

// Signed yaw, in degrees, from the body's forward to a point, on the ground plane.
float YawTo(const platform::Transform& body, platform::Vec3 point) {
    platform::Vec3 f = body.forward(), d = point - body.position();
    return platform::DeltaAngle(std::atan2(f.x, f.z) * 57.29578f, std::atan2(d.x, d.z) * 57.29578f);
}

} // namespace

TEST(ShippedBattles, ABattleStartedOnTheFirstAimFrameCanBeWonAtEveryBattlePoint) {
    ShippedGame& game = ShippedGame::Get();
    ASSERT_EQ(game.error, "");
    MechObject* mech = game.mech();
    const CockpitPreset& cockpit = *mech->CockpitObject->Preset;
    const int levels = int(LevelSystem::Settings().LevelRefs.size());
    ASSERT_GE(levels, 5);
    int points = 0;
    for (int level = 1; level <= levels; ++level) {
        LevelSystem::Data().levelNumber = level;
        MechSystem::Raise().StartMechLogic();
        game.Step(1);
        // Walk the route; at each detection start the battle at once.
        for (int frame = 0; frame < 60 * 240 && mech->MechStatus != MechStatus::PathEnd; ++frame) {
            if (mech->MechStatus == MechStatus::MoveMode && mech->CurrentSpeed == 0)
                MechSystem::Raise().WalkStart();
            game.Step(1);
            if (mech->MechStatus != MechStatus::Aim) continue;
            SCOPED_TRACE("level " + std::to_string(level) + ", battle point " + std::to_string(++points));
            float before = 0;
            for (auto& unit : MechSystem::Data().targetUnits)
                before = std::max(before, std::abs(YawTo(mech->transform(), unit->transform().position())));
            MechSystem::Raise().SetMechStatus(MechStatus::Battle);
            game.Step(90); // a second and a half: the longest turn left at detection is under 1.2 s
            ASSERT_EQ(mech->MechStatus, MechStatus::Battle);
            for (auto& unit : MechSystem::Data().targetUnits) {
                float yaw = YawTo(mech->transform(), unit->transform().position());
                EXPECT_LE(std::abs(yaw), cockpit.DeltaVertically)
                    << unit->object().name() << " (" << before << " degrees at the press)";
            }
            // Win it: every target destroyed, the battle completes and the walk goes on.
            for (auto& unit : MechSystem::Data().targetUnits) {
                unit->IsDie = true;
                UnitsSystem::Raise().UnitDie(unit.Get());
            }
            ASSERT_EQ(mech->MechStatus, MechStatus::MoveMode);
        }
        EXPECT_EQ(mech->MechStatus, MechStatus::PathEnd) << "level " << level;
    }
    EXPECT_GE(points, 10);
}
