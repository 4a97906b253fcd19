// The level complete card over the shipped screens and the real game flow: the score counted over a
// played level, the rating rule, and the best rating kept across replays.
#include "screens_world.h"

#include <gtest/gtest.h>

using namespace screens_test;
using spine_test::Capture;

namespace {

TEST(LevelRating, StarsFollowHullLeftAndAccuracy) {
    struct Case {
        float hull, accuracy;
        int stars;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 3},  {0.75f, 0.5f, 3}, // both at the three-star line
        {0.74f, 0.9f, 2}, {0.9f, 0.49f, 2}, // either just short of it
        {0.4f, 0.25f, 2}, {0.39f, 0.9f, 1}, // the two-star line, and hull just short
        {0.9f, 0.24f, 1}, {0.0f, 0.0f, 1},  // accuracy just short; finishing is always one star
    };
    for (const Case& c : cases)
        EXPECT_EQ(StarsFor(c.hull, c.accuracy), c.stars) << "hull " << c.hull << ", accuracy " << c.accuracy;
}

TEST(LevelRating, TheBestRatingPerLevelIsKept) {
    std::vector<int32_t> stars;
    EXPECT_EQ(KeepBestStars(stars, 2, 1), 1);
    EXPECT_EQ(stars, (std::vector<int32_t>{0, 0, 1})) << "grown as far as the level, the others unrated";
    EXPECT_EQ(KeepBestStars(stars, 2, 3), 3);
    EXPECT_EQ(KeepBestStars(stars, 2, 2), 3) << "a replay that earns fewer keeps the best";
    EXPECT_EQ(stars, (std::vector<int32_t>{0, 0, 3}));
}

TEST(LevelCompleteCard, Figures) {
    EXPECT_EQ(LevelCompleteUILogic::FormatTime(0.2f), "0:00");
    EXPECT_EQ(LevelCompleteUILogic::FormatTime(59.6f), "1:00");
    EXPECT_EQ(LevelCompleteUILogic::FormatTime(754), "12:34");
    EXPECT_EQ(LevelCompleteUILogic::FormatPercent(0.375f), "38%");
    EXPECT_EQ(LevelCompleteUILogic::FormatPercent(1.2f), "100%");
}

struct CompleteCard : StartedScreens {
    // Plays the level from its start page: four shots, three of which strike (one bullet's splash
    // over two colliders is one hit), two units destroyed, the hull at 60%, then the walk to the end.
    void Play() {
        ScreensWorld::Press(w->View<LevelStartUISystem>()->ButtonStart);
        w->world.Step();
        auto bullet = [&](const char* name) {
            return w->world.scene.CreateObject(name)->AddComponent<BulletObject>();
        };
        BulletObject* a = bullet("a");
        BulletObject* b = bullet("b");
        BulletObject* c = bullet("c");
        for (int i = 0; i < 4; ++i)
            BulletsSystem::Raise().Fire(nullptr, nullptr);
        UnitsEvents& units = UnitsSystem::Raise();
        units.UnitDamage.Raise(nullptr, a);
        units.UnitDamage.Raise(nullptr, a);
        w->world.Step();
        units.UnitDamage.Raise(nullptr, b);
        units.UnitDamage.Raise(nullptr, c);
        units.UnitDie.Raise(nullptr);
        units.UnitDie.Raise(nullptr);
        w->world.mech->Health = 60;
        MechSystem::Raise().WalkStart();
        w->Seconds(3);
        ASSERT_EQ(w->world.mech->MechStatus, MechStatus::PathEnd);
        ASSERT_TRUE(w->View<LevelCompleteUISystem>());
    }
    LevelCompleteUIView& card() { return *w->View<LevelCompleteUISystem>(); }
    int lit() {
        int n = 0;
        for (auto& star : card().Stars)
            n += star->color == card().StarLit;
        return n;
    }
};

TEST_F(CompleteCard, ShowsTheScoreOfTheLevelJustPlayedAndItsRating) {
    LevelSystem::Data().CurrentLevel->Title = "Dust Flats";
    Play();
    EXPECT_EQ(card().TextTitle->text, "Dust Flats");
    EXPECT_EQ(card().TextShots->text, "4");
    EXPECT_EQ(card().TextAccuracy->text, "75%");
    EXPECT_EQ(card().TextUnits->text, "2");
    EXPECT_EQ(card().TextHull->text, "60%");
    EXPECT_EQ(card().TextTime->text, "0:01") << "the walk of 20 units and a frame";
    ASSERT_EQ(card().Stars.size(), 3u);
    EXPECT_EQ(lit(), 2);
    EXPECT_FALSE(card().TextBest->object().activeSelf());
    EXPECT_EQ(LevelSystem::Data().levelStars, (std::vector<int32_t>{2}));
}

TEST_F(CompleteCard, AReplayThatEarnsFewerStarsKeepsAndShowsTheBest) {
    LevelSystem::Data().levelStars = {3};
    Capture capture;
    Play();
    EXPECT_EQ(lit(), 2) << "this run's rating";
    EXPECT_TRUE(card().TextBest->object().activeSelf());
    EXPECT_EQ(card().TextBest->text, "BEST 3 STARS");
    EXPECT_EQ(LevelSystem::Data().levelStars, (std::vector<int32_t>{3}));
    EXPECT_EQ(capture.Events("StoreEvents.SaveStoreData").size(), 1u) << "only the route end's save";
}

TEST_F(CompleteCard, ABetterRatingIsStoredAtOnceWithTheLevelNumber) {
    Play();
    LevelStore stored = *Tools::JsonToObject<LevelStore>(w->world.ownStore.GetString("level"));
    EXPECT_EQ(stored.levelNumber, 2);
    EXPECT_EQ(stored.levelStars, (std::vector<int32_t>{2}));
}

} // namespace
