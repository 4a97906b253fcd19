// Every shipped scene and template file reads to the same description through the quick reader as
// through the checking reader alone: the quick reader is only ever a shortcut.
#include "platform/assets/assets.h"
#include "platform/assets/description_dump.h"
#include "platform/assets/object_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;
using namespace platform;

// The file's description as text, read afresh (a new database) with quick reading on or off; empty
// for another asset type.
std::string Dump(const std::string& relative, bool quick, std::string& error) {
    assets_detail::SetQuickReading(quick);
    AssetDatabase db;
    db.AddRoot(std::string(IRONSTRIDE_SOURCE_DIR) + "/assets", "assets");
    db.AddRoot(std::string(IRONSTRIDE_BINARY_DIR) + "/assets", "assets"); // generated sounds and icons
    auto asset = db.Load<Asset>(relative, &error);
    assets_detail::SetQuickReading(true);
    if (auto* scene = dynamic_cast<const SceneFile*>(asset.get())) return description_dump::Of(*scene);
    if (auto* t = dynamic_cast<const Template*>(asset.get())) return description_dump::Of(*t);
    return {};
}

TEST(ShippedDescriptions, EveryTemplateAndSceneReadsTheSameThroughBothReaders) {
    const fs::path root = fs::path(IRONSTRIDE_SOURCE_DIR) / "assets";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        if (s.find("\"Template\"") == std::string::npos && s.find("\"Scene\"") == std::string::npos) continue;
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        std::string quickError, checkingError;
        const std::string quick = Dump(relative, true, quickError);
        const std::string checking = Dump(relative, false, checkingError);
        EXPECT_EQ(quickError, "") << relative;
        EXPECT_EQ(checkingError, "") << relative;
        EXPECT_EQ(quick, checking) << relative;
        files += !quick.empty(); // not another asset type that names one of them
    }
    EXPECT_GE(files, 50); // the shipped templates and scenes were found
}

} // namespace
