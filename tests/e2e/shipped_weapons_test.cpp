// The shipped guns as the player feels them: from the frame a press starts in battle to the frame
// the first bullet leaves, each weapon kind in the shipped Game scene, pressed through the input
// layer the way a finger is.
#include "e2e/shipped_game.h"

#include "cockpit/cockpit_records.h"
#include "combat/combat_records.h"
#include "platform/input/input_module.h"

#include <gtest/gtest.h>

using namespace game;
using shipped::ShippedGame;

TEST(ShippedWeapons, TheFirstBulletLeavesSoonAfterThePressWithEachWeapon) {
    ShippedGame& game = ShippedGame::Get();
    ASSERT_EQ(game.error, "");
    CockpitRef* inner = CockpitSystem::Data().CurrentCockpit->RefInner.Get();
    ASSERT_TRUE(inner);
    int bullets = 0;
    BulletsSystem::Events().Fire.Subscribe([&bullets](const BulletPreset*, WeaponRef*) { ++bullets; });
    platform::Input& input = game.scene.Module<platform::InputModule>().input();
    struct Case {
        std::size_t panel;
        float within; // seconds from the press
    };
    for (Case c : {Case{0, 0.25f}, Case{1, 0.6f}}) {
        CockpitWeaponRef* panel = inner->WeaponRefs[c.panel].Get();
        SCOPED_TRACE(panel->Weapon->Preset->Name);
        MechSystem::Raise().StartMechLogic(); // a clean level: full, spun-down guns
        MechSystem::Raise().SetMechStatus(MechStatus::Battle);
        game.Step(60); // the battle panels up
        CockpitSystem::Raise().SetWeapon(panel);
        game.Step(60); // the change animation swaps the models
        ASSERT_TRUE(panel->Weapon->object().activeSelf());
        bullets = 0;
        input.PushPointer(platform::PointerPhase::Down, {0.5f, 0.7f}); // on the windscreen
        int frames = 0;
        while (bullets == 0 && frames < 120) {
            game.Step(1);
            ++frames;
        }
        float latency = (frames - 1) / 60.0f; // the press frame itself counts as time 0
        std::printf("first bullet of %s: %.3f s after the press\n", panel->Weapon->Preset->Name.c_str(), latency);
        EXPECT_LE(latency, c.within);
        EXPECT_GT(latency, 0.1f) << "the spin-up is still there, and heard";
        input.PushPointer(platform::PointerPhase::Up, {0.5f, 0.7f});
        game.Step(1);
        MechSystem::Raise().SetMechStatus(MechStatus::BattleComplete);
        game.Step(1);
    }
}
