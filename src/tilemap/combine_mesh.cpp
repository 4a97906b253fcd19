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
    const platform::Mesh* mesh;
    const MeshRenderer* renderer;
    const platform::Transform* transform;
};

// Mesh parts with their renderers, of the root and its active descendants, in hierarchy order (an
// inactive object and everything under it contribute nothing). A walk of the tree rather than the
// scene's per-type lists: generating a level adds thousands of objects and then the combine adds a
// mesh part to each root it finishes, each time putting those lists out of order, and sorting them
// again costs far more than the walk (at 256 x 256 cells, about 0.27 s against 30 ms).
void CollectPieces(const platform::Object& o, std::vector<Piece>& out) {
    if (!o.activeInHierarchy()) return;
    static const platform::TypeInfo& filterType = platform::TypeOf<MeshFilter>();
    static const platform::TypeInfo& rendererType = platform::TypeOf<MeshRenderer>();
    // The first mesh part and the first renderer, in one pass over the object's components.
    const MeshFilter* filter = nullptr;
    const MeshRenderer* renderer = nullptr;
    for (const auto& c : o.components()) {
        if (!filter && c->type().IsA(filterType))
            filter = static_cast<const MeshFilter*>(c.get());
        else if (!renderer && c->type().IsA(rendererType))
            renderer = static_cast<const MeshRenderer*>(c.get());
    }
    if (filter && filter->mesh()) {
        if (renderer)
            out.push_back({filter->mesh(), renderer, &o.transform()});
        else
            platform::log::Error("CombineMeshes: '" + o.name() + "' has a mesh but no renderer; left out");
    }
    // Children lie scattered in memory: the next ones are asked for while this one is read.
    const auto& children = o.children();
    for (size_t k = 0; k < children.size(); ++k) {
        if (k + 2 < children.size()) __builtin_prefetch(children[k + 2]);
        CollectPieces(*children[k], out);
    }
}

} // namespace

CombinePlan PlanCombine(const platform::Object& root) {
    std::vector<Piece> pieces;
    CollectPieces(root, pieces);

    // Distinct materials in renderer order, then slot order. Only slots that draw a sub-mesh count:
    // a material with nothing to draw would shift every later sub-mesh off its material. Each slot's
    // material number is noted in the same pass, so that the entries can then be placed straight
    // into their groups (a counting sort: no pass per material, nothing allocated per piece).
    CombinePlan plan;
    std::vector<uint32_t> slotGroup;
    std::vector<size_t> groupSize;
    uint32_t last = 0;
    for (const Piece& p : pieces) {
        const int slots = std::min<int>(int(p.renderer->sharedMaterials.size()), p.mesh->SubMeshCount());
        for (int i = 0; i < slots; ++i) {
            const auto& m = p.renderer->sharedMaterials[size_t(i)];
            if (!m) continue;
            if (last >= plan.materials.size() || plan.materials[last] != m) {
                last = uint32_t(std::find(plan.materials.begin(), plan.materials.end(), m) - plan.materials.begin());
                if (last == plan.materials.size()) plan.materials.push_back(m), groupSize.push_back(0);
            }
            slotGroup.push_back(last);
            ++groupSize[last];
        }
    }
    std::vector<size_t> next(groupSize.size());
    size_t total = 0;
    for (size_t g = 0; g < groupSize.size(); ++g) {
        next[g] = total;
        total += groupSize[g];
        plan.groupEnds.push_back(total);
    }

    // The root has no rotation and unit scale, so standing it at the origin only shifts its pieces:
    // their cached world matrices serve, none recomputed.
    const platform::Vec4 rootOffset(root.transform().position(), 0);
    plan.entries.resize(total);
    size_t slot = 0;
    for (const Piece& p : pieces) {
        const int slots = std::min<int>(int(p.renderer->sharedMaterials.size()), p.mesh->SubMeshCount());
        const platform::Mat4* matrix = nullptr;
        for (int i = 0; i < slots; ++i) {
            if (!p.renderer->sharedMaterials[size_t(i)]) continue;
            platform::MergeEntry& e = plan.entries[next[slotGroup[slot++]]++];
            if (!matrix) matrix = &p.transform->localToWorld();
            e.mesh = p.mesh;
            e.subMesh = i;
            e.matrix = *matrix;
            e.matrix[3] -= rootOffset;
        }
    }
    return plan;
}

namespace {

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
    CombinePlan plan = PlanCombine(*objectWithMeshes);
    auto combined = std::make_shared<platform::Mesh>();
    combined->name = objectWithMeshes->name() + " (combined)";
    std::string error;
    if (!platform::MergeMeshGroups(plan.entries, plan.groupEnds, *combined, &error))
        platform::log::Error("CombineMeshes: " + objectWithMeshes->name() + ": " + error);

    auto* filter = objectWithMeshes->GetComponent<MeshFilter>();
    if (!filter) filter = objectWithMeshes->AddComponent<MeshFilter>();
    auto* renderer = objectWithMeshes->GetComponent<MeshRenderer>();
    if (!renderer) renderer = objectWithMeshes->AddComponent<MeshRenderer>();
    filter->sharedMesh = combined;
    filter->SetMesh(nullptr);
    renderer->SetSharedMaterials(std::move(plan.materials));
    platform::log::Info("CombineMeshes Complete: " + (_staticRoot ? _staticRoot->name() : std::string()));
}

} // namespace game
