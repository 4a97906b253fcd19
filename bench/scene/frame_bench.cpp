// One frame over 10,000 components with trivial frame and late-frame hooks, against a plain
// virtual-call loop over the same objects and a hand-written loop over a contiguous array.
#include "platform/scene/scene.h"

#include <benchmark/benchmark.h>

namespace {
constexpr int kCount = 10000;

struct Spinner : platform::Component {
    float angle = 0, speed = 1;
    void OnFrame() override { angle += speed * 0.016f; }
    void OnLateFrame() override { speed *= 0.9999f; }
};
// Carries no hooks: must cost nothing in the frame and late passes.
struct Inert : platform::Component {
    float value = 0;
};

void BM_SceneFrame(benchmark::State& state) {
    platform::Scene scene;
    scene.time().fixedFrameDuration = 1.0f / 60; // physics steps run but have no components
    for (int i = 0; i < kCount; ++i) {
        auto* o = scene.CreateObject("o");
        o->AddComponent<Spinner>();
        o->AddComponent<Inert>();
    }
    scene.Step(0); // starts
    for (auto _ : state) scene.Step(0);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SceneFrame);

// The same components, called through their virtual hooks by a bare loop: what the frame's
// bookkeeping (hook lists, liveness, ordering) adds on top.
void BM_VirtualLoopSameComponents(benchmark::State& state) {
    platform::Scene scene;
    std::vector<platform::Component*> comps;
    for (int i = 0; i < kCount; ++i) {
        auto* o = scene.CreateObject("o");
        comps.push_back(o->AddComponent<Spinner>());
        o->AddComponent<Inert>();
    }
    for (auto _ : state) {
        for (auto* c : comps) c->OnFrame();
        for (auto* c : comps) c->OnLateFrame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_VirtualLoopSameComponents);

// Freshly allocated minimal objects with the same two virtual calls.
struct VBase {
    virtual ~VBase() = default;
    virtual void Frame() = 0;
    virtual void Late() = 0;
};
struct VSpinner : VBase {
    float angle = 0, speed = 1;
    void Frame() override { angle += speed * 0.016f; }
    void Late() override { speed *= 0.9999f; }
};
void BM_VirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<VBase>> objs;
    for (int i = 0; i < kCount; ++i) objs.push_back(std::make_unique<VSpinner>());
    for (auto _ : state) {
        for (auto& o : objs) o->Frame();
        for (auto& o : objs) o->Late();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_VirtualLoop);

void BM_ContiguousLoop(benchmark::State& state) {
    struct S {
        float angle = 0, speed = 1;
    };
    std::vector<S> objs(kCount);
    for (auto _ : state) {
        for (auto& o : objs) o.angle += o.speed * 0.016f;
        for (auto& o : objs) o.speed *= 0.9999f;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ContiguousLoop);
} // namespace
