// Sound by preset, on caller-owned sources and footsteps, over a silent audio service.
#include "audio/music_logic.h"
#include "mech/mech_sound_logic.h"
#include "mech/spine_world.h"

#include <gtest/gtest.h>

using namespace spine_test;

namespace {

// Members are built in the order declared, so the world exists before the sound events are
// fetched. Each test gets its own fixture and so its own world.
struct Sound : ::testing::Test {
    World world{WithoutGameLogic()};
    SoundEvents& events = SoundSystem::Raise();
    // Matches by the preset's address, so a copy with equal values counts as another preset. Null
    // means the preset has no source yet.
    platform::AudioSource* SourceOf(const SoundPreset* p) {
        for (auto& s : SoundSystem::Data().sounds)
            if (s->Preset.get() == p) return s->audioSource.Get();
        return nullptr;
    }
    // Listed in child order, which lets the tests tell the two feet apart by index; empty before
    // the first step.
    std::vector<platform::AudioSource*> FootstepSources() {
        std::vector<platform::AudioSource*> out;
        for (platform::Object* o : SoundSystem::SystemObject()->children())
            if (o->name() == "footstep") out.push_back(o->GetComponent<platform::AudioSource>());
        return out;
    }
};

TEST_F(Sound, OnePresetOwnsOneSourceForTheWholeScene) {
    auto shot = world.Preset("shot");
    auto boom = world.Preset("boom");
    events.PlaySoundPreset.Raise(shot.get());
    events.PlaySoundPreset.Raise(shot.get()); // restarts the same source
    events.PlaySoundPreset.Raise(boom.get());
    // Three plays, but two entries: the repeated preset reused its source.
    ASSERT_EQ(SoundSystem::Data().sounds.size(), 2u);
    platform::AudioSource* shotSource = SourceOf(shot.get());
    ASSERT_TRUE(shotSource);
    EXPECT_EQ(shotSource->object().name(), "shot");
    EXPECT_EQ(shotSource->object().parent(), SoundSystem::SystemObject());
    EXPECT_TRUE(shotSource->isPlaying());
    EXPECT_TRUE(SourceOf(boom.get())->isPlaying()); // two presets sound together
    events.StopSoundPreset.Raise(shot.get());
    EXPECT_FALSE(shotSource->isPlaying());
    EXPECT_TRUE(SourceOf(boom.get())->isPlaying());

    // Absent presets and objects, and presets never played, are ignored.
    events.StopSoundPreset.Raise(world.Preset("never").get());
    events.PlaySoundPreset.Raise(nullptr);
    events.StopSoundPreset.Raise(nullptr);
    events.PlaySound.Raise(nullptr, shot.get());
    events.PlaySoundLoop.Raise(nullptr);
    events.StopSound.Raise(nullptr);
    // Neither the null calls nor stopping a preset that was never played may add an entry.
    EXPECT_EQ(SoundSystem::Data().sounds.size(), 2u);
}

TEST_F(Sound, TheMasterVolumeReachesEveryPlayIncludingSourcesMadeBeforeTheSwitch) {
    auto preset = world.Preset("shot");
    // A copy with its own address, so changing its volume leaves the original preset alone.
    auto quiet = std::make_shared<SoundPreset>(*preset);
    // The world hands out its footstep preset as const; the cast lets the test give it the same
    // 0.5 as the others, so that one expected value fits all the sources.
    const_cast<SoundPreset&>(*world.footStep).Volume = 0.5f;
    quiet->Volume = 0.5f;
    SoundObject* own = world.scene.CreateObject("Weapon")->AddComponent<SoundObject>();
    own->audioSource = own->object().AddComponent<platform::AudioSource>();

    // 0.4 comes after 0 on purpose: a volume scaled from the source's last value would stay at 0,
    // while one worked out from the preset gives 0.5 x 0.4 = 0.2.
    for (float master : {1.0f, 0.0f, 0.4f}) {
        events.SoundValue.Raise(master);
        events.PlaySoundPreset.Raise(quiet.get());
        events.PlaySound.Raise(own, quiet.get());
        // Two steps, one for each foot, so both footstep sources are played again at the new
        // volume.
        world.animationEvents->FootStep();
        world.animationEvents->FootStep();
        EXPECT_FLOAT_EQ(SourceOf(quiet.get())->volume, 0.5f * master) << master;
        EXPECT_FLOAT_EQ(own->audioSource->volume, 0.5f * master) << master;
        for (auto* s : FootstepSources())
            EXPECT_FLOAT_EQ(s->volume, 0.5f * master) << master;
    }
    struct Case {
        float in, out;
    };
    // Values outside 0 to 1 are clamped: -1 is stored as 0 and 2 as 1.
    for (Case c : {Case{-1, 0}, Case{2, 1}, Case{0.3f, 0.3f}}) {
        events.SoundValue.Raise(c.in);
        EXPECT_FLOAT_EQ(SoundSystem::Data().CurrentSoundVolume, c.out);
    }
}

TEST_F(Sound, PitchIsDrawnFromTheClosedRangeAroundPitch) {
    auto fixed = std::make_shared<SoundPreset>(*world.Preset("fixed"));
    fixed->Pitch = 1.3f;
    // Copied after the pitch is set, so both presets centre on 1.3 and differ only in their random
    // range.
    auto spread = std::make_shared<SoundPreset>(*fixed);
    spread->RandomPitchMin = -0.2f;
    spread->RandomPitchMax = 0.2f;
    SoundObject* own = world.scene.CreateObject("Weapon")->AddComponent<SoundObject>();
    own->audioSource = own->object().AddComponent<platform::AudioSource>();
    // Both start outside the expected range, so the first draw replaces them.
    float lo = 10, hi = 0;
    for (int i = 0; i < 50; ++i) {
        events.PlaySoundPreset.Raise(fixed.get());
        EXPECT_FLOAT_EQ(SourceOf(fixed.get())->pitch, 1.3f);
        events.PlaySound.Raise(own, spread.get());
        lo = std::min(lo, own->audioSource->pitch);
        hi = std::max(hi, own->audioSource->pitch);
    }
    // The bounds are 1.3 - 0.2 and 1.3 + 0.2, with a little room for float rounding.
    EXPECT_GE(lo, 1.1f - 1e-6f);
    EXPECT_LE(hi, 1.5f + 1e-6f);
    // Fifty equal draws would mean that the pitch is not random at all.
    EXPECT_LT(lo, hi);
}

TEST_F(Sound, FootstepsAlternateLeftAndRightOnTwoSourcesOfTheirOwn) {
    std::vector<int> played;
    for (int i = 0; i < 5; ++i) {
        // Silenced before each step, so that whatever plays afterwards was started by this step.
        for (auto* s : FootstepSources())
            s->Stop();
        // The walking clip's event reaches the step through its named operation.
        const platform::OperationInfo* op = world.animationEvents->type().FindOperation("FootStep");
        ASSERT_TRUE(op);
        op->invoke(world.animationEvents);
        // Fetched again after the step, because the step itself may have made a source.
        auto sources = FootstepSources();
        for (std::size_t k = 0; k < sources.size(); ++k)
            if (sources[k]->isPlaying()) played.push_back(int(k));
        EXPECT_FLOAT_EQ(sources.back()->pitch, 1);
    }
    EXPECT_EQ(played, (std::vector<int>{0, 1, 0, 1, 0})); // the first source made is the left one
    EXPECT_TRUE(SoundSystem::Data().sounds.empty());      // not found by preset, not stopped by it
    // The fifth step used source 0, so that is the one still sounding; a stop by preset must not
    // reach it.
    events.StopSoundPreset.Raise(world.footStep.get());
    EXPECT_TRUE(FootstepSources()[0]->isPlaying());
}

TEST_F(Sound, CallerOwnedSourcesTakeEachPresetInTurnAndLoopOnRequest) {
    auto once = world.Preset("once");
    auto other = world.Preset("other");
    SoundObject* own = world.scene.CreateObject("Hero")->AddComponent<SoundObject>();
    platform::AudioSource* source = own->object().AddComponent<platform::AudioSource>();
    own->audioSource = source;
    events.PlaySound.Raise(own, once.get());
    EXPECT_EQ(source->clip, once->Clip);
    events.PlaySound.Raise(own, other.get());
    EXPECT_EQ(source->clip, other->Clip);
    // A plain play leaves looping off; the loop request below names no preset and works on the
    // source as it stands.
    EXPECT_FALSE(source->loop);
    events.PlaySoundLoop.Raise(own);
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->isPlaying());
    events.StopSound.Raise(own);
    EXPECT_FALSE(source->isPlaying());
    // A source the caller owns is never entered in the system's list, even after several plays.
    EXPECT_TRUE(SoundSystem::Data().sounds.empty());
}

} // namespace

// The music's two voices: a change of track crossfades at equal power, the sound switch silences
// and restores the music at once, and no track fades the music out and stops it.
TEST_F(Sound, MusicCrossfadesAndFollowsTheSoundSwitch) {
    auto* music = world.scene.CreateObject("Music Player")->AddComponent<MusicLogic>();
    // One second is 30 of the world's frames, which the step counts below rely on.
    music->CrossfadeTime = 1;
    auto menu = world.Preset("menu"), battle = world.Preset("battle");
    // Asked anew each time, since the second voice appears only once a second track is played.
    auto voices = [&] {
        std::vector<platform::AudioSource*> out;
        for (platform::Object* o : music->object().children())
            out.push_back(o->GetComponent<platform::AudioSource>());
        return out;
    };
    const float full = SoundSystem::Data().CurrentMusicVolume; // preset volume 1, sound on
    ASSERT_GT(full, 0);

    events.PlayMusic.Raise(menu.get());
    world.Step(31); // a second at 30 fps, and the frame that applies it
    ASSERT_EQ(voices().size(), 1u);
    EXPECT_TRUE(voices()[0]->isPlaying());
    EXPECT_TRUE(voices()[0]->loop);
    EXPECT_NEAR(voices()[0]->volume, full, 1e-4f);

    events.PlayMusic.Raise(battle.get());
    events.PlayMusic.Raise(battle.get()); // the same track again changes nothing
    // Fifteen frames are half of the one-second fade.
    world.Step(15);
    ASSERT_EQ(voices().size(), 2u);
    float a = voices()[0]->volume / full, b = voices()[1]->volume / full;
    // Equal power keeps the sum of the squares at 1, as with about 0.707 for each voice. A
    // straight-line fade would have both at 0.5 and a sum of only 0.5.
    EXPECT_NEAR(a * a + b * b, 1.0f, 0.02f) << "equal power halfway";
    // With the 15 before, 31 frames: the whole fade and one frame to apply it.
    world.Step(16);
    EXPECT_FALSE(voices()[0]->isPlaying());
    EXPECT_NEAR(voices()[1]->volume, full, 1e-4f);
    EXPECT_EQ(voices()[1]->clip.get(), battle->Clip.get());

    events.SoundValue.Raise(0);
    // A single frame is enough here; a switch that went through the one-second fade would still be
    // audible.
    world.Step(1);
    EXPECT_EQ(voices()[1]->volume, 0);
    events.SoundValue.Raise(1);
    world.Step(1);
    EXPECT_NEAR(voices()[1]->volume, full, 1e-4f);

    events.PlayMusic.Raise(nullptr);
    // The voice must have stopped by the end of the fade, not just play on at zero volume.
    world.Step(31);
    EXPECT_FALSE(voices()[1]->isPlaying());
    EXPECT_EQ(music->Track(), nullptr);
}

// The body's turn is heard while Aim turns it: the loop swells with the turn and dies away, and
// stops, once the body stands still; walking turns are not its business.
TEST_F(Sound, TheMechsTurnIsHeardWhileAimingAndStopsWithTheTurn) {
    auto* turn = world.scene.CreateObject("Mech Sound")->AddComponent<MechSoundLogic>();
    turn->SoundTurn = world.Preset("turn");
    // Finds the loop by its preset's name among the sound system's children; null until the logic
    // has made a source.
    auto source = [] {
        for (platform::Object* o : SoundSystem::SystemObject()->children())
            if (o->name() == "turn") return o->GetComponent<platform::AudioSource>();
        return static_cast<platform::AudioSource*>(nullptr);
    };
    // Turns the body a little and steps the world each time, so the logic sees a steady turn
    // instead of one jump.
    auto turnFor = [&](int frames, float degreesPerFrame) {
        for (int i = 0; i < frames; ++i) {
            platform::Transform& t = world.mech->transform();
            t.SetRotation(t.rotation() * platform::Euler(0, degreesPerFrame, 0));
            world.Step(1);
        }
    };
    world.mech->MechStatus = MechStatus::MoveMode;
    turnFor(15, 1);
    // Stricter than silence: walking must not even have made the source.
    EXPECT_FALSE(source()) << "no whine while walking";

    world.mech->MechStatus = MechStatus::Aim;
    turnFor(15, 1); // 30 degrees a second
    ASSERT_TRUE(source());
    EXPECT_TRUE(source()->isPlaying());
    EXPECT_TRUE(source()->loop);
    // Measured against the preset's effective volume, so the check does not depend on the volume
    // settings; 15 frames must bring the loop above 80% of it.
    EXPECT_GT(source()->volume, 0.8f * EffectiveVolume(*turn->SoundTurn));
    // Two seconds of standing still, in which the sound has to die away fully.
    turnFor(60, 0);
    EXPECT_FALSE(source()->isPlaying());
    // Exactly 0, not merely close to it: the level has to come to rest.
    EXPECT_EQ(turn->TurnLevel(), 0);
}
