// Any bytes as a JSON asset file, loaded as the game and the checker load content: type dispatch,
// every field kind, spans and required references, scenes and templates with their local ids.
#include "platform/assets/assets.h"
#include "platform/assets/object_reader.h"

#include <simdjson.h>

#include <cstdint>
#include <cstdlib>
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
// A scene read on one thread and split in runs over three threads (as a large file is, from any
// size here): the same error, or the same objects.
void CompareSplitReading(platform::AssetDatabase& db, const std::filesystem::path& file) {
    using namespace platform;
    simdjson::padded_string text;
    if (simdjson::padded_string::load(file.string()).get(text)) return;
    json::ParserLease lease;
    json::Value root;
    json::ObjectView object;
    std::string error;
    std::string_view typeName;
    json::Value typeValue;
    if (!lease.Parse(std::string_view(text.data(), text.size()), true, root, error) || !root.GetObject(object) ||
        !object.Find("$type", typeValue) || !typeValue.GetString(typeName) || typeName != "Scene")
        return;
    LoadRequest request{"input.json", file, "assets/input.json", &db};
    assets_detail::SceneSplit one, split;
    one.minObjects = SIZE_MAX;
    split.minObjects = 1;
    split.threads = 3;
    SceneFile a, b;
    std::string errorA, errorB;
    bool okA = assets_detail::ReadSceneFile(db, request, object, a, errorA, one);
    bool okB = assets_detail::ReadSceneFile(db, request, object, b, errorB, split);
    if (okA != okB || errorA != errorB || a.objects.size() != b.objects.size()) std::abort();
    for (std::size_t i = 0; okA && i < a.objects.size(); ++i) {
        const ObjectDesc &x = a.objects[i], &y = b.objects[i];
        if (x.name != y.name || x.id != y.id || x.components.size() != y.components.size() ||
            x.children.size() != y.children.size())
            std::abort();
        for (std::size_t k = 0; k < x.components.size(); ++k)
            if (ToJson(*x.components[k].type, x.components[k].prototype.get()) !=
                ToJson(*y.components[k].type, y.components[k].prototype.get()))
                std::abort();
    }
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
    CompareSplitReading(db, file);
    return 0;
}
