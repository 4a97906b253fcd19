/*
 * Shrinks at most one side of the drawable to bring its shape within the allowed range, then
 * centres the result.
 */
#include "platform/app/screen_shape.h"

#include <algorithm>
#include <cmath>

namespace platform {

ScreenViewport LandscapeViewport(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const float aspect = float(width) / float(height);
    ScreenViewport v{0, 0, width, height};
    // A 600 x 800 drawable has aspect 0.75, so the height becomes 450 and y becomes 175.
    if (aspect < MinGameAspect)
        v.height = std::max(1, int(std::lround(float(width) / MinGameAspect)));
    else if (aspect > MaxGameAspect)
        v.width = std::max(1, int(std::lround(float(height) * MaxGameAspect)));
    v.x = (width - v.width) / 2;
    v.y = (height - v.height) / 2;
    return v;
}

} // namespace platform
