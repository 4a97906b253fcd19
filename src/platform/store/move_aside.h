#pragma once
// Renaming a damaged database out of the way, together with its journal files.

#include <filesystem>
#include <string>

namespace platform::store_detail {

// Renames `file` and its "-wal" / "-shm" companions to "<name>.damaged-<UTC time>" (plus "-2", "-3"...
// when taken). The companions must go too: a stale WAL left beside a fresh database would be replayed
// into it (SQLite usually deletes them when the damaged file is closed; this covers the rest). Returns the
// new path of `file`, or an empty path with `error` set when `file` could not be moved; a companion that can
// be neither moved nor removed also counts as a failure.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& error);

} // namespace platform::store_detail
