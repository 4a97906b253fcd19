/*
 * Walks the floor, wall and box layers of the current level cell by cell, looks up what each
 * painted tile builds and places a copy of the chosen template at that cell. The wall pass first
 * collects its occupied cells, because a piece's shape and turn depend on its neighbours. Once the
 * three passes are done, the floor and object roots are merged and the navigation mesh is built,
 * in that order. The passes share no state of their own: each reads the level again through
 * LevelSystem::Data(), so the current level must be set before generation starts.
 */
#include "tilemap/level_generate_logic.h"

#include "core/level_feature.h"
#include "core/tools.h"
#include "platform/app/log.h"
#include "platform/app/optional_reference.h"
#include "platform/math/random.h"
#include "platform/nav/nav_components.h"
#include "tilemap/combine_mesh.h"

#include <string>

namespace game {

namespace {

using platform::Object;

struct LevelParts {
    LevelObject* level = nullptr;
    LevelRef* ref = nullptr;
    const LevelTileMap* tileMap = nullptr;
    const TileMapPreset* preset = nullptr;
};

// What generation works on, read afresh from LevelData.curentLevel; null parts where the scene lacks
// them.
LevelParts CurrentParts() {
    // Every step tests the parts it needs, since a level may have some and not others. A preset of
    // another type than TileMapPreset comes out null, the same as no preset.
    LevelParts p;
    p.level = LevelSystem::Data().curentLevel.Get();
    if (!p.level) return p;
    p.ref = p.level->Ref.Get();
    p.tileMap = p.level->object().GetComponent<LevelTileMap>();
    if (p.level->Preset) p.preset = dynamic_cast<const TileMapPreset*>(p.level->Preset->tileMapSet.get());
    return p;
}

// Looks one level down and takes the first match in child order; a grandchild of that name is not
// found.
Object* DirectChild(Object& o, std::string_view name) {
    for (Object* c : o.children())
        if (c->name() == name) return c;
    return nullptr;
}

// The collider survives the merge of its piece under the colliders' root.
void MoveColliderAside(Object& piece, Object* rootColliders) {
    // A piece without such a child is left as it is. Callers place and turn the piece first: once
    // the collider has another parent, moving the piece no longer carries it along.
    if (Object* collider = DirectChild(piece, "Collider")) collider->SetParent(rootColliders, true);
}

void AuthoringError(const std::string& layer, platform::CellPosition cell, const std::string& what) {
    platform::log::Error("LevelGenerate: layer '" + layer + "' cell (" + std::to_string(cell.x) + ", " +
                         std::to_string(cell.y) + "): " + what);
}

} // namespace

// Splits the code into its low four digits, the sides, and the rest, the corners, then picks a row
// by sides alone; corners decide only the borders. North, east and north-east walls give 10001100:
// sides 1100 and corners 1000, so template 2 at yaw 0 with its borders hidden, because the
// diagonal between the two sides is filled.
WallPiece WallPieceFor(int code) {
    const int sides = code % 10000;
    const int corners = code / 10000;
    // Corner digits, thousands down: north-east, south-east, south-west, north-west.
    const bool ne = corners / 1000 % 10, se = corners / 100 % 10, sw = corners / 10 % 10, nw = corners % 10;
    // Rows with the same template differ by quarter turns. Template 2 has yaw 0 for north and east
    // (1100), and one turn clockwise on the map, east and south (110), has yaw 90. With three
    // sides, a wall on any diagonal hides the borders; with four they are hidden whatever the
    // corners hold.
    switch (sides) {
    case 0: return {4, 0, true};
    case 1: return {1, -90, true};
    case 10: return {1, 180, true};
    case 100: return {1, 90, true};
    case 1000: return {1, 0, true};
    case 101: return {0, 90, true};
    case 1010: return {0, 0, true};
    case 1100: return {2, 0, !ne};
    case 110: return {2, 90, !se};
    case 11: return {2, 180, !sw};
    case 1001: return {2, -90, !nw};
    case 1101: return {3, 0, corners == 0};
    case 1110: return {3, 90, corners == 0};
    case 111: return {3, 180, corners == 0};
    case 1011: return {3, -90, corners == 0};
    case 1111: return {5, 0, false};
    default: return {4, 0, true};
    }
}

// Each neighbour owns one decimal digit, so the sum keeps all eight answers apart and WallPieceFor
// can read them back. Walls to the west and south alone give 1 + 10 = 11. The cell itself is not
// counted, and only a key's presence matters, not the bool stored with it.
int LevelGenerateLogic::CheckSides(const WallMap& map, WallCell p) {
    struct Neighbour {
        int dx, dy, weight;
    };
    // The weights must agree with the rows and corner digits in WallPieceFor: change one and the
    // other has to follow. Even with all eight neighbours the sum is 11111111, well inside an int.
    static constexpr Neighbour neighbours[] = {
        {-1, 0, 1},        {0, -1, 10},        {1, 0, 100},         {0, 1, 1000},
        {-1, 1, 10000},    {-1, -1, 100000},   {1, -1, 1000000},    {1, 1, 10000000},
    };
    int code = 0;
    for (const Neighbour& n : neighbours)
        if (map.count({p.x + n.dx, p.y + n.dy, p.z})) code += n.weight;
    return code;
}

// The passes return quietly when the level or its parts are missing; the checks after them do the
// reporting. Merging has to wait for all the passes, as walls and boxes share rootObjects.
void LevelGenerateLogic::StartLevelGenerate() {
    GenerateFloor();
    GenerateWalls();
    GenerateObjects();
    const LevelParts parts = CurrentParts();
    if (!parts.level || !platform::Present(parts.ref, parts.level, "Ref")) return;
    // Each of these missing leaves the level playable but wrong: nothing generated without the map,
    // pieces unmerged at the scene's root without their roots, no paths without the surface.
    platform::Present(parts.tileMap, parts.level, "LevelTileMap");
    platform::Present(parts.ref->rootFloor, parts.ref, "rootFloor");
    platform::Present(parts.ref->rootObjects, parts.ref, "rootObjects");
    platform::Present(parts.ref->rootColliders, parts.ref, "rootColliders");
    platform::Present(parts.ref->navigationSurface, parts.ref, "navigationSurface");
    CombineMesh::Init(parts.ref->rootFloor.Get(), false);
    CombineMesh::Init(parts.ref->rootObjects.Get(), false);
    if (auto* surface = dynamic_cast<platform::NavMeshSurface*>(parts.ref->navigationSurface.Get())) { // unset: logged above
        const platform::NavBuildReport report = surface->BuildNavMesh();
        if (!report.ok) platform::log::Error("LevelGenerate: navigation mesh: " + report.error);
    }
}

const LevelTileItem* LevelGenerateLogic::GetTileItemBySprite(const platform::TileImage& sprite) const {
    const LevelParts parts = CurrentParts();
    return parts.preset ? parts.preset->FindItem(sprite) : nullptr;
}

namespace {
// The ObjPreset a cell builds, or null with the authoring error logged.
const ObjPreset* PresetOf(const LevelTileItem* item, const std::string& layer, platform::CellPosition cell) {
    // A null item also results when the level has no TileMapPreset at all, so in that case every
    // painted cell reaching here is logged.
    if (!item) {
        AuthoringError(layer, cell, "the tile has no item in tileItems");
        return nullptr;
    }
    const auto* preset = dynamic_cast<const ObjPreset*>(item->preset.get());
    if (!preset) AuthoringError(layer, cell, "the item's preset is not an ObjPreset");
    return preset;
}
} // namespace

void LevelGenerateLogic::GenerateFloor() {
    const LevelParts parts = CurrentParts();
    if (!parts.tileMap || !parts.ref) return;
    const platform::TileLayer* layer = parts.tileMap->Layer(parts.tileMap->tilemapFloor);
    if (!layer) return; // the checker names a map without the layer
    // Bounds covers empty cells too, hence the HasTile test. The map's y becomes world z: cell (3,
    // 5) puts its piece at (3, 0, 5).
    for (platform::CellPosition cell : layer->Bounds()) {
        if (!layer->HasTile(cell)) continue;
        const ObjPreset* preset = PresetOf(GetTileItemBySprite(layer->GetTile(cell)), layer->path, cell);
        // An item with a valid preset but no usable first template leaves a gap in the floor
        // without a log line here.
        if (!preset || preset->templates.empty() || !preset->templates[0]) continue;
        Object* piece = Tools::AddObject(*preset->templates[0], parts.ref->rootFloor.Get(), false);
        piece->transform().SetPosition({float(cell.x), 0, float(cell.y)});
    }
}

void LevelGenerateLogic::GenerateWalls() {
    const LevelParts parts = CurrentParts();
    if (!parts.tileMap || !parts.ref) return;
    const platform::TileLayer* layer = parts.tileMap->Layer(parts.tileMap->tilemapWalls);
    if (!layer) return; // the checker names a map without the layer
    // The map has to be complete before the first CheckSides call; filled during placement, it
    // would miss the neighbours still to come. The separate list keeps the layer's order, where
    // the map would sort by x and then y.
    WallMap map;
    std::vector<WallCell> order; // the map's cells in the order added
    for (platform::CellPosition cell : layer->Bounds())
        if (layer->HasTile(cell) && map.emplace(WallCell{cell.x, cell.y, 0}, true).second)
            order.push_back({cell.x, cell.y, 0});
    for (const WallCell& wall : order) {
        const platform::CellPosition cell{wall.x, wall.y};
        const ObjPreset* preset = PresetOf(GetTileItemBySprite(layer->GetTile(cell)), layer->path, cell);
        if (!preset) continue; // PresetOf has named the cell
        const int code = CheckSides(map, wall);
        // The wall table returns indices from 0 to 5, so a set of fewer than six is skipped whole,
        // even when the index for this cell would exist.
        if (preset->templates.size() < 6) continue; // still a neighbour of the walls around it
        const WallPiece piece = WallPieceFor(code);
        if (const auto& tmpl = preset->templates[size_t(piece.templateIndex)])
            AddTile(*tmpl, {float(wall.x), 0, float(wall.y)}, piece.yaw, piece.drawBorder);
    }
}

void LevelGenerateLogic::AddTile(const platform::Template& tmpl, platform::Vec3 place, float angle,
                                 bool drawBorder) {
    const LevelParts parts = CurrentParts();
    if (!parts.ref) return;
    Object* piece = Tools::AddObject(tmpl, parts.ref->rootObjects.Get(), false);
    piece->transform().SetPositionAndRotation(place, platform::Euler(0, angle, 0));
    MoveColliderAside(*piece, parts.ref->rootColliders.Get());
    // The border objects are looked up by name in the new piece, and names it does not have are
    // passed over. One flag switches all that are found.
    for (const char* name : {"Border Inner", "Border Inner 1", "Border Inner 2"})
        if (Object* border = Tools::FindChild(piece, name)) border->SetActive(drawBorder);
}

void LevelGenerateLogic::GenerateObjects() {
    const LevelParts parts = CurrentParts();
    if (!parts.tileMap || !parts.ref) return;
    const platform::TileLayer* layer = parts.tileMap->Layer(parts.tileMap->tilemapBoxes);
    if (!layer) return; // the checker names a map without the layer
    for (platform::CellPosition cell : layer->Bounds()) {
        if (!layer->HasTile(cell)) continue;
        const ObjPreset* preset = PresetOf(GetTileItemBySprite(layer->GetTile(cell)), layer->path, cell);
        if (!preset || preset->templates.empty()) continue;
        // The template is drawn before the turn: a seed replays the same level.
        const int index = platform::Random::Range(0, int(preset->templates.size()));
        // Both numbers are drawn before an empty entry is skipped, so a cell with a non-empty list
        // uses two draws either way and emptying an entry does not shift the draws of later cells.
        // A quarter of 3 turns the piece by 270 degrees.
        const int quarter = platform::Random::Range(0, 4);
        const auto& tmpl = preset->templates[size_t(index)];
        if (!tmpl) continue; // an empty entry in the preset's list places nothing
        Object* piece = Tools::AddObject(*tmpl, parts.ref->rootObjects.Get(), false);
        piece->transform().SetPositionAndRotation({float(cell.x), 0, float(cell.y)},
                                                  platform::Euler(0, 90.0f * float(quarter), 0));
        MoveColliderAside(*piece, parts.ref->rootColliders.Get());
    }
}

void LevelGenerateLogic::Describe(platform::TypeBuilder<LevelGenerateLogic>& t) {
    t.Operation("StartLevelGenerate", &LevelGenerateLogic::StartLevelGenerate);
}

void LevelGenerateOnLoad::OnCreate() {
    // A scene that places its level as a template instance cannot refer into it: point the level
    // data at the scene's first tile-map level.
    if (!LevelSystem::Data().curentLevel)
        for (LevelObject* level : scene().FindAll<LevelObject>())
            if (level->GetComponent<LevelTileMap>()) {
                // Set before StartLevelGenerate runs, because the passes find their level only
                // through this field. If no level qualifies it stays unset and nothing is
                // generated.
                LevelSystem::Data().curentLevel = level;
                break;
            }
    // A logic on the same object takes precedence, so a scene with several can choose which one
    // runs.
    auto* logic = GetComponent<LevelGenerateLogic>();
    if (!logic) logic = scene().FindFirst<LevelGenerateLogic>();
    if (logic)
        logic->StartLevelGenerate();
    else
        platform::log::Error("LevelGenerateOnLoad: no LevelGenerateLogic in the scene");
}

} // namespace game
