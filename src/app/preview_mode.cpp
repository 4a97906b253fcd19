#include "app/preview_mode.h"

#include "platform/input/input.h"
#include "platform/overlay/overlay.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_draw.h"
#include "view/preview.h"

namespace game {

namespace {
// The passes a started frame ends with, in the order the application made their modules.
void Draw(platform::Scene& scene) {
    if (auto* render = scene.FindModule<platform::RenderModule>()) render->Render(scene);
    if (auto* ui = scene.FindModule<platform::UIRenderModule>()) ui->Render(scene);
    if (auto* overlay = scene.FindModule<platform::OverlayModule>()) overlay->Render(scene);
}
} // namespace

void StartPreview(platform::App& app) {
    platform::Scene& scene = app.scene();
    // A paused scene samples input and runs no hook, routine or physics step.
    scene.SetPaused(true);
    // Coming back from the background un-pauses the scene; in preview it must stay unstarted.
    app.input().AddLifecycleListener([&scene](platform::AppLifecycle event) {
        if (event == platform::AppLifecycle::EnterForeground) scene.SetPaused(true);
    });
    app.afterFrame = [next = std::move(app.afterFrame)](platform::App& a) {
        platform::Scene& s = a.scene();
        RunPreviews(s);
        Draw(s);
        // A paused step does not count frames; --frames and --screenshot-at count preview frames.
        ++s.time().frameCount;
        if (next) next(a);
    };
}

} // namespace game
