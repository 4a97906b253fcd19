/*
 * Turns a camera's pose and lens settings into matrices and maps points between pixels and world
 * space. World to pixel goes through the combined matrix; the way back uses the frustum's size at
 * the given depth, and picking rays join two such points. Results are computed from the current
 * fields on each call.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

Mat4 RenderCamera::ViewMatrix() const {
    Mat4 world = TRS(position, rotation, Vec3(1));
    Mat4 flipZ = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
    return flipZ * glm::inverse(world);
}

Mat4 RenderCamera::ProjectionMatrix() const {
    const float nearZ = std::max(nearClip, 1e-4f);
    // Keeps far strictly beyond near, since both projections divide by their difference.
    const float farZ = std::max(farClip, nearZ * 1.001f);
    if (orthographic) {
        float h = orthographicSize, w = h * Aspect();
        return glm::ortho(-w, w, -h, h, nearZ, farZ);
    }
    return glm::perspective(Clamp(fieldOfView, 0.01f, 179.0f) * Deg2Rad, Aspect(), nearZ, farZ);
}

CameraRay RenderCamera::ScreenPointToRay(Vec2 pixel) const {
    Vec3 a = ScreenToWorldPoint(Vec3(pixel, nearClip));
    Vec3 b = ScreenToWorldPoint(Vec3(pixel, nearClip + 1.0f));
    return {a, Normalize(b - a)};
}

Vec3 RenderCamera::WorldToScreenPoint(Vec3 world) const {
    Vec4 clip = ViewProjection() * Vec4(world, 1.0f);
    float depth = Dot(world - position, Rotate(rotation, axis::Forward));
    // In perspective, w is zero for points in the camera's own plane, where the divide below would
    // blow up.
    if (std::fabs(clip.w) < 1e-12f) return Vec3(0, 0, depth);
    Vec3 ndc = Vec3(clip) / clip.w;
    return Vec3((ndc.x * 0.5f + 0.5f) * static_cast<float>(pixelWidth),
                (ndc.y * 0.5f + 0.5f) * static_cast<float>(pixelHeight), depth);
}

Vec3 RenderCamera::ScreenToWorldPoint(Vec3 screen) const {
    // The point at `screen.z` along the forward axis under the pixel, from the view frustum's extent
    // at that depth (no matrix inverse, so it stays exact far from the near plane).
    float nx = pixelWidth > 0 ? screen.x / static_cast<float>(pixelWidth) * 2.0f - 1.0f : 0.0f;
    float ny = pixelHeight > 0 ? screen.y / static_cast<float>(pixelHeight) * 2.0f - 1.0f : 0.0f;
    float halfH = orthographic ? orthographicSize
                               : std::tan(Clamp(fieldOfView, 0.01f, 179.0f) * Deg2Rad * 0.5f) * screen.z;
    float halfW = halfH * Aspect();
    // At 1280 x 720 and 60 degrees, pixel (960, 360) at depth 10 gives nx 0.5, halfW about 10.26
    // and local (5.13, 0, 10).
    Vec3 local(nx * halfW, ny * halfH, screen.z);
    return position + Rotate(rotation, local);
}

} // namespace platform
