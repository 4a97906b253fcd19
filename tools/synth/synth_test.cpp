/*
 * Checks the synthesiser through its public calls, using the game's own recipes as well as small
 * inline ones. The helpers reduce a sample buffer to one number (pitch, seam size or peak), and
 * the tests compare that number with a bound instead of with stored audio. Rendering reports
 * failure through the error string, so tests that need sound assert that it is empty before they
 * measure anything.
 */
#include "synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

using nlohmann::json;

namespace {

// Rising zero crossings per second, first to last.
double Frequency(const std::vector<float>& x, int rate) {
    // Negative means no crossing seen yet, which works because real crossing times are never below
    // zero.
    double first = -1, last = -1;
    int n = 0;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0 && x[i] >= 0) {
            // Interpolates linearly between the two samples for a sub-sample crossing time: from
            // -0.25 to 0.75 gives -0.25 / -1 = 0.25, a quarter of the way past sample i - 1.
            double t = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0) first = t;
            last = t;
            ++n;
        }
    // n crossings enclose n - 1 whole periods, so a single crossing gives no frequency and counts
    // as 0.
    return n < 2 ? 0 : (n - 1) / ((last - first) / rate);
}

// How a loop's wrap from last sample to first compares with the steps inside it: a seamless loop's
// seam is an ordinary step, a click stands out far beyond almost all of them.
double SeamRatio(const std::vector<float>& x) {
    // Needs at least two samples, since the percentile below indexes into the steps between
    // neighbours.
    std::vector<double> steps;
    for (size_t i = 1; i < x.size(); ++i)
        steps.push_back(std::fabs(x[i] - x[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The 99.9th percentile instead of the maximum, so that a few big jumps inside the sound, such
    // as saw edges, do not hide a click. With 4410 samples there are 4409 steps and index 4403 is
    // taken, leaving five larger ones out.
    double typical = steps[static_cast<size_t>(0.999 * static_cast<double>(steps.size() - 1))];
    return std::fabs(x.front() - x.back()) / typical;
}

double Peak(const std::vector<float>& x) {
    double p = 0;
    for (float v : x)
        p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

// Sorted because directory iteration order is unspecified; failures then appear in the same order
// on every machine.
std::vector<std::filesystem::path> Recipes() {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(IRONSTRIDE_SOURCE_DIR "/tools/synth/recipes"))
        if (e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(Synth, EveryGameRecipeRendersCleanly) {
    auto recipes = Recipes();
    ASSERT_FALSE(recipes.empty());
    for (const auto& path : recipes) {
        SCOPED_TRACE(path.filename().string());
        synth::Rendered r = synth::RenderFile(path.string());
        ASSERT_EQ(r.error, "");
        // Parsed a second time to read the length and peak the recipe asked for. Comments are
        // allowed here, as they are in RenderFile, or a commented recipe would render and then
        // throw in the test.
        json j = json::parse(std::ifstream(path), nullptr, true, true);
        // The fallback has to equal the peak the renderer uses when a recipe gives none; change
        // both together.
        double peak = j.value("peak", 0.89);
        EXPECT_EQ(r.samples.size(),
                  static_cast<size_t>(std::llround(j["length"].get<double>() * r.sampleRate)));
        EXPECT_NEAR(Peak(r.samples), peak, 1e-4); // normalised, never clipped
        if (r.loop) {
            // Below 1 means the wrap from last sample to first is smaller than the 99.9th
            // percentile step.
            EXPECT_LT(SeamRatio(r.samples), 1.0);
        } else {
            EXPECT_LT(std::fabs(r.samples.back()), 1e-3); // one-shots end at rest, no click
        }
    }
}

TEST(Synth, LoopsAreSeamlessWhateverTheirContent) {
    // Each would click at the seam if rendered naively: a tone that does not fit the loop a whole number
    // of times, filtered noise whose filter state differs at both ends, a burst crossing the end, reverb.
    const char* cases[] = {
        R"({"length": 0.1, "loop": true, "layers": [{"wave": "sine", "freq": 437}]})",
        R"({"length": 0.1, "loop": true, "layers": [{"wave": "saw", "freq": 437, "vibrato": {"rate": 13, "depth": 1}}]})",
        R"({"length": 0.2, "loop": true, "layers": [{"wave": "brown", "filter": {"type": "lowpass", "cutoff": 200}}]})",
        R"({"length": 0.2, "loop": true, "layers": [{"wave": "sine", "freq": 50},
             {"wave": "sine", "freq": 300, "start": 0.15, "length": 0.1, "envelope": {"attack": 0.01, "decay": 0.09, "sustain": 0}}]})",
        R"({"length": 0.3, "loop": true, "layers": [{"wave": "sine", "freq": 90, "start": 0.25, "length": 0.04}],
            "reverb": {"mix": 0.6, "size": 0.9}})",
    };
    // In the first case 437 Hz over 0.1 s is 43.7 cycles, so without snapping the loop would jump
    // back from 0.7 of a cycle. The burst in the fourth case runs from 0.15 to 0.25 s in a 0.2 s
    // loop, so 0.05 s of it must wrap round to the start.
    for (const char* recipe : cases) {
        SCOPED_TRACE(recipe);
        synth::Rendered r = synth::Render(json::parse(recipe), "case");
        ASSERT_EQ(r.error, "");
        EXPECT_LT(SeamRatio(r.samples), 1.0);
    }
}

TEST(Synth, OscillatorsSoundAtTheirFrequency) {
    for (const char* wave : {"sine", "saw", "square", "triangle"}) {
        SCOPED_TRACE(wave);
        // The extra braces around the layer matter: they make "layers" an array holding one object
        // instead of the object itself.
        json recipe = {{"length", 0.5}, {"layers", {{{"wave", wave}, {"freq", 440}}}}};
        synth::Rendered r = synth::Render(recipe, "case");
        ASSERT_EQ(r.error, "");
        // Drops 2000 samples from each end so that only the middle of the tone is measured; the
        // half second must stay well over 4000 samples long.
        std::vector<float> middle(r.samples.begin() + 2000, r.samples.end() - 2000);
        EXPECT_NEAR(Frequency(middle, r.sampleRate), 440.0, 1.0);
    }
}

// The recipe combines noise with jittered repeats, so equality shows that randomness comes from
// the seed alone and not from the recipe's name, which differs between the two renders.
TEST(Synth, SameRecipeSameSamples) {
    json recipe = json::parse(R"({"length": 0.2, "seed": 5, "layers": [{"wave": "noise"},
        {"wave": "modal", "modes": [[500, 1, 0.1]], "repeat": {"count": 3, "interval": 0.05, "jitterTime": 0.01}}]})");
    synth::Rendered a = synth::Render(recipe, "a"), b = synth::Render(recipe, "b");
    EXPECT_EQ(a.samples, b.samples);
    recipe["seed"] = 6;
    EXPECT_NE(synth::Render(recipe, "c").samples, a.samples);
}

TEST(Synth, BadRecipesNameThePlaceAndTheExpectation) {
    struct Case {
        const char* recipe;
        const char* message;
    };
    // Each message is a fragment to be found in the error, so the wording after it may change
    // freely. Places are written as JSON paths with indices from zero: /points/1/0 is the time of
    // the second point, 0.1, which falls before the first point's 0.5.
    const Case cases[] = {
        {R"({"layers": [{"wave": "sine"}]})", "r.json: /length: a length"},
        {R"({"length": 1, "layers": []})", "/layers: expected a non-empty array"},
        {R"({"length": 1, "layers": [{"wave": "sine", "envelope": {"atack": 0.1}}]})",
         "/layers/0/envelope/atack: unknown key"},
        {R"({"length": 1, "layers": [{"wave": "wobble"}]})", "/layers/0/wave: expected one of"},
        {R"({"length": 1, "layers": [{"wave": "sine", "freq": "high"}]})",
         "/layers/0/freq: expected a number"},
        {R"({"length": 1, "layers": [{"wave": "sine", "freq": -5}]})",
         "/layers/0/freq: expected a number in [1, 20000]"},
        {R"({"length": 1, "layers": [{"wave": "modal"}]})", "/layers/0/modes: a modal layer needs"},
        {R"({"length": 1, "layers": [{"wave": "sine", "filter": [{"type": "notch"}]}]})",
         "/layers/0/filter/0/type"},
        {R"({"length": 1, "layers": [{"envelope": {"points": [[0.5, 1], [0.1, 0]]}}]})",
         "/layers/0/envelope/points/1/0: expected times in increasing order"},
        {R"({"length": 1, "loop": true, "layers": [{"freq": 100, "freqEnd": 200}]})",
         "/layers/0/freqEnd: a layer spanning a loop cannot sweep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        synth::Rendered r = synth::Render(json::parse(c.recipe), "r.json");
        EXPECT_TRUE(r.samples.empty());
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }

    auto dir = std::filesystem::temp_directory_path();
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and closed before RenderFile opens the file.
    std::ofstream(dir / "ironstride_synth_broken.json") << "{ \"length\": ";
    EXPECT_NE(synth::RenderFile((dir / "ironstride_synth_broken.json").string()).error.find("not valid JSON"),
              std::string::npos);
    EXPECT_NE(
        synth::RenderFile((dir / "ironstride_synth_missing.json").string()).error.find("cannot be read"),
        std::string::npos);
}
