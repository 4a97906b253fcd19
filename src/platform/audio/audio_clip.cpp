#include "platform/audio/audio.h"

#include <sndfile.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform {

AudioClip::AudioClip(std::vector<int16_t> samples, int channels, int sampleRate)
    : _samples(std::move(samples)), _channels(channels), _sampleRate(sampleRate) {
    assert(channels == 1 || channels == 2);
    assert(sampleRate > 0);
    assert(_samples.size() % static_cast<size_t>(channels) == 0);
    _startFrame = QuietStart();
}

int64_t AudioClip::QuietStart() const {
    // 1% of full scale: below that a start is a tick no one hears.
    constexpr int quiet = 328;
    auto level = [this](int64_t frame) {
        int peak = 0;
        for (int c = 0; c < _channels; ++c)
            peak = std::max(peak, std::abs(int{_samples[static_cast<size_t>(frame * _channels + c)]}));
        return peak;
    };
    int64_t frames = Frames();
    if (frames == 0 || level(0) < quiet) return 0;
    // The first channel's first change of sign, within 10 ms.
    int64_t limit = std::min<int64_t>(frames, _sampleRate / 100);
    bool positive = _samples[0] > 0;
    for (int64_t f = 1; f < limit; ++f)
        if (level(f) < quiet || (_samples[static_cast<size_t>(f * _channels)] > 0) != positive) return f;
    return 0;
}

namespace {

AudioClipLoad Fail(const std::string& path, const std::string& why) {
    return {nullptr, "audio clip '" + path + "': " + why};
}

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

} // namespace

namespace {

// Decodes an opened file: checks its stated layout, then reads blocks until the file ends or the
// clip reaches its longest allowed length.
AudioClipLoad Decode(SNDFILE* file, const SF_INFO& info, const std::string& path) {
    if (info.channels != 1 && info.channels != 2)
        return Fail(path, std::to_string(info.channels) + " channels; only mono and stereo are supported");
    if (info.samplerate < 1000 || info.samplerate > 384000)
        return Fail(path, "sample rate " + std::to_string(info.samplerate) + ": expected 1000 to 384000 Hz");
    if (info.frames <= 0) return Fail(path, "no audio frames");
    const int64_t maxFrames = int64_t(kMaxClipSeconds) * info.samplerate;
    if (info.frames > maxFrames)
        return Fail(path, "longer than " + std::to_string(kMaxClipSeconds) + " seconds");

    // Decoded as floats and converted here: float and Vorbis sources may exceed full scale, and
    // libsndfile's own float-to-short path either wraps those or rescales the clip by its peak.
    const size_t channels = static_cast<size_t>(info.channels);
    constexpr sf_count_t block = 16384;
    std::vector<float> buffer(static_cast<size_t>(block) * channels);
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(std::min<int64_t>(info.frames, 1 << 20)) * channels); // a claim, not a fact
    for (int64_t total = 0; total < info.frames;) {
        sf_count_t want = std::min<sf_count_t>(block, info.frames - total);
        sf_count_t read = sf_readf_float(file, buffer.data(), want);
        if (read <= 0) break; // some encoders state more frames than they deliver: keep what decoded
        for (size_t i = 0; i < static_cast<size_t>(read) * channels; ++i) {
            float v = buffer[i];
            v = v >= -1.0f ? std::min(v, 1.0f) : -1.0f; // NaN fails >= and becomes -1, never undefined
            samples.push_back(static_cast<int16_t>(std::lrint(v * 32767.0f)));
        }
        total += read;
    }
    if (samples.empty()) return Fail(path, std::string("could not decode: ") + sf_strerror(file));
    auto clip = std::make_shared<AudioClip>(std::move(samples), info.channels, info.samplerate);
    clip->path = path;
    return {std::move(clip), {}};
}

// libsndfile reading from a byte range.
struct MemoryFile {
    const uint8_t* bytes;
    sf_count_t size;
    sf_count_t at = 0;
};
sf_count_t MemoryLength(void* user) {
    return static_cast<MemoryFile*>(user)->size;
}
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto& m = *static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? m.at : whence == SEEK_END ? m.size : 0;
    if (offset < -base || offset > m.size - base) return -1; // before the start or past the end
    m.at = base + offset;
    return m.at;
}
sf_count_t MemoryRead(void* out, sf_count_t count, void* user) {
    auto& m = *static_cast<MemoryFile*>(user);
    sf_count_t n = std::clamp<sf_count_t>(count, 0, m.size - m.at);
    std::memcpy(out, m.bytes + m.at, static_cast<size_t>(n));
    m.at += n;
    return n;
}
sf_count_t MemoryWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t MemoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->at;
}

} // namespace

AudioClipLoad LoadAudioClip(const std::string& path) {
    if (path.empty()) return {nullptr, "audio clip: empty path"};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) return Fail(path, sf_strerror(nullptr));
    return Decode(file.get(), info, path);
}

AudioClipLoad LoadAudioClipMemory(const uint8_t* bytes, size_t size, const std::string& name) {
    MemoryFile memory{bytes, static_cast<sf_count_t>(size)};
    SF_VIRTUAL_IO io{&MemoryLength, &MemorySeek, &MemoryRead, &MemoryWrite, &MemoryTell};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!file) return Fail(name, sf_strerror(nullptr));
    return Decode(file.get(), info, name);
}

} // namespace platform
