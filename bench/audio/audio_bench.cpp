// What one frame of sound costs the main thread: moving the sources, then mixing 1/60 s offline (the
// mixing part is what a real device does on its own thread instead).
#include "platform/audio/audio.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace platform;

namespace {

std::shared_ptr<const AudioClip> Tone(float hz, float seconds) {
    const int rate = 44100;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
    return std::make_shared<const AudioClip>(std::move(samples), 1, rate);
}

// Arg 0: playing sources, all 3D and looping, each moved every frame as the scene would.
void BM_AudioFrame(benchmark::State& state) {
    AudioService audio({.output = AudioOutput::None});
    if (audio.Backend() != AudioBackend::Offline) {
        state.SkipWithError(audio.OutputError().c_str());
        return;
    }
    auto clip = Tone(220, 1.0f);
    std::vector<AudioSourceId> sources;
    for (int i = 0; i < state.range(0); ++i) {
        AudioSourceId s = audio.CreateSource();
        audio.SetClip(s, clip);
        audio.SetLoop(s, true);
        audio.SetSpatialBlend(s, 1);
        audio.SetPitch(s, 0.8f + 0.01f * static_cast<float>(i % 40));
        audio.Play(s);
        sources.push_back(s);
    }
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        audio.SetListener(Vec3(std::sin(t), 0, 0), Euler(0, t * 10, 0));
        for (size_t i = 0; i < sources.size(); ++i)
            audio.SetPosition(sources[i], Vec3(std::cos(t + i) * 10, 0, std::sin(t + i) * 10));
        audio.Update(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AudioFrame)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// Arg 0: sources created and destroyed per iteration (a burst of hit sounds).
void BM_SourceChurn(benchmark::State& state) {
    AudioService audio({.output = AudioOutput::None});
    auto clip = Tone(440, 0.2f);
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            AudioSourceId s = audio.CreateSource();
            audio.SetClip(s, clip);
            audio.Play(s);
            audio.DestroySource(s);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SourceChurn)->Arg(16)->Unit(benchmark::kMicrosecond);

} // namespace
