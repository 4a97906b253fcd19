// The loading bar follows the clock.
#include "core/loader_feature.h"

#include <gtest/gtest.h>

using game::LoaderLogic;
using game::LoaderSettings;

TEST(Loader, BarFillsOverSpeedLoadingSeconds) {
    struct Case {
        float now, value;
    };
    // speedLoading 5, started at t = 10.
    for (Case c : {Case{10, 0}, Case{12.5f, 0.5f}, Case{15, 1}, Case{20, 2}})
        EXPECT_FLOAT_EQ(LoaderLogic::Progress(10, 15, c.now), c.value) << c.now;
    EXPECT_FLOAT_EQ(LoaderLogic::Progress(10, 10, 10), 1); // an empty window reads full, not NaN
}

TEST(Loader, LoadingTimesOfZeroOrLessAreRejected) {
    LoaderSettings s;
    EXPECT_EQ(s.Problem(), "");
    for (float bad : {0.0f, -1.0f}) {
        s.speedLoading = bad;
        EXPECT_NE(s.Problem().find("/speedLoading"), std::string::npos) << bad;
    }
}
