// Any bytes as a JSON asset file, loaded as the game and the checker load content: type dispatch,
// every field kind, spans and required references, scenes and templates with their local ids.
// Scenes and templates are read twice, through the quick reader and through the checking reader
// alone, and must give the same error or the same description.
#include "../platform/assets/description_dump.h"
#include "platform/assets/assets.h"
#include "platform/assets/object_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {
std::filesystem::path Folder() {
    static const std::filesystem::path dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("ironstride-fuzz-json-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = Folder() / "input.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::string error[2], dump[2];
    for (int checkingOnly = 0; checkingOnly < 2; ++checkingOnly) {
        platform::assets_detail::SetQuickReading(!checkingOnly);
        platform::AssetDatabase db; // fresh each time: nothing cached from the previous input
        db.AddRoot(Folder(), "assets");
        auto asset = db.Load<platform::Asset>("input.json", &error[checkingOnly]);
        if (auto* scene = dynamic_cast<const platform::SceneFile*>(asset.get()))
            dump[checkingOnly] = description_dump::Of(*scene);
        else if (auto* t = dynamic_cast<const platform::Template*>(asset.get()))
            dump[checkingOnly] = description_dump::Of(*t);
        else if (asset)
            break; // another asset type: read once
    }
    platform::assets_detail::SetQuickReading(true);
    if (error[0] != error[1] || dump[0] != dump[1]) {
        std::fprintf(stderr, "the quick reader differs:\n%s\n%s\n--\n%s\n--\n%s\n", error[0].c_str(),
                     error[1].c_str(), dump[0].c_str(), dump[1].c_str());
        std::abort();
    }
    return 0;
}
