// Maps: tilesets, tile layers (fixed-size and chunked), object layers, groups.
#include "platform/tilemap/tile_data.h"
#include "platform/tilemap/tmx_read.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {
using namespace tilemap_detail;

namespace {
// This bounds one side alone. Two sides within it can still multiply past MaxCells, so Build
// checks the product as well.
constexpr int64_t MaxSize = MaxCells;   // a fixed-size map's side
// Keeps a chunk's width times height at or below 2^32, so the product is exact in int64_t before
// the cell budget sees it.
constexpr int64_t MaxChunkSide = 1 << 16;

// Cells of one tile layer as read, before an infinite map knows its shift.
struct RawLayer {
    // An index rather than a pointer, because tileLayers keeps growing while layers are read and
    // may move its elements.
    std::size_t index; // into TileMap::tileLayers
    // A fixed-size layer is held the same way, as exactly one chunk, so the code that measures and
    // places cells works on a single form.
    struct Chunk {
        int64_t column, row, width, height; // Tiled's cells: rows grow downward
        // Row by row from the top: the cell at (row, col) is gids[row * width + col], and 0 means
        // empty.
        std::vector<uint32_t> gids;
    };
    std::vector<Chunk> chunks;
    // The extents start inverted, so the first non-empty cell sets both ends. They cover painted
    // cells only, not the whole area of the chunks.
    int64_t minColumn = std::numeric_limits<int64_t>::max(), maxColumn = std::numeric_limits<int64_t>::min();
    int64_t minRow = std::numeric_limits<int64_t>::max(), maxRow = std::numeric_limits<int64_t>::min();
    // True while no painted cell has touched the extents. A layer whose chunks hold nothing but
    // zeros counts as empty too.
    bool Empty() const { return minColumn > maxColumn; }
};

// What a group hands down to its children. Each level derives its own copy from its parent's, so
// siblings don't affect one another.
struct Inherited {
    std::string path; // "Group/Sub/"
    bool visible = true;
    float opacity = 1;
};
} // namespace

// Turns a <map> element into a TileMap in two stages. Build reads the header, the tilesets and
// then the layers, keeping tile cells in raw in the file's own frame. Once every layer is known it
// fixes the map's origin and copies the cells into the layers with y pointing up. PlaceObjects
// must run after a successful Build, since object positions depend on that origin. Methods
// returning bool stop at the first failure and pass false up, which leaves the map half filled, so
// the caller must drop it.
struct TileMapBuilder {
    TileMapBuilder(ReadContext& c, const TileMapReadOptions& o, TileMap& m) : ctx(c), options(o), map(m) {}
    ReadContext& ctx;
    const TileMapReadOptions& options;
    TileMap& map;
    // The map and its tile layers are all given this one list. It has to be complete and sorted
    // before the first layer is read, because cells are checked against it at once.
    std::shared_ptr<std::vector<MapTileset>> tilesets = std::make_shared<std::vector<MapTileset>>();
    // One entry per tile layer, in the order of map.tileLayers. ReadTileLayer adds them and Place
    // empties them.
    std::vector<RawLayer> raw;
    // Stay 0 for an infinite map, whose size comes from its painted cells instead.
    int64_t mapWidth = 0, mapHeight = 0;

    // The order matters: the infinite flag decides whether width and height are read, tilesets
    // come before layers, and placing comes last because an infinite map's origin depends on all
    // of its layers.
    bool Build(pugi::xml_node root) {
        int64_t infinite, tw, th;
        map.orientation = root.attribute("orientation").value();
        if (!IntAttribute(ctx, {}, root, "infinite", 0, 0, 1, infinite) ||
            !IntAttribute(ctx, {}, root, "tilewidth", 0, 0, 1 << 16, tw) ||
            !IntAttribute(ctx, {}, root, "tileheight", 0, 0, 1 << 16, th))
            return false;
        map.infinite = infinite != 0;
        map.tileWidth = int32_t(tw);
        map.tileHeight = int32_t(th);
        if (!map.infinite) {
            if (!IntAttribute(ctx, {}, root, "width", 0, 1, MaxSize, mapWidth) ||
                !IntAttribute(ctx, {}, root, "height", 0, 1, MaxSize, mapHeight))
                return false;
            // Checked before any layer is read, since each layer takes this size as its default.
            if (mapWidth * mapHeight > MaxCells)
                return ctx.Fail({}, "the map's " + std::to_string(mapWidth) + " x " + std::to_string(mapHeight) +
                                        " cells are more than " + std::to_string(MaxCells));
        }
        if (!ReadProperties(ctx, {}, root, map.properties)) return false;
        // Tilesets first, wherever they stand, so that every cell can be checked as it is read.
        for (pugi::xml_node t : root.children("tileset"))
            if (!ReadTileset(t)) return false;
        // Sorting puts equal firstgids side by side, so the loop below finds duplicates by
        // comparing neighbours: 257, 1, 257 becomes 1, 257, 257 and fails at the last pair.
        std::sort(tilesets->begin(), tilesets->end(),
                  [](const MapTileset& a, const MapTileset& b) { return a.firstGid < b.firstGid; });
        for (std::size_t i = 1; i < tilesets->size(); ++i)
            if ((*tilesets)[i].firstGid == (*tilesets)[i - 1].firstGid)
                return ctx.Fail({}, "two tilesets start at firstgid " + std::to_string((*tilesets)[i].firstGid));
        map._tilesets = tilesets;
        if (!ReadLayers(root, Inherited{}, 0)) return false;
        return map.infinite ? PlaceInfinite() : PlaceFixed();
    }

    bool ReadTileset(pugi::xml_node node) {
        int64_t firstGid;
        std::string_view source = node.attribute("source").value();
        std::string scope = "tileset " + Quote(source.empty() ? node.attribute("name").value() : source);
        // Tested separately so that an absent attribute gets its own message instead of falling
        // back to the default of 0.
        if (!node.attribute("firstgid")) return ctx.Fail(scope, "has no firstgid");
        // The upper limit is the largest id with no flag bits set. A larger firstgid would run
        // into the bits that cells use for flips.
        if (!IntAttribute(ctx, scope, node, "firstgid", 0, 1, int64_t(~GidFlagMask), firstGid)) return false;
        MapTileset use;
        use.firstGid = uint32_t(firstGid);
        if (!source.empty()) {
            std::string error;
            // The resolved path, not the text in the file, is what the callback receives and what
            // the map keeps in use.source.
            if (!ResolvePath(ctx.folder, source, use.source, error))
                return ctx.Fail(scope, "source " + error);
            if (!options.resolveTileset) return ctx.Fail(scope, "external tilesets cannot be read here");
            use.tileset = options.resolveTileset(use.source, error);
            // A null tileset is the sign of failure. The callback may explain itself through
            // error, and a generic message stands in when it doesn't.
            if (!use.tileset) return ctx.Fail(scope, error.empty() ? "cannot be read" : error);
        } else {
            // An embedded tileset goes through the same reader as a standalone file, so both
            // follow the same rules.
            auto tileset = std::make_shared<Tileset>();
            if (!ReadTilesetContent(ctx, scope, node, *tileset)) return false;
            use.tileset = std::move(tileset);
        }
        tilesets->push_back(std::move(use));
        return true;
    }

    // Walks the children in document order and calls itself for groups. Layers from all depths
    // land in the same flat lists, and only their path still shows the nesting.
    bool ReadLayers(pugi::xml_node parent, const Inherited& up, int depth) {
        for (pugi::xml_node node : parent.children()) {
            std::string_view kind = node.name();
            if (kind != "layer" && kind != "objectgroup" && kind != "group") continue; // image layers, …
            Inherited here;
            std::string name = node.attribute("name").value();
            here.path = up.path + name;
            std::string scope = (kind == "group" ? "group " : "layer ") + Quote(here.path);
            bool visible;
            double opacity;
            if (!BoolAttribute(ctx, scope, node, "visible", true, visible) ||
                !FloatAttribute(ctx, scope, node, "opacity", 1, opacity))
                return false;
            // A hidden group hides everything below it, whatever the children say.
            here.visible = up.visible && visible;
            // Opacities multiply down the tree: a layer at 0.5 inside a group at 0.5 ends at 0.25.
            // Each level is clamped first, so a value above 1 can't cancel a parent's fading.
            here.opacity = up.opacity * float(std::clamp(opacity, 0.0, 1.0));
            if (kind == "group") {
                // Bounds the recursion, and with it the stack. Top-level groups have depth 0, so
                // with a MaxDepth of 3 two nested levels pass and the third fails.
                if (depth + 1 >= MaxDepth) return ctx.Fail(scope, "groups nest too deep");
                // Added after scope was built, so messages name the group without the trailing
                // slash while its children get it in their paths.
                here.path += "/";
                if (!ReadLayers(node, here, depth + 1)) return false;
                continue;
            }
            int64_t id;
            if (!IntAttribute(ctx, scope, node, "id", 0, 0, std::numeric_limits<int32_t>::max(), id)) return false;
            if (kind == "layer") {
                TileLayer layer;
                layer.id = int32_t(id);
                layer.name = name;
                layer.path = here.path;
                layer.visible = here.visible;
                layer.opacity = here.opacity;
                layer._tilesets = tilesets;
                if (!ReadProperties(ctx, scope, node, layer.properties)) return false;
                // The layer has to be in the list before ReadTileLayer runs, because that method
                // takes the last entry as its own.
                map.tileLayers.push_back(std::move(layer));
                if (!ReadTileLayer(node, scope)) return false;
            } else {
                ObjectLayer layer;
                layer.id = int32_t(id);
                layer.name = name;
                layer.path = here.path;
                layer.visible = here.visible;
                // Unlike a tile layer, an object layer is filled completely first and only then
                // added to the map.
                if (!ReadProperties(ctx, scope, node, layer.properties) || !ReadObjects(node, scope, layer))
                    return false;
                map.objectLayers.push_back(std::move(layer));
            }
        }
        return true;
    }

    // ---- tile layers ----

    bool ReadTileLayer(pugi::xml_node node, const std::string& scope) {
        // Refers to the layer ReadLayers has just appended. Appending anything in between would
        // tie these cells to the wrong layer.
        RawLayer layer{map.tileLayers.size() - 1, {}};
        pugi::xml_node data = node.child("data");
        if (!data) return ctx.Fail(scope, "has no <data>");
        DataEncoding encoding;
        DataCompression compression;
        std::string error;
        // The format is declared once on <data> and applies to every chunk inside it.
        if (!ParseDataFormat(data.attribute("encoding").value(), data.attribute("compression").value(), encoding,
                             compression, error))
            return ctx.Fail(scope, error);
        if (map.infinite) {
            // Chunks may start at negative cells, as an infinite map has no fixed corner. A layer
            // with no chunks is accepted and stays empty.
            for (pugi::xml_node c : data.children("chunk")) {
                RawLayer::Chunk chunk;
                if (!IntAttribute(ctx, scope, c, "x", 0, -MaxCoordinate, MaxCoordinate, chunk.column) ||
                    !IntAttribute(ctx, scope, c, "y", 0, -MaxCoordinate, MaxCoordinate, chunk.row) ||
                    !IntAttribute(ctx, scope, c, "width", 0, 1, MaxChunkSide, chunk.width) ||
                    !IntAttribute(ctx, scope, c, "height", 0, 1, MaxChunkSide, chunk.height))
                    return false;
                std::string chunkScope = scope + ": chunk at " + std::to_string(chunk.column) + ", " +
                                         std::to_string(chunk.row);
                if (!ReadCells(c, encoding, compression, chunk.width, chunk.height, chunkScope, chunk.column,
                               chunk.row, chunk.gids))
                    return false;
                layer.chunks.push_back(std::move(chunk));
            }
        } else {
            // The layer's own offset and size are used where given, and the map's size is the
            // default. A layer can therefore differ from the map in size, and Place gives it
            // bounds of its own.
            RawLayer::Chunk whole;
            if (!IntAttribute(ctx, scope, node, "x", 0, -MaxSize, MaxSize, whole.column) ||
                !IntAttribute(ctx, scope, node, "y", 0, -MaxSize, MaxSize, whole.row) ||
                !IntAttribute(ctx, scope, node, "width", mapWidth, 1, MaxSize, whole.width) ||
                !IntAttribute(ctx, scope, node, "height", mapHeight, 1, MaxSize, whole.height))
                return false;
            if (!ReadCells(data, encoding, compression, whole.width, whole.height, scope, whole.column, whole.row,
                           whole.gids))
                return false;
            layer.chunks.push_back(std::move(whole));
        }
        // Measures the painted cells in map-wide coordinates: column 3 of a chunk starting at
        // column -16 is column -13. PlaceInfinite builds its origin and sizes from these extents,
        // so they must come from the cells after ReadCells has zeroed the empty ones.
        for (const RawLayer::Chunk& c : layer.chunks)
            for (int64_t r = 0; r < c.height; ++r)
                for (int64_t col = 0; col < c.width; ++col)
                    if (c.gids[std::size_t(r * c.width + col)]) {
                        layer.minColumn = std::min(layer.minColumn, c.column + col);
                        layer.maxColumn = std::max(layer.maxColumn, c.column + col);
                        layer.minRow = std::min(layer.minRow, c.row + r);
                        layer.maxRow = std::max(layer.maxRow, c.row + r);
                    }
        raw.push_back(std::move(layer));
        return true;
    }

    // One <data> or <chunk>: width x height gids, each checked against the tilesets.
    bool ReadCells(pugi::xml_node node, DataEncoding encoding, DataCompression compression, int64_t width,
                   int64_t height, const std::string& scope, int64_t column0, int64_t row0,
                   std::vector<uint32_t>& gids) {
        const int64_t count = width * height;
        // Asked before gids is sized, so a refused count is never allocated.
        if (!ctx.TakeCells(scope, count)) return false;
        std::string error;
        if (encoding == DataEncoding::Xml) {
            gids.assign(std::size_t(count), 0);
            int64_t found = 0;
            for (pugi::xml_node t : node.children("tile")) {
                // Tested before the write below, which would otherwise go one past the end of gids
                // when there are too many <tile> elements.
                if (found == count) return ctx.Fail(scope, CountMismatch(0, true, std::size_t(count)));
                std::string_view text = t.attribute("gid").value();
                // A <tile> without a gid is an empty cell and keeps the 0 it was assigned above,
                // but it still counts towards the total.
                if (!text.empty() && !ParseGid(text, gids[std::size_t(found)]))
                    return ctx.Fail(scope, "<tile> gid " + Quote(text) + " is not a tile id");
                ++found;
            }
            if (found != count) return ctx.Fail(scope, CountMismatch(std::size_t(found), false, std::size_t(count)));
        } else if (!DecodeCells(node.child_value(), encoding, compression, std::size_t(count), gids, error)) {
            return ctx.Fail(scope, error);
        }
        // Both encodings meet here. After this loop an empty cell is exactly 0, which lets later
        // code test a gid for zero without masking flags.
        for (int64_t i = 0; i < count; ++i) {
            uint32_t gid = gids[std::size_t(i)];
            if (!(gid & ~GidFlagMask)) {
                gids[std::size_t(i)] = 0; // flags on an empty cell mean nothing
                continue;
            }
            // Turns the index back into a cell for the message: with a width of 16, index 35 is
            // column 3, row 2, plus the block's starting column and row.
            if (!CheckGid(gid, scope, column0 + i % width, row0 + i / width)) return false;
        }
        return true;
    }

    bool CheckGid(uint32_t gid, const std::string& scope, int64_t column, int64_t row) {
        int32_t local = 0;
        const MapTileset* use = FindTileset(*tilesets, gid, local);
        if (use && use->tileset->HasTile(local)) return true; // every cell of a map passes here: no strings
        std::string where = "the tile at column " + std::to_string(column) + ", row " + std::to_string(row);
        // The message shows the id without its flip flags, which would make it an unrecognisably
        // large number.
        uint32_t id = gid & ~GidFlagMask;
        if (!use) return ctx.Fail(scope, where + " has gid " + std::to_string(id) + ", which no tileset holds");
        return ctx.Fail(scope, where + " has gid " + std::to_string(id) + ": tileset " + Quote(use->tileset->name) +
                                   " has no tile " + std::to_string(local) + " (it holds " +
                                   use->tileset->DescribeIds() + ")");
    }

    // A fixed-size map: row r of the map is cell y = height - 1 - r.
    bool PlaceFixed() {
        map.width = int32_t(mapWidth);
        map.height = int32_t(mapHeight);
        map._originColumn = 0;
        // A cell's y is _originRow minus its row. At a height of 10 the origin row is 9, so row 0
        // becomes y 9 and row 9 becomes y 0.
        map._originRow = mapHeight - 1;
        // The front chunk exists because ReadTileLayer adds exactly one to each layer of a
        // fixed-size map.
        for (RawLayer& r : raw) Place(r, r.chunks.front().column, r.chunks.front().row, r.chunks.front().width,
                                      r.chunks.front().height);
        return true;
    }

    // An infinite map: shifted so that the non-empty cells of all layers start at (0, 0).
    bool PlaceInfinite() {
        int64_t minColumn = std::numeric_limits<int64_t>::max(), maxColumn = std::numeric_limits<int64_t>::min();
        int64_t minRow = minColumn, maxRow = maxColumn;
        for (const RawLayer& r : raw)
            if (!r.Empty()) {
                minColumn = std::min(minColumn, r.minColumn);
                maxColumn = std::max(maxColumn, r.maxColumn);
                minRow = std::min(minRow, r.minRow);
                maxRow = std::max(maxRow, r.maxRow);
            }
        // Still inverted, so every layer was empty, or there were none.
        if (minColumn > maxColumn) { // nothing painted: an empty map at the origin
            map._originColumn = 0;
            // The same rule as for a fixed-size map, height - 1, with a height of 0.
            map._originRow = -1;
            for (RawLayer& r : raw)
                map.tileLayers[r.index]._bounds = {};
            return true;
        }
        // The leftmost painted column becomes x 0 and the lowest painted row becomes y 0. With
        // columns -3 to 12 and rows -2 to 5 the origin is (-3, 5) and the size 16 x 8; row 5 maps
        // to y 0 and row -2 to y 7.
        map._originColumn = minColumn;
        map._originRow = maxRow;
        map.width = int32_t(maxColumn - minColumn + 1);
        map.height = int32_t(maxRow - minRow + 1);
        for (RawLayer& r : raw) {
            if (r.Empty()) {
                map.tileLayers[r.index]._bounds = {};
                continue;
            }
            int64_t w = r.maxColumn - r.minColumn + 1, h = r.maxRow - r.minRow + 1;
            // Charged again because the box around the painted cells can be far larger than the
            // chunks that were read. Two single cells 1000 columns and 1000 rows apart need 1001 x
            // 1001 = 1,002,001 cells.
            if (!ctx.TakeCells("layer " + Quote(map.tileLayers[r.index].path), w * h)) return false;
            Place(r, r.minColumn, r.minRow, w, h);
        }
        return true;
    }

    // Fills the layer's cells over columns column0 .. +width, rows row0 .. +height (Tiled's frame).
    void Place(RawLayer& r, int64_t column0, int64_t row0, int64_t width, int64_t height) {
        TileLayer& layer = map.tileLayers[r.index];
        CellBounds& b = layer._bounds;
        // Rows grow downward, so the last row gives the lowest y. With an origin row of 5, rows 0
        // to 3 end at row 3 and min.y is 2.
        b.min = {int32_t(column0 - map._originColumn), int32_t(map._originRow - (row0 + height - 1))};
        b.width = int32_t(width);
        b.height = int32_t(height);
        // Only in a fixed-size map does the rectangle match the chunk exactly. In an infinite map
        // even a lone chunk may be wider than its painted part, and copying whole rows would
        // misplace cells.
        if (r.chunks.size() == 1 && !map.infinite) { // the common case: one block, flip the rows
            const RawLayer::Chunk& c = r.chunks.front();
            layer._gids.resize(std::size_t(width * height));
            // Row 0 goes to the last stored row: with a height of 3, rows 0, 1, 2 land in 2, 1, 0.
            for (int64_t row = 0; row < height; ++row)
                std::copy_n(c.gids.begin() + row * width, width,
                            layer._gids.begin() + (height - 1 - row) * width);
        } else {
            layer._gids.assign(std::size_t(width * height), 0);
            for (const RawLayer::Chunk& c : r.chunks)
                for (int64_t row = 0; row < c.height; ++row)
                    for (int64_t col = 0; col < c.width; ++col)
                        if (uint32_t gid = c.gids[std::size_t(row * c.width + col)]) {
                            // With column0 at -3, column 13 of a chunk starting at -16 gives x =
                            // -16 + 13 + 3 = 0.
                            int64_t x = c.column + col - column0;
                            int64_t y = row0 + height - 1 - (c.row + row);
                            layer._gids[std::size_t(y * width + x)] = gid;
                        }
        }
        // Frees each layer's raw cells once they are copied, so the two forms of all layers are
        // not in memory together.
        r.chunks.clear();
        r.chunks.shrink_to_fit();
    }

    // ---- object layers ----

    bool ReadPoints(const std::string& scope, std::string_view text, std::vector<Vec2>& out) {
        // Splits the text at spaces and each piece at its first comma, so "0,0 32,16" gives two
        // points. Repeated spaces are skipped, and empty text succeeds with no points.
        std::size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && text[i] == ' ')
                ++i;
            if (i == text.size()) break;
            std::size_t end = text.find(' ', i);
            std::string_view pair = text.substr(i, end == std::string_view::npos ? text.size() - i : end - i);
            i = end == std::string_view::npos ? text.size() : end;
            std::size_t comma = pair.find(',');
            double x, y;
            if (comma == std::string_view::npos || !ParseDouble(pair.substr(0, comma), x) ||
                !ParseDouble(pair.substr(comma + 1), y))
                return ctx.Fail(scope, "point " + Quote(pair) + " is not x,y");
            // Every point counts against the item budget, so one long list can't grow unchecked.
            if (!ctx.TakeItems(scope, 1)) return false;
            out.emplace_back(float(x), float(y));
        }
        return true;
    }

    bool ReadObjects(pugi::xml_node layerNode, const std::string& layerScope, ObjectLayer& layer) {
        for (pugi::xml_node node : layerNode.children("object")) {
            if (!ctx.TakeItems(layerScope, 1)) return false;
            MapObject o;
            int64_t id;
            // Reported under the layer's scope, as the object's own scope needs this id.
            if (!IntAttribute(ctx, layerScope, node, "id", 0, 0, std::numeric_limits<int32_t>::max(), id))
                return false;
            o.id = int32_t(id);
            o.name = node.attribute("name").value();
            std::string scope = layerScope + ": object " + std::to_string(id);
            std::string_view cls = node.attribute("class").value();
            // The class attribute wins, and type is the fallback when class is absent or empty.
            o.type = cls.empty() ? node.attribute("type").value() : cls;
            double x, y, w, h, rotation;
            if (!FloatAttribute(ctx, scope, node, "x", 0, x) || !FloatAttribute(ctx, scope, node, "y", 0, y) ||
                !FloatAttribute(ctx, scope, node, "width", 0, w) ||
                !FloatAttribute(ctx, scope, node, "height", 0, h) ||
                !FloatAttribute(ctx, scope, node, "rotation", 0, rotation) ||
                !BoolAttribute(ctx, scope, node, "visible", true, o.visible))
                return false;
            o.pixelPosition = {float(x), float(y)};
            o.pixelSize = {float(w), float(h)};
            o.rotation = float(rotation);
            // Only the resolved path is recorded. The template is not opened here, and the
            // object's fields come from its own element.
            if (pugi::xml_attribute t = node.attribute("template")) {
                std::string error;
                if (!ResolvePath(ctx.folder, t.value(), o.templatePath, error))
                    return ctx.Fail(scope, "template " + Quote(t.value()) + " " + error);
            }
            if (pugi::xml_attribute g = node.attribute("gid")) {
                uint32_t gid;
                if (!ParseGid(g.value(), gid)) return ctx.Fail(scope, "gid " + Quote(g.value()) + " is not a tile id");
                o.shape = MapObjectShape::Tile;
                // Taken from the gid as written, flags included. The tile reference below keeps
                // only the tileset and the local id.
                o.flips = FlipsOf(gid);
                int32_t local = 0;
                const MapTileset* use = FindTileset(*tilesets, gid, local);
                if (!use || !use->tileset->HasTile(local))
                    return ctx.Fail(scope, "gid " + std::to_string(gid & ~GidFlagMask) + " is a tile no tileset holds");
                o.tile = {use->tileset, local};
            }
            // The first matching child decides, and it replaces the Tile shape set by a gid. With
            // neither a gid nor one of these children, the shape keeps its default.
            if (node.child("point"))
                o.shape = MapObjectShape::Point;
            else if (node.child("ellipse"))
                o.shape = MapObjectShape::Ellipse;
            else if (node.child("text"))
                o.shape = MapObjectShape::Text;
            else if (pugi::xml_node p = node.child("polygon")) {
                o.shape = MapObjectShape::Polygon;
                if (!ReadPoints(scope, p.attribute("points").value(), o.pixelPoints)) return false;
            } else if (pugi::xml_node p = node.child("polyline")) {
                o.shape = MapObjectShape::Polyline;
                if (!ReadPoints(scope, p.attribute("points").value(), o.pixelPoints)) return false;
            }
            if (!ReadProperties(ctx, scope, node, o.properties)) return false;
            layer.objects.push_back(std::move(o));
        }
        return true;
    }

    // Cell-space positions need the shift, known once every tile layer is read.
    void PlaceObjects() {
        // A tile size of 0 is accepted by Build, so 1 stands in here to avoid dividing by zero.
        float tw = map.tileWidth > 0 ? float(map.tileWidth) : 1.f;
        float th = map.tileHeight > 0 ? float(map.tileHeight) : 1.f;
        for (ObjectLayer& layer : map.objectLayers)
            for (MapObject& o : layer.objects) {
                o.position = map.PixelToCell(o.pixelPosition);
                // A size is a plain extent, so it is only divided and not shifted: 48 x 32 pixels
                // with 16-pixel tiles is 3 x 2 cells.
                o.size = {o.pixelSize.x / tw, o.pixelSize.y / th};
                o.points.clear();
                for (Vec2 p : o.pixelPoints)
                    o.points.push_back(map.PixelToCell(o.pixelPosition + p));
            }
    }
};

// The builder works on the map through a reference, and the map is handed out only after both
// Build and PlaceObjects are done. A failed Build returns a null pointer, so no caller sees a
// partly filled map.
TileRead<TileMap> ReadTileMap(std::string_view bytes, const TileMapReadOptions& options) {
    return ReadDocument<TileMap>(bytes, options, "map", [&options](ReadContext& ctx, pugi::xml_node root) {
        auto map = std::make_shared<TileMap>();
        TileMapBuilder builder(ctx, options, *map);
        if (!builder.Build(root)) return std::shared_ptr<TileMap>();
        builder.PlaceObjects();
        return map;
    });
}

} // namespace platform
