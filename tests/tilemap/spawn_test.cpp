// Spawning: the grid of copies, column by column.
#include "platform/assets/assets.h"
#include "tilemap/spawn_logic.h"

#include <gtest/gtest.h>

namespace {

using platform::Vec3;

std::vector<Vec3> SpawnGrid(int width, int height) {
    platform::Scene scene;
    scene.time().fixedFrameDuration = 1.0f / 30.0f;
    auto tmpl = std::make_shared<platform::Template>();
    tmpl->root.name = "Copy";
    auto* spawner = scene.CreateObject("Spawner")->AddComponent<game::SpawnManager>();
    spawner->spawnTemplate = tmpl;
    spawner->gridWidth = width;
    spawner->gridHeight = height;
    scene.Step(1.0f / 30.0f);
    std::vector<Vec3> at;
    // Walking the scene's roots alone is what proves the copies have no parent; the name keeps the
    // spawner itself out of the result.
    for (platform::Object* root : scene.roots())
        if (root->name() == "Copy") {
            EXPECT_EQ(root->transform().rotation(), platform::QuatIdentity);
            at.push_back(root->transform().position());
        }
    return at;
}

TEST(SpawnManager, FillsTheGridColumnByColumnAtTheTopOfTheScene) {
    // The vectors compare in order, so this fixes the sequence too: z runs 0, 1 before x advances,
    // one unit per cell. A zero or negative side gives no copies.
    EXPECT_EQ(SpawnGrid(3, 2), (std::vector<Vec3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {2, 0, 1}}));
    EXPECT_TRUE(SpawnGrid(0, 5).empty());
    EXPECT_TRUE(SpawnGrid(4, -1).empty());
}

} // namespace
