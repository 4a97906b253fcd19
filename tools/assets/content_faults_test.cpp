// Hostile edits of the shipped content, one at a time: each is one line naming the file and the
// field, and none crashes or hangs the checker (which loads exactly as the game does at start).
#include "checker.h"
#include "support/oversized_png.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace {
namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that cannot be opened reads as empty, which Edit then reports
// because its pattern changes nothing.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test checks a temporary overlay folder holding just its edited files, with the shipped
// folders added for references. The errors therefore come from the edit, while everything the
// edited file refers to can still be found.
class ContentFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ironstride-faults-XXXXXX").string();
        // Fills in the X's of the pattern, which then holds the new folder's path.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        overlay = pattern;
    }
    void TearDown() override { fs::remove_all(overlay); }

    // The shipped file `rel` with `pattern` replaced by `replacement` (which must match once), placed
    // in a folder checked ahead of the shipped ones.
    void Edit(const std::string& rel, const std::string& pattern, const std::string& replacement) {
        std::string text = Read(fs::path(IRONSTRIDE_SOURCE_DIR) / "assets" / rel);
        // In the replacement, $ would be a format character; only the first match is replaced.
        std::string edited = std::regex_replace(text, std::regex(pattern), replacement,
                                                std::regex_constants::format_first_only);
        // Fails when the content has changed so that the pattern no longer matches. ASSERT returns
        // from Edit alone, so the write is skipped and the calling test goes on.
        ASSERT_NE(edited, text) << rel << ": " << pattern;
        Write(rel, edited);
    }
    void Write(const std::string& rel, const std::string& bytes) {
        fs::create_directories((overlay / rel).parent_path());
        std::ofstream(overlay / rel, std::ios::binary) << bytes;
    }
    int Check(std::string& output) {
        std::ostringstream out, err;
        // The overlay is the folder being checked. The source assets and the build's generated
        // ones are searched after it, so an edited file is found before the shipped file of the
        // same name.
        int status = ironstride_assets::Run({"check", overlay.string(), "--also",
                                             std::string(IRONSTRIDE_SOURCE_DIR) + "/assets", "--also",
                                             std::string(IRONSTRIDE_BINARY_DIR) + "/assets"},
                                            out, err);
        output = out.str() + err.str();
        return status;
    }
    fs::path overlay;
};

TEST_F(ContentFaults, EachHostileEditIsOneLineNamingFileAndField) {
    // 400 digits lie far beyond the largest double, about 1.8e308; the error quotes the first 40
    // and an ellipsis.
    const std::string huge400(400, '9');
    // The cases cover a finite number outside its field's range (1e38 where 100 is the most),
    // numbers no double can hold, a required reference set to null, and one removed altogether,
    // which reads as null too.
    struct Case {
        const char* file;
        std::string pattern, replacement;
        std::string expected; // after "<overlay>/<file>: "
    } cases[] = {
        {"presets/mech.json", R"("SpeedMove": *[0-9.]+)", R"("SpeedMove": 1e38)",
         "/SpeedMove: expected a number from 0 to 100, found 1e+38"},
        {"presets/mech.json", R"("Health": *[0-9.]+)", R"("Health": 1e309)",
         "/Health: expected a number within double range, found 1e309"},
        {"presets/units/tank.json", R"("Damage": *[0-9.]+)", R"("Damage": -1e309)",
         "/Damage: expected a number within double range, found -1e309"},
        {"settings/level.json", R"("levelNumber": *[0-9]+)", "\"levelNumber\": " + huge400,
         "/levelNumber: expected a number within double range, found " + huge400.substr(0, 40) + "…"},
        {"levels/level1.json", R"("StartPoint": *[0-9]+)", R"("StartPoint": null)",
         "/StartPoint: required: expected the local id of a LevelPointMoveRef component, found null"},
        {"scenes/Game.json", R"("FirePoint": *[0-9]+,)", "",
         "/FirePoint: required: expected the local id of an object, found null"},
    };
    for (const Case& c : cases) {
        // Clears the previous case's file, so each check sees a single edit; Write creates the
        // folder again.
        fs::remove_all(overlay);
        Edit(c.file, c.pattern, c.replacement);
        std::string output;
        EXPECT_EQ(Check(output), 1) << c.file << ": " << output;
        std::string line = output.substr(0, output.find('\n'));
        const std::string prefix = overlay.lexically_normal().generic_string() + "/" + c.file + ": ";
        // Start and end are compared apart, because a field inside a scene or level has the path
        // of its object and component in between.
        EXPECT_TRUE(line.starts_with(prefix)) << line;
        EXPECT_TRUE(line.ends_with(c.expected)) << line << "\n expected …" << c.expected;
    }
}

// Only the header: 16384 x 16384 pixels, which once decoded to 1 GB and passed the checker.
TEST_F(ContentFaults, AnOversizedImageIsRefusedBeforeDecoding) {
    const std::vector<uint8_t> png = test_support::OversizedPngHeader();
    // Built from a range, so that the zero bytes in the header are kept.
    Write("ui/huge.png", std::string(png.begin(), png.end()));
    std::string output;
    EXPECT_EQ(Check(output), 1);
    EXPECT_NE(output.find("ui/huge.png: "), std::string::npos) << output;
    // The message quotes the size, which can only have come from the header: the file has no
    // pixels.
    EXPECT_NE(output.find("16384 x 16384 pixels: expected at most 8192 a side"), std::string::npos) << output;
}

} // namespace
