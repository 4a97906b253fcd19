/*
 * Runs the asset tool's commands and does the work of `check` itself. Run picks the command from
 * the first argument: `tiles` goes to DumpTiles, while `check` collects its folders and calls
 * CheckAssets. That lists the loadable files under the folder, loads each through one
 * AssetDatabase, and passes those that load to the level-map check. Load errors and map findings
 * share one set of printed lines, so a line appears once, and the error count decides the exit
 * status.
 */
#include "checker.h"

#include "tiles_dump.h"

#include "platform/assets/assets.h"
#include "tilemap/level_map_check.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace ironstride_assets {
namespace fs = std::filesystem;

CheckSummary CheckAssets(const fs::path& dir, const std::vector<fs::path>& extraRoots, std::ostream& out) {
    CheckSummary summary;
    platform::AssetDatabase db;
    // With no folder to check it stops here, but still prints the closing count line.
    if (!db.AddRoot(dir, dir.lexically_normal().generic_string())) {
        out << dir.generic_string() << ": not a folder\n";
        summary.errors = 1;
        out << "checked 0 assets, 1 errors\n";
        return summary;
    }
    // A missing extra folder is an error without ending the check; the assets under dir are still
    // loaded.
    for (const fs::path& extra : extraRoots)
        if (!db.AddRoot(extra, extra.lexically_normal().generic_string())) {
            out << extra.generic_string() << ": not a folder\n";
            ++summary.errors;
        }

    // Sorted, so that the report reads the same on every machine.
    std::vector<std::string> files;
    std::error_code ec;
    // Stepping with an error code keeps a failing folder from throwing. The walk ends there, the
    // error is reported below, and the files found so far are still checked.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Kept apart from ec, so that a failed type query on one entry does not end the walk.
        std::error_code typeError;
        if (it->is_directory(typeError)) continue;
        std::string ext = it->path().extension().string();
        // Lower-cased so that .PNG finds the loader of .png; the cast is needed because tolower is
        // undefined for negative values.
        for (char& c : ext)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (!platform::AssetDatabase::HasLoader(ext)) continue;
        files.push_back(it->path().lexically_relative(dir).generic_string());
    }
    if (ec) {
        out << dir.generic_string() << ": " << ec.message() << "\n";
        ++summary.errors;
    }
    std::sort(files.begin(), files.end());

    std::set<std::string> reported; // a broken asset is reported once, however many refer to it
    game::MapCheckReport maps;       // tile-map levels, read against their tile catalogues
    for (const std::string& file : files) {
        ++summary.assets;
        std::string error;
        auto asset = db.Load<platform::Asset>(file, &error);
        // An asset that fails because of another returns that one's error line, so the line itself
        // is the key for duplicates.
        if (!asset && reported.insert(error).second) {
            out << error << "\n";
            ++summary.errors;
        }
        if (asset) game::CheckLevelMaps(db, *asset, maps);
    }
    for (const std::string& line : maps.errors)
        if (reported.insert(line).second) {
            out << line << "\n";
            ++summary.errors;
        }
    // Warnings are printed but not counted, so they leave the exit status at 0.
    for (const std::string& line : maps.warnings)
        if (reported.insert(line).second) out << "warning: " << line << "\n";
    out << "checked " << summary.assets << " assets, " << summary.errors << " errors\n";
    return summary;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto usage = [&] {
        err << "usage: ironstride-assets check DIR [--also DIR]...\n"
               "  Checks every asset under DIR; --also adds a folder searched for references.\n"
               "       ironstride-assets tiles MAP.tmx [--root DIR] [--also DIR]...\n"
               "  Prints LAYER X Y TILESET ID FLAGS for every painted cell of MAP (a path from the current\n"
               "  folder). Its tilesets are looked up in the asset folder: the nearest folder above MAP\n"
               "  named assets, or MAP's own folder, or --root.\n";
        return 2;
    };
    if (!args.empty() && args[0] == "tiles") {
        if (args.size() == 1) return usage();
        return DumpTiles({args.begin() + 1, args.end()}, out, err);
    }
    if (args.size() < 2 || args[0] != "check") return usage();
    fs::path dir = args[1];
    std::vector<fs::path> extra;
    for (std::size_t i = 2; i < args.size(); ++i) {
        // The increment consumes the folder; an --also with nothing after it is a usage error.
        if (args[i] == "--also" && i + 1 < args.size())
            extra.emplace_back(args[++i]);
        else
            return usage();
    }
    CheckSummary s = CheckAssets(dir, extra, out);
    return s.errors ? 1 : 0;
}

} // namespace ironstride_assets
