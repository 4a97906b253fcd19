/*
 * Reads a tile map's spawn, patrol and floor layers and returns a plan of positions, yaws, routes
 * and problems, without touching a scene. PlanSpawns walks the spawn layer cell by cell; for a
 * guard it asks RouteFromObjects for a drawn line first and turns to RouteFromTiles only when that
 * gives nothing. Both helpers return exact cell centres, so their points can be compared with the
 * guard's position by plain equality. Map faults are gathered as text and the walk goes on, except
 * that a missing spawn layer ends it at once.
 */
#include "topdown_mode/topdown_spawns.h"

#include "tilemap/tilemap_records.h"
#include "topdown/enemies_feature.h"

#include <cmath>
#include <set>
#include <utility>

namespace game {

using platform::CellPosition;
using platform::Vec2;
using platform::Vec3;

namespace {

Vec3 CellCentre(CellPosition c) { return Vec3(float(c.x), 0, float(c.y)); }
// Floor, not a cast, so negative positions land in the right cell: -0.5 gives cell -1, where a
// cast would give 0.
CellPosition CellOf(Vec2 cellSpace) { return {int32_t(std::floor(cellSpace.x)), int32_t(std::floor(cellSpace.y))}; }
// Diagonal neighbours and the cell itself count as near: (3, 3) is near (4, 4) but not (5, 3).
bool Near(CellPosition a, CellPosition b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }
std::string At(CellPosition c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

// The polyline or polygon on `layer` that starts in or next to `guard`, preferring one that starts in
// the guard's own cell; its points as cell centres, a polygon closed back to its start.
std::vector<Vec3> RouteFromObjects(const platform::ObjectLayer* layer, CellPosition guard) {
    std::vector<Vec3> route;
    if (!layer) return route;
    const platform::MapObject* best = nullptr;
    for (const platform::MapObject& o : layer->objects) {
        bool line = o.shape == platform::MapObjectShape::Polyline || o.shape == platform::MapObjectShape::Polygon;
        if (!line || o.points.size() < 2) continue;
        // Only the first point ties a line to a guard; a line that merely ends at or passes the
        // guard does not match.
        CellPosition start = CellOf(o.points.front());
        if (start == guard) {
            best = &o;
            break;
        }
        // The first neighbouring line is held while the search goes on, since a later line may
        // still start in the guard's own cell.
        if (!best && Near(start, guard)) best = &o;
    }
    if (!best) return route;
    for (Vec2 p : best->points) {
        Vec3 c = CellCentre(CellOf(p));
        // Points that fall in the same cell as the one before are merged: (2.1, 3.2), (2.8, 3.9),
        // (4.5, 3.5) become cells (2, 3) and (4, 3).
        if (route.empty() || route.back() != c) route.push_back(c);
    }
    bool loop = best->shape == platform::MapObjectShape::Polygon || best->properties.GetBool("loop");
    if (loop && route.size() > 2) route.push_back(route.front());
    return route;
}

// The chain of path-point cells from `guard` on: each step goes to a painted neighbour not yet taken
// (straight on first, then left, right and back in that order); only the turns and the ends are kept.
std::vector<Vec3> RouteFromTiles(const platform::TileLayer* layer, const platform::TileImage& pathPoint,
                                 CellPosition guard) {
    std::vector<Vec3> route;
    if (!layer || !pathPoint) return route;
    auto painted = [&](CellPosition c) { return layer->GetTile(c) == pathPoint; };
    // Each cell is entered at most once, which ends the walk even on a ring of tiles. The guard's
    // own cell counts as taken and need not be painted.
    std::set<std::pair<int, int>> taken{{guard.x, guard.y}};
    std::vector<CellPosition> cells{guard};
    // The first step has no heading yet, so it tries +y, then -x, +x and -y.
    CellPosition dir{0, 1};
    for (;;) {
        CellPosition at = cells.back();
        CellPosition turns[4] = {dir, {-dir.y, dir.x}, {dir.y, -dir.x}, {-dir.x, -dir.y}};
        bool moved = false;
        for (CellPosition d : turns) {
            CellPosition next{at.x + d.x, at.y + d.y};
            // Painted is tested first so that insert, which both checks and marks, records only
            // cells really stepped on.
            if (!painted(next) || !taken.insert({next.x, next.y}).second) continue;
            // A corner is kept when the heading changes; the guard's cell is kept by the next line
            // whatever the first heading. From (0, 0) over (0, 1), (0, 2), (1, 2) the kept cells
            // are (0, 0), (0, 2), (1, 2).
            if (cells.size() >= 2 && (d.x != dir.x || d.y != dir.y)) route.push_back(CellCentre(at));
            if (cells.size() == 1) route.push_back(CellCentre(at));
            cells.push_back(next);
            dir = d;
            moved = true;
            break;
        }
        if (!moved) break;
    }
    if (cells.size() >= 2) route.push_back(CellCentre(cells.back()));
    return route;
}

// Degrees of yaw with 0 along +z and 90 along +x, hence x before z in atan2.
float YawTowards(Vec3 from, Vec3 to) {
    return std::atan2(to.x - from.x, to.z - from.z) * 57.2957795f;
}

} // namespace

SpawnPlan PlanSpawns(const LevelTileMap& tileMap, const TileMapPreset& tileSet) {
    SpawnPlan plan;
    const std::string mapName = tileMap.map ? tileMap.map->path : std::string("(no map)");
    if (const platform::TileLayer* floor = tileMap.Layer(tileMap.tilemapFloor)) {
        platform::CellBounds b = floor->Bounds();
        // Cell centres lie on whole numbers, so the outer edges are half a unit further out: cells
        // 0 to 9 span -0.5 to 9.5.
        plan.mapMin = Vec2(b.min.x - 0.5f, b.min.y - 0.5f);
        plan.mapMax = Vec2(b.max().x + 0.5f, b.max().y + 0.5f);
    }
    const platform::TileLayer* spawns = tileMap.Layer(tileMap.tilemapSpawns);
    if (!spawns) {
        plan.problems.push_back(mapName + ": no spawn layer '" + tileMap.tilemapSpawns + "'");
        return plan;
    }
    const platform::TileLayer* patrolTiles = tileMap.Layer(tileMap.tilemapPatrol);
    const platform::ObjectLayer* patrolLines = nullptr;
    if (tileMap.map) {
        patrolLines = tileMap.map->FindObjectLayer(RoutesLayer);
        if (!patrolLines) patrolLines = tileMap.map->FindObjectLayer(tileMap.tilemapPatrol);
    }
    for (CellPosition cell : spawns->Bounds()) {
        platform::TileImage tile = spawns->GetTile(cell);
        if (!tile) continue;
        if (tile == tileSet.tileHero.tile) {
            if (plan.hero) plan.problems.push_back(mapName + ": a second hero tile at " + At(cell) + " (kept the first)");
            else plan.hero = CellCentre(cell);
            continue;
        }
        const LevelTileItem* item = tileSet.FindItem(tile);
        // Null for an item whose preset is of another type, so such a tile does not count as a
        // guard by its preset.
        auto preset = item ? std::dynamic_pointer_cast<const EnemyPreset>(item->preset) : nullptr;
        const platform::TilesetTile* data = tile.Data();
        bool guardTile = preset || (data && data->type == GuardTileClass);
        if (!guardTile) {
            plan.problems.push_back(mapName + ": spawn tile at " + At(cell) + " is neither the hero nor a guard");
            continue;
        }
        GuardSpawn guard;
        guard.position = CellCentre(cell);
        guard.preset = preset;
        guard.yaw = item->direct;
        guard.route = RouteFromObjects(patrolLines, cell);
        if (guard.route.empty()) guard.route = RouteFromTiles(patrolTiles, tileSet.tilePathPoint.tile, cell);
        // A drawn line may start in a neighbouring cell. With the guard at (2, 3) and a line from
        // (3, 3) to (6, 3), the route becomes (2, 3), (3, 3), (6, 3).
        if (!guard.route.empty() && guard.route.front() != guard.position) guard.route.insert(guard.route.begin(), guard.position);
        // A single point leads nowhere, so it counts as no route and the tile's own yaw stands.
        if (guard.route.size() < 2) guard.route.clear();
        else guard.yaw = YawTowards(guard.route[0], guard.route[1]);
        plan.guards.push_back(std::move(guard));
    }
    if (!plan.hero) plan.problems.push_back(mapName + ": no hero tile on the spawn layer '" + tileMap.tilemapSpawns + "'");
    return plan;
}

} // namespace game
