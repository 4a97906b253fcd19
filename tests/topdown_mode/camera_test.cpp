// The top-down camera frames a whole 48 x 48 map on a landscape phone, and on larger maps follows
// the hero without showing past the map's edge.
#include "topdown_mode/topdown_camera_logic.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using game::TopDownCameraLogic;
using platform::Vec2;
using platform::Vec3;

platform::RenderCamera Lens(int w, int h) {
    platform::RenderCamera lens;
    lens.fieldOfView = 40;
    lens.pixelWidth = w;
    lens.pixelHeight = h;
    return lens;
}

// Every corner of the square on the screen at the fitted distance; a tenth closer, one falls off.
TEST(TopDownCamera, FitDistanceShowsTheWholeMapAndNoMore) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}}) {
        platform::RenderCamera cam = Lens(w, h);
        cam.rotation = platform::Euler(58, 0, 0);
        Vec2 size{51, 51}; // 48 cells and the border
        float d = TopDownCameraLogic::FitDistance(size, cam.rotation, cam);
        auto cornersOn = [&](float distance) {
            cam.position = -platform::Rotate(cam.rotation, platform::axis::Forward) * distance;
            for (float x : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) {
                    Vec3 p = cam.WorldToScreenPoint(Vec3(x * size.x, 0, z * size.y));
                    if (p.x < -0.5f || p.y < -0.5f || p.x > w + 0.5f || p.y > h + 0.5f) return false;
                }
            return true;
        };
        EXPECT_TRUE(cornersOn(d)) << w << "x" << h;
        EXPECT_FALSE(cornersOn(d * 0.9f)) << w << "x" << h;
    }
}

// With the hero bar's band kept clear, the whole map sits above it, centred in the rest, on every
// landscape shape from 4:3 to 21:9.
TEST(TopDownCamera, FramingKeepsTheBottomBandClearAndCentresTheMapAboveIt) {
    constexpr float Inset = 0.24f;
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}, std::pair{2048, 1536}, std::pair{2520, 1080}}) {
        platform::RenderCamera cam = Lens(w, h);
        cam.rotation = platform::Euler(58, 0, 0);
        for (Vec2 size : {Vec2{27, 19}, Vec2{51, 51}}) {
            TopDownCameraLogic::Framing f = TopDownCameraLogic::Frame(size, cam.rotation, cam, Inset);
            cam.position = -platform::Rotate(cam.rotation, platform::axis::Forward) * f.distance -
                           platform::Rotate(cam.rotation, platform::axis::Up) * f.lower;
            float top = 0, bottom = float(h);
            for (float x : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) {
                    Vec3 p = cam.WorldToScreenPoint(Vec3(x * size.x, 0, z * size.y));
                    EXPECT_GE(p.x, -0.5f);
                    EXPECT_LE(p.x, w + 0.5f);
                    top = std::max(top, p.y);
                    bottom = std::min(bottom, p.y);
                }
            EXPECT_GE(bottom, Inset * h - 0.5f) << w << "x" << h << " map " << size.x;
            EXPECT_LE(top, h + 0.5f) << w << "x" << h << " map " << size.x;
            EXPECT_NEAR(0.5f * (top + bottom), 0.5f * (Inset * h + h), 0.02f * h) << w << "x" << h;
        }
    }
}

TEST(TopDownCamera, LookPointCentresASmallMapAndClampsTheHeroOnALargeOne) {
    struct Case {
        Vec2 mapMax, hero, expected;
    } cases[] = {
        {{30, 20}, {2, 3}, {15, 10}},   // fits: the centre, wherever the hero is
        {{100, 20}, {50, 3}, {50, 10}}, // wide: follows x, centres z
        {{100, 100}, {3, 97}, {24, 76}}, // near a corner: held 24 inside each edge
    };
    for (const Case& c : cases) {
        Vec2 look = TopDownCameraLogic::LookPoint({0, 0}, c.mapMax, {48, 48}, c.hero);
        EXPECT_FLOAT_EQ(look.x, c.expected.x);
        EXPECT_FLOAT_EQ(look.y, c.expected.y);
    }
}

} // namespace
