/*
 * Turns a relative path into one shared asset object, remembering both loaded assets and failed
 * reads under the normalised path. LoadLocked looks in those two maps first, then resolves the
 * path against the roots and passes the file to LoadFile. JSON files are built by reflection from
 * the type they name, others by the loader registered for their extension. Reading one asset can
 * load others in turn, so the mutex is recursive, and the order in which JSON assets were added is
 * kept so that a failed load can be undone.
 */
#include "platform/assets/asset_database.h"

#include "platform/assets/object_reader.h"
#include "platform/assets/template.h"
#include "platform/reflect/codec.h"
#include "platform/reflect/quoted.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace fs = std::filesystem;

namespace {
// The type here is a fallback: LoadFile copies it into an asset whose loader left its own type
// unset.
struct LoaderEntry {
    const TypeInfo* type;
    AssetLoader loader;
};
// Function-local statics are built on first use, so a loader can be registered during static
// initialisation of another source file, whatever order those run in.
std::mutex& LoaderMutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<std::string, LoaderEntry>& Loaders() {
    static std::unordered_map<std::string, LoaderEntry> loaders;
    return loaders;
}
std::string Lower(std::string s) {
    // The cast matters: tolower is undefined for a negative char other than EOF, which a non-ASCII
    // byte can be.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Works on the text alone and never touches the disk. Errors are worded to follow the path's name,
// which the caller puts in front.
bool Normalise(std::string_view path, std::string& normalised, std::string& error) {
    if (path.empty()) {
        error = "is an empty asset path";
        return false;
    }
    // A backslash separates folders on Windows but is an ordinary character in names elsewhere, so
    // one path could mean different files on different platforms.
    if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) {
        error = "is not a relative path with forward slashes";
        return false;
    }
    fs::path p(path);
    // Joining a rooted path to a folder with operator/ can discard the folder, so the root name
    // and root directory are tested as well as is_absolute (on Windows "C:x" has a root name but
    // is not absolute).
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        error = "leaves the asset folder (absolute path)";
        return false;
    }
    // Normalising first lets harmless climbs through: "a/../b.json" becomes "b.json", while
    // "../b.json" keeps its ".." and is refused.
    fs::path n = p.lexically_normal();
    for (const fs::path& part : n)
        if (part == "..") {
            error = "leaves the asset folder (\"..\")";
            return false;
        }
    normalised = n.generic_string();
    // "a/.." normalises to "." and "a/" keeps its slash, so both end here.
    if (normalised.empty() || normalised == "." || normalised.back() == '/') {
        error = "names a folder, not a file";
        return false;
    }
    return true;
}

// Compares whole path components, not characters, so "/data/assets2/x" is not inside
// "/data/assets". Both paths must already be canonical for the answer to mean anything.
bool IsInside(const fs::path& dir, const fs::path& file) {
    auto [d, f] = std::mismatch(dir.begin(), dir.end(), file.begin(), file.end());
    return d == dir.end();
}
} // namespace

bool NormaliseAssetPath(std::string_view path, std::string& normalised, std::string& error) {
    return Normalise(path, normalised, error);
}

namespace {
// Walks a value by its codec and nulls each asset reference found, descending through vectors, map
// values and nested records. Other kinds hold nothing to clear and are left as they are.
void ClearAssetRefs(const FieldCodec& c, void* p) {
    switch (c.kind) {
    case ValueKind::AssetRef:
        c.setAsset(p, nullptr);
        return;
    case ValueKind::Vector:
        for (std::size_t i = 0, n = c.count(p); i < n; ++i)
            ClearAssetRefs(*c.element, c.at(p, i));
        return;
    case ValueKind::Map:
        // The callback takes no captures, so the element codec travels through the user pointer.
        c.forEach(p, const_cast<FieldCodec*>(c.element), [](void* e, const std::string&, const void* v) {
            ClearAssetRefs(*static_cast<const FieldCodec*>(e), const_cast<void*>(v));
        });
        return;
    case ValueKind::Record:
        for (const FieldInfo& f : c.type().AllFields())
            ClearAssetRefs(*f.codec, static_cast<char*>(p) + f.offset);
        return;
    default:
        return;
    }
}
} // namespace

// Empties what an asset refers to without destroying the asset itself. Entries made by loaders
// have no self pointer and are passed over. Templates and scene files drop their object
// descriptions whole; other types are cleared field by field, at offsets from self rather than
// from the Asset pointer, as the two may differ.
void AssetDatabase::ReleaseReferences(Entry& entry) {
    Asset* a = entry.asset.get();
    if (!a || !a->type || !entry.self) return;
    if (a->type == &TypeOf<Template>())
        static_cast<Template*>(a)->root = ObjectDesc();
    else if (a->type == &TypeOf<SceneFile>())
        static_cast<SceneFile*>(a)->objects.clear();
    else
        for (const FieldInfo& f : a->type->AllFields())
            ClearAssetRefs(*f.codec, static_cast<char*>(entry.self) + f.offset);
}

// Destroying the map alone would only drop its own shared pointers, and assets in a cycle would
// still hold each other.
AssetDatabase::~AssetDatabase() {
    for (auto& [path, entry] : _assets)
        ReleaseReferences(entry);
}

AssetDatabase& AssetDatabase::Default() {
    static AssetDatabase db;
    return db;
}

bool AssetDatabase::AddRoot(const fs::path& dir, std::string displayName) {
    std::error_code ec;
    fs::path canonical = fs::canonical(dir, ec);
    if (ec || !fs::is_directory(canonical)) return false;
    if (displayName.empty()) {
        fs::path n = dir.lexically_normal();
        // "data/assets/" ends in an empty file name, so the parent step is needed to get "assets".
        if (!n.has_filename()) n = n.parent_path();
        displayName = n.filename().string();
    }
    std::lock_guard lock(_mutex);
    // The canonical form is stored because Resolve compares it with canonical file paths.
    _roots.push_back({canonical, std::move(displayName)});
    return true;
}

std::vector<AssetDatabase::Root> AssetDatabase::roots() const {
    std::lock_guard lock(_mutex);
    return _roots;
}

// When no root has the file, the first root's name is used, so an error about a missing file still
// reads like a path.
std::string AssetDatabase::DisplayName(std::string_view normalisedPath) const {
    std::lock_guard lock(_mutex);
    std::error_code ec;
    for (const Root& r : _roots)
        if (fs::exists(r.dir / normalisedPath, ec)) return r.displayName + "/" + std::string(normalisedPath);
    return (_roots.empty() ? std::string("assets") : _roots.front().displayName) + "/" +
           std::string(normalisedPath);
}

bool AssetDatabase::Resolve(std::string_view path, std::string& normalised, fs::path& file,
                            std::string& error) const {
    if (!Normalise(path, normalised, error)) return false;
    std::lock_guard lock(_mutex);
    // The first root where the path exists decides. A folder or an outward link found there ends
    // the search with an error instead of falling through to a later root.
    for (const Root& r : _roots) {
        fs::path candidate = r.dir / normalised;
        std::error_code ec;
        auto status = fs::status(candidate, ec); // follows symbolic links
        if (ec || !fs::exists(status)) continue;
        fs::path real = fs::canonical(candidate, ec);
        if (ec || !IsInside(r.dir, real)) {
            error = "leaves the asset folder (through a symbolic link)";
            return false;
        }
        if (!fs::is_regular_file(status)) {
            error = "is not a file";
            return false;
        }
        file = real;
        return true;
    }
    error = "no such asset";
    return false;
}

// A second registration for the same extension replaces the first.
void AssetDatabase::RegisterLoader(std::string extension, const TypeInfo& type, AssetLoader loader) {
    std::lock_guard lock(LoaderMutex());
    Loaders()[Lower(std::move(extension))] = {&type, std::move(loader)};
}

bool AssetDatabase::HasLoader(std::string_view extension) {
    std::string ext = Lower(std::string(extension));
    // JSON is built in: LoadFile also tests for it before looking in the table.
    if (ext == ".json") return true;
    std::lock_guard lock(LoaderMutex());
    return Loaders().count(ext) != 0;
}

// The path is looked up as given, so it must already be normalised.
bool AssetDatabase::IsLoading(std::string_view normalisedPath) const {
    std::lock_guard lock(_mutex);
    auto it = _assets.find(std::string(normalisedPath));
    return it != _assets.end() && it->second.loading;
}

std::shared_ptr<const Asset> AssetDatabase::Load(std::string_view path, const TypeInfo& expected,
                                                 std::string* error) {
    std::lock_guard lock(_mutex);
    Result r = LoadLocked(path, expected);
    if (!r.asset && error) {
        // A complete error already names its file, which may be a nested one; otherwise the name
        // is put in front here. A path that cannot be normalised has no display name and is quoted
        // as the caller wrote it.
        if (r.errorIsComplete) {
            *error = r.error;
        } else {
            std::string normalised, ignored;
            *error = (Normalise(path, normalised, ignored) ? DisplayName(normalised) : Quoted(path)) + ": " +
                     r.error;
        }
    }
    return r.asset;
}

AssetDatabase::Result AssetDatabase::LoadForReference(std::string_view path, const TypeInfo& expected) {
    // When a load is already running on this thread the mutex is held, and this locks it again.
    std::lock_guard lock(_mutex);
    Result r = LoadLocked(path, expected);
    // Placed after the referring field's pointer: name the path the field holds.
    if (!r.asset && !r.errorIsComplete) r.error = Quoted(path) + ": " + r.error;
    return r;
}

// The caller must hold the mutex. An entry still being read is returned as it stands, which is
// what lets assets refer to each other in a circle.
AssetDatabase::Result AssetDatabase::LoadLocked(std::string_view path, const TypeInfo& expected) {
    std::string normalised, error;
    fs::path file;
    if (!Normalise(path, normalised, error)) return {nullptr, error, false};
    std::shared_ptr<const Asset> asset;
    if (auto it = _assets.find(normalised); it != _assets.end()) {
        asset = it->second.asset;
    } else if (auto f = _failures.find(normalised); f != _failures.end()) {
        // A failed read is not tried again until UnloadUnused clears the failures.
        return {nullptr, f->second, true};
    } else {
        if (!Resolve(path, normalised, file, error)) return {nullptr, error, false};
        Result r = LoadFile(normalised, file);
        if (!r.asset) return r;
        asset = r.asset;
    }
    // Checked after the asset is stored, so asking for the wrong type fails that request alone and
    // leaves the asset available to others.
    if (asset->type && !asset->type->IsA(expected))
        return {nullptr, "expected a " + expected.name + " asset, found a " + asset->type->name, false};
    return {asset, {}, false};
}

AssetDatabase::Result AssetDatabase::LoadFile(const std::string& normalised, const fs::path& file) {
    LoadRequest request{normalised, file, DisplayName(normalised), this};
    std::string ext = Lower(file.extension().string());
    if (ext == ".json") return ReadJsonAsset(request);

    LoaderEntry entry;
    {
        std::lock_guard lock(LoaderMutex());
        auto it = Loaders().find(ext);
        // A missing loader is not remembered as a failure, nor is a path that does not resolve, so
        // registering a loader or adding a root later can make the same path work.
        if (it == Loaders().end()) return {nullptr, "no loader for " + Quoted(ext) + " files", false};
        // Copied so that the lock is released before the loader runs: this mutex is not recursive,
        // and a loader may itself need the table.
        entry = it->second;
    }
    std::string error;
    std::shared_ptr<Asset> asset = entry.loader(request, error);
    if (!asset) {
        std::string line = request.displayName + ": " + (error.empty() ? "could not be loaded" : error);
        _failures[normalised] = line;
        return {nullptr, line, true};
    }
    asset->path = normalised;
    if (!asset->type) asset->type = entry.type;
    // The self pointer stays null and the path is not added to _loadOrder, so a rollback leaves
    // this entry in place.
    _assets[normalised] = {asset, false};
    return {asset, {}, false};
}

// Parses the file, finds the type named by "$type", creates the object, lists it, then fills its
// fields. Each failure goes through failLine, which remembers the line under the path.
AssetDatabase::Result AssetDatabase::ReadJsonAsset(const LoadRequest& request) {
    const TypeInfo& templateType = TypeOf<Template>();
    const TypeInfo& sceneType = TypeOf<SceneFile>();
    auto failLine = [&](std::string line) -> Result {
        _failures[request.path] = line;
        return {nullptr, std::move(line), true};
    };

    simdjson::padded_string text;
    if (auto err = simdjson::padded_string::load(request.file.string()).get(text))
        return failLine(request.displayName + ": cannot be read (" + simdjson::error_message(err) + ")");
    json::ParserLease lease;
    json::Value root;
    std::string parseError;
    if (!lease.Parse(std::string_view(text.data(), text.size()), true, root, parseError))
        return failLine(request.displayName + ": " + parseError);

    json::Reader reader(request.displayName, nullptr);
    json::ObjectView object;
    if (!root.GetObject(object)) {
        reader.Expected("an object with \"$type\"", root);
        return failLine(reader.error());
    }
    json::Value typeValue;
    std::string_view typeName;
    if (!object.Find("$type", typeValue)) {
        reader.FailAt("/$type", "missing: expected the asset's type name");
        return failLine(reader.error());
    }
    reader.Push("$type");
    if (!typeValue.GetString(typeName)) {
        reader.Expected("the asset's type name", typeValue);
        return failLine(reader.error());
    }
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type) {
        reader.Fail("unknown type " + Quoted(typeName));
        return failLine(reader.error());
    }
    // Both hooks are used below: create makes the object and assetSelf gives the Asset pointer
    // that will own it.
    if (type->kind != TypeKind::Asset || !type->create || !type->assetSelf) {
        reader.Fail("expected an asset type, found " + Quoted(typeName) +
                    (type->kind == TypeKind::Component ? " (a component type)" : " (not an asset type)"));
        return failLine(reader.error());
    }
    reader.Pop();

    void* self = type->create(); // the T*, which field offsets are relative to
    std::shared_ptr<Asset> asset(type->assetSelf(self));
    asset->path = request.path;
    asset->type = type;
    // Listed before its fields are read, so that assets referring back to it (a preset whose
    // template refers to the preset) get this same object.
    std::size_t mark = _loadOrder.size();
    _assets[request.path] = {asset, true, self};
    _loadOrder.push_back(request.path);

    bool ok;
    std::string error;
    if (type == &templateType) {
        ok = assets_detail::ReadTemplate(*this, request, object, static_cast<Template&>(*asset), error);
    } else if (type == &sceneType) {
        ok = assets_detail::ReadSceneFile(*this, request, object, static_cast<SceneFile&>(*asset), error);
    } else {
        // This reader is given the database as its context, unlike the one above, which only
        // reports errors about the root and its type.
        assets_detail::DatabaseContext context(*this);
        json::Reader fieldReader(request.displayName, &context);
        ok = fieldReader.ReadFields(*type, object, self, {"$type"}) && fieldReader.CheckRequired(*type, self);
        error = fieldReader.error();
        std::string problem;
        // Validation runs only once the fields have been read and the required ones checked.
        if (ok && type->validate && !type->validate(self, problem)) {
            ok = false;
            error = request.displayName + ": " + problem;
        }
    }
    // Suppose A, at mark 0, loads B and then C, and C fails: C removes entries from index 2 on. If
    // A then fails too, A and B go as well. A and C are remembered as failures, but B is not and
    // can be loaded again.
    if (!ok) {
        // Whatever was loaded since may point at the broken asset: forget it all.
        for (std::size_t i = mark; i < _loadOrder.size(); ++i) {
            auto it = _assets.find(_loadOrder[i]);
            if (it == _assets.end()) continue;
            // Clearing references before erasing lets dropped assets that point at each other be
            // freed.
            ReleaseReferences(it->second);
            _assets.erase(it);
        }
        _loadOrder.resize(mark);
        return failLine(error);
    }
    // Until this point IsLoading reports true for the path and UnloadUnused leaves the entry
    // alone.
    _assets[request.path].loading = false;
    if (mark == 0) _loadOrder.clear(); // the outermost load finished: nothing left to roll back
    return {asset, {}, false};
}

std::size_t AssetDatabase::UnloadUnused() {
    std::lock_guard lock(_mutex);
    std::size_t dropped = 0;
    // Repeat: dropping a scene file may free the presets only it held.
    for (bool again = true; again;) {
        again = false;
        for (auto it = _assets.begin(); it != _assets.end();) {
            // A count of 1 means the map holds the last reference. If scene S holds preset P and P
            // is visited first, P has a count of 2 and stays; S is dropped, P falls to 1 and goes
            // in the second pass, and a third finds nothing and ends the loop.
            if (!it->second.loading && it->second.asset.use_count() == 1) {
                it = _assets.erase(it);
                ++dropped;
                again = true;
            } else {
                ++it;
            }
        }
    }
    // Forgetting failures lets a file that has since been corrected be read again.
    _failures.clear();
    return dropped;
}

} // namespace platform
