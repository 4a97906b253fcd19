// Scene queries answered from per-type lists: they must agree with a walk of the hierarchy however
// objects and components come and go.
#include "recorder.h"

#include "platform/reflect/reflect.h"

#include <gtest/gtest.h>

#include <random>

using namespace platform;
using namespace scene_test;

namespace {
struct Part : Component {};
struct Armour : Part {
    static void Describe(TypeBuilder<Armour>& t) { t.Base<Part>(); }
};
struct Other : Component {};

// What a query must answer: components of T met walking the hierarchy, in order.
template <class T> std::vector<T*> Walked(const Scene& scene, bool includeInactive) {
    std::vector<T*> out;
    scene.Walk(includeInactive, [&](Object& o) {
        o.GetComponents(out);
        return true;
    });
    return out;
}

template <class T> void ExpectQueriesMatchWalk(const Scene& scene, const std::string& when) {
    for (bool inactive : {false, true}) {
        std::vector<T*> walked = Walked<T>(scene, inactive);
        EXPECT_EQ(scene.FindAll<T>(inactive), walked) << when << (inactive ? " (inactive too)" : "");
        EXPECT_EQ(scene.FindFirst<T>(inactive), walked.empty() ? nullptr : walked.front()) << when;
    }
}

// Adds an Armour to its object and destroys `victim` from inside a frame.
struct Spawner : Component {
    Object* target = nullptr;
    Component* victim = nullptr;
    std::vector<Part*> seen;
    void OnFrame() override {
        if (!target) return;
        target->AddComponent<Armour>();
        scene().Destroy(victim);
        seen = scene().FindAll<Part>();
        target = nullptr;
    }
};
} // namespace

TEST(TypeLists, OrderFollowsTheHierarchyThroughReparentingAndLateAdditions) {
    SceneFixture f;
    Object* a = f.scene.CreateObject("a");
    Object* b = f.scene.CreateObject("b");
    Object* a1 = f.scene.CreateObject("a1", a);
    auto* pb = b->AddComponent<Part>();
    auto* pa1 = a1->AddComponent<Armour>();
    auto* pa = a->AddComponent<Part>(); // added last, first in hierarchy order
    auto* pa2 = a->AddComponent<Armour>();
    EXPECT_EQ(f.scene.FindAll<Part>(), (std::vector<Part*>{pa, pa2, pa1, pb}));
    EXPECT_EQ(f.scene.FindAll<Armour>(), (std::vector<Armour*>{pa2, pa1}));

    a1->SetParent(b); // now after b's own
    EXPECT_EQ(f.scene.FindAll<Part>(), (std::vector<Part*>{pa, pa2, pb, pa1}));
    Object* mid = f.scene.CreateObject("mid", a); // created inside the hierarchy, not at its end
    auto* pm = mid->AddComponent<Part>();
    EXPECT_EQ(f.scene.FindAll<Part>(), (std::vector<Part*>{pa, pa2, pm, pb, pa1}));
    EXPECT_EQ(f.scene.FindFirst<Armour>(), pa2);
    EXPECT_TRUE(f.scene.FindAll<Other>().empty());
}

TEST(TypeLists, InactiveDestroyedAndFrameTimeChanges) {
    SceneFixture f;
    Object* a = f.scene.CreateObject("a");
    Object* hidden = f.scene.CreateObject("hidden", a);
    Object* b = f.scene.CreateObject("b");
    auto* pa = a->AddComponent<Part>();
    auto* ph = hidden->AddComponent<Part>();
    auto* pb = b->AddComponent<Part>();
    pb->SetEnabled(false); // disabled components are still found, as on a walk
    hidden->SetActive(false);
    EXPECT_EQ(f.scene.FindAll<Part>(), (std::vector<Part*>{pa, pb}));
    EXPECT_EQ(f.scene.FindAll<Part>(true), (std::vector<Part*>{pa, ph, pb}));
    a->SetActive(false);
    EXPECT_EQ(f.scene.FindFirst<Part>(), pb);
    a->SetActive(true);
    hidden->SetActive(true);
    EXPECT_EQ(f.scene.FindAll<Part>(), (std::vector<Part*>{pa, ph, pb}));

    // Inside a frame: an addition is found at once, a destroyed component until the frame ends.
    auto* spawner = b->AddComponent<Spawner>();
    spawner->target = hidden;
    spawner->victim = pa;
    f.Frames(1);
    ASSERT_EQ(spawner->seen.size(), 4u);
    EXPECT_EQ(spawner->seen[0], pa);
    EXPECT_EQ(spawner->seen[1], ph);
    Part* added = spawner->seen[2];
    EXPECT_EQ(added->object().name(), "hidden");
    EXPECT_EQ(f.scene.FindAll<Part>(), (std::vector<Part*>{ph, added, pb}));

    f.scene.DestroyImmediate(hidden);
    EXPECT_EQ(f.scene.FindAll<Part>(), (std::vector<Part*>{pb}));
    f.scene.Destroy(b);
    EXPECT_EQ(f.scene.FindFirst<Part>(), pb); // marked, still found until the end of the frame
    f.Frames(1);
    EXPECT_EQ(f.scene.FindFirst<Part>(), nullptr);
}

TEST(TypeLists, AgreeWithAWalkThroughRandomChanges) {
    SceneFixture f;
    std::mt19937 rng(7);
    std::vector<Ref<Object>> objects;
    auto pick = [&]() -> Object* {
        for (int tries = 0; tries < 8 && !objects.empty(); ++tries)
            if (Object* o = objects[rng() % objects.size()].Get()) return o;
        return nullptr;
    };
    for (int step = 0; step < 600; ++step) {
        Object* o = pick();
        switch (rng() % 9) {
        case 0:
        case 1: objects.emplace_back(f.scene.CreateObject("o", rng() % 2 ? o : nullptr)); break;
        case 2:
            if (o) o->AddComponent<Part>();
            break;
        case 3:
            if (o) o->AddComponent<Armour>();
            break;
        case 4:
            if (o) o->AddComponent<Other>();
            break;
        case 5:
            if (Object* p = pick(); o && (rng() % 3 == 0 || p)) o->SetParent(rng() % 3 == 0 ? nullptr : p);
            break;
        case 6:
            if (o) o->SetActive(!o->activeSelf());
            break;
        case 7:
            if (o && !o->components().empty()) f.scene.Destroy(o->components()[rng() % o->components().size()].get());
            break;
        case 8:
            if (o) rng() % 2 ? f.scene.Destroy(o) : f.scene.DestroyImmediate(o);
            break;
        }
        if (step % 10 == 0) f.Frames(1);
        ExpectQueriesMatchWalk<Part>(f.scene, "step " + std::to_string(step));
        ExpectQueriesMatchWalk<Armour>(f.scene, "step " + std::to_string(step));
        if (HasFailure()) return;
    }
    // A large subtree destroyed at once goes through the batch removal.
    Object* big = f.scene.CreateObject("big", pick());
    for (int i = 0; i < 40; ++i) f.scene.CreateObject("part", big)->AddComponent<Part>();
    ExpectQueriesMatchWalk<Part>(f.scene, "big subtree");
    f.scene.DestroyImmediate(big);
    ExpectQueriesMatchWalk<Part>(f.scene, "big subtree gone");
    f.scene.Clear();
    EXPECT_TRUE(f.scene.FindAll<Part>(true).empty());
}
