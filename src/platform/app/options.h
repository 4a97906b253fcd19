#pragma once
// The game's command line. Every flag is optional.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct AppOptions {
    bool headless = false;   // SDL's offscreen video driver: same pixels, no window
    bool noRender = false;   // run the frame loop without any GL context (layout and raycasts still work)
    bool autoplay = false;   // the bot plays through scripted touches
    bool preview = false;    // render the scene without starting it (camera and light previews)
    int width = 1280, height = 720;
    int frames = 0;          // quit after this many frames; 0 = run until closed
    float fixedDt = 0;       // seconds per frame in deterministic mode; 0 = real time
    uint64_t seed = 1;
    std::string dataDir;     // key-value store folder; empty = the platform's user data folder
    std::string scene;       // start scene; empty = the loading scene
    std::string inputFile;   // scripted touches: "FRAME down|move|up X Y" per line
    std::string recordInputFile;
    std::string screenshotFile; // alone: the last frame of the run (at --frames N, frame N)
    int screenshotAt = 0;       // or a single screenshot of frame N
    int screenshotEvery = 0;    // or one every N frames (FILE gets the frame number inserted)
    std::string logFile;
    std::string traceFile;
    std::string assetsDir;   // override of the content folder (tests)
    bool mute = false;       // no audio device at all
    std::string audioWave;   // write the audio output to this WAV file
    std::string frameTimesFile; // each frame's real duration, one line per frame
    int msaa = -1;           // samples per pixel; negative: 4 on a GPU, none on a software rasteriser
};

// Parses argv. On a bad or unknown flag returns nothing and sets `error` to one line.
std::optional<AppOptions> ParseOptions(int argc, const char* const* argv, std::string& error);
// One line per flag, for --help.
std::string OptionsHelp();

} // namespace platform
