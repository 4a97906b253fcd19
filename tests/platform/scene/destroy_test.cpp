/*
 * Checks when destruction takes effect. A plain request waits for the end of the frame or for a
 * delay, DestroyImmediate acts inside the call, and Clear spares the trees marked to be kept. Ref
 * handles and the shared recorder log show the moment an object goes, so the fixture, which
 * empties that log, is built first.
 */
#include "recorder.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace scene_test;
using Strings = std::vector<std::string>;

TEST(Destroy, DeferredToEndOfFrameStillFoundUntilThen) {
    SceneFixture f;
    Object* a = f.scene.CreateObject("a");
    Object* child = f.scene.CreateObject("child", a);
    auto* r = AddRecorder(child, "C");
    Ref<Object> ref(a);
    Ref<Recorder> rref(r);
    f.Frames(1);
    Log().clear();

    // Marks the target during the frame pass, then looks for it by name and by Ref in the same
    // call. Once the Ref reads empty, later frames return early.
    struct Killer : Component {
        Ref<Object> target;
        bool sawAfterDestroy = false;
        void OnFrame() override {
            if (!target) return;
            scene().Destroy(target.Get());
            sawAfterDestroy = scene().FindObject("child") != nullptr && bool(target);
        }
    };
    auto* k = f.scene.CreateObject("killer")->AddComponent<Killer>();
    k->target = a;
    f.Frames(1);
    EXPECT_TRUE(k->sawAfterDestroy);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rref);
    EXPECT_EQ(f.scene.FindObject("child"), nullptr);
    // The marked subtree still gets its late-frame hook; Disable and Destroy come after it.
    EXPECT_EQ(Log(), (Strings{"C.Frame", "C.Late", "C.Disable", "C.Destroy"}));
}

TEST(Destroy, DelayedAndImmediate) {
    SceneFixture f; // 0.1 s frames
    Ref<Object> later(f.scene.CreateObject("later"));
    f.scene.Destroy(later.Get(), 0.35f);
    // Three frames make 0.3 s, short of 0.35; the fourth reaches 0.4 and the object goes.
    f.Frames(3);
    EXPECT_TRUE(later);
    f.Frames(1);
    EXPECT_FALSE(later);

    Object* now = f.scene.CreateObject("now");
    AddRecorder(now, "N");
    Ref<Object> nowRef(now);
    Log().clear();
    f.scene.DestroyImmediate(now);
    EXPECT_FALSE(nowRef);
    EXPECT_EQ(Log(), (Strings{"N.Disable", "N.Destroy"}));
}

TEST(Destroy, StaleRefStaysAbsentWhenSlotIsReused) {
    SceneFixture f;
    Ref<Object> old(f.scene.CreateObject("old"));
    f.scene.DestroyImmediate(old.Get());
    Ref<Object> fresh(f.scene.CreateObject("fresh"));
    EXPECT_EQ(old.handle().index, fresh.handle().index); // slot reused…
    EXPECT_FALSE(old);                                   // …but the old generation reads absent
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(Ref<Object>());
}

TEST(Destroy, ClearKeepsKeptTrees) {
    SceneFixture f;
    Object* kept = f.scene.CreateObject("kept");
    f.scene.CreateObject("kept child", kept);
    f.scene.CreateObject("gone");
    // Marking the root is enough: its child survives too, hence two objects below.
    f.scene.KeepAcrossLoads(kept);
    f.scene.Clear();
    ASSERT_EQ(f.scene.roots().size(), 1u);
    EXPECT_EQ(f.scene.roots()[0], kept);
    EXPECT_EQ(f.scene.objectCount(), 2u);
}

TEST(Destroy, ComponentDestroyedAloneLeavesObject) {
    SceneFixture f;
    Object* a = f.scene.CreateObject("a");
    auto* r = AddRecorder(a, "A");
    f.Frames(1);
    f.scene.Destroy(r);
    f.Frames(1);
    EXPECT_TRUE(a->components().empty());
    EXPECT_EQ(Log().back(), "A.Destroy");
}
