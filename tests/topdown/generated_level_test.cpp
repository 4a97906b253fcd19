// The actors on a generated level (the tile-map fixture's warehouse, built before the first frame):
// a guard patrols there and back twice, the hero walks from the office through its door into the
// hall, strikes a guard, and a standing guard's cone casts nothing.
#include "platform/assets/assets.h"
#include "platform/math/random.h"
#include "topdown/sector_vision.h"
#include "topdown_world.h"

namespace topdown_test {
namespace {

// Each test builds its own GeneratedLevel, and the constructor returns with the level generated,
// the three features running and the hero armed. The raw pointers refer to components that live in
// the scene, so they are good only as long as this struct and the objects themselves are. The
// presets are shared with the components, which lets a change made here reach the hero.
struct GeneratedLevel {
    platform::AssetDatabase db;
    platform::Scene scene;
    PathFeature* paths = nullptr;
    EnemiesFeature* enemies = nullptr;
    HeroFeature* heroes = nullptr;
    HeroComponent* hero = nullptr;
    std::shared_ptr<ItemPreset> sword = std::make_shared<ItemPreset>();
    std::shared_ptr<HeroPreset> heroPreset = std::make_shared<HeroPreset>();

    GeneratedLevel() {
        db.AddRoot(IRONSTRIDE_SOURCE_DIR "/tests/tilemap/fixtures", "fixtures");
        db.AddRoot(IRONSTRIDE_SOURCE_DIR "/assets", "assets");
        db.AddRoot(IRONSTRIDE_BINARY_DIR "/assets", "build/assets");
        std::string error;
        auto file = db.Load<platform::SceneFile>("generated_level.json", &error);
        EXPECT_TRUE(file) << error;
        // The seed is set before the scene is instantiated, so random draws made while the level
        // is built repeat from run to run and the fixed coordinates in the tests hold.
        platform::Random::Seed(11);
        // With this set, Step(0) advances the clock by 1/30 s, so the tests count time in frames:
        // 30 to the second, or 0.1 units of walking for a speed of 3.
        scene.time().fixedFrameDuration = 1.0f / 30;
        // A failed load has been reported just above; the scene then stays empty instead of a null
        // file being dereferenced.
        if (file) platform::InstantiateScene(scene, *file);

        auto enemiesSettings = std::make_shared<EnemiesSettings>();
        enemiesSettings->pathLine = db.Load<platform::Template>("topdown/actors/guard_path_line.json");
        auto heroSettings = std::make_shared<HeroSettings>();
        heroSettings->pathLine = db.Load<platform::Template>("topdown/actors/hero_path_line.json");
        TopDownFeatures features =
            AddTopDownFeatures(scene, {.enemiesSettings = enemiesSettings, .heroSettings = heroSettings});
        paths = features.paths;
        enemies = features.enemies;
        heroes = features.heroes;
        platform::Object* body = scene.CreateObject("Hero");
        hero = body->AddComponent<HeroComponent>();
        heroPreset->speedMove = 3;
        hero->Preset = heroPreset;
        sword->attackDistance = 1.5f;
        auto* weapon = body->AddComponent<ItemComponent>();
        weapon->Preset = sword;
        hero->currentWeapon = weapon;
        // The hero gets its preset and weapon and is made current before the first Step, so no
        // frame runs with a half-built hero.
        heroes->Data.currentHero = hero;
        scene.Step(0); // the level generates before this first frame
    }
    // The default empty route suits the standing guards; a patrol passes its points. The returned
    // pointer dangles once the guard dies and is removed, so hold a Ref when stepping past that.
    EnemyObject* Guard(const std::string& name, Vec3 at, EnemyState state, std::vector<Vec3> route = {}) {
        return AddGuard(scene, *enemies, name, at, state, std::move(route));
    }
};

// The route is 4 + 4 = 8 units, about 2.7 s each way at speed 3. Every arrival gives three changes
// (Rotate, LookAround, Patrol), so there and back twice is four arrivals and twelve changes.
TEST(GeneratedLevel, AGuardPatrolsThereTurnsLooksAroundAndComesBackTwice) {
    GeneratedLevel w;
    Capture capture;
    const Vec3 a(7.5f, 0, 14.5f), b(11.5f, 0, 14.5f), c(11.5f, 0, 10.5f);
    EnemyObject* guard = w.Guard("Sentry", a, EnemyState::Patrol, {a, b, c});
    auto preset = std::make_shared<EnemyPreset>();
    preset->speedMove = 3;
    preset->timeLookAround = 0.5f;
    guard->Preset = preset;
    std::vector<std::string> at; // "state@x,z" at every change
    w.enemies->Events().StateChanged.Subscribe([&](EnemyObject* e, EnemyState s, EnemyState) {
        // Doubling before rounding keeps half units exact as integers: c = (11.5, 10.5) becomes
        // 23,21 and a = (7.5, 14.5) becomes 15,29. An arrival may be off by just under a quarter
        // unit and still match.
        const Vec3 p = e->transform().position();
        at.push_back(std::string(platform::TypeOf<EnemyState>().EnumName(int64_t(s))) + "@" +
                     std::to_string(int(std::lround(p.x * 2))) + "," + std::to_string(int(std::lround(p.z * 2))));
    });
    // The loop ends with the twelfth change; the 1200 frames (40 s) are a bound that turns a stuck
    // guard into a failed comparison instead of a hang.
    for (int frame = 0; frame < 40 * 30 && capture.log.size() < 12; ++frame)
        w.scene.Step(0);
    const std::vector<std::string> expected = {"Rotate@23,21", "LookAround@23,21", "Patrol@23,21",
                                               "Rotate@15,29", "LookAround@15,29", "Patrol@15,29",
                                               "Rotate@23,21", "LookAround@23,21", "Patrol@23,21",
                                               "Rotate@15,29", "LookAround@15,29", "Patrol@15,29"};
    EXPECT_EQ(at, expected);
    ASSERT_EQ(capture.log.size(), 12u);
    EXPECT_EQ(capture.log[0], "EnemyState: Sentry Patrol => Rotate");
    EXPECT_EQ(capture.log[1], "EnemyState: Sentry Rotate => LookAround");
    EXPECT_EQ(capture.log[2], "EnemyState: Sentry LookAround => Patrol");
    const std::vector<std::string> changes = capture.Events("EnemiesEvents.StateChanged");
    ASSERT_EQ(changes.size(), 12u);
    // Index 3 is the first change of the second arrival, back at a. The event's text gives the new
    // state first and the previous one after it, the reverse of the log lines above.
    EXPECT_NE(changes[3].find("Sentry Rotate Patrol"), std::string::npos);
    EXPECT_EQ(capture.Events("PathEvents.GetPathFromArray").size(), 5u) << "four runs and the fifth begun";
}

TEST(GeneratedLevel, TheHeroWalksFromTheOfficeThroughItsDoorAndStrikesAGuardInTheHall) {
    GeneratedLevel w;
    Capture capture;
    w.hero->transform().SetPosition({2, 0, 13});
    // The touch is handled inside the raise: the hero already has its path and is in Move before
    // any frame has run. The point snaps to the cell (8, 0, 13).
    w.heroes->Raise().TouchPointOnMap({8.2f, 0, 12.8f});
    ASSERT_EQ(w.hero->State, HeroState::Move);
    // A hero that never passes x = 6 leaves -1 here, which fails the lower bound below.
    float crossing = -1;
    for (int frame = 0; frame < 300 && w.hero->State == HeroState::Move; ++frame) {
        const float before = w.hero->transform().position().x;
        w.scene.Step(0);
        const Vec3 p = w.hero->transform().position();
        // The position is taken after the frame's step, up to 0.1 past the line x = 6, which is
        // one reason the bounds below allow half a unit on either side of the door.
        if (before < 6 && p.x >= 6) crossing = p.z;
    }
    EXPECT_EQ(w.hero->State, HeroState::Look);
    EXPECT_GE(crossing, 10.5f) << "through the door (z 11..12)";
    EXPECT_LE(crossing, 12.5f);
    const Vec3 stand = w.hero->transform().position();
    ExpectNear(Vec3(stand.x, 0, stand.z), Vec3(8, 0, 13), 0.05f);

    EnemyObject* guard = w.Guard("Watchman", {11, 0, 15}, EnemyState::LookAround);
    // Puts the next timed change out of reach, so the guard stays in LookAround until the hero
    // strikes it.
    guard->timeNextState = 1e9f;
    platform::Ref<EnemyObject> ref = guard;
    // The touch is about 0.36 from the guard, within the pick radius, so it selects the guard
    // instead of a cell to walk to.
    w.heroes->Raise().TouchPointOnMap({11.3f, 0, 15.2f});
    for (int frame = 0; frame < 300 && guard->state != EnemyState::Die; ++frame)
        w.scene.Step(0);
    ASSERT_EQ(guard->state, EnemyState::Die);
    EXPECT_EQ(w.hero->State, HeroState::Look);
    // The weapon reaches 1.5, but the strike leaves the hero exactly 1 from the guard. The guard
    // can still be read here because its removal waits for the next frame.
    EXPECT_NEAR(platform::Distance(w.hero->transform().position(), guard->transform().position()), 1, 1e-3f);
    w.scene.Step(0);
    EXPECT_FALSE(ref) << "removed the frame after the strike";
}

TEST(GeneratedLevel, AStandingGuardsConeCastsNoLines) {
    GeneratedLevel w;
    // In the office, looking east at the wall that closes it (the fan turns from +x towards +z, away
    // from the door at z 11..12).
    EnemyObject* guard = w.Guard("Watchman", {4, 0, 13}, EnemyState::LookAround);
    guard->timeNextState = 1e9f;
    // As a child of the guard the cone takes its place and heading, so a guard that stands still
    // means a cone that stands still.
    platform::Object* vision = w.scene.CreateObject("Vision", &guard->object());
    vision->AddComponent<platform::MeshFilter>();
    SectorVision* cone = vision->AddComponent<SectorVision>();
    cone->step = 6;
    for (int i = 0; i < 2; ++i)
        w.scene.Step(0);
    std::size_t cut = 0;
    // Vertex 0 is the tip of the fan, with length 0, and would count as cut in any room, so the
    // loop starts at 1. An uncut ray is 6 long (the step); 5.99 leaves room for rounding.
    for (std::size_t k = 1; k < cone->mesh()->Vertices().size(); ++k)
        cut += platform::Length(cone->mesh()->Vertices()[k]) < 5.99f;
    EXPECT_GT(cut, 0u) << "the office wall cuts the rays";
    // The counter is shared and already holds the lines cast while shaping the cone, so the test
    // compares it with this starting value over 60 frames, or two seconds.
    const uint64_t before = platform::LinecastAllCount();
    for (int i = 0; i < 60; ++i)
        w.scene.Step(0);
    EXPECT_EQ(platform::LinecastAllCount(), before);
}

} // namespace
} // namespace topdown_test
