// ironstride-tileset RECIPE.json -o OUT.png — paints one tileset sheet; run by the build.
#include "icons.h"
#include "tileset.h"

int main(int argc, char** argv) {
    return icons::PainterMain(argc, argv, "ironstride-tileset", [](const std::string& recipe, icons::Picture& out,
                                                                   std::string& error) {
        tileset::Sheet sheet = tileset::Paint(recipe, error);
        out = {sheet.width, sheet.height, std::move(sheet.rgba)};
        return error.empty();
    });
}
