// Large scene files (levels of thousands of objects): references across the whole file, other files
// referred to from anywhere in it, and the first error in document order when there are several.
#include "asset_fixture.h"

#include <map>

using namespace platform;
using assets_test::AssetFolder;
using assets_test::Mover;

namespace {
constexpr int kObjects = 3000;

// Object k (ids 3k+1, its Mover 3k+2, its child 3k+3) points at the next object and at the Mover of
// the object 1500 further on, so references cross every slice boundary. `extra` is spliced into
// chosen objects' Mover.
std::string LargeScene(const std::map<int, std::string>& moverExtra = {},
                       const std::map<int, std::string>& objectExtra = {}) {
    std::string s = R"({"$type": "Scene", "objects": [)";
    for (int k = 0; k < kObjects; ++k) {
        int id = 3 * k + 1;
        auto mover = moverExtra.find(k);
        auto object = objectExtra.find(k);
        s += k ? "," : "";
        s += R"({"name": "U)" + std::to_string(k) + R"(", "id": )" + std::to_string(id) +
             R"(, "layer": )" + std::to_string(k % 32) + R"(, "position": [)" + std::to_string(k % 97) +
             R"(.25, 0, 1], "rotation": [0, )" + std::to_string(k % 360) + R"(, 0])" +
             (object != objectExtra.end() ? object->second : "") + R"(, "components": [{"$type": "Mover", "id": )" +
             std::to_string(id + 1) + R"(, "Speed": )" + std::to_string(k % 11) + R"(.5, "Target": )" +
             std::to_string(3 * ((k + 1) % kObjects) + 1) + R"(, "Buddy": )" +
             std::to_string(3 * ((k + 1500) % kObjects) + 2) + R"(, "Path": [)" + std::to_string(id) + "]" +
             (mover != moverExtra.end() ? mover->second : "") + R"(}], "children": [{"id": )" +
             std::to_string(id + 2) + R"(, "active": false, "components": [{"$type": "Health", "Value": )" +
             std::to_string(k) + "}]}]}";
    }
    return s + "]}";
}

class LargeSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(db.AddRoot(folder.root()));
        folder.Write("presets/mech.json", R"({"$type": "Preset", "Health": 80})");
        folder.Write("templates/crate.json", R"({"$type": "Template", "root": {"name": "Crate"}})");
    }

    // Loads `text` as a scene file: null with `error` set when it is refused.
    std::shared_ptr<const SceneFile> Load(const std::string& text, std::string& error) {
        folder.Write("scenes/large.json", text);
        db.UnloadUnused(); // forgets the last refusal too
        return db.Load<SceneFile>("scenes/large.json", &error);
    }

    AssetFolder folder;
    AssetDatabase db;
};
} // namespace

TEST_F(LargeSceneTest, LoadsWithReferencesAcrossTheWholeFile) {
    std::string error;
    auto file = Load(LargeScene({{900, R"(, "Settings": "presets/mech.json")"}},
                                {{2400, R"(, "children": [{"template": "templates/crate.json", "name": "C"}])"}}),
                     error);
    ASSERT_TRUE(file) << error;
    ASSERT_EQ(file->objects.size(), std::size_t(kObjects));
    const auto& mover = *static_cast<const Mover*>(file->objects[2999].components.at(0).prototype.get());
    EXPECT_EQ(mover.Target.handle().index, 1u);   // object 0
    EXPECT_EQ(mover.Buddy.handle().index, 4499u); // object 1499's Mover
    const auto& settings = *static_cast<const Mover*>(file->objects[900].components.at(0).prototype.get());
    ASSERT_TRUE(settings.Settings);
    EXPECT_EQ(settings.Settings->Health, 80);
    ASSERT_TRUE(file->objects[2400].children.at(0).instanceOf);
    EXPECT_EQ(file->objects[2400].children.at(0).instanceOf->path, "templates/crate.json");
}

// With damage in several places, the first in document order is reported.
TEST_F(LargeSceneTest, ReportsTheFirstError) {
    struct Case {
        const char* what;
        std::map<int, std::string> mover, object;
        std::string expected;
    };
    const Case cases[] = {
        {"content errors in the second and fourth runs",
         {{1000, R"(, "Speed": "fast")"}, {2600, R"(, "Nope": 1)"}},
         {},
         "assets/scenes/large.json: /objects/1000/components/0/Speed: expected a number, found \"fast\""},
        {"an unknown type before a content error in the same run",
         {{1601, R"(, "Speed": true)"}},
         {{1600, R"(, "components": [{"$type": "Nothing"}])"}},
         "assets/scenes/large.json: /objects/1600/components/0/$type: unknown component type \"Nothing\""},
        {"a missing asset in a run read again, before a content error in a later run",
         {{800, R"(, "Settings": "presets/missing.json")"}, {2000, R"(, "Speed": null)"}},
         {},
         "assets/scenes/large.json: /objects/800/components/0/Settings: \"presets/missing.json\": no such asset"},
        {"a content error before a missing asset in a later run",
         {{100, R"(, "Speed": null)"}, {2000, R"(, "Settings": "presets/missing.json")"}},
         {},
         "assets/scenes/large.json: /objects/100/components/0/Speed: expected a number, found null"},
        {"an id declared in the first run and again in the last",
         {},
         {{2950, R"(, "id": 4)"}},
         "assets/scenes/large.json: /objects/2950/id: id 4 is already used at /objects/1/id"},
        {"a reference to no id across runs", {{1200, R"(, "Target": 999999)"}}, {}, "found 999999, which no object"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Load(LargeScene(c.mover, c.object), error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

// A template instance of the file being loaded, far into it, is refused; an earlier error still wins.
TEST_F(LargeSceneTest, RefusesAFileThatContainsItself) {
    const std::map<int, std::string> instances{{300, R"(, "children": [{"template": "templates/crate.json"}])"},
                                               {2100, R"(, "children": [{"template": "scenes/large.json"}])"}};
    std::string error;
    EXPECT_FALSE(Load(LargeScene({{700, R"(, "Speed": false)"}}, instances), error));
    EXPECT_EQ(error, "assets/scenes/large.json: /objects/700/components/0/Speed: expected a number, found false");
    EXPECT_FALSE(Load(LargeScene({}, instances), error));
    EXPECT_EQ(error, "assets/scenes/large.json: /objects/2100/children/0/template: template \"scenes/large.json\" "
                     "contains itself");
}
