// The shipped game as it sounds: the mix recorded to a WAV file in game time while the shipped
// Game scene runs in-process, then measured the way an ear would (loudness over a window, left
// against right, jumps in the waveform). One game for the whole file, driven through its phases.
#include "e2e/shipped_game.h"

#include "audio_test_util.h"
#include "combat/combat_records.h"
#include "platform/input/input_module.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "screens/level_start_ui.h"
#include "view/camera_feature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace game;
using shipped::ShippedGame;

namespace {

const std::string& WavePath() {
    static const std::string path = audiotest::TempPath("shipped_mix.wav");
    return path;
}

ShippedGame& Game() {
    static ShippedGame game({.output = platform::AudioOutput::WaveFile, .wavePath = WavePath()});
    return game;
}

// How much of the mix is written: the file's own clock, which the service advances by each frame's
// unscaled duration from its creation on.
float Seconds(const ShippedGame&) {
    audiotest::Wave w = audiotest::ReadWave(WavePath());
    return static_cast<float>(w.Frames()) / static_cast<float>(w.rate);
}

float Db(float rms) {
    return 20 * std::log10(std::max(rms, 1e-9f));
}

// Loudness of one channel (0 left, 1 right) over [from, to) seconds of the mix written so far.
float LoudnessDb(int channel, float from, float to) {
    audiotest::Wave w = audiotest::ReadWave(WavePath());
    return Db(audiotest::Rms(w.Channel(channel, from, to)));
}

// One-sample changes far larger than the changes just before and after: a cut or a start from
// silence onto a high sample. A shot's attack or noise changes as fast over several samples running,
// so it is not counted. Returns the seconds of each.
std::vector<float> Jumps(const std::vector<float>& x, int rate, float from) {
    std::vector<float> at;
    constexpr size_t near = 3;
    for (size_t i = near + 1; i + near + 1 < x.size(); ++i) {
        float d = std::fabs(x[i + 1] - x[i]);
        if (d < 0.08f) continue;
        float around = 0;
        for (size_t j = i - near; j <= i + near; ++j)
            if (j != i) around = std::max(around, std::fabs(x[j + 1] - x[j]));
        if (d > 5 * around) {
            at.push_back(from + static_cast<float>(i) / static_cast<float>(rate));
            i += 32;
        }
    }
    return at;
}

// A battle with no targets, `frames` into it: the battle track and the ambience playing.
void StartEmptyBattle(ShippedGame& g, int frames) {
    MechSystem::Data().targetUnits.clear();
    MechSystem::Raise().SetMechStatus(MechStatus::Battle);
    g.Step(frames);
}

void Press(ShippedGame& g, platform::Vec2 at, int holdFrames) {
    platform::Input& input = g.scene.Module<platform::InputModule>().input();
    input.PushPointer(platform::PointerPhase::Down, at);
    g.Step(holdFrames);
    input.PushPointer(platform::PointerPhase::Up, at);
    g.Step(1);
}

} // namespace

TEST(ShippedSound, AButtonTapIsHeardAboveTheMenuMusic) {
    ShippedGame& g = Game();
    ASSERT_EQ(g.error, "");
    g.Step(90); // the menu track faded in under the start screen
    LevelStartUIObject* start = LevelStartUISystem::Data().UiObj.Get();
    platform::UIButton* button = start && start->View ? start->View->ButtonStart.Get() : nullptr;
    ASSERT_TRUE(button);
    int taps = 0;
    SoundSystem::Events().PlaySoundPreset.Subscribe([&taps](const SoundPreset* p) {
        taps += p && p->Name() == "ui_tap";
    });
    auto& input = g.scene.Module<platform::InputModule>();
    input.SetScreenSize(1280, 720);
    platform::UIFrame layout;
    platform::Vec2 screen = input.screenSize();
    platform::BuildUIFrame(g.scene, screen, layout);
    platform::Rect r = button->GetComponent<platform::UIRect>()->screenRect();
    float before = Seconds(g);
    Press(g, r.Center() / screen, 2);
    g.Step(30);
    float music = LoudnessDb(0, before - 0.5f, before);
    float tap = LoudnessDb(0, before, before + 0.05f);
    EXPECT_EQ(taps, 1);
    std::printf("menu music %.1f dBFS, tap %.1f dBFS (+%.1f dB)\n", music, tap, tap - music);
    EXPECT_GT(music, -45.0f) << "the menu track plays";
    EXPECT_GT(tap - music, 6.0f);
}

TEST(ShippedSound, AUnitFiringFromTheLeftIsLouderOnTheLeft) {
    ShippedGame& g = Game();
    ASSERT_EQ(g.error, "");
    // The first level's first battle, started where the mech stands, with one armed unit placed
    // 40 units to the pilot's left and held there.
    UnitObject* unit = nullptr;
    for (UnitObject* u : g.scene.FindAll<UnitObject>())
        if (u->Ref && u->Ref->Weapon && u->Preset && u->Preset->SoundFire) unit = u;
    ASSERT_TRUE(unit);
    CameraObject* rig = CameraSystem::Data().CameraObject.Get();
    ASSERT_TRUE(rig);
    const platform::Transform& eye = rig->transform();
    platform::Vec3 left = eye.position() - platform::Rotate(eye.rotation(), platform::axis::Right) * 40.0f;
    MechSystem::Data().targetUnits = {unit};
    MechSystem::Raise().SetMechStatus(MechStatus::Battle);
    float firing = -1;
    for (int i = 0; i < 60 * 8 && firing < 0; ++i) {
        unit->transform().SetPosition(left);
        g.Step(1);
        if (unit->SoundFire && unit->SoundFire->audioSource->isPlaying()) firing = Seconds(g);
    }
    ASSERT_GE(firing, 0) << "the unit opened fire";
    g.Step(20);
    float l = LoudnessDb(0, firing + 0.05f, firing + 0.3f), r = LoudnessDb(1, firing + 0.05f, firing + 0.3f);
    std::printf("battle mix before the burst %.1f dBFS\n", LoudnessDb(0, firing - 0.8f, firing - 0.1f));
    std::printf("unit on the left firing: left %.1f dBFS, right %.1f dBFS (%.1f dB apart)\n", l, r, l - r);
    EXPECT_GT(l - r, 3.0f);
    MechSystem::Raise().SetMechStatus(MechStatus::BattleComplete);
    g.Step(10);
}

TEST(ShippedSound, StoppingAndRestartingFireNeverJumpsTheWaveform) {
    ShippedGame& g = Game();
    ASSERT_EQ(g.error, "");
    StartEmptyBattle(g, 60); // the battle panels up
    WeaponObject* heavy = nullptr;
    for (auto& w : WeaponsSystem::Data().weapons)
        if (w && !w->object().activeInHierarchy()) heavy = w.Get();
    ASSERT_TRUE(heavy) << "one weapon is put away";
    float from = Seconds(g);
    // Presses as the bot makes them: released and pressed again a frame later, a few times over,
    // while the spin-up, the firing loop and the spin-down each get cut by the next.
    for (int hold : {7, 30, 4, 12})
        Press(g, {0.5f, 0.7f}, hold);
    g.Step(60);
    float to = Seconds(g);
    EXPECT_FALSE(heavy->Sound->audioSource->isPlaying()) << "the put-away gun never spins up";
    audiotest::Wave w = audiotest::ReadWave(WavePath());
    for (int channel : {0, 1}) {
        std::vector<float> jumps = Jumps(w.Channel(channel, from, to), w.rate, from);
        EXPECT_TRUE(jumps.empty()) << jumps.size() << " jumps, the first at " << jumps.front() << " s";
    }
    MechSystem::Raise().SetMechStatus(MechStatus::BattleComplete);
    g.Step(10);
}

// A kill is heard over our own guns: an explosion 60 units ahead (a battle point's units stand 40
// to 100 off) at least 6 dB over the rotary pair's firing loop, measured over the explosion's first
// 0.4 s against the 0.4 s of firing before it.
TEST(ShippedSound, AnExplosionIsHeardAboveOurOwnFiring) {
    ShippedGame& g = Game();
    ASSERT_EQ(g.error, "");
    SoundSystem::Data().CurrentMusicVolume = 0; // the guns alone, for this measurement
    StartEmptyBattle(g, 60);
    platform::Input& input = g.scene.Module<platform::InputModule>().input();
    input.PushPointer(platform::PointerPhase::Down, {0.5f, 0.7f});
    g.Step(60); // spun up, the loop running
    float firing = Seconds(g);
    g.Step(24);
    const BulletPreset* tracer = nullptr;
    for (auto& w : WeaponsSystem::Data().weapons)
        if (w && w->object().activeInHierarchy() && w->Preset) tracer = w->Preset->Bullet.get();
    ASSERT_TRUE(tracer && tracer->SoundExplosion);
    CameraObject* rig = CameraSystem::Data().CameraObject.Get();
    const platform::Transform& eye = rig->transform();
    float blast = Seconds(g);
    SoundSystem::Raise().PlaySoundPresetAt(
        tracer->SoundExplosion.get(), eye.position() + platform::Rotate(eye.rotation(), platform::axis::Forward) * 60.0f);
    g.Step(30);
    float loop = LoudnessDb(0, firing, firing + 0.4f), boom = LoudnessDb(0, blast, blast + 0.4f);
    std::printf("firing loop %.1f dBFS, explosion 60 units ahead over it %.1f dBFS (+%.1f dB)\n", loop, boom,
                boom - loop);
    EXPECT_GT(boom - loop, 6.0f);
    input.PushPointer(platform::PointerPhase::Up, {0.5f, 0.7f});
    g.Step(1);
}

// A lost level is heard: the sting stands over the battle's mix as the music fades out.
TEST(ShippedSound, ALostLevelPlaysItsSting) {
    ShippedGame& g = Game();
    ASSERT_EQ(g.error, "");
    StartEmptyBattle(g, 120); // the battle track faded in
    float battle = Seconds(g);
    MechSystem::Raise().SetMechStatus(MechStatus::BattleFail);
    g.Step(90);
    float mix = LoudnessDb(0, battle - 1.0f, battle), sting = LoudnessDb(0, battle, battle + 1.2f);
    std::printf("battle mix %.1f dBFS, failure sting %.1f dBFS (+%.1f dB)\n", mix, sting, sting - mix);
    EXPECT_GT(sting - mix, 3.0f);
}

// Every looping clip the game ships ends where it starts: played round, the seam is no louder a
// change than the clip's own sample-to-sample changes.
TEST(ShippedSound, LoopingClipsJoinWithoutAStep) {
    const std::string folder = std::string(IRONSTRIDE_BINARY_DIR) + "/assets/sounds/";
    for (const char* name : {"music_menu", "music_battle", "mech_turn", "enemy_gunfire", "rotary_fire_loop",
                             "battle_ambience"}) {
        SCOPED_TRACE(name);
        audiotest::Wave w = audiotest::ReadWave(folder + name + ".wav");
        ASSERT_GT(w.Frames(), 1000u);
        for (int c = 0; c < w.channels; ++c) {
            std::vector<float> x = w.Channel(c, 0, 1e6f);
            float largest = 0;
            for (size_t i = 0; i + 1 < x.size(); ++i)
                largest = std::max(largest, std::fabs(x[i + 1] - x[i]));
            EXPECT_LE(std::fabs(x.front() - x.back()), std::max(0.5f * largest, 1e-3f));
        }
    }
}
