// Raising an event with four subscribers against calling four std::functions in a loop. Both arms
// call the same member function on the same components (it adds its argument and the component's
// number to a sink the optimiser must keep), so the difference is the dispatch alone.
//
// Arg "events": how many separate four-subscriber lists one iteration raises. With 1 everything
// sits in the first-level cache; with 2,000 (8,000 components among 24,000 other objects) the
// lists, closures, components and handle slots no longer fit in it, as in a frame that raises many
// events between other work. Each benchmark times both arms in turn in every iteration ("event_ns" per raise,
// "function_ns" per four std::function calls, "ratio" the first over the second) in this thread's CPU time,
// so that time the machine gives to other processes counts against neither arm. Fifteen repetitions,
// reported as median, spread (min, max) and coefficient of variation: read the medians.
#include "core/event.h"
#include "platform/scene/scene.h"

#include "../cpu_time.h"
#include "../spread.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {
int g_sink = 0;
constexpr int Subscribers = 4;

// The callees of both arms: components in a scene, spread among other objects when there are many
// lists, as a frame's subscribers are.
struct Listener : platform::Component {
    int i = 0;
    void Heard(int v) { benchmark::DoNotOptimize(g_sink += v + i); }
};
struct Filler : platform::Component {};

struct Listeners {
    platform::Scene scene;
    std::vector<std::vector<Listener*>> lists;
    explicit Listeners(std::size_t events) : lists(events) {
        for (auto& list : lists)
            for (int i = 0; i < Subscribers; ++i) {
                auto* l = scene.CreateObject("l")->AddComponent<Listener>();
                l->i = i;
                list.push_back(l);
                if (events > 1)
                    for (int k = 0; k < 3; ++k)
                        scene.CreateObject("f")->AddComponent<Filler>();
            }
        scene.Step(0); // starts run, the scene settles as in play
    }
};

// Times `block` raises of each arm in turn, so that both see the same state of the machine; the
// iteration's time is the event arm's.
template <class Events> void Paired(benchmark::State& state, const Listeners& world, Events& events) {
    std::vector<std::vector<std::function<void(int)>>> functions;
    for (const auto& listeners : world.lists) {
        auto& fns = functions.emplace_back();
        for (Listener* l : listeners)
            fns.emplace_back([l](int v) { l->Heard(v); });
    }
    // About 20 microseconds a block, far above the clock's own cost.
    const int block = std::max(1, 2000 / int(events.size()));
    // The thread's CPU clock costs a system call (~0.2 microseconds), about 1% of a block.
    auto now = bench::ThreadCpuSeconds;
    double eventSeconds = 0, functionSeconds = 0;
    auto raiseEvents = [&] {
        for (int b = 0; b < block; ++b)
            for (auto& e : events)
                e(1);
    };
    auto callFunctions = [&] {
        for (int b = 0; b < block; ++b)
            for (const auto& fns : functions)
                for (const auto& f : fns)
                    f(1);
    };
    // The arm that runs second finds the components in cache: they take turns at going first.
    bool eventsFirst = true;
    for (auto _ : state) {
        const double t0 = now();
        if (eventsFirst)
            raiseEvents();
        else
            callFunctions();
        const double t1 = now();
        if (eventsFirst)
            callFunctions();
        else
            raiseEvents();
        const double t2 = now();
        const double first = t1 - t0, second = t2 - t1;
        const double e = eventsFirst ? first : second;
        eventSeconds += e;
        functionSeconds += eventsFirst ? second : first;
        state.SetIterationTime(e);
        eventsFirst = !eventsFirst;
    }
    const double raises = double(state.iterations()) * block * double(events.size());
    state.counters["event_ns"] = eventSeconds / raises * 1e9;
    state.counters["function_ns"] = functionSeconds / raises * 1e9; // four calls
    state.counters["ratio"] = eventSeconds / functionSeconds;
}

// Plain callables subscribed to events: the same calls through the event's list.
void BM_EventRaise4Plain(benchmark::State& state) {
    Listeners world(std::size_t(state.range(0)));
    std::vector<game::Event<int>> events(world.lists.size());
    for (std::size_t k = 0; k < events.size(); ++k)
        for (Listener* l : world.lists[k])
            events[k].Subscribe([l](int v) { l->Heard(v); });
    Paired(state, world, events);
}

// The game's usual case: member handlers of components, each skipped once its component is gone.
void BM_EventRaise4Components(benchmark::State& state) {
    Listeners world(std::size_t(state.range(0)));
    std::vector<game::Event<int>> events(world.lists.size());
    for (std::size_t k = 0; k < events.size(); ++k)
        for (Listener* l : world.lists[k])
            events[k].Subscribe(l, &Listener::Heard);
    Paired(state, world, events);
}


#define EVENT_BENCH(fn)                                                                                      \
    BENCHMARK(fn)                                                                                            \
        ->ArgName("events")                                                                                  \
        ->Arg(1)                                                                                             \
        ->Arg(2000)                                                                                          \
        ->UseManualTime()                                                                                    \
        ->Repetitions(15)                                                                                    \
        ->ComputeStatistics("min", bench::MinOf)                                                                    \
        ->ComputeStatistics("max", bench::MaxOf)                                                                    \
        ->ReportAggregatesOnly(true)
EVENT_BENCH(BM_EventRaise4Plain);
EVENT_BENCH(BM_EventRaise4Components);
#undef EVENT_BENCH
} // namespace
