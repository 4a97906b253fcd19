// Cost of one layout pass over a scene's UI: it runs for the event system on press and release
// frames, for the joystick's UI check and for drawing.
#include "platform/ui/ui_components.h"

#include <benchmark/benchmark.h>

using namespace platform;

static void BM_BuildUIFrame(benchmark::State& state) {
    Scene scene;
    Object* canvasObj = scene.CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>();
    for (int p = 0; p < state.range(0); ++p) {
        Object* panel = scene.CreateObject("Panel", canvasObj);
        panel->AddComponent<UIRect>();
        panel->AddComponent<UIImage>();
        auto* group = panel->AddComponent<HorizontalLayoutGroup>();
        group->childControlWidth = true;
        for (int c = 0; c < 4; ++c) {
            Object* cell = scene.CreateObject("Cell", panel);
            cell->AddComponent<UIRect>();
            cell->AddComponent<UIText>()->text = "label";
        }
    }
    UIFrame frame;
    for (auto _ : state) {
        BuildUIFrame(scene, {1080, 1920}, frame);
        benchmark::DoNotOptimize(frame.drawItems.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 5);
}
BENCHMARK(BM_BuildUIFrame)->Arg(20);
