/*
 * Connects the synthesiser to the disk: a recipe file is parsed and handed to Render, and rendered
 * samples are written out through libsndfile. Failures come back as text beginning with the path.
 */
#include "synth.h"

#include <sndfile.h>

#include <cmath>
#include <fstream>

namespace synth {

Rendered RenderFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {{}, 44100, false, path + ": cannot be read"};
    // With exceptions off, bad JSON yields a discarded value, tested below.
    nlohmann::json j =
        nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (j.is_discarded()) return {{}, 44100, false, path + ": not valid JSON"};
    return Render(j, path);
}

std::string WriteWav(const std::string& path, const Rendered& sound) {
    SF_INFO info{};
    info.samplerate = sound.sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return path + ": " + sf_strerror(nullptr);
    std::vector<short> pcm(sound.samples.size());
    // Clamping comes before scaling so the cast cannot overflow: 1 becomes 32767 and -1 becomes
    // -32767.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] =
            static_cast<short>(std::lrint(std::fmax(-1.0f, std::fmin(1.0f, sound.samples[i])) * 32767.0f));
    sf_count_t written = sf_write_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    // The error text must be fetched before sf_close releases the handle.
    std::string error = written == static_cast<sf_count_t>(pcm.size()) ? "" : path + ": " + sf_strerror(f);
    sf_close(f);
    return error;
}

} // namespace synth
