// Maps and tilesets as assets: ".tmx" and ".tsx" files under the asset folders, read once and shared,
// so that every map using one TSX holds the same Tileset and names the same tile images.
#include "platform/assets/asset_database.h"
#include "platform/reflect/type_builder.h"
#include "platform/tilemap/tilemap.h"
#include "platform/tilemap/tilemap_types.h"

#include <fstream>
#include <mutex>

namespace platform {
namespace {

// Levels are kilobytes; this only keeps a stray file from being read whole into memory.
constexpr std::uintmax_t MaxFileBytes = 64u << 20;

bool ReadFile(const LoadRequest& r, std::string& bytes, std::string& error) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(r.file, ec);
    if (ec) {
        error = "cannot be read (" + ec.message() + ")";
        return false;
    }
    if (size > MaxFileBytes) {
        error = "is " + std::to_string(size) + " bytes, more than a tile map may be (" +
                std::to_string(MaxFileBytes) + ")";
        return false;
    }
    std::ifstream in(r.file, std::ios::binary);
    bytes.resize(std::size_t(size));
    if (!in.read(bytes.data(), std::streamsize(size))) {
        error = "cannot be read";
        return false;
    }
    return true;
}

TileMapReadOptions OptionsFor(const LoadRequest& r) {
    TileMapReadOptions options;
    options.displayName = r.displayName;
    options.assetPath = r.path;
    return options;
}

// The database puts the file's name in front of a loader's error: drop the reader's own.
template <class T> std::shared_ptr<T> Finish(TileRead<T> read, const LoadRequest& r, std::string& error) {
    if (read) return std::move(read.value);
    const std::string prefix = r.displayName + ": ";
    error = read.error.rfind(prefix, 0) == 0 ? read.error.substr(prefix.size()) : read.error;
    return nullptr;
}

std::shared_ptr<Tileset> LoadTilesetAsset(const LoadRequest& r, std::string& error) {
    std::string bytes;
    if (!ReadFile(r, bytes, error)) return nullptr;
    return Finish(ReadTileset(bytes, OptionsFor(r)), r, error);
}

std::shared_ptr<TileMap> LoadTileMapAsset(const LoadRequest& r, std::string& error) {
    std::string bytes;
    if (!ReadFile(r, bytes, error)) return nullptr;
    TileMapReadOptions options = OptionsFor(r);
    AssetDatabase* db = r.database;
    options.resolveTileset = [db](const std::string& path, std::string& e) -> AssetRef<Tileset> {
        return db ? db->Load<Tileset>(path, &e) : nullptr;
    };
    return Finish(ReadTileMap(bytes, options), r, error);
}

} // namespace

void RegisterTilemapTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        AssetDatabase::RegisterLoader<Tileset>(".tsx", LoadTilesetAsset);
        AssetDatabase::RegisterLoader<TileMap>(".tmx", LoadTileMapAsset);
    });
    TypeOf<Tileset>();
    TypeOf<TileMap>();
    TypeOf<TileImage>();
}

} // namespace platform
