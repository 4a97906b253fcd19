// World-transform refresh of a 10,000-object hierarchy after its roots move.
#include "platform/scene/scene.h"

#include <benchmark/benchmark.h>

namespace {
// 100 roots, each with a chain of 9 levels below a fan of children: 10,000 objects in total.
void Build(platform::Scene& scene, std::vector<platform::Object*>& roots, std::vector<platform::Object*>& all) {
    for (int r = 0; r < 100; ++r) {
        auto* root = scene.CreateObject("root");
        roots.push_back(root);
        all.push_back(root);
        platform::Object* parent = root;
        for (int d = 0; d < 99; ++d) {
            auto* o = scene.CreateObject("n", d % 10 == 0 ? root : parent);
            o->transform().SetLocalPosition({0.1f, 0, 1});
            o->transform().SetLocalEulerAngles({0, 3, 0});
            all.push_back(o);
            parent = o;
        }
    }
}

void BM_TransformRefreshAfterRootsMove(benchmark::State& state) {
    platform::Scene scene;
    std::vector<platform::Object*> roots, all;
    Build(scene, roots, all);
    float x = 0;
    for (auto _ : state) {
        x += 0.01f;
        for (auto* r : roots) r->transform().SetLocalPosition({x, 0, 0});
        for (auto* o : all) benchmark::DoNotOptimize(o->transform().position());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(all.size())); // items/s -> ns per object
}
BENCHMARK(BM_TransformRefreshAfterRootsMove);
} // namespace
