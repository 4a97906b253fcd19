/*
 * Builds sine clips in memory, moves float samples to and from sound files through libsndfile, and
 * measures level and pitch. ReadWave fills a Wave, Wave::Channel cuts one channel and time span
 * out of it, and the resulting mono vector is what Rms and ZeroCrossingHz expect. Both file
 * helpers throw std::runtime_error when the file cannot be opened.
 */
#include "audio_test_util.h"

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace audiotest {

std::shared_ptr<const platform::AudioClip> SineClip(float hz, float seconds, int rate, float amplitude) {
    auto frames = static_cast<size_t>(seconds * static_cast<float>(rate));
    std::vector<int16_t> samples(frames);
    // The phase comes from the sample index in double, so no error builds up over a long clip.
    // Amplitude must stay within -1..1, since 32767 is the largest int16_t.
    for (size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<int16_t>(
            std::lround(32767.0 * amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate)));
    return std::make_shared<const platform::AudioClip>(std::move(samples), 1, rate);
}

std::vector<float> Wave::Channel(int channel, float from, float to) const {
    std::vector<float> out;
    size_t a = static_cast<size_t>(std::max(0.0f, from) * static_cast<float>(rate));
    // A span running past the end is cut short, and one starting there comes back empty. At rate
    // 44100, 0.5 to 1.0 covers frames 22050 to 44099.
    size_t b = std::min(Frames(), static_cast<size_t>(to * static_cast<float>(rate)));
    for (size_t i = a; i < b; ++i)
        out.push_back(samples[i * channels + channel]);
    return out;
}

Wave ReadWave(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
    Wave w;
    w.channels = info.channels;
    w.rate = info.samplerate;
    w.samples.resize(static_cast<size_t>(info.frames) * info.channels);
    sf_count_t n = sf_readf_float(f, w.samples.data(), info.frames);
    // Keeps just the frames really read, in case the header promised more.
    w.samples.resize(static_cast<size_t>(n) * info.channels);
    sf_close(f);
    return w;
}

void WriteWave(const std::string& path, const std::vector<float>& interleaved, int channels, int rate,
               int format) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    sf_writef_float(f, interleaved.data(), static_cast<sf_count_t>(interleaved.size() / channels));
    sf_close(f);
}

float Rms(const std::vector<float>& x) {
    double sum = 0;
    for (float v : x)
        sum += static_cast<double>(v) * v;
    return x.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(x.size())));
}

float ZeroCrossingHz(const std::vector<float>& x, int rate) {
    // Interpolated crossing positions, first to last, so partial periods at the ends do not count.
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] < 0 && x[i] >= 0) {
            // Linear interpolation between the two samples: -0.25 then 0.75 crosses at i - 1 +
            // 0.25. The test above keeps the divisor nonzero.
            double t = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    // N crossings enclose N - 1 periods: crossings at 0, 100 and 200 with rate 44100 give 2 / (200
    // / 44100) = 441 Hz.
    return static_cast<float>((crossings - 1) / ((last - first) / rate));
}

std::string TempPath(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("ironstride-audio-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

} // namespace audiotest
