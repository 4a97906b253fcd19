#pragma once
// `ironstride-assets tiles MAP.tmx`: one line per non-empty cell of every tile layer, for checking a
// map by eye or by diff.
#include <ostream>
#include <string>
#include <vector>

namespace ironstride_assets {

// `args` after "tiles": MAP [--root DIR] [--also DIR]... Prints "LAYER X Y TILESET ID FLAGS" lines to
// `out`; returns 0, or 1 with the error line on `err` (2: usage).
int DumpTiles(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace ironstride_assets
