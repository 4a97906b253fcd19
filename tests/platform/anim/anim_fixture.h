/*
 * Takes the animation tests from hand-built data to observed effects. The builder functions
 * assemble parameters, conditions, transitions, states and channels into a controller,
 * World::Animated attaches it to a new object beside a Receiver, and World::Frames advances the
 * scene so that clip events reach the Receiver's counters. Tests add children and set parameters
 * between Animated and Frames, because the scene only moves when a frame is stepped.
 */
#pragma once
// A small scene stepped at a fixed frame duration, controllers built in code, a component that counts
// the operations clips call, and a capture of the engine log.
#include "platform/anim/anim.h"
#include "platform/app/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace anim_test {

struct Receiver : platform::Component {
    int footSteps = 0;
    int animEvents = 0;
    std::vector<float> stepTimes; // game clock at each FootStep
    void FootStep() {
        ++footSteps;
        stepTimes.push_back(scene().time().time);
    }
    void AnimEvent() { ++animEvents; }
    // Clip events name their operation as text, so a method can be called from a clip only under
    // the name registered here, as in {0.5f, "FootStep"}.
    static void Describe(platform::TypeBuilder<Receiver>& t) {
        t.Operation("FootStep", &Receiver::FootStep);
        t.Operation("AnimEvent", &Receiver::AnimEvent);
    }
};

// The sink keeps a raw pointer to this object, so copying is deleted and the destructor detaches
// it. Declared before the World, it also outlives the scene and still receives what is logged
// during teardown.
class LogCapture {
  public:
    LogCapture() {
        platform::log::SetSink(
            [](std::string_view line, bool isError, void* user) {
                if (isError) static_cast<LogCapture*>(user)->errors.emplace_back(line);
            },
            this);
    }
    ~LogCapture() { platform::log::SetSink(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // Counts lines that contain the part, not occurrences: a line holding it twice adds 1.
    std::size_t Count(std::string_view part) const {
        std::size_t n = 0;
        for (auto& e : errors)
            n += e.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> errors;
};

struct World {
    explicit World(float frame = 0.1f) { scene.time().fixedFrameDuration = frame; }
    void Frames(int n) {
        // The step argument is 0 because fixedFrameDuration sets how far the clock moves: five
        // frames at the default 0.1 make 0.5 s.
        for (int i = 0; i < n; ++i)
            scene.Step(0);
    }
    // An object carrying an Animator (and a Receiver) playing `controller`.
    platform::Animator* Animated(std::shared_ptr<platform::AnimatorController> controller,
                                 const std::string& name = "Model") {
        platform::Object* o = scene.CreateObject(name);
        // A second call on the same World replaces this pointer, so it refers to the latest
        // object's Receiver.
        receiver = o->AddComponent<Receiver>();
        auto* a = o->AddComponent<platform::Animator>();
        a->controller = std::move(controller);
        return a;
    }
    platform::Scene scene;
    Receiver* receiver = nullptr;
};

// One number fills both defaults: 1 gives a Float of 1 and a Bool that starts true.
inline platform::AnimParameter Param(std::string name, platform::AnimParameterType type, float def = 0) {
    platform::AnimParameter p;
    p.name = std::move(name);
    p.type = type;
    p.defaultFloat = def;
    p.defaultBool = def != 0;
    return p;
}

inline platform::AnimCondition When(std::string parameter, platform::AnimConditionMode mode,
                                    float threshold = 0) {
    return {std::move(parameter), mode, threshold};
}

// Leaves the exit time fields at their defaults; a test that needs them sets hasExitTime and
// exitTime on the result.
inline platform::AnimTransition To(std::string state, std::vector<platform::AnimCondition> conditions,
                                   float duration = 0) {
    platform::AnimTransition t;
    t.to = std::move(state);
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

inline platform::AnimState State(std::string name, platform::AnimClip clip = {},
                                 std::vector<platform::AnimTransition> transitions = {}) {
    platform::AnimState s;
    s.name = std::move(name);
    s.embeddedClip = std::move(clip);
    s.transitions = std::move(transitions);
    return s;
}

// Each key is a row of seconds followed by the values: {1, 0, 90, 0} on a rotation means yaw 90 at
// 1 s, and {0.5f, 0} on Active means off at 0.5 s.
inline platform::AnimChannel Channel(std::string path, platform::AnimProperty property,
                                     std::vector<std::vector<float>> keys, std::string material = {}) {
    platform::AnimChannel c;
    c.path = std::move(path);
    c.property = property;
    c.keys = std::move(keys);
    c.materialProperty = std::move(material);
    return c;
}

} // namespace anim_test
