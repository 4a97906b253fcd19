/*
 * Searches the object tree of a template or scene file for tile maps and tests each painted cell
 * against the rules generation follows, without building anything. CheckLevelMaps starts the walk,
 * CheckObject pairs each map with the preset of the level on the same object, and a new MapChecker
 * reads the three layers. Faults in cells are gathered first and written to the caller's report
 * when the layers are done; faults of the whole map go there at once.
 */
#include "tilemap/level_map_check.h"

#include "core/level_feature.h"
#include "platform/assets/template.h"
#include "tilemap/tilemap_records.h"

#include <map>
#include <algorithm>
#include <utility>

namespace game {

namespace {

// Compares type descriptors by address, so only a component of exactly type T matches, not one
// derived from it. The static_cast relies on that match.
template <class T> const T* ComponentOf(const platform::ObjectDesc& o) {
    for (const platform::ComponentDesc& c : o.components)
        if (c.type == &platform::TypeOf<T>()) return static_cast<const T*>(c.prototype.get());
    return nullptr;
}

bool HasDirectChild(const platform::ObjectDesc& o, const std::string& name) {
    // A child that instances a template and has no name of its own goes by the name of that
    // template's root. One level is searched, as when generation moves the collider aside.
    for (const platform::ObjectDesc& c : o.children)
        if ((c.hasName || !c.instanceOf ? c.name : c.instanceOf->root.name) == name) return true;
    return false;
}

std::string TileText(const platform::TileImage& t) {
    return "tile " + std::to_string(t.id) + " of " + (t.tileset ? t.tileset->path : std::string("?"));
}

// Selects the rules for a layer: floors and boxes need at least one template, walls need six, and
// only walls and boxes need a "Collider" child.
enum class Role { Floor, Walls, Boxes };

// Faults of one map, keyed so that a fault painted over many cells is one line.
class MapChecker {
  public:
    // The database and report are held by reference and must outlive the checker. Use one checker
    // per map, since the gathered faults are not cleared between calls.
    MapChecker(const platform::AssetDatabase& db, const std::string& owner, MapCheckReport& report)
        : _db(db), _owner(owner), _report(report) {}

    void Check(const LevelTileMap& tileMap, const TileMapPreset* preset) {
        if (!tileMap.map) return Add(true, _owner + ": LevelTileMap: no map", {}, "", "");
        // The map's name and the preset must both be set before CheckLayer, which uses them
        // without testing.
        _mapName = _db.DisplayName(tileMap.map->path);
        if (!preset) return Add(true, _owner + ": the level's preset has no TileMapPreset in tileMapSet", {}, "", "");
        _preset = preset;
        CheckLayer(tileMap, tileMap.tilemapFloor, Role::Floor);
        CheckLayer(tileMap, tileMap.tilemapWalls, Role::Walls);
        CheckLayer(tileMap, tileMap.tilemapBoxes, Role::Boxes);
        // The faults come out sorted by layer and then by text, not in the order the cells were
        // read.
        for (auto& [key, fault] : _faults) {
            std::string line = _mapName + ": layer '" + key.first + "' cell (" + std::to_string(fault.first.x) +
                               ", " + std::to_string(fault.first.y) + "): " + key.second;
            // The first cell is already named in the line, so a count of 5 reads "and 4 more
            // cells".
            if (fault.count > 1) line += " (and " + std::to_string(fault.count - 1) + " more cells)";
            (fault.error ? _report.errors : _report.warnings).push_back(line);
        }
    }

  private:
    struct Fault {
        platform::CellPosition first;
        int count = 0;
        bool error = true;
    };

    void Add(bool error, const std::string& whole, platform::CellPosition cell, const std::string& layer,
             const std::string& what) {
        // An empty layer name marks a fault of the whole map, which is written at once from
        // `whole`; the cell and `what` are then ignored.
        if (layer.empty()) return (error ? _report.errors : _report.warnings).push_back(whole);
        Fault& f = _faults[{layer, what}];
        // A new entry starts with a count of 0, so the first call alone sets the cell and the
        // severity, and later ones just raise the count.
        if (f.count++ == 0) f.first = cell, f.error = error;
    }

    void CheckLayer(const LevelTileMap& tileMap, const std::string& name, Role role) {
        const platform::TileLayer* layer = tileMap.Layer(name);
        // Generation passes over a missing layer in silence, so this is where the author hears of
        // it.
        if (!layer) return Add(true, _mapName + ": no tile layer '" + name + "' (named by " + _owner + ")", {}, "", "");
        for (platform::CellPosition cell : layer->Bounds()) {
            if (!layer->HasTile(cell)) continue;
            const platform::TileImage tile = layer->GetTile(cell);
            const LevelTileItem* item = _preset->FindItem(tile);
            if (!item) {
                Add(true, {}, cell, layer->path, TileText(tile) + " has no item in the tileItems of " + _preset->path);
                continue;
            }
            const auto* obj = dynamic_cast<const ObjPreset*>(item->preset.get());
            if (!obj) {
                Add(true, {}, cell, layer->path,
                    "the item of " + TileText(tile) + " has no ObjPreset as its preset" +
                        (item->preset ? " (" + item->preset->path + ")" : std::string()));
                continue;
            }
            if (role != Role::Walls && obj->templates.empty())
                Add(true, {}, cell, layer->path, obj->path + " has no templates");
            // A warning, since generation skips such cells. The check goes on, so the colliders of
            // the templates that do exist are still looked at.
            if (role == Role::Walls && obj->templates.size() < 6)
                Add(false, {}, cell, layer->path,
                    obj->path + " has " + std::to_string(obj->templates.size()) +
                        " templates, a wall set needs six: these cells get no wall");
            // Floor pieces keep their colliders during generation, so they need no child of that
            // name.
            if (role == Role::Floor) continue;
            // Walls use only the first six templates: a set of eight has six checked, a set of
            // four has four. Boxes may draw any entry, so all of theirs are checked. Empty entries
            // are skipped, as they place nothing.
            const size_t used = role == Role::Walls ? std::min<size_t>(obj->templates.size(), 6) : obj->templates.size();
            for (size_t i = 0; i < used; ++i)
                if (const auto& t = obj->templates[i]; t && !HasDirectChild(t->root, "Collider"))
                    Add(true, {}, cell, layer->path, t->path + " has no direct child named \"Collider\"");
        }
    }

    const platform::AssetDatabase& _db;
    std::string _owner, _mapName;
    const TileMapPreset* _preset = nullptr;
    MapCheckReport& _report;
    std::map<std::pair<std::string, std::string>, Fault> _faults;
};

void CheckObject(const platform::AssetDatabase& db, const platform::ObjectDesc& o, const std::string& owner,
                 MapCheckReport& report) {
    // A map without a LevelObject beside it gets a null preset, which Check reports as an error.
    if (const auto* tileMap = ComponentOf<LevelTileMap>(o)) {
        const LevelObject* level = ComponentOf<LevelObject>(o);
        const TileMapPreset* preset = level && level->Preset
                                          ? dynamic_cast<const TileMapPreset*>(level->Preset->tileMapSet.get())
                                          : nullptr;
        MapChecker(db, owner, report).Check(*tileMap, preset);
    }
    // `owner` stays the name of the asset at every depth, so messages name the file to open rather
    // than the nested object.
    for (const platform::ObjectDesc& c : o.children)
        CheckObject(db, c, owner, report);
}

} // namespace

void CheckLevelMaps(const platform::AssetDatabase& db, const platform::Asset& asset, MapCheckReport& report) {
    const std::string owner = db.DisplayName(asset.path);
    if (const auto* t = dynamic_cast<const platform::Template*>(&asset)) CheckObject(db, t->root, owner, report);
    if (const auto* s = dynamic_cast<const platform::SceneFile*>(&asset))
        for (const platform::ObjectDesc& o : s->objects)
            CheckObject(db, o, owner, report);
}

} // namespace game
