#include "platform/render/font.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

const FontPtr& Font() {
    static FontPtr font = [] {
        std::string error;
        FontPtr f = FontAtlas::Load(FontAtlas::DefaultFontPath, 32, &error);
        EXPECT_TRUE(f) << error;
        return f;
    }();
    return font;
}

TEST(FontTest, AtlasHoldsCoverageInAlpha) {
    ASSERT_TRUE(Font());
    const auto& px = Font()->Atlas()->Pixels();
    int covered = 0;
    for (size_t i = 3; i < px.size(); i += 4)
        covered += px[i] > 128;
    EXPECT_GT(covered, 1000);
    EXPECT_EQ(px[0], 255); // white: the material colour tints it
    EXPECT_GT(Font()->LineHeight(), Font()->Ascent());
}

TEST(FontTest, LayoutAdvancesAlignsAndBreaksLines) {
    ASSERT_TRUE(Font());
    TextLayout one = Font()->Layout("AB", TextAlign::Left, TextVerticalAlign::Top);
    ASSERT_EQ(one.quads.size(), 2u);
    EXPECT_LT(one.quads[0].max.x, one.quads[1].max.x);
    EXPECT_NEAR(one.max.y, 0.0f, 1e-4f) << "top-aligned block ends at the origin";
    EXPECT_GE(one.min.x, -1e-4f);

    TextLayout centred = Font()->Layout("AB", TextAlign::Center, TextVerticalAlign::Middle);
    EXPECT_NEAR(centred.min.x, -centred.max.x, 1e-3f);
    EXPECT_NEAR(centred.min.y, -centred.max.y, 1e-3f);

    TextLayout right = Font()->Layout("AB", TextAlign::Right, TextVerticalAlign::Bottom);
    EXPECT_NEAR(right.max.x, 0.0f, 1e-4f);
    EXPECT_NEAR(right.min.y, 0.0f, 1e-4f);

    // Spaces advance without a quad; a new line starts one line height lower.
    TextLayout two = Font()->Layout("A B\nA", TextAlign::Left, TextVerticalAlign::Top);
    ASSERT_EQ(two.quads.size(), 3u);
    EXPECT_EQ(two.lineCount, 2);
    EXPECT_NEAR(two.quads[0].min.y - two.quads[2].min.y, Font()->LineHeight(), 1e-3f);
    EXPECT_NEAR(two.quads[0].min.x, two.quads[2].min.x, 1e-3f);
    // UVs of a glyph lie inside the atlas and its min corner reads lower in the image.
    for (const GlyphQuad& q : two.quads) {
        EXPECT_GE(q.uvMin.x, 0.0f);
        EXPECT_LE(q.uvMax.x, 1.0f);
        EXPECT_LT(q.uvMin.y, q.uvMax.y);
    }
}

TEST(FontTest, UnknownAndMalformedTextDrawsPlaceholders) {
    ASSERT_TRUE(Font());
    // U+4E2D is not in the atlas, "\xC3" is a truncated sequence, "é" is in Latin-1.
    TextLayout l = Font()->Layout("\xE4\xB8\xAD\xC3", TextAlign::Left);
    EXPECT_EQ(l.quads.size(), 2u);
    EXPECT_EQ(Font()->Layout("\xC3\xA9").quads.size(), 1u);
    EXPECT_TRUE(Font()->Layout("").quads.empty());
}

TEST(FontTest, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(FontAtlas::Load("/nonexistent.ttf", 32, &error));
    EXPECT_NE(error.find("/nonexistent.ttf"), std::string::npos);
}

} // namespace
