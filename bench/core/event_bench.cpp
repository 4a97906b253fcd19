// Raising an event with four subscribers against calling four std::functions in a loop.
#include "core/event.h"
#include "platform/scene/scene.h"

#include <benchmark/benchmark.h>

namespace {
int g_sink = 0;

void BM_StdFunctionLoop(benchmark::State& state) {
    std::vector<std::function<void(int)>> fns;
    for (int i = 0; i < 4; ++i) fns.emplace_back([i](int v) { benchmark::DoNotOptimize(g_sink += v + i); });
    for (auto _ : state)
        for (auto& f : fns) f(1);
}
BENCHMARK(BM_StdFunctionLoop);

void BM_EventRaise4Plain(benchmark::State& state) {
    game::Event<int> e;
    for (int i = 0; i < 4; ++i) e.Subscribe([i](int v) { benchmark::DoNotOptimize(g_sink += v + i); });
    for (auto _ : state) e(1);
}
BENCHMARK(BM_EventRaise4Plain);

// The game's usual case: member handlers of components, checked for liveness on every call.
struct Listener : platform::Component {
    int i = 0;
    void Heard(int v) { benchmark::DoNotOptimize(g_sink += v + i); }
};
void BM_EventRaise4Components(benchmark::State& state) {
    platform::Scene scene;
    game::Event<int> e;
    for (int i = 0; i < 4; ++i) {
        auto* l = scene.CreateObject("l")->AddComponent<Listener>();
        l->i = i;
        e.Subscribe(l, &Listener::Heard);
    }
    for (auto _ : state) e(1);
}
BENCHMARK(BM_EventRaise4Components);
} // namespace
