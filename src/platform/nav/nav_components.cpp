// NavMeshSurface, the geometry sources it gathers from, and the per-scene list NavMesh queries.
#include "platform/nav/nav_components.h"
#include "platform/nav/nav_types.h"

#include <cstdio>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Gathers triangles from registered geometry sources, has a surface component build its mesh from
// them, and answers path and position queries over the current scene's surfaces. A build walks an
// object subtree, lets the sources fill one geometry record and hands that to the surface's mesh.
// The surface then enters a per-scene list, which enabling, disabling, clearing and destroying it
// also keep up to date. Queries walk that list from its end, so its order decides which surface
// answers.
struct SourceEntry {
    int token;
    NavGeometryKind kind;
    NavGeometrySource source;
};

// A function-local static is constructed on first use, so sources can be added even during static
// initialisation.
std::vector<SourceEntry>& Sources() {
    static std::vector<SourceEntry> sources;
    return sources;
}

// An inactive object ends the walk for its whole subtree, while a layer mismatch skips only that
// object: with mask 5, an object on layer 1 (bit 2) adds nothing, but its children are still
// visited. Sources must not add or remove sources while called, since that would invalidate the
// loop over the list.
void GatherFrom(const Object& o, NavGeometryKind kind, uint32_t layerMask, NavGeometry& into) {
    if (!o.activeInHierarchy()) return;
    if (layerMask & (1u << o.layer()))
        for (const SourceEntry& e : Sources())
            if (e.kind == kind) e.source(o, into);
    for (const Object* child : o.children())
        GatherFrom(*child, kind, layerMask, into);
}

// The scene's built surfaces, most recently built last. Entries of destroyed surfaces read absent
// and are skipped.
class NavSurfaces : public SceneModule {
  public:
    std::vector<Ref<NavMeshSurface>> built;

    // Also purges entries whose object is gone, so the list doesn't accumulate them.
    void Remove(NavMeshSurface* surface) {
        std::erase_if(built, [&](const Ref<NavMeshSurface>& r) { return !r || r.Get() == surface; });
    }
    // The front for queries is the end of the vector. Removing first keeps each surface listed
    // once: with A, B, C listed, moving A gives B, C, A.
    void MoveToFront(NavMeshSurface* surface) {
        Remove(surface);
        built.emplace_back(surface);
    }
    void ComponentDestroyed(Scene&, Component& c) override {
        if (auto* surface = dynamic_cast<NavMeshSurface*>(&c)) Remove(surface);
    }
};

} // namespace

int NavGeometrySources::Add(NavGeometryKind kind, NavGeometrySource source) {
    // One counter serves both kinds and never steps back, so a removed token isn't handed out
    // again: after 1 and 2, removing 1 still makes the next 3.
    static int next = 0;
    Sources().push_back({++next, kind, std::move(source)});
    return next;
}

void NavGeometrySources::Remove(int token) {
    std::erase_if(Sources(), [token](const SourceEntry& e) { return e.token == token; });
}

void NavGeometrySources::Gather(const Object& root, NavGeometryKind kind, uint32_t layerMask,
                                NavGeometry& into) {
    GatherFrom(root, kind, layerMask, into);
}

// Settings without a field here, such as maxSearchNodes and maxPathPolygons, keep their
// NavBuildSettings defaults.
NavBuildSettings NavMeshSurface::BuildSettings() const {
    NavBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentSlope = agentSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.minRegionArea = minRegionArea;
    return s;
}

NavBuildReport NavMeshSurface::BuildNavMesh() {
    const Object* root = collectRoot ? collectRoot.Get() : &object();
    NavGeometry geometry;
    // The default of -1 becomes a mask with all 32 bits set, which admits every layer.
    const auto mask = static_cast<uint32_t>(layerMask);
    if (!collectFromColliders || alsoRenderMeshes)
        NavGeometrySources::Gather(*root, NavGeometryKind::RenderMeshes, mask, geometry);
    if (collectFromColliders) NavGeometrySources::Gather(*root, NavGeometryKind::Colliders, mask, geometry);
    _lastReport = _mesh.Build(geometry, BuildSettings());
    // Leaving here keeps the surface's place in the list, matching the previous mesh it still
    // holds.
    if (!_lastReport.ok) return _lastReport;
    NavSurfaces& surfaces = scene().Module<NavSurfaces>();
    // A successful build may find nothing walkable and leave no mesh, so the surface is delisted.
    // A disabled one keeps its new mesh unlisted until OnEnable.
    if (_mesh.HasMesh() && isActiveAndEnabled())
        surfaces.MoveToFront(this);
    else
        surfaces.Remove(this);
    return _lastReport;
}

void NavMeshSurface::BuildFromOperation() {
    BuildNavMesh();
} // the report stays in lastReport()

void NavMeshSurface::RemoveData() {
    _mesh.Clear();
    if (auto* surfaces = scene().FindModule<NavSurfaces>()) surfaces->Remove(this);
}

// Re-enabling lists the kept mesh without a rebuild, and puts it ahead of surfaces built later.
void NavMeshSurface::OnEnable() {
    if (_mesh.HasMesh()) scene().Module<NavSurfaces>().MoveToFront(this);
}

void NavMeshSurface::OnStart() {
    if (!buildOnStart) return;
    NavBuildReport report = BuildNavMesh();
    // An accepted build with zero polygons is reported too, though its error text isn't used.
    if (!report.ok || report.polygonCount == 0)
        std::fprintf(stderr, "navigation: %s: %s\n", object().name().c_str(),
                     report.ok ? "nothing walkable" : report.error.c_str());
}

// Only the listing goes; the mesh stays for the next OnEnable.
void NavMeshSurface::OnDisable() {
    if (auto* surfaces = scene().FindModule<NavSurfaces>()) surfaces->Remove(this);
}

bool NavMesh::CalculatePath(Vec3 start, Vec3 end, uint32_t areaMask, NavPath& into) {
    into.Clear();
    Scene* scene = Scene::Current();
    NavSurfaces* surfaces = scene ? scene->FindModule<NavSurfaces>() : nullptr;
    if (surfaces) {
        for (auto it = surfaces->built.rbegin(); it != surfaces->built.rend(); ++it) {
            NavMeshSurface* surface = it->Get();
            Vec3 onMesh;
            if (!surface || !surface->mesh().SamplePosition(start, onMesh, areaMask)) continue;
            // The first surface that holds the start settles the query, even if its path is
            // partial or fails; older surfaces aren't tried.
            return surface->mesh().CalculatePath(start, end, into, areaMask);
        }
    }
    into.error = surfaces && !surfaces->built.empty() ? "the start is on no built navigation surface"
                                                      : "no navigation surface has been built";
    return false;
}

// The bool is dropped, so callers learn of a failure from the returned path's error.
NavPath NavMesh::CalculatePath(Vec3 start, Vec3 end, uint32_t areaMask) {
    NavPath path;
    CalculatePath(start, end, areaMask, path);
    return path;
}

// onMesh is written only on success and keeps the caller's value otherwise.
bool NavMesh::SamplePosition(Vec3 point, Vec3& onMesh, uint32_t areaMask) {
    Scene* scene = Scene::Current();
    NavSurfaces* surfaces = scene ? scene->FindModule<NavSurfaces>() : nullptr;
    if (!surfaces) return false;
    for (auto it = surfaces->built.rbegin(); it != surfaces->built.rend(); ++it)
        if (NavMeshSurface* surface = it->Get();
            surface && surface->mesh().SamplePosition(point, onMesh, areaMask))
            return true;
    return false;
}

void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& t) {
    t.Field("collectFromColliders", &NavMeshSurface::collectFromColliders);
    t.Field("alsoRenderMeshes", &NavMeshSurface::alsoRenderMeshes);
    t.Field("collectRoot", &NavMeshSurface::collectRoot);
    t.Field("layerMask", &NavMeshSurface::layerMask);
    t.Field("agentRadius", &NavMeshSurface::agentRadius);
    t.Field("agentHeight", &NavMeshSurface::agentHeight);
    t.Field("agentClimb", &NavMeshSurface::agentClimb);
    t.Field("agentSlope", &NavMeshSurface::agentSlope);
    t.Field("cellSize", &NavMeshSurface::cellSize);
    t.Field("cellHeight", &NavMeshSurface::cellHeight);
    t.Field("minRegionArea", &NavMeshSurface::minRegionArea);
    t.Field("buildOnStart", &NavMeshSurface::buildOnStart);
    t.Operation("BuildNavMesh", &NavMeshSurface::BuildFromOperation);
}

void RegisterNavTypes() { TypeOf<NavMeshSurface>(); }

} // namespace platform
