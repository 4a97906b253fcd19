// The shipped Game scene runs the late-frame passes that read each other's results in their declared
// order, whatever order the scene file lists their components in.
#include "shipped_game.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(ShippedFrameOrder, DependentLateFramePassesRunInTheDeclaredOrder) {
    shipped::ShippedGame& game = shipped::ShippedGame::Get();
    ASSERT_EQ(game.error, "");
    std::vector<std::string> pass;
    for (platform::Component* c : game.scene.LateFrameOrder())
        pass.push_back(c->type().name);
    // Units move before the fail distance is measured; the mech and then the cockpit turn before the
    // aim ray leaves the pilot's eye; the guns follow the aim before they fire; bullets fly, panels
    // show the ammunition left, and the camera takes the final pose.
    const std::vector<std::string> chain = {
        "UnitsMoveLogic",  "BattleFailLogic",    "MechAimLogic", "MechCockpitRotateLogic",
        "AimLogic",        "WeaponsAimLogic",    "WeaponsFireLogic", "WeaponsReloadLogic",
        "BulletsLogic",    "CockpitUILogic",     "CameraFollowLogic"};
    std::vector<std::ptrdiff_t> at;
    for (const std::string& name : chain) {
        auto it = std::find(pass.begin(), pass.end(), name);
        ASSERT_NE(it, pass.end()) << name << " does not run late in the frame";
        at.push_back(it - pass.begin());
    }
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        EXPECT_LT(at[i], at[i + 1]) << chain[i] << " must run before " << chain[i + 1];
}
