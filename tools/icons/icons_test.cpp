// The icon painter: shapes land where the recipe puts them, antialiased at their edges, erasing cuts,
// and a broken recipe names its fault.
#include "icons.h"

#include <gtest/gtest.h>

namespace {

struct Pixel {
    int r, g, b, a;
};
Pixel At(const icons::Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(std::size_t(y) * img.size + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(IconPainter, ShapesPaintInOrderAndEraseCutsThemOut) {
    std::string error;
    icons::Image img = icons::Paint(R"({"size": 100, "shapes": [
        {"box": [0, 0, 50, 100], "color": "#FF0000"},
        {"circle": [50, 50, 20.5], "color": "#0000FF80"},
        {"box": [10, 10, 20, 20], "erase": true}]})",
                                    error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(img.size, 100);
    EXPECT_EQ(At(img, 5, 50).r, 255);                      // inside the red half
    EXPECT_EQ(At(img, 90, 90).a, 0);                       // outside everything
    EXPECT_EQ(At(img, 15, 15).a, 0);                       // erased
    Pixel over = At(img, 45, 50), alone = At(img, 55, 50); // half-transparent blue over red / alone
    EXPECT_EQ(over.a, 255);
    EXPECT_NEAR(over.r, 127, 2);
    EXPECT_NEAR(over.b, 128, 2);
    EXPECT_NEAR(alone.a, 128, 1);
    EXPECT_EQ(alone.b, 255);      // straight alpha: the colour stays whole
    int edge = At(img, 70, 50).a; // the rim crosses this pixel: half covered
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 128);
}

TEST(IconPainter, ABrokenRecipeNamesItsFault) {
    struct Case {
        const char* recipe;
        const char* fault;
    };
    for (Case c :
         {Case{"not json", "not a JSON object"}, Case{R"({"size": 2, "shapes": []})", "size"},
          Case{R"({"size": 16})", "no shapes"},
          Case{R"({"size": 16, "shapes": [{"star": [1]}]})", "shape 0: a shape needs"},
          Case{R"({"size": 16, "shapes": [{"circle": [1, 2]}]})", "circle wants"},
          Case{R"({"size": 16, "shapes": [{"circle": [1, 2, 3], "color": "red"}]})", "color wants"}}) {
        std::string error;
        icons::Image img = icons::Paint(c.recipe, error);
        EXPECT_TRUE(img.rgba.empty()) << c.recipe;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.recipe << " -> " << error;
    }
}

} // namespace
