/*
 * Paints each tile as a separate icon and copies its pixels into one RGBA sheet. The first failure
 * sets the error and returns an empty sheet; success leaves the error untouched, so callers should
 * pass it in empty.
 */
#include "tileset.h"

#include "icons.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tileset {

Sheet Paint(const std::string& recipeJson, std::string& error) {
    nlohmann::json recipe = nlohmann::json::parse(recipeJson, nullptr, false);
    if (recipe.is_discarded() || !recipe.is_object()) return error = "not a JSON object", Sheet{};
    const int size = recipe.value("tileSize", 0), columns = recipe.value("columns", 0);
    if (size < 1 || size > 1024) return error = "tileSize: expected 1 to 1024", Sheet{};
    if (columns < 1) return error = "columns: expected at least 1", Sheet{};
    // A missing key becomes null here and is rejected by the array check.
    const auto& tiles = recipe["tiles"];
    if (!tiles.is_array() || tiles.empty()) return error = "tiles: expected a non-empty list", Sheet{};

    // Rounds up: 3 tiles in 2 columns give (3 + 1) / 2 = 2 rows.
    const int rows = (int(tiles.size()) + columns - 1) / columns;
    Sheet sheet{columns * size, rows * size, {}};
    // Zero alpha keeps unused cells transparent.
    sheet.rgba.assign(size_t(sheet.width) * sheet.height * 4, 0);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const std::string name = tiles[i].value("name", "tile " + std::to_string(i));
        nlohmann::json icon = {{"size", size}, {"shapes", tiles[i].value("shapes", nlohmann::json::array())}};
        std::string why;
        icons::Image image = icons::Paint(icon.dump(), why);
        if (!why.empty()) return error = "tile '" + name + "': " + why, Sheet{};
        const int x0 = int(i) % columns * size, y0 = int(i) / columns * size;
        // Copied row by row because a sheet row is wider than a tile's whenever there are several
        // columns.
        for (int y = 0; y < size; ++y)
            std::copy_n(image.rgba.begin() + ptrdiff_t(y) * size * 4, size * 4,
                        sheet.rgba.begin() + (ptrdiff_t(y0 + y) * sheet.width + x0) * 4);
    }
    return sheet;
}

} // namespace tileset
