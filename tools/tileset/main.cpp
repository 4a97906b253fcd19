// ironstride-tileset RECIPE.json -o OUT.png — paints one tileset sheet; run by the build.
#include "icons.h"
#include "tileset.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[2]) != "-o") {
        std::fprintf(stderr, "usage: ironstride-tileset RECIPE.json -o OUT.png\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ironstride-tileset: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    tileset::Sheet sheet = tileset::Paint(text.str(), error);
    if (!error.empty()) {
        std::fprintf(stderr, "ironstride-tileset: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!icons::WritePng(argv[3], sheet.width, sheet.height, sheet.rgba, error)) {
        std::fprintf(stderr, "ironstride-tileset: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
