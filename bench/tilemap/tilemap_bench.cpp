// Reading tile-map levels: a 256 x 256 map of five tile layers (a full floor, walls on a third of the
// cells, boxes on a twentieth, sparse spawn and patrol cells; 64-tile sheet), from memory.
//   BM_ReadMap/<layout>   the whole read: XML, decoding, decompression, a tileset check of every gid,
//                         and the flip to north-up rows; bytes/s of the file and cells/s (5 x 65 536)
//   BM_Decompress/<...>   zlib or zstd alone on one layer's bytes: what any reader pays
//   BM_VisitLayer         every cell of one layer through GetCell, as level generation walks it
#include "platform/tilemap/tilemap.h"
#include "platform/tilemap/tmx_writer.h"

#include <benchmark/benchmark.h>
#include <zlib.h>
#include <zstd.h>

#include <random>

namespace {
using namespace platform;
using namespace tilemap_test;

// Each benchmark builds its input from seeded random cells before its timed loop, so the loop
// measures only reading, decompressing or visiting. The cells become gid text or bytes in one
// layout, and for the two benchmarks that read a map they are wrapped in a complete XML document
// held in memory. Since the seeds are fixed, the layouts carry identical cells and their timings
// can be compared.
constexpr int Side = 256;
constexpr int Layers = 5;

// Seeding with the layer index makes repeated calls return the same cells. `layer` must be below
// Layers because it indexes `fill`. Cells that are not filled stay 0, the empty gid.
std::vector<uint32_t> LayerCells(int layer) {
    std::mt19937 rng(uint32_t(layer + 1));
    const double fill[Layers] = {1.0, 0.33, 0.05, 0.01, 0.01};
    std::vector<uint32_t> cells(Side * Side);
    // Painted gids run from 1 to 64, which matches the map's firstgid of 1 and tilecount of 64, so
    // they pass the reader's tileset check. About one painted cell in eight also carries the flip
    // flag.
    for (uint32_t& c : cells)
        if (std::uniform_real_distribution<double>(0, 1)(rng) < fill[layer])
            c = (1 + rng() % 64) | (rng() % 8 == 0 ? FlipH : 0);
    return cells;
}

std::string Encode(const std::vector<uint32_t>& cells, Layout layout) {
    switch (layout) {
    case Layout::Csv: {
        std::string s;
        // Every cell but the last gets a comma, and every 256th a line break: cell 255 ends in a
        // comma and a newline, cell 65535 in a newline alone.
        for (std::size_t i = 0; i < cells.size(); ++i)
            s += std::to_string(cells[i]) + (i + 1 < cells.size() ? "," : "") + ((i + 1) % Side ? "" : "\n");
        return s;
    }
    // Compression runs on the packed gids first and Base64 comes last, because raw bytes cannot
    // stand in XML text.
    case Layout::Zlib: return Base64(Zlib(LittleEndianGids(cells)));
    case Layout::Zstd: return Base64(Zstd(LittleEndianGids(cells)));
    default: return Base64(LittleEndianGids(cells));
    }
}

std::string BigMap(Layout layout) {
    // These attributes must describe what Encode returns for the same layout, or the reader would
    // decode the data wrongly.
    const char* attributes = layout == Layout::Csv    ? "encoding=\"csv\""
                             : layout == Layout::Zlib ? "encoding=\"base64\" compression=\"zlib\""
                             : layout == Layout::Zstd ? "encoding=\"base64\" compression=\"zstd\""
                                                      : "encoding=\"base64\"";
    // The sizes written as 256 here and in the layer tags must follow Side if it changes.
    std::string s = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" width="256" height="256" tilewidth="16" tileheight="16" infinite="0">
 <tileset firstgid="1" name="pieces" tilewidth="16" tileheight="16" tilecount="64" columns="8">
  <image source="pieces.png" width="128" height="128"/>
 </tileset>
)";
    for (int l = 0; l < Layers; ++l)
        s += " <layer id=\"" + std::to_string(l + 1) + "\" name=\"L" + std::to_string(l) +
             "\" width=\"256\" height=\"256\">\n  <data " + attributes + ">\n" + Encode(LayerCells(l), layout) +
             "\n  </data>\n </layer>\n";
    return s + "</map>\n";
}

void BM_ReadMap(benchmark::State& state, Layout layout) {
    const std::string text = BigMap(layout);
    TileMapReadOptions options;
    options.displayName = "bench.tmx";
    for (auto _ : state) {
        // The result dies at the end of each iteration, so freeing the map is part of the measured
        // time.
        TileRead<TileMap> r = ReadTileMap(text, options);
        if (!r) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.value.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * Side * Side * Layers);
    state.counters["file_kB"] = double(text.size()) / 1024;
}
BENCHMARK_CAPTURE(BM_ReadMap, csv, Layout::Csv)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadMap, base64, Layout::Base64)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadMap, zlib, Layout::Zlib)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadMap, zstd, Layout::Zstd)->Unit(benchmark::kMillisecond);

void BM_Decompress(benchmark::State& state, Layout layout) {
    const std::string raw = LittleEndianGids(LayerCells(0));
    const std::string packed = layout == Layout::Zlib ? Zlib(raw) : Zstd(raw);
    // Sized once to the exact unpacked length, 65,536 gids of 4 bytes, so the loop allocates no
    // output buffer.
    std::string out(raw.size(), '\0');
    for (auto _ : state) {
        if (layout == Layout::Zlib) {
            // uncompress reads the buffer's capacity from `size` and overwrites it with the length
            // written, so it is set anew each time.
            uLongf size = uLongf(out.size());
            uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                       uLong(packed.size()));
        } else {
            ZSTD_decompress(out.data(), out.size(), packed.data(), packed.size());
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Side * Side);
}
BENCHMARK_CAPTURE(BM_Decompress, zlib_one_layer, Layout::Zlib)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Decompress, zstd_one_layer, Layout::Zstd)->Unit(benchmark::kMicrosecond);

void BM_VisitLayer(benchmark::State& state) {
    TileMapReadOptions options;
    options.displayName = "bench.tmx";
    TileRead<TileMap> r = ReadTileMap(BigMap(Layout::Zstd), options);
    // Layer 1 is the one filled to about a third, so the walk meets both empty and painted cells.
    // The reference points into `r`, which must outlive the loop.
    const TileLayer& walls = r.value->tileLayers[1];
    for (auto _ : state) {
        // Summing the ids gives the visit a result that the compiler cannot discard.
        int64_t painted = 0;
        for (CellPosition p : walls.Bounds())
            if (TileCell cell = walls.GetCell(p)) painted += cell.image.id;
        benchmark::DoNotOptimize(painted);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Side * Side);
}
BENCHMARK(BM_VisitLayer)->Unit(benchmark::kMicrosecond);

} // namespace
