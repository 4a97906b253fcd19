// Cost of laying out and hit-testing a screen's worth of UI.
#include "platform/ui/ui.h"

#include <benchmark/benchmark.h>

using namespace platform;

// A canvas with `n` panels of four children each, laid out from scratch.
static void BM_LayoutTree(benchmark::State& state) {
    const int panels = int(state.range(0));
    RectLayout panel;
    panel.anchorMin = {0.1f, 0.1f};
    panel.anchorMax = {0.9f, 0.2f};
    RectLayout child;
    child.anchorMin = {0, 0};
    child.anchorMax = {0.25f, 1};
    child.offsetMin = child.offsetMax = Vec2(0);
    std::vector<UIHitTarget> drawn;
    // One panel and four children make five targets, 500 for 100 panels; reserving them here keeps
    // vector growth out of the timing.
    drawn.reserve(panels * 5);
    for (auto _ : state) {
        drawn.clear();
        PlacedRect canvas = PlaceCanvas({1920, 1080}, CanvasScaleFactor({}, {1920, 1080}));
        for (int p = 0; p < panels; ++p) {
            PlacedRect pr = PlaceChild(canvas, panel);
            // Panel p takes id 5p + 1 and its children 5p + 2 to 5p + 5, so panel 1 has 6 to 10;
            // ids stay unique and start above 0.
            drawn.push_back({UIElementId(p * 5 + 1), pr.screen, true});
            for (int c = 0; c < 4; ++c) {
                // Child c fills one quarter of the panel's width: c = 2 spans 0.5 to 0.75.
                child.anchorMin.x = 0.25f * float(c);
                child.anchorMax.x = child.anchorMin.x + 0.25f;
                drawn.push_back({UIElementId(p * 5 + 2 + c), PlaceChild(pr, child).screen, true});
            }
        }
        benchmark::DoNotOptimize(drawn.data());
    }
    state.SetItemsProcessed(state.iterations() * panels * 5);
}
BENCHMARK(BM_LayoutTree)->Arg(100);

static void BM_Raycast(benchmark::State& state) {
    std::vector<UIHitTarget> drawn;
    for (int i = 0; i < state.range(0); ++i) {
        // Twenty columns at a spacing of 50 with squares of 80, so neighbours overlap by 30 and
        // one point can hit several targets.
        float x = float(i % 20) * 50, y = float(i / 20) * 50;
        drawn.push_back({UIElementId(i + 1), {{x, y}, {x + 80, y + 80}}, i % 4 != 0});
    }
    std::vector<UIElementId> hits;
    float t = 0;
    for (auto _ : state) {
        // The point moves along a diagonal in steps of 7 up to (903, 451.5), then returns to the
        // origin, so it stays within the 500 targets' area.
        t = t > 900 ? 0 : t + 7;
        UIRaycast(drawn, {t, t * 0.5f}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Raycast)->Arg(500);
