// Colliders as navigation geometry: solid, enabled colliders in world space; triggers and disabled
// ones left out; a surface can take render meshes and colliders together.
#include "platform/nav/nav_components.h"
#include "platform/physics/physics_components.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(ColliderNavSource, GivesSolidCollidersInWorldSpace) {
    Scene scene;
    Object* root = scene.CreateObject("Root");
    Object* wall = scene.CreateObject("Wall", root);
    wall->transform().SetPosition({10, 0, 0});
    auto* box = wall->AddComponent<BoxCollider>();
    box->center = {0, 1, 0};
    box->size = {2, 2, 4};
    scene.CreateObject("Trigger", root)->AddComponent<BoxCollider>()->isTrigger = true;
    scene.CreateObject("Off", root)->AddComponent<SphereCollider>()->SetEnabled(false);

    NavGeometry g;
    NavGeometrySources::Gather(*root, NavGeometryKind::Colliders, ~0u, g);
    ASSERT_EQ(g.TriangleCount(), 12u); // the wall's box only
    Vec3 lo(1e9f), hi(-1e9f);
    for (Vec3 v : g.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    EXPECT_EQ(lo, Vec3(9, 0, -2));
    EXPECT_EQ(hi, Vec3(11, 2, 2));
}

} // namespace
