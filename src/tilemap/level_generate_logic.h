#pragma once
// Builds a tile-map level's geometry from its layers: one floor piece per floor cell, one wall piece
// per wall cell (chosen and turned by which neighbours also hold walls), one random box per box cell;
// moves the pieces' colliders aside, merges the visible pieces per root and rebuilds the level's
// navigation mesh.
#include "platform/math/math.h"
#include "platform/scene/scene.h"
#include "tilemap/tilemap_records.h"

#include <map>
#include <tuple>

namespace game {

// A wall cell; z takes part in neighbour tests only.
struct WallCell {
    int x = 0, y = 0, z = 0;
    friend auto operator<=>(const WallCell&, const WallCell&) = default;
};

// Which of its templates a wall cell uses, turned by `yaw` degrees, and whether its inner borders show.
struct WallPiece {
    int templateIndex = 4;
    float yaw = 0;
    bool drawBorder = true;
};

// The wall table: the piece for a neighbour code (see LevelGenerateLogic::CheckSides). A side part no
// row names cannot occur (each digit is 0 or 1, and all sixteen patterns are rows).
WallPiece WallPieceFor(int code);

class LevelGenerateLogic : public platform::Component {
  public:
    using WallMap = std::map<WallCell, bool>;

    // Sum of the weights of the eight neighbours (same z) that `map` holds: west 1, south 10, east
    // 100, north 1000, north-west 10^4, south-west 10^5, south-east 10^6, north-east 10^7.
    static int CheckSides(const WallMap& map, WallCell position);

    static void Describe(platform::TypeBuilder<LevelGenerateLogic>& t);

  private:
    // The whole generation on LevelData.curentLevel; an editor command. Nothing calls it at creation:
    // LevelGenerateOnLoad does, for scenes that hold a level to generate.
    void StartLevelGenerate();
    void GenerateFloor();
    void GenerateWalls();
    void GenerateObjects();
    void AddTile(const platform::Template& tmpl, platform::Vec3 place, float angle, bool drawBorder);
    const LevelTileItem* GetTileItemBySprite(const platform::TileImage& sprite) const;

    friend class LevelGenerateOnLoad;
    friend struct LevelGenerateSteps; // the benchmarks time the steps one by one
};

// Generates the level once the scene has been created, before any component's first frame: the
// LevelGenerateLogic on its own object (or the scene's first) runs StartLevelGenerate at creation.
// When LevelData.curentLevel is unset it first points it at the scene's first level that carries a
// LevelTileMap (a level placed as a template instance, which the scene file cannot refer into).
class LevelGenerateOnLoad : public platform::Component {
  public:
    void OnCreate() override;
    static void Describe(platform::TypeBuilder<LevelGenerateOnLoad>&) {}
};

} // namespace game
