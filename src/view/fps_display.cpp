/*
 * Shows the application version and a smoothed frame rate as an overlay label. OnStart reads the
 * version once, OnFrame updates the average and OnLateFrame builds a fresh label from both while
 * `show` is set.
 */
#include "view/fps_display.h"

#include "platform/app/application.h"
#include "platform/overlay/overlay.h"
#include "platform/render/render_components.h"

#include <cmath>

namespace game {

void FPSDisplay::Describe(platform::TypeBuilder<FPSDisplay>& t) {
    t.Field("show", &FPSDisplay::show);
    t.Field("setTo60FPS", &FPSDisplay::setTo60FPS);
    t.Field("colorFPS", &FPSDisplay::colorFPS);
    t.Field("deltaTime", &FPSDisplay::deltaTime);
    t.RuntimeField("_ver", &FPSDisplay::_ver);
}

std::string FPSDisplay::Text(const std::string& version, float deltaTime) {
    const double rate = deltaTime > 0 ? 1.0 / deltaTime : 0.0;
    return version + " (" + std::to_string(std::llround(rate)) + " fps)";
}

int FPSDisplay::FontSize(int screenHeight) {
    // Multiplied before dividing, or whole-number division would lose the value: 720 gives 14.
    // Heights under 50 give 0.
    return (2 * screenHeight) / 100;
}

void FPSDisplay::OnStart() {
    // Scene replacement keeps only roots; a nested overlay lives and dies with its parent.
    if (!object().parent()) scene().KeepAcrossLoads(&object());
    if (setTo60FPS) platform::Application::SetTargetFrameRate(60);
    _ver = platform::Application::Version();
}

void FPSDisplay::OnFrame() {
    // Each frame closes a tenth of the gap to the newest frame time. Starting from 0, a first
    // frame of 16.7 ms gives 1.67 ms, so the rate reads far too high until the average settles.
    // Unscaled time keeps slow motion out of the figure.
    deltaTime += (scene().time().unscaledDeltaTime - deltaTime) * 0.1f;
}

void FPSDisplay::OnLateFrame() {
    if (!show) return;
    const auto& screen = scene().Module<platform::RenderModule>();
    const float width = static_cast<float>(screen.screenWidth());
    const float height = static_cast<float>(screen.screenHeight());
    const int size = FontSize(screen.screenHeight());
    platform::OverlayLabel label;
    label.text = Text(_ver, deltaTime);
    label.min = platform::Vec2(0, height - static_cast<float>(size)); // y up: the top strip
    label.max = platform::Vec2(width, height);
    label.fontSize = static_cast<float>(size);
    label.color = colorFPS;
    label.align = platform::TextAlign::Left;
    label.verticalAlign = platform::TextVerticalAlign::Top;
    platform::Overlay::Label(std::move(label));
}

} // namespace game
