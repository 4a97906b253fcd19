/*
 * Tests the `check` command through Run, on small asset folders written to a temporary directory.
 * Two types registered here stand in for game content: an asset with a numeric field and a
 * component that refers to it, enough to produce bad values, unknown types and missing references.
 * The fixture gives each test its own folder and removes it afterwards, and the tests compare the
 * exit status and the printed lines.
 */
#include "checker.h"

#include "platform/assets/assets.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;

// Damage must be a number, which lets a test break the file with a string.
struct Gun : platform::Asset {
    float Damage = 1;
    static void Describe(platform::TypeBuilder<Gun>& t) { t.Field("Damage", &Gun::Damage); }
};
// Weapon names a Gun by its path, so loading a scene with a Turret loads the gun too.
struct Turret : platform::Component {
    platform::AssetRef<Gun> Weapon;
    static void Describe(platform::TypeBuilder<Turret>& t) { t.Field("Weapon", &Turret::Weapon); }
};
} // namespace
IRONSTRIDE_REGISTER(Gun);
IRONSTRIDE_REGISTER(Turret);

namespace {
class CheckerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable string; afterwards
        // it holds the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "ironstride-check-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        base = pattern;
        // Only named here: the folder comes into being with the first Write, so a test that writes
        // nothing checks a folder that does not exist.
        dir = base / "content";
    }
    void TearDown() override { fs::remove_all(base); }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
    // Joins both streams, so an unexpected line on either one shows up in the comparison.
    int Check(std::string& output) {
        std::ostringstream out, err;
        int status = ironstride_assets::Run({"check", dir.string()}, out, err);
        output = out.str() + err.str();
        return status;
    }
    fs::path base, dir;
};
} // namespace

// Three files are written but two are counted, since .txt has no loader.
TEST_F(CheckerTest, CleanFolderPassesAndCountsEveryAsset) {
    Write("guns/a.json", R"({"$type": "Gun", "Damage": 3})");
    Write(
        "scenes/s.json",
        R"({"$type": "Scene", "objects": [{"components": [{"$type": "Turret", "Weapon": "guns/a.json"}]}]})");
    Write("notes.txt", "not an asset: no loader for it");
    std::string output;
    EXPECT_EQ(Check(output), 0);
    EXPECT_EQ(output, "checked 2 assets, 0 errors\n");
}

TEST_F(CheckerTest, EveryBrokenAssetIsOneLineAndTheStatusFails) {
    Write("guns/bad.json", R"({"$type": "Gun", "Damage": "lots"})");
    Write("guns/unknown.json", R"({"$type": "Cannon"})");
    // Refers to the broken gun: the same line, printed once.
    Write(
        "scenes/s.json",
        R"({"$type": "Scene", "objects": [{"components": [{"$type": "Turret", "Weapon": "guns/bad.json"}]}]})");
    Write(
        "scenes/t.json",
        R"({"$type": "Scene", "objects": [{"components": [{"$type": "Turret", "Weapon": "guns/none.json"}]}]})");
    std::string output;
    EXPECT_EQ(Check(output), 1);
    std::string d = dir.lexically_normal().generic_string();
    // The lines follow the sorted paths. scenes/s.json adds none of its own, which makes three
    // errors from four assets.
    EXPECT_EQ(output, d +
                          R"(/guns/bad.json: /Damage: expected a number, found "lots")"
                          "\n" +
                          d +
                          R"(/guns/unknown.json: /$type: unknown type "Cannon")"
                          "\n" +
                          d +
                          R"(/scenes/t.json: /objects/0/components/0/Weapon: "guns/none.json": no such asset)"
                          "\n"
                          "checked 4 assets, 3 errors\n");
}

// A missing or unknown command and a missing folder argument give 2; a folder that cannot be
// opened is a failed check and gives 1.
TEST_F(CheckerTest, UsageErrors) {
    std::ostringstream out, err;
    EXPECT_EQ(ironstride_assets::Run({}, out, err), 2);
    EXPECT_EQ(ironstride_assets::Run({"check"}, out, err), 2);
    EXPECT_EQ(ironstride_assets::Run({"fix", "x"}, out, err), 2);
    std::string output;
    EXPECT_EQ(Check(output), 1); // the folder does not exist
    EXPECT_NE(output.find("not a folder"), std::string::npos);
}
