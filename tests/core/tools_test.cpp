/*
 * Checks the static helpers for angles, text, object trees, templates and component copies. The
 * tree tests each build a small scene and look at parent links, active flags and lifetimes after
 * the call. Only the deferred removal needs a scene step before its result is complete; the other
 * effects are checked straight after the call.
 */
#include "core/tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace game;
using platform::Object;

// The window repeats every 360 degrees and the angle goes to the nearest repeat, without being
// wrapped itself. For -30 to 30, 200 lies between 30 and 330; 330 is 130 away and 30 is 170 away,
// so it becomes 330, while 100 is nearer 30. 725 already lies in 690 to 750 and stays. With 0 to
// 60, 358 rises to 360, the start of the next repeat.
TEST(Tools, ClampAngleMovesTheWindowByWholeTurns) {
    struct Case {
        float angle, min, max, expected;
    } cases[] = {
        {350, -30, 30, 350}, {200, -30, 30, 330}, {100, -30, 30, 30}, {-100, -30, 30, -30},
        {10, -30, 30, 10},   {358, 0, 60, 360},   {725, -30, 30, 725}, {-350, -30, 30, -350},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Tools::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in [" << c.min << ", " << c.max << "]";
    // Past int's range of whole turns, and not a number at all: still an angle in the window.
    for (float angle : {3.4e38f, -3.4e38f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()}) {
        float clamped = Tools::ClampAngle(angle, -30, 30);
        EXPECT_TRUE(std::isfinite(clamped)) << angle;
    }
    EXPECT_EQ(Tools::ClampAngle(std::numeric_limits<float>::quiet_NaN(), -30, 30), 0);
}

TEST(Tools, ParseStrKeepsEmptyPieces) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Tools::ParseStr("a,,b", ","), (V{"a", "", "b"}));
    EXPECT_EQ(Tools::ParseStr("", ","), (V{""})); // an absent text counts as empty
    // A separator at the very end leaves an empty last piece, and one of several characters is
    // matched as a whole.
    EXPECT_EQ(Tools::ParseStr("x--y--", "--"), (V{"x", "y", ""}));
    // An empty separator splits nothing: the text comes back as one piece.
    EXPECT_EQ(Tools::ParseStr("abc", ""), (V{"abc"}));
}

TEST(Tools, FindChildIncludesSelfAndInactiveDescendants) {
    platform::Scene scene;
    Object* root = scene.CreateObject("Root");
    Object* child = scene.CreateObject("Panel", root);
    Object* grand = scene.CreateObject("Border Inner 1", child);
    // Switching off the middle object also makes the grandchild inactive in the hierarchy, so
    // finding it shows that the search passes through inactive parents.
    child->SetActive(false);
    EXPECT_EQ(Tools::FindChild(root, "Root"), root);
    EXPECT_EQ(Tools::FindChild(root, "Border Inner 1"), grand);
    // FindChild wants the whole name, while ContainsChild accepts a part of it.
    EXPECT_EQ(Tools::FindChild(root, "Border"), nullptr);
    EXPECT_EQ(Tools::ContainsChild(root, "Border"), grand);
    EXPECT_EQ(Tools::FindChild(nullptr, "x"), nullptr);
}

TEST(Tools, RemoveObjectsDeactivatesNowAndDestroysAtEndOfFrame) {
    platform::Scene scene;
    Object* root = scene.CreateObject("root");
    Tools::RemoveObjects(root, false); // no children: nothing happens
    // Held through Ref, which tests false once its object is destroyed; a raw pointer could not be
    // checked after the step.
    platform::Ref<Object> a(scene.CreateObject("a", root)), b(scene.CreateObject("b", root));
    Tools::RemoveObjects(root, false);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b);
    scene.Step(0.016f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(root->children().empty());

    // With true the child is gone when the call returns, with no step in between.
    scene.CreateObject("c", root);
    Tools::RemoveObjects(root, true);
    EXPECT_TRUE(root->children().empty());
}

namespace {
struct Marker : platform::Component {
    int value = 0;
    std::string label;
    static void Describe(platform::TypeBuilder<Marker>& t) {
        t.Field("value", &Marker::value);
        t.Field("label", &Marker::label);
    }
};
struct LevelProgressUIObject : platform::Component {};
} // namespace

TEST(Tools, AddObjectKeepsOrSetsTheActiveStateAndResetsPlacement) {
    platform::Scene scene;
    Object* parent = scene.CreateObject("parent");
    Object* inactive = scene.CreateObject("inactive template");
    inactive->SetActive(false);
    // Moved off the origin so that the placement reset of the copy can be seen.
    inactive->transform().SetLocalPosition({5, 5, 5});
    Object* active = scene.CreateObject("active template");

    // False leaves the copy with its template's own active state; true switches the copy on even
    // when the template is off.
    EXPECT_FALSE(Tools::AddObject(*inactive, parent, false)->activeSelf());
    EXPECT_TRUE(Tools::AddObject(*active, parent, false)->activeSelf());
    Object* activated = Tools::AddObject(*inactive, parent, true);
    EXPECT_TRUE(activated->activeInHierarchy());
    EXPECT_EQ(activated->parent(), parent);
    EXPECT_EQ(activated->transform().localPosition(), platform::Vec3(0));

    auto* m = Tools::AddObject<Marker>(parent);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(&m->object().parent()[0], parent);
}

// Anchors at the parent's two opposite corners with a zero size delta give a rectangle exactly as
// large as the parent. The new object takes its name from the component type.
TEST(Tools, AddUIWithoutTemplateStretchesOverItsParent) {
    platform::Scene scene;
    Object* parent = scene.CreateObject("canvas");
    auto* ui = Tools::AddUI<LevelProgressUIObject>(parent);
    EXPECT_EQ(ui->object().name(), "LevelProgressUIObject");
    auto* rect = ui->object().GetComponent<platform::UIRect>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchorMin, platform::Vec2(0, 0));
    EXPECT_EQ(rect->anchorMax, platform::Vec2(1, 1));
    EXPECT_EQ(rect->sizeDelta(), platform::Vec2(0, 0));
}

TEST(Tools, CopyComponentCopiesFieldsNotTheName) {
    platform::Scene scene;
    auto* src = scene.CreateObject("source")->AddComponent<Marker>();
    src->value = 7;
    src->label = "seven";
    Object* dst = scene.CreateObject("destination");
    Marker* copy = Tools::CopyComponent(*src, *dst);
    EXPECT_EQ(copy->value, 7);
    EXPECT_EQ(copy->label, "seven");
    EXPECT_EQ(dst->name(), "destination");
    // Compares pointers: a second copy onto the same object must not add another Marker.
    EXPECT_EQ(Tools::CopyComponent(*src, *dst), copy); // reuses the existing component
}
