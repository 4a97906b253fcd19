/*
 * Loads small files written into a temporary folder and checks either the object that comes back
 * or the exact text of the refusal. Tests on the fixture start with a new folder and a new
 * database that has this folder as its first root, so the files a test writes are the ones it can
 * load. One path means one shared object, so successful loads are often compared by pointer. A
 * refused load returns null and fills the error string. The last test goes through the default
 * database instead, because loading by resource name takes no database.
 */
#include "asset_fixture.h"

using namespace platform;
using assets_test::AssetFolder;
using assets_test::Preset;

namespace {
class AssetDatabaseTest : public ::testing::Test {
  protected:
    // A failed assertion here keeps the test body from running, so no test works on a database
    // without a root.
    void SetUp() override { ASSERT_TRUE(db.AddRoot(folder.root())); }
    // Declared before the database, so it is destroyed after it: the files stay on disk for as
    // long as the database lives.
    AssetFolder folder;
    AssetDatabase db;
};
} // namespace

TEST_F(AssetDatabaseTest, SamePathSameObjectWithDefaultsFromInitialisers) {
    // SpeedMove is left out on purpose: it must keep the 10 from its member initialiser, while
    // Health goes from 100 to 50.
    folder.Write("presets/mech.json", R"({"$type": "Preset", "Health": 50})");
    std::string error;
    auto a = db.Load<Preset>("presets/mech.json", &error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->Health, 50);
    EXPECT_EQ(a->SpeedMove, 10.0f);
    EXPECT_EQ(a->path, "presets/mech.json");
    // Other spellings of the path must be reduced to the same key, otherwise each would load a
    // second copy and the pointers would differ.
    EXPECT_EQ(a, db.Load<Preset>("presets/./mech.json"));
    EXPECT_EQ(a, db.Load<Preset>("presets//mech.json"));
    EXPECT_EQ(a, std::dynamic_pointer_cast<const Preset>(db.Load<Asset>("presets/mech.json")));
}

TEST_F(AssetDatabaseTest, LaterFoldersAreSearchedInOrder) {
    AssetFolder generated;
    // The second argument is the name the folder goes by in messages, which is why the error below
    // starts with build/assets.
    ASSERT_TRUE(db.AddRoot(generated.root(), "build/assets"));
    folder.Write("a.json", R"({"$type": "Preset", "Health": 1})");
    generated.Write("a.json", R"({"$type": "Preset", "Health": 2})");
    generated.Write("b.json", R"({"$type": "Preset", "Health": 3})");
    // a.json lies in both folders and the one added first wins, giving 1 and not 2. b.json is only
    // in the second, so the search must go on to it and give 3.
    EXPECT_EQ(db.Load<Preset>("a.json")->Health, 1);
    EXPECT_EQ(db.Load<Preset>("b.json")->Health, 3);
    generated.Write("c.json", R"({"$type": "Preset", "Health": "x"})");
    std::string error;
    EXPECT_FALSE(db.Load<Preset>("c.json", &error));
    EXPECT_EQ(error, R"(build/assets/c.json: /Health: expected a 32-bit integer, found "x")");
}

TEST_F(AssetDatabaseTest, PathsThatLeaveTheFolderAreRefused) {
    // The targets outside the folder really exist, so a load that got past the check would succeed
    // and not merely fail with "no such asset".
    std::ofstream(folder.base() / "secret.json") << R"({"$type": "Preset"})";
    std::filesystem::create_directories(folder.base() / "outside");
    std::ofstream(folder.base() / "outside" / "x.json") << R"({"$type": "Preset"})";
    // These links lie inside the folder, so their paths look harmless; only resolving them shows
    // where they lead. One is a link to a file, the other a link to a folder in the middle of a
    // path.
    std::filesystem::create_symlink(folder.base() / "secret.json", folder.root() / "escape.json");
    std::filesystem::create_directory_symlink(folder.base() / "outside", folder.root() / "link");
    folder.Write("inside.json", R"({"$type": "Preset", "Health": 4})");
    std::filesystem::create_symlink(folder.root() / "inside.json", folder.root() / "alias.json");

    // A path refused for its spelling is quoted as it was asked for. One refused for what is on
    // disk is named under its root, as in assets/escape.json.
    struct Case {
        const char* path;
        const char* error;
    } cases[] = {
        {"/etc/passwd", R"("/etc/passwd": leaves the asset folder (absolute path))"},
        {"../secret.json", R"("../secret.json": leaves the asset folder (".."))"},
        {"presets/../../secret.json", R"("presets/../../secret.json": leaves the asset folder (".."))"},
        {"escape.json", "assets/escape.json: leaves the asset folder (through a symbolic link)"},
        {"link/x.json", "assets/link/x.json: leaves the asset folder (through a symbolic link)"},
        {"a\\b.json", R"("a\b.json": is not a relative path with forward slashes)"},
        {"", R"("": is an empty asset path)"},
        {"none.json", "assets/none.json: no such asset"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so a message left from the case before cannot pass for this
        // one.
        std::string error;
        EXPECT_FALSE(db.Load<Preset>(c.path, &error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
    // A link that stays inside the folder is fine.
    auto alias = db.Load<Preset>("alias.json");
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->Health, 4);

    // The same holds for a path inside a file.
    folder.Write("refer.json", R"({"$type": "Preset", "Next": "../secret.json"})");
    std::string error;
    EXPECT_FALSE(db.Load<Preset>("refer.json", &error));
    EXPECT_EQ(error, R"(assets/refer.json: /Next: "../secret.json": leaves the asset folder (".."))");
}

TEST_F(AssetDatabaseTest, BadFilesGiveOneLineNamingFilePointerAndExpectation) {
    // Written ahead of the table because later cases refer to them: value.json is broken in
    // itself, other.json is sound but of another type.
    folder.Write("bad/value.json", R"({"$type": "Preset", "SpeedMove": "fast"})");
    folder.Write("bad/other.json", R"({"$type": "OtherPreset"})");
    struct Case {
        const char* file;
        const char* text;
        const char* error;
    } cases[] = {
        {"bad/notype.json", R"({"Health": 1})",
         "assets/bad/notype.json: /$type: missing: expected the asset's type name"},
        {"bad/array.json", R"([1])",
         R"(assets/bad/array.json: expected an object with "$type", found an array)"},
        {"bad/unknown.json", R"({"$type": "Nope"})",
         R"(assets/bad/unknown.json: /$type: unknown type "Nope")"},
        {"bad/component.json", R"({"$type": "Mover"})",
         R"(assets/bad/component.json: /$type: expected an asset type, found "Mover" (a component type))"},
        {"bad/field.json", R"({"$type": "Preset", "Helth": 1})",
         R"(assets/bad/field.json: /Helth: Preset has no field "Helth")"},
        {"bad/dangling.json", R"({"$type": "Preset", "Next": "presets/none.json"})",
         R"(assets/bad/dangling.json: /Next: "presets/none.json": no such asset)"},
        {"bad/wrongtype.json", R"({"$type": "Preset", "Next": "bad/other.json"})",
         R"(assets/bad/wrongtype.json: /Next: "bad/other.json": expected a Preset asset, found a OtherPreset)"},
        {"bad/template.json", R"({"$type": "Preset", "Template": "bad/other.json"})",
         R"(assets/bad/template.json: /Template: "bad/other.json": expected a Template asset, found a OtherPreset)"},
        // A broken asset that another refers to is reported where it is broken.
        {"bad/nested.json", R"({"$type": "Preset", "Next": "bad/value.json"})",
         R"(assets/bad/value.json: /SpeedMove: expected a number, found "fast")"},
    };
    for (const Case& c : cases) {
        // Every case has a file name of its own, so no result kept from an earlier case can answer
        // for it.
        folder.Write(c.file, c.text);
        std::string error;
        EXPECT_FALSE(db.Load<Preset>(c.file, &error)) << c.file;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // The file is sound and only the requested type is wrong, so the message has no pointer into
    // the file.
    EXPECT_FALSE(db.Load<Preset>("bad/other.json", &error));
    EXPECT_EQ(error, "assets/bad/other.json: expected a Preset asset, found a OtherPreset");

    folder.Write("bad/malformed.json", "{\"$type\": \"Preset\",\n \"Health\": }");
    EXPECT_FALSE(db.Load<Preset>("bad/malformed.json", &error));
    EXPECT_TRUE(error.starts_with("assets/bad/malformed.json: malformed JSON: ")) << error;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST_F(AssetDatabaseTest, AssetsReferringToEachOtherShareObjectsAndFailTogether) {
    // Reading a leads to b, which refers back to a before a is finished. b must be given the
    // object already being built, or the two files would load each other without end.
    folder.Write("cycle/a.json", R"({"$type": "Preset", "Next": "cycle/b.json"})");
    folder.Write("cycle/b.json", R"({"$type": "Preset", "Next": "cycle/a.json"})");
    auto a = db.Load<Preset>("cycle/a.json");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Next->Next, a);
    EXPECT_EQ(a->Next, db.Load<Preset>("cycle/b.json"));

    // c refers to d, d back to c, and c turns out broken after that: d must not keep a half-read c.
    folder.Write("cycle/c.json", R"({"$type": "Preset", "Next": "cycle/d.json", "Health": "x"})");
    folder.Write("cycle/d.json", R"({"$type": "Preset", "Next": "cycle/c.json"})");
    std::string error;
    EXPECT_FALSE(db.Load<Preset>("cycle/c.json", &error));
    EXPECT_EQ(error, R"(assets/cycle/c.json: /Health: expected a 32-bit integer, found "x")");
    // d has no error of its own, but reading it leads to c again, so the message names c.json and
    // the field that is wrong there.
    EXPECT_FALSE(db.Load<Preset>("cycle/d.json", &error));
    EXPECT_EQ(error, R"(assets/cycle/c.json: /Health: expected a 32-bit integer, found "x")");
}

TEST_F(AssetDatabaseTest, LoadersRegisteredByExtension) {
    // The loader gives only a bare reason and returns null; the database puts the file's name in
    // front, so "empty probe" arrives as "assets/sounds/empty.probe: empty probe".
    AssetDatabase::RegisterLoader<assets_test::Probe>(
        ".probe", [](const LoadRequest& r, std::string& error) -> std::shared_ptr<assets_test::Probe> {
            std::ifstream in(r.file);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            if (text.empty()) {
                error = "empty probe";
                return nullptr;
            }
            auto p = std::make_shared<assets_test::Probe>();
            p->text = text;
            return p;
        });
    // The upper-case extension must still find the loader registered as ".probe", while messages
    // keep the spelling of the request.
    folder.Write("sounds/beep.PROBE", "hello");
    folder.Write("sounds/empty.probe", "");
    folder.Write("sounds/x.weird", "?");
    auto p = db.Load<assets_test::Probe>("sounds/beep.PROBE");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->text, "hello");
    EXPECT_EQ(p, db.Load<assets_test::Probe>("sounds/beep.PROBE"));
    std::string error;
    EXPECT_FALSE(db.Load<Preset>("sounds/beep.PROBE", &error));
    EXPECT_EQ(error, "assets/sounds/beep.PROBE: expected a Preset asset, found a Probe");
    EXPECT_FALSE(db.Load<assets_test::Probe>("sounds/empty.probe", &error));
    EXPECT_EQ(error, "assets/sounds/empty.probe: empty probe");
    // Asked for as plain Asset, which every asset type satisfies, so only the extension can be the
    // cause of the refusal.
    EXPECT_FALSE(db.Load<Asset>("sounds/x.weird", &error));
    EXPECT_EQ(error, R"(assets/sounds/x.weird: no loader for ".weird" files)");
}

TEST_F(AssetDatabaseTest, UnusedAssetsCanBeReleased) {
    folder.Write("a.json", R"({"$type": "Preset", "Next": "b.json"})");
    folder.Write("b.json", R"({"$type": "Preset"})");
    // Watches the object without holding it, so it does not count as a use.
    std::weak_ptr<const Preset> weak;
    {
        auto a = db.Load<Preset>("a.json");
        weak = a;
        EXPECT_EQ(db.UnloadUnused(), 0u); // b is held by a, a by this scope
    }
    // b becomes unused only once a is gone, so a single call has to carry on until nothing more
    // can be released: a, then b, makes 2.
    EXPECT_EQ(db.UnloadUnused(), 2u);
    EXPECT_TRUE(weak.expired());
}

TEST(Resources, LoadByNameFromTheResourcesFolder) {
    AssetFolder folder;
    folder.Write("resources/Hud.json", R"({"$type": "Template", "root": {"name": "Hud"}})");
    // The root has to be added before the load by name, and to the default database, since that is
    // where the name is looked up.
    ASSERT_TRUE(AssetDatabase::Default().AddRoot(folder.root()));
    std::string error;
    // The bare name stands for resources/Hud.json: neither the folder nor the extension is given.
    auto t = Resources::Load<Template>("Hud", &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->root.name, "Hud");
    EXPECT_EQ(t, Resources::Load<Template>("Hud"));
}
