// Any bytes as a Tiled map, then as a tileset (the first byte picks), read from memory.
#include "platform/tilemap/tilemap.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    platform::TileMapReadOptions options;
    options.displayName = "fuzz.tmx";
    options.assetPath = "tilemaps/fuzz.tmx";
    if (data[0] & 1)
        (void)platform::ReadTileset(bytes, options);
    else
        (void)platform::ReadTileMap(bytes, options);
    return 0;
}
