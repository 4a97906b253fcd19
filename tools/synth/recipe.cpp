/*
 * Turns a JSON recipe into a checked Recipe, or into one message that names the place and the
 * expectation. ParseRecipe reads the clip-wide settings first, because ReadLayer needs the clip's
 * length and loop flag, then the layers in order. Each JSON object goes through a Reader, which
 * rejects unknown keys when built and checks type and range on access. The first fault throws
 * BadRecipe, which unwinds to ParseRecipe and becomes the returned string.
 */
#include "recipe.h"

#include <cmath>
#include <initializer_list>
#include <map>

namespace synth {

using nlohmann::json;

namespace {

struct BadRecipe {
    std::string pointer;
    std::string expected;
};

// One JSON object being read: remembers its pointer for messages and refuses keys it does not know,
// so a misspelt "atack" is an error instead of a silent default.
class Reader {
  public:
    Reader(const json& j, std::string pointer, std::initializer_list<const char*> keys)
        : _j(j), _pointer(std::move(pointer)) {
        if (!j.is_object()) throw BadRecipe{Ptr(), "expected an object"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : keys)
                known = known || it.key() == k;
            // Built from _pointer and not Ptr(), which gives "/" at the root and would turn
            // "/atack" into "//atack".
            if (!known) throw BadRecipe{_pointer + "/" + it.key(), "unknown key"};
        }
    }

    bool Has(const char* key) const { return _j.contains(key); }
    const json& At(const char* key) const { return _j.at(key); }
    std::string Ptr(const std::string& key = {}) const {
        if (key.empty()) return _pointer.empty() ? "/" : _pointer;
        return _pointer + "/" + key;
    }

    // A missing key yields the fallback without a range check, so the caller's default has to make
    // sense by itself.
    double Number(const char* key, double fallback, double lo, double hi) const {
        if (!Has(key)) return fallback;
        return CheckNumber(At(key), Ptr(key), lo, hi);
    }
    bool Bool(const char* key, bool fallback) const {
        if (!Has(key)) return fallback;
        if (!At(key).is_boolean()) throw BadRecipe{Ptr(key), "expected true or false"};
        return At(key).get<bool>();
    }
    // The message lists the names in the map's sorted order, not the caller's: "bandpass,
    // highpass, lowpass" for the filter types.
    template <class E> E Choice(const char* key, E fallback, const std::map<std::string, E>& names) const {
        if (!Has(key)) return fallback;
        std::string all;
        for (const auto& [n, v] : names)
            all += (all.empty() ? "" : ", ") + n;
        if (!At(key).is_string()) throw BadRecipe{Ptr(key), "expected one of " + all};
        auto it = names.find(At(key).get<std::string>());
        if (it == names.end()) throw BadRecipe{Ptr(key), "expected one of " + all};
        return it->second;
    }

    static double CheckNumber(const json& v, const std::string& ptr, double lo, double hi) {
        if (!v.is_number()) throw BadRecipe{ptr, "expected a number"};
        double d = v.get<double>();
        // Negating the inside test also rejects NaN, which fails both comparisons.
        if (!(d >= lo && d <= hi))
            throw BadRecipe{ptr, "expected a number in [" + Fmt(lo) + ", " + Fmt(hi) + "]"};
        return d;
    }
    static std::string Fmt(double d) {
        std::string s = std::to_string(d);
        // to_string gives six decimals: 20000 becomes "20000.000000", loses its zeros back to the
        // point, then the point itself. The point shields the zeros of the whole number; 0.001
        // ends as "0.001".
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }

  private:
    // A reference, so the JSON must outlive the Reader.
    const json& _j;
    std::string _pointer;
};

constexpr double maxHz = 20000;

Filter ReadFilter(const json& j, const std::string& ptr) {
    Reader r(j, ptr, {"type", "cutoff", "cutoffEnd", "q"});
    Filter f;
    f.type = r.Choice<FilterType>("type", FilterType::Lowpass,
                                  {{"lowpass", FilterType::Lowpass},
                                   {"highpass", FilterType::Highpass},
                                   {"bandpass", FilterType::Bandpass}});
    f.cutoff = r.Number("cutoff", 1000, 10, maxHz);
    // Without the key there is no glide. The lower bound of 10 on both ends keeps cutoffEnd /
    // cutoff, which Chain::Tune raises to a power, finite and positive.
    f.cutoffEnd = r.Number("cutoffEnd", f.cutoff, 10, maxHz);
    f.q = r.Number("q", 0.707, 0.1, 30);
    return f;
}

Envelope ReadEnvelope(const json& j, const std::string& ptr, const Envelope& defaults) {
    Reader r(j, ptr, {"attack", "hold", "decay", "sustain", "release", "curve", "points"});
    Envelope e = defaults;
    e.attack = r.Number("attack", e.attack, 0, 60);
    e.hold = r.Number("hold", e.hold, 0, 60);
    e.decay = r.Number("decay", e.decay, 0, 60);
    e.sustain = r.Number("sustain", e.sustain, 0, 1);
    e.release = r.Number("release", e.release, 0, 60);
    e.curve = r.Number("curve", e.curve, 0.1, 10);
    // Points take over from the stages above when rendered, yet those keys are still range-checked
    // if present.
    if (r.Has("points")) {
        const json& pts = r.At("points");
        std::string pp = r.Ptr("points");
        if (!pts.is_array() || pts.size() < 2)
            throw BadRecipe{pp, "expected at least two [seconds, level] pairs"};
        // Below the smallest allowed time, so a first point at 0 passes.
        double last = -1;
        for (size_t i = 0; i < pts.size(); ++i) {
            std::string ip = pp + "/" + std::to_string(i);
            if (!pts[i].is_array() || pts[i].size() != 2) throw BadRecipe{ip, "expected [seconds, level]"};
            double t = Reader::CheckNumber(pts[i][0], ip + "/0", 0, 60);
            double v = Reader::CheckNumber(pts[i][1], ip + "/1", 0, 1);
            // Equal times are accepted and make a step: [1, 0.2] followed by [1, 0.8] jumps at one
            // second, and EnvelopeAt avoids dividing by the zero gap.
            if (t < last) throw BadRecipe{ip + "/0", "expected times in increasing order"};
            last = t;
            e.points.emplace_back(t, v);
        }
    }
    return e;
}

Layer ReadLayer(const json& j, const std::string& ptr, const Recipe& recipe) {
    Reader r(j, ptr,
             {"wave", "start", "length", "gain", "freq", "freqEnd", "sweepTime", "sweep", "duty", "density",
              "vibrato", "tremolo", "drive", "modes", "envelope", "filter", "repeat"});
    Layer l;
    l.wave = r.Choice<Wave>("wave", Wave::Sine,
                            {{"sine", Wave::Sine},
                             {"square", Wave::Square},
                             {"saw", Wave::Saw},
                             {"triangle", Wave::Triangle},
                             {"noise", Wave::Noise},
                             {"pink", Wave::Pink},
                             {"brown", Wave::Brown},
                             {"crackle", Wave::Crackle},
                             {"modal", Wave::Modal}});
    l.start = r.Number("start", 0, 0, recipe.length);
    // By default a layer runs to the end of the clip: start 0.5 in a 2 second clip gives 1.5. An
    // explicit length may run past the end.
    l.length = r.Number("length", recipe.length - l.start, 0.001, 60);
    l.gain = r.Number("gain", 1, 0, 10);
    l.freq = r.Number("freq", 440, 1, maxHz);
    l.freqEnd = r.Number("freqEnd", l.freq, 1, maxHz);
    l.sweepTime = r.Number("sweepTime", 0, 0, 60);
    l.sweepLinear = r.Choice<bool>("sweep", false, {{"exp", false}, {"linear", true}});
    l.duty = r.Number("duty", 0.5, 0.01, 0.99);
    l.density = r.Number("density", 200, 0.1, 20000);
    l.drive = r.Number("drive", 0, 0, 50);
    // The object's presence switches the effect on: an empty {} gives rate 5 and depth 0.2, while
    // no key leaves the depth at 0. Tremolo works the same way.
    if (r.Has("vibrato")) {
        Reader v(r.At("vibrato"), r.Ptr("vibrato"), {"rate", "depth"});
        l.vibratoRate = v.Number("rate", 5, 0.01, 200);
        l.vibratoDepth = v.Number("depth", 0.2, 0, 24);
    }
    if (r.Has("tremolo")) {
        Reader t(r.At("tremolo"), r.Ptr("tremolo"), {"rate", "depth"});
        l.tremoloRate = t.Number("rate", 8, 0.01, 2000);
        l.tremoloDepth = t.Number("depth", 0.5, 0, 1);
    }
    if (l.wave == Wave::Modal) {
        if (!r.Has("modes") || !r.At("modes").is_array() || r.At("modes").empty())
            throw BadRecipe{r.Ptr("modes"), "a modal layer needs [[Hz, gain, seconds to -60 dB], ...]"};
        const json& ms = r.At("modes");
        for (size_t i = 0; i < ms.size(); ++i) {
            std::string mp = r.Ptr("modes") + "/" + std::to_string(i);
            if (!ms[i].is_array() || ms[i].size() != 3) throw BadRecipe{mp, "expected [Hz, gain, seconds]"};
            l.modes.push_back({Reader::CheckNumber(ms[i][0], mp + "/0", 1, maxHz),
                               Reader::CheckNumber(ms[i][1], mp + "/1", 0, 10),
                               Reader::CheckNumber(ms[i][2], mp + "/2", 0.001, 60)});
        }
    } else if (r.Has("modes")) {
        // Refused because the other waves would silently ignore the list.
        throw BadRecipe{r.Ptr("modes"), "modes belong to a modal layer"};
    }

    // A layer spanning a whole loop must be periodic: no fades at its ends unless asked for.
    bool spansLoop = recipe.loop && l.start == 0 && l.length >= recipe.length;
    Envelope defaults;
    // The usual 0.001 s attack and 0.005 s release would dip the level at each turn of the loop.
    // Handing the zeros to ReadEnvelope as defaults keeps them when a recipe sets only sustain,
    // for instance.
    if (spansLoop) defaults.attack = defaults.release = 0;
    l.envelope = r.Has("envelope") ? ReadEnvelope(r.At("envelope"), r.Ptr("envelope"), defaults) : defaults;

    if (r.Has("filter")) {
        const json& f = r.At("filter");
        // Either one filter object or an array of them; array order is the order in which
        // Chain::Process runs them.
        if (f.is_array()) {
            for (size_t i = 0; i < f.size(); ++i)
                l.filters.push_back(ReadFilter(f[i], r.Ptr("filter") + "/" + std::to_string(i)));
        } else {
            l.filters.push_back(ReadFilter(f, r.Ptr("filter")));
        }
    }
    if (r.Has("repeat")) {
        Reader p(r.At("repeat"), r.Ptr("repeat"),
                 {"count", "interval", "jitterTime", "jitterGain", "jitterPitch"});
        // The cast drops any fraction, so 2.7 repeats twice.
        l.repeatCount = static_cast<int>(p.Number("count", 1, 1, 10000));
        // Repetitions follow end to end by default: a 0.5 s layer starting at 0 with count 3
        // sounds at 0, 0.5 and 1 s, before jitter.
        l.repeatInterval = p.Number("interval", l.length, 0.001, 60);
        l.jitterTime = p.Number("jitterTime", 0, 0, 10);
        l.jitterGain = p.Number("jitterGain", 0, 0, 1);
        l.jitterPitch = p.Number("jitterPitch", 0, 0, 1);
    }
    // The end of such a layer meets its own beginning, so anything that changes along the way
    // would jump at the seam. Render applies the same spansLoop test to choose circular rendering,
    // where RenderLayer drops freqEnd; the two tests must stay in step.
    if (spansLoop) {
        if (l.freqEnd != l.freq) throw BadRecipe{r.Ptr("freqEnd"), "a layer spanning a loop cannot sweep"};
        for (const Filter& f : l.filters)
            if (f.cutoffEnd != f.cutoff)
                throw BadRecipe{r.Ptr("filter"), "a layer spanning a loop cannot sweep its filter"};
        if (l.repeatCount > 1) throw BadRecipe{r.Ptr("repeat"), "a layer spanning a loop cannot repeat"};
    }
    return l;
}

} // namespace

std::string ParseRecipe(const json& j, const std::string& where, Recipe& out) {
    try {
        // "about" is accepted but never read, which leaves room for a note in the recipe.
        Reader r(j, "",
                 {"length", "sampleRate", "loop", "seed", "peak", "fadeOut", "layers", "reverb", "about"});
        Recipe recipe;
        if (!r.Has("length")) throw BadRecipe{"/length", "a length in seconds"};
        recipe.length = r.Number("length", 1, 0.01, 60);
        recipe.sampleRate = static_cast<int>(r.Number("sampleRate", 44100, 8000, 96000));
        recipe.loop = r.Bool("loop", false);
        // The upper bound is the largest uint32_t, which a double holds exactly, so the cast
        // cannot overflow.
        recipe.seed = static_cast<uint32_t>(r.Number("seed", 1, 0, 4294967295.0));
        recipe.peak = r.Number("peak", 0.89, 0.01, 1);
        // The shortest clip is 0.01 s, so the default of 0.005 always fits inside it.
        recipe.fadeOut = r.Number("fadeOut", 0.005, 0, recipe.length);
        if (!r.Has("layers") || !r.At("layers").is_array() || r.At("layers").empty())
            throw BadRecipe{"/layers", "expected a non-empty array of layers"};
        const json& layers = r.At("layers");
        for (size_t i = 0; i < layers.size(); ++i)
            recipe.layers.push_back(ReadLayer(layers[i], "/layers/" + std::to_string(i), recipe));
        // Without this object mix stays 0 and ApplyReverb returns at once; an empty one turns the
        // reverb on with mix 0.2.
        if (r.Has("reverb")) {
            Reader v(r.At("reverb"), "/reverb", {"mix", "size", "damping"});
            recipe.reverb.mix = v.Number("mix", 0.2, 0, 1);
            recipe.reverb.size = v.Number("size", 0.6, 0, 1);
            recipe.reverb.damping = v.Number("damping", 0.4, 0, 1);
        }
        // Reached only when everything has passed, so a failed parse leaves the caller's out
        // untouched.
        out = std::move(recipe);
        return {};
    } catch (const BadRecipe& e) {
        return where + ": " + e.pointer + ": " + e.expected;
    }
}

} // namespace synth
