// Every shipped map opens in Tiled itself: the command-line export succeeds without a word on stderr,
// and tmxrasterizer draws it with the painted tileset (a wall cell shows the wall tile's colour).
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs `command` with Qt's offscreen platform; returns its exit status and what it wrote on stderr,
// less Qt's note about a missing runtime folder.
int RunTool(const std::string& command, std::string& errors) {
    const fs::path errFile = fs::temp_directory_path() / ("ironstride-tiled-" + std::to_string(getpid()) + ".err");
    const int status = std::system(("QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR= " + command + " 2> " +
                                    errFile.string()).c_str());
    std::ifstream in(errFile);
    std::string line;
    errors.clear();
    while (std::getline(in, line))
        if (line.find("XDG_RUNTIME_DIR") == std::string::npos) errors += line + "\n";
    fs::remove(errFile);
    return status;
}

TEST(ShippedMaps, OpenInTiledAndRasterizeWithThePaintedTileset) {
    const fs::path maps = fs::path(IRONSTRIDE_SOURCE_DIR) / "assets" / "tilemaps";
    const fs::path out = fs::temp_directory_path() / ("ironstride-tiled-" + std::to_string(getpid()));
    fs::create_directories(out);
    auto sheet = platform::Texture::Load((maps / "topdown.png").string());
    ASSERT_TRUE(sheet) << "the tileset sheet is painted by the build (target ironstride_tilesets)";
    const int wallTile = 2, tile = 32; // the sheet's third tile, first row; its centre is plain wall colour
    auto sheetPixel = [&](int x, int y) { return &sheet->Pixels()[size_t(y * sheet->Width() + x) * 4]; };
    const uint8_t* wallColour = sheetPixel(wallTile * tile + 4, 4);

    int checked = 0;
    for (const auto& entry : fs::directory_iterator(maps)) {
        if (entry.path().extension() != ".tmx") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        std::string errors;
        EXPECT_EQ(RunTool("tiled --export-map json " + entry.path().string() + " " + (out / (name + ".json")).string(), errors), 0);
        EXPECT_EQ(errors, "");
        const fs::path png = out / (name + ".png");
        EXPECT_EQ(RunTool("tmxrasterizer " + entry.path().string() + " " + png.string(), errors), 0);
        EXPECT_EQ(errors, "");
        auto picture = platform::Texture::Load(png.string());
        ASSERT_TRUE(picture);
        // The north-west corner cell is wall on every shipped map; its top-left inset shows the tile.
        const uint8_t* p = &picture->Pixels()[size_t(4 * picture->Width() + 4) * 4];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[c], wallColour[c], 2) << "channel " << c;
        ++checked;
    }
    EXPECT_GE(checked, 3);
    fs::remove_all(out);
}

} // namespace
