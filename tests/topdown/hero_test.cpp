// The hero: cell snapping, picking a guard, walking one waypoint per frame, reaching and striking,
// and the state's animation and footsteps.
#include "audio/sound_feature.h"
#include "topdown_world.h"

namespace topdown_test {
namespace {

// The top-down features' records: subscribing through Events(), raising only through Raise(), which
// a feature held const does not offer.
template <class F>
concept RaisesOnTheView = requires(F& f) { f.Events().SetState(game::HeroState::Look); };
// F carries its constness into the reference, so naming the const feature asks whether Raise() can
// be reached through a const one.
template <class F>
concept RaisesHeroState = requires(F& f) { f.Raise().SetState(game::HeroState::Look); };
template <class F>
concept RaisesGuardState = requires(F& f) { f.Raise().SetState(nullptr, game::EnemyState::Die); };
template <class F>
concept RaisesPathDraw = requires(F& f) { f.Raise().PathDrawLine(nullptr); };
// The empty handler is there for its signature alone; the expression is checked for compiling and
// is not run.
template <class F>
concept SubscribesStateChanged = requires(F& f) { f.Events().StateChanged.Subscribe([](game::HeroComponent*) {}); };
static_assert(!RaisesOnTheView<game::HeroFeature> && SubscribesStateChanged<const game::HeroFeature>);
// The positive half keeps the negative one honest: if SetState were renamed, both concepts would
// turn false and !Raises... alone would still pass. The two lines below pair their checks for the
// same reason.
static_assert(RaisesHeroState<game::HeroFeature> && !RaisesHeroState<const game::HeroFeature>);
static_assert(RaisesGuardState<game::EnemiesFeature> && !RaisesGuardState<const game::EnemiesFeature>);
static_assert(RaisesPathDraw<game::PathFeature> && !RaisesPathDraw<const game::PathFeature>);

// The handlers run before this returns, so tests may look at the target, path and state at once,
// without a Step.
void Touch(World& w, Vec3 point) {
    w.heroFeature->Raise().TouchPointOnMap(point);
}

// The rows fit adding 0.5 to x and z and dropping the fraction towards zero: 7.6 gives 8.1 and
// then 8, 0.49 gives 0.99 and then 0. Below zero that differs from rounding to nearest: -1.7 gives
// -1.2 and then -1, not -2. The height passes through unchanged.
TEST(Hero, TargetsSnapToTheCentreOfTheTouchedCell) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{3.4f, 0, 7.6f}, {3, 0, 8}}, {{-1.7f, 0, 0}, {-1, 0, 0}}, {{0.5f, 2, 0.49f}, {1, 2, 0}},
        {{-0.4f, 0, 2.5f}, {0, 0, 3}},
    };
    for (const Case& c : cases)
        ExpectNear(HeroMoveLogic::SnapToCell(c.in), c.out);
}

// The guards stand along +x from the touch at (4, 0, 4), so a distance is simply added to x. The
// radius is 2 and the comparison is strict.
TEST(Hero, TheFirstLivingGuardInListOrderWithinThePickRadiusIsTheTarget) {
    struct Case {
        std::vector<float> distances; // of the guards from the touch, in list order
        std::vector<EnemyState> states;
        int picked; // -1: none, the hero walks to the point
    } cases[] = {
        {{1.5f, 0.5f}, {EnemyState::Patrol, EnemyState::Patrol}, 0}, // first, not nearest
        {{2.0f}, {EnemyState::Patrol}, -1},                          // exactly the radius: not picked
        {{0.2f, 1.0f}, {EnemyState::Die, EnemyState::LookAround}, 1}, // the dead are never picked
    };
    for (const Case& c : cases) {
        World w;
        Capture capture;
        std::vector<EnemyObject*> guards;
        for (std::size_t i = 0; i < c.distances.size(); ++i)
            guards.push_back(w.AddGuard("Guard " + std::to_string(i), Vec3(4 + c.distances[i], 0, 4), c.states[i]));
        // An earlier target is in place before the touch, so the case without a pick also proves
        // that the old target is cleared, and the last case that it is replaced.
        w.hero->targetEnemy = guards[0];
        Touch(w, {4, 0, 4});
        // No navigation mesh is built in this test, so the evidence for walking is the
        // SetTargetMove event and not a path. A picked guard must not raise it.
        if (c.picked < 0) {
            EXPECT_FALSE(w.hero->targetEnemy);
            ASSERT_EQ(capture.Events("HeroEvents.SetTargetMove").size(), 1u);
            EXPECT_NE(capture.Events("HeroEvents.SetTargetMove")[0].find("(4.00,0.00,4.00)"), std::string::npos);
        } else {
            EXPECT_EQ(w.hero->targetEnemy.Get(), guards[std::size_t(c.picked)]);
            EXPECT_TRUE(capture.Events("HeroEvents.SetTargetMove").empty());
        }
    }
}

// The same touch with no guard nearby raises SetTargetMove when the game runs; with GameSpeed at 0
// it must raise nothing.
TEST(Hero, TouchesWaitWhileTheGameIsPaused) {
    World w;
    Capture capture;
    GameSystem::Data().GameSpeed = 0;
    Touch(w, {4, 0, 4});
    EXPECT_TRUE(capture.Events("HeroEvents.SetTargetMove").empty());
}

// One waypoint at most per frame; the rest of the step goes towards the next one.
TEST(Hero, WalkingPassesOneWaypointPerFrame) {
    struct Case {
        std::vector<Vec3> points;
        Vec3 start;
        float speed, dt;
        Vec3 expected;
        int index;
        HeroState state;
    } cases[] = {
        // 0.3 from the last point with a step of 0.5: on it, path dropped, Look, all in this frame.
        {{{0, 0, 0}, {0, 0, 5}}, {0, 0, 4.7f}, 1, 0.5f, {0, 0, 5}, 2, HeroState::Look},
        // 0.4 from a middle point with a step of 1: passes it and walks 0.6 towards the next.
        {{{0, 0, 0}, {0, 0, 2}, {3, 0, 2}}, {0, 0, 1.6f}, 2, 0.5f, {0.6f, 0, 2}, 2, HeroState::Move},
        // Two points within one step: only the first is passed, the walker overshoots towards the second.
        {{{0, 0, 0}, {0, 0, 1}, {0, 0, 1.2f}, {0, 0, 9}}, {0, 0, 0.9f}, 1, 0.5f, {0, 0, 1.4f}, 2, HeroState::Move},
    };
    for (const Case& c : cases) {
        World w;
        w.scene.time().fixedFrameDuration = c.dt;
        // Raises the limit on one frame's time, so the half-second frames of these cases are not
        // cut short.
        w.scene.time().maxDeltaTime = 1;
        w.heroPreset->speedMove = c.speed;
        w.Step(); // the first frame's clock
        // The path comes from a point list, so no navigation mesh is needed. It starts with index
        // 1, meaning the hero heads for points[1].
        PathComponent* path = w.pathFeature->Raise().GetPathFromArray(c.points).value_or(nullptr);
        w.hero->transform().SetPosition(c.start);
        // The path is in place before Move is raised, since a hero in Move without one has nothing
        // to follow. The start is set by hand to lie partway along it.
        w.hero->pathComponent = path;
        w.heroFeature->Raise().SetState(HeroState::Move);
        w.Step();
        ExpectNear(w.hero->transform().position(), c.expected);
        EXPECT_EQ(w.hero->State, c.state);
        // Position 0 marks the path as released. The hero has let go of it, but the sweep takes it
        // in a later frame, so it can still be read here.
        if (c.state == HeroState::Look) {
            EXPECT_FALSE(w.hero->pathComponent);
            EXPECT_EQ(path->position, 0);
        } else {
            EXPECT_EQ(path->index, c.index);
        }
    }
}

// The wall spans x 4.7 to 5.3 and z -2 to 8, while the floor spans -2 to 12 on both axes. The wall
// therefore closes the floor's lower edge and the only way across is past z = 8.
TEST(Hero, ATouchBehindAWallWalksRoundItAlongTheNavigationMeshAndStandsOnTheCell) {
    World w;
    Capture capture;
    w.AddBlock("Wall", Vec3(5, 0.75f, 3), Vec3(0.6f, 1.5f, 10));
    // Built after the wall is placed, so the mesh has the wall in it; otherwise the path would run
    // straight through.
    w.BuildNavMesh();
    w.hero->transform().SetPosition({2, 0, 2});
    Touch(w, {8.3f, 0, 1.8f});
    PathComponent* path = w.hero->pathComponent.Get();
    ASSERT_NE(path, nullptr);
    // A clear straight walk needs two points, so more than two means the path bends round the
    // wall.
    EXPECT_GT(path->points.size(), 2u);
    EXPECT_EQ(w.hero->State, HeroState::Move);
    PathMeshCreator* line = path->object().GetComponentInChildren<PathMeshCreator>();
    ASSERT_NE(line, nullptr) << "the path is drawn";
    for (int frame = 0; frame < 300 && w.hero->State == HeroState::Move; ++frame) {
        w.Step();
        Vec3 p = w.hero->transform().position();
        // 0.3 is half the wall's thickness and 8 its end in z, so the check covers the hero's
        // position in the wall's footprint after each frame.
        EXPECT_FALSE(std::abs(p.x - 5) < 0.3f && p.z < 8) << "through the wall at " << p.x << ", " << p.z;
    }
    EXPECT_EQ(w.hero->State, HeroState::Look);
    // The expected height is the hero's own, which leaves height out of the comparison: the path
    // lies slightly above the floor.
    ExpectNear(w.hero->transform().position(), Vec3(8, w.hero->transform().position().y, 2), 0.05f);
    // Gives the sweep time to remove the released path. From here on, path and line may dangle and
    // must not be read.
    w.Step(2);
    EXPECT_TRUE(w.paths().empty()) << "the walked path and its line are gone";
    EXPECT_EQ(capture.Events("HeroEvents.StateChanged").size(), 2u);
}

// The touch at (7.5, 1.5) is about 0.71 from the guard, so it is picked. The hero then walks until
// the guard is within the sword's 1.5, goes to Action, strikes, and returns to Look.
TEST(Hero, WalkingToAGuardStrikesItAndTheGuardGoesTheNextFrame) {
    World w;
    Capture capture;
    w.BuildNavMesh();
    w.hero->transform().SetPosition({1, 0, 1});
    EnemyObject* guard = w.AddGuard("Guard", {7, 0, 1}, EnemyState::LookAround);
    guard->timeNextState = 1e9f;
    platform::Ref<EnemyObject> guardRef = guard;
    Touch(w, {7.5f, 0, 1.5f});
    EXPECT_EQ(w.hero->targetEnemy.Get(), guard);
    float reachAtAction = -1;
    // Measured inside the event, because the strike follows in the same frame and moves the hero
    // to 1 from the guard; after the Step the distance of the switch would be lost.
    w.heroFeature->Events().StateChanged.Subscribe([&](HeroComponent* hero) {
        if (hero->State == HeroState::Action)
            reachAtAction = platform::Distance(hero->transform().position(), guard->transform().position());
    });
    int frames = 0;
    while (w.hero->State == HeroState::Move && frames++ < 200)
        w.Step();
    // Reaching and striking both run late in the frame: here the strike lands in the same frame.
    EXPECT_LE(reachAtAction, 1.5f);
    // A frame covers 3 / 30 = 0.1 units, so the first check within 1.5 should find a distance of
    // about 1.4 or more; 1.3 leaves some slack.
    EXPECT_GT(reachAtAction, 1.3f) << "switched at the first check within reach";
    EXPECT_EQ(w.hero->State, HeroState::Look);
    ASSERT_TRUE(guardRef);
    EXPECT_EQ(guard->state, EnemyState::Die);
    // The path's corners lie on the navigation mesh, a few centimetres above the floor.
    const Vec3 stand = w.hero->transform().position();
    EXPECT_NEAR(platform::Distance(stand, guard->transform().position()), 1, 1e-4f);
    ExpectNear(stand, Vec3(6, stand.y, 1), 0.05f);
    // Both directions have length 1, so a product above 0.99 means within about 8 degrees.
    EXPECT_GT(platform::Dot(w.hero->transform().forward(), Vec3(1, 0, 0)), 0.99f) << "facing the guard";
    w.Step();
    EXPECT_FALSE(guardRef) << "removed and destroyed the frame after the strike";
    EXPECT_TRUE(w.enemiesFeature->Data.enemies.empty());
    const std::vector<std::string> states = capture.Events("HeroEvents.SetState");
    // Move on the touch, Action within reach, Look after the strike. The size is asserted first
    // because states[1] is read next.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_NE(states[1].find("Action"), std::string::npos);
    EXPECT_NE(capture.Events("EnemiesEvents.SetState")[0].find("Guard Die"), std::string::npos);
}

// The steps form one sequence and their order matters: Move starts the looped sound, and Action
// stops it while the animator's speed stays at 1. Only Look brings the speed down to 0.
TEST(Hero, AnimationAndFootstepsFollowTheState) {
    World w;
    Capture capture;
    std::string error;
    auto* animator = w.hero->object().AddComponent<platform::Animator>();
    animator->controller = w.db.Load<platform::AnimatorController>("topdown/actors/walker_animator.json", &error);
    auto* ref = w.hero->object().AddComponent<HeroRef>();
    ref->animator = animator;
    w.hero->Ref = ref;
    auto steps = std::make_shared<SoundPreset>();
    w.heroPreset->soundFootSteps = steps;
    struct Step {
        HeroState state;
        float speed;
        const char* sound;
    } steps_[] = {{HeroState::Move, 1, "SoundEvents.PlaySoundLoop"},
                  {HeroState::Action, 1, "SoundEvents.StopSound"},
                  {HeroState::Look, 0, "SoundEvents.StopSound"}};
    for (const Step& s : steps_) {
        // Cleared before each raise so that the count covers this state's sound events alone.
        capture.trace.clear();
        w.heroFeature->Raise().SetState(s.state);
        EXPECT_FLOAT_EQ(animator->GetFloat("speed"), s.speed);
        EXPECT_EQ(capture.Events(s.sound).size(), 1u) << s.sound;
    }
    EXPECT_EQ(w.hero->StatePrev, HeroState::Action);
}

// Two ways for an order to fail: a new touch that finds no path while the hero is already walking,
// and a target that disappears between Action and the blow.
TEST(Hero, AHeroThatCannotGetAPathOrLosesItsTargetStands) {
    World w;
    w.BuildNavMesh();
    w.hero->transform().SetPosition({2, 0, 2});
    Touch(w, {6, 0, 6});
    ASSERT_EQ(w.hero->State, HeroState::Move);
    w.hero->transform().SetPosition({50, 0, 50}); // off the mesh: no path from here
    Touch(w, {3, 0, 3});
    EXPECT_FALSE(w.hero->pathComponent);
    EXPECT_EQ(w.hero->State, HeroState::Look) << "not left walking on the spot";

    EnemyObject* guard = w.AddGuard("Guard", {3, 0, 3}, EnemyState::LookAround);
    w.hero->targetEnemy = guard;
    // Raised directly to skip the walk. The blow waits for the next Step, which leaves room to
    // destroy the target first.
    w.heroFeature->Raise().SetState(HeroState::Action);
    // The object is gone at once, so guard dangles from here; the hero's own reference is what has
    // to notice it.
    w.scene.DestroyImmediate(&guard->object());
    w.Step();
    EXPECT_EQ(w.hero->State, HeroState::Look) << "a target destroyed before the blow";
}

} // namespace
} // namespace topdown_test
