/*
 * Checks which hooks a component receives, in what order and in which frame, as it is created,
 * enabled, disabled or added mid-frame. Most tests drive the scene through the fixture's 0.1 s
 * frames and compare the recorder log with an exact list, clearing it first when earlier hooks
 * would get in the way. The rest cover the order of query results, the clock with its physics
 * steps, and declared frame orders.
 */
#include "recorder.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace scene_test;
using Strings = std::vector<std::string>;

namespace {
// Counts its own frame hooks without touching the log; it also serves as the type searched for in
// the query test.
struct FrameOnly : Component {
    int frames = 0;
    void OnFrame() override { ++frames; }
};
} // namespace

TEST(Lifecycle, BatchRunsAllCreationBeforeAnyStartAndFrameOrder) {
    SceneFixture f;
    f.scene.BeginBatch();
    Object* a = f.scene.CreateObject("a");
    Object* b = f.scene.CreateObject("b", a);
    // Tags are set after AddComponent: inside a batch no hook runs until every field is in place.
    AddRecorder(a, "A");
    AddRecorder(b, "B");
    EXPECT_TRUE(Log().empty());
    // Only the root is passed, yet the child's recorder is created too. Hooks go object by object,
    // so A is enabled before B is created.
    f.scene.EndBatch({a});
    EXPECT_EQ(Log(), (Strings{"A.Create", "A.Enable", "B.Create", "B.Enable"}));
    Log().clear();
    f.Frames(1);
    // Each pass finishes for both objects before the next begins: Start, then Frame, then Late.
    EXPECT_EQ(Log(), (Strings{"A.Start", "B.Start", "A.Frame", "B.Frame", "A.Late", "B.Late"}));
}

TEST(Lifecycle, AddingToActiveObjectOutsideBatchCreatesAtOnceAndStartsNextFrameStep) {
    SceneFixture f;
    Object* a = f.scene.CreateObject("a");
    AddRecorder(a, "A"); // OnCreate ran with an empty tag
    EXPECT_EQ(Log(), (Strings{".Create", ".Enable"}));
    Log().clear();
    f.Frames(1);
    // Start waits for the frame, by which time the tag is set, so it logs "A.Start" where creation
    // logged ".Create".
    EXPECT_EQ(Log().front(), "A.Start");
}

TEST(Lifecycle, InactiveObjectIsCreatedWhenFirstActivated) {
    SceneFixture f;
    Object* parent = f.scene.CreateObject("parent");
    parent->SetActive(false);
    Object* child = f.scene.CreateObject("child", parent);
    AddRecorder(child, "C");
    f.Frames(2);
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(Log(), (Strings{"C.Create", "C.Enable"}));
    Log().clear();
    // Switched off and on before any frame has run, so Start is still pending and comes after the
    // second Enable.
    parent->SetActive(false);
    parent->SetActive(true);
    f.Frames(1);
    // Created once, started once; disabling and enabling again does not recreate.
    EXPECT_EQ(Log(), (Strings{"C.Disable", "C.Enable", "C.Start", "C.Frame", "C.Late"}));
}

TEST(Lifecycle, DisabledComponentSkipsFrameHooksButIsCreated) {
    SceneFixture f;
    Object* a = f.scene.CreateObject("a");
    f.scene.BeginBatch();
    auto* r = AddRecorder(a, "A");
    // Disabled while the batch is open, so closing it logs Create but no Enable; Enable and Start
    // come only after the component is switched on.
    r->SetEnabled(false);
    f.scene.EndBatch({a});
    f.Frames(1);
    EXPECT_EQ(Log(), (Strings{"A.Create"}));
    r->SetEnabled(true);
    f.Frames(1);
    EXPECT_EQ(Log(), (Strings{"A.Create", "A.Enable", "A.Start", "A.Frame", "A.Late"}));
}

TEST(Lifecycle, ComponentAddedDuringFrameJoinsNextFrame) {
    SceneFixture f;
    // Adds one component from inside the frame pass; the Ref keeps later frames from adding
    // another. The new one counts 0 frames in that pass and 1 after the next.
    struct Spawner : Component {
        Ref<FrameOnly> spawned;
        void OnFrame() override {
            if (!spawned) spawned = object().AddComponent<FrameOnly>();
        }
    };
    Object* a = f.scene.CreateObject("a");
    auto* s = a->AddComponent<Spawner>();
    f.Frames(1);
    ASSERT_TRUE(s->spawned);
    EXPECT_EQ(s->spawned->frames, 0);
    f.Frames(1);
    EXPECT_EQ(s->spawned->frames, 1);
}

TEST(Queries, HierarchyOrderAndInactive) {
    SceneFixture f;
    Object* r1 = f.scene.CreateObject("r1");
    Object* r1c = f.scene.CreateObject("r1c", r1);
    Object* r2 = f.scene.CreateObject("r2");
    Object* hidden = f.scene.CreateObject("hidden", r2);
    hidden->SetActive(false);
    auto* c1 = r1c->AddComponent<FrameOnly>();
    auto* c2 = r2->AddComponent<FrameOnly>();
    auto* c3 = hidden->AddComponent<FrameOnly>();
    // Added last but expected first: results follow the hierarchy (r1, r1c, r2, hidden), not the
    // order of adding.
    auto* c0 = r1->AddComponent<FrameOnly>();

    EXPECT_EQ(f.scene.FindFirst<FrameOnly>(), c0);
    EXPECT_EQ(f.scene.FindAll<FrameOnly>(), (std::vector<FrameOnly*>{c0, c1, c2}));
    EXPECT_EQ(f.scene.FindAll<FrameOnly>(true), (std::vector<FrameOnly*>{c0, c1, c2, c3}));
    EXPECT_EQ(r2->FindChild("hidden"), hidden);
    EXPECT_EQ(r2->GetComponentInChildren<FrameOnly>(), c2);
    Object* leaf = f.scene.CreateObject("leaf", r1c);
    EXPECT_EQ(leaf->GetComponentInParent<FrameOnly>(), c1);
    EXPECT_EQ(f.scene.FindObject("hidden"), nullptr);
    EXPECT_EQ(f.scene.FindObject("hidden", true), hidden);
}

TEST(Time, FixedDurationClampAndPhysicsSteps) {
    Scene scene;
    struct Stepper : Component {
        int steps = 0;
        float seen = 0;
        void OnPhysicsStep() override {
            ++steps;
            // Within a physics step deltaTime reads the 0.02 s step, not the 0.05 s frame.
            seen = scene().time().deltaTime;
        }
    };
    auto* s = scene.CreateObject("s")->AddComponent<Stepper>();
    scene.time().fixedFrameDuration = 0.05f;
    // The first Step brings time to 0.05, room for physics steps at 0.02 and 0.04. The second
    // brings it to 0.10 and adds 0.06, 0.08 and 0.10, the three the component counts.
    scene.Step(1.0f); // the real duration is ignored in fixed mode
    scene.Step(1.0f);
    EXPECT_NEAR(scene.time().time, 0.1f, 1e-6f);
    EXPECT_EQ(scene.time().frameCount, 3);
    EXPECT_NEAR(scene.time().fixedTime, 0.1f, 1e-6f); // 0.1 s of 0.02 s steps…
    EXPECT_EQ(s->steps, 3); // …of which the first frame's two ran before the component started
    EXPECT_FLOAT_EQ(s->seen, 0.02f);

    scene.time().fixedFrameDuration = 0;
    scene.Step(2.0f); // a stall is clamped to a third of a second
    EXPECT_NEAR(scene.time().deltaTime, 1.0f / 3.0f, 1e-6f);
    // The clamp applies to deltaTime only; the unscaled value keeps the full 2 s.
    EXPECT_NEAR(scene.time().unscaledDeltaTime, 2.0f, 1e-6f);
}

// Types declaring a frame order run by it in every pass, whatever order they joined in; equal orders
// keep the join order; one re-enabled or joining during a pass takes its place by order again.
struct Early : Recorder {
    // Negative runs ahead of a plain Recorder, which declares no order; the positive one in Late
    // runs behind it.
    static constexpr int FrameOrder = -5;
};
struct Late : Recorder {
    static constexpr int FrameOrder = 7;
};

TEST(FrameOrder, DeclaredOrderBeatsJoinOrderInEveryPass) {
    SceneFixture f;
    Object* a = f.scene.CreateObject("a");
    // Components join as L, D1, E, D2, so the expected E, D1, D2, L can't come from join order
    // alone. The batch holds the hooks back until the tags are set.
    f.scene.BeginBatch();
    auto* late = a->AddComponent<Late>();
    late->tag = "L";
    AddRecorder(a, "D1");
    auto* early = a->AddComponent<Early>();
    early->tag = "E";
    AddRecorder(a, "D2");
    f.scene.EndBatch({a});
    f.Frames(1);
    Log().clear();
    f.Frames(1);
    EXPECT_EQ(Log(), (Strings{"E.Frame", "D1.Frame", "D2.Frame", "L.Frame", "E.Late", "D1.Late", "D2.Late",
                              "L.Late"}));
    std::vector<std::string> late_order;
    // The cast holds because every component in this scene is a Recorder or derives from one.
    for (Component* c : f.scene.LateFrameOrder())
        late_order.push_back(static_cast<Recorder*>(c)->tag);
    EXPECT_EQ(late_order, (Strings{"E", "D1", "D2", "L"}));

    early->SetEnabled(false);
    // One frame runs without it, so enabling it again is a real rejoin.
    f.Frames(1);
    early->SetEnabled(true); // rejoins at the front, not the end
    Log().clear();
    f.Frames(1);
    EXPECT_EQ(Log(), (Strings{"E.Frame", "D1.Frame", "D2.Frame", "L.Frame", "E.Late", "D1.Late", "D2.Late",
                              "L.Late"}));
}
