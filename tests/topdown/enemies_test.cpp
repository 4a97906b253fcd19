// Guards: the patrol there and back, the turn and the look-around, stepping, dying one per frame, and
// the animation parameter.
#include "topdown_world.h"

namespace topdown_test {
namespace {

TEST(Guards, PatrolThereTurnLookAroundAndBackTwiceWithLogAndTrace) {
    World w;
    Capture capture;
    const Vec3 a(1, 0, 1), b(6, 0, 1), c(6, 0, 6);
    EnemyObject* guard = w.AddGuard("Sentry", a, EnemyState::Patrol, {a, b, c});
    auto preset = std::make_shared<EnemyPreset>();
    preset->speedMove = 3;
    preset->timeLookAround = 0.5f;
    guard->Preset = preset;
    std::vector<Vec3> corners; // where the guard stands when each run or turn ends
    // A handler runs at each state change, so the position is sampled at that moment and not after
    // the frame loop.
    w.enemiesFeature->Events().StateChanged.Subscribe([&](EnemyObject* e, EnemyState, EnemyState) {
        corners.push_back(e->transform().position());
    });
    // Twelve log lines are four legs of three changes. A leg takes about 5.4 s: 10 units at speed
    // 3, a half turn of 1.57 s and 0.5 s of looking around. Four need about 22 s, so the 900-frame
    // limit (30 s) only ends a run that got stuck.
    for (int frame = 0; frame < 30 * 30 && capture.log.size() < 12; ++frame)
        w.Step();
    const std::vector<std::string> expected = {
        "EnemyState: Sentry Patrol => Rotate", "EnemyState: Sentry Rotate => LookAround",
        "EnemyState: Sentry LookAround => Patrol",
    };
    ASSERT_EQ(capture.log.size(), 12u);
    for (std::size_t i = 0; i < capture.log.size(); ++i)
        EXPECT_EQ(capture.log[i], expected[i % 3]) << i;
    // A -> B -> C, back C -> B -> A, and again: each run ends on the far end of the route.
    const Vec3 ends[] = {c, c, c, a, a, a, c, c, c, a, a, a};
    // Three entries share each end because the guard turns and looks around on the spot. Height is
    // dropped, so only the ground position counts.
    for (std::size_t i = 0; i < corners.size(); ++i)
        ExpectNear(Vec3(corners[i].x, 0, corners[i].z), ends[i], 1e-3f);
    // The twelfth change starts a fifth run, which goes outward again after four legs, hence
    // direction 1.
    EXPECT_EQ(guard->patrolDirect, 1);
    // Each run draws its own path, through the route in its direction.
    const std::vector<std::string> made = capture.Events("PathEvents.GetPathFromArray");
    ASSERT_GE(made.size(), 4u);
    EXPECT_NE(made[0].find("[(1.00,0.00,1.00),(6.00,0.00,1.00),(6.00,0.00,6.00)]"), std::string::npos);
    EXPECT_NE(made[1].find("[(6.00,0.00,6.00),(6.00,0.00,1.00),(1.00,0.00,1.00)]"), std::string::npos);
    // Every path made must also be drawn exactly once.
    EXPECT_EQ(capture.Events("PathEvents.PathDrawLine").size(), made.size());
    const std::vector<std::string> changes = capture.Events("EnemiesEvents.StateChanged");
    ASSERT_GE(changes.size(), 3u);
    // The trace gives the new state before the old one, the reverse of the log's "Patrol =>
    // Rotate".
    EXPECT_NE(changes[0].find("Sentry Rotate Patrol"), std::string::npos);
    EXPECT_NE(changes[1].find("Sentry LookAround Rotate"), std::string::npos);
}

TEST(Guards, TheTurnFacesBackAtSpeedRotateThenLooksAroundForTimeLookAround) {
    World w;
    // The route is just 0.05 long, so the guard is at its end almost at once and the test can time
    // the turn alone.
    EnemyObject* guard = w.AddGuard("Sentry", {0, 0, 0}, EnemyState::Patrol, {{0, 0, 0}, {0, 0, 0.05f}});
    w.Step(2); // reaches the end: Rotate, facing +z
    ASSERT_EQ(guard->state, EnemyState::Rotate);
    // 2 radians per second: half a turn takes about 1.57 s, 47 frames of 1/30 s.
    int frames = 0;
    // The counter rises only while the guard is still turning, so it equals the steps taken. A
    // turn that never ends stops the loop at 101, which fails the check below.
    while (guard->state == EnemyState::Rotate && frames++ < 100)
        w.Step();
    EXPECT_NEAR(frames, 47, 1);
    ExpectNear(guard->transform().forward(), Vec3(0, 0, -1), 1e-3f);
    // The deadline is set when the turn ends: the current time plus a look-around of 2 s, as this
    // test assigns no preset of its own.
    EXPECT_NEAR(guard->timeNextState, w.scene.time().time + 2, 1e-4f);
}

TEST(Guards, StateChecksWithoutARouteOrWithAnElapsedTime) {
    World w;
    EnemyObject* ready = w.AddGuard("Ready", {0, 0, 0}, EnemyState::LookAround, {{0, 0, 0}, {0, 0, 3}});
    EnemyObject* lonely = w.AddGuard("Lonely", {2, 0, 0}, EnemyState::Patrol, {{2, 0, 0}});
    w.Step();
    EXPECT_EQ(ready->state, EnemyState::Patrol) << "timeNextState 0: patrols at the first check";
    EXPECT_EQ(lonely->state, EnemyState::LookAround) << "a one-point route gives no path";
    EXPECT_FALSE(lonely->pathComponent);
}

TEST(Guards, WalkingPassesOneWaypointPerFrame) {
    World w;
    // A quarter-second frame at speed 2 makes a step of 0.5, long enough to reach a waypoint and
    // have distance left over.
    w.scene.time().fixedFrameDuration = 0.25f;
    auto preset = std::make_shared<EnemyPreset>();
    preset->speedMove = 2;
    EnemyObject* guard = w.AddGuard("Sentry", {0, 0, 0.6f}, EnemyState::Patrol, {{0, 0, 0}, {0, 0, 1}, {3, 0, 1}});
    guard->Preset = preset;
    w.Step();
    // 0.4 from its current point with a step of 0.5: on it, then 0.1 towards the next.
    ExpectNear(guard->transform().position(), Vec3(0.1f, 0, 1));
    EXPECT_EQ(guard->pathComponent->index, 2);
    // The value falls from 1 by the step's share of the whole route: 0.5 of 1 + 3 units leaves
    // 0.875. It counts distance walked, so the guard's start at z = 0.6, part-way along, does not
    // lower it.
    EXPECT_NEAR(guard->pathComponent->position, 1 - 0.5f / 4, 1e-5f);
}

TEST(Guards, TheDeadAreRemovedOnePerFrameInListOrderWithTheirPaths) {
    World w;
    EnemyObject* first = w.AddGuard("First", {0, 0, 0}, EnemyState::Patrol, {{0, 0, 0}, {0, 0, 5}});
    EnemyObject* alive = w.AddGuard("Alive", {3, 0, 0}, EnemyState::LookAround);
    // A deadline far in the future keeps this guard looking around for the whole test.
    alive->timeNextState = 1e9f;
    EnemyObject* second = w.AddGuard("Second", {6, 0, 0}, EnemyState::LookAround);
    w.Step();
    // The path is held through its own reference because the guard that points to it is about to
    // be destroyed. These references turn false once their object is gone, which the raw pointers
    // cannot show.
    platform::Ref<PathComponent> path = first->pathComponent;
    ASSERT_TRUE(path);
    platform::Ref<EnemyObject> a = first, b = second;
    // Second is killed before First on purpose: First still goes in the next frame, so removal
    // follows the guard list and not the order of the deaths.
    w.enemiesFeature->Raise().SetState(second, EnemyState::Die);
    w.enemiesFeature->Raise().SetState(first, EnemyState::Die);
    w.Step();
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    EXPECT_EQ(path->position, 0) << "released with its guard";
    w.Step();
    EXPECT_FALSE(b);
    // The path outlives its guard by a frame: its position drops to 0 in the step that removes
    // First, and the object is gone after the following one.
    EXPECT_FALSE(path);
    ASSERT_EQ(w.enemiesFeature->Data.enemies.size(), 1u);
    EXPECT_EQ(w.enemiesFeature->Data.enemies[0].Get(), alive);
}

TEST(Guards, TheAnimationSpeedFollowsTheState) {
    World w;
    std::string error;
    EnemyObject* guard = w.AddGuard("Sentry", {0, 0, 0}, EnemyState::LookAround);
    auto* animator = guard->object().AddComponent<platform::Animator>();
    animator->controller = w.db.Load<platform::AnimatorController>("topdown/actors/walker_animator.json", &error);
    auto* ref = guard->object().AddComponent<EnemyRef>();
    ref->animator = animator;
    guard->Ref = ref;
    // The guard starts in LookAround, so beginning with Rotate makes each case a real change of
    // state. LookAround comes after a 0.5, which shows that the 0 is written and is not just the
    // parameter's starting value.
    struct Case {
        EnemyState state;
        float speed;
    } cases[] = {{EnemyState::Rotate, 0.5f}, {EnemyState::LookAround, 0}, {EnemyState::Patrol, 0.5f},
                 {EnemyState::Die, 0.5f}};
    for (const Case& c : cases) {
        // No frame is stepped between the event and the check, so the parameter has to be set
        // while the event is being handled.
        w.enemiesFeature->Raise().SetState(guard, c.state);
        EXPECT_FLOAT_EQ(animator->GetFloat("speed"), c.speed);
    }
}

} // namespace
} // namespace topdown_test
