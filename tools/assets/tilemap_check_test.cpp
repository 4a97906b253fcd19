// `check` reads maps and tilesets like any asset, and a tile named in JSON must exist.
#include "checker.h"

#include "platform/assets/asset_fixture.h"
#include "platform/reflect/reflect.h"
#include "platform/tilemap/tilemap.h"
#include "platform/tilemap/tmx_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {
namespace fs = std::filesystem;

// An asset whose single field names a tile by tileset and id, so that JSON can ask for one that
// does not exist.
struct TileChoice : platform::Asset {
    platform::TileImage tile;
    static void Describe(platform::TypeBuilder<TileChoice>& t) { t.Field("tile", &TileChoice::tile); }
};
} // namespace
IRONSTRIDE_REGISTER(TileChoice);

TEST(TilemapCheck, BrokenMapsAndTilesNamedInJsonAreReported) {
    assets_test::AssetFolder folder;
    const fs::path& dir = folder.root();
    auto write = [&](const std::string& rel, const std::string& text) { folder.Write(rel, text); };
    write("maps/sheet.tsx", tilemap_test::SheetTileset());
    write("maps/good.tmx", tilemap_test::SampleMap({}));
    std::string broken = tilemap_test::SampleMap({});
    // 18 is the length of source="sheet.tsx", quotes included; the map now names a tileset that
    // was never written.
    broken.replace(broken.find("source=\"sheet.tsx\""), 18, "source=\"missing.tsx\"");
    write("maps/broken.tmx", broken);
    write("choices/good.json", R"({"$type": "TileChoice", "tile": {"tileset": "maps/sheet.tsx", "id": 7}})");
    // The sheet's tiles run from 0 to 7, so 7 above is the last valid id and 12 is past the end.
    write("choices/bad.json", R"({"$type": "TileChoice", "tile": {"tileset": "maps/sheet.tsx", "id": 12}})");
    std::ostringstream out, err;
    EXPECT_EQ(ironstride_assets::Run({"check", dir.string()}, out, err), 1);
    std::string d = dir.lexically_normal().generic_string();
    // choices/ sorts before maps/. The missing tileset is reported in the line of the map that
    // names it, and the count of five takes in the tileset file itself.
    EXPECT_EQ(out.str(), d + R"(/choices/bad.json: /tile/id: expected a tile of "maps/sheet.tsx" (0 to 7), found 12)" "\n" +
                             d + "/maps/broken.tmx: tileset 'missing.tsx': " + d + "/maps/missing.tsx: no such asset\n" +
                             "checked 5 assets, 2 errors\n");
}
