// The reader against the sample map saved in every layout: each must give the same cells.
#include "tilemap_fixture.h"

#include "platform/reflect/reflect.h"

using namespace platform;
using namespace tilemap_test;

namespace {

// Saves one sample map in many forms, loads it through an asset database and holds the result to
// one set of expectations. GoogleTest runs the EveryLayout test once per entry of layoutCases,
// with CaseName supplying the test's suffix; only the infinite flag and the bounds of the wall
// layer may differ between entries. The later tests cover what the layouts do not: the order in
// which cells are visited, the sharing of tilesets between maps, and tile references held in JSON
// assets, for which TileList is registered as a small asset type.
struct LayoutCase {
    Layout layout;
    bool infinite;
    bool externalSheet;
};

// GoogleTest needs these names to be unique within the suite and made of letters, digits and
// underscores. All three fields are needed for that: csv appears as fixed, as fixed with an
// embedded sheet, and as infinite.
std::string CaseName(const testing::TestParamInfo<LayoutCase>& info) {
    return std::string(LayoutName(info.param.layout)) + (info.param.infinite ? "_infinite" : "_fixed") +
           (info.param.externalSheet ? "" : "_embedded");
}

// Holds no state; the test body makes its own folder and database, so no case sees an asset cached
// by another.
class EveryLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(EveryLayout, ReadsTheSameCellsObjectsAndProperties) {
    const LayoutCase c = GetParam();
    AssetFolder folder;
    folder.Write("maps/sheet.tsx", SheetTileset());
    MapOptions options;
    options.layout = c.layout;
    options.infinite = c.infinite;
    options.externalSheet = c.externalSheet;
    folder.Write("maps/sample.tmx", SampleMap(options));
    std::string error;
    AssetRef<TileMap> map = folder.db.Load<TileMap>("maps/sample.tmx", &error);
    ASSERT_TRUE(map) << error;

    EXPECT_EQ(map->infinite, c.infinite);
    EXPECT_EQ(map->width, 5);
    EXPECT_EQ(map->height, 4);
    ASSERT_EQ(map->tileLayers.size(), 2u);
    const TileLayer& floor = map->tileLayers[0];
    const TileLayer& walls = map->tileLayers[1];
    EXPECT_EQ(floor.path, "Floor");
    EXPECT_EQ(walls.name, "Walls");
    EXPECT_EQ(walls.path, "Level/Solid/Walls");
    // A layer is found by its bare name or by its full group path, but not by the tail of a path.
    // The addresses are compared, so the result must be the element in tileLayers and not a copy.
    EXPECT_EQ(map->FindTileLayer("Walls"), &walls);
    EXPECT_EQ(map->FindTileLayer("Level/Solid/Walls"), &walls);
    EXPECT_EQ(map->FindTileLayer("Solid/Walls"), nullptr);
    // ExpectCells also probes a ring one cell wide outside the grid, so reads beyond the layer
    // must come back empty.
    ExpectCells(floor, SampleFloor());
    ExpectCells(walls, SampleWalls());

    // A fixed-size map's layers cover the map; an infinite map's hold just their painted cells.
    CellBounds wallBounds = walls.Bounds();
    if (c.infinite) {
        // The walls start at (1, 1), not (0, 0), because the shift of an infinite map is shared by
        // its layers; shifting each layer by its own minimum would break their alignment with the
        // floor.
        EXPECT_EQ(wallBounds.min, (CellPosition{1, 1}));
        EXPECT_EQ(wallBounds.width, 3);
        EXPECT_EQ(wallBounds.height, 2);
    } else {
        EXPECT_EQ(wallBounds.min, (CellPosition{0, 0}));
        EXPECT_EQ(wallBounds.width, 5);
        EXPECT_EQ(wallBounds.height, 4);
    }
    // 5 x 4 in both modes, so on an infinite map the painted floor by itself spans the whole area.
    EXPECT_EQ(floor.Bounds().count(), 20);

    EXPECT_EQ(map->properties.GetString("title"), "Sample");
    const MapProperty* tint = map->properties.Find("tint");
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->type, MapPropertyType::Color);
    // Channels are scaled to 0 to 1: 0x33 is 51, and 51 / 255 is 0.2. w is the alpha, here fully
    // opaque.
    EXPECT_FLOAT_EQ(tint->color.x, 0x33 / 255.f);
    EXPECT_FLOAT_EQ(tint->color.w, 1.f);
    EXPECT_TRUE(floor.properties.GetBool("walkable"));

    // Objects: pixels as written, cell space like the cells (an infinite map's shift included).
    const ObjectLayer* spawns = map->FindObjectLayer("Spawns");
    ASSERT_TRUE(spawns);
    ASSERT_EQ(spawns->objects.size(), 6u);
    const MapObject& hero = spawns->objects[0];
    EXPECT_EQ(hero.shape, MapObjectShape::Point);
    EXPECT_EQ(hero.type, "Spawn");
    EXPECT_FLOAT_EQ(hero.position.x, 1.5f);
    EXPECT_FLOAT_EQ(hero.position.y, 1.5f); // row 2.5 of 4
    EXPECT_EQ(hero.properties.GetInt("count"), 3);
    EXPECT_EQ(hero.properties.GetInt("next"), 2);
    EXPECT_DOUBLE_EQ(hero.properties.GetFloat("speed"), 2.5);
    // A file property comes out as an asset path that includes the map's folder, not relative to
    // the map.
    EXPECT_EQ(hero.properties.Find("icon")->path, "maps/props/crate.png");
    const MapObject* route = spawns->FindObject("route");
    ASSERT_TRUE(route);
    EXPECT_EQ(route->type, "Patrol"); // Tiled 1.9's `class`
    EXPECT_EQ(route->shape, MapObjectShape::Polyline);
    ASSERT_EQ(route->points.size(), 3u);
    // Pixel points are offsets from the object with y down, while `points` are map cells with y
    // up. At 16 pixels a cell, (32, 48) from the start (0.5, 3.5) gives 0.5 + 2 = 2.5 and 3.5 - 3
    // = 0.5, as checked below.
    EXPECT_EQ(route->pixelPoints[2], Vec2(32, 48));
    EXPECT_FLOAT_EQ(route->points[0].x, 0.5f);
    EXPECT_FLOAT_EQ(route->points[0].y, 3.5f);
    EXPECT_FLOAT_EQ(route->points[2].x, 2.5f);
    EXPECT_FLOAT_EQ(route->points[2].y, 0.5f);
    const MapObject& room = spawns->objects[2];
    EXPECT_EQ(room.shape, MapObjectShape::Rectangle);
    // Sizes are in cells, like positions.
    EXPECT_EQ(room.size, Vec2(3, 1));
    EXPECT_EQ(room.position, Vec2(1, 3));
    EXPECT_EQ(spawns->objects[3].shape, MapObjectShape::Ellipse);
    EXPECT_EQ(spawns->objects[3].size, Vec2(2, 1));
    const MapObject& yard = spawns->objects[4];
    EXPECT_EQ(yard.shape, MapObjectShape::Polygon);
    ASSERT_EQ(yard.points.size(), 3u);
    EXPECT_EQ(yard.points[1], Vec2(1, 1)); // 16 px up and right of the map's bottom-left corner
    const MapObject& crate = spawns->objects[5];
    EXPECT_EQ(crate.shape, MapObjectShape::Tile);
    EXPECT_EQ(crate.tile.tileset->name, "sheet");
    EXPECT_EQ(crate.tile.id, 1);
    EXPECT_EQ(crate.flips, TileFlipHorizontal);
    EXPECT_EQ(crate.rotation, 90.f);
    EXPECT_EQ(crate.position, Vec2(2, 0)); // a tile object's anchor is its bottom-left
    const MapProperty* boss = map->properties.Find("boss");
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->type, MapPropertyType::Class);
    EXPECT_EQ(boss->className, "Guard");
    // A class property keeps its values as nested properties in `members`, so they are not found
    // among the map's own.
    ASSERT_EQ(boss->members.size(), 1u);
    EXPECT_EQ(boss->members[0].intValue, 5);
    // floor() of a position is its cell: the hero stands in column 1, row 2, on a wall.
    EXPECT_EQ(walls.GetCell({int(hero.position.x), int(hero.position.y)}).gid, 7u);
}

// Not the full product: each of the six layouts appears on a fixed map with an external sheet,
// then a selection covers infinite maps and embedded sheets. A new entry must differ from the
// others in at least one field, or CaseName would repeat a name.
const LayoutCase layoutCases[] = {
    {Layout::Csv, false, true},   {Layout::Base64, false, true}, {Layout::Zlib, false, true},
    {Layout::Gzip, false, true},  {Layout::Zstd, false, true},   {Layout::Xml, false, true},
    {Layout::Csv, false, false},  {Layout::Csv, true, true},     {Layout::Zlib, true, true},
    {Layout::Zstd, true, false},  {Layout::Xml, true, true},     {Layout::Base64, true, true},
};
INSTANTIATE_TEST_SUITE_P(Tilemap, EveryLayout, testing::ValuesIn(layoutCases), CaseName);

TEST(TilemapRead, CellPositionsRunXFastestThenYFromTheMinimum) {
    // Minimum (-1, 2), 3 wide and 2 high: x runs from -1 to 1 and y from 2 to 3. The negative
    // start shows that iteration begins at the minimum and not at zero.
    CellBounds b{{-1, 2}, 3, 2};
    std::vector<std::pair<int, int>> seen;
    for (CellPosition p : b)
        seen.emplace_back(p.x, p.y);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{-1, 2}, {0, 2}, {1, 2}, {-1, 3}, {0, 3}, {1, 3}}));
    // Default bounds are empty, so a range-for over them runs no iterations.
    EXPECT_EQ(CellBounds{}.begin(), CellBounds{}.end());
}

TEST(TilemapRead, ATilesetSharedByTwoMapsIsOneObjectAndNamesTheSameImages) {
    AssetFolder folder;
    folder.Write("maps/sheet.tsx", SheetTileset());
    folder.Write("maps/a.tmx", SampleMap({}));
    MapOptions zstd;
    zstd.layout = Layout::Zstd;
    folder.Write("maps/b.tmx", SampleMap(zstd));
    MapOptions embedded;
    embedded.externalSheet = false;
    folder.Write("maps/c.tmx", SampleMap(embedded));
    std::string error;
    auto a = folder.db.Load<TileMap>("maps/a.tmx", &error);
    auto b = folder.db.Load<TileMap>("maps/b.tmx", &error);
    auto c = folder.db.Load<TileMap>("maps/c.tmx", &error);
    ASSERT_TRUE(a && b && c) << error;
    // Asked for directly after the maps were loaded, the sheet must be the very tileset they
    // already refer to. That is what makes images from different maps comparable.
    auto sheet = folder.db.Load<Tileset>("maps/sheet.tsx");
    EXPECT_EQ(a->Tilesets()[0].tileset, sheet);
    EXPECT_EQ(b->Tilesets()[0].tileset, sheet);
    EXPECT_EQ(a->Tilesets()[0].source, "maps/sheet.tsx");
    // y counts upwards, so (0, 3) is the top-left cell of the 4-row map.
    TileImage inA = a->tileLayers[0].GetTile({0, 3}), inB = b->tileLayers[0].GetTile({0, 3});
    EXPECT_TRUE(inA == inB);
    EXPECT_FALSE(inA == a->tileLayers[0].GetTile({1, 3})); // another id of the same tileset
    // An embedded tileset belongs to its map alone.
    EXPECT_FALSE(inA == c->tileLayers[0].GetTile({0, 3}));
    // An empty source marks a tileset that is embedded in the map.
    EXPECT_EQ(c->Tilesets()[0].source, "");

    // What a level author sets on a tile, read through the image.
    EXPECT_EQ(sheet->name, "sheet");
    EXPECT_EQ(sheet->image, "maps/sheet.png");
    EXPECT_EQ(sheet->tileWidth, 16);
    EXPECT_EQ(sheet->properties.GetString("style"), "stone");
    const TilesetTile* wall = a->ImageOf(3).Data();
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->type, "Wall");
    EXPECT_TRUE(wall->properties.GetBool("solid"));
    EXPECT_DOUBLE_EQ(wall->properties.GetFloat("height"), 1.5);
    EXPECT_EQ(a->ImageOf(4).Data(), nullptr); // a plain tile carries nothing
    // The image collection: ids with gaps, each tile its own image.
    const Tileset& props = *a->Tilesets()[1].tileset;
    EXPECT_TRUE(props.IsImageCollection());
    EXPECT_TRUE(props.HasTile(3));
    EXPECT_FALSE(props.HasTile(1));
    EXPECT_EQ(props.FindTile(0)->type, "Crate");
    EXPECT_EQ(props.FindTile(3)->image, "maps/props/barrel.png");
    EXPECT_EQ(props.FindTile(3)->properties.GetString("note"), "two\nlines");
    EXPECT_EQ(TileFlipsText(TileFlipHorizontal | TileFlipDiagonal), "h-d");
    EXPECT_EQ(TileFlipsText(0), "---");
}

// A JSON asset that names tiles, as a level's tile catalogue does.
struct TileList : Asset {
    std::vector<TileImage> tiles;
    // The string is the key looked up in the JSON, and it also appears in error paths such as
    // /tiles/1/id.
    static void Describe(TypeBuilder<TileList>& t) { t.Field("tiles", &TileList::tiles); }
};

} // namespace
// Makes the type known by the name that "$type" gives in the JSON files below.
IRONSTRIDE_REGISTER(TileList);

TEST(TilemapRead, TileImagesInJsonNameATilesetAndAnIdItHolds) {
    AssetFolder folder;
    folder.Write("maps/sheet.tsx", SheetTileset());
    folder.Write("maps/a.tmx", SampleMap({}));
    // A null tileset is a valid way to write "no tile": it needs no id and reads as an image that
    // tests false.
    folder.Write("good.json", R"({"$type": "TileList", "tiles": [{"tileset": "maps/sheet.tsx", "id": 0},
                                  {"tileset": null}]})");
    // The sheet has 8 tiles, ids 0 to 7, so 8 is the first id past the end. The valid first entry
    // shows that the error path names the entry at fault, counted from 0.
    folder.Write("bad_id.json", R"({"$type": "TileList", "tiles": [{"tileset": "maps/sheet.tsx", "id": 0},
                                    {"tileset": "maps/sheet.tsx", "id": 8}]})");
    folder.Write("no_tileset.json", R"({"$type": "TileList", "tiles": [{"tileset": "maps/none.tsx", "id": 0}]})");
    std::string error;
    auto good = folder.db.Load<TileList>("good.json", &error);
    ASSERT_TRUE(good) << error;
    auto map = folder.db.Load<TileMap>("maps/a.tmx");
    EXPECT_TRUE(good->tiles[0] == map->tileLayers[0].GetTile({0, 3})); // gid 1 is the sheet's tile 0
    EXPECT_FALSE(good->tiles[1]);

    EXPECT_FALSE(folder.db.Load<TileList>("bad_id.json", &error));
    EXPECT_EQ(error, R"(assets/bad_id.json: /tiles/1/id: expected a tile of "maps/sheet.tsx" (0 to 7), found 8)");
    EXPECT_FALSE(folder.db.Load<TileList>("no_tileset.json", &error));
    // `error` still held the bad_id message before this load, so the comparison also shows that it
    // is replaced and not appended to.
    EXPECT_EQ(error, R"(assets/no_tileset.json: /tiles/0/tileset: "maps/none.tsx": no such asset)");
}
