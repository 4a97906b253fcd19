// Cost of one input frame and of reading a long script.
#include "platform/input/input.h"

#include <benchmark/benchmark.h>

using namespace platform;

// A frame with ten queued pointer moves, about what a fast drag delivers at 30 frames a second.
static void BM_BeginFrameTenMoves(benchmark::State& state) {
    Input in;
    in.PushPointer(PointerPhase::Down, {0.5f, 0.5f});
    std::int64_t frame = 0;
    in.BeginFrame(frame++, 1920, 1080);
    float t = 0;
    for (auto _ : state) {
        t += 0.001f;
        for (int i = 0; i < 10; ++i)
            in.PushPointer(PointerPhase::Move, {0.05f * float(i) + t, 0.5f});
        in.BeginFrame(frame++, 1920, 1080);
        benchmark::DoNotOptimize(in.PointerPosition());
    }
}
BENCHMARK(BM_BeginFrameTenMoves);

static void BM_ParseScript(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < state.range(0); ++i) {
        text += FormatScriptEvent({i,
                                   i % 3 == 0   ? PointerPhase::Down
                                   : i % 3 == 1 ? PointerPhase::Move
                                                : PointerPhase::Up,
                                   {0.123456f, 0.654321f}});
        text += '\n';
    }
    std::vector<ScriptEvent> events;
    std::string error;
    for (auto _ : state) {
        if (!ParseInputScript(text, "bench", events, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(events.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseScript)->Arg(10000);
