// The asset checker's map checks: each authoring fault of a level's map is one line naming the map,
// the layer and the first cell; a wall set of fewer than six templates is a warning.
#include "tile_world.h"
#include "tilemap/level_map_check.h"

namespace tilemap_levels_test {
namespace {

TEST(LevelMapCheck, NamesTheMapLayerAndCellOfEachFault) {
    TempAssets a;
    // The catalogue goes in first because the faulty set below still uses its tileset, W1 to W5,
    // boxes.json, short_walls.json and level.json.
    WriteCatalogue(a);
    a.Write("bare.json", R"({"$type":"Template","root":{"name":"Bare"}})");
    a.Write("empty_floor.json", R"({"$type":"ObjPreset","templates":[]})");
    // Six entries, so the count is not at fault; the problem is bare.json, whose root has no
    // children.
    a.Write("bare_walls.json", PresetJson({"bare", "W1", "W2", "W3", "W4", "W5"}));
    // FloorA gets an empty preset, FloorB a file that is a LevelPreset, Wall a template without a
    // collider and ShortWall only five templates. Box is sound, and Stray has no item at all.
    a.Write("bad_set.json", R"({"$type":"TileMapPreset","tileItems":[)" + ItemJson(FloorA, "empty_floor.json") + "," +
                                ItemJson(FloorB, "level.json") + "," + ItemJson(Wall, "bare_walls.json") + "," +
                                ItemJson(Box, "boxes.json") + "," + ItemJson(ShortWall, "short_walls.json") + "]}");
    a.Write("bad_level.json", R"({"$type":"LevelPreset","tileMapSet":"bad_set.json"})");
    // Text rows run north to south while cells count y from the south, so the top row is y = 1.
    // FloorA fills (0, 0), (1, 0), (2, 0) and (0, 1): the report names (0, 0) and counts 3 more.
    // Tile 5 lands on (2, 1), the short wall on (2, 0).
    a.Write("map.tmx", MapTmx({{"Floor", {"015", "000"}}, {"Walls", {"2..", "..4"}}, {"Boxes", {"...", "..3"}}}));
    a.Write("bad.json", R"({"$type":"Template","root":{"name":"Bad","children":[{"name":"Level","components":[)"
                        R"({"$type":"LevelObject","Preset":"bad_level.json","StartPoint":1},{"$type":"LevelPointMoveRef","id":1},)"
                        R"({"$type":"LevelTileMap","map":"map.tmx"}]}]}})");
    auto level = a.Load<platform::Template>("bad.json");
    ASSERT_TRUE(level);

    MapCheckReport report;
    CheckLevelMaps(a.db, *level, report);
    EXPECT_EQ(report.errors, (std::vector<std::string>{
        "assets/map.tmx: layer 'Floor' cell (0, 0): empty_floor.json has no templates (and 3 more cells)",
        "assets/map.tmx: layer 'Floor' cell (1, 1): the item of tile 1 of t.tsx has no ObjPreset as its preset (level.json)",
        "assets/map.tmx: layer 'Floor' cell (2, 1): tile 5 of t.tsx has no item in the tileItems of bad_set.json",
        "assets/map.tmx: layer 'Walls' cell (0, 1): bare.json has no direct child named \"Collider\"",
    }));
    EXPECT_EQ(report.warnings, (std::vector<std::string>{
        "assets/map.tmx: layer 'Walls' cell (2, 0): short_walls.json has 5 templates, a wall set needs six: these "
        "cells get no wall"}));

    // The fixture's own catalogue is clean, and a level without its layers says which is missing.
    a.Write("good.json", R"({"$type":"Template","root":{"name":"Good","components":[)"
                         R"({"$type":"LevelObject","Preset":"level.json","StartPoint":1},{"$type":"LevelPointMoveRef","id":1},)"
                         R"({"$type":"LevelTileMap","map":"map.tmx",)"
                         R"("tilemapBoxes":"Crates"}]}})");
    MapCheckReport good;
    CheckLevelMaps(a.db, *a.Load<platform::Template>("good.json"), good);
    // Read through set.json, the same map has working floor and wall presets, so tile 5 is the one
    // cell error left, listed after the missing layer. The short wall is still painted, but this
    // comparison covers errors, not warnings.
    EXPECT_EQ(good.errors, (std::vector<std::string>{
        "assets/map.tmx: no tile layer 'Crates' (named by assets/good.json)",
        "assets/map.tmx: layer 'Floor' cell (2, 1): tile 5 of t.tsx has no item in the tileItems of set.json"}));
}

} // namespace
} // namespace tilemap_levels_test
