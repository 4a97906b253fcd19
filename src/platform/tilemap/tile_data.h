#pragma once
// Private to the tile-map module: the encodings of a tile layer's <data> (and of an infinite map's
// <chunk>s), turned into raw gids (flip bits still set), row by row from the top.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::tilemap_detail {

enum class DataEncoding { Xml, Csv, Base64 };
enum class DataCompression { None, Zlib, Gzip, Zstd };

// Reads `encoding` and `compression` attribute texts; false with `error` for values Tiled never writes.
bool ParseDataFormat(std::string_view encoding, std::string_view compression, DataEncoding& e,
                     DataCompression& c, std::string& error);

// Exactly `expected` gids from `text` into `out` (resized to `expected`). Never allocates more than
// `expected` gids (plus the base64 bytes, which are no longer than the text): data that holds more is
// refused after `expected` + 1 cells, so a tiny compressed bomb costs nothing.
bool DecodeCells(std::string_view text, DataEncoding encoding, DataCompression compression,
                 std::size_t expected, std::vector<uint32_t>& out, std::string& error);

// "data holds 250 cells, expected 256" (and "more than" when decoding stopped early).
std::string CountMismatch(std::size_t found, bool more, std::size_t expected);

// A gid: decimal digits only, at most 2^32 - 1.
bool ParseGid(std::string_view text, uint32_t& gid);

} // namespace platform::tilemap_detail
