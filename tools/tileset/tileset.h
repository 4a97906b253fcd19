#pragma once
// The tileset painter: a sheet of square tiles, each painted like an icon (see tools/icons/icons.h)
// from its own shapes, laid out row by row from the top-left.
//
// Recipe: {"tileSize": PIXELS, "columns": N, "tiles": [{"name": "floor_stone", "shapes": [...]}, ...]}
// The sheet is columns x ceil(tiles / columns) tiles; tile i sits at column i % columns, row
// i / columns, which is the tile id Tiled gives it.
#include <cstdint>
#include <string>
#include <vector>

namespace tileset {

struct Sheet {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // rows from the top, straight alpha
};

// The painted sheet, or an empty one with `error` set (naming the tile for a bad shape).
Sheet Paint(const std::string& recipeJson, std::string& error);

} // namespace tileset
