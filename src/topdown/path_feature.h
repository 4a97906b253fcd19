#pragma once
// Paths the top-down walkers follow: made from a navigation-mesh query (the hero) or from a list of
// points (a guard's patrol), kept on an object of their own under the path feature, drawn as a strip
// on the floor, and destroyed once their walker releases them (position no longer above 0).
//
// The path objects sit under PathCreateLogic's object with no local offset, and the strips are
// built from world-space points, so that object stands at the world origin, unrotated and unscaled.
#include "core/events.h"
#include "core/feature_events.h"
#include "platform/assets/template.h"
#include "platform/nav/nav.h"
#include "platform/reflect/asset.h"
#include "platform/scene/scene.h"

#include <vector>

namespace game {

class PathMeshCreator;

struct PathComponent : platform::Component {
    std::vector<platform::Vec3> points; // world space, at least two; points[0] is the start
    int32_t index = 1;                  // the point the walker is heading for
    float length = 0;                   // of the polyline through points, world units
    float position = 1;                 // share still to walk: 1 at the start; not above 0: released
    // The line template this path is drawn with: its root carries a PathMeshCreator.
    platform::AssetRef<platform::Template> pathLine;
    static void Describe(platform::TypeBuilder<PathComponent>& t);

    bool released() const { return !(position > 0); }
};

struct PathSettings : platform::Asset {
    platform::AssetRef<platform::Template> pathMeshCreator; // unread: walkers carry their own line templates
    static void Describe(platform::TypeBuilder<PathSettings>& t);
};
struct PathPreset : platform::Asset {
    static void Describe(platform::TypeBuilder<PathPreset>&) {}
};
struct PathRef : platform::Component {
    static void Describe(platform::TypeBuilder<PathRef>&) {}
};

struct PathData {
    std::vector<platform::Ref<PathComponent>> paths; // every live path, in order of creation
    static void Describe(platform::TypeBuilder<PathData>& t);
};

struct PathFeature : platform::Component, FeatureEvents<PathEvents> {
    platform::AssetRef<PathSettings> Settings;
    PathData Data;
    static void Describe(platform::TypeBuilder<PathFeature>& t);
};

// Makes paths, and destroys released ones late in every frame, at most one per frame in list order.
class PathCreateLogic : public platform::Component {
  public:
    void OnCreate() override;
    void OnLateFrame() override;

    PathComponent* GetPathFromNavMesh(platform::Vec3 startPoint, platform::Vec3 endPoint);
    PathComponent* GetPathFromArray(std::vector<platform::Vec3> arrayPoints);

    static void Describe(platform::TypeBuilder<PathCreateLogic>& t);

  private:
    bool CreatePathNavMesh(platform::Vec3 startPoint, platform::Vec3 endPoint);

    platform::Ref<PathFeature> _pathFeature;
    platform::NavPath _navMeshPath; // reused by every query
    int _made = 0;                  // numbers the path objects ("Path 1", "Path 2", …)
};

// Draws a path with a copy of its line template.
class PathDrawLogic : public platform::Component {
  public:
    static constexpr float LineLift = 0.1f; // units the strip floats above its points

    void OnCreate() override;
    void PathCreated(PathComponent* path);
    static void Describe(platform::TypeBuilder<PathDrawLogic>& t);

  private:
    platform::Ref<PathFeature> _pathFeature;
};

// The first PathFeature of the scene (logic components of other features look it up at creation).
PathFeature* FindPathFeature(platform::Scene& scene);

} // namespace game
