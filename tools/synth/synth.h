#pragma once
// A small offline synthesiser for the game's sound effects. A recipe (JSON) stacks layers — an
// oscillator, noise or a bank of decaying modes, shaped by an envelope, filters, drive and tremolo,
// optionally repeated — then adds reverb and normalises the peak. Output is mono, 16-bit when written.
//
// Loops are made seamless by construction: a layer that spans the whole loop is snapped to whole
// cycles and its filters run round the loop until they settle before the pass that is kept, shorter
// layers wrap their tails round to the start, and reverb settles the same way.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace synth {

struct Rendered {
    std::vector<float> samples; // mono, -1..1
    int sampleRate = 44100;
    bool loop = false;
    std::string error; // "where: what was expected"; samples empty when set
};

// `where` names the recipe in error messages (usually its file path).
Rendered Render(const nlohmann::json& recipe, const std::string& where);
Rendered RenderFile(const std::string& path);

// 16-bit PCM WAV; returns an error text, empty on success.
std::string WriteWav(const std::string& path, const Rendered& sound);

} // namespace synth
