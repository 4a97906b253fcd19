// The sky is drawn after the opaque items, behind the depth test, and before the blended ones.
#include "platform/render/render.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;


TEST(Sky, ShowsThroughBlendedItemsAndOnlyWhereNothingOpaqueIs) {
    constexpr int W = 64, H = 48;
    std::string error;
    auto window = Window::Create({W, H, true, "test"}, &error);
    ASSERT_TRUE(window) << error;
    auto renderer = Renderer::Create(*window, {}, &error);
    ASSERT_TRUE(renderer) << error;
    const Color sky(0.2f, 0.4f, 0.6f, 1);
    RenderFrame frame;
    frame.camera.pixelWidth = W;
    frame.camera.pixelHeight = H;
    frame.environment.skyZenith = frame.environment.skyHorizon = frame.environment.skyGround = sky;
    frame.environment.fog = false;
    Mesh quad = CreateQuad(Vec2(1));
    Material glass(ShaderKind::Transparent);
    glass.color = Color(1, 1, 1, 0.5f);
    glass.doubleSided = true;
    Material wall(ShaderKind::Unlit);
    wall.color = Color(1, 0, 0, 1);
    // The glass fills the left half of the view, an opaque wall the right half.
    frame.items.push_back({&quad, 0, &glass, TRS(Vec3(-1.5f, 0, 2), QuatIdentity, Vec3(3, 3, 1))});
    frame.items.push_back({&quad, 0, &wall, TRS(Vec3(1.5f, 0, 2), QuatIdentity, Vec3(3, 3, 1))});
    renderer->Render(frame);
    PixelImage img = window->ReadPixels();
    const Color through = img.PixelBottomUp(W / 8, H / 2), wallPixel = img.PixelBottomUp(W * 7 / 8, H / 2);
    const Color expected = (sky + Color(1)) * 0.5f;
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(through[c], expected[c], 3.0f / 255) << "channel " << c;
        EXPECT_NEAR(wallPixel[c], wall.color[c], 3.0f / 255) << "channel " << c;
    }
}
