// The shipped game from outside: the start-up chain as the trace and the log record it.
#include "run_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace e2e;

namespace {

// The events of the start-up chain; everything else in the trace (other features' reactions) is
// left out of the comparison.
const std::set<std::string> StartupEvents = {
    "StoreEvents.LoadStoreData",   "StoreEvents.LoadDataByType", "StoreEvents.StoreDataLoaded",
    "GameEvents.GameInit",         "GameEvents.GameLevelLoad",   "MechEvents.StartMechLogic",
    "GameEvents.GameLevelReady",   "MechEvents.SetMechStatus",   "MechEvents.MechStatusChanged",
    "GameEvents.GameReady",        "GameEvents.GameStartPage"};

void CheckStartupChain(const std::string& dir, bool gameSceneFirst) {
    std::vector<TraceLine> trace = ReadTrace(dir + "/trace.txt");
    ASSERT_FALSE(trace.empty());
    // Nothing of the game scene happens before its request for the stored data, raised before the
    // scene's first frame.
    ASSERT_EQ(trace.front().event, "StoreEvents.LoadStoreData");
    const long first = trace.front().frame;
    if (gameSceneFirst) {
        EXPECT_EQ(first, 1);
    }

    std::vector<std::string> seen;
    for (const TraceLine& t : trace)
        if (t.frame <= first + 2 && StartupEvents.count(t.event))
            seen.push_back(std::to_string(t.frame - first) + " " + t.event + (t.args.empty() ? "" : " " + t.args));
    const std::vector<std::string> expected = {
        "0 StoreEvents.LoadStoreData",
        "0 StoreEvents.LoadDataByType - level -",
        "0 StoreEvents.LoadDataByType - sound -",
        "0 StoreEvents.LoadDataByType - vibration -",
        // One record accounted for late in each frame: the third frame of the scene completes.
        "2 StoreEvents.StoreDataLoaded",
        "2 GameEvents.GameInit",
        "2 GameEvents.GameLevelLoad",
        "2 MechEvents.StartMechLogic",
        "2 GameEvents.GameLevelReady",
        "2 MechEvents.SetMechStatus MoveMode",
        "2 MechEvents.MechStatusChanged MoveMode",
        "2 GameEvents.GameReady",
        "2 GameEvents.GameStartPage",
    };
    EXPECT_EQ(seen, expected);

    // The start-up part of the chain runs once per start of the game.
    for (const char* once : {"StoreEvents.StoreDataLoaded", "GameEvents.GameInit", "GameEvents.GameLevelLoad"})
        EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [&](const TraceLine& t) { return t.event == once; }), 1)
            << once;

    std::vector<std::string> storeLines;
    for (const std::string& line : Lines(ReadFile(dir + "/game.log"))) {
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
        if (line.find("StoreData") != std::string::npos) storeLines.push_back(line);
    }
    // The run ends at its frame limit, which saves every record as a closed window does; the
    // process ends before the save is accounted for.
    EXPECT_EQ(storeLines, (std::vector<std::string>{"LoadStoreData <<<===", "LoadStoreData Complete",
                                                    "SaveStoreData ===>>>"}));
}

} // namespace

TEST(Startup, GameSceneLoadsStoredDataThenBuildsTheLevelInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> start;
    };
    const Case cases[] = {
        // Straight into "Game": its first frame is the run's first.
        {"game_scene", {"--scene", "Game", "--frames", "30"}},
        // Through the loading scene, which parses "Game" on a worker thread in real time while its
        // frames fly by (a few hundred of them here): the frame "Game" arrives in varies.
        {"loading_scene", {"--frames", "10000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = TempDir(std::string("startup_") + c.name);
        std::vector<std::string> args = {"--no-render", "--fixed-dt", "0.0166667", "--data-dir", dir + "/data",
                                         "--trace", dir + "/trace.txt", "--log", dir + "/game.log"};
        args.insert(args.end(), c.start.begin(), c.start.end());
        GameRun run = RunGame(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        CheckStartupChain(dir, c.start[0] == "--scene");
    }
}

