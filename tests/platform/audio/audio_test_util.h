#pragma once
// Clips made in code and WAV files read back, for checking what the mixer wrote.
#include "platform/audio/audio.h"

#include <string>
#include <vector>

namespace audiotest {

std::shared_ptr<const platform::AudioClip> SineClip(float hz, float seconds, int rate = 44100,
                                                    float amplitude = 0.5f);

struct Wave {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples; // interleaved, -1..1
    size_t Frames() const { return channels ? samples.size() / channels : 0; }
    // One channel of frames [from, to) seconds.
    std::vector<float> Channel(int channel, float from, float to) const;
};
Wave ReadWave(const std::string& path);
void WriteWave(const std::string& path, const std::vector<float>& interleaved, int channels, int rate,
               int format);

float Rms(const std::vector<float>& x);
// Frequency from rising zero crossings; good to a hertz or so over a few hundred cycles.
float ZeroCrossingHz(const std::vector<float>& x, int rate);

std::string TempPath(const std::string& name);

} // namespace audiotest
