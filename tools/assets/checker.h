#pragma once
// The asset checker behind `ironstride-assets check DIR`: loads every asset under DIR through the
// same database the game uses, so every type linked into the program is known by its registration.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace ironstride_assets {

struct CheckSummary {
    int assets = 0; // files checked: every .json and every file a loader is registered for
    int errors = 0; // distinct error lines printed
};

// Prints one line per error, then "checked N assets, M errors". `extraRoots` are searched after DIR
// for references (the build's generated assets) but not checked themselves.
CheckSummary CheckAssets(const std::filesystem::path& dir,
                         const std::vector<std::filesystem::path>& extraRoots, std::ostream& out);

// The command line: "check DIR [--also DIR]...". Returns the exit status (0 clean, 1 errors, 2 usage).
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace ironstride_assets
