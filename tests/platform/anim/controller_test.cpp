/*
 * Checks how an AnimatorController's parameters, transitions and states decide what an Animator
 * plays, and how a faulty controller is refused. Most tests build a controller in code, set
 * parameters between frames and read the state name, the normalized time or the x position that a
 * MoveX clip writes. A parameter set between frames takes effect in the next one, and a state
 * entered in a frame starts there at time 0. Soldier is the shared valid controller: one test
 * walks through its states, others misuse its parameters, and the validation tests break one field
 * of it at a time.
 */
#include "anim_fixture.h"

#include <functional>

using namespace platform;
using namespace anim_test;
using Mode = AnimConditionMode;
using Type = AnimParameterType;

namespace {
// A clip of `seconds` that moves nothing: only its length matters to exit times.
AnimClip Still(float seconds, bool loop = false) {
    AnimClip c;
    c.length = seconds;
    c.loop = loop;
    return c;
}

// Encodes clip time as an x position, so a test can read speed or blending from the transform;
// equal ends give a constant pose.
AnimClip MoveX(float from, float to, float seconds = 1, bool loop = false) {
    AnimClip c;
    c.loop = loop;
    c.channels.push_back(Channel("", AnimProperty::LocalPosition, {{0, from, 0, 0}, {seconds, to, 0, 0}}));
    return c;
}

// Idle <-> Walk on a float, Idle <-> Opened on a bool, Idle -> Shoot on a trigger (back at the clip's
// end), and Dead from any state on a trigger.
std::shared_ptr<AnimatorController> Soldier() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {Param("Speed", Type::Float), Param("Open", Type::Bool), Param("Fire", Type::Trigger),
                     Param("Die", Type::Trigger)};
    AnimTransition back = To("Idle", {});
    // Exit time counts in clip lengths, not seconds: 1 on the 0.5 s Shoot clip means after 0.5 s.
    back.hasExitTime = true;
    back.exitTime = 1;
    // The order matters to the validation cases, which address states and transitions by index:
    // states[0].transitions[2] is Idle to Shoot, and states[3] is Shoot with its 0.5 s clip.
    c->states = {
        State("Idle", Still(1, true),
              {To("Walk", {When("Speed", Mode::Greater, 0.1f)}), To("Opened", {When("Open", Mode::True)}),
               To("Shoot", {When("Fire", Mode::True)})}),
        State("Walk", Still(1, true), {To("Idle", {When("Speed", Mode::Less, 0.1f)})}),
        State("Opened", Still(1), {To("Idle", {When("Open", Mode::False)})}),
        State("Shoot", Still(0.5f), {back}),
        State("Dead", Still(1)),
    };
    c->anyStateTransitions = {To("Dead", {When("Die", Mode::True)})};
    return c;
}
} // namespace

// Runs one Animator through a chain of steps, each starting from the state and parameters the
// previous ones left, so the steps cannot be reordered. Fire set during Walk shows this: it stays
// pending, the drop in Speed leads to Idle in one frame, and only the next frame takes the trigger
// to Shoot. One transition per frame is what makes Idle visible in between. Shoot lasts five
// frames of 0.1 s, so six bring it back.
TEST(AnimatorController, ParametersDriveTransitions) {
    World w;
    Animator* a = w.Animated(Soldier());
    struct Step {
        const char* what;
        std::function<void(Animator&)> act;
        int frames;
        const char* state;
    } steps[] = {
        {"default state", [](Animator&) {}, 1, "Idle"},
        {"float above threshold", [](Animator& a) { a.SetFloat("Speed", 1); }, 1, "Walk"},
        {"a trigger the state does not test waits", [](Animator& a) { a.SetTrigger("Fire"); }, 2, "Walk"},
        {"float below threshold, then the waiting trigger", [](Animator& a) { a.SetFloat("Speed", 0); }, 1,
         "Idle"},
        {"the waiting trigger fires next", [](Animator&) {}, 1, "Shoot"},
        {"exit time returns, the trigger is spent", [](Animator&) {}, 6, "Idle"},
        {"bool true", [](Animator& a) { a.SetBool("Open", true); }, 3, "Opened"},
        {"bool false", [](Animator& a) { a.SetBool("Open", false); }, 1, "Idle"},
        {"reset trigger never fires", [](Animator& a) { a.SetTrigger("Fire"), a.ResetTrigger("Fire"); }, 2,
         "Idle"},
        {"any state", [](Animator& a) { a.SetFloat("Speed", 1); }, 1, "Walk"},
        {"any state fires from Walk", [](Animator& a) { a.SetTrigger("Die"); }, 1, "Dead"},
        {"and not again into itself", [](Animator&) {}, 3, "Dead"},
    };
    for (auto& s : steps) {
        s.act(*a);
        w.Frames(s.frames);
        EXPECT_EQ(a->currentStateName(), s.state) << s.what;
    }
    // Speed is still 1 here, but Dead has no transitions of its own and so does not leave for
    // Walk.
    EXPECT_TRUE(a->IsInState("Dead"));
    // GetBool also reads triggers: Fire was reset and Die was used up by its transition.
    EXPECT_FALSE(a->GetBool("Fire"));
    EXPECT_FALSE(a->GetBool("Die"));
    EXPECT_EQ(a->GetFloat("Speed"), 1.0f);
}

TEST(AnimatorController, TriggerIsConsumedByTheOneTransitionItFires) {
    World w;
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {Param("Shoot", Type::Trigger)};
    // Both states test the trigger: a trigger that survived its transition would bounce straight back.
    c->states = {State("A", Still(1), {To("B", {When("Shoot", Mode::True)})}),
                 State("B", Still(1), {To("A", {When("Shoot", Mode::True)})})};
    Animator* a = w.Animated(c);
    w.Frames(1);
    a->SetTrigger("Shoot");
    w.Frames(3);
    EXPECT_EQ(a->currentStateName(), "B");
    a->SetTrigger("Shoot");
    a->SetTrigger("Shoot"); // setting twice is still one trigger
    // Were the second set kept as another trigger, the first of these frames would go to A and the
    // second back to B, where the test would end.
    w.Frames(3);
    EXPECT_EQ(a->currentStateName(), "A");
}

// Plays a looping state that any-state transitions also target, once with and once without
// permission to re-enter it. Hold is true from the start through its default of 1 and its
// transition keeps the default for canTransitionToSelf, so it is blocked while Recoil plays. It is
// listed first, which also shows that a blocked transition does not keep the later one from being
// tested.
TEST(AnimatorController, AnyStateRestartsItsTargetOnlyWhenAllowed) {
    for (bool toSelf : {false, true}) {
        World w;
        auto c = std::make_shared<AnimatorController>();
        c->parameters = {Param("Shoot", Type::Trigger), Param("Hold", Type::Bool, 1)};
        c->states = {State("Recoil", Still(1, true))};
        AnimTransition shoot = To("Recoil", {When("Shoot", Mode::True)});
        shoot.canTransitionToSelf = toSelf;
        c->anyStateTransitions = {To("Recoil", {When("Hold", Mode::True)}), shoot};
        Animator* a = w.Animated(c);
        w.Frames(5);
        // The bool any-state transition holds every frame but never re-enters the playing state.
        EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4f);
        a->SetTrigger("Shoot");
        w.Frames(1);
        // A restart leaves the new pass at 0 in the frame that takes it; without one, the sixth
        // frame simply brings the clip to 0.6.
        EXPECT_NEAR(a->normalizedTime(), toSelf ? 0.0f : 0.6f, 1e-4f) << "toSelf " << toSelf;
        EXPECT_EQ(a->GetBool("Shoot"), !toSelf) << "a trigger no transition took stays set";
    }
}

TEST(AnimatorController, StateSpeedFollowsAFloatParameter) {
    World w;
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {Param("Action", Type::Float, 1)};
    // Moves 10 units in 10 s, so x equals the clip time in seconds and shows the combined speed
    // directly.
    c->states = {State("Spin", MoveX(0, 10, 10))};
    c->states[0].speed = 2;
    c->states[0].speedParameter = "Action";
    Animator* a = w.Animated(c);
    Transform& t = a->transform();
    w.Frames(1); // 0.1 s x 2 x 1
    EXPECT_NEAR(t.localPosition().x, 0.2f, 1e-4f);
    a->SetFloat("Action", 0.5f);
    w.Frames(2); // + 2 x 0.1 s x 2 x 0.5
    EXPECT_NEAR(t.localPosition().x, 0.4f, 1e-4f);
    // A speed of 0 freezes the pose where it is; it does not return the state to its start.
    a->SetFloat("Action", 0);
    w.Frames(3);
    EXPECT_NEAR(t.localPosition().x, 0.4f, 1e-4f);
    a->SetFloat("Action", 1);
    a->speed = 3; // the component's own speed multiplies too
    w.Frames(1);
    // Adds 0.1 s x 2 x 1 x 3 = 0.6 to the 0.4 reached before.
    EXPECT_NEAR(t.localPosition().x, 1.0f, 1e-4f);
}

// Both states hold a constant x, 0 and 10, so the measured x is ten times the weight of the
// incoming state. The frame that takes the transition still shows the old pose, and each further
// 0.1 s of the 0.4 s fade adds a quarter: 2.5, 5, 7.5, 10.
TEST(AnimatorController, CrossfadeBlendsFromTheOutgoingPose) {
    World w;
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {Param("Go", Type::Trigger)};
    c->states = {State("Left", MoveX(0, 0), {To("Right", {When("Go", Mode::True)}, 0.4f)}),
                 State("Right", MoveX(10, 10))};
    Animator* a = w.Animated(c);
    w.Frames(1);
    a->SetTrigger("Go");
    std::vector<float> xs;
    for (int i = 0; i < 6; ++i) {
        w.Frames(1);
        xs.push_back(a->transform().localPosition().x);
    }
    std::vector<float> expected = {0, 2.5f, 5, 7.5f, 10, 10};
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i], expected[i], 1e-3f) << "frame " << i;
    EXPECT_FALSE(a->inTransition());
    EXPECT_EQ(a->currentStateName(), "Right");
}

// The exit at 0.85 is reached by the frame ending at 0.9 s, before the event at 0.95. The outgoing
// clip must keep advancing during the 0.3 s fade for the next frame to pass the event.
TEST(AnimatorController, EventOfTheOutgoingStateStillFiresDuringTheFade) {
    World w;
    auto c = std::make_shared<AnimatorController>();
    AnimClip change = Still(1);
    change.events = {{0.95f, "AnimEvent"}};
    AnimTransition out = To("Idle", {}, 0.3f);
    out.hasExitTime = true;
    out.exitTime = 0.85f;
    c->states = {State("Change", change, {out}), State("Idle", Still(1, true))};
    Animator* a = w.Animated(c);
    w.Frames(20);
    EXPECT_EQ(a->currentStateName(), "Idle");
    // Exactly one: the event is neither lost at the transition nor repeated in the ten or so
    // frames after it.
    EXPECT_EQ(w.receiver->animEvents, 1);
}

// Repeated use of a wrong name or type logs one line, so a call made every frame does not flood
// the log. The three expected lines are for "Sped", "Fier" and "Speed" used as a Bool.
TEST(AnimatorController, UnknownParameterIsLoggedOncePerName) {
    LogCapture log;
    World w;
    Animator* a = w.Animated(Soldier(), "Mech");
    a->SetFloat("Sped", 1);
    a->SetFloat("Sped", 2);
    // Reading an unknown Float yields 0, and the read adds no line beyond the one from SetFloat.
    EXPECT_EQ(a->GetFloat("Sped"), 0.0f);
    a->SetTrigger("Fier");
    a->SetBool("Speed", true); // a Float used as a Bool
    a->SetBool("Speed", true);
    w.Frames(2);
    EXPECT_EQ(log.Count("\"Sped\""), 1u);
    EXPECT_EQ(log.Count("\"Fier\""), 1u);
    EXPECT_EQ(log.Count("\"Speed\" is a Float"), 1u);
    EXPECT_EQ(log.Count("Animator on \"Mech\""), 3u);
    EXPECT_EQ(a->currentStateName(), "Idle");
    // The mistyped SetBool must leave the Float untouched; a value of 1 would also have led to
    // Walk.
    EXPECT_EQ(a->GetFloat("Speed"), 0.0f);
}

// Fixes the order within a frame: the Animator evaluates its transitions before OnLateFrame runs,
// so a value set there is one frame late. The second frame sets Speed and still ends in Idle; the
// third enters Walk before the setter looks.
TEST(AnimatorController, ParametersSetLateApplyNextFrame) {
    World w;
    struct LateSetter : Component {
        Ref<Animator> animator;
        bool set = false;
        std::string seenInLate;
        void OnLateFrame() override {
            seenInLate = animator->currentStateName();
            if (set) animator->SetFloat("Speed", 1);
        }
    };
    Animator* a = w.Animated(Soldier());
    auto* setter = w.scene.CreateObject("logic")->AddComponent<LateSetter>();
    setter->animator = a;
    w.Frames(1);
    setter->set = true;
    w.Frames(1);
    EXPECT_EQ(setter->seenInLate, "Idle");
    EXPECT_EQ(a->currentStateName(), "Idle");
    w.Frames(1);
    EXPECT_EQ(setter->seenInLate, "Walk"); // applied in the next frame's OnFrame, before OnLateFrame
}

// Each case makes one edit to a fresh Soldier and expects the message to start with the JSON
// pointer of the faulty field. The indices follow the order in which Soldier lists its parameters,
// states and transitions.
TEST(AnimatorController, ValidationNamesPointerAndExpectation) {
    using Edit = std::function<void(AnimatorController&)>;
    struct Case {
        Edit edit;
        const char* error;
    } cases[] = {
        {[](AnimatorController& c) { c.states[0].transitions[0].to = "Nowhere"; },
         "/states/0/transitions/0/to: expected the name of a state, found \"Nowhere\""},
        {[](AnimatorController& c) { c.anyStateTransitions[0].conditions[0].parameter = "Dei"; },
         "/anyStateTransitions/0/conditions/0/parameter: expected the name of a parameter, found \"Dei\""},
        {[](AnimatorController& c) { c.states[0].transitions[0].conditions[0].mode = Mode::True; },
         "/states/0/transitions/0/conditions/0/mode: expected Greater or Less for the Float \"Speed\""},
        {[](AnimatorController& c) { c.states[0].transitions[2].conditions[0].mode = Mode::False; },
         "/states/0/transitions/2/conditions/0/mode: expected True for the Trigger \"Fire\""},
        {[](AnimatorController& c) { c.states[0].transitions[1].conditions[0].mode = Mode::Less; },
         "/states/0/transitions/1/conditions/0/mode: expected True or False for the Bool \"Open\""},
        {[](AnimatorController& c) { c.states[1].speedParameter = "Open"; },
         "/states/1/speedParameter: expected a Float parameter, found \"Open\" (a Bool)"},
        {[](AnimatorController& c) { c.states[2].name = "Idle"; },
         "/states/2/name: a second state named \"Idle\""},
        {[](AnimatorController& c) { c.parameters[1].name = "Speed"; },
         "/parameters/1/name: a second parameter named \"Speed\""},
        {[](AnimatorController& c) { c.states[1].transitions[0].conditions.clear(); },
         "/states/1/transitions/0: expected a condition or an exit time"},
        {[](AnimatorController& c) { c.states[1].transitions[0].duration = -1; },
         "/states/1/transitions/0/duration: expected 0 or more seconds, found -1"},
        {[](AnimatorController& c) { c.defaultState = "Sleep"; },
         "/defaultState: expected the name of a state, found \"Sleep\""},
        {[](AnimatorController& c) { c.states.clear(); }, "/states: expected at least one state"},
        {[](AnimatorController& c) {
             // A time of -1 also lies before the first key's 0, so this case fixes which of the
             // two complaints comes first.
             c.states[3].embeddedClip = MoveX(0, 1), c.states[3].embeddedClip.channels[0].keys[1][0] = -1;
         },
         "/states/3/embeddedClip/channels/0/keys/1/0: expected a time of 0 or more, found -1"},
        {[](AnimatorController& c) {
             // Moving the first key to 3 puts the second, at 2, out of order; the message points
             // at the later key, where the order breaks.
             c.states[3].embeddedClip = MoveX(0, 1, 2), c.states[3].embeddedClip.channels[0].keys[0][0] = 3;
         },
         "/states/3/embeddedClip/channels/0/keys/1/0: expected a time not before the previous key's (3), "
         "found 2"},
        {[](AnimatorController& c) {
             // A rotation key needs four numbers, the time and three angles; this one has the time
             // and two.
             c.states[3].embeddedClip.channels = {Channel("", AnimProperty::LocalRotation, {{0, 1, 2}})};
         },
         "/states/3/embeddedClip/channels/0/keys/0: expected [seconds, pitch, yaw, roll], found 3 numbers"},
        {[](AnimatorController& c) {
             c.states[3].embeddedClip.channels = {Channel("", AnimProperty::MaterialFloat, {{0, 1}})};
         },
         "/states/3/embeddedClip/channels/0/materialProperty: expected the name of a material float "
         "property"},
        {[](AnimatorController& c) {
             // Active is a switch, so a value between 0 and 1 is refused, not rounded.
             c.states[3].embeddedClip.channels = {Channel("", AnimProperty::Active, {{0, 0.5f}})};
         },
         "/states/3/embeddedClip/channels/0/keys/0/1: expected 0 or 1, found 0.5"},
        {[](AnimatorController& c) {
             c.states[3].embeddedClip.channels = {Channel("Body//Gun", AnimProperty::Active, {{0, 1}})};
         },
         "/states/3/embeddedClip/channels/0/path: expected child names separated by single \"/\", found "
         "\"Body//Gun\""},
        {[](AnimatorController& c) {
             // Shoot's clip keeps its length of 0.5 s, so an event at 0.6 would lie past its end.
             c.states[3].embeddedClip.events = {{0.6f, "FootStep"}};
         },
         "/states/3/embeddedClip/events/0/time: expected a time within the clip's length (0.5), found 0.6"},
        {[](AnimatorController& c) {
             c.states[3].embeddedClip.events = {{0.1f, ""}};
         },
         "/states/3/embeddedClip/events/0/operation: expected the name of an operation"},
    };
    std::string error;
    // The unedited controller has to pass first; otherwise a case could fail on a fault that was
    // there before its edit.
    ASSERT_TRUE(Soldier()->Validate(error)) << error;
    for (auto& k : cases) {
        auto c = Soldier();
        k.edit(*c);
        // Keeps a message from the previous case from being compared with this one.
        error.clear();
        EXPECT_FALSE(c->Validate(error)) << k.error;
        // Compares only the beginning, as long as the expected text, so a message may carry more
        // detail after it.
        EXPECT_EQ(error.substr(0, std::string(k.error).size()), k.error);
    }
}

TEST(AnimatorController, AnInvalidControllerIsLoggedAndPlaysNothing) {
    LogCapture log;
    World w;
    auto c = Soldier();
    c->path = "anims/soldier.json";
    c->states[0].transitions[0].to = "Nowhere";
    Animator* a = w.Animated(c);
    a->SetFloat("Speed", 1);
    w.Frames(3);
    // An empty name means that no state was entered: one bad transition keeps the whole controller
    // from playing, although Idle itself is sound.
    EXPECT_EQ(a->currentStateName(), "");
    EXPECT_EQ(log.Count("controller \"anims/soldier.json\" is invalid: /states/0/transitions/0/to:"), 1u);
    // The fault is reported once across three frames, and setting Speed on the refused controller
    // adds no error of its own.
    EXPECT_EQ(log.errors.size(), 1u);
}
