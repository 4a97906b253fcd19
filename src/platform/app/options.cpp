/*
 * Turns the command line into an AppOptions value by looking up each argument in one table of
 * flags. An entry holds the name, the value placeholder, the help text and a function that stores
 * and checks the value, so parsing and the help output come from the same data. Parsing stops at
 * the first problem with a one-line error; rules that involve several flags are tested after all
 * arguments have been read.
 */
#include "platform/app/options.h"

#include <charconv>
#include <cstring>
#include <functional>

namespace platform {
namespace {

struct Flag {
    const char* name;
    const char* arg; // nullptr: a switch
    const char* help;
    // Stores the value in the options and returns whether it is acceptable; false becomes the "bad
    // value" error. The text argument is null for a switch.
    std::function<bool(AppOptions&, const char*)> apply;
};

// Accepts the text only if the number uses all of it: "12" passes, while "12px", an empty string,
// a leading space or "+", and a number too large for T fail. On a failed conversion `out` keeps
// its old value, but "12px" has already stored 12 when it is refused.
template <class T> bool ParseNumber(const char* s, T& out) {
    const char* end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && p == end;
}

const std::vector<Flag>& Flags() {
    // Built on first use and kept for the whole run, so pointers to entries stay valid. The order
    // here is the order of the help text. A switch returns the value of its own assignment, which
    // is true, so it cannot be refused; --no-render sets headless as well.
    static const std::vector<Flag> flags = {
        {"--headless", nullptr, "render offscreen (no window)", [](AppOptions& o, const char*) { return o.headless = true; }},
        {"--no-render", nullptr, "run without drawing anything", [](AppOptions& o, const char*) { return o.noRender = o.headless = true; }},
        {"--autoplay", nullptr, "a bot plays the campaign through touches", [](AppOptions& o, const char*) { return o.autoplay = true; }},
        {"--preview", nullptr, "render the scene without starting it", [](AppOptions& o, const char*) { return o.preview = true; }},
        {"--mute", nullptr, "no audio output", [](AppOptions& o, const char*) { return o.mute = true; }},
        {"--width", "W", "window width in pixels", [](AppOptions& o, const char* v) { return ParseNumber(v, o.width) && o.width > 0; }},
        {"--height", "H", "window height in pixels", [](AppOptions& o, const char* v) { return ParseNumber(v, o.height) && o.height > 0; }},
        {"--frames", "N", "quit after N frames", [](AppOptions& o, const char* v) { return ParseNumber(v, o.frames) && o.frames >= 0; }},
        // The game clock clamps a frame to 1/3 s anyway; a longer frame only hides a typo.
        {"--fixed-dt", "S", "every frame lasts S seconds, 0 < S <= 1 (deterministic)", [](AppOptions& o, const char* v) { return ParseNumber(v, o.fixedDt) && o.fixedDt > 0 && o.fixedDt <= 1; }},
        {"--seed", "N", "random seed", [](AppOptions& o, const char* v) { return ParseNumber(v, o.seed); }},
        {"--data-dir", "DIR", "folder of the saved settings and progress", [](AppOptions& o, const char* v) { o.dataDir = v; return true; }},
        {"--scene", "NAME", "start in this scene instead of the loading scene", [](AppOptions& o, const char* v) { o.scene = v; return true; }},
        {"--input", "FILE", "replay scripted touches", [](AppOptions& o, const char* v) { o.inputFile = v; return true; }},
        {"--record-input", "FILE", "record touches in the --input format", [](AppOptions& o, const char* v) { o.recordInputFile = v; return true; }},
        {"--screenshot", "FILE", "PNG screenshot of the last frame (or see the next two)", [](AppOptions& o, const char* v) { o.screenshotFile = v; return !o.screenshotFile.empty(); }},
        {"--screenshot-at", "N", "take the screenshot at frame N", [](AppOptions& o, const char* v) { return ParseNumber(v, o.screenshotAt) && o.screenshotAt > 0; }},
        {"--screenshot-every", "N", "a screenshot every N frames", [](AppOptions& o, const char* v) { return ParseNumber(v, o.screenshotEvery) && o.screenshotEvery > 0; }},
        {"--log", "FILE", "also write the log to FILE", [](AppOptions& o, const char* v) { o.logFile = v; return true; }},
        {"--trace", "FILE", "write every raised event to FILE", [](AppOptions& o, const char* v) { o.traceFile = v; return true; }},
        {"--assets", "DIR", "content folder (default: the shipped assets)", [](AppOptions& o, const char* v) { o.assetsDir = v; return true; }},
        {"--audio-wave", "FILE", "write the sound output to a WAV file", [](AppOptions& o, const char* v) { o.audioWave = v; return true; }},
        {"--frame-times", "FILE", "write each frame's real duration (ms) to FILE", [](AppOptions& o, const char* v) { o.frameTimesFile = v; return true; }},
        {"--msaa", "N", "samples per pixel (1: none; default 4 on a GPU, 1 on a software renderer)", [](AppOptions& o, const char* v) { return ParseNumber(v, o.msaa) && o.msaa >= 1 && o.msaa <= 16; }},
    };
    return flags;
}

} // namespace

std::optional<AppOptions> ParseOptions(int argc, const char* const* argv, std::string& error) {
    AppOptions o;
    // Starts at 1 to skip the program name. A flag given twice is applied twice, so the later
    // value wins.
    for (int i = 1; i < argc; ++i) {
        const Flag* flag = nullptr;
        for (const Flag& f : Flags())
            if (std::strcmp(argv[i], f.name) == 0) flag = &f;
        if (!flag) {
            error = std::string("unknown flag ") + argv[i] + " (see --help)";
            return std::nullopt;
        }
        const char* value = nullptr;
        if (flag->arg) {
            // A flag that takes a value may not be the last argument: a final "--width" gives
            // "--width needs W".
            if (i + 1 >= argc) {
                error = std::string(flag->name) + " needs " + flag->arg;
                return std::nullopt;
            }
            // Advancing i here keeps the loop from reading the value as a flag. The next argument
            // is taken whatever it looks like, even if it starts with dashes.
            value = argv[++i];
        }
        if (!flag->apply(o, value)) {
            error = std::string(flag->name) + ": bad value '" + (value ? value : "") + "'";
            return std::nullopt;
        }
    }
    // Flags that only make sense together, or not at all together.
    if (o.screenshotFile.empty() && (o.screenshotAt > 0 || o.screenshotEvery > 0)) {
        // When both flags were given without a file, only --screenshot-at is named.
        error = std::string(o.screenshotAt > 0 ? "--screenshot-at" : "--screenshot-every") + " needs --screenshot FILE";
        return std::nullopt;
    }
    // Tested after the loop, so the two flags conflict in either order.
    if (!o.screenshotFile.empty() && o.noRender) {
        error = "--screenshot cannot be used with --no-render (nothing is drawn)";
        return std::nullopt;
    }
    return o;
}

std::string OptionsHelp() {
    std::string out = "usage: ironstride [flags]\n";
    for (const Flag& f : Flags()) {
        std::string left = std::string("  ") + f.name + (f.arg ? std::string(" ") + f.arg : "");
        // Pads the left column to 26 characters so the help texts line up: "  --mute" has 8 and
        // gets 18 spaces. A left part of 26 or more would still get one space before its help.
        left.resize(std::max<std::size_t>(left.size() + 1, 26), ' ');
        out += left + f.help + "\n";
    }
    return out;
}

} // namespace platform
