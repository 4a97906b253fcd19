/*
 * Checks what a single clip does to the scene: the poses its channels write, the events it fires
 * and the errors it logs. Playing wraps a clip in a controller with one state and no transitions,
 * so every result comes from the clip's time alone. Each test steps a World frame by frame and
 * compares transforms, the MaterialProbe's values or the Receiver's counters with numbers worked
 * out from the keys.
 */
#include "anim_fixture.h"

#include <cmath>
#include <limits>

#include <map>

using namespace platform;
using namespace anim_test;

namespace {
std::shared_ptr<AnimatorController> Playing(AnimClip clip) {
    auto c = std::make_shared<AnimatorController>();
    c->states = {State("Play", std::move(clip))};
    return c;
}

// Stands in for a renderer's material: keeps the last value written for each property name, so a
// test can read back what a MaterialFloat channel produced.
struct MaterialProbe : Component, AnimMaterialSink {
    std::map<std::string, float> floats;
    void SetAnimatedFloat(const std::string& property, float value) override { floats[property] = value; }
};
} // namespace

TEST(AnimationClip, SamplesChannelsOnNamedDescendants) {
    for (bool loop : {false, true}) {
        // 0.25 is exact in binary, so the summed clock lands precisely on 0.5 and 1, where the
        // step key and the end of the pass are checked.
        World w(0.25f);
        AnimClip clip;
        clip.loop = loop;
        // No length is set, so the last key, at 1 s, decides where the pass ends.
        clip.channels = {
            Channel("Body/Turret", AnimProperty::LocalPosition, {{0, 0, 0, 0}, {1, 10, 0, -4}}),
            Channel("Body/Turret", AnimProperty::LocalRotation, {{0, 0, 0, 0}, {1, 0, 90, 0}}),
            Channel("Body", AnimProperty::LocalScale, {{0, 1, 1, 1}, {1, 3, 1, 1}}),
            Channel("Body/Flash", AnimProperty::Active, {{0, 1}, {0.5f, 0}}),
            Channel("Body/Turret", AnimProperty::MaterialFloat, {{0, 0}, {1, 2}}, "Length"),
        };
        Animator* a = w.Animated(Playing(clip));
        // The children are created after the Animator, so their paths can be resolved no earlier
        // than the first frame.
        Object* body = w.scene.CreateObject("Body", &a->object());
        Object* turret = w.scene.CreateObject("Turret", body);
        Object* flash = w.scene.CreateObject("Flash", body);
        flash->SetActive(false); // an inactive child is still found, and the clip switches it on
        auto* probe = turret->AddComponent<MaterialProbe>();
        struct Expect {
            float x, z, yaw, scale, length;
            bool flashOn;
        } frames[] = {
            {2.5f, -1, 22.5f, 1.5f, 0.5f, true},  // 0.25 s
            {5, -2, 45, 2, 1, false},             // 0.5 s: the step key takes over exactly at its time
            {7.5f, -3, 67.5f, 2.5f, 1.5f, false}, // 0.75 s
            // 1 s: the end of a single pass, the start of the second one
            {loop ? 0 : 10.0f, loop ? 0 : -4.0f, loop ? 0 : 90.0f, loop ? 1 : 3.0f, loop ? 0 : 2.0f, loop},
            {loop ? 2.5f : 10, loop ? -1 : -4.0f, loop ? 22.5f : 90, loop ? 1.5f : 3, loop ? 0.5f : 2, loop},
        };
        // The first frame already advances the clip: after it the time is 0.25 s and x is 10 x
        // 0.25 = 2.5.
        for (auto& e : frames) {
            w.Frames(1);
            float t = w.scene.time().time;
            EXPECT_NEAR(turret->transform().localPosition().x, e.x, 1e-4f) << t << " loop " << loop;
            EXPECT_NEAR(turret->transform().localPosition().z, e.z, 1e-4f) << t;
            EXPECT_NEAR(turret->transform().localEulerAngles().y, e.yaw, 1e-2f) << t;
            EXPECT_NEAR(body->transform().localScale().x, e.scale, 1e-4f) << t;
            EXPECT_NEAR(probe->floats["Length"], e.length, 1e-4f) << t;
            EXPECT_EQ(flash->activeSelf(), e.flashOn) << t;
        }
    }
}

TEST(AnimationClip, RotationKeysTakeTheShortWayAround) {
    World w(0.25f);
    AnimClip clip;
    clip.channels = {Channel("", AnimProperty::LocalRotation, {{0, 0, 350, 0}, {1, 0, 10, 0}})};
    Animator* a = w.Animated(Playing(clip));
    w.Frames(2);
    // After 0.5 s the yaw is halfway along the 20 degrees from 350 through 360 to 10, which is 0.
    // Interpolating the plain numbers would give 180.
    EXPECT_NEAR(a->transform().localEulerAngles().y, 0, 1e-2f);
}

// Covers which events lie within the stretch of time a frame passes over. With length 1, events at
// 0 and 0.5 and four frames of 0.3 s, the clip reaches 1.2 s and passes 0, 0.5 and the next pass's
// 0, which makes 3. An event at the end and one at the start of a loop both count at the wrap.
// With length 0.1 a single 0.3 s frame covers three passes, at 0.05, 0.15 and 0.25.
TEST(AnimationClip, EventsFireOncePerPassOverTheirTime) {
    struct Case {
        const char* what;
        bool loop;
        float length;
        std::vector<float> times;
        float frame;
        int frames;
        int expected;
    } cases[] = {
        {"loop, small frames, start and middle, wrap to the next pass", true, 1, {0, 0.5f}, 0.1f, 12, 3},
        {"loop, frames jumping over each event", true, 1, {0, 0.5f}, 0.3f, 4, 3},
        {"loop, an event at the end and one at the start", true, 1, {0, 1}, 0.3f, 4, 3},
        {"loop shorter than a frame: every pass counts", true, 0.1f, {0.05f}, 0.3f, 1, 3},
        {"once: the end event fires once, held at the end", false, 1, {0.5f, 1}, 0.3f, 10, 2},
        {"once, one frame longer than the clip", false, 0.2f, {0.1f, 0.2f}, 0.3f, 3, 2},
    };
    for (auto& k : cases) {
        World w(k.frame);
        AnimClip clip;
        clip.loop = k.loop;
        clip.length = k.length;
        for (float t : k.times)
            clip.events.push_back({t, "FootStep"});
        w.Animated(Playing(clip));
        w.Frames(k.frames);
        EXPECT_EQ(w.receiver->footSteps, k.expected) << k.what;
    }
}

// A preset speed of 1e38 once made pass numbers too large for ++ to change: the frame never ended.
TEST(AnimationClip, AnAbsurdRateStillEndsEveryFrameWithAFinitePose) {
    for (float speed : {1e38f, -1e38f, std::numeric_limits<float>::infinity()}) {
        World w(0.1f);
        AnimClip clip;
        clip.loop = true;
        clip.channels = {Channel("", AnimProperty::LocalPosition, {{0, 0, 0, 0}, {1, 5, 0, 0}})};
        clip.events = {{0.5f, "FootStep"}};
        Animator* a = w.Animated(Playing(clip));
        a->speed = speed;
        w.Frames(3);
        // Bounds the events at 17 per frame, 51 for the three frames: however many passes the rate
        // implies, the work in a frame has to stay limited.
        EXPECT_LE(w.receiver->footSteps, 3 * 17) << speed;
        // An infinite clip time has no remainder within the clip and could turn the position into
        // NaN.
        EXPECT_TRUE(std::isfinite(a->transform().localPosition().x)) << speed;
    }
}

TEST(AnimationClip, EventsCallEveryEnabledComponentWithTheOperationAndLogTheRest) {
    LogCapture log;
    World w(0.1f);
    AnimClip clip;
    clip.length = 1;
    clip.loop = true;
    // Both times lie between frame ends, so rounding in the summed clock cannot move an event into
    // a neighbouring frame.
    clip.events = {{0.15f, "FootStep"}, {0.25f, "Jump"}};
    Animator* a = w.Animated(Playing(clip));
    auto* second = a->object().AddComponent<Receiver>();
    auto* disabled = a->object().AddComponent<Receiver>();
    disabled->SetEnabled(false);
    w.Frames(25); // 2.5 passes
    // The step is passed at 0.15, 1.15 and 2.15 s.
    EXPECT_EQ(w.receiver->footSteps, 3);
    EXPECT_EQ(second->footSteps, 3);
    EXPECT_EQ(disabled->footSteps, 0);
    // "Jump" comes up three times, at 0.25, 1.25 and 2.25 s, but is logged once.
    EXPECT_EQ(log.Count("no enabled component has the operation \"Jump\""), 1u);
    ASSERT_EQ(w.receiver->stepTimes.size(), 3u);
    // The calls come at the ends of the frames that pass the event, 0.2 and 1.2 s on the game
    // clock, one clip length apart.
    EXPECT_NEAR(w.receiver->stepTimes[1] - w.receiver->stepTimes[0], 1.0f, 1e-4f);
}

TEST(AnimationClip, StoppedPlaybackFiresNothingAndAMissingChildIsLoggedOnce) {
    LogCapture log;
    World w(0.1f);
    AnimClip clip;
    clip.loop = true;
    clip.length = 1;
    clip.events = {{0.5f, "FootStep"}};
    clip.channels = {Channel("Legs", AnimProperty::LocalPosition, {{0, 0, 0, 0}, {1, 1, 0, 0}})};
    auto c = Playing(clip);
    c->parameters = {Param("Speed", AnimParameterType::Float, 0)};
    c->states[0].speedParameter = "Speed";
    Animator* a = w.Animated(c);
    // With the speed parameter at 0 the clip time stays at 0 for 2 s of game time, so 0.5 is not
    // reached.
    w.Frames(20);
    EXPECT_EQ(w.receiver->footSteps, 0);
    a->SetFloat("Speed", 1);
    w.Frames(10);
    EXPECT_EQ(w.receiver->footSteps, 1);
    // The channel's target is missing in all 30 frames, the stopped ones included, yet only one
    // line is logged.
    EXPECT_EQ(log.Count("state \"Play\": no object at \"Legs\""), 1u);
}
