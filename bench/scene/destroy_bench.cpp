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
struct InertPiece : platform::Component {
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
            piece->AddComponent<InertPiece>();
            if (withGrandchildren) scene.CreateObject("border", piece)->AddComponent<InertPiece>();
        }
        platform::Object* other = scene.CreateObject("other");
        for (int i = 0; i < n / 4; ++i)
            scene.CreateObject("kept", other)->AddComponent<Ticker>();
        scene.Step(0);
    }
};

// Each iteration builds a fresh level, lets `prepare` mark what the timed `act` then works on, and
// checks what is left. ns_per_child is the timed part over the level's children.
template <class Prepare, class Act, class Check>
void TimeOnFreshLevels(benchmark::State& state, bool withGrandchildren, Prepare prepare, Act act,
                       Check check) {
    double total = 0;
    for (auto _ : state) {
        Level level(int(state.range(0)), withGrandchildren);
        prepare(level);
        const auto t = Clock::now();
        act(level);
        const double s = std::chrono::duration<double>(Clock::now() - t).count();
        total += s;
        state.SetIterationTime(s);
        if (!check(level)) state.SkipWithError("the pass left what it should have removed");
    }
    state.counters["ns_per_child"] = 1e9 * total / double(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void Frame(Level& level) {
    level.scene.Step(0);
}
bool NoChildrenLeft(Level& level) {
    return level.parent->children().empty();
}

// Every child marked on its own (front to back, as a level clears its root), freed by one frame.
void BM_DestroyChildrenInOnePass(benchmark::State& state) {
    TimeOnFreshLevels(
        state, true,
        [](Level& level) {
            for (platform::Object* child : std::vector<platform::Object*>(level.parent->children()))
                level.scene.Destroy(child);
        },
        Frame, NoChildrenLeft);
}
// 300k: past the caches from 10k on, the per-child figure should stay level.
BENCHMARK(BM_DestroyChildrenInOnePass)->Apply(Sizes)->Arg(300000);

// The parent alone marked: the same objects, found by walking its subtree.
void BM_DestroyParent(benchmark::State& state) {
    TimeOnFreshLevels(
        state, true, [](Level& level) { level.scene.Destroy(level.parent); }, Frame,
        [](Level& level) { return level.scene.roots().size() == 1; });
}
BENCHMARK(BM_DestroyParent)->Apply(Sizes);

// Every child moved, front first, under another parent.
void BM_ReparentChildren(benchmark::State& state) {
    platform::Object* target = nullptr;
    TimeOnFreshLevels(
        state, false, [&](Level& level) { target = level.scene.CreateObject("target"); },
        [&](Level& level) {
            for (platform::Object* child : std::vector<platform::Object*>(level.parent->children()))
                child->SetParent(target, false);
        },
        NoChildrenLeft);
}
BENCHMARK(BM_ReparentChildren)->Apply(Sizes);

} // namespace
