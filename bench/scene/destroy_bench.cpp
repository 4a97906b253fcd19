// Hierarchy changes in bulk: destroying N children of one parent in one end-of-frame pass, each
// marked on its own as a level's merged pieces are, and moving N children of one parent to another.
// Each should cost time linear in N: the per-item figure (ns_per_child) stays flat from 1k to 100k.
#include "platform/scene/scene.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// A piece as a level leaves it: one component with a frame hook, one without, and a grandchild.
struct Ticker : platform::Component {
    int ticks = 0;
    void OnFrame() override { ++ticks; }
};
struct Inert : platform::Component {
    float value = 0;
};

// A parent with `n` pieces, after the frame that starts them; a living sibling tree beside it so
// that the lists being compacted hold more than what dies.
struct Level {
    platform::Scene scene;
    platform::Object* parent = nullptr;
    explicit Level(int n, bool withGrandchildren = true) {
        scene.time().fixedFrameDuration = 1.0f / 30;
        parent = scene.CreateObject("root");
        for (int i = 0; i < n; ++i) {
            platform::Object* piece = scene.CreateObject("piece", parent);
            piece->AddComponent<Ticker>();
            piece->AddComponent<Inert>();
            if (withGrandchildren) scene.CreateObject("border", piece)->AddComponent<Inert>();
        }
        platform::Object* other = scene.CreateObject("other");
        for (int i = 0; i < n / 4; ++i)
            scene.CreateObject("kept", other)->AddComponent<Ticker>();
        scene.Step(0);
    }
};

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

void Report(benchmark::State& state, double seconds) {
    state.counters["ns_per_child"] = 1e9 * seconds / double(state.iterations() * state.range(0));
}

// Every child marked on its own (front to back, as a level clears its root), freed by one frame.
void BM_DestroyChildrenInOnePass(benchmark::State& state) {
    const int n = int(state.range(0));
    double total = 0;
    for (auto _ : state) {
        Level level(n);
        for (platform::Object* child : std::vector<platform::Object*>(level.parent->children()))
            level.scene.Destroy(child);
        const auto t = Clock::now();
        level.scene.Step(0);
        const double s = Since(t);
        total += s;
        state.SetIterationTime(s);
        if (!level.parent->children().empty()) state.SkipWithError("children left");
    }
    Report(state, total);
}
BENCHMARK(BM_DestroyChildrenInOnePass)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The parent alone marked: the same objects, found by walking its subtree.
void BM_DestroyParent(benchmark::State& state) {
    const int n = int(state.range(0));
    double total = 0;
    for (auto _ : state) {
        Level level(n);
        level.scene.Destroy(level.parent);
        const auto t = Clock::now();
        level.scene.Step(0);
        const double s = Since(t);
        total += s;
        state.SetIterationTime(s);
    }
    Report(state, total);
}
BENCHMARK(BM_DestroyParent)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Every child moved, front first, under another parent.
void BM_ReparentChildren(benchmark::State& state) {
    const int n = int(state.range(0));
    double total = 0;
    for (auto _ : state) {
        Level level(n, false);
        platform::Object* target = level.scene.CreateObject("target");
        const std::vector<platform::Object*> children = level.parent->children();
        const auto t = Clock::now();
        for (platform::Object* child : children)
            child->SetParent(target, false);
        const double s = Since(t);
        total += s;
        state.SetIterationTime(s);
    }
    Report(state, total);
}
BENCHMARK(BM_ReparentChildren)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
