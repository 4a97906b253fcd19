// The level sequence, level placement and the status machine's ambience.
#include "spine_world.h"

#include <gtest/gtest.h>

using namespace spine_test;

namespace {

// From number 2 on, the rows fit index (number - 2) % (levels - 1) + 1 and loop (number - 2) /
// (levels - 1) + 1. Number 13 of 5 levels gives 11 % 4 + 1 = 4 and 11 / 4 + 1 = 3. Number 1 has
// index 0, with loop 1 for five levels but 0 for two.
TEST(LevelSequence, IndexAndLoopFollowTheTable) {
    struct Case {
        int levels, number, index, loop;
    };
    const Case cases[] = {
        {5, 1, 0, 1},  {5, 2, 1, 1},  {5, 5, 4, 1}, {5, 6, 1, 2},   {5, 7, 2, 2}, {5, 9, 4, 2}, {5, 10, 1, 3},
        {5, 13, 4, 3}, {5, 14, 1, 4}, // the first level never comes back
        {2, 1, 0, 0},  {2, 2, 1, 1},  {2, 3, 1, 2}, {2, 50, 1, 49}, {3, 3, 2, 1}, {3, 4, 1, 2}, {3, 5, 2, 2},
        {5, MaxLevelNumber, 3, 250'000'000}, {2, MaxLevelNumber, 1, MaxLevelNumber - 1}, // where it stops
    };
    for (const Case& c : cases) {
        // No row expects -99, so a call that left `loop` unwritten would fail.
        int32_t loop = -99;
        EXPECT_EQ(GetLevelIndex(c.number, c.levels, loop), c.index)
            << c.levels << " levels, number " << c.number;
        EXPECT_EQ(loop, c.loop) << c.levels << " levels, number " << c.number;
    }
    int32_t loop = 0;
    EXPECT_EQ(GetLevelIndex(7, 1, loop), 0); // no division by zero for a single level
    // With no levels there is no valid index, so callers must be ready for -1.
    EXPECT_EQ(GetLevelIndex(1, 0, loop), -1);
}

// Problem returns an empty string for usable settings and otherwise names the offending field by
// path. The null entry is pushed after two good ones, hence index 2.
TEST(LevelSequence, SettingsWithFewerThanTwoLevelsAreRejected) {
    LevelSettings s;
    EXPECT_NE(s.Problem().find("/LevelRefs"), std::string::npos);
    World world(WithoutGameLogic(2));
    EXPECT_EQ(world.levelSettings->Problem(), "");
    world.levelSettings->LevelRefs.push_back(nullptr);
    EXPECT_NE(world.levelSettings->Problem().find("/LevelRefs/2"), std::string::npos);
}

// The route starts away from the origin, so a mech that was never moved to the start point would
// be noticed.
struct Levels : ::testing::Test {
    World world{WithoutGameLogic(3, {{5, 0, 7}, {5, 0, 30}})};
    void Load(int32_t number) {
        // The number has to be set before StartMechLogic, which places the level during the call;
        // the tests look at the result without stepping a frame.
        LevelSystem::Data().levelNumber = number;
        MechSystem::Raise().StartMechLogic();
    }
};

TEST_F(Levels, LoadPlacesTheChosenLevelAndTheMechWithFullHealth) {
    Capture capture;
    // A value other than full, so that the reset to 100 can be seen.
    world.mech->Health = 3;
    Load(1);
    LevelObject* first = world.currentLevel();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->object().name(), "Level 1");
    EXPECT_EQ(first->object().parent(), world.rootGame);
    EXPECT_FLOAT_EQ(world.mech->Health, 100);
    EXPECT_EQ(world.mech->transform().position(), platform::Vec3(5, 0, 7));
    EXPECT_EQ(world.mech->CurrentTargetPoint.Get(), first->StartPoint->NextPoint.Get());
    EXPECT_EQ(MechSystem::Data().StartPointMove.Get(), first->StartPoint.Get());
    EXPECT_EQ(world.mech->MechStatus, MechStatus::MoveMode);
    // Battle points are collected before detection can run.
    EXPECT_LT(capture.Find("GameEvents.GameLevelReady"), capture.Find("MechEvents.SetMechStatus MoveMode"));

    world.Step(1);
    Load(4); // 3 levels: number 4 plays the second
    EXPECT_EQ(world.currentLevel()->object().name(), "Level 2");
    EXPECT_EQ(LevelSystem::Data().levelLoop, 2);
    // The Ref turns false once the object is destroyed, whereas the raw pointer `first` must not
    // be used after the next step.
    platform::Ref<LevelObject> old = first;
    EXPECT_TRUE(old); // the old level lasts until the end of the frame of the load
    world.Step(1);
    EXPECT_FALSE(old);
    EXPECT_TRUE(world.currentLevel());
}

// Statuses split three ways: Battle starts the war sound, BattleComplete, BattleFail and None stop
// it, and the rest leave it alone.
TEST_F(Levels, EveryStatusRequestIsAppliedNotifiedAndDrivesTheAmbience) {
    Capture capture;
    struct Case {
        MechStatus status;
        const char* ambience; // the sound event raised, or nullptr
    };
    const Case cases[] = {
        {MechStatus::MoveMode, nullptr},
        {MechStatus::DetectEnemy, nullptr},
        {MechStatus::Aim, nullptr},
        {MechStatus::Battle, "SoundEvents.PlaySoundPreset"},
        {MechStatus::Battle, "SoundEvents.PlaySoundPreset"}, // repeated requests act again
        {MechStatus::BattleComplete, "SoundEvents.StopSoundPreset"},
        {MechStatus::BattleFail, "SoundEvents.StopSoundPreset"},
        {MechStatus::None, "SoundEvents.StopSoundPreset"},
        {MechStatus::PathEnd, nullptr},
    };
    platform::AudioSource* ambience = nullptr;
    for (const Case& c : cases) {
        // Cleared for each row, so the counts below cover one request.
        capture.trace.clear();
        MechSystem::Raise().SetMechStatus(c.status);
        EXPECT_EQ(world.mech->MechStatus, c.status);
        ASSERT_EQ(capture.Events("MechEvents.MechStatusChanged").size(), 1u);
        auto sounds = capture.Events("SoundEvents.");
        if (!c.ambience) {
            EXPECT_TRUE(sounds.empty()) << int(c.status);
            continue;
        }
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_NE(sounds[0].find(c.ambience), std::string::npos) << sounds[0];
        // The entry stays in the list after a stop, which is why it can be read in the stopping
        // rows too.
        EXPECT_EQ(SoundSystem::Data().sounds.at(0)->Preset, world.war);
        // Taken at the first Battle row and kept, so the later rows check that this same source
        // stops. Rows before it have no ambience and leave the loop body early.
        if (!ambience) ambience = SoundSystem::Data().sounds.at(0)->audioSource.Get();
        EXPECT_EQ(ambience->isPlaying(), c.status == MechStatus::Battle);
    }
}

// The nested request runs its whole round of notifications before the outer round reaches the
// second listener. The last status heard can therefore be out of date, and code that needs the
// present one should read it from the mech.
TEST_F(Levels, RequestsInsideANotificationCompleteBeforeLaterListeners) {
    // An early listener turns DetectEnemy into Aim at once: the stored status is Aim, and a later
    // listener hears Aim before DetectEnemy.
    MechSystem::Events().MechStatusChanged.Subscribe([](MechStatus s) {
        // The condition also ends the recursion, since the nested notification carries Aim and
        // does not match.
        if (s == MechStatus::DetectEnemy) MechSystem::Raise().SetMechStatus(MechStatus::Aim);
    });
    std::vector<MechStatus> heard;
    MechSystem::Events().MechStatusChanged.Subscribe([&](MechStatus s) { heard.push_back(s); });
    MechSystem::Raise().SetMechStatus(MechStatus::DetectEnemy);
    EXPECT_EQ(world.mech->MechStatus, MechStatus::Aim);
    EXPECT_EQ(heard, (std::vector<MechStatus>{MechStatus::Aim, MechStatus::DetectEnemy}));
}

} // namespace
