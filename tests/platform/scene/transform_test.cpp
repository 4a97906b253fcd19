/*
 * Checks that world position, rotation and scale follow from local values and the parent chain,
 * through moves, reparenting and turns. The expected points are worked out by hand and compared
 * within a tolerance. No frame is stepped: world values are read straight after each change.
 */
#include "recorder.h"

#include "support/expect_near.h"

#include <gtest/gtest.h>

using namespace platform;


TEST(Transform, WorldValuesFollowParentMoves) {
    Scene scene;
    Object* root = scene.CreateObject("root");
    Object* child = scene.CreateObject("child", root);
    child->transform().SetLocalPosition({0, 0, 2});
    // A 90 degree turn about Y carries +Z onto +X, so the child's local (0, 0, 2) lands at (2, 0,
    // 0).
    root->transform().SetLocalEulerAngles({0, 90, 0});
    ExpectNear(child->transform().position(), {2, 0, 0});
    uint32_t v = child->transform().worldVersion();
    root->transform().SetLocalPosition({1, 0, 0});
    EXPECT_NE(child->transform().worldVersion(), v); // mirrors see the ancestor's move
    ExpectNear(child->transform().position(), {3, 0, 0});
    ExpectNear(child->transform().forward(), axis::Right);
    root->transform().SetLocalScale({2, 2, 2});
    // Scale doubles the offset of 2 before the root's own 1 is added: 1 + 2 * 2 = 5. The inverse
    // undoes it: (5 - 1) / 2 = 2 along local Z.
    ExpectNear(child->transform().position(), {5, 0, 0});
    ExpectNear(root->transform().InverseTransformPoint({5, 0, 0}), {0, 0, 2});
}

TEST(Transform, ReparentKeepsOrResetsWorld) {
    Scene scene;
    Object* a = scene.CreateObject("a");
    a->transform().SetLocalPosition({10, 0, 0});
    a->transform().SetLocalEulerAngles({0, 90, 0});
    Object* b = scene.CreateObject("b");
    b->transform().SetLocalPosition({0, 0, 5});

    b->SetParent(a, true);
    ExpectNear(b->transform().position(), {0, 0, 5});
    ExpectNear(b->transform().eulerAngles(), {0, 0, 0}, 1e-2f);

    Object* c = scene.CreateObject("c");
    c->transform().SetLocalPosition({0, 0, 5});
    c->SetParent(a, false);
    ExpectNear(c->transform().localPosition(), {0, 0, 5});
    // Local values stay, so the world position changes: 5 along the turned Z is 5 along X, plus
    // the parent's 10.
    ExpectNear(c->transform().position(), {15, 0, 0});
    EXPECT_EQ(scene.roots().size(), 1u);

    a->SetParent(c); // a cycle is refused
    EXPECT_EQ(a->parent(), nullptr);
}

TEST(Transform, LookAtAndTranslateInSelfSpace) {
    Scene scene;
    Object* o = scene.CreateObject("o");
    o->transform().LookAt({5, 0, 5});
    ExpectNear(o->transform().eulerAngles(), {0, 45, 0}, 1e-2f);
    o->transform().SetRotation(Euler(0, 90, 0));
    // Self space by default: after the turn, local +Z points along world +X.
    o->transform().Translate({0, 0, 1});
    ExpectNear(o->transform().position(), {1, 0, 0});
    o->transform().Translate({0, 0, 1}, Space::World);
    ExpectNear(o->transform().position(), {1, 0, 1});
}
