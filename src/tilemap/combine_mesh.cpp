#include "tilemap/combine_mesh.h"

#include "core/tools.h"
#include "platform/app/log.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace game {

platform::Ref<platform::Object> CombineMesh::_staticRoot;

namespace {

using platform::Material;
using platform::MeshFilter;
using platform::MeshRenderer;

struct Piece {
    const MeshFilter* filter;
    const MeshRenderer* renderer;
    platform::Mat4 matrix; // to the root's space, the root taken to the origin
};

// Mesh parts with their renderers, the root and its active descendants in hierarchy order.
void CollectPieces(const platform::Object& o, platform::Vec3 rootPosition, std::vector<Piece>& out) {
    if (!o.activeInHierarchy()) return;
    if (const auto* filter = o.GetComponent<MeshFilter>(); filter && filter->mesh()) {
        if (const auto* renderer = o.GetComponent<MeshRenderer>()) {
            // The root has no rotation and unit scale, so standing it at the origin only shifts its
            // pieces: their cached world matrices serve, none recomputed.
            platform::Mat4 m = o.transform().localToWorld();
            m[3] -= platform::Vec4(rootPosition, 0);
            out.push_back({filter, renderer, m});
        }
        else
            platform::log::Error("CombineMeshes: '" + o.name() + "' has a mesh but no renderer; left out");
    }
    for (const platform::Object* child : o.children())
        CollectPieces(*child, rootPosition, out);
}

std::shared_ptr<platform::MeshData> ColliderMesh(const platform::Mesh& mesh) {
    auto data = std::make_shared<platform::MeshData>();
    data->positions = mesh.Vertices();
    data->indices = mesh.AllTriangles();
    return data;
}

} // namespace

void CombineMesh::Init(platform::Object* staticRoot, bool useMeshCollider) {
    if (!staticRoot) return;
    _staticRoot = staticRoot;
    CombineMeshes(staticRoot);
    // Deactivated before the end-of-frame destruction, so that nothing later in this frame (the
    // navigation rebuild, the renderer) sees the pieces beside their merged copy.
    Tools::RemoveObjects(staticRoot, false);
    if (useMeshCollider) {
        auto* collider = staticRoot->GetComponent<platform::MeshCollider>();
        if (!collider) collider = staticRoot->AddComponent<platform::MeshCollider>();
        collider->convex = true;
        if (const auto* filter = staticRoot->GetComponent<MeshFilter>(); filter && filter->mesh())
            collider->SetMesh(ColliderMesh(*filter->mesh()));
    }
}

void CombineMesh::CombineMeshes(platform::Object* objectWithMeshes) {
    if (!objectWithMeshes) return;
    std::vector<Piece> pieces;
    CollectPieces(*objectWithMeshes, objectWithMeshes->transform().position(), pieces);

    // Distinct materials in renderer order, then slot order. Only slots that draw a sub-mesh count:
    // a material with nothing to draw would shift every later sub-mesh off its material.
    std::vector<platform::AssetRef<Material>> materials;
    for (const Piece& p : pieces) {
        const int slots = std::min<int>(int(p.renderer->sharedMaterials.size()), p.filter->mesh()->SubMeshCount());
        for (int i = 0; i < slots; ++i) {
            const auto& m = p.renderer->sharedMaterials[size_t(i)];
            if (m && std::find(materials.begin(), materials.end(), m) == materials.end()) materials.push_back(m);
        }
    }

    // One group of entries per material, merged in one pass: sub-mesh k is everything drawn with
    // material k (the same mesh as merging each group and then the groups, without the copies).
    std::vector<platform::MergeEntry> entries;
    std::vector<size_t> groupEnds;
    for (const auto& material : materials) {
        for (const Piece& p : pieces) {
            const platform::Mesh* mesh = p.filter->mesh();
            const int slots = std::min<int>(int(p.renderer->sharedMaterials.size()), mesh->SubMeshCount());
            for (int i = 0; i < slots; ++i)
                if (p.renderer->sharedMaterials[size_t(i)] == material)
                    entries.push_back({mesh, i, p.matrix});
        }
        groupEnds.push_back(entries.size());
    }
    auto combined = std::make_shared<platform::Mesh>();
    combined->name = objectWithMeshes->name() + " (combined)";
    std::string error;
    if (!platform::MergeMeshGroups(entries, groupEnds, *combined, &error))
        platform::log::Error("CombineMeshes: " + objectWithMeshes->name() + ": " + error);

    auto* filter = objectWithMeshes->GetComponent<MeshFilter>();
    if (!filter) filter = objectWithMeshes->AddComponent<MeshFilter>();
    auto* renderer = objectWithMeshes->GetComponent<MeshRenderer>();
    if (!renderer) renderer = objectWithMeshes->AddComponent<MeshRenderer>();
    filter->sharedMesh = combined;
    filter->SetMesh(nullptr);
    renderer->SetSharedMaterials(std::move(materials));
    platform::log::Info("CombineMeshes Complete: " + (_staticRoot ? _staticRoot->name() : std::string()));
}

} // namespace game
