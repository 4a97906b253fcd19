// The vibration throttle and the strength-to-pattern mapping, over the haptics recorder.
#include "mech/spine_world.h"

#include "platform/haptics/haptics.h"

#include <gtest/gtest.h>

using namespace spine_test;
using platform::HapticImpact;

namespace {

// Drives the vibration system with chosen times and strengths, and checks which impacts reach a
// recording haptics backend. Request sets the scene clock, which the recorder also reads for its
// timestamps, then raises the play event; Played reduces the recorder's entries to their impacts.
// SetUp swaps the recorder in and TearDown puts the earlier backend back, so the recorder, whose
// clock callback points into the fixture, does not stay installed after a test.
struct Vibration : ::testing::Test {
    World world{WithoutGameLogic()};
    std::shared_ptr<platform::HapticsRecorder> recorder =
        std::make_shared<platform::HapticsRecorder>([this] { return double(world.scene.time().time); });
    std::shared_ptr<platform::HapticsBackend> previous;
    void SetUp() override { previous = platform::InstallHaptics(recorder); }
    void TearDown() override { platform::InstallHaptics(previous); }
    // The clock is set before the event is raised, so the request is judged at the given time
    // without stepping the scene.
    void Request(float time, VibrationEnum type) {
        world.scene.time().time = time;
        VibrationSystem::Raise().VibrationPlay(type);
    }
    // Drops the timestamps and keeps the recorded order, so a case can compare plain lists.
    std::vector<HapticImpact> Played() const {
        std::vector<HapticImpact> out;
        for (auto& p : recorder->Played())
            out.push_back(p.impact);
        return out;
    }
};

TEST_F(Vibration, RequestsWithinTheDelayAreDropped) {
    struct Step {
        float time;
        VibrationEnum type;
        bool on = true;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<HapticImpact> played;
    };
    using V = VibrationEnum;
    // Together the cases bracket the delay: a request 0.15 s after the one that played is dropped,
    // one 0.2 s after it plays. A None request plays nothing yet still blocks HighShort 0.1 s
    // later.
    const Case cases[] = {
        {"0.1 s apart", {{10, V::LowShort}, {10.1f, V::HighLong}}, {HapticImpact::Light}},
        {"0.2 s apart",
         {{10, V::LowShort}, {10.2f, V::HighLong}},
         {HapticImpact::Light, HapticImpact::Heavy}},
        {"off does not open a window",
         {{10, V::LowShort, false}, {10.1f, V::NormalShort}},
         {HapticImpact::Medium}},
        {"None opens a window", {{10, V::None}, {10.1f, V::HighShort}}, {}},
        {"None, then after the window", {{10, V::None}, {10.2f, V::HighShort}}, {HapticImpact::Heavy}},
        {"units destroyed together",
         {{10, V::NormalLong}, {10.05f, V::HighLong}, {10.15f, V::LowLong}},
         {HapticImpact::Medium}},
    };
    float base = 0;
    for (const Case& c : cases) {
        // Clears only the recorded impacts; the world and its throttle carry over between cases,
        // hence the growing base: steps at 10 run at 110, then 210.
        recorder->Clear();
        base += 100; // each case well past the previous case's window
        for (const Step& s : c.steps) {
            // Set before the request, since a volume of 0 must suppress this very step.
            VibrationSystem::Data().CurrentVibrationVolume = s.on ? 1.0f : 0.0f;
            Request(base + s.time, s.type);
        }
        EXPECT_EQ(Played(), c.played) << c.name;
    }
}

TEST_F(Vibration, StrengthsMapToThreePatterns) {
    using V = VibrationEnum;
    // Only the strength picks the impact; Short, Middle and Long give the same one. The cast
    // values 10 and -1 must give none.
    const std::pair<V, std::optional<HapticImpact>> table[] = {
        {V::None, std::nullopt},
        {V::LowShort, HapticImpact::Light},
        {V::LowMiddle, HapticImpact::Light},
        {V::LowLong, HapticImpact::Light},
        {V::NormalShort, HapticImpact::Medium},
        {V::NormalMiddle, HapticImpact::Medium},
        {V::NormalLong, HapticImpact::Medium},
        {V::HighShort, HapticImpact::Heavy},
        {V::HighMiddle, HapticImpact::Heavy},
        {V::HighLong, HapticImpact::Heavy},
        {V(10), std::nullopt},
        {V(-1), std::nullopt},
    };
    for (auto& [type, impact] : table)
        EXPECT_EQ(ImpactFor(type), impact) << int(type);
}

TEST_F(Vibration, OnAndOffSetTheVolumeWhateverTheSettingsSay) {
    auto settings = std::make_shared<VibrationSettings>();
    // Differs from both 0 and 1, so a volume copied from the settings would fail the checks.
    settings->Volume = 0.3f;
    VibrationSystem::Instance->settings = settings;
    // Off goes first, so the 1 checked later must come from VibrationOn and not from an initial
    // value.
    VibrationSystem::Raise().VibrationOff();
    EXPECT_FLOAT_EQ(VibrationSystem::Data().CurrentVibrationVolume, 0);
    VibrationSystem::Raise().VibrationOn();
    EXPECT_FLOAT_EQ(VibrationSystem::Data().CurrentVibrationVolume, 1);
}

} // namespace
