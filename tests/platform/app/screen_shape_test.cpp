// Where the game lies in windows of every shape: landscape from 4:3 to 21:9 whole, anything
// narrower or wider letterboxed and centred.
#include "platform/app/screen_shape.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ScreenShape, LandscapeWindowsAreUsedWholeAndOthersAreLetterboxedAndCentred) {
    struct Case {
        int w, h;
        ScreenViewport expected;
    };
    const Case cases[] = {
        {1280, 720, {0, 0, 1280, 720}},
        {2048, 1536, {0, 0, 2048, 1536}},  // 4:3, the narrowest used whole
        {2520, 1080, {0, 0, 2520, 1080}},  // 21:9, the widest
        {1080, 2340, {0, 765, 1080, 810}}, // a portrait phone-shaped window: 4:3 across its width
        {1000, 1000, {0, 125, 1000, 750}},
        {3000, 900, {450, 0, 2100, 900}}, // wider than 21:9: bars left and right
        {1, 1, {0, 0, 1, 1}},             // never an empty picture
        {0, 0, {0, 0, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LandscapeViewport(c.w, c.h), c.expected) << c.w << " x " << c.h;
}
