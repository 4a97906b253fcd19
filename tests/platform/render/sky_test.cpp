// The sky is drawn after the opaque items, behind the depth test, and before the blended ones.
#include "platform/render/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace platform;

namespace {

// A headless window and renderer of W x H pixels, and a frame whose camera fills it, without fog.
template <int W, int H> class SkyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        window = Window::Create({W, H, true, "test"}, &error);
        ASSERT_TRUE(window) << error;
        renderer = Renderer::Create(*window, {}, &error);
        ASSERT_TRUE(renderer) << error;
        frame.camera.pixelWidth = W;
        frame.camera.pixelHeight = H;
        frame.environment.fog = false;
    }
    PixelImage Draw() {
        renderer->Render(frame);
        return window->ReadPixels();
    }
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    RenderFrame frame;
};

using SmallSky = SkyTest<64, 48>;
using WideSky = SkyTest<192, 108>;

} // namespace

TEST_F(SmallSky, ShowsThroughBlendedItemsAndOnlyWhereNothingOpaqueIs) {
    constexpr int W = 64, H = 48;
    const Color sky(0.2f, 0.4f, 0.6f, 1);
    frame.environment.skyZenith = frame.environment.skyHorizon = frame.environment.skyGround = sky;
    Mesh quad = CreateQuad(Vec2(1));
    Material glass(ShaderKind::Transparent);
    glass.color = Color(1, 1, 1, 0.5f);
    glass.doubleSided = true;
    Material wall(ShaderKind::Unlit);
    wall.color = Color(1, 0, 0, 1);
    // The glass fills the left half of the view, an opaque wall the right half.
    frame.items.push_back({&quad, 0, &glass, TRS(Vec3(-1.5f, 0, 2), QuatIdentity, Vec3(3, 3, 1))});
    frame.items.push_back({&quad, 0, &wall, TRS(Vec3(1.5f, 0, 2), QuatIdentity, Vec3(3, 3, 1))});
    const PixelImage img = Draw();
    const Color through = img.PixelBottomUp(W / 8, H / 2), wallPixel = img.PixelBottomUp(W * 7 / 8, H / 2);
    const Color expected = (sky + Color(1)) * 0.5f;
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(through[c], expected[c], 3.0f / 255) << "channel " << c;
        EXPECT_NEAR(wallPixel[c], wall.color[c], 3.0f / 255) << "channel " << c;
    }
}

namespace {

// The sky's colour along a view direction, as the gradient and the sun are meant to look.
Vec3 SkyColour(const Environment& e, const DirectionalLight& light, Vec3 direction) {
    const Vec3 d = Normalize(direction);
    const bool up = d.y >= 0;
    const float t = std::pow(up ? d.y : std::min(-d.y * 3.0f, 1.0f), up ? 0.55f : 0.6f);
    Vec3 c = glm::mix(Vec3(e.skyHorizon), up ? Vec3(e.skyZenith) : Vec3(e.skyGround), t);
    const float s = std::max(Dot(d, -Normalize(light.Direction())), 0.0f);
    c += Vec3(light.color) * light.intensity * (std::pow(s, 600.0f) * 0.9f + std::pow(s, 12.0f) * 0.12f);
    return glm::min(c, Vec3(1));
}

} // namespace

// Behind a wall beside the eye, a box and the ground, every pixel they leave shows the gradient and
// the sun as they are meant to look, and every pixel they cover shows them: the sky is drawn only
// over part of the screen, with no hole where it must show.
TEST_F(WideSky, ShowsItsGradientAndSunWhereverNothingOpaqueIs) {
    constexpr int W = 192, H = 108;
    frame.camera.position = Vec3(0, 1.7f, 0);
    frame.camera.rotation = Euler(-8, 0, 0); // a little up: horizon, ground band and sun in view
    frame.camera.farClip = 300;
    frame.light.rotation = Euler(12, 170, 0); // the sun ahead, 12 degrees up
    frame.light.intensity = 1.1f;
    Mesh ground = CreatePlane(Vec2(1), 8), box = CreateBox(Vec3(1), {4, 2, 2});
    Material red(ShaderKind::Unlit), green(ShaderKind::Unlit);
    red.color = Color(1, 0, 0, 1);
    green.color = Color(0, 1, 0, 1);
    frame.items.push_back({&ground, 0, &red, TRS(Vec3(0), QuatIdentity, Vec3(400, 1, 400))});
    frame.items.push_back({&box, 0, &green, TRS(Vec3(3, 2, 12), Euler(0, 25, 0), Vec3(3, 4, 3))});
    frame.items.push_back({&box, 0, &green, TRS(Vec3(-1.5f, 1.7f, 0.5f), QuatIdentity, Vec3(0.4f, 4, 3))});
    const PixelImage img = Draw();

    int sky = 0, covered = 0, sun = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Color px = img.PixelBottomUp(x, y);
            const bool red = px.x > 0.95f && px.y < 0.05f && px.z < 0.05f;
            const bool green = px.y > 0.95f && px.x < 0.05f && px.z < 0.05f;
            if (red || green) {
                ++covered;
                continue;
            }
            ++sky;
            const Vec3 want = SkyColour(frame.environment, frame.light,
                                        frame.camera.ScreenPointToRay(Vec2(x + 0.5f, y + 0.5f)).direction);
            sun += want.x > 0.98f && want.y > 0.98f;
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(px[c], want[c], 3.0f / 255) << "pixel " << x << ", " << y << " channel " << c;
        }
    EXPECT_GT(sky, W * H / 4);
    EXPECT_GT(covered, W * H / 4);
    EXPECT_GT(sun, 10) << "the sun's core should be in view";
}
