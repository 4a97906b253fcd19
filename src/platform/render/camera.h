#pragma once
// Camera and light as plain data with the projection maths; usable without a GL context (touch rays
// in the no-render mode need them).
#include "platform/math/math.h"

namespace platform {

struct CameraRay {
    Vec3 origin{0};          // on the near plane
    Vec3 direction{0, 0, 1}; // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RenderCamera {
    Vec3 position{0};
    Quat rotation = QuatIdentity; // looks along its +z, up is its +y
    float fieldOfView = 60.0f;    // degrees, vertical
    float nearClip = 0.3f;        // world units
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view height in world units
    int pixelWidth = 1280;
    int pixelHeight = 720;

    float Aspect() const {
        return pixelHeight > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight) : 1.0f;
    }
    // World to GL eye space: the inverse camera pose followed by a z flip, since GL's eye looks down -z.
    Mat4 ViewMatrix() const;
    // GL clip space, depth -1..1.
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    // Pixel (0, 0) is the bottom-left corner; the ray starts on the near plane.
    CameraRay ScreenPointToRay(Vec2 pixel) const;
    // x, y in pixels from the bottom-left; z the distance in world units in front of the camera
    // (negative behind it, where x and y are meaningless).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The inverse: a pixel and a distance in front of the camera to a world point.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
};

struct DirectionalLight {
    Quat rotation = Euler(50, -30, 0); // light travels along its +z
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1.0f;
    Vec3 Direction() const { return Rotate(rotation, axis::Forward); }
};

// Ambient light, fog and the gradient sky behind everything.
struct Environment {
    Color skyZenith{0.24f, 0.45f, 0.78f, 1};
    Color skyHorizon{0.72f, 0.82f, 0.92f, 1};
    Color skyGround{0.42f, 0.42f, 0.42f, 1};     // below the horizon
    Color ambientSky{0.42f, 0.46f, 0.54f, 1};    // ambient from above...
    Color ambientGround{0.26f, 0.24f, 0.22f, 1}; // ...blended by the normal's y to this from below
    bool fog = true;
    Color fogColor{0.72f, 0.82f, 0.92f, 1};
    float fogStart = 60.0f; // world units from the camera: linear fog between start and end
    float fogEnd = 400.0f;
};

} // namespace platform
