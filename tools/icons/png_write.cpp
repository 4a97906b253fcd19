/*
 * Encodes RGBA pixels as a PNG and runs the shared command line of a painter tool. PainterMain
 * reads the recipe file into a string, hands it to the paint callback and passes the resulting
 * Picture to WritePng; the first step that fails prints one message to stderr and ends the run.
 */
#include "icons.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace icons {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    // Written beside the target and renamed, so a failed run never leaves a half file the build trusts.
    std::filesystem::path target(path), temp = target;
    temp += ".part";
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // Only the bare pointer is passed on, so rgba must hold width * height * 4 bytes; the last
    // argument is the byte distance between rows.
    if (!stbi_write_png(temp.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + temp.string();
        return false;
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        error = path + ": " + ec.message();
        return false;
    }
    return true;
}

// Exit status 2 means wrong arguments, 1 a failed read, paint or write.
int PainterMain(int argc, char** argv, const char* tool,
                const std::function<bool(const std::string& recipe, Picture& out, std::string& error)>& paint) {
    if (argc != 4 || std::string(argv[2]) != "-o") {
        std::fprintf(stderr, "usage: %s RECIPE.json -o OUT.png\n", tool);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    Picture picture;
    if (!paint(text.str(), picture, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", tool, argv[1], error.c_str());
        return 1;
    }
    if (!WritePng(argv[3], picture.width, picture.height, picture.rgba, error)) {
        std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
        return 1;
    }
    return 0;
}

} // namespace icons
