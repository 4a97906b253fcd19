// Colliders as navigation geometry: a surface that collects colliders gets every enabled, solid
// collider of an object in world space. Boxes are exact; spheres and capsules stand in as their
// bounding boxes (the mesh keeps clear of them, which is what a blocker needs); mesh colliders give
// their triangles. Triggers are not solid and are left out.
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"

#include <algorithm>
#include <mutex>

namespace platform::detail {

namespace {
void AppendCollider(const Collider& c, const Mat4& toWorld, NavGeometry& into) {
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        into.AppendBox(box->center, box->size, toWorld);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        into.AppendBox(sphere->center, Vec3(2 * sphere->radius), toWorld);
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        Vec3 size(2 * capsule->radius);
        size[std::clamp(capsule->direction, 0, 2)] = std::max(capsule->height, 2 * capsule->radius);
        into.AppendBox(capsule->center, size, toWorld);
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c); mesh && mesh->sharedMesh) {
        const std::vector<int> indices(mesh->sharedMesh->indices.begin(), mesh->sharedMesh->indices.end());
        (void)into.Append(mesh->sharedMesh->positions, indices, toWorld); // bad indices: refused whole
    }
}
} // namespace

void RegisterColliderNavSource() {
    static std::once_flag once;
    std::call_once(once, [] {
        NavGeometrySources::Add(NavGeometryKind::Colliders, [](const Object& object, NavGeometry& into) {
            for (const auto& component : object.components()) {
                const auto* c = dynamic_cast<const Collider*>(component.get());
                if (!c || !c->enabled() || c->isTrigger) continue;
                AppendCollider(*c, object.transform().localToWorld(), into);
            }
        });
    });
}

} // namespace platform::detail
