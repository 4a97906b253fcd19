#pragma once
// Private to the tile-map module: what the map and tileset readers share (error lines, bounded
// attribute parsing, properties, paths inside the asset folders).
#include "platform/tilemap/tilemap.h"

#include <pugixml.hpp>

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace platform::tilemap_detail {

// Limits on what one file may make us allocate. Far above any level (a 256 x 256 map with six layers
// is 393 216 cells) and far below what would exhaust a phone.
inline constexpr int64_t MaxCells = int64_t(1) << 24;      // over all tile layers and chunks
inline constexpr int64_t MaxItems = int64_t(1) << 20;      // objects, points, tiles, properties
inline constexpr int64_t MaxCoordinate = int64_t(1) << 29; // chunk coordinates, either sign
inline constexpr int MaxDepth = 64;                        // nested groups and class properties

struct ReadContext {
    ReadContext(std::string name, std::string folderOfFile)
        : displayName(std::move(name)), folder(std::move(folderOfFile)) {}
    std::string displayName;
    std::string folder; // asset folder of the file being read ("tilemaps"); empty at the top
    std::string error;  // the first error line
    int64_t cellsLeft = MaxCells;
    int64_t itemsLeft = MaxItems;

    // "<file>: <scope>: <what>" (no scope: "<file>: <what>"); always false.
    bool Fail(std::string_view scope, std::string_view what);
    bool TakeCells(std::string_view scope, int64_t cells);
    bool TakeItems(std::string_view scope, int64_t items);
};

// Attributes. A missing attribute gives `fallback`; text that is not a number of the kind, or lies
// outside [min, max], is an error naming the element and attribute.
bool IntAttribute(ReadContext& ctx, std::string_view scope, pugi::xml_node node, const char* name,
                  int64_t fallback, int64_t min, int64_t max, int64_t& out);
bool FloatAttribute(ReadContext& ctx, std::string_view scope, pugi::xml_node node, const char* name,
                    double fallback, double& out);
bool BoolAttribute(ReadContext& ctx, std::string_view scope, pugi::xml_node node, const char* name,
                   bool fallback, bool& out);
bool ParseDouble(std::string_view text, double& out); // finite numbers only

// `relative` against `folder`, normalised; false when it is empty, absolute or climbs out.
bool ResolvePath(std::string_view folder, std::string_view relative, std::string& assetPath,
                 std::string& error);
// The folder part of an asset path ("tilemaps/a.tmx" -> "tilemaps").
std::string FolderOf(std::string_view assetPath);

// The <properties> child of `node` (none: empty).
bool ReadProperties(ReadContext& ctx, std::string_view scope, pugi::xml_node node, MapProperties& out,
                    int depth = 0);

// The content of a <tileset> (a TSX root or one embedded in a map); `scope` names it in errors.
bool ReadTilesetContent(ReadContext& ctx, std::string_view scope, pugi::xml_node node, Tileset& out);

// Parses `bytes` into `doc`; false with a line "malformed XML (line 3: …)" or a wrong root element.
bool ParseXml(ReadContext& ctx, std::string_view bytes, const char* rootName, pugi::xml_document& doc);

// Parses `bytes` as a file whose root element is `rootName` and makes a T from that element with
// `build` (returning null after recording the error in the context). Nothing escapes: pugixml and the
// standard library only throw when memory runs out, which becomes the file's error line.
template <class T, class Build>
TileRead<T> ReadDocument(std::string_view bytes, const TileMapReadOptions& options, const char* rootName,
                         Build&& build) {
    ReadContext ctx(options.displayName, FolderOf(options.assetPath));
    TileRead<T> result;
    try {
        pugi::xml_document doc;
        if (ParseXml(ctx, bytes, rootName, doc)) result.value = build(ctx, doc.document_element());
    } catch (const std::exception& e) {
        result.value = nullptr;
        ctx.Fail({}, std::string("cannot be read (") + e.what() + ")");
    }
    if (!result.value) result.error = ctx.error.empty() ? options.displayName + ": cannot be read" : ctx.error;
    return result;
}

// The tileset holding `gid` (flip bits masked off): the greatest firstGid not above it. Null when
// none does; `local` is the id within it.
const MapTileset* FindTileset(const std::vector<MapTileset>& tilesets, uint32_t gid, int32_t& local);

inline constexpr uint32_t GidFlagMask = 0xF0000000u;
inline TileFlips FlipsOf(uint32_t rawGid) {
    return TileFlips((rawGid >> 31 & 1) * TileFlipHorizontal | (rawGid >> 30 & 1) * TileFlipVertical |
                     (rawGid >> 29 & 1) * TileFlipDiagonal | (rawGid >> 28 & 1) * TileFlipHexagonal120);
}

std::string Quote(std::string_view s); // 'name', cut at 60 characters

} // namespace platform::tilemap_detail
