/*
 * Paints small sheets from inline recipes and checks where the tiles land and what the errors say.
 */
#include "tileset.h"

#include <gtest/gtest.h>

namespace {

// Three tiles in two columns leave the last cell unfilled, so the test covers rounding up the rows
// as well as the order. Each tile is one flat colour, so a single channel at its centre identifies
// it.
TEST(TilesetPainter, LaysTilesOutRowByRowAtTheirIds) {
    std::string error;
    const tileset::Sheet sheet = tileset::Paint(R"({"tileSize": 8, "columns": 2, "tiles": [
        {"name": "red", "shapes": [{"box": [0, 0, 100, 100], "color": "#FF0000"}]},
        {"name": "green", "shapes": [{"box": [0, 0, 100, 100], "color": "#00FF00"}]},
        {"name": "blue", "shapes": [{"box": [0, 0, 100, 100], "color": "#0000FF"}]}]})", error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(sheet.width, 16);
    ASSERT_EQ(sheet.height, 16);
    // Points at a pixel's four bytes, red first and alpha at index 3.
    auto pixel = [&](int x, int y) { return &sheet.rgba[size_t(y * sheet.width + x) * 4]; };
    EXPECT_EQ(pixel(4, 4)[0], 255);  // tile 0, top-left
    EXPECT_EQ(pixel(12, 4)[1], 255); // tile 1, top-right
    EXPECT_EQ(pixel(4, 12)[2], 255); // tile 2, second row
    EXPECT_EQ(pixel(12, 12)[3], 0);  // no tile 3: transparent
}

TEST(TilesetPainter, ABadTileIsNamed) {
    std::string error;
    EXPECT_TRUE(tileset::Paint(R"({"tileSize": 8, "columns": 1, "tiles": [{"name": "odd", "shapes": [{"blob": 1}]}]})",
                               error).rgba.empty());
    EXPECT_NE(error.find("tile 'odd'"), std::string::npos) << error;
    // The empty tile list is also invalid, but the size is checked first, so its message is the
    // one expected. It replaces the text left from the call above.
    EXPECT_EQ(tileset::Paint(R"({"tileSize": 0, "columns": 1, "tiles": []})", error).width, 0);
    EXPECT_EQ(error, "tileSize: expected 1 to 1024");
}

} // namespace
