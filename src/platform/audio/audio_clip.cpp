#include "platform/audio/audio.h"

#include <sndfile.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace platform {

AudioClip::AudioClip(std::vector<int16_t> samples, int channels, int sampleRate)
    : _samples(std::move(samples)), _channels(channels), _sampleRate(sampleRate) {
    assert(channels == 1 || channels == 2);
    assert(sampleRate > 0);
    assert(_samples.size() % static_cast<size_t>(channels) == 0);
}

namespace {

AudioClipLoad Fail(const std::string& path, const std::string& why) {
    return {nullptr, "audio clip '" + path + "': " + why};
}

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

} // namespace

AudioClipLoad LoadAudioClip(const std::string& path) {
    if (path.empty()) return {nullptr, "audio clip: empty path"};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) return Fail(path, sf_strerror(nullptr));
    if (info.channels != 1 && info.channels != 2)
        return Fail(path, std::to_string(info.channels) + " channels; only mono and stereo are supported");
    if (info.samplerate <= 0) return Fail(path, "no sample rate");
    if (info.frames <= 0) return Fail(path, "no audio frames");
    // OpenAL takes buffers sized in ALsizei bytes; a longer clip cannot be played anyway.
    constexpr int64_t maxFrames = std::numeric_limits<int32_t>::max() / 4;
    if (info.frames > maxFrames) return Fail(path, "longer than " + std::to_string(maxFrames) + " frames");

    // Decoded as floats and converted here: float and Vorbis sources may exceed full scale, and
    // libsndfile's own float-to-short path either wraps those or rescales the clip by its peak.
    std::vector<float> decoded(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_count_t read = sf_readf_float(file.get(), decoded.data(), info.frames);
    if (read <= 0) return Fail(path, std::string("could not decode: ") + sf_strerror(file.get()));
    // Some encoders state more frames than they deliver; keep what was decoded.
    decoded.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
    std::vector<int16_t> samples(decoded.size());
    for (size_t i = 0; i < decoded.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lrint(std::clamp(decoded[i], -1.0f, 1.0f) * 32767.0f));
    auto clip = std::make_shared<AudioClip>(std::move(samples), info.channels, info.samplerate);
    clip->path = path;
    return {std::move(clip), {}};
}

} // namespace platform
