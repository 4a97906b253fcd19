#include "icons.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <filesystem>

namespace icons {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    // Written beside the target and renamed, so a failed run never leaves a half file the build trusts.
    std::filesystem::path target(path), temp = target;
    temp += ".part";
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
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

} // namespace icons
