// ironstride-icons RECIPE.json -o OUT.png — paints one icon recipe; run by the build for every recipe.
#include "icons.h"

int main(int argc, char** argv) {
    return icons::PainterMain(argc, argv, "ironstride-icons", [](const std::string& recipe, icons::Picture& out,
                                                                 std::string& error) {
        icons::Image image = icons::Paint(recipe, error);
        out = {image.size, image.size, std::move(image.rgba)};
        return error.empty();
    });
}
