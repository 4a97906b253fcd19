#pragma once
// Merges every visible piece under a root into one mesh on the root, one sub-mesh per material, and
// destroys the pieces: a level of thousands of small pieces then draws with one mesh per root and one
// draw per material.
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene.h"

#include <vector>

namespace game {

// What a combine merges: sub-mesh k of the result is entries [groupEnds[k - 1], groupEnds[k]) (from 0
// for the first) merged, drawn with materials[k]. The matrices place the pieces relative to the root.
struct CombinePlan {
    std::vector<platform::MergeEntry> entries;
    std::vector<size_t> groupEnds;
    std::vector<platform::AssetRef<platform::Material>> materials;
};
// The mesh parts of the root and its active descendants in hierarchy order, grouped by material.
CombinePlan PlanCombine(const platform::Object& root);

class CombineMesh {
  public:
    CombineMesh() = delete;

    // Combines the root's own mesh and those of its active descendants onto the root, destroys its
    // children (what they carried is gone unless moved elsewhere first) and, with useMeshCollider,
    // gives the root a convex mesh collider of the combined mesh. A null root is ignored. The root
    // must have no rotation and unit scale: the pieces' world matrices already include them.
    static void Init(platform::Object* staticRoot, bool useMeshCollider);

    // The merge alone. Sub-mesh k of the result is everything drawn with material k; a renderer
    // without a mesh beside it adds no material, so the two lists always correspond.
    static void CombineMeshes(platform::Object* objectWithMeshes);

    static platform::Ref<platform::Object> _staticRoot; // the root last given to Init
};

} // namespace game
