/*
 * Plays a compiled state graph on an object: in a frame it advances clip time, fires the events
 * passed, tests transitions and writes the sampled pose. EnsureBound must succeed before code
 * indexes _graph or _floats. EnterState resolves a clip's channels into bindings and, for a
 * crossfade, keeps the outgoing state running beside the new one. Parameter values live in _floats
 * under the same index as in the graph, written by the setters and read by transitions and speed
 * factors. Bindings point into the graph, so they must not outlive it.
 */
#include "platform/anim/animator.h"

#include "platform/anim/anim_graph.h"
#include "platform/app/log.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {
using anim_detail::Channel;
using anim_detail::Graph;
using anim_detail::State;
using anim_detail::Transition;

// Appended piecewise: g++ 12 at -O3 reports a false -Wrestrict for "\"" + std::string(s).
std::string Quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

// Each "/"-separated name is a direct child (inactive ones too), so a path names exactly one branch.
Object* FindPath(Object& root, std::string_view path) {
    // Takes one name off per round: "Body/Turret" looks up "Body" among the root's children, then
    // "Turret" among Body's. An empty path returns the root; a name without a match makes `at`
    // null, which ends the loop. Among children of equal name the first wins.
    Object* at = &root;
    while (at && !path.empty()) {
        auto cut = path.find('/');
        std::string_view name = path.substr(0, cut);
        path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
        Object* next = nullptr;
        for (Object* child : at->children())
            if (child->name() == name) {
                next = child;
                break;
            }
        at = next;
    }
    return at;
}

// Only the member that fits the property is filled, the others keep these defaults, so whoever
// fills a Value and whoever reads it must go by the same property.
struct Value {
    Vec3 vec{0};
    Quat rot{1, 0, 0, 0};
    float scalar = 0;
};

Value Sample(const Channel& c, float t) {
    Value v;
    switch (c.property) {
    case AnimProperty::LocalPosition:
    case AnimProperty::LocalScale:
        v.vec = c.SampleVec(t);
        break;
    case AnimProperty::LocalRotation:
        v.rot = c.SampleRotation(t);
        break;
    case AnimProperty::Active:
    case AnimProperty::MaterialFloat:
        v.scalar = c.SampleScalar(t);
        break;
    }
    return v;
}

// Goes from `a` at w = 0 to `b` at w = 1.
Value Blend(AnimProperty p, const Value& a, const Value& b, float w) {
    Value v;
    switch (p) {
    case AnimProperty::LocalPosition:
    case AnimProperty::LocalScale:
        v.vec = Lerp(a.vec, b.vec, w);
        break;
    case AnimProperty::LocalRotation:
        v.rot = Slerp(a.rot, b.rot, w);
        break;
    case AnimProperty::Active:
        v.scalar = w < 0.5f ? a.scalar : b.scalar;
        break; // a step: switch half-way
    case AnimProperty::MaterialFloat:
        v.scalar = Lerp(a.scalar, b.scalar, w);
        break;
    }
    return v;
}
} // namespace

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller);
    t.Field("speed", &Animator::speed);
}

// insert reports true only for a new key, so a problem met in every frame is logged once. The keys
// survive a change of controller; their prefixes keep a parameter and an operation of the same
// name apart.
void Animator::LogOnce(const std::string& key, const std::string& message) {
    if (_logged.insert(key).second) log::Error("Animator on " + Quoted(object().name()) + ": " + message);
}

// Binding goes by the controller's address: the same pointer returns at once, also after a failed
// compile, which is not retried until the pointer changes.
bool Animator::EnsureBound() {
    const AnimatorController* c = controller.get();
    // Rebinding while OnFrame walks the current state would free what it is reading: the new
    // controller takes over at the next frame.
    if (c == _boundController || _evaluating) return _graph != nullptr;
    // Recorded before compiling, so that a failure is remembered too. What indexes or points into
    // the old graph is dropped with it, including parameter values set so far.
    _boundController = c;
    _graph.reset();
    _floats.clear();
    _current = {};
    _previous = {};
    _blendTime = _blendDuration = 0;
    if (!c) {
        LogOnce("controller", "no controller");
        return false;
    }
    std::string error;
    _graph = c->Graph(&error);
    if (!_graph) {
        LogOnce("controller:" + c->path, "controller " + Quoted(c->path) + " is invalid: " + error);
        return false;
    }
    // Filled in the order of _graph->parameters, so that one index serves both. A Trigger starts
    // unset, at 0.
    _floats.reserve(_graph->parameters.size());
    for (const AnimParameter& p : _graph->parameters)
        _floats.push_back(p.type == AnimParameterType::Float  ? p.defaultFloat
                          : p.type == AnimParameterType::Bool ? float(p.defaultBool)
                                                              : 0.0f);
    EnterState(_graph->defaultState, 0);
    return true;
}

// Turns a name into an index for _floats, or -1, on which setters do nothing and getters return
// their default. Binding here lets a setter work before the first OnFrame. Bool and Trigger count
// as one kind, since both store 0 or 1.
int Animator::Parameter(std::string_view name, bool wantFloat) {
    if (!EnsureBound()) return -1;
    int i = _graph->FindParameter(name);
    if (i < 0) {
        const std::string& path = _boundController->path;
        LogOnce("parameter:" + std::string(name),
                "no parameter " + Quoted(name) + (path.empty() ? "" : " in controller " + Quoted(path)));
        return -1;
    }
    bool isFloat = _graph->parameters[i].type == AnimParameterType::Float;
    if (isFloat != wantFloat) {
        LogOnce("parameter:" + std::string(name), "parameter " + Quoted(name) + " is " +
                                                      (isFloat ? "a Float" : "a Bool or Trigger") + ", not " +
                                                      (wantFloat ? "a Float" : "a Bool or Trigger"));
        return -1;
    }
    return i;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Parameter(name, true); i >= 0) _floats[i] = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Parameter(name, false); i >= 0) _floats[i] = value ? 1.0f : 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
    SetBool(name, true);
}
void Animator::ResetTrigger(std::string_view name) {
    SetBool(name, false);
}
float Animator::GetFloat(std::string_view name) {
    int i = Parameter(name, true);
    return i >= 0 ? _floats[i] : 0.0f;
}
bool Animator::GetBool(std::string_view name) {
    int i = Parameter(name, false);
    return i >= 0 && _floats[i] != 0;
}

const std::string& Animator::currentStateName() {
    static const std::string none;
    if (!EnsureBound() || _current.state < 0) return none;
    return _graph->states[_current.state].name;
}

// Does not bind, being const: the result is 0 until another call has done so, and for a clip of
// length 0. At length 2, a time of 5 gives 2.5.
float Animator::normalizedTime() const {
    if (!_graph || _current.state < 0) return 0;
    float length = _graph->states[_current.state].clip.length;
    return length > 0 ? float(_current.time / length) : 0.0f;
}

// Makes one binding per channel, in channel order, even when no object is found; ApplyPose skips
// those without a target.
void Animator::Resolve(StatePlayback& playback) {
    const State& state = _graph->states[playback.state];
    playback.bindings.clear();
    playback.bindings.reserve(state.clip.channels.size());
    for (const Channel& channel : state.clip.channels) {
        anim_detail::Binding& b = playback.bindings.emplace_back();
        b.channel = &channel;
        Object* target = FindPath(object(), channel.path);
        if (!target) {
            LogOnce("path:" + channel.path,
                    "state " + Quoted(state.name) + ": no object at " + Quoted(channel.path));
            continue;
        }
        b.target = target;
        if (channel.property != AnimProperty::MaterialFloat) continue;
        // The interface is not a Component itself, hence the dynamic_cast. The owner is stored
        // beside it because a bare pointer cannot show that the component has gone.
        for (const auto& c : target->components())
            if (auto* sink = dynamic_cast<AnimMaterialSink*>(c.get())) {
                b.sink = sink;
                b.sinkOwner = c.get();
                break;
            }
        if (!b.sink)
            LogOnce("material:" + channel.path, "state " + Quoted(state.name) + ": no component on " +
                                                    Quoted(target->name()) + " takes material floats (" +
                                                    Quoted(channel.materialProperty) + ")");
    }
}

namespace {
// Reads what the target shows now, as the start of a fade. On false, `out` holds nothing usable:
// the target has gone, or no sink knows the material float.
bool ReadCurrent(const anim_detail::Binding& b, Value& out) {
    Object* o = b.target.Get();
    if (!o) return false;
    switch (b.channel->property) {
    case AnimProperty::LocalPosition:
        out.vec = o->transform().localPosition();
        return true;
    case AnimProperty::LocalScale:
        out.vec = o->transform().localScale();
        return true;
    case AnimProperty::LocalRotation:
        out.rot = o->transform().localRotation();
        return true;
    case AnimProperty::Active:
        out.scalar = o->activeSelf() ? 1.0f : 0.0f;
        return true;
    case AnimProperty::MaterialFloat:
        return b.sinkOwner && b.sink->GetAnimatedFloat(b.channel->materialProperty, out.scalar);
    }
    return false;
}

Value StartValue(const anim_detail::Binding& b) {
    Value v;
    v.vec = b.startVec;
    v.rot = b.startRot;
    v.scalar = b.startScalar;
    return v;
}

// After a failed read the start values are just the defaults of Value; hasStart keeps them from
// being blended in.
void CaptureStart(anim_detail::Binding& b) {
    Value v;
    b.hasStart = ReadCurrent(b, v);
    b.startVec = v.vec;
    b.startRot = v.rot;
    b.startScalar = v.scalar;
}

void Write(const anim_detail::Binding& b, const Value& v) {
    Object* o = b.target.Get();
    if (!o) return;
    Transform& t = o->transform();
    // Unchanged values are not written: a write marks the whole subtree's world placement dirty.
    switch (b.channel->property) {
    case AnimProperty::LocalPosition:
        if (t.localPosition() != v.vec) t.SetLocalPosition(v.vec);
        break;
    case AnimProperty::LocalScale:
        if (t.localScale() != v.vec) t.SetLocalScale(v.vec);
        break;
    case AnimProperty::LocalRotation:
        if (t.localRotation() != v.rot) t.SetLocalRotation(v.rot);
        break;
    case AnimProperty::Active:
        o->SetActive(v.scalar >= 0.5f);
        break;
    case AnimProperty::MaterialFloat:
        if (b.sinkOwner) b.sink->SetAnimatedFloat(b.channel->materialProperty, v.scalar);
        break;
    }
}
} // namespace

// With a positive duration and a state to leave, the current playback moves to _previous with its
// time and goes on advancing; otherwise the change is a cut. The new playback starts at time 0.
void Animator::EnterState(int state, float blendDuration) {
    if (blendDuration > 0 && _current.state >= 0) {
        _previous = std::move(_current);
        _blendTime = 0;
        _blendDuration = blendDuration;
    } else {
        _previous = {};
        _blendTime = _blendDuration = 0;
    }
    _current = {};
    _current.state = state;
    Resolve(_current);
    if (_blendDuration <= 0) return;
    // The starting values are read before the incoming state writes anything, so they are the pose
    // at the moment of the change. Pairs are reset because these bindings may hold indexes from
    // the fade that brought this state in.
    for (anim_detail::Binding& b : _previous.bindings) {
        b.pair = -1;
        CaptureStart(b);
    }
    // Links bindings that drive the same property of the same target, so that ApplyPose can blend
    // clip against clip. `pair` is an index into the other side's list and is set on both; the
    // p.pair < 0 test lets an outgoing binding be taken only once.
    for (anim_detail::Binding& b : _current.bindings) {
        CaptureStart(b);
        for (std::size_t j = 0; j < _previous.bindings.size(); ++j) {
            anim_detail::Binding& p = _previous.bindings[j];
            if (p.pair < 0 && p.target == b.target && p.channel->property == b.channel->property &&
                p.channel->materialProperty == b.channel->materialProperty) {
                b.pair = int(j);
                p.pair = int(&b - _current.bindings.data());
                break;
            }
        }
    }
}

// Calls the operation on each enabled component that has it, not just the first.
void Animator::Invoke(const std::string& operation) {
    Object& o = object();
    bool received = false;
    // By index: an operation may add components.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        if (!c->isActiveAndEnabled() || !c->type().componentSelf) continue;
        const OperationInfo* op = c->type().FindOperation(operation);
        if (!op) continue;
        received = true;
        op->invoke(c->type().componentSelf(c));
    }
    if (!received)
        LogOnce("event:" + operation, "no enabled component has the operation " + Quoted(operation));
}

void Animator::FireEvents(int stateIndex, double from, double to, bool inclusiveFrom) {
    const anim_detail::Clip& clip = _graph->states[stateIndex].clip;
    if (clip.events.empty()) return;
    const double length = clip.length;
    // The interval leaves out its start and includes its end, so an event on the border of two
    // frames does not fire twice: with steps 0 to 1 and 1 to 2, an event at 1 fires in the first.
    // inclusiveFrom adds the start, for an event at 0 in a state just entered.
    auto crossed = [&](double t) {
        if (to >= from) return (t > from || (inclusiveFrom && t == from)) && t <= to;
        return t < from && t >= to; // playing backwards
    };
    // Time runs on past the end of a clip that does not loop, hence the clamping: at length 1, a
    // step from 0.9 to 1.3 becomes 0.9 to 1 and fires an event at 1; the next becomes 1 to 1 and
    // fires nothing.
    if (!clip.loop || length <= 0) {
        from = std::clamp(from, 0.0, length);
        to = std::clamp(to, 0.0, length);
        if (to >= from) {
            for (const AnimEventKey& e : clip.events)
                if (crossed(e.time)) Invoke(e.operation);
        } else {
            for (auto it = clip.events.rbegin(); it != clip.events.rend(); ++it)
                if (crossed(it->time)) Invoke(it->operation);
        }
        return;
    }
    // Looping: one pass per clip length, so every event fires once per pass it was crossed in, also
    // when one frame covers several passes.
    const double first = std::floor(std::min(from, to) / length),
                 last = std::floor(std::max(from, to) / length);
    if (to >= from) {
        // At length 2, a step from 1.5 to 4.5 covers passes 0 to 2: an event at 0.5 is tested at
        // 0.5, 2.5 and 4.5 and fires for the last two.
        for (double k = first; k <= last; ++k)
            for (const AnimEventKey& e : clip.events)
                if (crossed(k * length + e.time)) Invoke(e.operation);
    } else {
        for (double k = last; k >= first; --k)
            for (auto it = clip.events.rbegin(); it != clip.events.rend(); ++it)
                if (crossed(k * length + it->time)) Invoke(it->operation);
    }
}

void Animator::Advance(StatePlayback& playback, double seconds) {
    // Returns before eventsFromStart is cleared, so that after a pause at speed 0 the first step
    // that moves still sees the flag.
    if (seconds == 0) return;
    const State& state = _graph->states[playback.state];
    double from = playback.time;
    playback.time += seconds;
    // Only the lower end is clamped. Time past the length must go on counting, or exit times above
    // 1 would not be reached without looping.
    if (!state.clip.loop && playback.time < 0) playback.time = 0;
    bool inclusive = playback.eventsFromStart;
    playback.eventsFromStart = false;
    FireEvents(playback.state, from, playback.time, inclusive);
}

// Fires at most one transition per call: any-state ones come first, then the state's own, and in
// each list the first that holds wins.
bool Animator::TryTransitions() {
    if (_blendDuration > 0) return false; // a crossfade runs to its end; triggers wait for it
    const State& state = _graph->states[_current.state];
    const double length = state.clip.length;
    // Exit times count clip lengths: at length 2, an exitTime of 0.75 is met from 1.5 seconds on.
    // A clip of length 0 has no such scale, so its exit times count as reached once time has
    // passed.
    const double played = length > 0          ? _current.time / length
                          : _current.time > 0 ? std::numeric_limits<double>::infinity()
                                              : 0.0;
    // The exit time and the conditions must hold together. Comparisons are strict: a Float equal
    // to the threshold meets neither Greater nor Less.
    auto holds = [&](const Transition& t) {
        if (t.hasExitTime && played < t.exitTime) return false;
        for (const anim_detail::Condition& c : t.conditions) {
            float v = _floats[c.parameter];
            bool ok = c.mode == AnimConditionMode::Greater ? v > c.threshold
                      : c.mode == AnimConditionMode::Less  ? v < c.threshold
                      : c.mode == AnimConditionMode::True  ? v != 0
                                                           : v == 0;
            if (!ok) return false;
        }
        return true;
    };
    const Transition* fired = nullptr;
    for (const Transition& t : _graph->anyState)
        if ((t.to != _current.state || t.canTransitionToSelf) && holds(t)) {
            fired = &t;
            break;
        }
    if (!fired)
        for (const Transition& t : state.transitions)
            if (holds(t)) {
                fired = &t;
                break;
            }
    if (!fired) return false;
    // Uses up only the triggers tested by the transition that fired; others stay set for a later
    // one.
    for (const anim_detail::Condition& c : fired->conditions)
        if (_graph->parameters[c.parameter].type == AnimParameterType::Trigger) _floats[c.parameter] = 0;
    EnterState(fired->to, fired->duration);
    return true;
}

// w is the incoming state's share: 0.1 seconds into a fade of 0.4 it is 0.25.
void Animator::ApplyPose() {
    const bool blending = _blendDuration > 0;
    const float w = blending ? Clamp01(_blendTime / _blendDuration) : 1.0f;
    const float t = _graph->states[_current.state].clip.ClipTime(_current.time);
    const float tp = blending ? _graph->states[_previous.state].clip.ClipTime(_previous.time) : 0.0f;
    for (const anim_detail::Binding& b : _current.bindings) {
        if (!b.target) continue;
        Value v = Sample(*b.channel, t);
        if (blending) {
            // Blends from the outgoing clip's moving value if there is a pair, else from the
            // captured start, else from the incoming value itself, which leaves the result
            // unblended.
            Value from = b.pair >= 0  ? Sample(*_previous.bindings[b.pair].channel, tp)
                         : b.hasStart ? StartValue(b)
                                      : v;
            v = Blend(b.channel->property, from, v, w);
        }
        Write(b, v);
    }
    if (!blending) return;
    // What only the outgoing state animates settles back to its value at the start of the fade.
    for (const anim_detail::Binding& b : _previous.bindings) {
        // Paired properties were written by the loop above; writing them again would undo that
        // blend.
        if (b.pair >= 0 || !b.target) continue;
        Value v = Sample(*b.channel, tp);
        Write(b, Blend(b.channel->property, v, b.hasStart ? StartValue(b) : v, w));
    }
}

// Time and events go first, so a parameter set by an event can decide a transition in the same
// frame. The pose goes last, so a state entered now is already shown.
void Animator::OnFrame() {
    if (!EnsureBound()) return;
    std::shared_ptr<const Graph> keep = _graph; // an event may drop the controller; finish the frame
    _evaluating = true;
    const double dt = double(scene().time().deltaTime) * speed;
    // Speeds multiply: animator speed 2, state speed 0.5 and a speed parameter at 3 play 3 clip
    // seconds per second. A negative product plays backwards.
    auto rate = [&](const StatePlayback& p) {
        const State& s = _graph->states[p.state];
        return double(s.speed) * (s.speedParameter >= 0 ? _floats[s.speedParameter] : 1.0f);
    };
    Advance(_current, dt * rate(_current));
    if (_blendDuration > 0) {
        Advance(_previous, dt * rate(_previous));
        // The fade follows the animator's speed but not that of the states; fabs lets it finish in
        // backward play too.
        _blendTime += float(std::fabs(dt));
        if (_blendTime >= _blendDuration) {
            // Cleared before TryTransitions, so a transition that waited for the fade can fire in
            // this frame.
            _previous = {};
            _blendTime = _blendDuration = 0;
        }
    }
    TryTransitions();
    ApplyPose();
    _evaluating = false;
}

} // namespace platform
