#include "audio_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace platform;
using namespace audiotest;

namespace {

constexpr float frame = 1.0f / 60.0f;

void Step(AudioService& audio, float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += frame)
        audio.Update(frame);
}

AudioOptions WaveTo(const std::string& name) {
    return {.output = AudioOutput::WaveFile, .wavePath = TempPath(name)};
}

// Every way the service can end up; the silent one through a device name no driver knows.
const AudioOptions timekeepingOutputs[] = {
    {.output = AudioOutput::None},
    {.output = AudioOutput::Device, .deviceName = "no such sound device"},
    {.output = AudioOutput::Silent},
};

using Cut = void (*)(AudioService&, AudioSourceId);

// A looping 300 Hz sine of `amplitude` played for `before` seconds, then `cut`, then half a second
// more, as written to the WAV file.
Wave RecordCut(Cut cut, float before, float amplitude) {
    AudioOptions options = WaveTo("cut.wav");
    {
        AudioService audio(options);
        AudioSourceId s = audio.CreateSource();
        audio.SetClip(s, SineClip(300, 0.5f, 44100, amplitude));
        audio.SetLoop(s, true);
        audio.Play(s);
        Step(audio, before);
        cut(audio, s);
        Step(audio, 0.5f);
    }
    return ReadWave(options.wavePath);
}

} // namespace

TEST(AudioService, PitchScalesTheFrequencyWritten) {
    std::string path;
    {
        AudioOptions options = WaveTo("pitch.wav");
        path = options.wavePath;
        AudioService audio(options);
        ASSERT_EQ(audio.Backend(), AudioBackend::Offline) << audio.OutputError();
        AudioSourceId s = audio.CreateSource();
        audio.SetClip(s, SineClip(440, 2.0f));
        audio.SetPitch(s, 1.5f);
        audio.Play(s);
        Step(audio, 1.0f);
    }
    Wave w = ReadWave(path);
    ASSERT_EQ(w.channels, 2);
    ASSERT_EQ(w.rate, 44100);
    EXPECT_NEAR(static_cast<float>(w.Frames()) / w.rate, 1.0f, 0.02f);
    EXPECT_NEAR(ZeroCrossingHz(w.Channel(0, 0.1f, 0.9f), w.rate), 660.0f, 3.0f);
}

TEST(AudioService, OutputFallsSilentAfterStopOrMuting) {
    struct Case {
        const char* name;
        Cut silence;
    };
    const Case cases[] = {
        {"stop", [](AudioService& a, AudioSourceId s) { a.Stop(s); }},
        {"destroy", [](AudioService& a, AudioSourceId s) { a.DestroySource(s); }},
        {"volume 0", [](AudioService& a, AudioSourceId s) { a.SetVolume(s, 0); }},
        {"master 0", [](AudioService& a, AudioSourceId) { a.SetMasterVolume(0); }},
        {"pause all", [](AudioService& a, AudioSourceId) { a.PauseAll(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wave w = RecordCut(c.silence, 0.5f, 0.5f);
        EXPECT_GT(Rms(w.Channel(0, 0.1f, 0.45f)), 0.05f);
        // A stopped source fades out over three frames rather than clicking.
        EXPECT_LT(Rms(w.Channel(0, 0.6f, 1.0f)), 1e-4f);
    }
}

// A restart or a stop in the middle of a waveform hands the old play a few frames to fade out in,
// so the mix never jumps from the old clip's middle to silence or to the new one's start.
TEST(AudioService, RestartsAndStopsNeverJumpTheWaveform) {
    struct Case {
        const char* name;
        Cut cut;
    };
    const Case cases[] = {
        {"restart", [](AudioService& a, AudioSourceId s) { a.Play(s); }},
        {"stop", [](AudioService& a, AudioSourceId s) { a.Stop(s); }},
        {"new clip", [](AudioService& a, AudioSourceId s) {
             a.SetClip(s, SineClip(450, 0.5f));
             a.Play(s);
         }},
        {"destroy", [](AudioService& a, AudioSourceId s) { a.DestroySource(s); }},
    };
    auto largestStep = [](const std::vector<float>& x) {
        float d = 0;
        for (size_t i = 1; i < x.size(); ++i)
            d = std::max(d, std::fabs(x[i] - x[i - 1]));
        return d;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mid-cycle: a cut here would jump by most of the peak.
        Wave w = RecordCut(c.cut, 0.3f + 0.4f * frame, 0.9f);
        float steady = largestStep(w.Channel(0, 0.1f, 0.28f));
        ASSERT_GT(steady, 0.01f);
        // Old and new overlap while the old fades, which steepens the sum a little; a cut at this
        // point would step by about 0.6, twenty times a sample-to-sample change of the sine.
        EXPECT_LT(largestStep(w.Channel(0, 0.28f, 0.5f)), 2.5f * steady);
    }
}

TEST(AudioService, ReferenceDistanceSetsHowFarASourceCarries) {
    float rms[2];
    for (int i = 0; i < 2; ++i) {
        std::string path;
        {
            AudioOptions options = WaveTo("reference.wav");
            path = options.wavePath;
            AudioService audio(options);
            AudioSourceId s = audio.CreateSource();
            audio.SetClip(s, SineClip(500, 1.0f));
            audio.SetSpatialBlend(s, 1);
            audio.SetReferenceDistance(s, i == 0 ? 1.0f : 20.0f);
            audio.SetPosition(s, Vec3(0, 0, 40)); // straight ahead
            audio.Play(s);
            Step(audio, 0.5f);
        }
        rms[i] = Rms(ReadWave(path).Channel(0, 0.1f, 0.4f));
    }
    // Gain reference / distance: 1/40 against 20/40.
    EXPECT_NEAR(20 * std::log10(rms[1] / rms[0]), 20 * std::log10(20.0f), 1.0f);
}

TEST(AudioService, PlacesSpatialSourcesAroundTheListener) {
    struct Case {
        const char* name;
        float blend;
        float listenerYaw; // degrees
        int louder;        // channel expected louder; -1 for equal
    };
    const Case cases[] = {
        {"3D source on the right", 1, 0, 1},
        {"listener turned round", 1, 180, 0},
        {"2D source stays centred", 0, 0, -1},
        {"half spatial still pans", 0.5f, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path;
        {
            AudioOptions options = WaveTo("placement.wav");
            path = options.wavePath;
            AudioService audio(options);
            audio.SetListener(Vec3(10, 0, 5), Euler(0, c.listenerYaw, 0));
            AudioSourceId s = audio.CreateSource();
            audio.SetClip(s, SineClip(500, 1.0f));
            audio.SetSpatialBlend(s, c.blend);
            audio.SetPosition(s, Vec3(13, 0, 5)); // 3 units along the world's +x
            audio.Play(s);
            Step(audio, 0.5f);
        }
        Wave w = ReadWave(path);
        float left = Rms(w.Channel(0, 0.1f, 0.4f));
        float right = Rms(w.Channel(1, 0.1f, 0.4f));
        ASSERT_GT(left + right, 0.01f);
        if (c.louder < 0)
            EXPECT_NEAR(left, right, 0.01f * (left + right));
        else
            EXPECT_GT(c.louder == 1 ? right / left : left / right, 1.5f) << left << " " << right;
    }
}

TEST(AudioService, KeepsTimeOnEveryOutput) {
    for (const AudioOptions& options : timekeepingOutputs) {
        AudioService audio(options);
        SCOPED_TRACE(static_cast<int>(audio.Backend()));
        AudioSourceId once = audio.CreateSource(), looped = audio.CreateSource(), fast = audio.CreateSource();
        for (AudioSourceId s : {once, looped, fast})
            audio.SetClip(s, SineClip(440, 0.5f));
        audio.SetLoop(looped, true);
        audio.SetPitch(fast, 2.0f);
        for (AudioSourceId s : {once, looped, fast})
            audio.Play(s);

        Step(audio, 0.3f);
        EXPECT_TRUE(audio.IsPlaying(once));
        EXPECT_FALSE(audio.IsPlaying(fast)); // 0.5 s at double speed
        EXPECT_NEAR(audio.PlaybackTime(once), 0.3f, 0.02f);

        // Paused time does not count.
        audio.PauseAll();
        Step(audio, 2.0f);
        EXPECT_TRUE(audio.IsPlaying(once));
        EXPECT_NEAR(audio.PlaybackTime(once), 0.3f, 0.02f);
        audio.ResumeAll();

        Step(audio, 0.4f);
        EXPECT_FALSE(audio.IsPlaying(once));
        EXPECT_TRUE(audio.IsPlaying(looped));
        EXPECT_NEAR(audio.PlaybackTime(looped), 0.2f, 0.03f); // 0.7 s into a 0.5 s loop

        // Play restarts from the start; a new clip stops the source.
        audio.Play(looped);
        EXPECT_NEAR(audio.PlaybackTime(looped), 0.0f, 0.01f);
        audio.SetClip(looped, SineClip(220, 0.5f));
        EXPECT_FALSE(audio.IsPlaying(looped));
    }
}

TEST(AudioService, StaleAndNullHandlesAreIgnored) {
    AudioService audio({.output = AudioOutput::None});
    AudioSourceId old = audio.CreateSource();
    audio.DestroySource(old);
    AudioSourceId reused = audio.CreateSource(); // takes the freed slot
    EXPECT_NE(old, reused);
    EXPECT_FALSE(audio.IsValid(old));
    EXPECT_TRUE(audio.IsValid(reused));

    audio.SetClip(reused, SineClip(440, 1.0f));
    audio.Play(reused);
    for (AudioSourceId bad : {old, AudioSourceId{}}) {
        audio.SetVolume(bad, 0.25f);
        audio.Stop(bad);
        audio.SetClip(bad, nullptr);
        audio.DestroySource(bad);
        EXPECT_FALSE(audio.IsPlaying(bad));
        EXPECT_EQ(audio.Volume(bad), 1.0f);
    }
    EXPECT_TRUE(audio.IsPlaying(reused));
    EXPECT_EQ(audio.Volume(reused), 1.0f);
    EXPECT_NE(audio.Clip(reused), nullptr);
}

TEST(AudioService, SecondLiveServiceRunsSilentlyAndLeavesTheFirstAlone) {
    AudioService first({.output = AudioOutput::None});
    ASSERT_EQ(first.Backend(), AudioBackend::Offline);
    {
        AudioService second({.output = AudioOutput::None});
        EXPECT_EQ(second.Backend(), AudioBackend::Silent);
        EXPECT_NE(second.OutputError().find("another audio service"), std::string::npos);
    }
    // The first one's context survived the second one's attempt and its end.
    AudioSourceId s = first.CreateSource();
    first.SetClip(s, SineClip(440, 0.2f));
    first.Play(s);
    EXPECT_TRUE(first.IsPlaying(s));
    Step(first, 0.3f);
    EXPECT_FALSE(first.IsPlaying(s));
}

TEST(AudioService, ReportsUnusableOutputs) {
    struct Case {
        const char* name;
        AudioOptions options;
        const char* reason;
    };
    const Case cases[] = {
        {"unknown device",
         {.output = AudioOutput::Device, .deviceName = "no such sound device"},
         "no such sound device"},
        {"unwritable wave file",
         {.output = AudioOutput::WaveFile, .wavePath = "/nonexistent-dir/out.wav"},
         "/nonexistent-dir/out.wav"},
        {"wave file without a path", {.output = AudioOutput::WaveFile}, "path"},
        {"absurd sample rate", {.output = AudioOutput::None, .sampleRate = 10}, "sample rate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioService audio(c.options);
        EXPECT_EQ(audio.Backend(), AudioBackend::Silent);
        EXPECT_NE(audio.OutputError().find(c.reason), std::string::npos) << audio.OutputError();
    }
    // A failed attempt leaves nothing open: the next service gets real output.
    AudioService after({.output = AudioOutput::None});
    EXPECT_EQ(after.Backend(), AudioBackend::Offline) << after.OutputError();
}
