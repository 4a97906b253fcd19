// The same command gives the same run: from the loading scene, with a seed and a fixed frame
// duration, two runs raise the same events in the same frames, byte for byte; and a session
// recorded with --record-input replays to the same events.
#include "run_game.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace e2e;

namespace {

// Enough frames for two battles and the walk between them at 1/60 s (the first battle runs from
// about frame 530 to 840, the second from about 1470 to 1810).
constexpr int Frames = 3000;

GameRun RunSeeded(const std::string& dir, std::vector<std::string> extra) {
    std::vector<std::string> args = {"--no-render", "--fixed-dt", "0.0166667", "--seed", "7", "--frames",
                                     std::to_string(Frames), "--data-dir", dir + "/data", "--trace",
                                     dir + "/trace.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGame(args);
}

int Battles(const std::string& trace) {
    int battles = 0;
    for (const TraceLine& t : ReadTrace(trace))
        battles += t.event == "MechEvents.MechStatusChanged" && t.args == "BattleComplete";
    return battles;
}

// "" when the texts are equal, else the first line where they part.
std::string FirstDifference(const std::string& a, const std::string& b) {
    const std::vector<std::string> x = Lines(a), y = Lines(b);
    for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        const std::string l = i < x.size() ? x[i] : "(end)", r = i < y.size() ? y[i] : "(end)";
        if (l != r) return "line " + std::to_string(i + 1) + ": " + l + " | " + r;
    }
    return a == b ? "" : "(blank lines differ)";
}

} // namespace

TEST(Determinism, TwoRunsFromTheLoadingSceneGiveTheSameTraceAndARecordingReplaysIt) {
    const std::string first = TempDir("determinism_first"), second = TempDir("determinism_second"),
                      replay = TempDir("determinism_replay");
    GameRun a = RunSeeded(first, {"--autoplay", "--record-input", first + "/session.txt"});
    GameRun b = RunSeeded(second, {"--autoplay"});
    ASSERT_EQ(a.exitCode, 0) << a.output;
    ASSERT_EQ(b.exitCode, 0) << b.output;
    const std::string trace = ReadFile(first + "/trace.txt");
    ASSERT_GE(Battles(first + "/trace.txt"), 2) << "the runs must cover battles to mean much";
    EXPECT_EQ(FirstDifference(trace, ReadFile(second + "/trace.txt")), "") << "two runs of the same command";

    // The bot's touches, recorded, replayed without the bot.
    GameRun c = RunSeeded(replay, {"--input", first + "/session.txt"});
    ASSERT_EQ(c.exitCode, 0) << c.output;
    EXPECT_EQ(FirstDifference(trace, ReadFile(replay + "/trace.txt")), "") << "the live and the replayed session";
}
