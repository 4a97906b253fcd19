// Start-up order and persistence of the level, sound and vibration records through a real store.
#include "spine_world.h"

#include "platform/input/input_module.h"

#include <gtest/gtest.h>

using namespace spine_test;

namespace {

// Trace lines begin with the frame number: std::stoi reads the leading digits and stops at the
// first other character, and it throws if there are none.
int FrameOf(const std::string& traceLine) {
    return std::stoi(traceLine);
}

// The Capture is built before the World because GameLogic raises LoadStoreData before the first
// frame, and a later Capture would miss the head of the chain. GameSpeed serves as the sign of a
// finished load: it stays 0 through two frames and is 1 after the third.
TEST(GameFlow, StartUpRunsTheChainInOrderAndStoreDataLoadedLateInTheThirdFrame) {
    Capture capture;
    World world;
    std::vector<float> speedAtLateFrame;
    world.Step(1);
    EXPECT_FLOAT_EQ(GameSystem::Data().GameSpeed, 0);
    world.Step(1);
    EXPECT_FLOAT_EQ(GameSystem::Data().GameSpeed, 0);
    EXPECT_EQ(capture.Find("StoreEvents.StoreDataLoaded"), -1);
    world.Step(1);
    EXPECT_FLOAT_EQ(GameSystem::Data().GameSpeed, 1);

    auto loaded = capture.Events("StoreEvents.StoreDataLoaded");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(FrameOf(loaded[0]), 3);
    EXPECT_EQ(FrameOf(capture.Events("StoreEvents.LoadStoreData").at(0)), 1);
    // Two entries carry the status as well, since SetMechStatus and MechStatusChanged would
    // otherwise match a request for a different status.
    const char* chain[] = {"StoreEvents.LoadStoreData",
                           "StoreEvents.StoreDataLoaded",
                           "GameEvents.GameInit",
                           "GameEvents.GameLevelLoad",
                           "MechEvents.StartMechLogic",
                           "GameEvents.GameLevelReady",
                           "MechEvents.SetMechStatus MoveMode",
                           "MechEvents.MechStatusChanged MoveMode",
                           "GameEvents.GameReady",
                           "GameEvents.GameStartPage"};
    // Starting at -1 makes a missing first step fail too: Find gives -1 for it, and -1 is not
    // greater than -1. For later steps a result of -1 is below the previous index and fails the
    // same way.
    int last = -1;
    for (const char* step : chain) {
        int at = capture.Find(step);
        EXPECT_GT(at, last) << step;
        last = at;
    }
    EXPECT_EQ(capture.log, (std::vector<std::string>{"LoadStoreData <<<===", "LoadStoreData Complete"}));
    EXPECT_TRUE(capture.errors.empty());
    // With nothing stored the defaults apply, and the level for LevelSettings.levelNumber is placed.
    EXPECT_EQ(LevelSystem::Data().levelNumber, 1);
    EXPECT_FLOAT_EQ(SoundSystem::Data().CurrentSoundVolume, 1);
    EXPECT_FLOAT_EQ(SoundSystem::Data().CurrentMusicVolume, 0.5f);
    EXPECT_FLOAT_EQ(VibrationSystem::Data().CurrentVibrationVolume, 1);
    // An ASSERT, because the next line dereferences the level.
    ASSERT_TRUE(world.currentLevel());
    EXPECT_EQ(world.currentLevel()->object().name(), "Level 1");
    EXPECT_EQ(world.mech->MechStatus, MechStatus::MoveMode);
}

// The folder belongs to the fixture, so it is new for each test and outlives the stores and worlds
// made in the test body. Opening it a second time shows what really reached the disk.
struct Persistence : ::testing::Test {
    TempFolder dataDir;
    platform::KeyValueStore Open() { return platform::KeyValueStore::Open(dataDir.path()); }
    // Starts the game on the store and runs the start-up load.
    std::unique_ptr<World> Start(platform::KeyValueStore& store, int frames = 3) {
        // The world keeps using the store through a pointer, so the caller must declare the store
        // first and let the world go before it. Three frames are what the load needs; a smaller
        // count leaves it unfinished.
        WorldOptions o;
        o.store = &store;
        o.levelCount = 5;
        auto world = std::make_unique<World>(o);
        world->Step(frames);
        return world;
    }
    // Raising the request is not enough by itself: the frames that follow let the save run to its
    // "Complete" line, which the restart test checks.
    static void Save(World& world) {
        StoreSystem::Raise().SaveStoreData();
        world.Step(3);
    }
};

// The inner block destroys the first world and then its store, so the second half can get its
// values from the folder alone.
TEST_F(Persistence, RecordsSurviveARestartWithLevelLoopAlwaysZero) {
    {
        platform::KeyValueStore store = Open();
        auto world = Start(store);
        LevelSystem::Data().levelNumber = 7;
        // A loop count other than zero is put in on purpose, to show that the saved record holds 0
        // whatever the running value is.
        LevelSystem::Data().levelLoop = 3;
        SoundSystem::Data().CurrentSoundVolume = 0;
        VibrationSystem::Data().CurrentVibrationVolume = 0;
        // Built after the start-up load, so the log holds the two lines of the save and not those
        // of the load.
        Capture capture;
        Save(*world);
        EXPECT_EQ(capture.log, (std::vector<std::string>{"SaveStoreData ===>>>", "SaveStoreData Complete"}));
        // The text is compared whole, so renaming, reordering or adding a field of the level
        // record breaks this check.
        EXPECT_EQ(store.GetString("level"),
                  R"({"levelLoop":0,"levelNumber":7,"levelCount":0,"levelStars":[]})");
    }
    platform::KeyValueStore store = Open();
    auto world = Start(store);
    EXPECT_EQ(LevelSystem::Data().levelNumber, 7);
    EXPECT_EQ(world->currentLevel()->object().name(), "Level 3"); // 5 levels: number 7 is the third
    EXPECT_FLOAT_EQ(SoundSystem::Data().CurrentSoundVolume, 0);
    // Music was left alone before the save, so its default of 0.5 has to come back beside the
    // changed sound volume of 0.
    EXPECT_FLOAT_EQ(SoundSystem::Data().CurrentMusicVolume, 0.5f);
    EXPECT_FLOAT_EQ(VibrationSystem::Data().CurrentVibrationVolume, 0);
}

// A field absent from an older record is no error: the list stays empty, the other fields are
// kept, and the next save writes the record in its full form.
TEST_F(Persistence, ALevelRecordSavedBeforeRatingsLoadsWithNoneAndTheNextSaveAddsThem) {
    platform::KeyValueStore store = Open();
    store.SetString("level", R"({"levelLoop":0,"levelNumber":4,"levelCount":2})");
    Capture capture;
    auto world = Start(store);
    EXPECT_TRUE(capture.errors.empty());
    EXPECT_EQ(LevelSystem::Data().levelNumber, 4);
    EXPECT_TRUE(LevelSystem::Data().levelStars.empty());
    LevelSystem::Data().levelStars = {3, 1};
    Save(*world);
    EXPECT_EQ(store.GetString("level"),
              R"({"levelLoop":0,"levelNumber":4,"levelCount":2,"levelStars":[3,1]})");
}

// Each damaged record falls back by itself and costs one error line, while StoreDataLoaded still
// arrives in frame 3, so bad data does not hold up the start.
TEST_F(Persistence, UnreadableRecordsGiveDefaultsOneLineEachAndTheNextSaveRepairsThem) {
    platform::KeyValueStore store = Open();
    struct Bad {
        const char* key;
        const char* text;
    };
    const Bad bad[] = {
        {"level", "{\"levelNumber\": 4"},        // cut short
        {"sound", "[1, 2]"},                     // JSON of the wrong shape
        {"vibration", "{\"Volume\": \"loud\"}"}, // a field of the wrong type
    };
    for (const Bad& b : bad)
        store.SetString(b.key, b.text);
    Capture capture;
    auto world = Start(store);
    EXPECT_EQ(capture.errors.size(), 3u);
    for (const Bad& b : bad) {
        // The error must contain the key in quotes, so that three errors about one record could
        // not pass for one error about each.
        bool named = false;
        for (auto& e : capture.errors)
            named |= e.find(std::string("\"") + b.key + "\"") != std::string::npos;
        EXPECT_TRUE(named) << b.key;
    }
    EXPECT_EQ(FrameOf(capture.Events("StoreEvents.StoreDataLoaded").at(0)), 3);
    EXPECT_EQ(LevelSystem::Data().levelNumber, 1);
    EXPECT_FLOAT_EQ(SoundSystem::Data().CurrentSoundVolume, 1);
    EXPECT_FLOAT_EQ(VibrationSystem::Data().CurrentVibrationVolume, 1);
    // Saving replaces the damaged text with the defaults now in use; reading it back through
    // JsonToObject proves that it parses again.
    Save(*world);
    EXPECT_EQ(Tools::JsonToObject<LevelStore>(store.GetString("level"))->levelNumber, 1);
    EXPECT_FLOAT_EQ(Tools::JsonToObject<SoundStore>(store.GetString("sound"))->MusicVolume, 0.5f);
    EXPECT_FLOAT_EQ(Tools::JsonToObject<VibrationStore>(store.GetString("vibration"))->Volume, 1);
}

// The record is dropped as a whole, not just its bad number: levelCount is 2 in the text but 0
// after the load.
TEST_F(Persistence, StoredLevelNumbersBelowOneAreTreatedAsMissing) {
    for (const char* text : {R"({"levelLoop":0,"levelNumber":0,"levelCount":2})",
                             R"({"levelLoop":0,"levelNumber":-3,"levelCount":2})"}) {
        // A new store in memory for each text, so the second case cannot see anything the first
        // one left behind.
        platform::KeyValueStore store = platform::KeyValueStore::OpenInMemory();
        store.SetString("level", text);
        Capture capture;
        auto world = Start(store);
        EXPECT_EQ(LevelSystem::Data().levelNumber, 1) << text;
        EXPECT_EQ(LevelSystem::Data().levelCount, 0) << text;
        EXPECT_EQ(world->currentLevel()->object().name(), "Level 1");
        EXPECT_EQ(capture.errors.size(), 1u);
    }
}

// The test raises no save itself. Reaching the end of the 3-unit route moves the level number from
// 1 to 2, and the record must already be on disk while the first store is still open.
TEST_F(Persistence, TheLevelRecordIsSavedAtTheRouteEnd) {
    platform::KeyValueStore store = Open();
    WorldOptions o;
    o.store = &store;
    o.route = {{0, 0, 0}, {0, 0, 3}};
    World world(o);
    world.Step(3);
    MechSystem::Raise().WalkStart();
    world.Step(10);
    EXPECT_EQ(world.mech->MechStatus, MechStatus::PathEnd);
    EXPECT_EQ(platform::KeyValueStore::Open(dataDir.path()).GetString("level"),
              R"({"levelLoop":0,"levelNumber":2,"levelCount":0,"levelStars":[]})");
}

// Going to the background saves at once, but not while the load is pending, when a save would
// write defaults over records still being read.
TEST_F(Persistence, EveryRecordIsSavedWhenTheAppGoesToTheBackground) {
    platform::KeyValueStore store = Open();
    // One frame leaves the load unfinished; the two steps below bring it to the third frame, where
    // it completes.
    auto world = Start(store, 1);
    platform::Input& input = world->scene.Module<platform::InputModule>().input();
    // Still loading: nothing has changed since the read, and the load must still complete.
    input.PushLifecycle(platform::AppLifecycle::EnterBackground);
    input.PushLifecycle(platform::AppLifecycle::EnterForeground);
    world->Step(2);
    EXPECT_FLOAT_EQ(GameSystem::Data().GameSpeed, 1);
    // The missing key proves that the trip to the background during loading wrote no level record.
    EXPECT_FALSE(store.HasKey("level"));

    LevelSystem::Data().levelNumber = 3;
    SoundSystem::Data().CurrentSoundVolume = 0;
    input.PushLifecycle(platform::AppLifecycle::EnterBackground);
    // A single frame, unlike the three of Save: the records have to be written in the frame that
    // handles the lifecycle event.
    world->Step(1);
    platform::KeyValueStore reopened = Open();
    EXPECT_EQ(Tools::JsonToObject<LevelStore>(reopened.GetString("level"))->levelNumber, 3);
    EXPECT_FLOAT_EQ(Tools::JsonToObject<SoundStore>(reopened.GetString("sound"))->SoundVolume, 0);
    // Vibration was not changed, yet its record is written along with the others.
    EXPECT_TRUE(reopened.HasKey("vibration"));
}

} // namespace
