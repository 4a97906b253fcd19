// Scene files read with the quick reader first and with the checking reader alone give the same
// description, or the same error: the quick reader accepts nothing the checking one refuses, and
// where it gives up on a valid file the file still loads.
#include "asset_fixture.h"
#include "description_dump.h"
#include "platform/assets/object_reader.h"

#include <gtest/gtest.h>

namespace {
using namespace platform;
using assets_test::AssetFolder;

struct Gauge : Component {
    float Level = 0;
    int32_t Count = 0;
    std::string Label = "x";
    std::vector<Vec3> Points;
    std::vector<float> Weights;
    Ref<Object> Owner;
    Ref<Gauge> Twin;
    static void Describe(TypeBuilder<Gauge>& t) {
        t.Field("Level", &Gauge::Level);
        t.Field("Count", &Gauge::Count).Range(0, 10);
        t.Field("Label", &Gauge::Label);
        t.Field("Points", &Gauge::Points);
        t.Field("Weights", &Gauge::Weights);
        t.Field("Owner", &Gauge::Owner);
        t.Field("Twin", &Gauge::Twin);
    }
};
// A field spelled like a component's own member: the file's "enabled" is the component's flag.
struct Switch : Component {
    bool enabled = false;
    static void Describe(TypeBuilder<Switch>& t) { t.Field("enabled", &Switch::enabled); }
};

struct Read {
    std::string error, dump;
};
Read Load(const AssetFolder& folder, bool quick) {
    assets_detail::SetQuickReading(quick);
    AssetDatabase db;
    db.AddRoot(folder.root());
    Read r;
    if (auto file = db.Load<SceneFile>("scenes/s.json", &r.error)) r.dump = description_dump::Of(*file);
    assets_detail::SetQuickReading(true);
    return r;
}

std::string Scene(const std::string& objects) {
    return R"({"$type": "Scene", "objects": [)" + objects + "]}";
}

class QuickReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TypeOf<Gauge>();
        TypeOf<Switch>();
        folder.Write("templates/t.json",
                     R"({"$type": "Template", "root": {"name": "T", "components": [{"$type": "Gauge"}]}})");
    }
    AssetFolder folder;
};

TEST_F(QuickReaderTest, ValidFilesReadTheSameEitherWay) {
    const char* cases[] = {
        // fields in declared order, every kind the quick reader reads itself
        R"({"name": "A", "id": 1, "active": false, "layer": 3, "position": [1, 2.5, -3], "rotation": [10, 20, 30],
            "scale": [2, 2, 2], "components": [{"$type": "Gauge", "id": 2, "enabled": false, "Level": 0.1,
            "Count": 10, "Label": "long enough to leave the short-string buffer", "Points": [[1, 2, 3], [4, 5, 6]],
            "Weights": [1, 0.5], "Owner": 1, "Twin": 2}],
            "children": [{"name": "B", "id": 3, "components": [{"$type": "Gauge", "Owner": null, "Twin": null}]}]})",
        // members in any order, "$type" last, a member written twice (the last one holds)
        R"({"components": [{"Twin": 5, "Level": 2, "Level": 3, "Count": 1, "$type": "Gauge", "id": 5}], "id": 4,
            "name": "first", "name": "second"})",
        // numbers the checking reader takes and the quick one leaves to it
        R"({"id": 6.0, "layer": 2.0, "components": [{"$type": "Gauge", "Count": 4.0, "Level": 10000000000000000000,
            "Owner": 6.0}]})",
        // empty lists, a field spelled like a component member
        R"({"components": [], "children": [{"components": [{"$type": "Switch", "enabled": true}]}]},
           {"components": [{"$type": "Gauge", "Points": [], "Weights": [], "Label": ""}]})",
        // a template instance with its overrides
        R"({"template": "templates/t.json", "id": 9, "name": "copy", "position": [1, 0, 0], "active": false})",
        R"({"name": "a \"quoted\" \\ name\u00e9"})",
    };
    for (const char* objects : cases) {
        folder.Write("scenes/s.json", Scene(objects));
        Read quick = Load(folder, true), checking = Load(folder, false);
        EXPECT_EQ(quick.error, "") << objects;
        EXPECT_EQ(checking.error, "") << objects;
        EXPECT_NE(quick.dump, "") << objects;
        EXPECT_EQ(quick.dump, checking.dump) << objects;
    }
}

TEST_F(QuickReaderTest, BrokenFilesFailTheSameEitherWay) {
    const char* cases[] = {
        R"({"components": [{"$type": "Gauge", "Count": 11}]})",        // out of its span
        R"({"components": [{"$type": "Gauge", "Count": 2.5}]})",       // not an integer
        R"({"components": [{"$type": "Gauge", "Level": 1e39}]})",      // past float range
        R"({"components": [{"$type": "Gauge", "Level": "1"}]})",       // a string for a number
        R"({"components": [{"$type": "Gauge", "Points": [[1, 2]]}]})", // two numbers for three
        R"({"components": [{"$type": "Gauge", "Points": [[1, 2, "3"]]}]})",
        R"({"components": [{"$type": "Gauge", "Weights": [1, null]}]})",
        R"({"components": [{"$type": "Gauge", "Speed": 1}]})",         // no such field
        R"({"components": [{"$type": "Gauge", "Owner": 0}]})",         // not a local id
        R"({"components": [{"$type": "Gauge", "Owner": 7}]})",         // no such id in the file
        R"({"id": 1, "components": [{"$type": "Gauge", "Twin": 1}]})", // an object's id for a component
        R"({"id": 1}, {"id": 1})",                                     // an id used twice
        R"({"components": [{"$type": "Gauge", "enabled": 1}]})",
        R"({"components": [{"$type": "Nothing"}]})",
        R"({"components": [{"Level": 1}]})", // no "$type"
        R"({"layer": 32})",
        R"({"position": [1, 2]})",
        R"({"template": "templates/t.json", "components": []})", // an instance with components
        R"({"template": "templates/missing.json"})",
        R"({"colour": 1})",
        R"(3)",
    };
    for (const char* objects : cases) {
        folder.Write("scenes/s.json", Scene(objects));
        Read quick = Load(folder, true), checking = Load(folder, false);
        EXPECT_NE(quick.error, "") << objects;
        EXPECT_EQ(quick.error, checking.error) << objects;
        EXPECT_EQ(quick.dump, "") << objects;
    }
}

} // namespace
