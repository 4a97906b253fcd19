/*
 * Drives Input one BeginFrame at a time and checks the pointer, touch and lifecycle state that
 * each frame exposes. Events come from a script or are pushed live; either way they wait until a
 * BeginFrame applies them, using the screen size passed to that call. Positions are mostly given
 * as fractions of the screen and read back in pixels with y growing upward. Many tests reduce a
 * frame to a short string through State, often collected over a run by StepFrames. The recording
 * tests close the loop: a live session is written as script text, loaded into a second Input and
 * compared frame by frame.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

using namespace platform;

namespace {

// Expected pixels below are fractions of this size, for example 0.25 across is 200 and 0.5 up is
// 300.
constexpr int W = 800, H = 600;

// One frame's pointer state as a compact string: D(own) H(eld) U(p) flags, then the position.
std::string State(const Input& in) {
    // A flag that is off prints as a dash, so a press reads "DH- 200,0" and a release "--U
    // 800,600". Down and held are both set in the press frame, while held is already clear in the
    // release frame.
    std::ostringstream s;
    s << (in.GetPointerDown() ? 'D' : '-') << (in.GetPointer() ? 'H' : '-') << (in.GetPointerUp() ? 'U' : '-')
      << ' ' << in.PointerPosition().x << ',' << in.PointerPosition().y;
    return s.str();
}

// Entry i of the result is the state just after BeginFrame(firstFrame + i). Frame numbers rise by
// one, so a script event shows up at index frame - firstFrame.
std::vector<std::string> StepFrames(Input& in, std::int64_t firstFrame, int frames) {
    std::vector<std::string> states;
    for (int f = 0; f < frames; ++f) {
        in.BeginFrame(firstFrame + f, W, H);
        states.push_back(State(in));
    }
    return states;
}

} // namespace

TEST(InputPointer, PressHoldReleaseInPixelsWithYUp) {
    Input in;
    in.SetScript({{1, PointerPhase::Down, {0.25f, 0.0f}},
                  {2, PointerPhase::Move, {0.5f, 0.5f}},
                  {4, PointerPhase::Up, {1.0f, 1.0f}}});
    // Frame 0 comes before any event and reads the origin. Frame 3 has no event, so the press and
    // its position carry over from frame 2. The position also stays after the release, and 1.0
    // maps to the full width and height, not to one pixel less.
    EXPECT_EQ(StepFrames(in, 0, 6), (std::vector<std::string>{"--- 0,0", "DH- 200,0", "-H- 400,300",
                                                              "-H- 400,300", "--U 800,600", "--- 800,600"}));
    EXPECT_FALSE(in.ScriptPending());
}

// A scripted touch at 0.9 -3.4e38 once became an infinite pixel, then NaN in the joystick.
TEST(InputPointer, PositionsOffTheScreenOrNotFiniteAreClampedToIt) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    Input script;
    std::vector<ScriptEvent> events;
    std::string error;
    // These huge values are still finite doubles, so the parser accepts them and the clamping has
    // to happen when the frame is applied: 0.9 * 800 = 720, 3.4e38 becomes 800, -2 becomes 0 and 7
    // becomes 600.
    ASSERT_TRUE(ParseInputScript("1 down 0.9 -3.4e38\n2 move 3.4e38 0.5\n3 up -2 7", "s.txt", events, error))
        << error;
    script.SetScript(events);
    EXPECT_EQ(StepFrames(script, 1, 3), (std::vector<std::string>{"DH- 720,0", "-H- 800,300", "--U 0,600"}));

    Input pushed;
    // Pushed positions skip the parser, so NaN and infinity can get this far. NaN becomes 0, and
    // positive infinity becomes the far edge, here 600.
    pushed.PushPointer(PointerPhase::Down, {nan, inf});
    pushed.BeginFrame(0, W, H);
    EXPECT_EQ(State(pushed), "DH- 0,600");
    // The touch list must carry the clamped position too, not just the pointer.
    ASSERT_EQ(pushed.Touches().size(), 1u);
    EXPECT_EQ(pushed.Touches()[0].position, Vec2(0, 600));
    // The pixel entry point follows the same rule: negative infinity and NaN both end at 0.
    pushed.PushPointerPixels(PointerPhase::Move, {-inf, nan});
    pushed.BeginFrame(1, W, H);
    EXPECT_EQ(State(pushed), "-H- 0,0");
}

TEST(InputPointer, DownAndUpInOneFrameAreSplitSoTheTapIsHeldOnce) {
    Input in;
    in.PushPointer(PointerPhase::Down, {0.5f, 0.5f});
    in.PushPointer(PointerPhase::Up, {0.5f, 0.5f});
    in.PushPointer(PointerPhase::Down, {0.1f, 0.1f}); // a second tap right after
    in.PushPointer(PointerPhase::Up, {0.1f, 0.1f});
    // Each Up waits for the frame after its Down, and the second Down waits for the frame after
    // the first Up. Four queued events therefore take four frames, and the fifth is idle.
    EXPECT_EQ(StepFrames(in, 0, 5), (std::vector<std::string>{"DH- 400,300", "--U 400,300", "DH- 80,60",
                                                              "--U 80,60", "--- 80,60"}));
}

TEST(InputPointer, ScriptEventsOfSkippedFramesArriveInOrder) {
    Input in;
    in.SetScript({{2, PointerPhase::Down, {0.5f, 0.5f}}, {3, PointerPhase::Move, {0.25f, 0.5f}}});
    // Both overdue events land in this one frame. A Move can share a frame with its Down, so the
    // press is reported at the moved position, 0.25 * 800 = 200.
    in.BeginFrame(10, W, H); // frames 2..9 never ran
    EXPECT_EQ(State(in), "DH- 200,300");
}

TEST(InputPointer, ScriptedFingerIsATouchWithPhases) {
    Input in;
    in.SetScript({{0, PointerPhase::Down, {0.5f, 0.5f}},
                  {1, PointerPhase::Move, {0.5f, 0.25f}},
                  {3, PointerPhase::Up, {0.5f, 0.25f}}});
    std::vector<TouchPhase> phases;
    for (int f = 0; f < 5; ++f) {
        in.BeginFrame(f, W, H);
        if (f < 4) {
            ASSERT_EQ(in.Touches().size(), 1u) << "frame " << f;
            EXPECT_EQ(in.Touches()[0].id, Input::ScriptedTouchId);
            phases.push_back(in.Touches()[0].phase);
        } else {
            EXPECT_TRUE(in.Touches().empty()) << "an ended touch is gone the frame after";
        }
    }
    // Frame 2 has no script event, which makes the held touch Stationary. The touch stays listed
    // during its Ended frame so that callers can see it finish.
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary,
                                               TouchPhase::Ended}));
}

TEST(InputPointer, HoverMovesThePointerWithoutPressing) {
    Input in;
    in.PushPointer(PointerPhase::Move, {0.5f, 0.5f});
    in.BeginFrame(0, W, H);
    EXPECT_EQ(State(in), "--- 400,300");
    EXPECT_TRUE(in.Touches().empty());
}

TEST(InputPointer, BackgroundReleasesTheHeldPointerAndNotifiesOnce) {
    Input in;
    std::vector<AppLifecycle> heard;
    in.AddLifecycleListener([&](AppLifecycle e) { heard.push_back(e); });
    in.PushPointer(PointerPhase::Down, {0.5f, 0.5f});
    in.PushLifecycle(AppLifecycle::EnterBackground); // same frame as the press: waits one frame
    // A repeat of the state already entered is dropped: the listener hears EnterBackground once.
    in.PushLifecycle(AppLifecycle::EnterBackground);
    in.BeginFrame(0, W, H);
    EXPECT_TRUE(in.GetPointerDown());
    EXPECT_FALSE(in.InBackground());

    // No Up has been pushed yet; going to the background itself ends the press, both for the
    // pointer and for its touch.
    in.BeginFrame(1, W, H);
    EXPECT_TRUE(in.InBackground());
    EXPECT_TRUE(in.GetPointerUp());
    ASSERT_EQ(in.Touches().size(), 1u);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Ended);

    in.PushPointer(PointerPhase::Up, {0.5f, 0.5f}); // the late release is harmless
    in.PushLifecycle(AppLifecycle::EnterForeground);
    in.PushLifecycle(AppLifecycle::QuitRequested);
    // All three queued events are handled in this frame. The Up finds nothing held, so it does not
    // report a second release.
    in.BeginFrame(2, W, H);
    EXPECT_FALSE(in.GetPointerUp());
    EXPECT_FALSE(in.InBackground());
    EXPECT_TRUE(in.QuitRequested());
    EXPECT_EQ(heard, (std::vector<AppLifecycle>{AppLifecycle::EnterBackground, AppLifecycle::EnterForeground,
                                                AppLifecycle::QuitRequested}));
}

TEST(InputPointer, ListenersChangedDuringARaise) {
    Input in;
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference; the id is filled in once
    // the second listener is registered.
    int second = 0;
    in.AddLifecycleListener([&](AppLifecycle) {
        calls.push_back("first");
        in.RemoveLifecycleListener(second); // not yet called: skipped
        // A listener added during a raise is first called by the next raise.
        in.AddLifecycleListener([&](AppLifecycle) { calls.push_back("added"); });
    });
    second = in.AddLifecycleListener([&](AppLifecycle) { calls.push_back("second"); });
    in.PushLifecycle(AppLifecycle::EnterBackground);
    in.BeginFrame(0, W, H);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    in.PushLifecycle(AppLifecycle::EnterForeground);
    in.BeginFrame(1, W, H);
    // "added" appears once: it is the listener from the first raise. The first listener adds
    // another one during this raise, which is not called yet, and its repeated removal of the
    // second listener has no effect.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(InputPointer, RecordingReplaysTheSameSession) {
    auto path = std::filesystem::temp_directory_path() / "ironstride_input_record_test.txt";
    std::vector<std::string> live;
    {
        Input in;
        in.PushPointer(PointerPhase::Down, {0.1f, 0.1f}); // held before recording starts: not recorded
        in.BeginFrame(0, W, H);
        std::string error;
        ASSERT_TRUE(in.StartRecording(path, error)) << error;
        // Entry i is applied in frame i + 1: release in frame 1, hover in 2, press in 3, drag in 4
        // to 6, release in 7.
        const std::vector<std::pair<PointerPhase, Vec2>> session = {
            {PointerPhase::Up, {0.1f, 0.1f}},   {PointerPhase::Move, {0.3f, 0.3f}},
            {PointerPhase::Down, {0.3f, 0.7f}}, {PointerPhase::Move, {0.35f, 0.7f}},
            {PointerPhase::Move, {0.4f, 0.7f}}, {PointerPhase::Move, {0.4f, 0.7f}},
            {PointerPhase::Up, {0.45f, 0.65f}},
        };
        for (std::size_t i = 0; i < session.size(); ++i) {
            in.PushPointer(session[i].first, session[i].second);
            if (i == 3) in.PushPointer(PointerPhase::Move, {0.38f, 0.7f}); // two moves in a frame
            in.BeginFrame(1 + std::int64_t(i), W, H);
            // Frame 1 is left out because it releases a press the recording never saw, so a replay
            // cannot show it. live[0] is therefore frame 2.
            if (i >= 1) live.push_back(State(in));
        }
        in.StopRecording();
        EXPECT_TRUE(in.RecordingError().empty());
    }
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text.str(), path.string(), events, error)) << error << "\n" << text.str();
    // The four are Down in frame 3, Move in 4 (two pushes merged into the last position), Move in
    // 5 and Up in 7. Frame 6 repeats the position of frame 5 and writes nothing.
    EXPECT_EQ(events.size(), 4u) << "down, one move per frame that moved while held, up:\n" << text.str();

    Input replay;
    replay.SetScript(events);
    // Starting at 2 lines replayed[i] up with live[i].
    std::vector<std::string> replayed = StepFrames(replay, 2, int(live.size()));
    EXPECT_EQ(replayed[0], "--- 0,0") << "hover is not recorded";
    for (std::size_t i = 1; i < live.size(); ++i)
        EXPECT_EQ(replayed[i], live[i]) << "frame " << i + 2;
    std::filesystem::remove(path);
}

// Every pixel position a live pointer can have, held from one frame to the next, comes back bit for
// bit on replay, on a screen whose size is not a power of two (fractions in float lost about one
// position in eight).
TEST(InputPointer, RecordedPixelPositionsReplayBitForBit) {
    const auto path = std::filesystem::temp_directory_path() / "ironstride_input_pixels_test.txt";
    constexpr int Width = 1280, Height = 720;
    constexpr int Moves = 2000;
    // Quarter-pixel steps are exact in float, so a difference can only come from recording and
    // replay. For i = 37 this gives x = 37 + 2 * 0.25 = 37.5 and y = 719 - 37 = 682.
    auto pixel = [](int i) { return Vec2(float(i % Width) + float(i % 7) * 0.25f, float(Height - 1 - i % Height)); };
    std::vector<Vec2> live;
    {
        Input in;
        std::string error;
        ASSERT_TRUE(in.StartRecording(path, error)) << error;
        // Frame 1 presses, the next 2000 move and the last releases. The step of 37 shares no
        // factor with 1280 or 720, so positions spread over the screen and change on every frame.
        for (int i = 0; i <= Moves + 1; ++i) {
            in.PushPointerPixels(i == 0 ? PointerPhase::Down : i > Moves ? PointerPhase::Up : PointerPhase::Move,
                                 pixel(i * 37));
            in.BeginFrame(1 + i, Width, Height);
            live.push_back(in.PointerPosition());
        }
    }
    Input replay;
    std::string error;
    ASSERT_TRUE(replay.LoadScript(path, error)) << error;
    int differing = 0;
    for (int i = 0; i <= Moves + 1; ++i) {
        // Replay needs the same frame numbers and screen size as the recording, since scripts
        // store fractions.
        replay.BeginFrame(1 + i, Width, Height);
        // Mismatches are counted so that a break gives one failure with a total instead of
        // thousands of lines.
        differing += replay.PointerPosition() != live[i];
    }
    EXPECT_EQ(differing, 0);
    std::filesystem::remove(path);
}

TEST(InputPointer, RecordingToAnUnwritablePathIsAnError) {
    Input in;
    std::string error;
    // The directory does not exist, so the file cannot be created; the message must name the path.
    EXPECT_FALSE(in.StartRecording("/nonexistent-dir/rec.txt", error));
    EXPECT_NE(error.find("/nonexistent-dir/rec.txt"), std::string::npos) << error;
}
