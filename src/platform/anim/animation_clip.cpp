/*
 * Describes clip data to the reflection layer, checks it, and compiles it into the flat arrays
 * that playback samples. Validate must pass before CompileClip, because compiling and sampling
 * index into the keys without further checks. CompileClip splits each channel into a time array
 * and one value array of equal length. For playback, ClipTime turns seconds played into clip time,
 * and the Sample methods use Find to pick the keys around that time and blend them.
 */
#include "platform/anim/animation_clip.h"
#include "platform/anim/anim_graph.h"
#include "platform/reflect/json.h"

#include <algorithm>
#include <charconv>

namespace platform {

namespace {
std::string Number(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Fields shared by the embedded record and the clip file, declared once.
template <class T> void DescribeClipFields(TypeBuilder<T>& t) {
    t.Field("length", &AnimClip::length);
    t.Field("loop", &AnimClip::loop);
    t.Field("channels", &AnimClip::channels);
    t.Field("events", &AnimClip::events);
}

// Rotation counts as a vector here because its keys hold three angles; they become a quaternion
// only in CompileClip.
bool IsVectorProperty(AnimProperty p) {
    return p == AnimProperty::LocalPosition || p == AnimProperty::LocalRotation ||
           p == AnimProperty::LocalScale;
}
} // namespace

void Describe(EnumBuilder<AnimProperty>& e) {
    e.Value("LocalPosition", AnimProperty::LocalPosition)
        .Value("LocalRotation", AnimProperty::LocalRotation)
        .Value("LocalScale", AnimProperty::LocalScale)
        .Value("Active", AnimProperty::Active)
        .Value("MaterialFloat", AnimProperty::MaterialFloat);
}

void AnimChannel::Describe(TypeBuilder<AnimChannel>& t) {
    t.Field("path", &AnimChannel::path);
    t.Field("property", &AnimChannel::property);
    t.Field("materialProperty", &AnimChannel::materialProperty);
    t.Field("keys", &AnimChannel::keys);
}

void AnimEventKey::Describe(TypeBuilder<AnimEventKey>& t) {
    t.Field("time", &AnimEventKey::time);
    t.Field("operation", &AnimEventKey::operation);
}

void AnimClip::Describe(TypeBuilder<AnimClip>& t) {
    DescribeClipFields(t);
}
void AnimationClip::Describe(TypeBuilder<AnimationClip>& t) {
    DescribeClipFields(t);
}

// A positive length wins; otherwise the clip ends at its latest key or event. With length 0, a
// channel ending at 1.5 s and an event at 2 s, the result is 2.
float AnimClip::Duration() const {
    if (length > 0) return length;
    float last = 0;
    // Reading only the last key relies on the ascending order Validate demands. Events may come in
    // any order, so the loop below looks at them all.
    for (const AnimChannel& c : channels)
        if (!c.keys.empty() && !c.keys.back().empty()) last = std::max(last, c.keys.back()[0]);
    for (const AnimEventKey& e : events)
        last = std::max(last, e.time);
    return last;
}

// Stops at the first problem and writes its location and the expectation to error, for example
// "/channels/2/keys/0/1: expected 0 or 1, found 3" when pointer is empty. On success error is left
// untouched.
bool AnimClip::Validate(std::string& error, std::string_view pointer) const {
    auto fail = [&](const std::string& at, const std::string& message) {
        error = std::string(pointer) + at + ": " + message;
        return false;
    };
    // Zero is allowed and means that Duration works out the length from keys and events.
    if (length < 0) return fail("/length", "expected a time of 0 or more, found " + Number(length));
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const AnimChannel& c = channels[i];
        std::string at = "/channels/" + std::to_string(i);
        if (!c.path.empty()) {
            std::string_view rest = c.path;
            // Takes one name per pass: "a/b" gives "a", then "b". A leading, trailing or doubled
            // slash gives an empty name and fails.
            for (;;) {
                auto cut = rest.find('/');
                if (rest.substr(0, cut).empty())
                    return fail(at + "/path",
                                "expected child names separated by single \"/\", found \"" + c.path + "\"");
                if (cut == std::string_view::npos) break;
                rest = rest.substr(cut + 1);
            }
        }
        if (c.property == AnimProperty::MaterialFloat && c.materialProperty.empty())
            return fail(at + "/materialProperty", "expected the name of a material float property");
        if (c.property != AnimProperty::MaterialFloat && !c.materialProperty.empty())
            return fail(at + "/materialProperty", "only MaterialFloat channels name a material property");
        // Sampling relies on this: for a channel without keys Find would still return index 0, and
        // the read would run past the empty value array.
        if (c.keys.empty()) return fail(at + "/keys", "expected at least one key");
        const bool vec = IsVectorProperty(c.property);
        // The time plus three numbers, or the time plus one. CompileClip reads key[1] to key[3] on
        // the strength of this check.
        const std::size_t size = vec ? 4 : 2;
        const char* shape = c.property == AnimProperty::LocalRotation ? "[seconds, pitch, yaw, roll]"
                            : vec                                     ? "[seconds, x, y, z]"
                            : c.property == AnimProperty::Active      ? "[seconds, 0 or 1]"
                                                                      : "[seconds, value]";
        float previous = 0;
        for (std::size_t k = 0; k < c.keys.size(); ++k) {
            const std::vector<float>& key = c.keys[k];
            std::string keyAt = at + "/keys/" + std::to_string(k);
            if (key.size() != size)
                return fail(keyAt, std::string("expected ") + shape + ", found " +
                                       std::to_string(key.size()) + " numbers");
            if (key[0] < 0)
                return fail(keyAt + "/0", "expected a time of 0 or more, found " + Number(key[0]));
            // Equal times pass and make a jump: with keys at 0, 1, 1 and 2 s, the value heads for
            // the second key until just before 1 s and is the third key's from 1 s on.
            if (k > 0 && key[0] < previous)
                return fail(keyAt + "/0", "expected a time not before the previous key's (" +
                                              Number(previous) + "), found " + Number(key[0]));
            // Skipped when length is 0, since the keys then help to set the length. A key exactly
            // at the end is accepted.
            if (length > 0 && key[0] > length)
                return fail(keyAt + "/0", "expected a time within the clip's length (" + Number(length) +
                                              "), found " + Number(key[0]));
            if (c.property == AnimProperty::Active && key[1] != 0 && key[1] != 1)
                return fail(keyAt + "/1", "expected 0 or 1, found " + Number(key[1]));
            previous = key[0];
        }
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        const AnimEventKey& e = events[i];
        std::string at = "/events/" + std::to_string(i);
        if (e.time < 0) return fail(at + "/time", "expected a time of 0 or more, found " + Number(e.time));
        if (length > 0 && e.time > length)
            return fail(at + "/time", "expected a time within the clip's length (" + Number(length) +
                                          "), found " + Number(e.time));
        if (e.operation.empty()) return fail(at + "/operation", "expected the name of an operation");
    }
    return true;
}

namespace anim_detail {

// Expects a clip that passed Validate. Only the value array that fits the channel's property is
// filled, one entry per time, so an index from Find is valid in both.
Clip CompileClip(const AnimClip& source) {
    Clip clip;
    clip.length = source.Duration();
    clip.loop = source.loop;
    clip.events = source.events;
    // The stable sort keeps events with equal times in the order they were written.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimEventKey& a, const AnimEventKey& b) { return a.time < b.time; });
    clip.channels.reserve(source.channels.size());
    for (const AnimChannel& c : source.channels) {
        Channel out;
        out.path = c.path;
        out.property = c.property;
        out.materialProperty = c.materialProperty;
        for (const std::vector<float>& key : c.keys) {
            out.times.push_back(key[0]);
            switch (c.property) {
            case AnimProperty::LocalPosition:
            case AnimProperty::LocalScale:
                out.vecs.emplace_back(key[1], key[2], key[3]);
                break;
            case AnimProperty::LocalRotation:
                // Converted once here, so that sampling can use Slerp between quaternions instead
                // of blending angles.
                out.rotations.push_back(Euler(Vec3(key[1], key[2], key[3])));
                break;
            case AnimProperty::Active:
            case AnimProperty::MaterialFloat:
                out.scalars.push_back(key[1]);
                break;
            }
        }
        clip.channels.push_back(std::move(out));
    }
    return clip;
}

// For a length of 2 and 5 seconds played, a looping clip gives 5 - 2 * 2 = 1 and any other gives
// 2. At exactly 4 seconds the looping clip is back at 0, not at its end.
float Clip::ClipTime(double time) const {
    // Also keeps the division below from dividing by zero.
    if (length <= 0) return 0;
    if (!loop) return float(std::clamp(time, 0.0, double(length)));
    double wrapped = time - std::floor(time / length) * length;
    // The wrapped time should already be in range; the clamp catches rounding at the edges.
    return float(std::clamp(wrapped, 0.0, double(length)));
}

namespace {
// The pair of keys around t and the fraction between them; i == j before the first and after the
// last key.
struct Span {
    std::size_t i, j;
    float f;
};
// Needs ascending times. upper_bound finds the first key strictly after t, so a key takes effect
// exactly at its own time. For times 0, 1 and 3 and t = 2 the result is i = 1, j = 2, f = 0.5.
Span Find(const std::vector<float>& times, float t) {
    auto it = std::upper_bound(times.begin(), times.end(), t);
    if (it == times.begin()) return {0, 0, 0};
    if (it == times.end()) return {times.size() - 1, times.size() - 1, 0};
    std::size_t j = std::size_t(it - times.begin()), i = j - 1;
    float span = times[j] - times[i];
    return {i, j, span > 0 ? (t - times[i]) / span : 0};
}
} // namespace

// For position and scale channels only; vecs is empty for the others.
Vec3 Channel::SampleVec(float t) const {
    Span s = Find(times, t);
    return s.i == s.j ? vecs[s.i] : Lerp(vecs[s.i], vecs[s.j], s.f);
}

Quat Channel::SampleRotation(float t) const {
    Span s = Find(times, t);
    return s.i == s.j ? rotations[s.i] : Slerp(rotations[s.i], rotations[s.j], s.f);
}

float Channel::SampleScalar(float t) const {
    Span s = Find(times, t);
    // Active must not blend. With 0 at 0 s and 1 at 2 s, sampling at 1.5 s gives 0, where a
    // MaterialFloat channel would give 0.75. Before the first key, that key's value applies.
    if (s.i == s.j || property == AnimProperty::Active) return scalars[s.i];
    return Lerp(scalars[s.i], scalars[s.j], s.f);
}

} // namespace anim_detail
} // namespace platform
