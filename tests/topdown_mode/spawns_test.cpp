// Where a small fixture map puts the hero and the guards, and which routes the guards take: a
// looped polyline, a chain of path-point tiles, and none.
#include "platform/assets/assets.h"
#include "platform/scene/scene.h"
#include "tilemap/tilemap_records.h"
#include "topdown_mode/topdown_spawns.h"

#include <gtest/gtest.h>

namespace {

using platform::Vec3;

std::string Fixtures() { return std::string(IRONSTRIDE_SOURCE_DIR) + "/tests/topdown_mode/fixtures"; }

// Loads the fixture map and its tile preset and hangs the map on a scene object. A constructor
// cannot use ASSERT, so each test checks both pointers before it plans anything, and prints the
// error text that the two loads share.
struct TinyMap {
    platform::AssetDatabase db;
    platform::Scene scene;
    game::LevelTileMap* tileMap = nullptr;
    std::shared_ptr<const game::TileMapPreset> tiles;
    std::string error;

    TinyMap() {
        db.AddRoot(Fixtures());
        auto map = db.Load<platform::TileMap>("tilemaps/tiny.tmx", &error);
        tiles = db.Load<game::TileMapPreset>("tiny_tiles.json", &error);
        tileMap = scene.CreateObject("Level")->AddComponent<game::LevelTileMap>();
        tileMap->map = map;
    }
};

TEST(TopDownSpawns, AFixtureMapPlacesTheHeroAndEachGuardWithItsRoute) {
    TinyMap tiny;
    ASSERT_TRUE(tiny.tileMap->map && tiny.tiles) << tiny.error;
    game::SpawnPlan plan = game::PlanSpawns(*tiny.tileMap, *tiny.tiles);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(plan.problems.empty()) << plan.problems.front();
    ASSERT_TRUE(plan.hero);
    EXPECT_EQ(*plan.hero, Vec3(1, 0, 1));
    // Spawn positions are whole numbers and the bounds lie on halves, half a unit beyond the
    // outermost cell centres: -0.5 to 7.5 and -0.5 to 5.5, a map of 8 by 6 units.
    EXPECT_EQ(plan.mapMin, platform::Vec2(-0.5f, -0.5f));
    EXPECT_EQ(plan.mapMax, platform::Vec2(7.5f, 5.5f));

    // Cell order: x fastest, then y from the south.
    ASSERT_EQ(plan.guards.size(), 3u);
    // The order follows from the positions: (6, 1) lies in a more southerly row than (2, 4) and
    // (5, 4), and those two are sorted by x.
    const game::GuardSpawn& chain = plan.guards[0];
    EXPECT_EQ(chain.position, Vec3(6, 0, 1));
    EXPECT_EQ(chain.route, (std::vector<Vec3>{{6, 0, 1}, {6, 0, 3}, {4, 0, 3}})) << "turns and ends of the tile chain";
    EXPECT_NEAR(chain.yaw, 0, 1e-3) << "faces north, along its first leg";

    const game::GuardSpawn& sentry = plan.guards[1];
    EXPECT_EQ(sentry.position, Vec3(2, 0, 4));
    EXPECT_TRUE(sentry.route.empty());
    EXPECT_FLOAT_EQ(sentry.yaw, 180) << "the tile item's direct";

    const game::GuardSpawn& looped = plan.guards[2];
    EXPECT_EQ(looped.position, Vec3(5, 0, 4));
    // Three distinct points make four entries, because closing the loop repeats the first one at
    // the end.
    EXPECT_EQ(looped.route, (std::vector<Vec3>{{5, 0, 4}, {7, 0, 4}, {7, 0, 3}, {5, 0, 4}})) << "closed by \"loop\"";
    // The first leg runs from x 5 to x 7 at the same z, and heading along +x is a yaw of 90.
    EXPECT_NEAR(looped.yaw, 90, 1e-3);
}

TEST(TopDownSpawns, AMapWithoutAHeroTileSaysSo) {
    TinyMap tiny;
    ASSERT_TRUE(tiny.tileMap->map && tiny.tiles) << tiny.error;
    // The preset is shared and const, so the hero tile is cleared on a copy.
    game::TileMapPreset noHero = *tiny.tiles;
    noHero.tileHero = {};
    game::SpawnPlan plan = game::PlanSpawns(*tiny.tileMap, noHero);
    EXPECT_FALSE(plan.hero);
    ASSERT_FALSE(plan.problems.empty());
    EXPECT_NE(plan.problems.back().find("tilemaps/tiny.tmx: no hero tile"), std::string::npos) << plan.problems.back();
    // A missing hero does not stop the planning: the guards are still placed.
    EXPECT_EQ(plan.guards.size(), 3u);
}

} // namespace
