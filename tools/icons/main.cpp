// ironstride-icons RECIPE.json -o OUT.png — paints one icon recipe; run by the build for every recipe.
#include "icons.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[2]) != "-o") {
        std::fprintf(stderr, "usage: ironstride-icons RECIPE.json -o OUT.png\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ironstride-icons: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    icons::Image image = icons::Paint(text.str(), error);
    if (!error.empty()) {
        std::fprintf(stderr, "ironstride-icons: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!icons::WritePng(argv[3], image.size, image.size, image.rgba, error)) {
        std::fprintf(stderr, "ironstride-icons: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
