#pragma once
// The scene side of navigation: a surface component that gathers the triangles under an object and
// builds its mesh, and the NavMesh query facade over the current scene's built surfaces.
//
// Triangles come from geometry sources that other modules register (the renderer for meshes,
// physics for colliders): the nav module knows neither, and a surface asks every source of the
// kind it collects for each object it gathers.
#include "platform/nav/nav.h"
#include "platform/reflect/reflect.h"
#include "platform/scene/scene.h"

#include <functional>

namespace platform {

enum class NavGeometryKind { RenderMeshes, Colliders };

// Adds the triangles `object` itself contributes (not its children), in world space.
using NavGeometrySource = std::function<void(const Object& object, NavGeometry& into)>;

// Process-wide list of sources, filled once at start by the modules (or the app) that own meshes and
// colliders. Sources are called in registration order.
class NavGeometrySources {
  public:
    // Returns a token for Remove (never 0).
    static int Add(NavGeometryKind kind, NavGeometrySource source);
    static void Remove(int token);
    // Every source of `kind` on every object of the subtree under `root` (root included) that is
    // active in the hierarchy and whose layer is in `layerMask`.
    static void Gather(const Object& root, NavGeometryKind kind, uint32_t layerMask, NavGeometry& into);
};

class NavMeshSurface : public Component {
  public:
    bool collectFromColliders = false; // false: the render meshes under the root; true: their colliders
    bool alsoRenderMeshes = false;     // with collectFromColliders: render meshes too (a drawn floor
                                       // that has no collider of its own between solid walls)
    Ref<Object> collectRoot;           // where gathering starts; unset: this surface's own object
    int layerMask = -1;                // objects on layers outside the mask are left out (bit per layer)
    float agentRadius = 0.5f;          // world units; the mesh keeps this far from walls and ledges
    float agentHeight = 2.0f;          // world units of headroom
    float agentClimb = 0.4f;           // world units: highest step
    float agentSlope = 45.0f;          // degrees, [0, 90)
    float cellSize = 1.0f / 6.0f;      // world units; build cost grows with (extent / cellSize)^2
    float cellHeight = 0.1f;           // world units
    float minRegionArea = 2.0f;        // world units^2: smaller walkable islands are dropped
    bool buildOnStart = false;         // build once before the first frame (a hand-made level)

    // Gathers the geometry and replaces this surface's mesh with one built from it. Refused input
    // keeps the previous mesh (the report says why). A successful build makes this the surface that
    // NavMesh queries ask first.
    NavBuildReport BuildNavMesh();
    void RemoveData(); // drops the mesh: queries no longer see this surface

    bool hasMesh() const { return _mesh.HasMesh(); }
    NavigationMesh& mesh() { return _mesh; }
    NavBuildSettings BuildSettings() const;
    const NavBuildReport& lastReport() const { return _lastReport; }

    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<NavMeshSurface>& t);

  private:
    void BuildFromOperation();

    NavigationMesh _mesh;
    NavBuildReport _lastReport;
};

// Path queries on the current scene. With several surfaces built, the most recently built one whose
// mesh holds the start answers.
struct NavMesh {
    static NavPath CalculatePath(Vec3 start, Vec3 end, uint32_t areaMask = NavAllAreas);
    // Into a reused record (a walker's path); false when Failed.
    static bool CalculatePath(Vec3 start, Vec3 end, uint32_t areaMask, NavPath& into);
    static bool SamplePosition(Vec3 point, Vec3& onMesh, uint32_t areaMask = NavAllAreas);
};

} // namespace platform
