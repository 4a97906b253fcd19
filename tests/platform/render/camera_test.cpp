/*
 * Checks RenderCamera's conversions between pixels, world points and eye space against each other
 * and against the camera's own rotation, mostly by round trips. Each test starts from the same
 * tilted camera placed away from the origin, so a lost rotation or translation shows up as a
 * mismatch.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

RenderCamera MakeCamera() {
    RenderCamera c;
    c.position = Vec3(1, 2, 3);
    c.rotation = Euler(20, 35, 0);
    c.fieldOfView = 60;
    c.pixelWidth = 800;
    c.pixelHeight = 400;
    return c;
}

TEST(CameraTest, ScreenRaysAndWorldToScreenAgree) {
    RenderCamera cam = MakeCamera();
    const Vec2 pixels[] = {{400, 200}, {0, 0}, {800, 400}, {10, 390}};
    for (Vec2 px : pixels) {
        CameraRay ray = cam.ScreenPointToRay(px);
        EXPECT_NEAR(Length(ray.direction), 1.0f, 1e-5f);
        // The point 25 units along the ray must land back on the ray's pixel. Depth is checked as
        // well because, in perspective, a point mirrored behind the camera projects to the same x
        // and y.
        Vec3 p = cam.WorldToScreenPoint(ray.GetPoint(25));
        EXPECT_NEAR(p.x, px.x, 0.05f);
        EXPECT_NEAR(p.y, px.y, 0.05f);
        EXPECT_GT(p.z, 0);
    }
    // The centre ray is the forward axis; pixel (0, 0) is the bottom-left, so its ray leans left and down.
    Vec3 fwd = Rotate(cam.rotation, axis::Forward);
    EXPECT_NEAR(Dot(cam.ScreenPointToRay({400, 200}).direction, fwd), 1.0f, 1e-5f);
    // Undoing the camera's rotation gives a direction whose x and y signs mean right/left and
    // up/down however the camera is turned.
    Vec3 local = Rotate(Inverse(cam.rotation), cam.ScreenPointToRay({0, 0}).direction);
    EXPECT_LT(local.x, 0);
    EXPECT_LT(local.y, 0);
    // Vertical field of view: the top-centre ray is half of it above forward.
    EXPECT_NEAR(Angle(cam.ScreenPointToRay({400, 400}).direction, fwd), 30.0f, 1e-3f);
}

TEST(CameraTest, DepthIsDistanceAlongForwardAndNegativeBehind) {
    RenderCamera cam = MakeCamera();
    Vec3 fwd = Rotate(cam.rotation, axis::Forward);
    EXPECT_NEAR(cam.WorldToScreenPoint(cam.position + fwd * 7.0f).z, 7.0f, 1e-4f);
    EXPECT_LT(cam.WorldToScreenPoint(cam.position - fwd * 7.0f).z, 0);
    // The third component is depth along the forward axis, not distance along the pixel's ray, so
    // the round trip must return 12 even for this off-centre pixel.
    Vec3 w = cam.ScreenToWorldPoint(Vec3(123, 45, 12));
    Vec3 s = cam.WorldToScreenPoint(w);
    EXPECT_NEAR(s.x, 123, 0.01f);
    EXPECT_NEAR(s.y, 45, 0.01f);
    EXPECT_NEAR(s.z, 12, 1e-3f);
}

TEST(CameraTest, OrthographicRaysAreParallel) {
    RenderCamera cam = MakeCamera();
    cam.orthographic = true;
    // Half the view height: rays from the bottom and top edges start 2 * 5 = 10 units apart along
    // the camera's up axis.
    cam.orthographicSize = 5;
    CameraRay a = cam.ScreenPointToRay({0, 0}), b = cam.ScreenPointToRay({800, 400});
    EXPECT_NEAR(Dot(a.direction, b.direction), 1.0f, 1e-5f);
    Vec3 up = Rotate(cam.rotation, axis::Up);
    EXPECT_NEAR(Dot(b.origin - a.origin, up), 10.0f, 1e-3f); // the full view height
    Vec3 s = cam.WorldToScreenPoint(b.GetPoint(3));
    EXPECT_NEAR(s.x, 800, 0.05f);
    EXPECT_NEAR(s.y, 400, 0.05f);
}

TEST(CameraTest, ViewLooksDownMinusZInGlEyeSpace) {
    RenderCamera cam = MakeCamera();
    Vec3 fwd = Rotate(cam.rotation, axis::Forward);
    Vec4 eye = cam.ViewMatrix() * Vec4(cam.position + fwd * 4.0f, 1);
    EXPECT_NEAR(eye.z, -4.0f, 1e-4f);
    Vec4 right = cam.ViewMatrix() * Vec4(cam.position + Rotate(cam.rotation, axis::Right), 1);
    EXPECT_NEAR(right.x, 1.0f, 1e-4f); // no mirror: right stays right
}

} // namespace
