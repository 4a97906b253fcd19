#pragma once
// The frame-rate overlay: the application version and the smoothed frame rate, top left, drawn
// through the immediate-mode overlay. The font size is 2% of the screen height (38 px on a screen
// 1920 px high) and the label is that high and the screen wide.
#include "platform/math/math.h"
#include "platform/scene/scene.h"

#include <string>

namespace game {

class FPSDisplay : public platform::Component {
  public:
    void OnStart() override;
    void OnFrame() override;     // smooths the frame time
    void OnLateFrame() override; // queues the label for this frame's overlay pass

    // "<version> (<fps> fps)", the rate 1 / deltaTime rounded to a whole number (halves away from
    // zero). The version is shown as it stands, braces included. Before any frame time is known the
    // rate reads 0.
    static std::string Text(const std::string& version, float deltaTime);
    // (2 x screen height) / 100 in whole pixels.
    static int FontSize(int screenHeight);

    static void Describe(platform::TypeBuilder<FPSDisplay>& t);

  private:
    bool show = false;
    bool setTo60FPS = false;
    platform::Color colorFPS{0.5f, 0.5f, 0.5f, 1};
    float deltaTime = 0; // smoothed unscaled frame time, seconds
    std::string _ver;
};

} // namespace game
