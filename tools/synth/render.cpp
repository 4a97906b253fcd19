#include "recipe.h"
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace synth {

namespace {

constexpr double twoPi = 6.283185307179586;
constexpr double ln1000 = 6.907755278982137; // a -60 dB fall is a factor of 1000

// mt19937 is the same everywhere; the standard distributions are not, so map its bits by hand.
struct Rng {
    std::mt19937 engine;
    explicit Rng(uint32_t seed) : engine(seed) {}
    double Uniform() { return engine() / 4294967296.0; } // [0, 1)
    double Signed() { return 2 * Uniform() - 1; }        // [-1, 1)
};

// Stateful stages of a loop run round it this many times before the pass that is kept, so the state
// at the seam is the state a playing loop would have: enough turns for whatever rings (filters,
// feedback) to have settled below hearing. `settle`: seconds the stage takes to fall 60 dB.
int LoopPasses(bool circular, double settle, double loopLength) {
    if (!circular) return 1;
    return 1 + static_cast<int>(std::clamp(std::ceil(settle / loopLength), 1.0, 1000.0));
}

// Filters up to Q 30 at 10 Hz and the DC blocker fall 60 dB within this (seconds).
constexpr double filterSettle = 1.0;

// Removes most of the aliasing of a hard edge in a saw or square (t: phase 0..1, dt: step per sample).
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Standard second-order sections (RBJ cookbook), transposed direct form II.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    void Set(FilterType type, double hz, double q, double rate) {
        hz = std::clamp(hz, 10.0, 0.45 * rate);
        double w = twoPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        switch (type) {
        case FilterType::Lowpass:
            b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
            break;
        case FilterType::Highpass:
            b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
            break;
        case FilterType::Bandpass:
            b0 = alpha, b1 = 0, b2 = -alpha;
            break; // 0 dB at the centre
        }
        b0 /= a0, b1 /= a0, b2 /= a0;
        a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    }
    double Process(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

double EnvelopeAt(const Envelope& e, double t, double length) {
    if (!e.points.empty()) {
        if (t <= e.points.front().first) return e.points.front().second;
        for (size_t i = 1; i < e.points.size(); ++i) {
            auto [t1, v1] = e.points[i];
            auto [t0, v0] = e.points[i - 1];
            if (t <= t1) return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
        }
        return e.points.back().second;
    }
    double level;
    if (t < e.attack)
        level = t / e.attack;
    else if (t < e.attack + e.hold)
        level = 1;
    else if (t < e.attack + e.hold + e.decay)
        level = e.sustain + (1 - e.sustain) * std::pow(1 - (t - e.attack - e.hold) / e.decay, e.curve);
    else
        level = e.sustain;
    if (e.release > 0 && t > length - e.release) level *= std::max(0.0, (length - t) / e.release);
    return level;
}

// The stateful part of a layer: noise colour, drive and filters, run sample by sample.
struct Chain {
    const Layer& layer;
    double rate;
    std::vector<Biquad> filters;
    double pink[3] = {0, 0, 0}, brown = 0, crackle = 0;

    Chain(const Layer& l, double r) : layer(l), rate(r), filters(l.filters.size()) {}

    void Tune(double progress) { // 0..1 through the layer
        for (size_t i = 0; i < filters.size(); ++i) {
            const Filter& f = layer.filters[i];
            filters[i].Set(f.type, f.cutoff * std::pow(f.cutoffEnd / f.cutoff, progress), f.q, rate);
        }
    }
    double Process(double x) {
        switch (layer.wave) {
        case Wave::Pink: // Kellet's three-pole approximation of -3 dB per octave
            pink[0] = 0.99765 * pink[0] + x * 0.0990460;
            pink[1] = 0.96300 * pink[1] + x * 0.2965164;
            pink[2] = 0.57000 * pink[2] + x * 1.0526913;
            x = (pink[0] + pink[1] + pink[2] + x * 0.1848) * 0.25;
            break;
        case Wave::Brown: // leaky integrator: -6 dB per octave above ~20 Hz, no drift
            brown = 0.997 * brown + x * 0.06;
            x = brown * 2;
            break;
        case Wave::Crackle: // sparse impulses with a short decay, like debris and embers
            crackle = crackle * 0.8 + x;
            x = crackle;
            break;
        default:
            break;
        }
        if (layer.drive > 0) x = std::tanh(x * (1 + layer.drive)) / std::tanh(1 + layer.drive);
        for (Biquad& f : filters)
            x = f.Process(x);
        return x;
    }
};

// One repetition of a layer. `circular`: the layer spans a loop and must come out periodic.
std::vector<double> RenderLayer(const Layer& l, const Recipe& recipe, double pitch, uint32_t seed,
                                bool circular) {
    const double rate = recipe.sampleRate;
    const auto n = static_cast<size_t>(std::llround(l.length * rate));
    const double length = static_cast<double>(n) / rate;
    Rng rng(seed);

    double f0 = l.freq * pitch, f1 = l.freqEnd * pitch;
    double vibratoRate = l.vibratoRate, tremoloRate = l.tremoloRate;
    auto whole = [&](double hz) { return hz > 0 ? std::max(1.0, std::round(hz * length)) / length : hz; };
    if (circular) f0 = f1 = whole(f0), vibratoRate = whole(vibratoRate), tremoloRate = whole(tremoloRate);
    const double sweepTime = l.sweepTime > 0 ? l.sweepTime : length;

    std::vector<double> modePhase;
    for (size_t m = 0; m < l.modes.size(); ++m)
        modePhase.push_back(rng.Uniform() * twoPi);

    // The raw source, before anything stateful.
    std::vector<double> raw(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / rate;
        double p = std::min(1.0, t / sweepTime);
        double hz = l.sweepLinear ? f0 + (f1 - f0) * p : f0 * std::pow(f1 / f0, p);
        if (l.vibratoDepth > 0) hz *= std::exp2(l.vibratoDepth / 12 * std::sin(twoPi * vibratoRate * t));
        double dt = hz / rate;
        double x = 0;
        switch (l.wave) {
        case Wave::Sine:
            x = std::sin(twoPi * phase);
            break;
        case Wave::Saw:
            x = 2 * phase - 1 - PolyBlep(phase, dt);
            break;
        case Wave::Square: {
            double shifted = std::fmod(phase + 1 - l.duty, 1.0);
            x = (phase < l.duty ? 1 : -1) + PolyBlep(phase, dt) - PolyBlep(shifted, dt);
            break;
        }
        case Wave::Triangle:
            x = 1 - 4 * std::fabs(phase - 0.5);
            break;
        case Wave::Noise:
        case Wave::Pink:
        case Wave::Brown:
            x = rng.Signed();
            break;
        case Wave::Crackle:
            x = rng.Uniform() < l.density / rate ? rng.Signed() : 0;
            break;
        case Wave::Modal:
            for (size_t m = 0; m < l.modes.size(); ++m) {
                const Mode& mode = l.modes[m];
                double ratio = hz / l.freq; // sweeps and pitch jitter bend every mode alike
                x += mode.gain * std::sin(modePhase[m]) * std::exp(-t * ln1000 / mode.decay);
                modePhase[m] = std::fmod(modePhase[m] + twoPi * mode.freq * ratio / rate, twoPi);
            }
            break;
        }
        raw[i] = x;
        phase += dt;
        phase -= std::floor(phase);
    }

    // Stateful stages; round a loop twice so the state at the seam is the state a loop would have.
    Chain chain(l, rate);
    std::vector<double> out(n);
    for (int pass = LoopPasses(circular, filterSettle, length); pass > 0; --pass) {
        for (size_t i = 0; i < n; ++i) {
            if (i % 16 == 0) chain.Tune(static_cast<double>(i) / static_cast<double>(n));
            out[i] = chain.Process(raw[i]);
        }
    }

    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / rate;
        double g = l.gain * EnvelopeAt(l.envelope, t, length);
        if (l.tremoloDepth > 0) g *= 1 - l.tremoloDepth * (0.5 - 0.5 * std::cos(twoPi * tremoloRate * t));
        out[i] *= g;
    }
    return out;
}

// A small Schroeder reverb: four damped combs in parallel, two allpasses in series.
void ApplyReverb(std::vector<double>& x, const Reverb& r, int rate, bool circular) {
    if (r.mix <= 0) return;
    const double scale = rate / 44100.0;
    const int combLengths[] = {1116, 1188, 1277, 1356};
    const int allpassLengths[] = {556, 441};
    struct Line {
        std::vector<double> buf;
        size_t at = 0;
        double lowpass = 0;
    };
    std::vector<Line> combs, allpasses;
    for (int c : combLengths)
        combs.push_back({std::vector<double>(static_cast<size_t>(c * scale) + 1)});
    for (int a : allpassLengths)
        allpasses.push_back({std::vector<double>(static_cast<size_t>(a * scale) + 1)});
    const double feedback = 0.7 + 0.28 * r.size, damp = r.damping;
    // The longest comb's tail: it loses (1 - feedback) of its level every trip round its delay.
    const double t60 = static_cast<double>(combs.back().buf.size()) / rate * ln1000 / -std::log(feedback);
    const double loopLength = static_cast<double>(x.size()) / rate;

    std::vector<double> wet(x.size());
    for (int pass = LoopPasses(circular, t60, loopLength); pass > 0; --pass) {
        for (size_t i = 0; i < x.size(); ++i) {
            double in = x[i] * 0.25, sum = 0;
            for (Line& c : combs) {
                double y = c.buf[c.at];
                c.lowpass = y * (1 - damp) + c.lowpass * damp;
                c.buf[c.at] = in + c.lowpass * feedback;
                c.at = (c.at + 1) % c.buf.size();
                sum += y;
            }
            for (Line& a : allpasses) {
                double b = a.buf[a.at];
                a.buf[a.at] = sum + b * 0.5;
                a.at = (a.at + 1) % a.buf.size();
                sum = b - sum;
            }
            wet[i] = sum;
        }
    }
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = x[i] * (1 - 0.5 * r.mix) + wet[i] * r.mix;
}

// Drive, brown noise and asymmetric sums leave DC; a ~4 Hz one-pole highpass takes it out.
void RemoveDc(std::vector<double>& x, int rate, bool circular) {
    double x1 = 0, y1 = 0;
    std::vector<double> out(x.size());
    for (int pass = LoopPasses(circular, filterSettle, static_cast<double>(x.size()) / rate); pass > 0;
         --pass) {
        for (size_t i = 0; i < x.size(); ++i) {
            y1 = x[i] - x1 + 0.9995 * y1;
            x1 = x[i];
            out[i] = y1;
        }
    }
    x = std::move(out);
}

} // namespace

Rendered Render(const nlohmann::json& j, const std::string& where) {
    Recipe recipe;
    Rendered result;
    result.error = ParseRecipe(j, where, recipe);
    if (!result.error.empty()) return result;
    result.sampleRate = recipe.sampleRate;
    result.loop = recipe.loop;

    const auto n = static_cast<size_t>(std::llround(recipe.length * recipe.sampleRate));
    std::vector<double> mix(n, 0.0);
    for (size_t li = 0; li < recipe.layers.size(); ++li) {
        const Layer& l = recipe.layers[li];
        bool circular = recipe.loop && l.start == 0 && l.length >= recipe.length;
        Rng jitter(recipe.seed * 7919u + static_cast<uint32_t>(li));
        for (int k = 0; k < l.repeatCount; ++k) {
            double pitch = 1 + l.jitterPitch * jitter.Signed();
            double gain = 1 - l.jitterGain * jitter.Uniform();
            double at = l.start + k * l.repeatInterval + l.jitterTime * jitter.Signed();
            uint32_t seed =
                recipe.seed * 1000003u + static_cast<uint32_t>(li) * 7907u + static_cast<uint32_t>(k);
            std::vector<double> part = RenderLayer(l, recipe, pitch, seed, circular);
            auto offset = static_cast<long long>(std::llround(at * recipe.sampleRate));
            for (size_t i = 0; i < part.size(); ++i) {
                long long d = offset + static_cast<long long>(i);
                if (recipe.loop) {
                    d %= static_cast<long long>(n); // tails wrap round to the loop's start
                    if (d < 0) d += static_cast<long long>(n);
                } else if (d < 0 || d >= static_cast<long long>(n)) {
                    continue;
                }
                mix[static_cast<size_t>(d)] += part[i] * gain;
            }
        }
    }

    ApplyReverb(mix, recipe.reverb, recipe.sampleRate, recipe.loop);
    RemoveDc(mix, recipe.sampleRate, recipe.loop);
    if (!recipe.loop && recipe.fadeOut > 0) {
        auto fade = std::min(n, static_cast<size_t>(recipe.fadeOut * recipe.sampleRate));
        for (size_t i = 0; i < fade; ++i)
            mix[n - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    }
    double peak = 0;
    for (double v : mix)
        peak = std::max(peak, std::fabs(v));
    double gain = peak > 0 ? recipe.peak / peak : 0;
    result.samples.resize(n);
    for (size_t i = 0; i < n; ++i)
        result.samples[i] = static_cast<float>(mix[i] * gain);
    return result;
}

} // namespace synth
