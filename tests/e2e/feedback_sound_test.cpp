// The cues of a fight heard over the rest of the mix: the campaign played by the bot with its mix
// written to a WAV, the loudness just after each hit on the mech and each kill against the half
// second before it.
#include "audio_test_util.h"
#include "run_game.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace e2e;

namespace {

// RMS of both channels over [from, to) seconds, full scale 1.
double Rms(const audiotest::Wave& w, double from, double to) {
    double sum = 0;
    for (int c = 0; c < w.channels; ++c) {
        const double r = audiotest::Rms(w.Channel(c, float(from), float(to)));
        sum += r * r;
    }
    return w.channels ? std::sqrt(sum / w.channels) : 0;
}

constexpr double FrameTime = 0.0166667;

// dB of the quarter second from `frame` on over the half second that ends just before it.
double RiseAt(const audiotest::Wave& w, long frame) {
    double t = double(frame - 1) * FrameTime;
    double before = Rms(w, t - 0.55, t - 0.05), after = Rms(w, t, t + 0.25);
    return 20 * std::log10(std::max(after, 1e-9) / std::max(before, 1e-9));
}

} // namespace

TEST(FightSounds, EveryHitOnTheMechAndEveryKillIsHeardAboveTheMix) {
    std::string dir = TempDir("fight_sounds");
    GameRun run =
        RunGame({"--no-render", "--autoplay", "--fixed-dt", "0.0166667", "--frames", "3100", "--data-dir",
                 dir + "/data", "--trace", dir + "/trace.txt", "--audio-wave", dir + "/mix.wav"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    audiotest::Wave wave = audiotest::ReadWave(dir + "/mix.wav");
    ASSERT_GT(wave.rate, 0);

    struct Cue {
        const char* event;
        double least; // dB: the quietest single cue
        double mean;  // dB: on average
    };
    // A cue that follows another within the half second it is measured against rises over that
    // one's ringing, not over the mix: such cues count in the average only. A kill often lands in
    // the ringing of the bullet's own hit, so each kill is held only to not being lost under the mix.
    const std::vector<TraceLine> trace = ReadTrace(dir + "/trace.txt");
    std::vector<long> cueFrames;
    for (const TraceLine& t : trace)
        if (t.event == "MechEvents.MechHit" || t.event == "UnitsEvents.UnitDie") cueFrames.push_back(t.frame);
    auto alone = [&](long frame) {
        for (long other : cueFrames)
            if (other < frame && double(frame - other) * FrameTime < 0.55) return false;
        return true;
    };
    for (Cue cue : {Cue{"MechEvents.MechHit", 2, 3}, Cue{"UnitsEvents.UnitDie", -1, 2}}) {
        std::vector<double> rises;
        double least = 1e9;
        for (const TraceLine& t : trace) {
            if (t.event != cue.event) continue;
            rises.push_back(RiseAt(wave, t.frame));
            if (alone(t.frame)) least = std::min(least, rises.back());
        }
        ASSERT_GE(rises.size(), 3u) << cue.event << ": the run should hold a few";
        double sum = 0;
        for (double r : rises)
            sum += r;
        EXPECT_GE(least, cue.least) << cue.event;
        EXPECT_GE(sum / double(rises.size()), cue.mean) << cue.event;
        std::printf("%s: %zu cues, %+.1f dB on average, %+.1f dB at least of those alone\n", cue.event, rises.size(),
                    sum / double(rises.size()), least);
    }
}
