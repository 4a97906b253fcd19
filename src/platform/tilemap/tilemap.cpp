// The read side of maps, tilesets and layers: lookups over what the readers built.
#include "platform/tilemap/tilemap.h"

#include "platform/reflect/type_builder.h"
#include "platform/tilemap/tmx_read.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Scans in stored order, so the first of two properties with the same name wins. The pointer goes
// into `items` and lasts only until that vector changes.
const MapProperty* MapProperties::Find(std::string_view name) const {
    for (const MapProperty& p : items)
        if (p.name == name) return &p;
    return nullptr;
}

// Nothing is converted to text: a number or bool under this name yields the fallback, just as a
// missing property does.
std::string MapProperties::GetString(std::string_view name, std::string_view fallback) const {
    const MapProperty* p = Find(name);
    return p && (p->type == MapPropertyType::String || p->type == MapPropertyType::File) ? p->text
                                                                                         : std::string(fallback);
}

int64_t MapProperties::GetInt(std::string_view name, int64_t fallback) const {
    const MapProperty* p = Find(name);
    if (!p) return fallback;
    if (p->type == MapPropertyType::Int || p->type == MapPropertyType::Object) return p->intValue;
    // Casting a double outside the int64_t range is undefined, so the limit sits just below 2^63
    // (about 9.22e18). NaN fails the comparison too and gives the fallback. The cast truncates
    // towards zero: -2.7 becomes -2.
    if (p->type == MapPropertyType::Float && std::abs(p->floatValue) < 9.2e18) return int64_t(p->floatValue);
    return fallback;
}

// Reads floatValue for Int properties as well, so whoever builds an Int property must fill in both
// intValue and floatValue.
double MapProperties::GetFloat(std::string_view name, double fallback) const {
    const MapProperty* p = Find(name);
    return p && (p->type == MapPropertyType::Float || p->type == MapPropertyType::Int) ? p->floatValue : fallback;
}

bool MapProperties::GetBool(std::string_view name, bool fallback) const {
    const MapProperty* p = Find(name);
    return p && p->type == MapPropertyType::Bool ? p->boolValue : fallback;
}

// Binary search: `tiles` must be sorted by ascending id, or existing tiles may be missed.
const TilesetTile* Tileset::FindTile(int32_t id) const {
    auto it = std::lower_bound(tiles.begin(), tiles.end(), id,
                               [](const TilesetTile& t, int32_t i) { return t.id < i; });
    return it != tiles.end() && it->id == id ? &*it : nullptr;
}

// Ids in an image collection may have gaps, so the tile must be listed; otherwise the ids run from
// 0 to tileCount - 1.
bool Tileset::HasTile(int32_t id) const {
    if (IsImageCollection()) return FindTile(id) != nullptr;
    return id >= 0 && id < tileCount;
}

std::string Tileset::DescribeIds() const {
    if (!IsImageCollection())
        return tileCount > 0 ? "0 to " + std::to_string(tileCount - 1) : std::string("no tiles");
    if (tiles.empty()) return "no tiles";
    std::string s;
    for (std::size_t i = 0; i < tiles.size() && i < 12; ++i)
        s += (i ? ", " : "") + std::to_string(tiles[i].id);
    return tiles.size() > 12 ? s + ", …" : s;
}

void TileImage::Describe(TypeBuilder<TileImage>& t) {
    t.Field("tileset", &TileImage::tileset);
    t.Field("id", &TileImage::id);
}

// An empty result means no problem, and an image without a tileset counts as valid. The message
// starts with the field name registered in Describe.
std::string TileImage::Problem() const {
    if (!tileset || tileset->HasTile(id)) return {};
    return "/id: expected a tile of \"" + tileset->path + "\" (" + tileset->DescribeIds() + "), found " +
           std::to_string(id);
}

std::string TileFlipsText(TileFlips flips) {
    std::string s = "---";
    if (flips & TileFlipHorizontal) s[0] = 'h';
    if (flips & TileFlipVertical) s[1] = 'v';
    if (flips & TileFlipDiagonal) s[2] = 'd';
    return s;
}

// Cells are stored row by row with index 0 at the bounds' minimum corner. With min (-2, 3) and
// width 5, cell (0, 4) is at 1 * 5 + 2 = 7. Outside the bounds the answer is 0, the same as an
// empty cell.
uint32_t TileLayer::Gid(CellPosition p) const {
    if (!_bounds.Contains(p)) return 0;
    return _gids[std::size_t(int64_t(p.y - _bounds.min.y) * _bounds.width + (p.x - _bounds.min.x))];
}

TileImage TileLayer::GetTile(CellPosition p) const { return GetCell(p).image; }

TileFlips TileLayer::GetFlips(CellPosition p) const { return tilemap_detail::FlipsOf(Gid(p)); }

// An empty cell, or a gid that no tileset covers, gives a default TileCell. The lookup receives
// the gid with its flip bits; only the stored `gid` has them removed.
TileCell TileLayer::GetCell(CellPosition p) const {
    TileCell cell;
    uint32_t raw = Gid(p);
    if (!raw || !_tilesets) return cell;
    int32_t local = 0;
    if (const MapTileset* use = tilemap_detail::FindTileset(*_tilesets, raw, local)) {
        cell.image = {use->tileset, local};
        cell.flips = tilemap_detail::FlipsOf(raw);
        cell.gid = raw & ~tilemap_detail::GidFlagMask;
    }
    return cell;
}

const std::vector<MapTileset>& TileMap::Tilesets() const {
    // Static, so the returned reference stays valid for a map without tilesets.
    static const std::vector<MapTileset> none;
    return _tilesets ? *_tilesets : none;
}

namespace {
template <class Layer> const Layer* FindLayer(const std::vector<Layer>& layers, std::string_view pathOrName) {
    // All paths are tried before any name, so a layer whose path is "ground" beats an earlier one
    // at "cave/ground" merely named "ground".
    for (const Layer& l : layers)
        if (l.path == pathOrName) return &l;
    for (const Layer& l : layers)
        if (l.name == pathOrName) return &l;
    return nullptr;
}
} // namespace

const TileLayer* TileMap::FindTileLayer(std::string_view pathOrName) const {
    return FindLayer(tileLayers, pathOrName);
}

const ObjectLayer* TileMap::FindObjectLayer(std::string_view pathOrName) const {
    return FindLayer(objectLayers, pathOrName);
}

const MapObject* ObjectLayer::FindObject(std::string_view objectName) const {
    for (const MapObject& o : objects)
        if (o.name == objectName) return &o;
    return nullptr;
}

// Stricter than GetCell: the local id must also exist in the tileset, so a gap in an image
// collection gives an empty image.
TileImage TileMap::ImageOf(uint32_t gid) const {
    int32_t local = 0;
    const MapTileset* use = tilemap_detail::FindTileset(Tilesets(), gid, local);
    if (!use || !use->tileset->HasTile(local)) return {};
    return {use->tileset, local};
}

// Pixel y grows downwards and cell y upwards, hence the subtraction from the origin row's top
// edge. With 16-pixel tiles, origin column 0 and origin row 9, pixel (24, 8) becomes (1.5, 9.5).
// The fraction is the position within the cell. Tile sizes of zero or less count as 1, which
// avoids dividing by zero.
Vec2 TileMap::PixelToCell(Vec2 pixel) const {
    double tw = tileWidth > 0 ? tileWidth : 1, th = tileHeight > 0 ? tileHeight : 1;
    return {float(double(pixel.x) / tw - double(_originColumn)), float(double(_originRow + 1) - double(pixel.y) / th)};
}

} // namespace platform
