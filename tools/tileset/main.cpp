// ironstride-tileset RECIPE.json -o OUT.png — paints one tileset sheet; run by the build.
#include "tileset.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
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
    // Written beside the target and renamed, so a failed run never leaves a half file the build trusts.
    std::filesystem::path target(argv[3]), temp = target;
    temp += ".part";
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    if (!stbi_write_png(temp.string().c_str(), sheet.width, sheet.height, 4, sheet.rgba.data(), sheet.width * 4)) {
        std::fprintf(stderr, "ironstride-tileset: cannot write %s\n", temp.string().c_str());
        return 1;
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::fprintf(stderr, "ironstride-tileset: %s: %s\n", argv[3], ec.message().c_str());
        return 1;
    }
    return 0;
}
