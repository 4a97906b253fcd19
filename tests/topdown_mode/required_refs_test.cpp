// References a feature cannot work without are load errors naming the file and the field, not a
// feature that silently does nothing in play.
#include "platform/assets/asset_database.h"
#include "platform/assets/template.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(RequiredReferences, AnUnsetOneFailsTheLoadNamingFileAndField) {
    struct Case {
        const char* file;
        const char* json;
        const char* error; // the end of the load error
    };
    // The two mode files mirror each other: one gives the hero template and omits the guard's, the
    // other the reverse, so each field is shown to be required by itself. In the last case the
    // path walks into the template, where the panel is the root's first component, hence
    // /root/components/0.
    const Case cases[] = {
        {"mode.json", R"({"$type": "TopDownSettings", "heroTemplate": "topdown/actors/hero.json"})",
         "mode.json: /guardTemplate: required: expected a Template asset, found null"},
        {"mode_no_hero.json", R"({"$type": "TopDownSettings", "guardTemplate": "topdown/actors/guard.json"})",
         "mode_no_hero.json: /heroTemplate: required: expected a Template asset, found null"},
        {"click.json", R"({"$type": "SoundPreset", "Volume": 0.5})",
         "click.json: /Clip: required: expected a AudioClip asset, found null"},
        {"pause.json", R"({"$type": "Template", "root": {"name": "Pause", "components": [{"$type": "PausePanel"}]}})",
         "pause.json: /root/components/0/ButtonPause: required: expected the local id of a UIButton component, found null"},
    };
    support::TempFolder folder("required-refs");
    platform::AssetDatabase db;
    ASSERT_TRUE(db.AddRoot(folder.path(), "broken"));
    // The mode files name templates under topdown/actors, so the shipped folder has to be a root
    // as well; otherwise the reference that is given could fail before the one left out.
    ASSERT_TRUE(db.AddRoot(std::string(IRONSTRIDE_SOURCE_DIR) + "/assets", "assets"));
    ASSERT_TRUE(db.AddRoot(std::string(IRONSTRIDE_BINARY_DIR) + "/assets", "assets")); // the sounds
    for (const Case& c : cases) {
        folder.Write(c.file, c.json);
        std::string error;
        // Asking for the base type Asset lets one loop load settings, sound presets and templates
        // alike.
        EXPECT_FALSE(db.Load(c.file, platform::TypeOf<platform::Asset>(), &error)) << c.file;
        EXPECT_TRUE(error.ends_with(c.error)) << error;
    }
}

} // namespace
