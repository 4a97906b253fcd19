#include "platform/haptics/haptics.h"

#include <gtest/gtest.h>

namespace {

using platform::HapticImpact;
using platform::HapticsRecorder;

TEST(Haptics, InstalledRecorderKeepsImpactsWithTheCallersTimes) {
    double now = 0;
    auto recorder = std::make_shared<HapticsRecorder>([&] { return now; });
    auto previous = platform::InstallHaptics(recorder);
    ASSERT_TRUE(previous);
    EXPECT_FALSE(previous->HasVibrator()); // nothing installed before: the silent backend

    now = 1.5;
    platform::Haptics().PlayImpact(HapticImpact::Heavy);
    now = 1.7;
    platform::Haptics().PlayImpact(HapticImpact::Light);
    platform::Haptics().PlayImpact(HapticImpact::Medium);
    const std::vector<HapticsRecorder::PlayedImpact> expected = {
        {HapticImpact::Heavy, 1.5}, {HapticImpact::Light, 1.7}, {HapticImpact::Medium, 1.7}};
    EXPECT_EQ(recorder->Played(), expected);

    // Restoring gives the recorder back and stops it hearing anything further.
    EXPECT_EQ(platform::InstallHaptics(previous), recorder);
    platform::Haptics().PlayImpact(HapticImpact::Heavy);
    EXPECT_EQ(recorder->Played().size(), 3u);
    platform::InstallHaptics(nullptr);
    EXPECT_FALSE(platform::Haptics().HasVibrator());
}

// Real SDL: on a machine without a vibrator (CI, most desktops) every impact is a harmless no-op, and
// the backend can be opened and dropped repeatedly beside other SDL users.
TEST(Haptics, SdlBackendPlaysOrDropsEveryImpactWithoutFailing) {
    for (int round = 0; round < 2; ++round) {
        auto sdl = platform::CreateSdlHaptics();
        auto previous = platform::InstallHaptics(sdl);
        for (HapticImpact impact : {HapticImpact::Light, HapticImpact::Medium, HapticImpact::Heavy})
            platform::Haptics().PlayImpact(impact);
        platform::InstallHaptics(previous);
    }
}

} // namespace
