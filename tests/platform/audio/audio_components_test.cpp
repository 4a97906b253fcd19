#include "audio_test_util.h"
#include "platform/audio/audio_components.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace audiotest;

namespace {

struct AudioScene {
    AudioService audio;
    Scene scene;
    explicit AudioScene(const AudioOptions& options) : audio(options) {
        scene.Module<AudioModule>().Attach(audio);
        scene.time().fixedFrameDuration = 1.0f / 60;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.Step(0);
    }
    AudioSource* AddSource(const char* name, bool playOnAwake) {
        Object* o = scene.CreateObject(name);
        scene.BeginBatch(); // fields set before OnCreate/OnEnable, as a scene file would
        auto* s = o->AddComponent<AudioSource>();
        s->clip = SineClip(440, 0.5f);
        s->playOnAwake = playOnAwake;
        scene.EndBatch({o});
        return s;
    }
};

} // namespace

TEST(AudioComponents, FollowTheObjectLifecycle) {
    AudioScene f({.output = AudioOutput::Silent});
    AudioSource* awake = f.AddSource("awake", true);
    AudioSource* quiet = f.AddSource("quiet", false);
    EXPECT_TRUE(awake->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());

    quiet->loop = true;
    quiet->Play();
    f.Frames(45); // 0.75 s: past the end of the 0.5 s clip
    EXPECT_FALSE(awake->isPlaying());
    EXPECT_TRUE(quiet->isPlaying());
    EXPECT_NEAR(quiet->time(), 0.25f, 0.02f);

    // The app in the background: nothing advances until the scene runs again.
    f.scene.SetPaused(true);
    f.Frames(60);
    EXPECT_TRUE(f.audio.IsPaused());
    EXPECT_NEAR(quiet->time(), 0.25f, 0.02f);
    f.scene.SetPaused(false);
    f.Frames(1);
    EXPECT_FALSE(f.audio.IsPaused());

    // Deactivating silences it and Play is refused while inactive; reactivating with playOnAwake plays.
    quiet->object().SetActive(false);
    EXPECT_FALSE(quiet->isPlaying());
    quiet->Play();
    EXPECT_FALSE(quiet->isPlaying());
    awake->object().SetActive(false);
    awake->object().SetActive(true);
    EXPECT_TRUE(awake->isPlaying());

    f.scene.Destroy(&awake->object());
    f.Frames(1); // the service source goes with the component; nothing dangles
    f.Frames(1);
}

TEST(AudioComponents, SourceAndListenerPlacementReachesTheMix) {
    std::string path = TempPath("components.wav");
    {
        AudioScene f({.output = AudioOutput::WaveFile, .wavePath = path});
        Object* camera = f.scene.CreateObject("camera");
        camera->AddComponent<AudioListener>();
        camera->transform().SetPosition(Vec3(0, 0, -5));
        AudioSource* s = f.AddSource("gun", false);
        s->spatialBlend = 1;
        s->loop = true;
        s->transform().SetPosition(Vec3(4, 0, -5)); // right of the listener
        s->Play();
        f.Frames(30);
        camera->transform().SetRotation(Euler(0, 180, 0)); // turned round: now on its left
        f.Frames(30);
    }
    Wave w = ReadWave(path);
    float firstRatio = Rms(w.Channel(1, 0.1f, 0.45f)) / Rms(w.Channel(0, 0.1f, 0.45f));
    float secondRatio = Rms(w.Channel(0, 0.6f, 0.95f)) / Rms(w.Channel(1, 0.6f, 0.95f));
    EXPECT_GT(firstRatio, 1.5f);
    EXPECT_GT(secondRatio, 1.5f);
}
