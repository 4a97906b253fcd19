// Tilesets: a TSX file's <tileset> root, or one embedded in a map.
#include "platform/tilemap/tmx_read.h"

#include <algorithm>

namespace platform {
namespace tilemap_detail {
namespace {

constexpr int64_t MaxPixels = 1 << 16; // a tile or sheet side
// Ids start at 0, so a count may be one higher than the largest id: 2^28, or 268,435,456, which
// still fits int32_t.
constexpr int64_t MaxTileId = (int64_t(1) << 28) - 1; // ids live below the gid's flag bits

// Used for both a tileset's sheet and a single tile's picture. It records the path, resolved
// against the document's folder, and the declared size without opening the image. The outputs may
// be partly written when it returns false.
bool ReadImage(ReadContext& ctx, std::string_view scope, pugi::xml_node image, std::string& path,
               int32_t& width, int32_t& height) {
    std::string error;
    const char* source = image.attribute("source").value();
    if (!ResolvePath(ctx.folder, source, path, error))
        return ctx.Fail(scope, "image " + Quote(source) + " " + error);
    int64_t w, h;
    if (!IntAttribute(ctx, scope, image, "width", 0, 0, MaxPixels, w) ||
        !IntAttribute(ctx, scope, image, "height", 0, 0, MaxPixels, h))
        return false;
    width = int32_t(w);
    height = int32_t(h);
    return true;
}

} // namespace

// Fills out from a <tileset> element, whether it is a file's root or embedded in a map. Attributes
// and the sheet come first, then the <tile> entries, which are sorted and checked as a set at the
// end. On failure out is left partly filled and should be dropped.
bool ReadTilesetContent(ReadContext& ctx, std::string_view scopeIn, pugi::xml_node node, Tileset& out) {
    out.name = node.attribute("name").value();
    std::string scope = std::string(scopeIn);
    int64_t tileWidth, tileHeight, tileCount, columns, spacing, margin;
    if (!IntAttribute(ctx, scope, node, "tilewidth", 0, 0, MaxPixels, tileWidth) ||
        !IntAttribute(ctx, scope, node, "tileheight", 0, 0, MaxPixels, tileHeight) ||
        !IntAttribute(ctx, scope, node, "tilecount", 0, 0, MaxTileId + 1, tileCount) ||
        !IntAttribute(ctx, scope, node, "columns", 0, 0, MaxTileId + 1, columns) ||
        !IntAttribute(ctx, scope, node, "spacing", 0, 0, MaxPixels, spacing) ||
        !IntAttribute(ctx, scope, node, "margin", 0, 0, MaxPixels, margin))
        return false;
    out.tileWidth = int32_t(tileWidth);
    out.tileHeight = int32_t(tileHeight);
    out.tileCount = int32_t(tileCount);
    out.columns = int32_t(columns);
    out.spacing = int32_t(spacing);
    out.margin = int32_t(margin);
    if (!ReadProperties(ctx, scope, node, out.properties)) return false;

    if (pugi::xml_node image = node.child("image")) {
        if (!ReadImage(ctx, scope, image, out.image, out.imageWidth, out.imageHeight)) return false;
        // Old files leave the count out: it follows from the sheet's size.
        if (!node.attribute("tilecount") && tileWidth > 0 && tileHeight > 0) {
            // Every tile but the last is followed by spacing, so adding one spacing to the usable
            // width makes all steps equal. A sheet 128 wide with margin 2, spacing 2 and 16-pixel
            // tiles gives (128 - 4 + 2) / 18 = 7 across.
            int64_t across = (out.imageWidth - 2 * margin + spacing) / (tileWidth + spacing);
            int64_t down = (out.imageHeight - 2 * margin + spacing) / (tileHeight + spacing);
            out.tileCount = int32_t(std::max<int64_t>(0, across) * std::max<int64_t>(0, down));
        }
    }

    for (pugi::xml_node t : node.children("tile")) {
        if (!ctx.TakeItems(scope, 1)) return false;
        TilesetTile tile;
        int64_t id;
        // Without this test a missing id would fall back to the default of 0, which is a valid
        // tile id.
        if (!t.attribute("id")) return ctx.Fail(scope, "a <tile> has no id");
        if (!IntAttribute(ctx, scope, t, "id", 0, 0, MaxTileId, id)) return false;
        tile.id = int32_t(id);
        std::string tileScope = scope + ": tile " + std::to_string(id);
        std::string_view cls = t.attribute("class").value();
        // As with map objects, class is preferred and type is used when class is absent or empty.
        tile.type = cls.empty() ? t.attribute("type").value() : cls;
        if (!ReadProperties(ctx, tileScope, t, tile.properties)) return false;
        if (pugi::xml_node image = t.child("image"))
            if (!ReadImage(ctx, tileScope, image, tile.image, tile.imageWidth, tile.imageHeight)) return false;
        out.tiles.push_back(std::move(tile));
    }
    // Leaves the tiles in ascending id order whatever their order in the file, and puts equal ids
    // side by side for the duplicate check below.
    std::stable_sort(out.tiles.begin(), out.tiles.end(),
                     [](const TilesetTile& a, const TilesetTile& b) { return a.id < b.id; });
    for (std::size_t i = 1; i < out.tiles.size(); ++i)
        if (out.tiles[i].id == out.tiles[i - 1].id)
            return ctx.Fail(scope, "tile " + std::to_string(out.tiles[i].id) + " is listed twice");
    // Has to wait until the sheet and all tiles are read. Only listed tiles are checked, so a
    // collection with no tiles passes.
    if (out.IsImageCollection())
        for (const TilesetTile& t : out.tiles)
            if (t.image.empty())
                return ctx.Fail(scope, "tile " + std::to_string(t.id) +
                                           " has no image (a tileset without a sheet needs one per tile)");
    return true;
}

} // namespace tilemap_detail

// Reads a standalone tileset. The options serve ReadDocument alone, as the content reader doesn't
// need them, and a failed read gives a null pointer instead of a half-filled tileset.
TileRead<Tileset> ReadTileset(std::string_view bytes, const TileMapReadOptions& options) {
    using namespace tilemap_detail;
    return ReadDocument<Tileset>(bytes, options, "tileset", [](ReadContext& ctx, pugi::xml_node root) {
        auto tileset = std::make_shared<Tileset>();
        std::string scope = "tileset " + Quote(root.attribute("name").value());
        return ReadTilesetContent(ctx, scope, root, *tileset) ? tileset : nullptr;
    });
}

} // namespace platform
