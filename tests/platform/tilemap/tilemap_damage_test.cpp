// Damaged maps: each gives one line naming the file, the layer and what was wrong, and no crash.
#include "tilemap_fixture.h"

#include <algorithm>
#include <map>

using namespace platform;
using namespace tilemap_test;

namespace {

// Feeds the reader broken text and compares the complete error line, so a change of wording in the
// reader has to be repeated here. Map, Csv and Compressed build a small document around one fault,
// and Read parses it with tilesets served from memory, so the table needs no files. The last test
// goes through a database over a real folder instead. These shared tilesets leave a gap on
// purpose: 'props' starts at gid 9 and holds ids 0 and 3, so gids 9 and 12 exist while 10 and 11
// do not.
const char* tilesets = R"( <tileset firstgid="1" source="sheet.tsx"/>
 <tileset firstgid="9" name="props" tilewidth="16" tileheight="16" tilecount="2" columns="0">
  <tile id="0"><image width="16" height="16" source="crate.png"/></tile>
  <tile id="3"><image width="16" height="16" source="barrel.png"/></tile>
 </tileset>
)";

// A 5 x 4 map whose one tile layer, inside the group "Level", holds `data` (the whole <data> element).
std::string Map(const std::string& data, const std::string& size = R"(width="5" height="4")",
                const std::string& sets = tilesets, const char* infinite = "0") {
    // `size` replaces only the attributes of <map>; the layer stays 5 x 4, so a case with a bad
    // map size has nothing wrong in its layer. The chunk cases pass "1" for `infinite`.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" )" +
           size + R"( tilewidth="16" tileheight="16" infinite=")" + infinite + R"(">
)" + sets + R"( <group id="1" name="Level">
  <layer id="2" name="Floor" width="5" height="4">
)" + data + R"(
  </layer>
 </group>
</map>
)";
}

// Puts the same gid in all cells. The layer needs 20, so Csv(19) is one short and Csv(21) one too
// long, while Csv(20, 99) has the right length and fails only on its gid.
std::string Csv(int cells, uint32_t gid = 1) {
    std::string s = "<data encoding=\"csv\">";
    for (int i = 0; i < cells; ++i)
        s += (i ? "," : "") + std::to_string(gid);
    return s + "</data>";
}

// Encodes the bytes exactly as given, so a cut or garbage stream is still valid base64 and the
// fault is met by the decompressor, not before it.
std::string Compressed(const char* compression, const std::string& bytes) {
    return std::string("<data encoding=\"base64\" compression=\"") + compression + "\">" + Base64(bytes) + "</data>";
}

TileRead<TileMap> Read(const std::string& text) {
    // The resolver's whole world, keyed by asset path. A tileset source is looked up relative to
    // the map's folder: "sheet.tsx" in maps/m.tmx is asked for as "maps/sheet.tsx". A case that
    // wants a missing tileset names one that is not listed here.
    std::map<std::string, std::string> files = {{"maps/sheet.tsx", SheetTileset()},
                                                {"maps/broken.tsx", "<tileset name=\"b\" tilewidth=\"x\"/>"}};
    TileMapReadOptions options;
    options.displayName = "assets/maps/m.tmx";
    options.assetPath = "maps/m.tmx";
    // Stands in for the asset database. Failure is a null result with the reason in `error`, which
    // the reader puts after its own "tileset '...': ". The capture by reference holds because
    // ReadTileMap runs before `files` goes out of scope.
    options.resolveTileset = [&files](const std::string& path, std::string& error) -> AssetRef<Tileset> {
        auto it = files.find(path);
        if (it == files.end()) {
            error = "assets/" + path + ": no such asset";
            return nullptr;
        }
        TileMapReadOptions o;
        o.displayName = "assets/" + path;
        o.assetPath = path;
        TileRead<Tileset> t = ReadTileset(it->second, o);
        // Hands on the tileset reader's message, so for broken.tsx the final line names the map,
        // the source as written, the TSX file and the attribute at fault.
        error = t.error;
        return t.value;
    };
    return ReadTileMap(text, options);
}

struct DamageCase {
    const char* name;
    // Either a bare <data> element, which the loop below puts inside Map, or a whole document.
    std::string text;
    std::string error; // the whole line
};

TEST(TilemapDamage, EveryDamagedMapGivesItsOneLineError) {
    const std::string full = SampleMap({});
    const std::string cut = full.substr(0, full.find("</data>"));
    const long cutLines = std::count(cut.begin(), cut.end(), '\n'); // it ends on a line break: its last line
    // Twenty gids of 1, 80 bytes: exactly what the 5 x 4 layer expects, so the streams made from
    // it are wrong only where a case cuts or mislabels them.
    const std::string cells = LittleEndianGids(std::vector<uint32_t>(20, 1));
    // A zlib stream ends in a 4-byte checksum and a gzip stream in 8 bytes of checksum and length.
    // The table cuts 6 and 9 bytes, so both cuts reach past the trailer into the compressed data
    // itself.
    const std::string zlib = Zlib(cells), gzip = Gzip(cells), zstd = Zstd(cells);
    const std::string p = "assets/maps/m.tmx: ";
    // Faults inside the tile data name the layer by its full group path; faults of the map, its
    // tilesets or its properties carry only the file prefix `p`.
    const std::string layer = p + "layer 'Level/Floor': ";
    // Some numbers in the expected lines are derived. Gid 99 is tile 99 - 9 = 90 of 'props', and
    // gid 10 is tile 1, in its gap. Csv positions count from 1, so the third value is "cell 3".
    // Data that is too long is reported by the limit, not by its real count: 21 csv cells and the
    // 262144 cells of the compressed megabyte give the same line. The two far chunks hold one cell
    // each, but the span between them is 2^30 columns, far over the 16777216 cells allowed.
    const DamageCase cases[] = {
        {"empty file", "", p + "malformed XML (line 1: No document element found)"},
        // Cut where a save interrupted by a crash may end: inside the first layer's data.
        {"truncated XML", cut, p + "malformed XML (line " + std::to_string(cutLines) + ": Start-end tags mismatch)"},
        {"not a map", "<tileset name=\"x\"/>", p + "expected a <map> root element, found <tileset>"},
        {"base64 that does not decode", "<data encoding=\"base64\">AAAA!AAA</data>",
         layer + "data is not valid base64 (character '!' at offset 4)"},
        {"base64 cut mid-quad", "<data encoding=\"base64\">AAAAAAA</data>",
         layer + "data is not valid base64 (its length is not a multiple of 4)"},
        {"zlib stream cut short", Compressed("zlib", zlib.substr(0, zlib.size() - 6)),
         layer + "zlib data is cut short"},
        {"gzip stream cut short", Compressed("gzip", gzip.substr(0, gzip.size() - 9)),
         layer + "gzip data is cut short"},
        {"zstd frame cut short", Compressed("zstd", zstd.substr(0, zstd.size() - 3)),
         layer + "zstd data is cut short"},
        {"zlib stream damaged", Compressed("zlib", "xyzzy and more"),
         layer + "zlib data is damaged (incorrect header check)"},
        {"gzip that is zlib", Compressed("gzip", zlib), layer + "gzip data is damaged (incorrect header check)"},
        {"zstd damaged", Compressed("zstd", "\x28\xb5\x2f\xfd garbage"),
         layer + "zstd data is damaged (Data corruption detected)"},
        {"compressed bomb", Compressed("zlib", Zlib(std::string(1 << 20, '\0'))),
         layer + "data holds more than 20 cells, expected 20"},
        {"csv shorter than width x height", Csv(19), layer + "data holds 19 cells, expected 20"},
        {"csv longer than width x height", Csv(21), layer + "data holds more than 20 cells, expected 20"},
        {"base64 shorter", "<data encoding=\"base64\">" + Base64(LittleEndianGids(std::vector<uint32_t>(16, 1))) + "</data>",
         layer + "data holds 16 cells, expected 20"},
        {"base64 not whole cells", "<data encoding=\"base64\">" + Base64(std::string(81, '\0')) + "</data>",
         layer + "data holds 81 bytes, not a whole number of 4-byte cells"},
        {"xml tiles short", "<data><tile gid=\"1\"/><tile/></data>", layer + "data holds 2 cells, expected 20"},
        {"csv value not a number", "<data encoding=\"csv\">1,2,x3</data>",
         layer + "csv value 'x3' (cell 3) is not a tile id"},
        {"gid above 32 bits", "<data encoding=\"csv\">4294967296</data>",
         layer + "csv value '4294967296' (cell 1) is not a tile id"},
        {"gid beyond every tileset", Csv(20, 99),
         layer + "the tile at column 0, row 0 has gid 99: tileset 'props' has no tile 90 (it holds 0, 3)"},
        {"gid in a gap of an image collection", Csv(20, 10),
         layer + "the tile at column 0, row 0 has gid 10: tileset 'props' has no tile 1 (it holds 0, 3)"},
        {"gid below every tileset",
         Map(Csv(20, 1), R"(width="5" height="4")", R"( <tileset firstgid="5" source="sheet.tsx"/>)"),
         layer + "the tile at column 0, row 0 has gid 1, which no tileset holds"},
        {"unknown encoding", "<data encoding=\"hex\">00</data>",
         layer + "unknown data encoding 'hex' (expected csv or base64)"},
        {"unknown compression", "<data encoding=\"base64\" compression=\"lz4\">AAAA</data>",
         layer + "unknown data compression 'lz4' (expected zlib, gzip or zstd)"},
        {"no data", "", layer + "has no <data>"},
        {"missing TSX", Map(Csv(20), R"(width="5" height="4")", R"( <tileset firstgid="1" source="gone.tsx"/>)"),
         p + "tileset 'gone.tsx': assets/maps/gone.tsx: no such asset"},
        {"broken TSX", Map(Csv(20), R"(width="5" height="4")", R"( <tileset firstgid="1" source="broken.tsx"/>)"),
         p + "tileset 'broken.tsx': assets/maps/broken.tsx: tileset 'b': <tileset> attribute 'tilewidth' is 'x', "
             "not a whole number"},
        {"TSX climbing out of the assets",
         Map(Csv(20), R"(width="5" height="4")", R"( <tileset firstgid="1" source="../../etc/secret.tsx"/>)"),
         p + "tileset '../../etc/secret.tsx': source leaves the asset folder (\"..\")"},
        {"TSX at an absolute path",
         Map(Csv(20), R"(width="5" height="4")", R"( <tileset firstgid="1" source="/etc/secret.tsx"/>)"),
         p + "tileset '/etc/secret.tsx': source leaves the asset folder (absolute path)"},
        {"tileset without firstgid", Map(Csv(20), R"(width="5" height="4")", R"( <tileset source="sheet.tsx"/>)"),
         p + "tileset 'sheet.tsx': has no firstgid"},
        {"absurd map size", Map(Csv(20), R"(width="100000" height="100000")"),
         p + "the map's 100000 x 100000 cells are more than 16777216"},
        {"negative map size", Map(Csv(20), R"(width="-5" height="4")"),
         p + "<map> attribute 'width' is -5, expected 1 to 16777216"},
        {"size that is not a number", Map(Csv(20), R"(width="5x" height="4")"),
         p + "<map> attribute 'width' is '5x', not a whole number"},
        {"absurd chunk",
         Map(R"(<data encoding="csv"><chunk x="0" y="0" width="70000" height="70000">1</chunk></data>)",
             R"(width="5" height="4")", tilesets, "1"),
         layer + "<chunk> attribute 'width' is 70000, expected 1 to 65536"},
        {"chunks far apart",
         Map(R"(<data encoding="csv"><chunk x="-536870912" y="0" width="1" height="1">1</chunk>)"
             R"(<chunk x="536870911" y="0" width="1" height="1">1</chunk></data>)",
             R"(width="5" height="4")", tilesets, "1"),
         layer + "the map holds more than 16777216 cells over all its tile layers"},
        {"chunk data short",
         Map(R"(<data encoding="csv"><chunk x="-16" y="0" width="2" height="2">1,1,1</chunk></data>)",
             R"(width="5" height="4")", tilesets, "1"),
         layer + "chunk at -16, 0: data holds 3 cells, expected 4"},
        {"property of an unknown type",
         Map(Csv(20), R"(width="5" height="4")",
             std::string(tilesets) + R"( <properties><property name="p" type="vector" value="1"/></properties>)"),
         p + "property 'p': unknown type 'vector'"},
        {"int property that is not one",
         Map(Csv(20), R"(width="5" height="4")",
             std::string(tilesets) + R"( <properties><property name="n" type="int" value="3.5"/></properties>)"),
         p + "property 'n': '3.5' is not a whole number"},
        {"value with a line break, shown on one line",
         Map(Csv(20), R"(width="5" height="4")",
             std::string(tilesets) + "<properties><property name=\"n\" type=\"int\">3\n4</property></properties>"),
         p + "property 'n': '3\\n4' is not a whole number"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A bare <data> element is wrapped in the sample map; anything else is the whole file.
        bool isData = c.text.rfind("<data", 0) == 0 || std::string(c.name) == "no data";
        // Two cases have empty text and are told apart by name alone: "empty file" goes to the
        // reader as it is, while "no data" becomes a layer without a <data> element. Renaming "no
        // data" would turn it into a second empty file.
        TileRead<TileMap> r = Read(isData ? Map(c.text) : c.text);
        EXPECT_FALSE(r);
        // EXPECT, not ASSERT, so one wrong message does not hide the cases after it.
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(TilemapDamage, TooManyLayersRunOutOfTheCellBudget) {
    // 300 layers of 256 x 256 are 19.7 million cells: refused before the last ones are allocated.
    std::string layers;
    // One layer of 65536 empty cells, built once and repeated. The cells hold gid 0, so the map
    // needs no tileset, yet they count towards the limit like painted ones.
    std::string row = "<data encoding=\"base64\" compression=\"zlib\">" +
                      Base64(Zlib(std::string(256 * 256 * 4, '\0'))) + "</data>";
    for (int i = 0; i < 300; ++i)
        layers += "<layer id=\"" + std::to_string(i + 1) + "\" name=\"L" + std::to_string(i) +
                  "\" width=\"256\" height=\"256\">" + row + "</layer>\n";
    std::string text = R"(<map orientation="orthogonal" width="256" height="256" tilewidth="16" tileheight="16">)" +
                       layers + "</map>";
    TileRead<TileMap> r = Read(text);
    // 256 layers of 65536 cells are exactly 16777216, which is still allowed. Names start at L0,
    // so L255 is the last layer that fits and L256 the first refused.
    EXPECT_EQ(r.error, "assets/maps/m.tmx: layer 'L256': the map holds more than 16777216 cells over all its tile layers");
}

TEST(TilemapDamage, ABrokenMapInTheDatabaseNamesItsFileAndStaysBroken) {
    AssetFolder folder;
    folder.Write("maps/a.tmx", Map(Csv(19)));
    // The sheet must be there when the map is loaded, so that the missing cell is the only fault.
    // The "assets/" in the message is the name AssetFolder gave its root.
    folder.Write("maps/sheet.tsx", SheetTileset());
    std::string error;
    EXPECT_FALSE(folder.db.Load<TileMap>("maps/a.tmx", &error));
    EXPECT_EQ(error, "assets/maps/a.tmx: layer 'Level/Floor': data holds 19 cells, expected 20");
    // From maps/, the first ".." reaches the asset root and only the second leaves it.
    folder.Write("maps/b.tmx", Map(Csv(20), R"(width="5" height="4")", R"( <tileset firstgid="1" source="../../x.tsx"/>)"));
    EXPECT_FALSE(folder.db.Load<TileMap>("maps/b.tmx", &error));
    EXPECT_EQ(error, "assets/maps/b.tmx: tileset '../../x.tsx': source leaves the asset folder (\"..\")");
}

} // namespace
