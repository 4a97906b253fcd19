// Stored progress from outside, on a fixture scene whose levels are a single waypoint: the first
// late frame in move mode ends the route, the level number grows and every record is saved.
#include "run_game.h"

#include "platform/store/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <signal.h>

using namespace e2e;

namespace {

GameRun RunRouteEnd(const std::string& dir) {
    return RunGame({"--no-render", "--assets", FixtureAssets(), "--scene", "RouteEnd", "--frames", "12",
                    "--fixed-dt", "0.02", "--data-dir", dir + "/data", "--log", dir + "/game.log", "--trace",
                    dir + "/trace.txt"});
}

std::string Stored(const std::string& dir, const std::string& key) {
    return platform::KeyValueStore::Open(dir + "/data").GetString(key);
}

std::vector<std::string> ErrorLines(const std::string& dir) {
    std::vector<std::string> errors;
    for (const std::string& line : Lines(ReadFile(dir + "/game.log")))
        if (line.rfind("error", 0) == 0) errors.push_back(line);
    return errors;
}

} // namespace

TEST(StoredProgress, RouteEndIsSavedAndTheNextRunContinuesFromIt) {
    std::string dir = TempDir("progress");
    ASSERT_EQ(RunRouteEnd(dir).exitCode, 0);
    EXPECT_EQ(Stored(dir, "level"), R"({"levelLoop":0,"levelNumber":2,"levelCount":2,"levelStars":[]})");
    EXPECT_EQ(Stored(dir, "sound"), R"({"SoundVolume":1.0,"MusicVolume":0.5})");
    EXPECT_EQ(Stored(dir, "vibration"), R"({"Volume":1.0})");

    GameRun second = RunRouteEnd(dir);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    // Started on level 2, ended its route: 3.
    EXPECT_EQ(Stored(dir, "level"), R"({"levelLoop":0,"levelNumber":3,"levelCount":2,"levelStars":[]})");
    EXPECT_TRUE(ErrorLines(dir).empty());
}

// Whatever is wrong with what was stored, the run starts from the defaults (level 1, so the route's
// end stores 2), says so in exactly one log line, and its save leaves good records behind.
TEST(StoredProgress, BadStoredDataGivesDefaultsOneLogLineAndAGoodNextSave) {
    struct Case {
        const char* name;
        const char* key;    // where `stored` goes
        const char* stored; // null: damage the file instead
        const char* logMentions;
    };
    const Case cases[] = {
        {"damaged_file", "level", nullptr, "is damaged"},
        {"not_json", "level", R"({"levelLoop":0,"levelNumber":4,)", "Stored LevelStore under \"level\" is unreadable"},
        {"wrong_type", "level", R"({"levelLoop":0,"levelNumber":"four","levelCount":5})", "is unreadable"},
        {"not_an_object", "level", R"([0, 4, 5])", "is unreadable"},
        {"level_below_one", "level", R"({"levelLoop":0,"levelNumber":0,"levelCount":5})",
         "out of range (/levelNumber: expected a level number from 1"},
        // The next level would be past the 32-bit limit.
        {"level_at_the_limit", "level", R"({"levelLoop":0,"levelNumber":2147483647,"levelCount":5})",
         "found 2147483647"},
        {"negative_volume", "sound", R"({"SoundVolume":-5,"MusicVolume":0.5})", "/SoundVolume: expected a volume"},
        {"huge_volume", "sound", R"({"SoundVolume":1,"MusicVolume":1e30})", "/MusicVolume: expected a volume"},
        {"volume_beyond_float", "vibration", R"({"Volume":1e39})", "/Volume: expected a number within float range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = TempDir(std::string("bad_") + c.name);
        std::filesystem::create_directories(dir + "/data");
        if (c.stored) {
            platform::KeyValueStore::Open(dir + "/data").SetString(c.key, c.stored);
        } else {
            std::ofstream(dir + "/data/store.db", std::ios::binary) << std::string(4096, 'x');
        }

        GameRun run = RunRouteEnd(dir);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::vector<std::string> errors = ErrorLines(dir);
        ASSERT_EQ(errors.size(), 1u) << run.output;
        EXPECT_NE(errors[0].find(c.logMentions), std::string::npos) << errors[0];
        EXPECT_EQ(Stored(dir, "level"), R"({"levelLoop":0,"levelNumber":2,"levelCount":2,"levelStars":[]})");
        EXPECT_EQ(Stored(dir, "sound"), R"({"SoundVolume":1.0,"MusicVolume":0.5})");
        EXPECT_EQ(Stored(dir, "vibration"), R"({"Volume":1.0})");
    }
}

// Two copies of the game on one data folder: the second is told the folder is taken and, idle, writes
// nothing over the progress the first makes and saves while both run.
TEST(StoredProgress, ASecondCopyOnTheSameFolderNeverOverwritesTheFirstsProgress) {
    const std::string dir = TempDir("two_copies");
    auto start = [&](const char* name, bool plays) {
        std::vector<std::string> args = {"--no-render", "--scene", "Game", "--fixed-dt", "0.0166667",
                                         "--data-dir", dir + "/data", "--log", dir + "/" + name + ".log"};
        if (plays) args.push_back("--autoplay");
        return StartGame(args);
    };
    const pid_t first = start("first", true);
    ASSERT_TRUE(WaitForText(dir + "/first.log", "LoadStoreData Complete"));
    const pid_t second = start("second", false);
    ASSERT_TRUE(WaitForText(dir + "/second.log", "LoadStoreData Complete"));
    // The first wins level 1 and saves level 2 at the route's end.
    ASSERT_TRUE(WaitForText(dir + "/first.log", "SaveStoreData Complete", 120));
    kill(second, SIGTERM);
    EXPECT_EQ(WaitForGame(second), 0);
    kill(first, SIGTERM);
    EXPECT_EQ(WaitForGame(first), 0);

    EXPECT_NE(ReadFile(dir + "/second.log").find("another copy of the game is using"), std::string::npos);
    EXPECT_EQ(ReadFile(dir + "/first.log").find("another copy"), std::string::npos);
    // The bot wins level 1 with three stars, saved with the number.
    EXPECT_EQ(Stored(dir, "level"), R"({"levelLoop":0,"levelNumber":2,"levelCount":5,"levelStars":[3]})");
}
