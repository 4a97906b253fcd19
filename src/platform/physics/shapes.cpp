// Collider shapes: checking a description, building the Bullet shape for the object's scale, and the
// per-mesh cache of prepared triangle trees.
#include "platform/physics/world_impl.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <cmath>

namespace platform {

namespace {

// Polyhedral shapes grow by their margin, so a large one would make rays hit early and overlaps
// reach too far; this much keeps the contact solver stable on hulls.
constexpr float HullMargin = 0.002f;
// Boxes keep their margin inside the extents, but it may not exceed a quarter of the thinnest side.
constexpr float BoxMargin = 0.04f;

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Bullet gets raw pointers and int counts from this data, so anything that would make it read
// outside the arrays or overflow an int has to be turned away here. Indices may be empty for a
// convex mesh, which needs only the points.
bool CheckMesh(const ColliderDesc& d, std::string* error) {
    if (!d.mesh) return Fail(error, "mesh collider has no mesh");
    const MeshData& m = *d.mesh;
    if (m.positions.empty()) return Fail(error, "mesh has no positions");
    for (const Vec3& p : m.positions)
        if (!Finite(p)) return Fail(error, "mesh has a non-finite position");
    if (m.indices.size() % 3 != 0)
        return Fail(error,
                    "mesh index count " + std::to_string(m.indices.size()) + " is not a multiple of 3");
    if (m.positions.size() > uint32_t(INT32_MAX) || m.indices.size() / 3 > uint32_t(INT32_MAX))
        return Fail(error, "mesh is too large");
    for (uint32_t i : m.indices)
        if (i >= m.positions.size())
            return Fail(error, "mesh index " + std::to_string(i) + " is out of range (" +
                                   std::to_string(m.positions.size()) + " positions)");
    if (d.shape == ColliderShape::Mesh && m.indices.empty()) return Fail(error, "mesh has no triangles");
    return true;
}

// Looks only at the fields the chosen shape uses, apart from the centre, which is checked for all
// of them. Zero sizes pass; negative, infinite and NaN ones do not.
bool CheckDesc(const ColliderDesc& d, std::string* error) {
    switch (d.shape) {
    case ColliderShape::Box:
        if (!Finite(d.size) || d.size.x < 0 || d.size.y < 0 || d.size.z < 0)
            return Fail(error, "box size must be finite and not negative");
        break;
    case ColliderShape::Sphere:
        if (!std::isfinite(d.radius) || d.radius < 0)
            return Fail(error, "sphere radius must be finite and >= 0");
        break;
    case ColliderShape::Capsule:
        if (!std::isfinite(d.radius) || d.radius < 0 || !std::isfinite(d.height) || d.height < 0)
            return Fail(error, "capsule radius and height must be finite and >= 0");
        // MakeCapsule uses direction as a vector index, so the range has to hold before it runs.
        if (d.direction < 0 || d.direction > 2) return Fail(error, "capsule direction must be 0, 1 or 2");
        break;
    case ColliderShape::Mesh:
    case ColliderShape::ConvexMesh:
        if (!CheckMesh(d, error)) return false;
        break;
    default:
        return Fail(error, "unknown collider shape");
    }
    if (!Finite(d.center)) return Fail(error, "collider center must be finite");
    return true;
}

// The description's height runs from tip to tip, while Bullet wants only the distance between the
// two cap centres. With radius 0.5, height 2, direction 1 and scale (1, 3, 2), the radius becomes
// 0.5 * 2 = 1 and the cylinder 2 * 3 - 2 * 1 = 4.
std::unique_ptr<btCollisionShape> MakeCapsule(const ColliderDesc& d, Vec3 scale) {
    Vec3 s = glm::abs(scale);
    float axisScale = s[d.direction];
    float radiusScale = std::max(s[(d.direction + 1) % 3], s[(d.direction + 2) % 3]);
    float r = d.radius * radiusScale;
    // A wide scale can make the caps longer than the whole height: with scale (3, 1, 1) the same
    // capsule has r = 1.5, and 2 - 3 is clamped to 0, which leaves a sphere.
    float cylinder = std::max(0.0f, d.height * axisScale - 2 * r);
    switch (d.direction) {
    case 0:
        return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default:
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

} // namespace

// Entries are keyed by the mesh's address, and the entry's own reference to the data keeps that
// address from being reused by another mesh while it is cached. Each call adds a user that
// ReleaseShape has to take off again.
MeshShapeCache* PhysicsWorld::Impl::AcquireMesh(const std::shared_ptr<const MeshData>& mesh) {
    auto& entry = meshes[mesh.get()];
    if (!entry) {
        entry = std::make_unique<MeshShapeCache>();
        entry->data = mesh;
        if (!mesh->indices.empty()) {
            // Bullet reads the caller's arrays in place: 3 floats per position, 3 ints per triangle.
            entry->triangles = std::make_unique<btTriangleIndexVertexArray>(
                int(mesh->indices.size() / 3),
                reinterpret_cast<int*>(const_cast<uint32_t*>(mesh->indices.data())),
                int(3 * sizeof(uint32_t)), int(mesh->positions.size()),
                const_cast<btScalar*>(&mesh->positions[0].x), int(sizeof(Vec3)));
        }
    }
    ++entry->users;
    return entry.get();
}

// A false return comes from CheckDesc, before the slot is touched, so the collider goes on working
// with its old shape. On success the old shape is freed, and the caller has to point the collision
// object and any compound at the new one.
bool PhysicsWorld::Impl::BuildShape(ColliderSlot& c, const ColliderDesc& d, std::string* error) {
    if (!CheckDesc(d, error)) return false;
    Vec3 s = c.scale;
    std::unique_ptr<btCollisionShape> shape;
    MeshShapeCache* mesh = nullptr;
    switch (d.shape) {
    case ColliderShape::Box: {
        Vec3 half = glm::abs(d.size * s) * 0.5f;
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        // This is a half extent: a plate 0.1 thick gives 0.05 * 0.25 = 0.0125, while a box 1 thick
        // would give 0.125 and is held at 0.04.
        float thinnest = std::min(half.x, std::min(half.y, half.z));
        box->setMargin(std::min(BoxMargin, thinnest * 0.25f)); // keeps the outer extents
        shape = std::move(box);
        break;
    }
    case ColliderShape::Sphere: {
        Vec3 a = glm::abs(s);
        // A sphere cannot be stretched, so the largest axis wins: radius 0.5 with scale (1, 2, -3)
        // gives 1.5.
        shape = std::make_unique<btSphereShape>(d.radius * std::max(a.x, std::max(a.y, a.z)));
        break;
    }
    case ColliderShape::Capsule:
        shape = MakeCapsule(d, s);
        break;
    case ColliderShape::Mesh: {
        mesh = AcquireMesh(d.mesh);
        // The tree is built unscaled on first use and shared. Each collider wraps it in a scaled
        // shape of its own, so a change of scale does not rebuild the tree.
        if (!mesh->bvh) mesh->bvh = std::make_unique<btBvhTriangleMeshShape>(mesh->triangles.get(), true);
        shape = std::make_unique<btScaledBvhTriangleMeshShape>(mesh->bvh.get(), ToBt(s));
        break;
    }
    case ColliderShape::ConvexMesh: {
        mesh = AcquireMesh(d.mesh);
        if (mesh->hullPoints.empty()) {
            // Reduce to the hull's own vertices once per mesh: support queries cost O(points).
            btConvexHullShape raw(&mesh->data->positions[0].x, int(mesh->data->positions.size()),
                                  int(sizeof(Vec3)));
            // With a margin left on, the vertices read from the hull would already be pushed
            // outwards before HullMargin is added below.
            raw.setMargin(0);
            btShapeHull hull(&raw);
            // Three points or fewer cannot enclose a volume, so they are kept as they are, and so
            // are the positions when the reduction fails.
            if (mesh->data->positions.size() > 3 && hull.buildHull(0) && hull.numVertices() > 0)
                mesh->hullPoints.assign(hull.getVertexPointer(),
                                        hull.getVertexPointer() + hull.numVertices());
            else
                for (const Vec3& p : mesh->data->positions)
                    mesh->hullPoints.push_back(ToBt(p));
        }
        auto hull = std::make_unique<btConvexHullShape>(&mesh->hullPoints[0].x(),
                                                        int(mesh->hullPoints.size()), int(sizeof(btVector3)));
        hull->setLocalScaling(ToBt(s));
        hull->setMargin(HullMargin);
        shape = std::move(hull);
        break;
    }
    }
    // The new mesh user was added before the old one is dropped. Rebuilding with the same mesh
    // takes users from 1 to 2 and back to 1; the other way round it would reach 0 and throw away
    // the tree and hull points.
    ReleaseShape(c);
    c.shape = std::move(shape);
    c.mesh = mesh;
    c.builtScale = s;
    // Keep the shape part of the description; pose, flags and body stay as they are.
    c.desc.shape = d.shape;
    c.desc.center = d.center;
    c.desc.size = d.size;
    c.desc.radius = d.radius;
    c.desc.height = d.height;
    c.desc.direction = d.direction;
    c.desc.mesh = d.mesh;
    return true;
}

void PhysicsWorld::Impl::ReleaseShape(ColliderSlot& c) {
    // A scaled mesh shape points into the cache entry's tree, so the shape goes before the entry
    // can be erased with its last user.
    c.shape.reset();
    if (c.mesh && --c.mesh->users == 0) meshes.erase(c.mesh->data.get());
    c.mesh = nullptr;
}

} // namespace platform
