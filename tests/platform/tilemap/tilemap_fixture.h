#pragma once
// A throw-away asset folder holding the sample map, and the expectations every layout must meet.
#include "platform/assets/asset_fixture.h"
#include "platform/assets/assets.h"
#include "platform/tilemap/tilemap.h"
#include "tmx_writer.h"

#include <gtest/gtest.h>


namespace tilemap_test {

// The asset tests' throw-away folder, with a database over it whose error lines say "assets/".
class AssetFolder : public assets_test::AssetFolder {
  public:
    AssetFolder() { db.AddRoot(root(), "assets"); }
    const std::filesystem::path& Path() const { return root(); }
    platform::AssetDatabase db;
};

// What a raw gid of the sample must read as: tileset name, local id, flips.
struct ExpectedTile {
    std::string tileset;
    int32_t id;
    platform::TileFlips flips;
};
inline ExpectedTile Expect(uint32_t raw) {
    uint32_t gid = raw & 0x0FFFFFFFu;
    platform::TileFlips flips = platform::TileFlips((raw & FlipH ? platform::TileFlipHorizontal : 0) |
                                                    (raw & FlipV ? platform::TileFlipVertical : 0) |
                                                    (raw & FlipD ? platform::TileFlipDiagonal : 0));
    if (gid <= 8) return {"sheet", int32_t(gid - 1), flips};
    return {"props", int32_t(gid - 9), flips};
}

// Every cell of `layer` against `grid` (rows from the top): cell (x, y) is row height - 1 - y.
inline void ExpectCells(const platform::TileLayer& layer, const Grid& grid) {
    const int height = int(grid.size()), width = int(grid[0].size());
    for (int y = -1; y <= height; ++y)
        for (int x = -1; x <= width; ++x) {
            SCOPED_TRACE(layer.path + " cell " + std::to_string(x) + ", " + std::to_string(y));
            bool inside = x >= 0 && y >= 0 && x < width && y < height;
            uint32_t raw = inside ? grid[std::size_t(height - 1 - y)][std::size_t(x)] : 0;
            platform::TileCell cell = layer.GetCell({x, y});
            ASSERT_EQ(layer.HasTile({x, y}), raw != 0);
            ASSERT_EQ(bool(cell), raw != 0);
            if (!raw) continue;
            ExpectedTile e = Expect(raw);
            EXPECT_EQ(cell.image.tileset->name, e.tileset);
            EXPECT_EQ(cell.image.id, e.id);
            EXPECT_EQ(cell.flips, e.flips);
            EXPECT_EQ(layer.GetFlips({x, y}), e.flips);
            EXPECT_EQ(cell.gid, raw & 0x0FFFFFFFu);
            EXPECT_TRUE(layer.GetTile({x, y}) == cell.image);
        }
}

} // namespace tilemap_test
