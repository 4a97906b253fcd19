// Input fed by SDL's real event queue (offscreen video driver, no window).
#include "platform/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Passed to BeginFrame throughout, so expected positions can be worked out by hand. A finger at
// (0.25, 0.2) is 0.25 x 1000 = 250 across and 0.2 x 500 = 100 down; positions are read from the
// bottom, so y becomes 500 - 100 = 400.
constexpr int WindowW = 1000, WindowH = 500;

class InputSdl : public ::testing::Test {
  protected:
    void SetUp() override {
        // The hint has to come before the init call, since SDL picks its video driver there.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // SDL's queue is shared by the whole process. Without the flush, events posted by the init
        // itself or left by an earlier test would be read by the first BeginFrame.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // The default device 7 is simply an id other than SDL_MOUSE_TOUCHID, which SDL reserves for
    // touches it makes from a mouse. SDL_PushEvent copies the event, so a local is enough.
    static void Finger(std::uint32_t type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x; // SDL: fractions of the window, top-left origin
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    // Coordinates are window pixels from the top left. The default `which` of 0 stands for a real
    // mouse; SDL_TOUCH_MOUSEID marks one SDL made from a finger.
    static void Mouse(std::uint32_t type, int x, int y, std::uint32_t which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union: motion and button events keep x and y in different structs, so the
        // type decides which one is filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    static void Plain(std::uint32_t type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    static void Window(std::uint8_t event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
};

} // namespace

TEST_F(InputSdl, FingerCountsOnceDespiteTheMouseSdlMakesUpFromIt) {
    Input in;
    Finger(SDL_FINGERDOWN, 1, 0.25f, 0.2f);
    Mouse(SDL_MOUSEBUTTONDOWN, 250, 100, SDL_TOUCH_MOUSEID); // SDL's synthetic copy
    in.BeginFrame(0, WindowW, WindowH);
    EXPECT_TRUE(in.GetPointerDown());
    EXPECT_EQ(in.PointerPosition(), Vec2(250, 400));
    ASSERT_EQ(in.Touches().size(), 1u);
    EXPECT_EQ(in.Touches()[0].id, 1);

    Finger(SDL_FINGERUP, 1, 0.25f, 0.2f);
    Mouse(SDL_MOUSEBUTTONUP, 250, 100, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEBUTTONDOWN, 250, 100, SDL_TOUCH_MOUSEID); // would be a second press if counted
    in.BeginFrame(1, WindowW, WindowH);
    EXPECT_TRUE(in.GetPointerUp());
    // No new events here: had the synthetic press been counted, the pointer would still be held in
    // this frame.
    in.BeginFrame(2, WindowW, WindowH);
    EXPECT_FALSE(in.GetPointerDown());
    EXPECT_FALSE(in.GetPointer());
}

TEST_F(InputSdl, MouseCountsOnceDespiteTheTouchSdlMakesUpFromIt) {
    Input in;
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 0);
    Finger(SDL_FINGERDOWN, 0, 0.1f, 0.0f, SDL_MOUSE_TOUCHID);
    in.BeginFrame(0, WindowW, WindowH);
    EXPECT_TRUE(in.GetPointerDown());
    EXPECT_EQ(in.PointerPosition(), Vec2(100, 500)) << "top row of the window is y = screen height";
    EXPECT_TRUE(in.Touches().empty()) << "a mouse is not a touch";

    // Move and release arrive in one frame, and the release must be seen at the moved position,
    // 500 - 250 = 250 up, not at the press.
    Mouse(SDL_MOUSEMOTION, 600, 250);
    Mouse(SDL_MOUSEBUTTONUP, 600, 250);
    in.BeginFrame(1, WindowW, WindowH);
    EXPECT_TRUE(in.GetPointerUp());
    EXPECT_EQ(in.PointerPosition(), Vec2(600, 250));
}

TEST_F(InputSdl, SecondFingerIsATouchButNotThePointer) {
    Input in;
    Finger(SDL_FINGERDOWN, 1, 0.1f, 0.5f);
    Finger(SDL_FINGERDOWN, 2, 0.9f, 0.5f);
    in.BeginFrame(0, WindowW, WindowH);
    EXPECT_EQ(in.Touches().size(), 2u);
    EXPECT_EQ(in.PointerPosition(), Vec2(100, 250));

    // The second finger moves and lifts within one frame; neither may shift or release the
    // pointer, which the first finger still holds at (100, 250).
    Finger(SDL_FINGERMOTION, 2, 0.8f, 0.5f);
    Finger(SDL_FINGERUP, 2, 0.8f, 0.5f);
    in.BeginFrame(1, WindowW, WindowH);
    EXPECT_TRUE(in.GetPointer());
    EXPECT_FALSE(in.GetPointerUp());
    EXPECT_EQ(in.PointerPosition(), Vec2(100, 250));

    // Lifting the finger that took the pointer is what releases it.
    Finger(SDL_FINGERUP, 1, 0.1f, 0.5f);
    in.BeginFrame(2, WindowW, WindowH);
    EXPECT_TRUE(in.GetPointerUp());
}

TEST_F(InputSdl, LifecycleFromAppAndWindowEvents) {
    Input in;
    std::vector<AppLifecycle> heard;
    in.AddLifecycleListener([&](AppLifecycle e) { heard.push_back(e); });
    int others = 0;
    // The handler gets the event as an untyped pointer to an SDL_Event. It counts key presses
    // alone, so other events passed on would not disturb the total.
    in.SetOtherEventHandler([&](const void* ev) {
        if (static_cast<const SDL_Event*>(ev)->type == SDL_KEYDOWN) ++others;
    });

    // Two background events in one frame must be heard as a single EnterBackground, as the list at
    // the end checks.
    Plain(SDL_APP_WILLENTERBACKGROUND);
    Plain(SDL_APP_DIDENTERBACKGROUND);
    Plain(SDL_KEYDOWN);
    in.BeginFrame(0, WindowW, WindowH);
    EXPECT_TRUE(in.InBackground());
    Plain(SDL_APP_DIDENTERFOREGROUND);
    in.BeginFrame(1, WindowW, WindowH);
    EXPECT_FALSE(in.InBackground());
    Window(SDL_WINDOWEVENT_MINIMIZED);
    in.BeginFrame(2, WindowW, WindowH);
    EXPECT_TRUE(in.InBackground());
    // Both fall in one frame, and the listener must hear them in queue order: foreground, then
    // quit.
    Window(SDL_WINDOWEVENT_RESTORED);
    Plain(SDL_QUIT);
    in.BeginFrame(3, WindowW, WindowH);
    EXPECT_FALSE(in.InBackground());
    EXPECT_TRUE(in.QuitRequested());

    using L = AppLifecycle;
    EXPECT_EQ(heard, (std::vector<L>{L::EnterBackground, L::EnterForeground, L::EnterBackground,
                                     L::EnterForeground, L::QuitRequested}));
    EXPECT_EQ(others, 1);
}

TEST_F(InputSdl, ScriptAndSdlFeedTheSameQueue) {
    Input in;
    // The script is set before the finger is pushed, yet the finger takes the pointer: SDL's
    // events go ahead of scripted ones within a frame. Both still count as touches.
    in.SetScript({{0, PointerPhase::Down, {0.5f, 0.5f}}});
    Finger(SDL_FINGERDOWN, 3, 0.1f, 0.1f);
    in.BeginFrame(0, WindowW, WindowH);
    EXPECT_TRUE(in.GetPointerDown());
    EXPECT_EQ(in.PointerPosition(), Vec2(100, 450)) << "the SDL finger came first";
    EXPECT_EQ(in.Touches().size(), 2u);
}

// A letterboxed window: the game fills a band of the window; a finger is read relative to that
// band, and one on a bar lands on the game's nearest edge.
TEST_F(InputSdl, AFingerInALetterboxedWindowIsReadInTheGamesRectangle) {
    Input in;
    // A portrait window 1000 wide, 2000 high, the game a 1000 x 500 band in its middle third-ish:
    // from 0.375 to 0.625 of the height, counted from the bottom.
    in.SetViewport(Vec2(0, 0.375f), Vec2(1, 0.25f));
    // Halfway up the window is (0.5 - 0.375) / 0.25 = 0.5 of the band, so y = 250.
    Finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f); // the window's centre row: the game's middle
    in.BeginFrame(0, WindowW, WindowH);
    EXPECT_EQ(in.PointerPosition(), Vec2(250, 250));
    Finger(SDL_FINGERMOTION, 1, 0.75f, 0.4f); // 0.6 from the bottom: 0.9 of the game's height
    in.BeginFrame(1, WindowW, WindowH);
    EXPECT_NEAR(in.PointerPosition().x, 750, 1e-3f);
    EXPECT_NEAR(in.PointerPosition().y, 450, 1e-2f);
    // 0.95 from the bottom gives (0.95 - 0.375) / 0.25 = 2.3 of the band, held to 1, so y = 500.
    Finger(SDL_FINGERMOTION, 1, 0.75f, 0.05f); // the top bar
    in.BeginFrame(2, WindowW, WindowH);
    EXPECT_NEAR(in.PointerPosition().y, WindowH, 1e-3f);
}
