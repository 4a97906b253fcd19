/*
 * Builds, as strings in memory, the TMX text of one sample map and the TSX text of its sheet
 * tileset. SampleMap is the main path: it joins fixed XML to two tile layers, and LayerData turns
 * each layer's grid into a data element. LayerData cuts the grid into one block or into chunks,
 * and Encode writes each block in the chosen layout. The binary layouts nest: gids become
 * little-endian bytes, then are compressed if the layout asks for it, then become Base64 text. No
 * state is kept between calls, so equal options give equal text.
 */
#include "tmx_writer.h"

#include <zlib.h>
#include <zstd.h>

#include <sstream>

namespace tilemap_test {

// The switch has no default, so a compiler can warn when a new enumerator lacks a name; "?" is
// reached only by a value without a case.
const char* LayoutName(Layout layout) {
    switch (layout) {
    case Layout::Csv: return "csv";
    case Layout::Base64: return "base64";
    case Layout::Zlib: return "zlib";
    case Layout::Gzip: return "gzip";
    case Layout::Zstd: return "zstd";
    case Layout::Xml: return "xml";
    }
    return "?";
}

// Holds empty cells, gids of both tilesets, each flip bit alone and all three together: the last
// row's second cell is 0xE0000001. Rows must stay equally long, because the cutting code takes the
// width from row 0.
Grid SampleFloor() {
    return {
        {1, 2, 0, 3, 4},
        {0, 5 | FlipH, 6, 0, 9},
        {12, 0, 0, 1 | FlipV, 2 | FlipD},
        {16, 1 | FlipH | FlipV | FlipD, 0, 0, 8},
    };
}

// Must keep the size of the floor grid, since SampleMap writes the floor's width and height on
// both layers. The empty right and bottom cells matter too: they leave one chunk of the default
// infinite map without tiles.
Grid SampleWalls() {
    return {
        {0, 0, 0, 0, 0},
        {0, 7, 7, 7, 0},
        {0, 7, 0, 0, 0},
        {0, 0, 0, 0, 0},
    };
}

// Packs three bytes into 24 bits and emits them as four 6-bit digits, highest first. The bytes 01
// 00 00 00 of gid 1 give "AQAA" for the first three and "AA==" for the last one.
std::string Base64(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size() is unsigned: size() - 2 would wrap to a huge number
    // for an input of 0 or 1 bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The uint8_t casts keep bytes above 0x7F from being sign-extended where char is signed,
        // which would overwrite the higher bits of v.
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6)
            out += alphabet[v >> s & 63];
    }
    // One leftover byte gives two digits and "==", two give three digits and "="; with none the
    // block is skipped, so empty input gives empty text.
    if (std::size_t rest = bytes.size() - i) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | (rest == 2 ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0);
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += rest == 2 ? alphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

namespace {
// Compresses in one call: the output is sized by deflateBound, which needs the initialised stream,
// so a single Z_FINISH can take the whole input. The windowBits value also picks the wrapper
// around the compressed data.
std::string Deflate(const std::string& bytes, int windowBits) {
    // The zeroed struct leaves the allocator hooks null, which makes zlib use its own.
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(bytes.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // avail_out now counts the unused tail, so subtracting it leaves just the bytes written.
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

// The cells of rows r0.., columns c0.. (width x height) of `grid`, 0 outside it.
std::vector<uint32_t> Cut(const Grid& grid, int r0, int c0, int width, int height) {
    std::vector<uint32_t> cells;
    // Cells come out row by row. The start may be negative, and the bounds are tested before
    // grid[r][c] is read, so cells outside the grid become 0.
    for (int r = r0; r < r0 + height; ++r)
        for (int c = c0; c < c0 + width; ++c)
            cells.push_back(r >= 0 && c >= 0 && r < int(grid.size()) && c < int(grid[0].size()) ? grid[r][c] : 0);
    return cells;
}

// The body of a <data> or <chunk> element, and its attributes on <data>.
std::string Encode(const std::vector<uint32_t>& cells, int width, Layout layout) {
    std::ostringstream s;
    switch (layout) {
    case Layout::Csv:
        s << "\n";
        for (std::size_t i = 0; i < cells.size(); ++i) {
            s << cells[i];
            // The comma also follows the last cell of a row, before the line break; only the very
            // last cell has none. A 5-wide row reads "1,2,0,3,4," and then the line ends.
            if (i + 1 < cells.size()) s << ",";
            if ((i + 1) % std::size_t(width) == 0) s << "\n";
        }
        return s.str();
    case Layout::Xml:
        s << "\n";
        // An empty cell keeps its tile element but loses the gid attribute, so the position of
        // later cells still follows from counting elements.
        for (uint32_t g : cells)
            s << (g ? "   <tile gid=\"" + std::to_string(g) + "\"/>\n" : std::string("   <tile/>\n"));
        return s.str();
    // The Base64 text is surrounded by line breaks and spaces, which a reader has to strip before
    // decoding.
    case Layout::Base64: return "\n   " + Base64(LittleEndianGids(cells)) + "\n  ";
    case Layout::Zlib: return "\n   " + Base64(Zlib(LittleEndianGids(cells))) + "\n  ";
    case Layout::Gzip: return "\n   " + Base64(Gzip(LittleEndianGids(cells))) + "\n  ";
    case Layout::Zstd: return "\n   " + Base64(Zstd(LittleEndianGids(cells))) + "\n  ";
    }
    return {};
}

std::string DataAttributes(Layout layout) {
    switch (layout) {
    case Layout::Csv: return " encoding=\"csv\"";
    case Layout::Xml: return "";
    case Layout::Base64: return " encoding=\"base64\"";
    case Layout::Zlib: return " encoding=\"base64\" compression=\"zlib\"";
    case Layout::Gzip: return " encoding=\"base64\" compression=\"gzip\"";
    case Layout::Zstd: return " encoding=\"base64\" compression=\"zstd\"";
    }
    return {};
}

// Needs at least one row, as the width is read from grid[0]. A finite map gets one body for the
// whole grid, an infinite one a chunk element per non-empty block.
std::string LayerData(const Grid& grid, const MapOptions& o) {
    int width = int(grid[0].size()), height = int(grid.size());
    std::string s = "  <data" + DataAttributes(o.layout) + ">";
    if (!o.infinite) return s + Encode(Cut(grid, 0, 0, width, height), width, o.layout) + "</data>\n";
    // Chunks aligned to multiples of the chunk size in Tiled's cells, as Tiled aligns them.
    auto floorTo = [&](int v) { return v >= 0 ? v / o.chunkSize * o.chunkSize : -((-v + o.chunkSize - 1) / o.chunkSize) * o.chunkSize; };
    s += "\n";
    // Integer division truncates towards zero, so floorTo rounds the magnitude of negatives up.
    // With the defaults, origin row -2 gives -((2 + 3) / 4) * 4 = -4, and column -3 also gives -4.
    // Rows -4 and 0 lie below the end at 2, and so do columns -4 and 0, which makes four candidate
    // chunks.
    for (int row = floorTo(o.originRow); row < o.originRow + height; row += o.chunkSize)
        for (int col = floorTo(o.originColumn); col < o.originColumn + width; col += o.chunkSize) {
            // Subtracting the origin turns map cells into grid indices: chunk row -4 with origin
            // -2 starts at grid row -2, so its first two rows are padding.
            std::vector<uint32_t> cells = Cut(grid, row - o.originRow, col - o.originColumn, o.chunkSize, o.chunkSize);
            // For the walls with default options, the chunk at 0,0 covers grid rows from 2 and
            // columns from 3, all zero, so three chunks are written.
            bool any = false;
            for (uint32_t g : cells)
                any |= g != 0;
            if (!any) continue; // Tiled writes no chunk for an empty area
            s += "   <chunk x=\"" + std::to_string(col) + "\" y=\"" + std::to_string(row) + "\" width=\"" +
                 std::to_string(o.chunkSize) + "\" height=\"" + std::to_string(o.chunkSize) + "\">" +
                 Encode(cells, o.chunkSize, o.layout) + "</chunk>\n";
        }
    return s + "  </data>\n";
}
} // namespace

// Shifts instead of copying memory, so the byte order doesn't depend on the host: 5 | FlipH is
// 0x80000005 and becomes 05 00 00 80.
std::string LittleEndianGids(const std::vector<uint32_t>& gids) {
    std::string bytes;
    for (uint32_t g : gids)
        for (int i = 0; i < 4; ++i)
            bytes += char(g >> (8 * i) & 0xFF);
    return bytes;
}

// 15 selects the largest window with a zlib header; adding 16 asks zlib for a gzip header and
// trailer instead.
std::string Zlib(const std::string& bytes) { return Deflate(bytes, 15); }
std::string Gzip(const std::string& bytes) { return Deflate(bytes, 15 + 16); }

// ZSTD_compressBound gives the worst-case size, so one call fits; the returned byte count then
// trims the buffer.
std::string Zstd(const std::string& bytes) {
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
    return out;
}


// The XML declaration must be the very first text, so it follows the raw string's opening
// directly. Tile 2 is gid 3 in the map, where the sheet's firstgid is 1.
std::string SheetTileset() {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="sheet" tilewidth="16" tileheight="16" tilecount="8" columns="4">
 <properties>
  <property name="style" value="stone"/>
 </properties>
 <image source="sheet.png" width="64" height="32"/>
 <tile id="2" type="Wall">
  <properties>
   <property name="solid" type="bool" value="true"/>
   <property name="height" type="float" value="1.5"/>
  </properties>
 </tile>
</tileset>
)";
}

std::string SampleMap(const MapOptions& o) {
    const Grid floor = SampleFloor(), walls = SampleWalls();
    int width = int(floor[0].size()), height = int(floor.size());
    // Object pixel positions are relative to the map's top-left; on an infinite map that is Tiled's
    // cell (0, 0), so the sample's grid starts at originColumn, originRow cells from it.
    double ox = o.infinite ? o.originColumn * 16.0 : 0, oy = o.infinite ? o.originRow * 16.0 : 0;
    // std::to_string prints six decimals: px(1.5) is "24.000000" on a finite map and, with origin
    // column -3, "-24.000000" on an infinite one.
    auto px = [&](double cells) { return std::to_string(ox + cells * 16); };
    auto py = [&](double cells) { return std::to_string(oy + cells * 16); };
    // nextlayerid and nextobjectid are one above the highest ids used below, 5 and 6; raise them
    // when adding a layer or an object.
    std::string s = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width=")" +
                    std::to_string(width) + "\" height=\"" + std::to_string(height) +
                    R"(" tilewidth="16" tileheight="16" infinite=")" + (o.infinite ? "1" : "0") +
                    R"(" nextlayerid="6" nextobjectid="7">
 <properties>
  <property name="title" value="Sample"/>
  <property name="tint" type="color" value="#ff336699"/>
  <property name="boss" type="class" propertytype="Guard">
   <properties>
    <property name="hp" type="int" value="5"/>
   </properties>
  </property>
 </properties>
)";
    // The embedded form has the same gids and the Wall tile, but not the properties that
    // SheetTileset gives the sheet and that tile.
    if (o.externalSheet)
        s += R"( <tileset firstgid="1" source="sheet.tsx"/>
)";
    else
        s += R"( <tileset firstgid="1" name="sheet" tilewidth="16" tileheight="16" tilecount="8" columns="4">
  <image source="sheet.png" width="64" height="32"/>
  <tile id="2" type="Wall"/>
 </tileset>
)";
    // The ids 0, 3 and 7 have gaps, so tilecount 3 is not the highest id plus one. The line break
    // inside the "note" property is part of its value, so that raw text must not be re-indented.
    // The crate object's gid 2147483650 is 0x80000002, gid 2 with FlipH set.
    s += R"( <tileset firstgid="9" name="props" tilewidth="16" tileheight="16" tilecount="3" columns="0">
  <grid orientation="orthogonal" width="1" height="1"/>
  <tile id="0" class="Crate">
   <image width="16" height="16" source="props/crate.png"/>
  </tile>
  <tile id="3">
   <properties>
    <property name="note">two
lines</property>
   </properties>
   <image width="16" height="16" source="props/barrel.png"/>
  </tile>
  <tile id="7">
   <image width="16" height="16" source="props/lamp.png"/>
  </tile>
 </tileset>
 <layer id="1" name="Floor" width=")" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + R"(">
  <properties>
   <property name="walkable" type="bool" value="true"/>
  </properties>
)" + LayerData(floor, o) +
         R"( </layer>
 <group id="2" name="Level">
  <group id="3" name="Solid">
   <layer id="4" name="Walls" width=")" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">\n" + LayerData(walls, o) +
         R"(   </layer>
  </group>
 </group>
 <objectgroup id="5" name="Spawns">
  <object id="1" name="hero" type="Spawn" x=")" +
         px(1.5) + "\" y=\"" + py(2.5) + R"(">
   <properties>
    <property name="count" type="int" value="3"/>
    <property name="next" type="object" value="2"/>
    <property name="speed" type="float" value="2.5"/>
    <property name="icon" type="file" value="props/crate.png"/>
   </properties>
   <point/>
  </object>
  <object id="2" name="route" class="Patrol" x=")" +
         px(0.5) + "\" y=\"" + py(0.5) + R"(">
   <polyline points="0,0 32,0 32,48"/>
  </object>
  <object id="3" name="room" x=")" +
         px(1) + "\" y=\"" + py(1) + R"(" width="48" height="16"/>
  <object id="4" name="pool" x=")" +
         px(3) + "\" y=\"" + py(2) + R"(" width="32" height="16">
   <ellipse/>
  </object>
  <object id="5" name="yard" x=")" +
         px(0) + "\" y=\"" + py(4) + R"(">
   <polygon points="0,0 16,-16 32,0"/>
  </object>
  <object id="6" name="crate" gid="2147483650" x=")" +
         px(2) + "\" y=\"" + py(4) + R"(" width="16" height="16" rotation="90"/>
 </objectgroup>
</map>
)";
    return s;
}

} // namespace tilemap_test
