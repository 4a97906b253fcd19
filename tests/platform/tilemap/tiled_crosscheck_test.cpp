// Tiled itself as the reference: each layout of the sample map is exported by Tiled (as JSON, read
// here on its own terms, and re-saved as TMX, read by our reader), and every painted cell must agree.
// Skipped where Tiled is not installed (./dev installs it).
#include "tilemap_fixture.h"

#include <nlohmann/json.hpp>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>

using namespace platform;
using namespace tilemap_test;

namespace {

// Turns a map into text lines, one per painted cell, along two separate routes and compares the
// lists. OurCells prints what our reader loaded; TiledCells rebuilds the same lines from Tiled's
// JSON export, with its own base64 and byte decoding so that a mistake in our reader cannot hide
// in shared code. The lists are compared in order, so both routes must emit layers, rows and
// columns in the same sequence. The test writes a map, loads it, runs Tiled as a child process,
// then loads the TMX that Tiled saved.
bool TiledInstalled() { return std::system("command -v tiled > /dev/null 2>&1") == 0; }

// The string goes through the shell, so callers put their paths in single quotes. The offscreen
// platform lets Qt start without a display; as output is discarded, a failed run shows only as
// false.
bool RunTiled(const std::string& args) {
    std::string command = "QT_QPA_PLATFORM=offscreen tiled " + args + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// "LAYER X Y TILESET ID FLAGS" per painted cell, layers in document order, cells y then x.
std::vector<std::string> OurCells(const TileMap& map) {
    std::vector<std::string> lines;
    for (const TileLayer& layer : map.tileLayers)
        for (CellPosition p : layer.Bounds())
            if (TileCell cell = layer.GetCell(p))
                lines.push_back(layer.path + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                                cell.image.tileset->name + " " + std::to_string(cell.image.id) + " " +
                                TileFlipsText(cell.flips));
    return lines;
}

// Gathers 6 bits per character and emits a byte once 8 are held. "AQAA" gives 0, 16, 0, 0: after
// 'Q' 12 bits are held, 16 >> 4 is byte 1 and 4 bits stay; the rest gives two zero bytes. Bits
// pushed off the top of acc were already written out.
std::string DecodeBase64(const std::string& text) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // strchr also finds the terminating null, so a null character must be kept out or it would
        // count as digit 64.
        const char* at = c ? std::strchr(alphabet, c) : nullptr;
        if (!at) continue; // padding and whitespace
        acc = acc << 6 | uint32_t(at - alphabet);
        if ((bits += 6) >= 8) out += char(acc >> (bits -= 8) & 0xFF);
    }
    return out;
}

std::vector<uint32_t> DecodeData(const nlohmann::json& data, const std::string& compression, std::size_t cells) {
    // A JSON array already holds the gids as numbers; only a string needs decoding.
    if (data.is_array()) return data.get<std::vector<uint32_t>>();
    std::string bytes = DecodeBase64(data.get<std::string>()), raw(cells * 4, '\0');
    if (compression == "zstd") {
        // ZSTD_decompress returns the number of bytes written, which becomes the size of raw.
        raw.resize(ZSTD_decompress(raw.data(), raw.size(), bytes.data(), bytes.size()));
    } else if (!compression.empty()) {
        // Zeroing leaves the allocator fields null, which tells zlib to use its default ones;
        // inflateInit2 reads them.
        z_stream z{};
        inflateInit2(&z, 15 + 32); // zlib or gzip, from the header
        z.next_in = reinterpret_cast<Bytef*>(bytes.data());
        z.avail_in = uInt(bytes.size());
        z.next_out = reinterpret_cast<Bytef*>(raw.data());
        z.avail_out = uInt(raw.size());
        // One Z_FINISH call can take the whole stream because raw already has room for w * h cells
        // of 4 bytes.
        inflate(&z, Z_FINISH);
        inflateEnd(&z);
    } else {
        raw = bytes;
    }
    // Gids are stored low byte first: 01 00 00 80 becomes 0x80000001. The cast through uint8_t
    // keeps a byte such as 0x80 from being sign-extended over the higher bits.
    std::vector<uint32_t> gids(raw.size() / 4);
    for (std::size_t i = 0; i < gids.size(); ++i)
        for (int b = 0; b < 4; ++b)
            gids[i] |= uint32_t(uint8_t(raw[4 * i + std::size_t(b)])) << (8 * b);
    return gids;
}

// Tiled's own reading, from its JSON export: column/row cells, flipped and shifted by our convention.
std::vector<std::string> TiledCells(const nlohmann::json& map) {
    struct Cell {
        std::string layer;
        int64_t column, row;
        uint32_t gid;
    };
    std::vector<Cell> cells;
    // Keeps document order, which byLayer loses because a std::map sorts its keys by name.
    std::vector<std::string> order;
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& layers,
                                                                            const std::string& prefix) {
        for (const nlohmann::json& l : layers) {
            std::string path = prefix + l["name"].get<std::string>();
            if (l["type"] == "group") {
                walk(l["layers"], path + "/");
                continue;
            }
            if (l["type"] != "tilelayer") continue;
            order.push_back(path);
            std::string compression = l.value("compression", "");
            // Cell i of a block w wide lies at column x0 + i % w, row y0 + i / w: in a chunk at
            // -16, 0 that is 16 wide, i = 17 is column -15, row 1.
            auto add = [&](const nlohmann::json& data, int64_t x0, int64_t y0, int64_t w, int64_t h) {
                std::vector<uint32_t> gids = DecodeData(data, compression, std::size_t(w * h));
                for (int64_t i = 0; i < int64_t(gids.size()); ++i)
                    if (gids[std::size_t(i)]) cells.push_back({path, x0 + i % w, y0 + i / w, gids[std::size_t(i)]});
            };
            if (l.contains("chunks"))
                for (const nlohmann::json& c : l["chunks"])
                    add(c["data"], c["x"], c["y"], c["width"], c["height"]);
            else
                add(l["data"], 0, 0, l["width"], l["height"]);
        }
    };
    walk(map["layers"], "");

    // The cell that becomes (0, 0). On a fixed map it is the bottom row, so row 3 of 4 gives y =
    // 0. On an infinite map it is the leftmost column and lowest row painted in any tile layer;
    // one origin for all layers keeps them aligned.
    int64_t originColumn = 0, originRow = map["height"].get<int64_t>() - 1;
    if (map["infinite"].get<bool>() && !cells.empty()) {
        // Starts from a real cell, not from 0, since all the painted cells may lie on one side of
        // 0.
        originColumn = cells[0].column;
        originRow = cells[0].row;
        for (const Cell& c : cells) {
            originColumn = std::min(originColumn, c.column);
            originRow = std::max(originRow, c.row);
        }
    }
    std::vector<std::pair<uint32_t, std::string>> tilesets;
    for (const nlohmann::json& t : map["tilesets"])
        tilesets.emplace_back(t["firstgid"].get<uint32_t>(), t["name"].get<std::string>());
    std::sort(tilesets.begin(), tilesets.end());

    std::map<std::string, std::vector<std::tuple<int64_t, int64_t, std::string>>> byLayer;
    for (const Cell& c : cells) {
        uint32_t gid = c.gid & 0x0FFFFFFFu;
        // Finds the last tileset whose firstgid is not above gid. The "\xff" name sorts after
        // ordinary names, so a tileset starting exactly at gid still counts. With firstgids 1 and
        // 9, gid 8 is tile 7 of the first and gid 9 is tile 0 of the second.
        auto ts = std::prev(std::upper_bound(tilesets.begin(), tilesets.end(), std::make_pair(gid, std::string("\xff"))));
        std::string flips = std::string(c.gid & FlipH ? "h" : "-") + (c.gid & FlipV ? "v" : "-") + (c.gid & FlipD ? "d" : "-");
        int64_t x = c.column - originColumn, y = originRow - c.row;
        // y comes first in the tuple so that the sort below gives y, then x, as OurCells does.
        byLayer[c.layer].emplace_back(y, x, ts->second + " " + std::to_string(gid - ts->first) + " " + flips);
    }
    std::vector<std::string> lines;
    for (const std::string& layer : order) {
        auto& list = byLayer[layer];
        std::sort(list.begin(), list.end());
        for (auto& [y, x, rest] : list)
            lines.push_back(layer + " " + std::to_string(x) + " " + std::to_string(y) + " " + rest);
    }
    return lines;
}

} // namespace

TEST(TiledCrossCheck, TiledReadsEveryLayoutAsWeDoAndWeReadWhatTiledSaves) {
    if (!TiledInstalled()) GTEST_SKIP() << "Tiled is not installed";
    AssetFolder folder;
    folder.Write("maps/sheet.tsx", SheetTileset());
    const struct {
        Layout layout;
        bool infinite;
    } cases[] = {{Layout::Csv, false},  {Layout::Zlib, false}, {Layout::Gzip, false}, {Layout::Zstd, false},
                 {Layout::Xml, false},  {Layout::Base64, true}, {Layout::Csv, true},  {Layout::Zstd, true}};
    for (const auto& c : cases) {
        std::string name = std::string(LayoutName(c.layout)) + (c.infinite ? "_infinite" : "_fixed");
        SCOPED_TRACE(name);
        MapOptions options;
        options.layout = c.layout;
        options.infinite = c.infinite;
        folder.Write("maps/" + name + ".tmx", SampleMap(options));
        std::string error;
        auto ours = folder.db.Load<TileMap>("maps/" + name + ".tmx", &error);
        ASSERT_TRUE(ours) << error;
        std::vector<std::string> expected = OurCells(*ours);
        // Guards the comparisons below: two empty lists would also be equal.
        ASSERT_EQ(expected.size(), 17u);

        std::string source = (folder.Path() / "maps" / (name + ".tmx")).string();
        std::string json = (folder.Path() / (name + ".json")).string();
        // TiledCells reads tileset names from the export, so the external sheet has to be embedded
        // in it.
        ASSERT_TRUE(RunTiled("--export-map json --embed-tilesets '" + source + "' '" + json + "'"));
        std::ifstream in(json);
        EXPECT_EQ(TiledCells(nlohmann::json::parse(in)), expected);

        // Tiled's own TMX of the same map (its chunk size, its attribute order) reads the same.
        std::string resaved = "maps/tiled_" + name + ".tmx";
        ASSERT_TRUE(RunTiled("--export-map tmx '" + source + "' '" + (folder.Path() / resaved).string() + "'"));
        auto theirs = folder.db.Load<TileMap>(resaved, &error);
        ASSERT_TRUE(theirs) << error;
        EXPECT_EQ(OurCells(*theirs), expected);
        // The cell lines say nothing about objects, so the points of one object are compared too;
        // on an infinite map they include the origin shift.
        EXPECT_EQ(theirs->objectLayers[0].objects[1].points, ours->objectLayers[0].objects[1].points);
    }
}
