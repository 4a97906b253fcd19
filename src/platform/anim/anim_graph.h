#pragma once
// Private to the anim module: the compiled controller every Animator reads. Names are resolved to
// indices and keys to flat arrays once per controller, so a frame costs index reads and one binary
// search per channel.
#include "platform/anim/animator_controller.h"
#include "platform/math/math.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace platform::anim_detail {

struct Channel {
    std::string path;
    AnimProperty property = AnimProperty::LocalPosition;
    std::string materialProperty;
    std::vector<float> times;
    std::vector<Vec3> vecs;      // LocalPosition, LocalScale
    std::vector<Quat> rotations; // LocalRotation
    std::vector<float> scalars;  // Active (0/1), MaterialFloat

    // The value at `t` seconds (clip time, already wrapped or clamped).
    Vec3 SampleVec(float t) const;
    Quat SampleRotation(float t) const;
    float SampleScalar(float t) const; // Active: the last key at or before t (a step)
};

struct Clip {
    float length = 0;
    bool loop = false;
    std::vector<Channel> channels;
    std::vector<AnimEventKey> events; // sorted by time
    // Clip time for `time` seconds played: wrapped when looping, clamped otherwise.
    float ClipTime(double time) const;
};

struct Condition {
    int parameter = -1;
    AnimConditionMode mode = AnimConditionMode::True;
    float threshold = 0;
};

struct Transition {
    int to = -1;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    bool canTransitionToSelf = false;
};

struct State {
    std::string name;
    Clip clip;
    float speed = 1;
    int speedParameter = -1;
    std::vector<Transition> transitions;
};

struct Graph {
    std::vector<AnimParameter> parameters;
    std::vector<State> states;
    std::vector<Transition> anyState;
    int defaultState = 0;

    int FindParameter(std::string_view name) const; // -1 when none
    int FindState(std::string_view name) const;
};

// The compiled controller, or null with `error` ("<pointer>: <expectation>").
std::unique_ptr<Graph> Compile(const AnimatorController& controller, std::string& error);
// The compiled clip (the clip must be valid).
Clip CompileClip(const AnimClip& clip);

} // namespace platform::anim_detail
