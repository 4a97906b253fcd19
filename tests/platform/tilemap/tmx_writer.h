#pragma once
// Writes small TMX maps and TSX tilesets as Tiled 1.8 saves them, in every layer-data layout, for
// the reader's tests. One logical map (two tilesets, a plain and a grouped tile layer, an object
// layer) is written in each layout, so every layout must read back to the same cells.
#include <cstdint>
#include <string>
#include <vector>

namespace tilemap_test {

enum class Layout { Csv, Base64, Zlib, Gzip, Zstd, Xml };
const char* LayoutName(Layout layout);

// Raw gids of one layer, rows from the top (as Tiled stores them).
using Grid = std::vector<std::vector<uint32_t>>;

constexpr uint32_t FlipH = 0x80000000u, FlipV = 0x40000000u, FlipD = 0x20000000u;

// The sample: a 5 x 4 map. "Floor" uses the sheet tileset (gids 1..8) and the image collection
// (firstgid 9, ids 0, 3, 7 -> gids 9, 12, 16), with flip bits; "Level/Solid/Walls" is inside groups.
Grid SampleFloor();
Grid SampleWalls();

struct MapOptions {
    Layout layout = Layout::Csv;
    bool infinite = false;
    int chunkSize = 4;              // infinite maps: chunk side in cells
    int originColumn = -3, originRow = -2; // infinite maps: Tiled cell of the grid's top-left
    bool externalSheet = true;      // the sheet as "sheet.tsx" (else embedded)
};

// The sample map's TMX text.
std::string SampleMap(const MapOptions& options);
// The sheet tileset's TSX text ("sheet.tsx"): 8 tiles of 16 x 16 in a 64 x 32 image, tile 2 with a
// class and properties.
std::string SheetTileset();

// Encodings, for damaged data.
std::string Base64(const std::string& bytes);
std::string Zlib(const std::string& bytes);
std::string Gzip(const std::string& bytes);
std::string Zstd(const std::string& bytes);
std::string LittleEndianGids(const std::vector<uint32_t>& gids);

} // namespace tilemap_test
