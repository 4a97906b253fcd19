#pragma once
// A small tile-map level built in a throw-away asset folder: a tileset of six tiles, piece templates
// that say which they are by name, presets and a map drawn as text, loaded into a scene with a level
// object whose roots collect the generated pieces. Frames last 1/30 s.
#include "core/level_feature.h"
#include "core/tools.h"
#include "platform/app/log.h"
#include "platform/assets/assets.h"
#include "platform/math/random.h"
#include "platform/nav/nav_components.h"
#include "platform/reflect/reflect.h"
#include "platform/render/render_components.h"
#include "tilemap/level_generate_logic.h"
#include "tilemap/tilemap_records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tilemap_levels_test {

using namespace game;
using platform::Object;
using platform::Vec3;

// Tile ids of the fixture's tileset.
enum Tile { FloorA = 0, FloorB = 1, Wall = 2, Box = 3, ShortWall = 4, Stray = 5 };

class TempAssets {
  public:
    TempAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ironstride-levels-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) _path = made;
        db.AddRoot(_path, "assets");
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    void Write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories((_path / rel).parent_path());
        std::ofstream(_path / rel, std::ios::binary) << text;
    }
    template <class T> platform::AssetRef<T> Load(const std::string& rel) {
        std::string error;
        auto asset = db.Load<T>(rel, &error);
        EXPECT_TRUE(asset) << error;
        return asset;
    }
    platform::AssetDatabase db;

  private:
    std::filesystem::path _path;
};

// A piece named `name` with a box mesh, a "Collider" child at `colliderAt` (local) and, optionally,
// a "Border Inner" child.
inline std::string PieceJson(const std::string& name, Vec3 colliderAt = Vec3(0), bool border = false) {
    std::ostringstream s;
    s << R"({"$type":"Template","root":{"name":")" << name << R"(","components":[)"
      << R"({"$type":"MeshFilter","sharedMesh":"box.mesh"},{"$type":"MeshRenderer","sharedMaterials":["a.json"]}],)"
      << R"("children":[{"name":"Collider","position":[)" << colliderAt.x << ',' << colliderAt.y << ','
      << colliderAt.z << R"(],"components":[{"$type":"BoxCollider"}]})";
    if (border)
        s << R"(,{"name":"Border Inner","children":[{"name":"Kerb","components":[)"
          << R"({"$type":"MeshFilter","sharedMesh":"box.mesh"},{"$type":"MeshRenderer","sharedMaterials":["b.json"]}]}]})";
    s << "]}}";
    return s.str();
}

inline std::string PresetJson(const std::vector<std::string>& templates) {
    std::string s = R"({"$type":"ObjPreset","templates":[)";
    for (size_t i = 0; i < templates.size(); ++i)
        s += (i ? ",\"" : "\"") + templates[i] + ".json\"";
    return s + "]}";
}

// Layers drawn as text, north up (the first row is the map's northern edge, as Tiled shows it):
// '.' is empty, a digit is that tile id.
using Rows = std::vector<std::string>;

inline std::string MapTmx(const std::map<std::string, Rows>& layers) {
    const Rows& any = layers.begin()->second;
    const int h = int(any.size()), w = int(any[0].size());
    std::ostringstream s;
    s << R"(<?xml version="1.0" encoding="UTF-8"?>)"
      << R"(<map version="1.8" orientation="orthogonal" renderorder="right-down" width=")" << w << R"(" height=")"
      << h << R"(" tilewidth="32" tileheight="32" infinite="0"><tileset firstgid="1" source="t.tsx"/>)";
    int id = 1;
    for (const auto& [name, rows] : layers) {
        s << "<layer id=\"" << id++ << "\" name=\"" << name << "\" width=\"" << w << "\" height=\"" << h
          << "\"><data encoding=\"csv\">";
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const char ch = rows[size_t(r)][size_t(c)];
                s << (ch == '.' ? 0 : ch - '0' + 1) << (r == h - 1 && c == w - 1 ? "" : ",");
            }
        s << "</data></layer>";
    }
    s << "</map>";
    return s.str();
}

// A tileItems entry: tile `id` of the fixture's tileset builds `preset`.
inline std::string ItemJson(int id, const std::string& preset) {
    return R"({"tile":{"tileset":"t.tsx","id":)" + std::to_string(id) + R"(},"preset":")" + preset + "\"}";
}

// The fixture's pieces: floors "FA"/"FB"; walls "W0".."W5" (colliders at local (0.25, 0, 0), the
// corner and T with a border); a short wall set of five; boxes "B0".."B2".
inline void WriteCatalogue(TempAssets& a) {
    a.Write("t.tsx", R"(<?xml version="1.0" encoding="UTF-8"?><tileset version="1.8" name="t" tilewidth="32")"
                     R"( tileheight="32" tilecount="6" columns="6"><image source="t.png" width="192" height="32"/></tileset>)");
    a.Write("box.mesh", R"({"shape":"Box","size":[1,1,1]})");
    a.Write("a.json", R"({"$type":"Material","name":"A"})");
    a.Write("b.json", R"({"$type":"Material","name":"B"})");
    a.Write("FA.json", PieceJson("FA"));
    a.Write("FB.json", PieceJson("FB"));
    std::vector<std::string> walls, boxes;
    for (int i = 0; i < 6; ++i) {
        a.Write("W" + std::to_string(i) + ".json", PieceJson("W" + std::to_string(i), Vec3(0.25f, 0, 0), i == 2 || i == 3));
        walls.push_back("W" + std::to_string(i));
    }
    for (int i = 0; i < 3; ++i) {
        a.Write("B" + std::to_string(i) + ".json", PieceJson("B" + std::to_string(i), Vec3(0.25f, 0, 0)));
        boxes.push_back("B" + std::to_string(i));
    }
    a.Write("floor_a.json", PresetJson({"FA"}));
    a.Write("floor_b.json", PresetJson({"FB"}));
    a.Write("walls.json", PresetJson(walls));
    a.Write("short_walls.json", PresetJson({"W0", "W1", "W2", "W3", "W4"}));
    a.Write("boxes.json", PresetJson(boxes));
    a.Write("set.json", R"({"$type":"TileMapPreset","tileItems":[)" + ItemJson(FloorA, "floor_a.json") + "," +
                            ItemJson(FloorB, "floor_b.json") + "," + ItemJson(Wall, "walls.json") + "," +
                            ItemJson(Box, "boxes.json") + "," + ItemJson(ShortWall, "short_walls.json") + "]}");
    a.Write("level.json", R"({"$type":"LevelPreset","tileMapSet":"set.json"})");
}

// A scene with the level system and one level object whose LevelTileMap reads `map` from the folder.
struct TileWorld {
    TempAssets assets;
    platform::Scene scene;
    LevelSystem* levelSystem = nullptr;
    LevelObject* level = nullptr;
    LevelRef* ref = nullptr;
    LevelGenerateLogic* generator = nullptr;
    platform::NavMeshSurface* surface = nullptr;

    explicit TileWorld(const std::map<std::string, Rows>& layers);

    void Generate();
    void Frame() { scene.Step(1.0f / 30.0f); }

    Object& Floor() const { return *ref->rootFloor; }
    Object& Objects() const { return *ref->rootObjects; }
    Object& Colliders() const { return *ref->rootColliders; }
};

inline float Yaw(const Object& o) {
    const float y = o.transform().eulerAngles().y;
    return y > 180.5f ? y - 360 : y;
}

} // namespace tilemap_levels_test
