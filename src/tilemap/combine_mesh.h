#pragma once
// Merges every visible piece under a root into one mesh on the root, one sub-mesh per material, and
// destroys the pieces: a level of thousands of small pieces then draws with one mesh per root and one
// draw per material.
#include "platform/scene/scene.h"

namespace game {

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
