#pragma once
// The controller asset ({"$type": "AnimatorController", ...}): parameters with defaults, states that
// play clips, and transitions between them on parameter conditions. Shared and read-only; every
// Animator using it reads one compiled form made on first use (so change no field after that).
//
//   {"$type": "AnimatorController",
//    "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Fire", "type": "Trigger"}],
//    "states": [
//      {"name": "Idle", "clip": "anims/idle.json",
//       "transitions": [{"to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold":
//       0.1}],
//                        "duration": 0.2}]},
//      {"name": "Walk", "clip": "anims/walk.json", "speedParameter": "Speed"}],
//    "anyStateTransitions": [{"to": "Shoot", "conditions": [{"parameter": "Fire", "mode": "True"}]}]}
#include "platform/anim/animation_clip.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

namespace anim_detail {
struct Graph;
}

enum class AnimParameterType : uint8_t { Float, Bool, Trigger };
void Describe(EnumBuilder<AnimParameterType>& e);

struct AnimParameter {
    std::string name;
    AnimParameterType type = AnimParameterType::Float;
    float defaultFloat = 0;
    bool defaultBool = false; // Bool only; triggers always start unset
    static void Describe(TypeBuilder<AnimParameter>& t);
};

// Greater and Less compare a Float with `threshold` (strictly); True and False test a Bool; a
// Trigger is tested with True (set) and is consumed by the transition it fires.
enum class AnimConditionMode : uint8_t { Greater, Less, True, False };
void Describe(EnumBuilder<AnimConditionMode>& e);

struct AnimCondition {
    std::string parameter;
    AnimConditionMode mode = AnimConditionMode::True;
    float threshold = 0;
    static void Describe(TypeBuilder<AnimCondition>& t);
};

// Fires when every condition holds and, with hasExitTime, once the source state has played
// `exitTime` (in clip lengths, counted over loops: 2.5 is half-way through the third pass). A
// transition needs a condition or an exit time.
struct AnimTransition {
    std::string to;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0; // seconds of crossfade; 0 switches at once
    // Any-state transitions only: may restart the state that is already playing (a "Shoot" trigger
    // replaying its recoil); otherwise it is skipped while its target plays.
    bool canTransitionToSelf = false;
    static void Describe(TypeBuilder<AnimTransition>& t);
};

struct AnimState {
    std::string name;
    AssetRef<AnimationClip> clip; // or, when null, `embeddedClip` (which may be empty: a still state)
    AnimClip embeddedClip;
    float speed = 1;
    std::string speedParameter;              // a Float parameter multiplying `speed`; "" for none
    std::vector<AnimTransition> transitions; // tried in order, after the any-state transitions
    static void Describe(TypeBuilder<AnimState>& t);
};

class AnimatorController : public Asset {
  public:
    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> anyStateTransitions; // tried first, from whichever state plays
    std::string defaultState;                        // "" for the first state

    // False with "<JSON pointer>: <expectation>" (a clip file's own faults are named as
    // "<clip path>: <pointer>: ...") for: duplicate or empty names, a transition to an unknown state,
    // a condition on an unknown parameter or in a mode its type has not, a speed parameter that is
    // not a Float, a transition with neither conditions nor exit time, negative times, bad clips.
    bool Validate(std::string& error) const;

    // The compiled form, made once (thread-safe); null when Validate fails.
    std::shared_ptr<const anim_detail::Graph> Graph(std::string* error = nullptr) const;

    static void Describe(TypeBuilder<AnimatorController>& t);

  private:
    // Copies of a controller compile afresh.
    struct Cache {
        Cache() = default;
        Cache(const Cache&) {}
        Cache& operator=(const Cache&) {
            std::lock_guard lock(mutex);
            graph.reset();
            done = false;
            return *this;
        }
        std::mutex mutex;
        std::shared_ptr<const anim_detail::Graph> graph;
        std::string error;
        bool done = false;
    };
    mutable Cache _cache;
};

} // namespace platform
