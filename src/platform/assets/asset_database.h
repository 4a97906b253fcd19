#pragma once
// The asset database: files under one or more asset folders, looked up in order (the source
// assets/ folder first, then the build's generated assets). The same path always yields the same
// asset object. JSON assets are {"$type": "TypeName", ...fields}; other files go through loaders
// that modules register by extension.
//
// Paths are relative to the folders ("presets/mech.json"). A path that is absolute, climbs out with
// "..", or reaches outside the folder through a symbolic link is refused.
//
// Thread-safe: loads are serialised (a scene parsed on a worker thread loads its presets while the
// main thread may ask for others).
#include "platform/reflect/asset.h"
#include "platform/reflect/type.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class AssetDatabase;

struct LoadRequest {
    std::string path;           // normalised, relative to the asset folder
    std::filesystem::path file; // the file that was found
    std::string displayName;    // the file as error lines name it ("assets/levels/level1.json")
    AssetDatabase* database = nullptr;
};
// Makes the asset from the file, or returns null with `error` (the text after the file name).
using AssetLoader = std::function<std::shared_ptr<Asset>(const LoadRequest&, std::string& error)>;

class AssetDatabase {
  public:
    struct Root {
        std::filesystem::path dir; // canonical
        std::string displayName;   // prefix of error lines
    };

    AssetDatabase() = default;
    // Assets that refer to each other (a preset and its template) would keep each other alive:
    // their references are cleared here so that they are freed.
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    // The game's database (Resources and scene loading use it unless given another).
    static AssetDatabase& Default();

    // Adds a folder searched after those added before. `displayName` prefixes error lines (default:
    // the folder's own name, e.g. "assets"). False when the folder does not exist.
    bool AddRoot(const std::filesystem::path& dir, std::string displayName = {});
    std::vector<Root> roots() const;

    // The asset at `path`, of type T or derived; null with `error` set (one line) on failure.
    template <class T> AssetRef<T> Load(std::string_view path, std::string* error = nullptr) {
        return std::static_pointer_cast<const T>(Load(path, TypeOf<T>(), error));
    }
    std::shared_ptr<const Asset> Load(std::string_view path, const TypeInfo& expected,
                                      std::string* error = nullptr);

    // Loaders are process-wide, so every database (and the asset checker) sees those of every module
    // linked in. `extension` includes the dot and is matched without regard to case.
    static void RegisterLoader(std::string extension, const TypeInfo& type, AssetLoader loader);
    template <class T>
    static void RegisterLoader(std::string extension,
                               std::function<std::shared_ptr<T>(const LoadRequest&, std::string&)> loader) {
        RegisterLoader(
            std::move(extension), TypeOf<T>(),
            [loader = std::move(loader)](const LoadRequest& r, std::string& e) -> std::shared_ptr<Asset> {
                return loader(r, e);
            });
    }
    static bool HasLoader(std::string_view extension);

    // Drops assets that nothing outside the database holds any more (and remembered failures).
    // Returns how many were dropped. Assets in a reference cycle stay until the database goes.
    std::size_t UnloadUnused();
    // True while `path` is being read (used to refuse a template that contains itself).
    bool IsLoading(std::string_view normalisedPath) const;

    // Checks and normalises `path` and finds its file in the first folder that has it.
    bool Resolve(std::string_view path, std::string& normalised, std::filesystem::path& file,
                 std::string& error) const;
    std::string DisplayName(std::string_view normalisedPath) const;

    // Internal: a load from inside another file. On failure `errorIsComplete` tells whether the
    // error is a whole line about the loaded file (or one to be placed after the referring pointer).
    struct Result {
        std::shared_ptr<const Asset> asset;
        std::string error;
        bool errorIsComplete = false;
    };
    Result LoadForReference(std::string_view path, const TypeInfo& expected);

  private:
    struct Entry {
        std::shared_ptr<Asset> asset;
        bool loading = false;
        void* self = nullptr; // JSON assets: the T* that field offsets are relative to
    };
    static void ReleaseReferences(Entry& entry);
    Result LoadLocked(std::string_view path, const TypeInfo& expected);
    Result LoadFile(const std::string& normalised, const std::filesystem::path& file);
    Result ReadJsonAsset(const LoadRequest& request);

    mutable std::recursive_mutex _mutex;
    std::vector<Root> _roots;
    std::unordered_map<std::string, Entry> _assets;
    std::unordered_map<std::string, std::string> _failures; // path -> the error line
    std::vector<std::string> _loadOrder;                    // paths added, for rollback on failure
};

// Checks a path relative to the asset folders and normalises it ("a/./b.json" -> "a/b.json"); false
// with `error` when it is empty, absolute, climbs out with "..", or names a folder. Loaders of files
// that name other files (tile maps) use it on the paths they join.
bool NormaliseAssetPath(std::string_view path, std::string& normalised, std::string& error);

// Built-in resources by name: assets/resources/NAME.json in the default database.
struct Resources {
    template <class T> static AssetRef<T> Load(std::string_view name, std::string* error = nullptr) {
        return AssetDatabase::Default().Load<T>("resources/" + std::string(name) + ".json", error);
    }
};

} // namespace platform
