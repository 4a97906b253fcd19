/*
 * Turns an authored controller into a graph that can be run by index: names of parameters and
 * states become positions, clips are compiled, and the first mistake stops the work with an error
 * that gives its place. Validate compiles only for the verdict, while Graph keeps the result and
 * hands the same one to its callers. The parameter and target state indexes checked here are what
 * the animator later uses without checks of its own. The Describe functions give reflection the
 * fields and their ranges.
 */
#include "platform/anim/anim_graph.h"
#include "platform/anim/animator_controller.h"
#include "platform/reflect/quoted.h"

#include <charconv>

namespace platform {

namespace {
std::string FloatText(float v) {
    // to_chars writes the shortest text that reads back as the same float, whatever the locale:
    // 0.1f gives "0.1". It adds no terminating null, so the string is cut at r.ptr.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
const char* TypeName(AnimParameterType t) {
    switch (t) {
    case AnimParameterType::Float:
        return "Float";
    case AnimParameterType::Bool:
        return "Bool";
    case AnimParameterType::Trigger:
        return "Trigger";
    }
    return "?";
}
} // namespace

void Describe(EnumBuilder<AnimParameterType>& e) {
    e.Value("Float", AnimParameterType::Float)
        .Value("Bool", AnimParameterType::Bool)
        .Value("Trigger", AnimParameterType::Trigger);
}
void Describe(EnumBuilder<AnimConditionMode>& e) {
    e.Value("Greater", AnimConditionMode::Greater)
        .Value("Less", AnimConditionMode::Less)
        .Value("True", AnimConditionMode::True)
        .Value("False", AnimConditionMode::False);
}

void AnimParameter::Describe(TypeBuilder<AnimParameter>& t) {
    t.Field("name", &AnimParameter::name);
    t.Field("type", &AnimParameter::type);
    t.Field("defaultFloat", &AnimParameter::defaultFloat).Range(-1000000, 1000000);
    t.Field("defaultBool", &AnimParameter::defaultBool);
}
void AnimCondition::Describe(TypeBuilder<AnimCondition>& t) {
    t.Field("parameter", &AnimCondition::parameter);
    t.Field("mode", &AnimCondition::mode);
    t.Field("threshold", &AnimCondition::threshold).Range(-1000000, 1000000);
}
void AnimTransition::Describe(TypeBuilder<AnimTransition>& t) {
    t.Field("to", &AnimTransition::to);
    t.Field("conditions", &AnimTransition::conditions);
    t.Field("hasExitTime", &AnimTransition::hasExitTime);
    // In clip lengths, counted over loops: 2.5 is halfway through the third pass. The duration of
    // the fade is in seconds instead.
    t.Field("exitTime", &AnimTransition::exitTime).Range(0, 1000);
    t.Field("duration", &AnimTransition::duration).Range(0, 60);
    t.Field("canTransitionToSelf", &AnimTransition::canTransitionToSelf);
}
void AnimState::Describe(TypeBuilder<AnimState>& t) {
    t.Field("name", &AnimState::name);
    t.Field("clip", &AnimState::clip);
    t.Field("embeddedClip", &AnimState::embeddedClip);
    // A negative speed plays the clip backwards.
    t.Field("speed", &AnimState::speed).Range(-100, 100);
    t.Field("speedParameter", &AnimState::speedParameter);
    t.Field("transitions", &AnimState::transitions);
}
void AnimatorController::Describe(TypeBuilder<AnimatorController>& t) {
    t.Field("parameters", &AnimatorController::parameters);
    t.Field("states", &AnimatorController::states);
    t.Field("anyStateTransitions", &AnimatorController::anyStateTransitions);
    t.Field("defaultState", &AnimatorController::defaultState);
}

// Compiles afresh and drops the graph, leaving the cache used by Graph untouched. `error` is
// written only on failure.
bool AnimatorController::Validate(std::string& error) const {
    std::string why;
    if (anim_detail::Compile(*this, why)) return true;
    error = std::move(why);
    return false;
}

// Compiles on the first call and keeps the outcome, a failure and its text included, so that a
// broken controller is not compiled again for the next animator. Later calls return that outcome
// without looking at the fields again.
std::shared_ptr<const anim_detail::Graph> AnimatorController::Graph(std::string* error) const {
    // Held during the compile as well: callers that arrive meanwhile wait and then share the one
    // graph.
    std::lock_guard lock(_cache.mutex);
    if (!_cache.done) {
        _cache.graph = anim_detail::Compile(*this, _cache.error);
        _cache.done = true;
    }
    if (!_cache.graph && error) *error = _cache.error;
    return _cache.graph;
}

namespace anim_detail {

int Graph::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

int Graph::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

namespace {
// Fills a Graph in one Run. Duplicates are found by searching what was added so far, so the Graph
// must start empty. A failure leaves it half filled, and Compile then discards it.
class Compiler {
  public:
    Compiler(const AnimatorController& c, Graph& g, std::string& error) : _c(c), _g(g), _error(error) {}

    // Returns false so that a check can report and leave in one statement. A result reads
    // "/states/1/name: expected a state name".
    bool Fail(const std::string& at, const std::string& message) {
        _error = at + ": " + message;
        return false;
    }

    bool Run() {
        for (std::size_t i = 0; i < _c.parameters.size(); ++i) {
            const AnimParameter& p = _c.parameters[i];
            std::string at = "/parameters/" + std::to_string(i) + "/name";
            if (p.name.empty()) return Fail(at, "expected a parameter name");
            if (_g.FindParameter(p.name) >= 0) return Fail(at, "a second parameter named " + Quoted(p.name));
            _g.parameters.push_back(p);
        }
        if (_c.states.empty()) return Fail("/states", "expected at least one state");
        // States are first added by name alone, so that a transition in state 0 can lead to state
        // 2 before that one is compiled. The list does not grow after this loop, which keeps the
        // _g.states[i] references passed below valid.
        for (std::size_t i = 0; i < _c.states.size(); ++i) {
            const AnimState& s = _c.states[i];
            std::string at = "/states/" + std::to_string(i);
            if (s.name.empty()) return Fail(at + "/name", "expected a state name");
            if (_g.FindState(s.name) >= 0)
                return Fail(at + "/name", "a second state named " + Quoted(s.name));
            _g.states.emplace_back().name = s.name;
        }
        for (std::size_t i = 0; i < _c.states.size(); ++i)
            if (!CompileState(_c.states[i], "/states/" + std::to_string(i), _g.states[i])) return false;
        for (std::size_t i = 0; i < _c.anyStateTransitions.size(); ++i)
            if (!CompileTransition(_c.anyStateTransitions[i], "/anyStateTransitions/" + std::to_string(i),
                                   _g.anyState.emplace_back()))
                return false;
        // Without a name the graph keeps the default state it was created with.
        if (!_c.defaultState.empty()) {
            _g.defaultState = _g.FindState(_c.defaultState);
            if (_g.defaultState < 0)
                return Fail("/defaultState",
                            "expected the name of a state, found " + Quoted(_c.defaultState));
        }
        return true;
    }

  private:
    // The clip comes from a file or is embedded, not both. With neither, the empty embedded clip
    // is compiled and the state animates nothing.
    bool CompileState(const AnimState& s, const std::string& at, State& out) {
        if (s.clip && !s.embeddedClip.empty())
            return Fail(at + "/embeddedClip", "expected no embedded clip in a state that names a clip file");
        std::string why;
        if (s.clip) {
            // The clip file is validated on its own, so the pointer in its message starts at that
            // file's root; the path in front tells which file is meant.
            if (!s.clip->Validate(why))
                return Fail(at + "/clip",
                            (s.clip->path.empty() ? std::string("clip") : s.clip->path) + ": " + why);
            out.clip = CompileClip(*s.clip);
        } else {
            // The pointer to the embedded clip is passed in, so `why` already names the full place
            // and is stored as it is, without Fail.
            if (!s.embeddedClip.Validate(why, at + "/embeddedClip")) {
                _error = why;
                return false;
            }
            out.clip = CompileClip(s.embeddedClip);
        }
        out.speed = s.speed;
        if (!s.speedParameter.empty()) {
            out.speedParameter = _g.FindParameter(s.speedParameter);
            if (out.speedParameter < 0)
                return Fail(at + "/speedParameter",
                            "expected the name of a parameter, found " + Quoted(s.speedParameter));
            // The animator multiplies the playback rate by this parameter, so it has to be a
            // number and not a 0 or 1 flag.
            if (_g.parameters[out.speedParameter].type != AnimParameterType::Float)
                return Fail(at + "/speedParameter",
                            "expected a Float parameter, found " + Quoted(s.speedParameter) + " (a " +
                                TypeName(_g.parameters[out.speedParameter].type) + ")");
        }
        for (std::size_t i = 0; i < s.transitions.size(); ++i)
            if (!CompileTransition(s.transitions[i], at + "/transitions/" + std::to_string(i),
                                   out.transitions.emplace_back()))
                return false;
        return true;
    }

    bool CompileTransition(const AnimTransition& t, const std::string& at, Transition& out) {
        // Finds later states and the state itself too, since Run has entered the names beforehand.
        out.to = _g.FindState(t.to);
        if (out.to < 0) return Fail(at + "/to", "expected the name of a state, found " + Quoted(t.to));
        if (t.conditions.empty() && !t.hasExitTime)
            return Fail(at, "expected a condition or an exit time (it would fire every frame)");
        if (t.hasExitTime && t.exitTime < 0)
            return Fail(at + "/exitTime", "expected 0 or more clip lengths, found " + FloatText(t.exitTime));
        // 0 is allowed and makes the change a cut, without a crossfade.
        if (t.duration < 0)
            return Fail(at + "/duration", "expected 0 or more seconds, found " + FloatText(t.duration));
        out.hasExitTime = t.hasExitTime;
        out.exitTime = t.exitTime;
        out.duration = t.duration;
        // Copied for both kinds of transition, but the animator tests it only for any-state ones;
        // a state's own transition may lead back to itself regardless.
        out.canTransitionToSelf = t.canTransitionToSelf;
        for (std::size_t i = 0; i < t.conditions.size(); ++i) {
            const AnimCondition& c = t.conditions[i];
            std::string cat = at + "/conditions/" + std::to_string(i);
            Condition& cc = out.conditions.emplace_back();
            cc.parameter = _g.FindParameter(c.parameter);
            if (cc.parameter < 0)
                return Fail(cat + "/parameter",
                            "expected the name of a parameter, found " + Quoted(c.parameter));
            cc.mode = c.mode;
            cc.threshold = c.threshold;
            AnimParameterType type = _g.parameters[cc.parameter].type;
            // The mode must suit the way the value is stored: a Float is compared with the
            // threshold, a Bool only tested for 0. A Trigger takes True alone, since the firing
            // transition is what resets it.
            bool numeric = c.mode == AnimConditionMode::Greater || c.mode == AnimConditionMode::Less;
            if (type == AnimParameterType::Float && !numeric)
                return Fail(cat + "/mode", "expected Greater or Less for the Float " + Quoted(c.parameter));
            if (type == AnimParameterType::Bool && numeric)
                return Fail(cat + "/mode", "expected True or False for the Bool " + Quoted(c.parameter));
            if (type == AnimParameterType::Trigger && c.mode != AnimConditionMode::True)
                return Fail(cat + "/mode", "expected True for the Trigger " + Quoted(c.parameter));
        }
        return true;
    }

    const AnimatorController& _c;
    Graph& _g;
    std::string& _error;
};
} // namespace

// Returns null on failure, with the reason in `error`. The Compiler holds references to the
// arguments and to the new graph, so it must not outlive this call.
std::unique_ptr<Graph> Compile(const AnimatorController& controller, std::string& error) {
    auto graph = std::make_unique<Graph>();
    if (!Compiler(controller, *graph, error).Run()) return nullptr;
    return graph;
}

} // namespace anim_detail
} // namespace platform
