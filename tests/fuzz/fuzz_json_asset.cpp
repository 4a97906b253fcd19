// Any bytes as a JSON asset file, loaded as the game and the checker load content: type dispatch,
// every field kind, spans and required references, scenes and templates with their local ids.
#include "platform/assets/assets.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {
std::filesystem::path Folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("ironstride-fuzz-json-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = Folder() / "input.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 std::streamsize(size));
    platform::AssetDatabase db; // fresh each time: nothing cached from the previous input
    db.AddRoot(Folder(), "assets");
    std::string error;
    (void)db.Load<platform::Asset>("input.json", &error);
    return 0;
}
