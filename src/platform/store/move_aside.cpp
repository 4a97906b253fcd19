/*
 * Renames a damaged database to a free, time-stamped name, then brings its two journal files along
 * under the matching name.
 */
#include "platform/store/move_aside.h"

#include <ctime>
#include <system_error>

namespace platform::store_detail {
namespace {

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

bool Taken(const std::filesystem::path& path) {
    std::error_code ec;
    // Looks at the link itself, so a dangling symlink also counts as taken.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path out = file;
    out += suffix;
    return out;
}

} // namespace

std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& error) {
    const std::string base = ".damaged-" + UtcStamp();
    std::string suffix = base;
    // A rename silently replaces an existing file, and the stamp only resolves seconds, so a
    // second copy within the same second moves on to "-2".
    for (int n = 2; Taken(WithSuffix(file, suffix)) || Taken(WithSuffix(file, suffix + "-wal")); ++n)
        suffix = base + "-" + std::to_string(n);

    std::error_code ec;
    const std::filesystem::path target = WithSuffix(file, suffix);
    std::filesystem::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* companion : {"-wal", "-shm"}) {
        const std::filesystem::path from = WithSuffix(file, companion);
        if (!Taken(from)) continue;
        // SQLite finds a journal by the database's name plus "-wal", so the moved copy keeps its
        // own.
        std::filesystem::rename(from, WithSuffix(target, companion), ec);
        // The main file has already moved by now, so an empty result does not mean it is still in
        // place.
        if (ec && !std::filesystem::remove(from, ec)) {
            error = "cannot move " + from.filename().string() + ": " + ec.message();
            return {};
        }
    }
    return target;
}

} // namespace platform::store_detail
