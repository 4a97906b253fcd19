#pragma once
// Tile maps painted in Tiled: TMX maps and TSX tilesets, read once and shared as read-only assets.
// pugixml, zlib and zstd stay in the implementation.
//
// Cell coordinates: column c of a fixed-size map is cell x = c and row r is cell y = height - 1 - r,
// so the map reads north-up as it does in the editor and every cell lies at x, y >= 0. An infinite
// map is shifted the same way (north up) so that the non-empty cells of all its tile layers
// together start at x = 0 and y = 0.
//
// Continuous cell space (object positions): a pixel position (px, py) from the map's top-left is
// x = px / tilewidth, y = rows - py / tileheight (shifted like the cells on infinite maps), so the
// integer cell (x, y) covers [x, x + 1) x [y, y + 1) and floor() of a position gives its cell.
//
// Loading: the asset database reads ".tmx" and ".tsx" files (the loaders are registered by this
// module), so one TSX shared by several maps is one Tileset object and every map names the same
// tile images. Paths inside a file are relative to that file's folder and must stay inside the asset
// folders. Errors are one line naming the file, the layer when there is one, and what was wrong:
// "assets/tilemaps/a.tmx: layer 'Walls': data holds 250 cells, expected 256". Nothing throws.
#include "platform/math/math.h"
#include "platform/reflect/asset.h"
#include "platform/reflect/type.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---- custom properties ------------------------------------------------------------------------

enum class MapPropertyType : uint8_t { String, Int, Float, Bool, Color, File, Object, Class };

// One `<property>`. `text` is the value as written (a multi-line string's element text); the typed
// members hold the parsed value of their type and stay at their defaults otherwise.
struct MapProperty {
    std::string name;
    MapPropertyType type = MapPropertyType::String;
    std::string text;
    int64_t intValue = 0;    // Int, Object (the object id)
    double floatValue = 0;   // Float (and Int, converted)
    bool boolValue = false;  // Bool
    Color color{0, 0, 0, 0}; // Color, from "#AARRGGBB" or "#RRGGBB"; empty text reads as transparent
    std::string path;        // File: the asset path ("tilemaps/props/x.png"), resolved from `text`
    std::string className;   // Class: the `propertytype` attribute
    std::vector<MapProperty> members; // Class: nested properties
};

struct MapProperties {
    std::vector<MapProperty> items; // document order

    const MapProperty* Find(std::string_view name) const; // first of that name, or null
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    // The typed value, or `fallback` when the property is missing or of another type (Int and
    // Float read each other).
    std::string GetString(std::string_view name, std::string_view fallback = {}) const;
    int64_t GetInt(std::string_view name, int64_t fallback = 0) const;
    double GetFloat(std::string_view name, double fallback = 0) const;
    bool GetBool(std::string_view name, bool fallback = false) const;
};

// ---- tilesets ---------------------------------------------------------------------------------

// What a tileset says about one of its tiles: only tiles that carry something (an image of their
// own, a type, properties) are listed.
struct TilesetTile {
    int32_t id = 0;           // local id within the tileset
    std::string type;         // `class` (Tiled 1.9+) or `type` (1.8)
    MapProperties properties;
    std::string image;        // image collections: asset path of the tile's own image
    int32_t imageWidth = 0, imageHeight = 0; // pixels
};

class Tileset : public Asset {
  public:
    std::string name;
    int32_t tileWidth = 0, tileHeight = 0; // pixels
    int32_t tileCount = 0;
    int32_t columns = 0;
    int32_t spacing = 0, margin = 0;
    // Sheet tilesets: asset path of the sheet (not opened: the game draws pieces, not tiles); empty for
    // image collections.
    std::string image;
    int32_t imageWidth = 0, imageHeight = 0;
    MapProperties properties;
    std::vector<TilesetTile> tiles; // sorted by id

    bool IsImageCollection() const { return image.empty(); }
    // A sheet holds ids 0 .. tileCount - 1; an image collection exactly the ids it lists (with gaps).
    bool HasTile(int32_t id) const;
    const TilesetTile* FindTile(int32_t id) const; // null when the tile carries nothing
    // "0 to 15" or "0, 2, 7" (for error lines).
    std::string DescribeIds() const;
};

// A tile image: a tileset and a local tile id. Equal when both name the same tileset object and the
// same id, which is how a level's catalogue matches painted cells. In JSON:
// {"tileset": "tilemaps/dungeon.tsx", "id": 3}; the asset checker refuses an id the tileset lacks.
struct TileImage {
    AssetRef<Tileset> tileset; // null: no tile
    int32_t id = 0;

    explicit operator bool() const { return tileset != nullptr; }
    friend bool operator==(const TileImage& a, const TileImage& b) {
        return a.tileset == b.tileset && (!a.tileset || a.id == b.id);
    }
    const TilesetTile* Data() const { return tileset ? tileset->FindTile(id) : nullptr; }

    static void Describe(TypeBuilder<TileImage>& t);
    std::string Problem() const;
};

// ---- cells ------------------------------------------------------------------------------------

// Flip bits of a cell, as Tiled stores them in a gid's top bits.
using TileFlips = uint8_t;
inline constexpr TileFlips TileFlipHorizontal = 1;   // gid bit 31
inline constexpr TileFlips TileFlipVertical = 2;     // gid bit 30
inline constexpr TileFlips TileFlipDiagonal = 4;     // gid bit 29 (with the other two: 90° turns)
inline constexpr TileFlips TileFlipHexagonal120 = 8; // gid bit 28 (hexagonal maps only)
// "hvd" with '-' for each clear bit ("---" for a plain tile).
std::string TileFlipsText(TileFlips flips);

struct CellPosition {
    int32_t x = 0, y = 0;
    friend bool operator==(CellPosition, CellPosition) = default;
};

// A rectangle of cells, iterated x fastest, then y, from the minimum up.
struct CellBounds {
    CellPosition min;
    int32_t width = 0, height = 0;

    CellPosition max() const { return {min.x + width - 1, min.y + height - 1}; } // inclusive
    bool empty() const { return width <= 0 || height <= 0; }
    int64_t count() const { return empty() ? 0 : int64_t(width) * height; }
    bool Contains(CellPosition p) const {
        return p.x >= min.x && p.y >= min.y && int64_t(p.x) < int64_t(min.x) + width &&
               int64_t(p.y) < int64_t(min.y) + height;
    }

    class Iterator {
      public:
        Iterator(const CellBounds* b, int64_t i) : _b(b), _i(i) {}
        CellPosition operator*() const {
            return {_b->min.x + int32_t(_i % _b->width), _b->min.y + int32_t(_i / _b->width)};
        }
        Iterator& operator++() {
            ++_i;
            return *this;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a._i == b._i; }

      private:
        const CellBounds* _b;
        int64_t _i;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count()}; }
};

struct TileCell {
    TileImage image; // no tileset: an empty cell
    TileFlips flips = 0;
    uint32_t gid = 0; // map-wide id with the flip bits masked off; 0 when empty
    explicit operator bool() const { return bool(image); }
};

// A tileset as a map uses it: gids firstGid .. firstGid + (ids) name its tiles.
struct MapTileset {
    uint32_t firstGid = 0;
    AssetRef<Tileset> tileset;
    std::string source; // asset path of the TSX; empty when embedded
};

class TileLayer {
  public:
    int32_t id = 0;
    std::string name; // the layer's own name
    std::string path; // group names from the outermost down, then the layer's: "Group/Sub/Layer"
    bool visible = true;
    float opacity = 1;
    MapProperties properties;

    // Fixed-size maps: the whole map (0, 0) .. (width - 1, height - 1). Infinite maps: the smallest
    // rectangle holding every non-empty cell of this layer (empty when the layer has none).
    CellBounds Bounds() const { return _bounds; }
    bool HasTile(CellPosition p) const { return Gid(p) != 0; }
    TileImage GetTile(CellPosition p) const; // no tileset when the cell is empty or outside the bounds
    TileFlips GetFlips(CellPosition p) const;
    TileCell GetCell(CellPosition p) const;

  private:
    friend struct TileMapBuilder;
    uint32_t Gid(CellPosition p) const; // raw gid with flags; 0 outside
    std::shared_ptr<const std::vector<MapTileset>> _tilesets; // the map's, shared (layers copy safely)
    CellBounds _bounds;
    std::vector<uint32_t> _gids; // _bounds.count() raw gids, row by row from min.y up
};

// ---- objects ----------------------------------------------------------------------------------

enum class MapObjectShape : uint8_t { Rectangle, Point, Ellipse, Polygon, Polyline, Text, Tile };

struct MapObject {
    int32_t id = 0;
    std::string name;
    std::string type; // `class` (Tiled 1.9+) or `type` (1.8)
    MapObjectShape shape = MapObjectShape::Rectangle;
    bool visible = true;
    float rotation = 0; // degrees clockwise, as Tiled shows it
    // Pixels, as in the file: from the map's top-left, y down; points relative to (x, y).
    Vec2 pixelPosition{0, 0};
    Vec2 pixelSize{0, 0};
    std::vector<Vec2> pixelPoints;
    // The same in continuous cell space (see the top of this file): `position` is the object's (x, y)
    // anchor, `points` are absolute, `size` is in cells (positive; it extends toward -y).
    Vec2 position{0, 0};
    Vec2 size{0, 0};
    std::vector<Vec2> points;
    TileImage tile; // Tile objects
    TileFlips flips = 0;
    // Asset path of the object's `.tx` template, if any. Templates are not read: such an object holds
    // only what the map itself sets on it.
    std::string templatePath;
    MapProperties properties;
};

struct ObjectLayer {
    int32_t id = 0;
    std::string name;
    std::string path; // like TileLayer::path
    bool visible = true;
    MapProperties properties;
    std::vector<MapObject> objects; // document order

    const MapObject* FindObject(std::string_view objectName) const; // first of that name
};

// ---- maps -------------------------------------------------------------------------------------

class TileMap : public Asset {
  public:
    std::string orientation; // "orthogonal" for our levels
    bool infinite = false;
    // Fixed-size maps: the map's size. Infinite maps: the extent of the non-empty cells of all tile
    // layers together (so every such cell lies within 0 .. width - 1, 0 .. height - 1).
    int32_t width = 0, height = 0;
    int32_t tileWidth = 0, tileHeight = 0; // pixels
    MapProperties properties;
    // Document order, groups flattened; a group's visibility and opacity apply to its layers. Image
    // layers are skipped.
    std::vector<TileLayer> tileLayers;
    std::vector<ObjectLayer> objectLayers;

    const std::vector<MapTileset>& Tilesets() const; // by firstgid
    // By path ("Group/Walls") first, then by own name; null when none.
    const TileLayer* FindTileLayer(std::string_view pathOrName) const;
    const ObjectLayer* FindObjectLayer(std::string_view pathOrName) const;
    // The image of a gid (flip bits ignored); no tileset for 0 or a gid no tileset holds.
    TileImage ImageOf(uint32_t gid) const;
    // A pixel position of this map in continuous cell space.
    Vec2 PixelToCell(Vec2 pixel) const;

  private:
    friend struct TileMapBuilder;
    std::shared_ptr<const std::vector<MapTileset>> _tilesets;
    // Cell x = column - _originColumn, y = _originRow - row. Fixed-size maps: 0 and height - 1.
    int64_t _originColumn = 0, _originRow = 0;
};

// ---- reading from memory ----------------------------------------------------------------------

// Finds an external tileset named by a map's `source` attribute. `assetPath` is the source resolved
// against the map's folder and normalised ("tilemaps/dungeon.tsx"); null with `error` (the text after
// the map and tileset, e.g. "no such asset") when it cannot be had.
using TilesetResolver =
    std::function<AssetRef<Tileset>(const std::string& assetPath, std::string& error)>;

struct TileMapReadOptions {
    std::string displayName; // first part of error lines ("assets/tilemaps/a.tmx")
    // The file's asset path ("tilemaps/a.tmx"): paths inside it resolve against its folder and must
    // not climb above the asset folder. Empty: the file sits at the top of the asset folder.
    std::string assetPath;
    TilesetResolver resolveTileset; // null: a map with an external tileset is an error
};

template <class T> struct TileRead {
    std::shared_ptr<T> value; // null on failure
    std::string error;        // one line, starting with the display name
    explicit operator bool() const { return value != nullptr; }
};

// Any bytes are safe: sizes are bounded before anything is allocated (at most 2^24 cells over all
// tile layers, 2^20 objects and points), and bad data is an error line, never a crash.
TileRead<TileMap> ReadTileMap(std::string_view bytes, const TileMapReadOptions& options);
TileRead<Tileset> ReadTileset(std::string_view bytes, const TileMapReadOptions& options);

} // namespace platform
