#pragma once
// Which part of the window the game draws into. The game is made for landscape screens from 4:3 to
// 21:9: a window of such a shape is used whole; a narrower one (a portrait or near-square desktop
// window) gets a 4:3 picture across its full width, centred, and a wider one a 21:9 picture across
// its full height, with black bars on the rest. Touches are mapped through the same rectangle.
#include "platform/render/render.h"

namespace platform {

inline constexpr float MinGameAspect = 4.0f / 3.0f; // width / height
inline constexpr float MaxGameAspect = 21.0f / 9.0f;

// The game's rectangle in a drawable of `width` x `height` pixels, pixels from the bottom-left.
ScreenViewport LandscapeViewport(int width, int height);

} // namespace platform
