// The bot's one pause in a real run: game time and the mix stand still while the panel is up, and the
// battle it interrupted goes on to be won. The WAV is measured with sox, as a person would check it.
#include "run_game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace e2e;

namespace {

constexpr double FrameSeconds = 0.0166667;

// The RMS amplitude of `seconds` of `wav` from `from`, by sox's stat; -1 when sox gives nothing.
double Rms(const std::string& wav, double from, double seconds) {
    std::string cmd = "sox " + Quote(wav) + " -n trim " + std::to_string(from) + " " +
                      std::to_string(seconds) + " stat 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    double rms = -1;
    char line[256];
    while (fgets(line, sizeof line, p))
        if (std::sscanf(line, "RMS amplitude: %lf", &rms) == 1) break;
    pclose(p);
    return rms;
}

TEST(Pause, TheBotsPauseStopsTheBattleAndSilencesTheMixUntilItResumes) {
    std::string dir = TempDir("pause");
    GameRun run = RunGame({"--no-render", "--autoplay", "--scene", "Game", "--fixed-dt", "0.0166667",
                           "--frames", "3500", "--data-dir", dir + "/data", "--trace", dir + "/trace.txt",
                           "--audio-wave", dir + "/mix.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    long pause = -1, resume = -1, battle = -1, pathEnd = -1;
    int pauses = 0, diesWhilePaused = 0, diesAfter = 0;
    for (const TraceLine& t : ReadTrace(dir + "/trace.txt")) {
        if (t.event == "MechEvents.MechStatusChanged" && t.args == "Battle" && battle < 0) battle = t.frame;
        if (t.event == "MechEvents.MechStatusChanged" && t.args == "PathEnd" && pathEnd < 0)
            pathEnd = t.frame;
        if (t.event == "GameEvents.GamePause") {
            pause = t.frame;
            ++pauses;
        }
        if (t.event == "GameEvents.GameResume") resume = t.frame;
        if (t.event == "UnitsEvents.UnitDie" && pause >= 0) ++(resume < 0 ? diesWhilePaused : diesAfter);
    }
    ASSERT_EQ(pauses, 1);
    ASSERT_GT(pause, battle) << "paused in the first battle";
    EXPECT_GE(resume - pause, 60) << "a second of frames";
    EXPECT_EQ(diesWhilePaused, 0) << "nothing is destroyed while paused";
    EXPECT_GT(diesAfter, 0) << "the battle goes on after the pause";
    EXPECT_GT(pathEnd, resume) << "and the level is won";

    std::string wav = dir + "/mix.wav";
    double before = Rms(wav, (pause - 60) * FrameSeconds, 50 * FrameSeconds);
    double paused = Rms(wav, (pause + 3) * FrameSeconds, (resume - pause - 6) * FrameSeconds);
    double after = Rms(wav, (resume + 3) * FrameSeconds, 50 * FrameSeconds);
    ASSERT_GE(paused, 0) << "sox could not read " << wav;
    EXPECT_GT(before, 0.01) << "the battle is heard before the pause";
    EXPECT_LT(paused, 1e-4) << "silent while paused";
    EXPECT_GT(after, 0.01) << "and heard again after it";
}

} // namespace
