#pragma once
// The Animator component: plays an AnimatorController on its object. Game code sets parameters by
// name; the controller's transitions pick the state; the state's clip poses the object and its
// descendants and calls the object's components at event times.
//
// Order in the frame: animators advance in OnFrame. A parameter set before an animator's OnFrame
// in a frame (OnStart, an earlier OnFrame, a physics step) takes effect in that frame; one set after
// it (a later OnFrame, a routine, OnLateFrame) takes effect in the next frame, never lost. OnLateFrame
// therefore sees this frame's pose and may override it (aiming a turret the clip also moves).
//
// Channel paths are resolved when a state is entered: a child created later is animated from the
// next entry on. Unknown parameter names, missing children and events without a receiver are logged
// once each (per name) and otherwise ignored.
#include "platform/anim/animator_controller.h"
#include "platform/scene/scene.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace platform {

class AnimMaterialSink;

namespace anim_detail {
struct Channel;

// One channel of the playing clip, tied to its target when the state was entered.
struct Binding {
    const anim_detail::Channel* channel = nullptr;
    Ref<Object> target;               // null: the path named no object
    Ref<Component> sinkOwner;         // MaterialFloat: the component behind `sink`
    AnimMaterialSink* sink = nullptr; // used only while sinkOwner reads present
    // The target's value when a crossfade began: where a property that only one side animates
    // blends from or to.
    Vec3 startVec{0};
    Quat startRot{1, 0, 0, 0};
    float startScalar = 0;
    bool hasStart = false;
    int pair = -1; // during a crossfade: the other side's binding of the same property
};
} // namespace anim_detail

// Implemented by components that own materials (the renderer's mesh renderer): a MaterialFloat
// channel writes to the first component on its target object that implements this.
class AnimMaterialSink {
  public:
    virtual ~AnimMaterialSink() = default;
    virtual void SetAnimatedFloat(const std::string& property, float value) = 0;
    // The current value, so that a crossfade starts from it; false: unknown (the blend then starts at
    // the incoming state's value).
    virtual bool GetAnimatedFloat(const std::string& property, float& value) const { return false; }
};

class Animator : public Component {
  public:
    AssetRef<AnimatorController> controller;
    float speed = 1; // multiplies every state's playback rate

    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    // A trigger stays set until a transition that tests it fires (or ResetTrigger).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name); // 0 when unknown
    bool GetBool(std::string_view name);   // Bool or Trigger; false when unknown

    // "" without a (valid) controller.
    const std::string& currentStateName();
    bool IsInState(std::string_view stateName) { return currentStateName() == stateName; }
    // Clip lengths played in the current state, counted over loops.
    float normalizedTime() const;
    bool inTransition() const { return _blendDuration > 0; }

    void OnFrame() override;
    static void Describe(TypeBuilder<Animator>& t);

  private:
    struct StatePlayback {
        int state = -1;
        double time = 0;             // seconds into the state, counted over loops (not wrapped)
        bool eventsFromStart = true; // the next advance includes events at its start time
        std::vector<anim_detail::Binding> bindings;
    };

    bool EnsureBound();
    int Parameter(std::string_view name, bool wantFloat);
    void EnterState(int state, float blendDuration);
    void Resolve(StatePlayback& playback);
    void Advance(StatePlayback& playback, double seconds);
    void FireEvents(int state, double from, double to, bool inclusiveFrom);
    void Invoke(const std::string& operation);
    bool TryTransitions();
    void ApplyPose();
    void LogOnce(const std::string& key, const std::string& message);

    const AnimatorController* _boundController = nullptr;
    std::shared_ptr<const anim_detail::Graph> _graph;
    std::vector<float> _floats;        // per parameter; Bool and Trigger store 0 or 1
    StatePlayback _current, _previous; // _previous: the state fading out during a crossfade
    float _blendTime = 0, _blendDuration = 0;
    bool _evaluating = false; // inside OnFrame: rebinding waits for the next frame
    std::unordered_set<std::string> _logged;
};

} // namespace platform
