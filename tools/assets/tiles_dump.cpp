/*
 * Prints the painted cells of one tile map as text lines. DumpTiles reads the options, settles the
 * asset folder the map belongs to, and turns the map's path into a name relative to that folder,
 * since the AssetDatabase loads by such names. It then loads the map and walks its layers cell by
 * cell. Usage mistakes return 2 before any folder is opened; a bad folder or map returns 1 with a
 * line on err.
 */
#include "tiles_dump.h"

#include "platform/assets/assets.h"
#include "platform/tilemap/tilemap.h"

#include <filesystem>

namespace ironstride_assets {
namespace fs = std::filesystem;

namespace {
// The asset folder a map belongs to: its nearest ancestor folder named "assets", else its own folder.
fs::path AssetRootOf(const fs::path& map) {
    // The innermost match wins: /a/assets/b/assets/m.tmx belongs to /a/assets/b/assets. The walk
    // stops at the filesystem root or when a relative path runs out.
    for (fs::path p = map.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
        if (p.filename() == "assets") return p;
    return map.parent_path();
}
} // namespace

int DumpTiles(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto usage = [&] {
        err << "usage: ironstride-assets tiles MAP.tmx [--root DIR] [--also DIR]...\n";
        return 2;
    };
    if (args.empty()) return usage();
    fs::path root;
    std::vector<fs::path> also;
    // Options come in pairs after the map. A later --root replaces an earlier one, while each
    // --also adds a folder.
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return usage();
        if (args[i] == "--root")
            root = args[i + 1];
        else if (args[i] == "--also")
            also.emplace_back(args[i + 1]);
        else
            return usage();
    }
    std::error_code ec;
    // Both paths are made absolute and normal, because the comparison below works on their text
    // and does not follow links.
    fs::path map = fs::absolute(args[0], ec).lexically_normal();
    root = (root.empty() ? AssetRootOf(map) : fs::absolute(root, ec)).lexically_normal();
    // A root given as "assets/" ends in an empty name; this drops the trailing separator.
    if (!root.has_filename()) root = root.parent_path();
    fs::path relative = map.lexically_relative(root);
    // An empty result or a leading ".." means the map lies outside the root and has no asset name
    // there.
    if (relative.empty() || *relative.begin() == "..") {
        err << args[0] << ": not inside the asset folder " << root.generic_string() << "\n";
        return 1;
    }

    // Error lines name files from the current folder when they lie below it ("assets/tilemaps/a.tmx").
    fs::path shownRoot = root.lexically_relative(fs::current_path(ec));
    // ec holds the outcome of current_path alone, as each call resets it.
    if (ec || shownRoot.empty() || *shownRoot.begin() == "..") shownRoot = root;
    platform::AssetDatabase db;
    if (!db.AddRoot(root, shownRoot.generic_string())) {
        err << root.generic_string() << ": not a folder\n";
        return 1;
    }
    for (const fs::path& a : also)
        if (!db.AddRoot(a, a.lexically_normal().generic_string())) {
            err << a.generic_string() << ": not a folder\n";
            return 1;
        }
    std::string error;
    platform::AssetRef<platform::TileMap> tiles = db.Load<platform::TileMap>(relative.generic_string(), &error);
    if (!tiles) {
        err << error << "\n";
        return 1;
    }
    for (const platform::TileLayer& layer : tiles->tileLayers)
        for (platform::CellPosition p : layer.Bounds()) {
            platform::TileCell cell = layer.GetCell(p);
            // Unpainted cells within the layer's bounds print nothing.
            if (!cell) continue;
            out << layer.path << ' ' << p.x << ' ' << p.y << ' ' << cell.image.tileset->name << ' ' << cell.image.id
                << ' ' << platform::TileFlipsText(cell.flips) << '\n';
        }
    return 0;
}

} // namespace ironstride_assets
