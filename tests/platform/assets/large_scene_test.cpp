// Large scene files are built on several threads after the parse: the result and the first error must
// be what reading the file on one thread gives.
#include "asset_fixture.h"
#include "platform/assets/object_reader.h"

#include <limits>
#include <map>

using namespace platform;
using assets_test::AssetFolder;

namespace {
constexpr int kObjects = 3000; // above the size from which files are split; 750 per slice at 4 threads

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

void Dump(const ObjectDesc& o, std::string& out) {
    out += o.name + " " + std::to_string(o.id) + (o.active ? " on " : " off ") + std::to_string(o.layer);
    for (float v : {o.position.x, o.position.y, o.position.z, o.rotation.w, o.rotation.x, o.rotation.y,
                    o.rotation.z, o.scale.x, o.scale.y, o.scale.z})
        out += " " + std::to_string(v);
    if (o.instanceOf) out += " instance of " + o.instanceOf->path;
    for (const ComponentDesc& c : o.components)
        out += " [" + c.type->name + " " + std::to_string(c.id) + (c.enabled ? " " : " disabled ") +
               ToJson(*c.type, c.prototype.get()) + "]";
    out += " {";
    for (const ObjectDesc& child : o.children)
        Dump(child, out);
    out += "}\n";
}

class LargeSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(db.AddRoot(folder.root()));
        folder.Write("presets/mech.json", R"({"$type": "Preset", "Health": 80})");
        folder.Write("templates/crate.json", R"({"$type": "Template", "root": {"name": "Crate"}})");
    }

    // Reads `text` as a scene file, split in `threads` runs (1: on this thread alone). The dump of
    // what was built, or the error.
    std::string Read(const std::string& text, unsigned threads) {
        json::ParserLease lease;
        json::Value root;
        json::ObjectView object;
        std::string error;
        if (!lease.Parse(text, false, root, error)) return error;
        EXPECT_TRUE(root.GetObject(object));
        LoadRequest request{"scenes/large.json", folder.root() / "scenes/large.json", "assets/scenes/large.json", &db};
        assets_detail::SceneSplit split;
        split.minObjects = threads > 1 ? 1 : std::numeric_limits<std::size_t>::max();
        split.threads = threads;
        SceneFile file;
        if (!assets_detail::ReadSceneFile(db, request, object, file, error, split)) return "error: " + error;
        std::string out;
        for (const ObjectDesc& o : file.objects)
            Dump(o, out);
        return out;
    }

    AssetFolder folder;
    AssetDatabase db;
};
} // namespace

// References to other files (an asset field, a template instance) in some runs: the loading thread
// loads them for the threads building those runs.
TEST_F(LargeSceneTest, SplitReadingBuildsWhatOneThreadBuilds) {
    std::string text = LargeScene({{900, R"(, "Settings": "presets/mech.json")"}},
                                  {{2400, R"(, "children": [{"template": "templates/crate.json", "name": "C"}])"}});
    std::string serial = Read(text, 1);
    ASSERT_EQ(serial.rfind("error", 0), std::string::npos) << serial;
    EXPECT_NE(serial.find("instance of templates/crate.json"), std::string::npos);
    for (unsigned threads : {2u, 3u, 4u, 7u})
        EXPECT_EQ(Read(text, threads), serial) << threads << " threads";

    // Through the database, as the game loads it.
    folder.Write("scenes/large.json", text);
    std::string error;
    auto file = db.Load<SceneFile>("scenes/large.json", &error);
    ASSERT_TRUE(file) << error;
    std::string loaded;
    for (const ObjectDesc& o : file->objects)
        Dump(o, loaded);
    EXPECT_EQ(loaded, serial);
}

// With damage in several runs, the first in document order is reported, exactly as on one thread.
TEST_F(LargeSceneTest, SplitReadingReportsTheFirstError) {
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
        std::string text = LargeScene(c.mover, c.object);
        std::string serial = Read(text, 1);
        ASSERT_EQ(serial.rfind("error: ", 0), 0u) << c.what << ": " << serial.substr(0, 200);
        EXPECT_NE(serial.find(c.expected), std::string::npos) << c.what << ": " << serial;
        for (unsigned threads : {2u, 4u})
            EXPECT_EQ(Read(text, threads), serial) << c.what << ", " << threads << " threads";
    }
}

// Through the database: a run's template instance of the file being loaded is refused as on one thread.
TEST_F(LargeSceneTest, SplitReadingRefusesAFileThatContainsItself) {
    folder.Write("scenes/large.json",
                 LargeScene({{700, R"(, "Speed": false)"}},
                            {{300, R"(, "children": [{"template": "templates/crate.json"}])"},
                             {2100, R"(, "children": [{"template": "scenes/large.json"}])"}}));
    std::string error;
    EXPECT_FALSE(db.Load<SceneFile>("scenes/large.json", &error));
    EXPECT_EQ(error, "assets/scenes/large.json: /objects/700/components/0/Speed: expected a number, found false");
    folder.Write("scenes/large.json",
                 LargeScene({}, {{300, R"(, "children": [{"template": "templates/crate.json"}])"},
                                 {2100, R"(, "children": [{"template": "scenes/large.json"}])"}}));
    db.UnloadUnused();
    EXPECT_FALSE(db.Load<SceneFile>("scenes/large.json", &error));
    EXPECT_EQ(error, "assets/scenes/large.json: /objects/2100/children/0/template: template \"scenes/large.json\" "
                     "contains itself");
}
