#pragma once
// A recipe read and checked: every number in range, every key known, so Render cannot fail.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise, Pink, Brown, Crackle, Modal };
enum class FilterType { Lowpass, Highpass, Bandpass };

struct Filter {
    FilterType type = FilterType::Lowpass;
    double cutoff = 1000;    // Hz
    double cutoffEnd = 1000; // Hz, reached at the layer's end (exponential glide)
    double q = 0.707;
};

struct Mode {
    double freq;  // Hz
    double gain;  // linear
    double decay; // seconds to fall 60 dB
};

struct Envelope {
    double attack = 0.001; // seconds, linear rise
    double hold = 0;       // seconds at full level
    double decay = 0;      // seconds from full to sustain
    double sustain = 1;    // level kept until the release
    double release = 0.005;
    double curve = 2;                              // >1 falls fast then lingers, like struck things
    std::vector<std::pair<double, double>> points; // (seconds, level), replaces the above when set
};

struct Layer {
    Wave wave = Wave::Sine;
    double start = 0;  // seconds
    double length = 0; // seconds; 0 runs to the end of the clip
    double gain = 1;
    double freq = 440, freqEnd = 440;         // Hz
    double sweepTime = 0;                     // seconds; 0 sweeps over the whole layer
    bool sweepLinear = false;                 // default glides exponentially (even in pitch)
    double duty = 0.5;                        // square waves
    double density = 200;                     // crackle impulses per second
    double vibratoRate = 0, vibratoDepth = 0; // Hz, semitones
    double tremoloRate = 0, tremoloDepth = 0; // Hz, 0..1
    double drive = 0;                         // tanh saturation; 0 is clean
    std::vector<Mode> modes;
    Envelope envelope;
    std::vector<Filter> filters;
    int repeatCount = 1;
    double repeatInterval = 0;                              // seconds between repetitions
    double jitterTime = 0, jitterGain = 0, jitterPitch = 0; // seconds, fraction, fraction
};

struct Reverb {
    double mix = 0;    // wet share, 0..1
    double size = 0.6; // 0..1: longer feedback, longer tail
    double damping = 0.4;
};

struct Recipe {
    double length = 1; // seconds
    int sampleRate = 44100;
    bool loop = false;
    uint32_t seed = 1;
    double peak = 0.89; // -1 dBFS
    double fadeOut = 0.005;
    std::vector<Layer> layers;
    Reverb reverb;
};

// Empty error on success; otherwise "where: /json/pointer: expectation".
std::string ParseRecipe(const nlohmann::json& j, const std::string& where, Recipe& out);

} // namespace synth
