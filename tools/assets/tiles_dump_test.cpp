/*
 * Tests the tile dump by calling DumpTiles on maps written to a temporary folder. The fixture lays
 * out an asset folder with a shared tileset, and each test adds its maps and compares the status
 * and both output texts. One test fixes the exact lines for a map in two storage forms; the other
 * goes through the ways a map can be refused.
 */
#include "tiles_dump.h"

#include "platform/assets/asset_fixture.h"
#include "platform/tilemap/tilemap.h"
#include "platform/tilemap/tmx_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {
namespace fs = std::filesystem;

class TilesDump : public ::testing::Test {
  protected:
    void SetUp() override {
        base = folder.base();
        Write("assets/maps/sheet.tsx", tilemap_test::SheetTileset());
    }
    // The folder helper writes relative to base()/assets. The leading ".." makes paths start at
    // base instead, so that a test can also place files outside the asset folder.
    void Write(const std::string& rel, const std::string& text) { folder.Write("../" + rel, text); }
    // Uses new streams on each call, so out and err hold the text of the latest run only.
    int Dump(const std::vector<std::string>& args, std::string& out, std::string& err) {
        std::ostringstream o, e;
        int status = ironstride_assets::DumpTiles(args, o, e);
        out = o.str();
        err = e.str();
        return status;
    }
    assets_test::AssetFolder folder; // base()/assets
    fs::path base;
};
} // namespace

// Ids count within their own tileset, so both props and sheet have a 0. The flags show h, v and d
// in fixed places, with a dash for each one unset, and a cell such as Floor 2 0 has no line
// because it is empty.
TEST_F(TilesDump, OneLinePerPaintedCellOfEveryLayerInDocumentOrder) {
    Write("assets/maps/fixed.tmx", tilemap_test::SampleMap({}));
    tilemap_test::MapOptions infinite;
    infinite.infinite = true;
    infinite.layout = tilemap_test::Layout::Zstd;
    Write("assets/maps/infinite.tmx", tilemap_test::SampleMap(infinite));
    std::string out, err;
    // ASSERT, because the comparisons after it mean nothing without a dump.
    ASSERT_EQ(Dump({(base / "assets/maps/fixed.tmx").string()}, out, err), 0) << err;
    EXPECT_EQ(out, "Floor 0 0 props 7 ---\n"
                   "Floor 1 0 sheet 0 hvd\n"
                   "Floor 4 0 sheet 7 ---\n"
                   "Floor 0 1 props 3 ---\n"
                   "Floor 3 1 sheet 0 -v-\n"
                   "Floor 4 1 sheet 1 --d\n"
                   "Floor 1 2 sheet 4 h--\n"
                   "Floor 2 2 sheet 5 ---\n"
                   "Floor 4 2 props 0 ---\n"
                   "Floor 0 3 sheet 0 ---\n"
                   "Floor 1 3 sheet 1 ---\n"
                   "Floor 3 3 sheet 2 ---\n"
                   "Floor 4 3 sheet 3 ---\n"
                   "Level/Solid/Walls 1 1 sheet 6 ---\n"
                   "Level/Solid/Walls 1 2 sheet 6 ---\n"
                   "Level/Solid/Walls 2 2 sheet 6 ---\n"
                   "Level/Solid/Walls 3 2 sheet 6 ---\n");
    // The infinite map, painted at negative cells in chunks, is shifted to the same cells.
    std::string shifted;
    ASSERT_EQ(Dump({(base / "assets/maps/infinite.tmx").string()}, shifted, err), 0) << err;
    EXPECT_EQ(shifted, out);
}

TEST_F(TilesDump, AMapItCannotReadExitsWithTheErrorLine) {
    std::string text = tilemap_test::SampleMap({});
    // 21 is the length of the replaced tag. The cells stay comma-separated text under a base64
    // label, so decoding stops at the first comma.
    text.replace(text.find("<data encoding=\"csv\">"), 21, "<data encoding=\"base64\">");
    Write("assets/maps/bad.tmx", text);
    std::string out, err;
    EXPECT_EQ(Dump({(base / "assets/maps/bad.tmx").string()}, out, err), 1);
    EXPECT_EQ(out, "");
    // The full path is expected, which holds as long as base is not below the current folder.
    EXPECT_EQ(err, (base / "assets").generic_string() +
                       "/maps/bad.tmx: layer 'Floor': data is not valid base64 (character ',' at offset 2)\n");
    // A tileset outside the folder named assets is refused, unless --root takes in more.
    Write("shared/sheet.tsx", tilemap_test::SheetTileset());
    text = tilemap_test::SampleMap({});
    // From assets/maps the two steps up lead to base, so the tileset exists but lies outside the
    // folder found for the map.
    text.replace(text.find("source=\"sheet.tsx\""), 18, "source=\"../../shared/sheet.tsx\"");
    Write("assets/maps/outside.tmx", text);
    EXPECT_EQ(Dump({(base / "assets/maps/outside.tmx").string()}, out, err), 1);
    EXPECT_NE(err.find("tileset '../../shared/sheet.tsx': source leaves the asset folder (\"..\")"), std::string::npos) << err;
    // With base as the root, the map and the shared tileset are both inside it, and the same file
    // now loads.
    EXPECT_EQ(Dump({(base / "assets/maps/outside.tmx").string(), "--root", base.string()}, out, err), 0) << err;

    EXPECT_EQ(Dump({}, out, err), 2);
    // An option without its value is a usage error, found before the map is looked for.
    EXPECT_EQ(Dump({"a.tmx", "--root"}, out, err), 2);
    EXPECT_EQ(Dump({(base / "assets/maps/none.tmx").string()}, out, err), 1);
    EXPECT_NE(err.find("maps/none.tmx: no such asset"), std::string::npos) << err;
}
